/*
 * Drives the effects page of the camera at index 2 with taps, typing and posted events, and checks
 * the command queued, the data the camera then holds and the curves that keying writes. An edit is
 * queued at once but reaches the camera when frames run, so a test runs frames between an edit and
 * reading it back through `Present`, while `LastSent` looks at the queue straight away. Several
 * tests clear `queued` so that later counts cover just the action under test. Colour picks are
 * broadcast, so two tests also check which of them the page ignores.
 */
#include "platform/post/effects.h"
#include "platform/post/volume_profile.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/pages/camera_menu/function_page_test.h"
#include "ui/widgets/colour/hsv_color_board.h"

namespace Kuvo3 {
namespace {

using KuvoLab::ButtonDefines;
using testing::ElementsAre;
using testing::IsEmpty;
using Effect = pb::EditCameraPostEffects;

class EffectsPage : public FunctionPageTest {
protected:
    EffectsPage() {
        ChooseCamera();
        Tap("特效");
    }
    // Looks the camera up in the world on each call instead of using the fixture's `camera`, and
    // returns a decoded message, so a value read before an edit can be compared with one read
    // after it.
    template <class Message>
    Message Present(Effect::MsgType type) {
        return Unpack<Message>(*World::Com<CameraCom>()->GetVolumeData(2, type));
    }
    // Needs at least one effect of this type in the queue, since `back()` on an empty list is
    // undefined; after clearing `queued`, make an edit before calling this.
    template <class Message>
    Message LastSent(Effect::MsgType type) const {
        return Unpack<Message>(Effects(type).back().msg());
    }
};

TEST_F(EffectsPage, DepthOfFieldFillsTwoRowsAndAnotherEffectReplacesThem) {
    EXPECT_THAT(Labels(3), ElementsAre("景深", "暗角", "颗粒", "泛光", "辉光", "色差", "运动模糊", "环境雾", "环境AO",
                                       "环境反射"));
    for (const char* shown : {"辉光", "环境雾", "环境AO", "环境反射"})
        EXPECT_EQ(StateOf(3, shown), ButtonState::Disable);
    Tap("景深");
    EXPECT_EQ(Buttons(4).size(), 22u);
    EXPECT_THAT(Labels(5), ElementsAre("叶片旋转", "Key", "50/0/100", "Key"));
    const std::vector<std::string> first = Labels(4);
    EXPECT_EQ(first[8], "28/0/100") << "the focal length";
    EXPECT_EQ(first[12], "3/0/100") << "the aperture";

    TypeInto(4, ButtonType::ValueButton, 1, {"35"});
    EndEdit();
    RunFrames(2);
    EXPECT_EQ(Effects(Effect::CameraDepthOfField).back().cameraindex(), 2);
    EXPECT_EQ(Present<pb::CameraDepthOfField>(Effect::CameraDepthOfField).focallength().svalue(), 35);
    const auto* lens = camera->volumeProfile->Find<platform::DepthOfField>();
    ASSERT_TRUE(lens);
    // The field's 0 to 100 is spread over the lens's range: 1 + 0.35 * (300 - 1) = 105.65.
    EXPECT_NEAR(lens->focalLength.Get(), 105.65, 1e-3) << "35 of the way from 1 to 300 mm";

    // Grain fits in six buttons, so row 5, which depth of field spilled into, must vanish rather
    // than keep its four old ones.
    Tap("颗粒");
    EXPECT_EQ(Buttons(4).size(), 6u);
    EXPECT_FALSE(Row(5));
}

TEST_F(EffectsPage, SwitchesAndChoicesSendTheWholeEffect) {
    Tap("暗角");
    // The centre has one switch for two fields, X and Y. Its old state is read before the tap, so
    // the test holds whichever way the switch starts.
    const bool wasOn = Present<pb::CameraVignette>(Effect::CameraVignette).centerx().ison();
    Tap("中心");
    const auto vignette = LastSent<pb::CameraVignette>(Effect::CameraVignette);
    EXPECT_EQ(std::pair(vignette.centerx().ison(), vignette.centery().ison()), std::pair(!wasOn, !wasOn))
        << "both, in one command";
    EXPECT_EQ(Effects(Effect::CameraVignette).size(), 1u);

    Tap("运动模糊");
    queued.clear();
    Tap("高");
    ASSERT_EQ(Effects(Effect::CameraMotionBlur).size(), 1u) << "the low one's switching off sends nothing";
    EXPECT_EQ(LastSent<pb::CameraMotionBlur>(Effect::CameraMotionBlur).quality().sindex(), 2);
}

TEST_F(EffectsPage, AFocusDistanceThatIsNoNumberIsRefusedAndOneOutOfRangeIsHeld) {
    Tap("景深");
    queued.clear();
    const auto post = [](const char* text) {
        EventManager::Post(KuvoLab::PageRows::Texts("BMCameraAdjColorInfo_viewFastEvtKey_dofInputKey2"),
                           std::string(text), std::any(std::string("焦点距离")));
    };
    // Refused text queues nothing, and that includes 1e99, a number too large for a float. The 250
    // posted later is instead held at 100 and still sent, which with 12.5 makes two commands.
    for (const char* text : {"NaN", "", "-", "1e99"}) post(text);
    EXPECT_THAT(queued, IsEmpty());
    post("12.5");
    post("250");
    EXPECT_EQ(Effects(Effect::CameraDepthOfField).size(), 2u);
    EXPECT_EQ(LastSent<pb::CameraDepthOfField>(Effect::CameraDepthOfField).focusdistance().fvalue(), 100);
}

TEST_F(EffectsPage, APickedBloomTintIsKeyedAsThreeCurvesAndOutlastsAReload) {
    Tap("泛光");
    ScrollRow(4, "总开关");
    TapIn(4, "编辑");
    KuvoLab::PostColorBoard({std::string("取色"), Color{1, 0, 0, 1}});
    const pb::Color256 tint = LastSent<pb::CameraBloom>(Effect::CameraBloom).tintcolor().scolor();
    EXPECT_EQ(std::tuple(tint.r(), tint.g(), tint.b(), tint.a()), std::tuple(255, 0, 0, 255));
    RunFrames(2);
    KuvoLab::PostColorBoard({std::string("关闭")});
    RunFrames(2);

    EXPECT_EQ(LooksOf(4, "泛光_颜色编辑key"), &ButtonDefines::buttonViewNotKey);
    // The ninth Key is the tint's: before it come those of the main switch (1), the switch and
    // value of threshold, intensity and scatter (2 to 7) and the tint's own switch (8).
    TapIn(4, "Key", 9);
    EXPECT_EQ(LooksOf(4, "泛光_颜色编辑key"), &ButtonDefines::buttonViewCurKey);
    EXPECT_EQ(KeyAt("CameraBloom_TintColor_R", 0)->value(), 255);
    EXPECT_EQ(KeyAt("CameraBloom_TintColor_G", 0)->value(), 0);
    EXPECT_EQ(KeyAt("CameraBloom_TintColor_B", 0)->value(), 0);

    // Once its board is closed, another board's picks no longer reach the bloom.
    KuvoLab::PostColorBoard({std::string("取色"), Color{0, 1, 0, 1}});
    EXPECT_EQ(Effects(Effect::CameraBloom).size(), 2u) << "the switch, and the pick";

    const std::string path = (dataFolder.Path() / "bloom.kuvo3D").string();
    Send(Msg<pb::SaveKuvoScene>(fmt::format(R"({{"path": "{}"}})", path).c_str()));
    Send(Msg<pb::LoadKuvoScene>(fmt::format(R"({{"path": "{}"}})", path).c_str()));
    RunFrames(5);
    AnimCom::Seek(0);
    RunFrames(2);
    const pb::Color256 loaded = Present<pb::CameraBloom>(Effect::CameraBloom).tintcolor().scolor();
    EXPECT_EQ(std::tuple(loaded.r(), loaded.g(), loaded.b()), std::tuple(255, 0, 0));
}

TEST_F(EffectsPage, ABoardThatAnotherPageOpensLeavesTheVignetteColourAlone) {
    Tap("暗角");
    TapIn(4, "编辑");
    queued.clear();
    KuvoLab::HSVColorBoard::Create(KuvoLab::EditorLayer(KuvoLab::KVUILayer::UI), Color{0, 0, 1, 1}, true);
    KuvoLab::PostColorBoard({std::string("取色"), Color{0, 1, 0, 1}});
    EXPECT_THAT(Effects(Effect::CameraVignette), IsEmpty());
}

TEST_F(EffectsPage, KeyedSwitchesStepAndKeyedValuesPlayBetweenTheirKeys) {
    Tap("运动模糊");
    Tap("质量");
    Tap("高");
    RunFrames(2);
    const bool qualityOn = Present<pb::CameraMotionBlur>(Effect::CameraMotionBlur).quality().ison();
    TypeInto(4, ButtonType::ValueButton, 1, {"10"});
    EndEdit();
    RunFrames(2);
    // Keys 3, 4 and 5 belong to the intensity value, the quality switch and the quality choice.
    // The same three are keyed again at frame 24 with the switch flipped and other values, so
    // holding the first key can be told from jumping to the second.
    for (const int nth : {3, 4, 5}) TapIn(4, "Key", nth);
    Seek(24);
    Tap("质量");
    Tap("低");
    TypeInto(4, ButtonType::ValueButton, 1, {"90"});
    EndEdit();
    RunFrames(2);
    for (const int nth : {3, 4, 5}) TapIn(4, "Key", nth);
    EXPECT_EQ(KeyAt("CameraMotionBlur_QualityValue", 24)->tangentmode(), pb::KuvoKeyframe::STEP);

    // Frame 12 is reached from both sides. Coming from 30, past the last key, the camera was
    // showing the second key's values, so a held field must be written again from the first key;
    // merely leaving it untouched would fail.
    for (const int from : {0, 30}) {
        Seek(from);
        Seek(12);
        const auto blur = Present<pb::CameraMotionBlur>(Effect::CameraMotionBlur);
        EXPECT_EQ(blur.quality().sindex(), 2) << "a choice holds; from " << from;
        EXPECT_EQ(blur.quality().ison(), qualityOn) << "a switch holds; from " << from;
        EXPECT_GT(blur.intensity().svalue(), 10);
        EXPECT_LT(blur.intensity().svalue(), 90);
    }
}

}  // namespace
}  // namespace Kuvo3
