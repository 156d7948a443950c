#pragma once

#include <gtest/gtest.h>

#include "ui/screen_cases.h"

namespace Kuvo3 {

/// The screens that the timeline's pictures are taken on: a phone held upright, and a desktop window.
inline auto TimelineScreens() {
    return testing::Values(ScreenCase{"phone", {1080, 2340}, 400}, ScreenCase{"desktop", {1600, 1000}, 96});
}

}  // namespace Kuvo3
