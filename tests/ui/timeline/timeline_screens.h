#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/math/vec.h"

namespace Kuvo3 {

/// A screen that the timeline's pictures are taken on: a phone held upright, or a desktop window.
struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

inline auto TimelineScreens() {
    return testing::Values(ScreenCase{"phone", {1080, 2340}, 400}, ScreenCase{"desktop", {1600, 1000}, 96});
}

inline std::string ScreenName(const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; }

/// Where a picture of that name goes when KUVO3_SCREENSHOTS names a folder for a person to look at; none otherwise.
inline std::optional<std::filesystem::path> ScreenshotPath(std::string_view file) {
    const char* folder = std::getenv("KUVO3_SCREENSHOTS");
    if (!folder) return std::nullopt;
    std::filesystem::create_directories(folder);
    return std::filesystem::path(folder) / file;
}

}  // namespace Kuvo3
