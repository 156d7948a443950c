#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Kuvo3 {

/// The id that is reported for a bare part.
inline constexpr const char* kNothingWorn = "none";

/// One piece of clothing or hair: a row of a cloth package's "config.json". See "docs/clothes.md".
struct ClothInfo {
    std::string id;
    std::string name;  ///< What its model, its pose and its mask are called in the package.
    std::string part;  ///< The place on the body that it takes, as a display name of `DiyCf`.
    std::string path;  ///< The folder of its "bones.bytes".
    std::optional<std::vector<std::string>> replace;  ///< Further parts that it leaves bare.
    std::string rendererName;                         ///< The body mesh that it is fitted to.

    bool IsHair() const { return part.find("发型") != std::string::npos; }
    bool IsOutfit() const { return part.find("服装") != std::string::npos; }
    bool IsShoes() const { return part == "服装鞋子"; }

    std::string ToString() const;
};

/// One choice in a list of clothes or of face parts.
struct DiyPreData {
    std::string name;
    std::string id;

    bool operator==(const DiyPreData&) const = default;
};

}  // namespace Kuvo3
