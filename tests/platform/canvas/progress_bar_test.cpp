/*
 * Checks that a progress bar shows its value by moving the anchors of its fill along one axis.
 */
#include "platform/canvas/progress_bar.h"

#include "platform/canvas/rect_transform.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using ProgressBars = RuntimeTest;

TEST_F(ProgressBars, TheFillReachesTheValueWhichStaysWithinZeroAndOne) {
    const Ref<RectTransform> track = RectTransform::Create("track");
    const Ref<RectTransform> fill = RectTransform::Create("fill", &track->GetTransform());
    fill->SetAnchors({0, 0.2f}, {1, 0.8f});
    const Ref<ProgressBar> bar = track->GetObject().AddComponent<ProgressBar>();
    bar->fill = fill;

    // The order matters for NaN: it follows 7, so the value before it is already 1. The anchors
    // across the bar, 0.2 and 0.8, must stay as they were.
    for (const auto& [given, shown] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 1.0f}}) {
        bar->SetValue(given);
        EXPECT_EQ(bar->Value(), shown) << given;
        EXPECT_EQ(fill->AnchorMin(), Vec2(0, 0.2f)) << given;
        EXPECT_EQ(fill->AnchorMax(), Vec2(shown, 0.8f)) << given;
    }
    bar->vertical = true;
    bar->SetValue(0.5f);
    // Along y the fill now starts at 0 instead of 0.2.
    EXPECT_EQ(fill->AnchorMin(), Vec2(0, 0));
    EXPECT_EQ(fill->AnchorMax(), Vec2(1, 0.5f));
}

}  // namespace
}  // namespace platform
