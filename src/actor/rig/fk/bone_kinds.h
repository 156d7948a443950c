#pragma once

#include "common/vocabulary/bone_path.h"

namespace KuvoLab {

/// Whether the bone is one of a run of the enumeration, both ends included.
template <class Enum>
constexpr bool IsBetween(Enum bone, Enum first, Enum last) {
    return bone >= first && bone <= last;
}

/// The enumerator of exactly that name, or else the first, as the tables of the rig are read.
template <NamedEnum Enum>
Enum ParseEnumOrFirst(std::string_view name) {
    const auto names = NamesOf(Enum{});
    const auto found = std::ranges::find(names, name);
    return found != names.end() ? static_cast<Enum>(found - names.begin()) : Enum{};
}

/// Which joint of a finger or a toe it is, from 1 at the palm to 4 at the tip; 0 for any other bone.
constexpr int DigitJoint(BonePath path) {
    if (!IsBetween(path, BonePath::LeftHandIndex1, BonePath::RightFootExtraFinger4)) return 0;
    return (static_cast<int>(path) - static_cast<int>(BonePath::LeftHandIndex1)) % 4 + 1;
}

inline constexpr int kTipJoint = 4;

}  // namespace KuvoLab
