#pragma once

#include <functional>
#include <utility>

namespace platform {

/// Has `action` run when the `Runtime` ends, after its last object is gone. Later requests run first.
void AtRuntimeEnd(std::function<void()> action);

namespace detail {
void RunRuntimeEndActions();
}

/// The running engine's one `T`: made on first use and destroyed with the `Runtime`. State that would otherwise be
/// a static variable lives here, so that the next engine in the process starts clean. Main thread only.
template <class T>
T& EngineLocal() {
    static T* instance = nullptr;
    if (!instance) [[unlikely]] {
        instance = new T();
        AtRuntimeEnd([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

}  // namespace platform
