/*
 * Taps through the lens rows of the camera page and checks what reaches the queued edits, the
 * camera and the key curves. The fixture chooses the camera and opens the lens rows, so a test
 * starts with the lens buttons in row 3 and the chosen lens's values in row 4. The keyed tests key
 * one value at frame 0 and another at frame 24, then seek to frame 12 to see what plays between
 * them.
 */
#include "ui/pages/camera_menu/camera_page_test.h"
#include "ui/widgets/list_rows/command_feed_back.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class LensPage : public CameraPageTest {
protected:
    LensPage() {
        ChooseCamera();
        Tap("镜头");
    }
};

TEST_F(LensPage, EachLensBringsBackItsOwnFieldOfViewAndStrength) {
    EXPECT_THAT(Labels(3), ElementsAre("标准", "广角", "鱼眼", "全景", "Key"));
    EXPECT_EQ(StateOf(3, "全景"), ButtonState::Disable);
    Tap("鱼眼");
    const auto fish = Unpack<pb::CameraLensDistortion>(Effects(15).back().msg());
    EXPECT_EQ(Effects(15).back().cameraindex(), 2);
    EXPECT_EQ(fish.ltype(), pb::CameraLensDistortion::Fish);
    EXPECT_EQ(fish.intensity().svalue(), 93);
    EXPECT_TRUE(fish.intensity().ison());
    EXPECT_THAT(Labels(4), ElementsAre("视野", "20", "Key", "强度开关", "93", "Key"));
    RunFrames(2);
    // The row's number is not the angle itself: 20 gives 35 degrees here, and 100 gives 135 below.
    EXPECT_NEAR(camera->FieldOfView(), 35, 0.5);

    FillIn(4, 1, "100");
    RunFrames(2);
    EXPECT_EQ(NodeEdits().back().opertype(), pb::EditCameraNode::SetLensFov);
    EXPECT_EQ(NodeEdits().back().optvalue(), 100);
    EXPECT_NEAR(camera->FieldOfView(), 135, 0.5);

    Tap("标准");
    RunFrames(2);
    EXPECT_THAT(Labels(4), ElementsAre("视野", "20", "Key"));
    // The 100 was typed under the fisheye, so the standard lens comes back with 20 and 35 degrees.
    EXPECT_NEAR(camera->FieldOfView(), 35, 0.5);
}

TEST_F(LensPage, TheMessageLineNamesTheLensAsItsButtonDoes) {
    for (const std::string lens : {"广角", "鱼眼", "标准"}) {
        Tap(lens);
        RunFrames(2);
        EXPECT_EQ(Manager()->feedback->commandField->GetText(), "点击底部关系菜单：" + lens);
    }
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST_F(LensPage, AKeyedLensTypeStepsBetweenItsKeysAndItsButtonShowsTheKeyAtOnce) {
    EXPECT_EQ(LooksOf(3, "镜头key"), &KuvoLab::ButtonDefines::buttonViewNotKey);
    Tap("鱼眼");
    RunFrames(2);
    TapIn(3, "Key");
    EXPECT_EQ(LooksOf(3, "镜头key"), &KuvoLab::ButtonDefines::buttonViewCurKey);
    ASSERT_TRUE(KeyAt("LensType", 0));
    EXPECT_EQ(KeyAt("LensType", 0)->value(), 2);
    // With 2 keyed at frame 0 and 0 at frame 24, a blended curve would read 1 at frame 12, while a
    // stepped one still reads 2.
    EXPECT_EQ(KeyAt("LensType", 0)->tangentmode(), pb::KuvoKeyframe::STEP);

    Seek(24);
    EXPECT_EQ(LooksOf(3, "镜头key"), &KuvoLab::ButtonDefines::buttonViewHasKey);
    Tap("标准");
    RunFrames(2);
    TapIn(3, "Key");
    ASSERT_TRUE(KeyAt("LensType", 24));
    EXPECT_EQ(KeyAt("LensType", 24)->value(), 0);

    // Between the keys the fisheye holds, from either side: a choice never passes through the wide angle.
    for (const int from : {30, 0}) {
        Seek(from);
        Seek(12);
        EXPECT_EQ(camera->cameraNode().lens(), pb::CameraNode::Fish) << "from " << from;
    }
    EXPECT_EQ(LooksOf(3, "镜头key"), &KuvoLab::ButtonDefines::buttonViewHasKey);
}

TEST_F(LensPage, TheDistortionStrengthPlaysBetweenItsKeys) {
    Tap("鱼眼");
    FillIn(4, 2, "20");
    RunFrames(2);
    // Under the fisheye row 4 holds two buttons labelled Key, so the one for the strength is
    // tapped by its id.
    TapId(4, "镜头强度key");
    Seek(24);
    FillIn(4, 2, "80");
    RunFrames(2);
    TapId(4, "镜头强度key");
    EXPECT_EQ(KeyAt("LensIntensity", 0)->value(), 20);
    EXPECT_EQ(KeyAt("LensIntensity", 24)->value(), 80);
    Seek(12);
    const auto lens =
        Unpack<pb::CameraLensDistortion>(*camera->GetVolumeData(pb::EditCameraPostEffects::CameraLensDistortion));
    EXPECT_GT(lens.intensity().svalue(), 20);
    EXPECT_LT(lens.intensity().svalue(), 80);
}

TEST_F(LensPage, TheFieldOfViewPlaysBetweenItsKeys) {
    Tap("广角");
    Tap("标准");
    FillIn(4, 1, "10");
    TapIn(4, "Key");
    Seek(24);
    FillIn(4, 1, "90");
    TapIn(4, "Key");
    // Stops the test here if a key is absent, before the lines below read through it.
    ASSERT_TRUE(KeyAt("LensArea", 0) && KeyAt("LensArea", 24));
    EXPECT_EQ(KeyAt("LensArea", 0)->value(), 10);
    EXPECT_EQ(KeyAt("LensArea", 24)->value(), 90);
    Seek(12);
    EXPECT_GT(camera->CameraArea(), 10);
    EXPECT_LT(camera->CameraArea(), 90);
}

}  // namespace
}  // namespace Kuvo3
