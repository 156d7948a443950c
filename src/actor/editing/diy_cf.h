#pragma once

#include <string>
#include <vector>

#include "common/vocabulary/actor_type.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

/// The tables of character customisation: what the parts are called, how they group, and their sliders and colours.
/// Those that come from resources are read once for each kind of actor; reading throws when one is missing or faulty.
namespace Kuvo3::DiyCf {

using Part = pb::DiyActorParamPrefabType;

/// The display name, by which tables and packages refer to a part. Empty for a number that is no part.
std::string_view GetPName(Part t);
/// `Default` for a name that no part has.
Part GetPType(std::string_view tName);

/// The parts that a set stands for; `Default` is the set of all. Any other part stands for itself.
std::vector<Part> GetDppts(Part dppt);

bool IsHair(Part dppt);
/// Not inner wear and socks, which are painted on.
bool IsCloth(Part dppt);
inline bool IsHairOrCloth(Part dppt) { return IsHair(dppt) || IsCloth(dppt); }

/// One colour of a part.
struct ColorBtnStruct {
    std::string name;       ///< Its label, and its key in a stored record.
    std::string matName;    ///< Part of the name of its material, in lower case.
    std::string colorName;  ///< The material's property.
};

/// By the display names of the parts.
const OrderedMap<std::string, std::vector<ColorBtnStruct>>& GetColors(ActorType at);
const std::vector<ColorBtnStruct>& GetColors(Part pType, ActorType at);

/// From each slider to the blend shapes that it drives, the positive one first.
using Sliders = OrderedMap<std::string, std::vector<std::string>>;

/// By the names of their groups.
const OrderedMap<std::string, Sliders>& GetSliderNames(ActorType at);
/// Those of one part, under keys such as "身体_&_手臂长度".
Sliders GetSliderNames(Part pType, ActorType at);
/// The key that a stored look's slider key has now: a key under a group that has since been renamed moves to the
/// group's new name; any other key is its own.
std::string CurrentSliderKey(std::string_view key);

/// Such as "face/irises/<name>".
std::string GerPreIconPath(Part dp, std::string_view name);

}  // namespace Kuvo3::DiyCf
