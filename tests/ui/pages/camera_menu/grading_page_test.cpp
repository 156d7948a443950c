/*
 * Exercises the grading page from the typed or picked value, through the queued effect command, to
 * the camera's data, its key curves and undo. Each command carries a whole effect, so a test can
 * check that one field changed and its neighbours did not. A lift strength travels as the alpha of
 * the lift colour, which is why colour and strength have separate keys yet share one message.
 * Commands take effect when `Apply` runs frames; reading the camera, keying or reopening a group
 * comes after that.
 */
#include "core/undo/oper_stack_com.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/pages/camera_menu/camera_page_test.h"
#include "ui/widgets/colour/hsv_color_board.h"

namespace Kuvo3 {
namespace {

using KuvoLab::ButtonDefines;
using testing::ElementsAre;
using testing::IsEmpty;
namespace CameraRows = KuvoLab::CameraRows;

class GradingPage : public CameraPageTest {
protected:
    explicit GradingPage(const Device& device = Device{}) : CameraPageTest(device) {
        ChooseCamera();
        Tap("调色");
    }
    // Throws when nothing was queued, so a missing edit is reported as such instead of reading the
    // end of an empty list.
    pb::CameraLiftGammaGain LastLiftGammaGain() const {
        const auto sent = Effects(18);
        if (sent.empty()) throw Error("No lift, gamma and gain was sent");
        return Unpack<pb::CameraLiftGammaGain>(sent.back().msg());
    }
    /// Runs the queued commands.
    void Apply() { RunFrames(2); }
    // A pick names no board or field; whichever colour edit is listening takes it, which the board
    // tests below depend on.
    static void Pick(Color colour) { KuvoLab::PostColorBoard({std::string("取色"), colour}); }
};

TEST_F(GradingPage, ALiftStrengthIsStoredAsAlphaKeyedWithItsColourAndShowsTheKeyStateAtEachFrame) {
    EXPECT_THAT(Labels(3), ElementsAre("色调映射", "白平衡", "颜色调节", "伽马", "阴影高光"));
    Tap("伽马");
    EXPECT_EQ(ValueText(4, 1), "0");
    FillIn(4, 1, "50");
    EXPECT_EQ(Effects(18).back().cameraindex(), 2);
    const pb::CameraLiftGammaGain grading = LastLiftGammaGain();
    const pb::Color256& lift = grading.liftcolor().scolor();
    // Half strength is 0.5 * 255 = 127.5, cut to 127; the white of the colour itself is untouched.
    EXPECT_EQ((std::array{lift.r(), lift.g(), lift.b(), lift.a()}), (std::array{255, 255, 255, 127}));
    Apply();

    Seek(10);
    // The strength key writes one curve, holding the alpha, and the colour key writes three, for
    // red, green and blue, so both buttons are needed to record the whole lift.
    TapId(4, "伽马_Lift值key");
    TapId(4, "伽马_Lift编辑key");
    EXPECT_EQ(KeyAt("Gamma_LiftValue", 10)->value(), 127);
    for (const char* channel : {"Gamma_LiftColor_R", "Gamma_LiftColor_G", "Gamma_LiftColor_B"}) {
        ASSERT_TRUE(KeyAt(channel, 10)) << channel;
        EXPECT_EQ(KeyAt(channel, 10)->value(), 255) << channel;
    }
    for (const char* id : {"伽马_Lift值key", "伽马_Lift编辑key"}) {
        EXPECT_EQ(LooksOf(4, id), &ButtonDefines::buttonViewCurKey) << id;
        Seek(20);
        EXPECT_EQ(LooksOf(4, id), &ButtonDefines::buttonViewHasKey) << id;
        Seek(10);
        EXPECT_EQ(LooksOf(4, id), &ButtonDefines::buttonViewCurKey) << id;
    }
    // The keys on lift must not mark the other colours of the same effect as keyed.
    EXPECT_EQ(LooksOf(4, "伽马_Gain值key"), &ButtonDefines::buttonViewNotKey);
}

TEST_F(GradingPage, TypedStrengthsReadBackAsTyped) {
    Tap("伽马");
    // Going in, the alpha is cut to a whole number: 49 gives 124.95, so 124. Coming back, 124 /
    // 255 is 48.6 percent, so the field has to round to show 49 again; cutting there too would
    // show 48, and 1 (alpha 2) would show 0.
    for (const auto& [typed, alpha] : {std::pair{"50", 127}, {"49", 124}, {"100", 255}, {"0", 0}, {"1", 2}}) {
        FillIn(4, 1, typed);
        EXPECT_EQ(LastLiftGammaGain().liftcolor().scolor().a(), alpha) << typed;
        Apply();
        Tap("伽马");  // off
        Tap("伽马");  // on again, read afresh from the camera
        EXPECT_EQ(ValueText(4, 1), typed);
    }
}

TEST_F(GradingPage, BadTypingIsRefusedAndSendsNothing) {
    Tap("白平衡");
    const std::string before = ValueText(4, 1);
    // Out-of-range numbers are refused here, not held at the nearest limit, and the field goes
    // back to its earlier text.
    for (const char* typed : {"101", "NaN", "", "-", "-5"}) {
        queued.clear();
        FillIn(4, 1, typed);
        EXPECT_THAT(Effects(1), IsEmpty()) << typed;
        EXPECT_EQ(ValueText(4, 1), before) << typed;
    }
}

TEST_F(GradingPage, SwitchesAndModesSendTheWholeEffectWithOneFieldChanged) {
    Tap("白平衡");
    // Taken before the tap as the baseline: the tint switch must differ from it, while the
    // temperature switch and the main switch must match.
    const auto before =
        Unpack<pb::CameraWhiteBalance>(*camera->GetVolumeData(pb::EditCameraPostEffects::CameraWhiteBalance));
    TapIn(4, "色彩开关");
    const auto white = Unpack<pb::CameraWhiteBalance>(Effects(1).back().msg());
    EXPECT_NE(white.tint().ison(), before.tint().ison());
    EXPECT_EQ(white.temperature().ison(), before.temperature().ison());
    EXPECT_EQ(white.ison(), before.ison());
    FillIn(4, 2, "70");
    EXPECT_EQ(Unpack<pb::CameraWhiteBalance>(Effects(1).back().msg()).tint().svalue(), 70);
    Apply();

    Tap("色调映射");
    EXPECT_THAT(Labels(4), ElementsAre("总开关", "Key", "模式开关", "Key", "卡通", "写实", "中性", "Key"));
    queued.clear();
    TapIn(4, "写实");
    ASSERT_EQ(Effects(16).size(), 1u);  // The mode left off sends nothing.
    EXPECT_EQ(Unpack<pb::CameraTonemapping>(Effects(16).back().msg()).mode().sindex(), 2);
}

TEST_F(GradingPage, AKeyedToneMappingModeStepsFromKeyToKey) {
    Tap("色调映射");
    TapIn(4, "写实");
    Apply();
    TapId(4, "色调映射_模式key");
    Seek(24);
    TapIn(4, "卡通");
    Apply();
    TapId(4, "色调映射_模式key");
    EXPECT_EQ(KeyAt("ToonMapping_Mode", 0)->tangentmode(), pb::KuvoKeyframe::STEP);
    // Frame 12 lies between the keys at 0 and 24. Starting from 30 the camera shows the second
    // key's mode, so the first must be brought back; starting from 0 it must not move on early.
    for (const int from : {30, 0}) {
        Seek(from);
        Seek(12);
        const auto tone =
            Unpack<pb::CameraTonemapping>(*camera->GetVolumeData(pb::EditCameraPostEffects::CameraTonemapping));
        EXPECT_EQ(tone.mode().sindex(), 2) << "from " << from;
    }
}

TEST_F(GradingPage, OnlyTheOpenBoardsColourTakesPicks) {
    const KuvoLab::BMCameraAdjColorInfo& page = Manager()->pages->bMCameraAdjColorInfo;
    Tap("伽马");
    FillIn(4, 1, "40");
    Apply();
    TapIn(4, "编辑", 1);  // Lift
    queued.clear();
    Pick(Color{1, 0, 0, 1});
    const pb::CameraLiftGammaGain picked = LastLiftGammaGain();
    const pb::Color256& lift = picked.liftcolor().scolor();
    // The pick's own alpha of 1 would give 255; the colour is replaced but the strength typed
    // earlier is kept, so the alpha stays near 40 percent.
    EXPECT_EQ((std::array{lift.r(), lift.g(), lift.b(), lift.a()}), (std::array{255, 0, 0, 101}));
    EXPECT_EQ(picked.gammacolor().scolor().g(), 255);  // The others stay.
    Apply();

    // Leaving the group with its board open (the board covers the group row, so its click is posted), then editing
    // another colour: picks go to that colour alone.
    EventManager::Post(CameraRows::Clicks(KuvoLab::BMCameraAdjColorInfo::subEvtKey), true,
                       std::any(std::string("阴影高光")));
    RunFrames(2);
    TapIn(4, "编辑", 1);  // Shadows
    // One board in all: the lift's board must not linger beside the one opened for the shadows.
    EXPECT_EQ(SceneObject::FindAll<KuvoLab::HSVColorBoard>().size(), 1u);
    queued.clear();
    Pick(Color{0, 1, 0, 1});
    EXPECT_THAT(Effects(18), IsEmpty());
    ASSERT_EQ(Effects(19).size(), 1u);
    EXPECT_EQ(Unpack<pb::CameraShadowsMidtonesHighlights>(Effects(19).back().msg()).shadowscolor().scolor().g(), 255);

    // Switched off, the edit takes no more picks, though the board stays.
    EventManager::Post(CameraRows::Clicks(page.smhEvtKey), false, std::any(std::string("阴影编辑")));
    EXPECT_EQ(SceneObject::FindAll<KuvoLab::HSVColorBoard>().size(), 1u);
    queued.clear();
    Pick(Color{0, 0, 1, 1});
    EXPECT_THAT(Effects(19), IsEmpty());
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST_F(GradingPage, ABoardThatAnotherPageOpensLeavesTheGradingColoursAlone) {
    Tap("伽马");
    TapIn(4, "编辑", 1);  // Lift, whose board stays open when the user goes to another page.
    // Drops what opening the lift's board queued, so anything found below can come only from the
    // second board.
    queued.clear();
    // That page's board reports its start colour as it opens, and its picks after.
    KuvoLab::HSVColorBoard::Create(KuvoLab::EditorLayer(KuvoLab::KVUILayer::UI), Color{0, 0, 1, 1}, true);
    Pick(Color{0, 1, 0, 1});
    EXPECT_THAT(Effects(18), IsEmpty());
}

TEST_F(GradingPage, AValueTypedKeyByKeyIsOneUndoStep) {
    Tap("伽马");
    // Reads the camera rather than the queue, since an undo shows in the camera's data.
    const auto alpha = [this] {
        return Unpack<pb::CameraLiftGammaGain>(*camera->GetVolumeData(pb::EditCameraPostEffects::CameraLiftGammaGain))
            .liftcolor()
            .scolor()
            .a();
    };
    const int before = alpha();
    // The field is tapped, and takes each key as it comes.
    TapIn(4, "0");
    // The field sends as it is typed, first 7 and then 75, so the one entry makes at least two
    // commands; undo has to treat them as a single step.
    for (const char* key : {"7", "5"}) Type(key);
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(3);
    ASSERT_GE(Effects(18).size(), 2u);
    EXPECT_EQ(alpha(), KuvoLab::CameraRows::AlphaOf(75));
    // The next tap ends the edit's pending step; one undo takes it all back.
    Tap("伽马");
    Tap("撤销");
    RunFrames(2);
    // Back at the value from before the first key; had the undo covered just the last command, the
    // alpha for 7 would remain.
    EXPECT_EQ(alpha(), before);
}

}  // namespace
}  // namespace Kuvo3
