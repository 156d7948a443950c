/*
 * Keeps clean-up actions in a stack and runs them from the last added to the first.
 */
#include "platform/base/engine_local.h"

#include <vector>

#include "platform/base/error.h"

namespace platform {
namespace {

std::vector<std::function<void()>>& EndActions() {
    static auto* const actions = new std::vector<std::function<void()>>;
    return *actions;
}

}  // namespace

void AtRuntimeEnd(std::function<void()> action) { EndActions().push_back(std::move(action)); }

void detail::RunRuntimeEndActions() {
    // Looks at the list afresh each time round, so an action may queue another, which runs next.
    while (!EndActions().empty()) {
        const std::function<void()> action = std::move(EndActions().back());
        EndActions().pop_back();
        Guarded(action);
    }
}

}  // namespace platform
