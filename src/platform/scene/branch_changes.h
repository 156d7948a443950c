#pragma once

#include <cstdint>

namespace platform {

class Transform;

/// Grows whenever `top` or an object below it gains, loses or moves a child, or has a component begin or cease to run,
/// so that a cache over one branch need not walk it to know whether it still holds.
/// The count lives as long as `top`, so that it can be read again without a search.
const uint64_t& BranchChangeCounter(const Transform& top);

/// Counts a change of structure at `where`: in the whole stage and in each branch that holds it.
void CountStructureChange(const Transform& where);

}  // namespace platform
