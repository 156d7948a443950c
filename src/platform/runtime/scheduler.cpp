/*
 * Keeps a list of component steps for each phase and calls them in ascending order. Enter and Add
 * append entries, Leave blanks them, and the next Run of that phase closes the gaps and sorts
 * through Tidy. Each step remembers the slot of its own entry, so whatever moves entries must
 * write the slots back.
 */
#include "platform/runtime/scheduler.h"

#include <algorithm>

#include "platform/base/engine_local.h"
#include "platform/base/error.h"

namespace platform {

Scheduler& Scheduler::Get() { return EngineLocal<Scheduler>(); }

void Scheduler::Enter(Component& component) {
    if (!component.started_) unstarted_.emplace_back(component);
    for (size_t step = 0; step < component.steps_.size(); ++step) Add(component, step);
}

void Scheduler::Leave(Component& component) {
    for (const Component::Step& step : component.steps_) {
        List& list = lists_[static_cast<int>(step.phase)];
        // Blanked and not erased, because Run may be walking this list by index and the slots of
        // other steps must stay right.
        list.entries[step.slot].component = nullptr;
        list.untidy = true;
    }
}

void Scheduler::Add(Component& component, size_t step) {
    List& list = lists_[static_cast<int>(component.steps_[step].phase)];
    component.steps_[step].slot = static_cast<int>(list.entries.size());
    list.entries.push_back({&component, step});
    list.untidy = true;
}

void Scheduler::RunStartHooks() {
    // By index and with a fresh size, since a start hook may enter further components, which then
    // start in this same loop.
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* const component = unstarted_[i].Get();
        if (component && component->running_ && !std::exchange(component->started_, true)) {
            Guarded([component] { component->OnStart(); });
        }
    }
    unstarted_.clear();
}

void Scheduler::Run(Phase phase) {
    RunStartHooks();
    List& list = lists_[static_cast<int>(phase)];
    if (list.untidy) Tidy(list);
    for (size_t i = 0, count = list.entries.size(); i < count; ++i) {
        // A copy, because the step may add entries and so move the vector's storage.
        const Entry entry = list.entries[i];
        if (entry.component) Guarded([entry] { (entry.component->*entry.component->steps_[entry.step].call)(); });
    }
}

void Scheduler::Tidy(List& list) {
    const auto orderOf = [](const Entry& entry) { return entry.component->steps_[entry.step].order; };
    std::erase_if(list.entries, [](const Entry& entry) { return !entry.component; });
    // Stable, so equal orders keep their sequence: orders 0, 5, 0 become 0, 0, 5 with the two
    // zeros unswapped.
    if (!std::ranges::is_sorted(list.entries, {}, orderOf)) std::ranges::stable_sort(list.entries, {}, orderOf);
    for (int slot = 0; const Entry& entry : list.entries) entry.component->steps_[entry.step].slot = slot++;
    list.untidy = false;
}

}  // namespace platform
