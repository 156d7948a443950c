/*
 * Walks the posing views on two screens, taking pictures and checking that their labelled controls
 * show uncovered. The first test moves between views mostly by posting the panel's switch event
 * with a button's label; the second poses the figure by touch and a typed number, and photographs
 * it beside the panel. Within a test one scene carries over from step to step, so the order
 * matters: a view must be current before its labels are looked for. Pictures reach a file only
 * when the screenshot folder is set.
 */
#include "actor/cloth/cloth_changing_com.h"
#include "actor/editing/edit_mode_com.h"
#include "platform/canvas/text_input.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "scene/assets/assets_com.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_face_mix_view.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/posing/posing_test.h"

namespace Kuvo3 {
namespace {

struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

/// The posing views on the phone upright and on a desktop window: each shows its controls on the screen, uncovered.
class PosingViewLooks : public PosingTest, public testing::WithParamInterface<ScreenCase> {
protected:
    PosingViewLooks() : PosingTest(Device{GetParam().size, GetParam().dpi, Drawing::WhenRead}) {}

    void Shot(std::string_view view) { Shoot(fmt::format("posing_{}_{}", GetParam().name, view)); }
    void Switch(const char* label) {
        // std::any keeps the exact type put in, so the label goes in as a std::string, not as a
        // const char pointer.
        EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string(label)));
        RunSeconds(0.2);
    }
    /// Every button of each label, where a view has several, shows uncovered.
    void ExpectShown(std::initializer_list<const char*> labels) const {
        for (const char* label : labels) {
            // A label that matches nothing fails by the count, since the loop below would then
            // check nothing. Places count from 1.
            const int count = static_cast<int>(Matches(label).size());
            EXPECT_GT(count, 0) << label;
            for (int nth = 1; nth <= count; ++nth) {
                EXPECT_NO_THROW(KuvoLab::UiProbe::Locate(label, nth)) << label << " number " << nth;
            }
        }
    }
};

TEST_P(PosingViewLooks, EachViewShowsItsControlsUncovered) {
    for (const char* package : {"drive_default", "drive_ch_vriod_002", "cloth_ch_vriod_002"}) {
        // This fixture's AddFigure loads no packages, so they are loaded first. The prefix picks
        // the folder: cloth_ch_vriod_002 comes from library/cloth, drive_default from
        // library/drive.
        World::Com<AssetsCom>()->LoadAsset(
            package, (Resources::InstallFolder() / "library" /
                      (std::string(package).starts_with("cloth") ? "cloth" : "drive") / (std::string(package) + ".kvb"))
                         .string());
    }
    const int index = AddFigure();
    World::Com<ClothChangingCom>()->ChangeCloth(index, "pleated_skirt");
    OpenPanel();

    Switch("pose混合模式");
    Shot("pose_mix");
    ExpectShown({"上半身", "手掌", "Head", "LeftFoot"});

    // The cloth's settings stand beside the view, whose controls stay in reach.
    TapAndSettle("动力学");
    Shot("dynamics");
    ExpectShown({"动力学", "关闭", "上半身", "手掌", "Skirt1_1"});
    TapAndSettle("Skirt1_1");
    Shot("dynamics_settings");
    ExpectShown({"动力学", "关闭", "上半身", "镜像动作全身", "动力学配置"});
    TapAndSettle("动力学");

    Switch("切换至左手掌");
    Shot("hand_left");
    ExpectShown({"保存最小", "切换至右手掌", "Thumb1"});
    Switch("切换至右手掌");
    Shot("hand");
    ExpectShown({"控制模式", "驱动模式", "多选", "Thumb1", "Finger4", "切换至躯干", "保存最大"});
    TapAndSettle("驱动模式");
    Shot("hand_drives");
    ExpectShown({"重置", "控制模式", "切换至躯干"});
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("-50.00", 1));

    Switch("切换至左脚掌");
    Shot("foot_left");
    ExpectShown({"Heel", "ToeBase", "切换至右脚掌"});

    Switch("切换至表情");
    Shot("head");
    ExpectShown({"1", "16", "显示控制器", "切换口腔控制"});
    Switch("切换口腔控制");
    Shot("mouth");
    ExpectShown({"12", "切换至表情"});

    Switch("表情混合");
    TapAndSettle("眉毛");
    Shot("face_mix");
    ExpectShown({"全部key", "全部重置", "眉毛"});
    {
        // The list scrolls inside the panel: none of its rows runs out below the panel's edge.
        const Rect list = Manager()->controlPanel->faceMixView->dirveContent->Parent()->WorldRect();
        const Rect frame = Manager()->controlPanel->GetComponent<RectTransform>()->WorldRect();
        // Both vertical edges must lie inside the panel: with a panel from 100 to 1000, a list
        // from 120 to 980 passes and one that starts at 90 fails.
        EXPECT_GE(list.y, frame.y);
        EXPECT_LE(list.y + list.height, frame.y + frame.height);
    }

    EventManager::Post(UIEvent::SHOW_DRIVE_PANEL, true);
    RunFrames(3);
    Shot("drive_panel");
    // The drive panel has a 关闭 button of its own, so it must be gone before the two below are
    // counted.
    EventManager::Post(UIEvent::SHOW_DRIVE_PANEL, false);

    World::Com<EditModeCom>()->curActor = Figures().back();
    EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, true, std::string("身体"));
    RunFrames(3);
    Shot("morph_panel");
    EXPECT_EQ(Matches("关闭").size(), 2u) << "the control panel's and the morph panel's";
}

