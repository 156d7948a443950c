#pragma once

#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ArchiveBase;

/// A prop that a library pose attaches to a bone. Each id and index are cut from the file name before them.
struct PropDesCf {
    std::string boneName;
    std::string actorFileName, actorId;
    int actorIndex = 0;
    std::string proFileName, proId;
    int proIndex = 0;
};

/// The short names under which the editor lists things.
namespace KuvoStringUtils {

/// The start of the name and the index, such as "LongMo#12". All constraints share one name.
std::string GetArchiveNodeName(std::string_view name, int index);
/// Cameras go by their number.
std::string GetArchiveNodeName(const pb::ArchiveNode& node);
std::string GetArchiveNodeName(const ArchiveBase& object);
/// That of the scene object, the bone or the IK control that it is; failing those, its own name.
std::string GetArchiveNodeName(const Transform& transform);

/// The text from the first `c` on; all of it when there is none.
std::string StripBeforeDot(std::string_view input, char c);

}  // namespace KuvoStringUtils

/// The file names of numbered models, such as "hair_01_a_03".
namespace StrUtils {

/// A name of four parts without its last, when that begins with a digit or a letter. `index` is that part where it is
/// a whole number, and otherwise 0.
std::string StrRemoveLetterSuffix(std::string_view name, int& index);

/// Reads "actor&bone&prop,actor&bone&prop", by actor file name. Items of another form are skipped.
OrderedMap<std::string, std::vector<PropDesCf>> StrRemoveLetterSuffix2(std::string_view list);

/// Whether the name ends in an underscore and one letter, with something before them.
bool StrIsLetterSuffix(std::string_view name);

}  // namespace StrUtils

namespace KuvoUtils {

/// The kinds of asset that the library keeps as packed presets (".kvm") instead of as packages (".kvb").
inline constexpr std::string_view kvmAssetList[] = {"preposing", "scene", "globalcolor"};

/// Whether the path contains one of those kinds: anywhere, or followed by a slash.
bool IsKvmAsset(std::string_view path);
bool IsKvmPath(std::string_view path);

/// Where a cached package lies on this machine, given its id or its path on another one.
std::string FixAssetPathInKuvoTest(std::string_view path);

}  // namespace KuvoUtils

}  // namespace Kuvo3
