/*
 * Gives each triangle in a table to its own VisibleDepth and compares the reported nearest and
 * farthest depths with the expected span, which is empty where nothing is in view.
 */
#include "render/ai/visible_depth.h"

#include <gtest/gtest.h>

namespace Kuvo3 {
namespace {

TEST(VisibleDepth, TrianglesCountOnlyWithinTheViewVolume) {
    // At 60 degrees and aspect 1 the view reaches z * tan(30°) below its axis at depth z, so the
    // floor at y = -1 comes into view at z = 1.732.
    const Mat4 projection = Mat4::Perspective(60, 1, 1, 100);
    const struct {
        const char* what;
        Vec4 a, b, c;
        std::optional<VisibleDepth::Span> span;
    } kCases[] = {
        {"inside", {0, 0, 3, 1}, {0.5f, 0, 4, 1}, {0, 0.5f, 5, 1}, VisibleDepth::Span{3, 5}},
        {"a floor under the eye, cut by both planes",
         {-500, -1, 0, 1},
         {500, -1, 0, 1},
         {0, -1, 500, 1},
         VisibleDepth::Span{1.0f * 1.7320508f, 100}},
        {"behind the eye", {0, 0, -3, 1}, {1, 0, -4, 1}, {0, 1, -5, 1}, std::nullopt},
        {"beside the view", {50, 0, 3, 1}, {60, 0, 4, 1}, {50, 1, 5, 1}, std::nullopt},
    };
    for (const auto& test : kCases) {
        VisibleDepth depth(Mat4{}, projection);
        depth.AddTriangle(test.a, test.b, test.c);
        const auto span = depth.Result();
        ASSERT_EQ(span.has_value(), test.span.has_value()) << test.what;
        // The assertion above has matched both sides, so here both are empty and neither may be
        // dereferenced.
        if (!span) continue;
        EXPECT_NEAR(span->nearest, test.span->nearest, 1e-3f) << test.what;
        EXPECT_NEAR(span->farthest, test.span->farthest, 1e-3f) << test.what;
    }
}

}  // namespace
}  // namespace Kuvo3
