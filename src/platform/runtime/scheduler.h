#pragma once

#include <array>
#include <vector>

#include "platform/scene/component.h"

namespace platform {

/// Knows which components run in which phase. Internal to the object model and the frame loop.
class Scheduler {
public:
    static Scheduler& Get();

    /// A component begins or ceases to run. Both are safe in the middle of a phase.
    void Enter(Component& component);
    void Leave(Component& component);
    /// A running component has gained a step.
    void Add(Component& component, size_t step);

    void RunStartHooks();

    /// Runs the start hooks that are due and then the phase. What begins to run meanwhile joins the next one.
    void Run(Phase phase);

private:
    struct Entry {
        Component* component;  // Null once it has left; such gaps are closed before the next run.
        size_t step;
    };
    struct List {
        std::vector<Entry> entries;
        bool untidy = false;
    };

    static void Tidy(List& list);

    std::array<List, kPhaseCount> lists_;
    std::vector<Ref<Component>> unstarted_;
};

}  // namespace platform
