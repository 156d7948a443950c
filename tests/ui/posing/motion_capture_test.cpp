/*
 * Drives live motion capture through the capture view and checks what reaches the figure's bones.
 * The first fixture adds a figure, opens the view and records the resting bone positions before
 * the camera starts; its tests then start the camera, wait for tracked pictures and compare bones
 * with that rest or with a pose held later. Bones are read from the last figure in the scene, so a
 * test that adds another must keep hold of the first itself. A second, parameterised fixture
 * repeats the start on two screens and checks the layout.
 */
#include "core/world/world.h"
#include "platform/canvas/picture.h"
#include "platform/graphics/texture.h"
#include "platform/humanoid/animator.h"
#include "posing/capture/mo_cap_com.h"
#include "scene/actors/archive_actor.h"
#include "ui/posing/control_panel_motion_capture_view.h"
#include "ui/posing/posing_test.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;

/// The starter figure, selected, with the capture view open on the camera: the desktop replays the shipped recording
/// of a person with both arms raised.
class MotionCapture : public PosingTest {
protected:
    MotionCapture() {
        AddFigure();
        OpenPanel();
        TapAndSettle("躯干捕捉");
        view = Manager()->controlPanel->motionCaptureMixViewNew;
        rest = Positions();
    }

    Ref<Animator> Figure() const {
        const std::vector<Ref<ArchiveActor>> figures = Figures();
        return figures.empty() ? nullptr : figures.back()->GetComponentInChildren<Animator>();
    }

    /// In the figure's own space, so that a figure standing anywhere compares alike.
    PerBone<Vec3> Positions() const {
        PerBone<Vec3> at;
        const Ref<Animator> figure = Figure();
        for (const HumanBone bone : kHumanBones) {
            if (const Ref<Transform> found = figure->GetBone(bone)) {
                at[bone] = figure->GetTransform().InverseTransformPoint(found->Position());
            }
        }
        return at;
    }

    /// How far the hands have risen above where they rested.
    float HandsRise() const {
        // The smaller rise counts, so one lowered arm cannot hide behind the other: rises of 0.5
        // and 0.1 give 0.1.
        return std::min(Positions()[LeftHand].y - rest[LeftHand].y, Positions()[RightHand].y - rest[RightHand].y);
    }

    static Ref<MoCapCom> Service() { return World::Com<MoCapCom>(); }

    /// Starts the camera, and waits until the figure has long followed the recording.
    void Capture() {
        TapAndSettle("使用镜头");
        RunUntil([] { return Service()->ShownPictures() >= 40; }, "the tracked pictures");
    }

    Ref<ControlPanelMotionCaptureViewNew> view;
    PerBone<Vec3> rest;
};

TEST_F(MotionCapture, TheCameraPosesTheSelectedFigureAndShowsTheTrackedDots) {
    ASSERT_TRUE(view && view->image && view->viewer && view->viewer->image);
    Capture();
    ASSERT_TRUE(Service()->IsRunning());
    EXPECT_EQ(Service()->Figure(), Figure());
    EXPECT_GT(HandsRise(), 0.3f) << "both arms follow the raised arms of the recording";
    EXPECT_THAT(Positions()[Hips], IsNear(rest[Hips], 0.02f)) << "the figure stays where it stands";

    // Both pictures show one texture, refreshed with each tracked picture: grey with coloured dots on it.
    ASSERT_TRUE(view->image->texture);
    EXPECT_EQ(view->image->texture, view->viewer->image->texture);
    EXPECT_TRUE(view->image->GetObject().IsActiveInHierarchy());
    const auto* shown = dynamic_cast<const Texture2D*>(view->image->texture.get());
    ASSERT_NE(shown, nullptr);
    const Image& pixels = shown->Pixels();
    EXPECT_GE(pixels.width, 320);
    // Grey has equal red, green and blue, so a pixel where two of them differ belongs to a dot:
    // (90, 90, 90) is passed over, (90, 200, 90) counts.
    const auto coloured = std::ranges::count_if(pixels.pixels, [](const auto& p) { return p.r != p.g || p.g != p.b; });
    EXPECT_GT(coloured, 50);
}

