/*
 * Checks the centred rectangles that page fitting yields for phone and tablet screens, to within
 * 0.1.
 */
#include "render/page_fitting/page_fitting.h"

#include <gtest/gtest.h>

namespace Kuvo3 {
namespace {

void ExpectRect(const Rect& rect, float x, float y, float width, float height) {
    EXPECT_NEAR(rect.x, x, 0.1f);
    EXPECT_NEAR(rect.y, y, 0.1f);
    EXPECT_NEAR(rect.width, width, 0.1f);
    EXPECT_NEAR(rect.height, height, 0.1f);
}

TEST(PageFitting, PagesKeepTheirAspectInTheMiddleOfTheScreen) {
    // The width is 0.82 * 1080 = 885.6, and halving what is left on each axis gives 97.2 and
    // 757.2.
    ExpectRect(ResizePagesizePortrait(1000, 1000, {1080, 2400}), 97.2f, 757.2f, 885.6f, 885.6f);
    ExpectRect(ResizePagesizeLandscape(1920, 1080, {2400, 1080}), 412.8f, 97.2f, 1574.4f, 885.6f);
    ExpectRect(ResizePagesize(1920, 1080, {2400, 1080}), 412.8f, 97.2f, 1574.4f, 885.6f);
}

TEST(PageFitting, ATabletShowsThePageLargerButClearOfItsEdges) {
    const PageScreen tablet{2732, 2048, true};
    // Enlarging the plain width of 2486.1 by 1.09 would give about 2709.9, so the expected 2659.9
    // is a capped width, leaving 36.05 at each side.
    ExpectRect(ResizePagesizeLandscape(3000, 1000, tablet), 36.05f, 580.7f, 2659.9f, 886.6f);
    const Rect plain = ResizePagesizeLandscape2(3000, 1000, tablet);
    EXPECT_NEAR(plain.width, 2486.1f, 0.1f) << "no enlargement, and already clear";
    EXPECT_NEAR(ResizePagesizePortrait(1000, 1000, {1536, 2048, true}).width, 1.09f * 0.82f * 1536, 0.1f);
}

}  // namespace
}  // namespace Kuvo3