TEST_P(PosingViewLooks, TheFigureShowsEachKindOfEditBesideThePanel) {
    const int index = AddFigure();
    OpenPanel();
    // A finger held on a handle past the wait, then moved a frame at a time, by a share of the screen's height.
    const auto drag = [this](const char* handle, Vec2 step, int frames) {
        TapAndSettle(handle);
        // Steps are given for a height of 1500, so a drag covers the same share of the height on
        // any screen. At 2340 high, -30 becomes -46.8 a frame and -468 over ten frames, a fifth of
        // the height; at 1000 high, -20 and -200, again a fifth.
        const float unit = static_cast<float>(Screen::Get().size.y) / 1500;
        Vec2 at = KuvoLab::UiProbe::Locate(handle);
        Input::FeedTouch(0, TouchPhase::Began, at);
        RunFrames(20);
        for (int i = 0; i < frames; ++i) {
            Input::FeedTouch(0, TouchPhase::Moved, at += step * unit);
            RunFrames(1);
        }
        Input::FeedTouch(0, TouchPhase::Ended, at);
        RunFrames(4);
    };
    drag("Body", {0, -30}, 10);
    Shot("edit_seated");
    drag("LeftHand", {-40, 0}, 20);
    drag("RightHand", {40, 0}, 20);
    Shot("edit_crossed_hands");
    TapAndSettle("FK模式");
    drag("Head", {10, 0}, 10);
    Shot("edit_head_turn");
    TapAndSettle("躯干控制");
    TapAndSettle("表情混合");
    TapAndSettle("预设");
    const auto& sliders = Manager()->controlPanel->faceMixView->sliders;
    ASSERT_TRUE(sliders.contains("微笑"));
    // Fill is given the field's text and a number counted from 1, as several sliders can show the
    // same text. The number is taken from the slider's place in the map, so one with two before it
    // gets 3.
    const int smile = 1 + static_cast<int>(std::distance(sliders.begin(), sliders.find("微笑")));
    Fill(sliders.at("微笑")->value->GetText(), "80", smile);
    RunFrames(3);
    Shot("edit_smile");
    EXPECT_EQ(Figures().back()->index, index);
    ExpectShown({"关闭", "表情控制", "全部key"});
}

INSTANTIATE_TEST_SUITE_P(Screens, PosingViewLooks,
                         testing::Values(ScreenCase{"portrait", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
