// The curve editor on a phone held upright and on a desktop window, with a key selected and its handles out.
// With KUVO3_SCREENSHOTS set to a folder, the pictures are written there for a person to look at.

#include <filesystem>

#include "ui/timeline/curve/curve_test.h"
#include "ui/timeline/timeline_screens.h"

namespace Kuvo3 {
namespace {

class CurveLayout : public CurveTest, public testing::WithParamInterface<ScreenCase> {
protected:
    CurveLayout() : CurveTest(Device{GetParam().size, GetParam().dpi, Drawing::On}) {}

    void Shoot(std::string_view what) {
        RunFrames(2);
        if (const auto path = ScreenshotPath(fmt::format("curve_{}_{}.png", GetParam().name, what)))
            SaveScreenshot(*path);
    }
};

TEST_P(CurveLayout, TheSelectedKeyAndItsHandlesShowInsideThePlot) {
    KeyAt(0, -2);
    KeyAt(10, 3);
    KeyAt(24, 1);
    KeyAt(40, 4);
    Open(12);
    Tap("位移X");
    RunFrames(2);
    const Ref<Point> point = PointAt("localPosition.x", 10);
    ASSERT_TRUE(point);
    TapAt(CentreOf(*point));
    ASSERT_EQ(curve->curElement, point);
    Shoot("selected_key");

    const Rect plot = curve->rightMain->WorldRect();
    const Rect screen{0, 0, static_cast<float>(GetParam().size.x), static_cast<float>(GetParam().size.y)};
    const Rect editor = curve->GetComponent<RectTransform>()->WorldRect();
    EXPECT_GE(editor.x, -0.5f);
    EXPECT_LE(editor.Max().x, screen.Max().x + 0.5f);
    for (const Ref<SceneObject>& grip : {curve->controller->leftCircel, curve->controller->rightCircel}) {
        const Vec2 at = CentreOf(*grip->GetComponent<RectTransform>());
        EXPECT_TRUE(plot.Contains(at)) << grip->name;
    }
    // A finger finds the key although it is drawn small: its hit square is ~7 mm on the phone.
    const float hit = point->GetComponent<RectTransform>()->WorldRect().width;
    EXPECT_GE(hit / GetParam().dpi * 25.4f, GetParam().dpi > 200 ? 6.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CurveLayout, TimelineScreens(), ScreenName);

}  // namespace
}  // namespace Kuvo3
