/*
 * Tests the helpers that act on whole scene objects: placing new ones, reading a camera's view,
 * and rebuilding skins, cloth and the hand-over from animation. Entities made with Place go into
 * the Ring, where the helpers find them without being given a list, so what a test has placed so
 * far decides its later results. Some of the work is finished only when RunFrames lets a frame
 * pass.
 */
#include "animation/keys/anim_com.h"
#include "common/ai/ai_prop.h"
#include "common/ai/ai_utils.h"
#include "common/utils/geometry.h"
#include "common/utils/rig_maintenance.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/ik/full_body_ik.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"
#include "scene/lights/archive_light.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

class SceneUtils : public EngineTest {
protected:
    template <class Archive = ArchiveActor>
    static GoEntity& Place(Vec3 position, pb::NodeType type = pb::Actor) {
        const Ref<GoEntity> entity = Ring::Get().AddGoEntity();
        Ring::Get().AddGoComponent<Archive>(entity)->nodeType = type;
        entity->GetTransform().SetPosition(position);
        return *entity;
    }
};

TEST_F(SceneUtils, NewObjectsTakeTheFirstFreePlaceInTheRow) {
    const GoEntity& added = Place({5, 1, 0});
    EXPECT_THAT(KuvoUtils::GetPosByAutoRank(added), IsNear(Vec3{5, 1, 0}));
    Place({0.33f, 0, 0});
    Place({0, 0, 0});
    Place({0.66f, 3, 0});
    Place<ArchiveLight>({0.66f, 0, 0}, pb::Light);
    // 0 and 0.33 are taken. At 0.66 neither the actor at height 3 nor the light counts, so the
    // place is free, and the object keeps its own height of 1.
    EXPECT_THAT(KuvoUtils::GetPosByAutoRank(added), IsNear(Vec3{0.66f, 1, 0}));

    KuvoUtils::RankDir() = kForward;
    EXPECT_THAT(KuvoUtils::GetPosByAutoRank(added), IsNear(Vec3{0, 1, 0})) << "There is no room, but the search ends";
}

TEST_F(SceneUtils, AScreenPointFallsOnTheGroundOnlyBelowTheHorizon) {
    const Ref<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
    camera->fieldOfView = 90;
    camera->GetTransform().SetPosition({0, 2, 0});
    // With a view of 90 degrees the upper and lower edges look 45 degrees up and down. From height
    // 2 the lower ray meets the ground at z = 2. The level and rising rays never do and end at
    // depth 5, the latter at height 2 + 5 = 7.
    for (const auto& [y, expected] : {std::pair(480.0f, Vec3{0, 2, 5}), {960.0f, {0, 7, 5}}, {0.0f, {0, 0, 2}}}) {
        EXPECT_THAT(KuvoUtils::GetPosByScreenPos(*camera, true, {270, y}, 5, kForward), IsNear(expected));
    }
}

TEST_F(SceneUtils, ThePromptDescribesTheViewOfASingleActor) {
    Place(kZero);
    const std::pair<Vec3, const char*> views[] = {
        {{0, 8, 10}, "front,from above"},
        {{10, 0, -0.1f}, "back side,from side"},
        {{0, -8, -10}, "(from behind), from below"},
        {{0, 5, 0}, "front side,from the Side above,from side"},
    };
    for (const auto& [camera, words] : views) EXPECT_EQ(AIUtils::GetCameraPrompt(camera), words);
    Place(kRight);
    EXPECT_EQ(AIUtils::GetCameraPrompt(), "");
}

TEST_F(SceneUtils, ARegionMarkerStandsInForItsPropAndForACopyOfIt) {
    const Ref<SceneObject> original = SceneObject::Create("chair");
    for (const char* name : {"seat", "seat_qy"}) {
        SceneObject::Create(name, original->GetTransform())->AddComponent<MeshRenderer>();
    }
    original->AddComponent<AIProp>();
    // The original gets its frame before it is cloned, so the copy must switch its own children
    // and not those of the original.
    RunFrames();
    const Ref<SceneObject> copy = original->Clone();
    RunFrames();
    for (const Ref<SceneObject>& prop : {original, copy}) {
        for (const bool isMarked : {true, false}) {
            prop->GetComponent<AIProp>()->RegionActive(isMarked);
            const auto shown = prop->GetComponentsInChildren<MeshRenderer>();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->GetName(), isMarked ? "seat_qy" : "seat");
        }
    }
}

TEST_F(SceneUtils, EveryHandOverFromAnimationCallsBackInOrder) {
    const Ref<SceneObject> actor = SceneObject::Create("actor");
    const Ref<FullBodyIk> solver = actor->AddComponent<AnimCom>()->animateik = actor->AddComponent<FullBodyIk>();
    std::string calls;
    // Three requests are made before a frame runs. None may replace an earlier one, and the
    // callbacks wait for the frame.
    for (const char name : {'a', 'b', 'c'}) {
        KuvoUtils::ResetAnimationIKFK(actor->GetTransform(), [&calls, name] { calls += name; });
    }
    EXPECT_EQ(calls, "");
    RunFrames();
    EXPECT_EQ(calls, "abc");
    EXPECT_FALSE(solver->IsEnabled());
}

TEST_F(SceneUtils, RebindingLeavesTheSkinWhereItIsAndTheSharedMeshAlone) {
    const auto renderer = SceneObject::Create("skin")->AddComponent<SkinnedMeshRenderer>();
    Transform& bone = SceneObject::Create("bone")->GetTransform();
    const Shared<Mesh> shared = renderer->mesh = MakeShared<Mesh>();
    renderer->bones = {bone};
    renderer->GetTransform().SetPosition({0, 5, 0});
    bone.SetLocal({{1, 2, 3}, Quat::Euler(0, 90, 0), {2, 2, 2}});

    KuvoUtils::RebuildBindposes(*renderer);
    // The skin's point (1, 1, 1) is at (1, 6, 1) in the world, and going through the bind pose and
    // the moved bone must lead to the same place.
    EXPECT_THAT(bone.TransformPoint(renderer->mesh->bindPoses.at(0).TransformPoint(kOne)), IsNear(Vec3{1, 6, 1}));
    // The new poses go to a mesh of the renderer's own, since other renderers may use the shared
    // one.
    EXPECT_TRUE(shared->bindPoses.empty());
}

TEST_F(SceneUtils, RebuiltClothKeepsItsBonesSettingsAndSwitch) {
    const Ref<BoneCloth> old = SceneObject::Create("hair")->AddComponent<BoneCloth>();
    old->rootBones = {old->GetTransform()};
    old->weight = 0.25f;
    old->SetEnabled(false);
    const Ref<BoneCloth> fresh = KuvoUtils::RebuildCloth(*old);
    // The old component is gone when the call returns, so callers must go on with the returned
    // reference.
    EXPECT_FALSE(old);
    EXPECT_EQ(fresh->rootBones.at(0).Get(), &fresh->GetTransform());
    EXPECT_EQ(fresh->weight, 0.25f);
    EXPECT_FALSE(fresh->IsEnabled());
}

}  // namespace
}  // namespace Kuvo3
