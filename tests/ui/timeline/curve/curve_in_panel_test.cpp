// The curve editor as the timeline panel opens it, upright on a phone and on a desktop window.
// With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <filesystem>

#include "platform/io/preferences.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/timeline/timeline_screens.h"
#include "ui/timeline/timeline_test.h"

namespace Kuvo3 {
namespace {

class CurveInPanel : public TimelineTest, public testing::WithParamInterface<ScreenCase> {
protected:
    CurveInPanel() : TimelineTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) { TakeErrors(); }

    void Shoot(std::string_view what) {
        RunFrames(2);
        if (const auto path = ScreenshotPath(fmt::format("curve_panel_{}_{}.png", GetParam().name, what)))
            SaveScreenshot(*path);
    }
};

TEST_P(CurveInPanel, TheModeButtonShowsTheSelectionsRowsAndATappedKeysHandles) {
    ShowEndOf(*Panel()->group1);
    RunFrames(1);
    Fill("0", "20");
    TapInPanel("添加Key");
    RunSeconds(0.2);
    TapInPanel("面板样式");
    RunFrames(2);
    const Ref<KuvoLab::TimeLineCurve> curve = Panel()->curve;
    ASSERT_TRUE(curve && curve->IsShowing());
    const auto& rows = curve->leftButtonDic;
    ASSERT_GE(rows.size(), 11u);
    EXPECT_EQ(rows.at(0)->text->GetText(), fmt::format("pro_cy#{}", prop->index));
    EXPECT_TRUE(rows.at(0)->isSelected);
    EXPECT_NEAR(curve->leftArea->Size().y, 926.97f, 1e-2);

    Tap("位移X");
    RunFrames(2);
    const auto points =
        curve->curveElementDic.find(KuvoLab::TimeLineCurve::ChannelKey(prop->index, "root", "localPosition.x"));
    ASSERT_NE(points, curve->curveElementDic.end());
    ASSERT_EQ(points->second.size(), 1u);
    TapAt(CentreOf(*points->second.front()));
    RunFrames(2);
    EXPECT_EQ(curve->curElement, points->second.front());
    Shoot("selected_key");

    // The editor, its plot and both grips lie on the screen.
    const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
    for (const Ref<SceneObject>& grip : {curve->controller->leftCircel, curve->controller->rightCircel}) {
        const Vec2 at = CentreOf(*grip->GetComponent<RectTransform>());
        EXPECT_TRUE(curve->rightMain->WorldRect().Contains(at)) << grip->name;
    }
    const Rect editor = curve->GetComponent<RectTransform>()->WorldRect();
    EXPECT_GE(editor.x, -0.5f);
    EXPECT_LE(editor.Max().x, screen.Max().x + 0.5f);
    EXPECT_GE(editor.y, -0.5f);
}

// Wherever the frame is, the plot's column of a frame stands under the ruler's tick of it, and the plot stays in the
// panel.
TEST_P(CurveInPanel, ThePlotsFramesStandUnderTheRulersWithinThePanel) {
    TapInPanel("面板样式");
    RunFrames(2);
    const Ref<KuvoLab::TimeLineCurve> curve = Panel()->curve;
    ASSERT_TRUE(curve && curve->IsShowing());
    const Rect panel = Panel()->GetComponent<RectTransform>()->WorldRect();
    const Rect plot = curve->rightMain->WorldRect();
    EXPECT_GE(plot.x, panel.x - 0.5f);
    EXPECT_LE(plot.Max().x, panel.Max().x + 0.5f);
    for (const int frame : {0, 3, 100, 197, 200}) {
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, frame);
        RunFrames(2);
        const float tick = CentreOf(*Ruler().timeLineElements.at(frame)).x;
        const float column = CentreOf(*curve->curveCol.at(frame)).x;
        EXPECT_NEAR(column, tick, 1.5f) << "frame " << frame;
    }
}

// The panel's "显示全身" stores its choice, and an editor made later starts from it.
TEST_P(CurveInPanel, TheWholeBodyChoiceOutlivesTheEditor) {
    platform::Preferences::SetInt(KuvoLab::TimeLineCurve::fullBodyPreference, 1);
    const Ref<KuvoLab::TimeLineCurve> made = KuvoLab::TimeLineCurve::Create(Panel()->GetTransform());
    EXPECT_TRUE(made->isShowFullBody);
    platform::Preferences::SetInt(KuvoLab::TimeLineCurve::fullBodyPreference, 0);
    EXPECT_FALSE(KuvoLab::TimeLineCurve::Create(Panel()->GetTransform())->isShowFullBody);
}

INSTANTIATE_TEST_SUITE_P(Screens, CurveInPanel, TimelineScreens(), ScreenName);

}  // namespace
}  // namespace Kuvo3
