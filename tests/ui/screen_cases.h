#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/math/vec.h"

// The screens that the looks tests run on, and where their pictures go for a person to look at.

namespace Kuvo3 {

/// A screen that a looks test runs on: a phone upright or sideways, a desktop window.
struct ScreenCase {
    const char* name;
    Vec2Int size;
    float dpi;
};

/// Names each case of a suite after its screen.
inline std::string ScreenName(const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; }

/// Where a picture of that name goes when KUVO3_SCREENSHOTS names a folder; none otherwise.
inline std::optional<std::filesystem::path> ScreenshotPath(std::string_view file) {
    const char* folder = std::getenv("KUVO3_SCREENSHOTS");
    if (!folder) return std::nullopt;
    std::filesystem::create_directories(folder);
    return std::filesystem::path(folder) / file;
}

}  // namespace Kuvo3
