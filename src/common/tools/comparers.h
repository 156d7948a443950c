#pragma once

#include "core/prelude.h"

// Orders for sorting. `Compare` gives a negative number, zero or a positive one, and each comparer is also the
// "comes before" test that the standard algorithms take: for messages themselves, and otherwise for references.

namespace Kuvo3 {

class ArchiveBase;
class ObjTranInfo;

/// Scene objects by their kind, actors and props ahead of the groups and constraints that refer to them.
struct ArchiveBaseComparer {
    static int Compare(const ArchiveBase& a, const ArchiveBase& b);
    bool operator()(const auto& a, const auto& b) const { return Compare(*a, *b) < 0; }
};

/// Selected things by their depth in the hierarchy, so that parents come before their children.
struct ObjTranInfoComparer {
    static int Compare(const ObjTranInfo& x, const ObjTranInfo& y);
    bool operator()(const auto& x, const auto& y) const { return Compare(*x, *y) < 0; }
};

/// Frames of a preset by their names. Those that are two numbers, such as "1_10" or "2-1", go in numeric order. All
/// others come before them, in descending order.
struct DIYFrameComparer {
    static int Compare(const pb::DIYFrame& x, const pb::DIYFrame& y);
    bool operator()(const pb::DIYFrame& x, const pb::DIYFrame& y) const { return Compare(x, y) < 0; }
};

}  // namespace Kuvo3
