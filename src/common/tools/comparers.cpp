/*
 * Reduces three orderings to the sign of an int: scene objects by rank, selected things by depth,
 * and frames by the numbers or the text in their names.
 */
#include "common/tools/comparers.h"

#include "messages/Resources.pb.h"
#include "platform/base/text.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_nodes.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

int ToNumber(std::strong_ordering order) { return order < 0 ? -1 : order > 0; }

// Walks up the parents: a root gives 0, its child 1.
int AncestorCount(const Transform& node) { return node.Parent() ? 1 + AncestorCount(*node.Parent()) : 0; }

// An underscore takes precedence over a hyphen as the separator. "2-1" gives (2, 1); a name
// without exactly two numeric parts gives nothing.
std::optional<std::pair<int, int>> FrameNumbers(std::string_view name) {
    const std::vector<std::string> parts = Split(name, Contains(name, "_") ? "_" : "-");
    if (parts.size() != 2) return std::nullopt;
    const std::optional<int> first = TryParse<int>(parts[0]), second = TryParse<int>(parts[1]);
    if (!first || !second) return std::nullopt;
    return std::pair(*first, *second);
}

/// As in a dictionary: case only breaks a tie.
std::pair<std::string, std::string_view> TextKey(std::string_view name) { return {ToLower(name), name}; }

}  // namespace

int ArchiveBaseComparer::Compare(const ArchiveBase& a, const ArchiveBase& b) {
    return ArchiveNodeComparer::Rank(a.nodeType) - ArchiveNodeComparer::Rank(b.nodeType);
}

int ObjTranInfoComparer::Compare(const ObjTranInfo& x, const ObjTranInfo& y) {
    return AncestorCount(*x.transform) - AncestorCount(*y.transform);
}

int DIYFrameComparer::Compare(const pb::DIYFrame& x, const pb::DIYFrame& y) {
    const auto ofX = FrameNumbers(x.fname()), ofY = FrameNumbers(y.fname());
    // An empty optional orders before a filled one, which puts unnumbered names first. Pairs
    // compare as numbers, so "2_1" precedes "10_1". The text keys are swapped to make that order
    // descending.
    return ToNumber(ofX || ofY ? ofX <=> ofY : TextKey(y.fname()) <=> TextKey(x.fname()));
}

}  // namespace Kuvo3