TEST_F(MotionCapture, ABodyPartSwitchedOffKeepsItsBones) {
    // Local rotations, not positions: a torso that turns carries the arm's positions along, but
    // leaves each joint's turn against its parent as it was.
    const auto turns = [this] {
        std::vector<Quat> local;
        for (const HumanBone bone : {RightShoulder, RightUpperArm, RightLowerArm, RightHand})
            local.push_back(Figure()->GetBone(bone)->LocalRotation());
        return local;
    };
    const std::vector<Quat> before = turns();
    // Switched off before the camera starts, so the arm has not followed a single picture when it
    // is compared.
    Tap("右臂");
    Capture();
    const std::vector<Quat> after = turns();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_LT(Angle(before[i], after[i]), 0.5f) << i;
    EXPECT_GT(Positions()[LeftHand].y - rest[LeftHand].y, 0.3f) << "the other arm still follows";

    Tap("右臂");
    // HandsRise takes the lower hand, so passing 0.3 needs the right arm up as well as the left.
    RunUntil([this] { return HandsRise() > 0.3f; }, "the right arm following again");
}

TEST_F(MotionCapture, PauseHoldsThePoseAndResumingCarriesOn) {
    Capture();
    // The button names the state it is in, not what a tap does: tapping 开启捕捉 pauses, and tapping
    // 暂停捕捉 then resumes.
    TapAndSettle("开启捕捉");
    ASSERT_TRUE(Service()->isPaused);
    const PerBone<Vec3> held = Positions();
    RunSeconds(0.5);
    for (const HumanBone bone : {LeftHand, RightHand, Head}) EXPECT_THAT(Positions()[bone], IsNear(held[bone], 1e-4f));
    EXPECT_FALSE(view->image->GetObject().IsActiveInHierarchy());

    TapAndSettle("暂停捕捉");
    EXPECT_FALSE(Service()->isPaused);
    EXPECT_TRUE(Service()->IsRunning());
}

TEST_F(MotionCapture, ClosingStopsTheRunAndTheFigureKeepsItsLastPose) {
    Capture();
    Tap("返回");
    RunFrames(2);
    EXPECT_FALSE(Service()->IsRunning());
    const PerBone<Vec3> kept = Positions();
    // First the arm is still up, so closing did not return the figure to its rest; then half a
    // second without change shows that nothing poses it any more.
    EXPECT_GT(kept[LeftHand].y - rest[LeftHand].y, 0.3f);
    RunSeconds(0.5);
    for (const HumanBone bone : {LeftHand, RightHand, Head, Hips})
        EXPECT_THAT(Positions()[bone], IsNear(kept[bone], 1e-4f)) << BoneName(bone);
}

TEST_F(MotionCapture, AnotherSelectionOrADeletedFigureEndsTheRunQuietly) {
    Capture();
    // Taken before the second figure is added, since Figure() then answers with the newer one.
    const Ref<Animator> first = Figure();
    AddFigure();
    RunFrames(2);
    EXPECT_NE(Service()->Figure(), first) << "the first figure is no longer posed";
    // Positions() would now measure the other figure, so this hand is read straight from the first
    // one, in world space.
    const Vec3 kept = first->GetBone(LeftHand)->Position();
    RunSeconds(0.5);
    EXPECT_THAT(first->GetBone(LeftHand)->Position(), IsNear(kept, 1e-4f));

    Capture();
    ASSERT_TRUE(Service()->IsRunning());
    pb::DelObject remove;
    remove.set_object(Figures().back()->index);
    Queue(remove);
    RunSeconds(0.5);
    EXPECT_FALSE(Service()->IsRunning());
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

// One screen to run on. The name ends up in the test's name, where gtest allows letters, digits
// and underscores, and in the screenshot's file name.
struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

/// With KUVO3_SCREENSHOTS set to a folder, the capture view is written there while it poses the figure.
class CaptureLooks : public PosingTest, public testing::WithParamInterface<ScreenCase> {
protected:
    // GetParam is static, so it can be called here, before the base that declares it is
    // constructed.
    CaptureLooks() : PosingTest(Device{GetParam().size, GetParam().dpi, Drawing::WhenRead}) {}
};

TEST_P(CaptureLooks, ThePreviewShowsBesideThePosedFigure) {
    AddFigure();
    OpenPanel();
    TapAndSettle("躯干捕捉");
    TapAndSettle("使用镜头");
    RunUntil([] { return World::Com<MoCapCom>()->ShownPictures() >= 20; }, "the tracked pictures");
    Shoot(fmt::format("motion_capture_{}", GetParam().name));
    const Ref<ControlPanelMotionCaptureViewNew> view = Manager()->controlPanel->motionCaptureMixViewNew;
    EXPECT_TRUE(view->image->GetObject().IsActiveInHierarchy());
    EXPECT_TRUE(view->viewer->image->GetObject().IsActiveInHierarchy());
    // The floating picture keeps clear of the left bar, whose last column is as pressable as ever.
    for (const char* label : {"使用镜头", "保存动作", "全身", "固定位置", "全选", "框显", "播放"})
        EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label)) << label;
}

INSTANTIATE_TEST_SUITE_P(Screens, CaptureLooks,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
