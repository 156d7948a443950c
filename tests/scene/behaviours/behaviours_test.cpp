/*
 * Runs small behaviours for a known number of frames or fixed steps and compares what they leave
 * in transforms, textures and meshes. Time advances through RunFrames, so the expected angles and
 * pages follow from the counts given there. The spinner test sends its model through a package
 * first, while the others build their objects in place.
 */
#include "platform/canvas/picture.h"
#include "platform/runtime/clock.h"
#include "scene/behaviours/mesh_wireframe_computor.h"
#include "scene/behaviours/spinners.h"
#include "scene/behaviours/test_2d_animator.h"
#include "scene/behaviours/test_blend_shape.h"
#include "support/assets_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using Behaviours = AssetsTest;

TEST_F(Behaviours, PackagedSpinnersTurnAboutTheWorldsVerticalOrTheirOwnAxis) {
    const Quat tilt = Quat::Euler({40, 0, 0});
    const Ref<SceneObject> model = Cube("spinning");
    SceneObject::Create("table", model->GetTransform())->AddComponent<RotateSeeker>()->Speed = 90;
    SceneObject::Create("fan", model->GetTransform())->AddComponent<Fan>()->_speed = -30;
    model->GetTransform().SetRotation(tilt);
    Load(model);

    Transform& prop = Assets().AddProp("spinning")->GetTransform();
    // Ten frames of 0.1 s make one second, so the speeds 90 and -30 become turns of 90 and -30
    // degrees. The order of the factors tells the axes apart: left of the tilt is a turn about the
    // world's vertical, right of it one about the tilted object's own axis.
    RunFrames(10, 0.1);
    EXPECT_THAT(prop.Find("spinning/table")->Rotation(), IsNear(Quat::Euler({0, 90, 0}) * tilt, 0.1f));
    EXPECT_THAT(prop.Find("spinning/fan")->Rotation(), IsNear(tilt * Quat::Euler({0, 0, -30}), 0.1f));
}

TEST_F(Behaviours, AFlipBookTurnsAPageEveryFourthStepWhileItIsResumed) {
    const Ref<SceneObject> object = SceneObject::Create();
    const Ref<RawImage> display = object->AddComponent<RawImage>();
    Test2DAnimator& book = *object->AddComponent<Test2DAnimator>();
    for (int i = 0; i < 3; ++i) book.list.push_back(MakeShared<Texture2D>(Image({1, 1})));
    SceneObject::Create()->AddComponent<Test2DAnimator>()->Resume();  // An empty one must do no harm.
    const auto pageAfter = [&](int steps) {
        // Slightly longer than a fixed step, so that rounding cannot leave a frame without its
        // step.
        RunFrames(steps, Clock::kFixedStep + 1e-6);
        return std::ranges::find(book.list, display->texture) - book.list.begin();
    };

    EXPECT_EQ(pageAfter(9), 0);
    Ring::Get().Execute<Test2DAnimator>(std::mem_fn(&Test2DAnimator::Resume));
    // Resumed steps add up across the calls: 4, 8 and 10 show pages 0, 1 and 1. The pause keeps
    // the count, so step 11 below still shows page 1, step 12 turns to page 2 and step 16 wraps to
    // page 0. The braces evaluate the calls from left to right.
    EXPECT_THAT((std::array{pageAfter(4), pageAfter(4), pageAfter(2)}), ElementsAre(0, 1, 1));
    book.Pause();
    EXPECT_EQ(pageAfter(9), 1);
    book.Resume();
    EXPECT_THAT((std::array{pageAfter(1), pageAfter(1), pageAfter(4)}), ElementsAre(1, 2, 0));
}

TEST_F(Behaviours, RescalingMultipliesOnlyThePositionsOfTheNamedShapes) {
    const Ref<SkinnedMeshRenderer> face = SceneObject::Create()->AddComponent<SkinnedMeshRenderer>();
    face->mesh = MakeShared<Mesh>();
    face->mesh->positions = {kZero};
    const BlendShapeFrame half{50, {kUp}, {kRight}, {}};
    const BlendShapeFrame full{100, {kForward}, {}, {}};
    face->mesh->blendShapes = {{"empty", {}}, {"smile", {half, full}}, {"blink", {full}}};

    // A name given twice still scales by 3 once, not by 9, and an unknown name is passed over. The
    // shape without frames is dropped, which leaves smile at 0 and blink at 1.
    constexpr std::string_view kNames[] = {"smile", "smile", "unknown"};
    TestBlendShape::RebuildBlendShape(*face, kNames, 3);

    const std::vector<BlendShape>& shapes = face->mesh->blendShapes;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].frames[0].positions[0], 3.0f * kUp);
    EXPECT_EQ(shapes[0].frames[0].normals[0], kRight);
    EXPECT_EQ(shapes[0].frames[1].positions[0], 3.0f * kForward);
    EXPECT_EQ(shapes[1].frames[0].positions[0], kForward);
}

TEST_F(Behaviours, WireframeColoursFollowTheSortedTriangles) {
    const auto coloursOf = [this](std::vector<uint32_t> indices, bool isEnabled = true) {
        const Ref<MeshRenderer> renderer = SceneObject::Create()->AddComponent<MeshRenderer>();
        renderer->mesh = MakeShared<Mesh>();
        renderer->mesh->positions.resize(6);
        renderer->mesh->subMeshes = {{indices}};
        renderer->SetEnabled(isEnabled);
        renderer->GetObject().AddComponent<MeshWireframeComputor>();
        RunFrames();
        std::string letters;
        for (const Color color : renderer->mesh->colors) letters += color.r == 1 ? 'r' : color.g == 1 ? 'g' : 'b';
        return letters;
    };
    EXPECT_EQ(coloursOf({0, 1, 2, 0, 3, 4, 1, 3, 5}), "rgbgbr");
    // Sorted, these triangles are 0 1 2 and 1 2 3: the first gives r, g, b, and vertex 3 takes r,
    // the colour missing beside g and b. Vertices 4 and 5 lie in no triangle and read r.
    EXPECT_EQ(coloursOf({3, 2, 1, 2, 0, 1}), "rgbrrr");
    EXPECT_EQ(coloursOf({0, 1, 2}, /*isEnabled=*/false), "");
}

}  // namespace
}  // namespace Kuvo3
