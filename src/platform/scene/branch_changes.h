#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ref.h"

namespace platform {

class Transform;

/// Grows whenever `top` or an object below it gains, loses or moves a child, or has a component begin or cease to run,
/// so that a cache over one branch need not walk it to know whether it still holds.
/// The count lives as long as `top`, so that it can be read again without a search.
const uint64_t& BranchChangeCounter(const Transform& top);

/// Counts a change of structure at `where`: in the whole stage and in each branch that holds it.
void CountStructureChange(const Transform& where);

/// From now on, a change of structure in the branch under `top`, or another mesh given to one of its renderers, lists
/// `top` for `TakeChangedBranches`, so that a cache over many branches need look only at those. It stays watched for
/// as long as it lives.
void WatchBranch(const Transform& top);

/// The watched branches that changed since the last call, each once, in the order of their first change. A branch may
/// have been destroyed since: its `Ref` is then false but still tells it apart. The list serves one cache.
std::vector<Ref<Transform>> TakeChangedBranches();

/// Lists the watched branches that hold `where`, for a change that is not one of structure.
void CountContentChange(const Transform& where);

}  // namespace platform
