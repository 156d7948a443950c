#pragma once

#include "core/bus/command_handler.h"
#include "core/world/world.h"

namespace Kuvo3 {

/// The base of every service ("com"). Boot adds each to the world once, where it keeps its state across scene loads,
/// and everybody else finds it with `World::Com<T>()`. In `OnCreate` a service may use only those added before it.
template <class T>
class ComSingleton : public Component {
public:
    /// Like `World::Com<T>()`, but makes the world when there is none.
    static Ref<T> Get() { return World::Get().GetSingleton<T>(); }

protected:
    /// Has a member function called for each command of that method, for as long as the service lives. See
    /// `MakeCommandHandler` for what the function may take.
    template <class Handler>
    void Listen(pb::Command::Method method, Handler handler) {
        ListenForCommand(method, MakeCommandHandler(static_cast<T*>(this), handler));
    }
};

}  // namespace Kuvo3
