// The rebinding of a skinned mesh by bone names.

#include "devtools/authoring/test_merge_mask.h"

#include <gmock/gmock.h>

#include "core/bus/protocal_tools.h"
#include "devtools/authoring/skin_mapping_test.h"
#include "platform/canvas/picture.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {
namespace {

using KuvoLab::TestMergeMask;
using testing::ElementsAre;

// Bones and bind poses are parallel lists, so a bone without a namesake in the new skeleton has to
// drop out of both. Here a, b and c shrink to a and c, and three bind poses to two.
TEST_F(SkinMapping, ASkeletonThatLacksABoneLeavesItOutOfTheBindingAndItsBindPoses) {
    const Ref<Transform> body = Add("body", nullptr);
    const Ref<SkinnedMeshRenderer> renderer = body->GetObject().AddComponent<SkinnedMeshRenderer>();
    renderer->mesh = MakeShared<Mesh>();
    renderer->mesh->bindPoses.resize(3);
    renderer->bones = {Add("a", body), Add("b", body), Add("c", body)};
    const Ref<Transform> skeleton = Add("skeleton", nullptr, {0, 0, 0});
    const Ref<Transform> a = Add("a", skeleton, {0, 1, 0}), c = Add("c", skeleton, {0, 2, 0});

    const Ref<TestMergeMask> merge = SceneObject::Create("merge")->AddComponent<TestMergeMask>();
    merge->target = body->GetObject();
    merge->targetBone = skeleton->GetObject();
    // Holding the old mesh keeps it alive, so its address can't be reused and the comparison below
    // really tells a copy from the original.
    const Shared<Mesh> before = renderer->mesh;
    merge->Rebind();
    EXPECT_THAT(renderer->bones, ElementsAre(a, c));
    ASSERT_EQ(renderer->mesh->bindPoses.size(), 2u);
    EXPECT_NE(renderer->mesh, before) << "a copy, so that other users of the mesh keep theirs";
    // With b gone, entry 1 belongs to c, which stands at height 2 in the new skeleton; its bind
    // pose takes that point to height 0.
    EXPECT_FLOAT_EQ(renderer->mesh->bindPoses[1].TransformPoint({0, 2, 0}).y, 0)
        << "the bone's own place is its origin";
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Cant Find Bone :b")));
}

// L puts the mesh's bones aside, Z takes them back and B binds to the other skeleton; the first of them pressed acts.
TEST_F(SkinMapping, TheRebindingKeysActOneAtATimeBehindTheDeveloperSwitch) {
    const Ref<Transform> body = Add("body", nullptr);
    const Ref<SkinnedMeshRenderer> renderer = body->GetObject().AddComponent<SkinnedMeshRenderer>();
    renderer->mesh = MakeShared<Mesh>();
    const Ref<Transform> a = Add("a", body), b = Add("b", body);
    renderer->bones = {a, b};
    const Ref<Transform> skeleton = Add("skeleton", nullptr);
    const Ref<Transform> otherA = Add("a", skeleton);
    const Ref<TestMergeMask> merge = SceneObject::Create("merge")->AddComponent<TestMergeMask>();
    merge->target = body->GetObject();
    merge->targetBone = skeleton->GetObject();

    Press({Key::L});
    EXPECT_THAT(renderer->bones, ElementsAre(a, b)) << "not without the developer switch";
    DeveloperSwitch(true);
    Press({Key::L});
    EXPECT_THAT(renderer->bones, testing::IsEmpty());
    // Both keys go down together. Had B acted after Z, just otherA would be left.
    Press({Key::Z, Key::B});
    EXPECT_THAT(renderer->bones, ElementsAre(a, b)) << "Z comes before B";
    // The mesh began without bind poses, so these two were made by the key presses, one for each
    // bone.
    EXPECT_EQ(renderer->mesh->bindPoses.size(), 2u);
    Press({Key::B});
    EXPECT_THAT(renderer->bones, ElementsAre(otherA));
    // One message for the whole test: B looked for b just once, on its own press.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Cant Find Bone :b")));
}

}  // namespace
}  // namespace Kuvo3
