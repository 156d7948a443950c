#pragma once

#include <array>

#include "core/prelude.h"

namespace Kuvo3 {

class Ring;

/// The one object that outlasts every scene. It carries the services, and keeps the rings that hold a scene's entities.
class World final : public Component {
public:
    static constexpr int ringMax = 10;

    /// Makes the world, and ring 0 with it, on first use.
    static World& Get();

    /// The service of that type; empty when it was never added. Never creates anything.
    template <class T>
    static Ref<T> Com() {
        static Ref<T> known;  // Turns false by itself when its engine ends.
        if (!known && _world) known = _world->GetSingleton<T>();
        return known;
    }

    /// Adds a service, whose `OnCreate` runs before this returns. Empty when the world already has one.
    template <class T>
    Ref<T> AddSingleton() {
        return GetSingleton<T>() ? nullptr : GetObject().AddComponent<T>();
    }

    template <class T>
    Ref<T> GetSingleton() const {
        return GetComponent<T>();
    }

    /// Calls `action` once with a `Ref` to each of the services, empty for one that is missing.
    template <class... Ts, class Action>
    void Execute(Action action) const {
        action(GetSingleton<Ts>()...);
    }

    /// The ring of the current scene. It goes with its scene, and the next call makes an empty one.
    Kuvo3::Ring& Ring0();
    /// Rings 1 to 9 exist only once added. Any other index means ring 0.
    Ref<Kuvo3::Ring> Ring(int index);

    /// Puts a new ring of the active scene into the slot, without destroying the one that was there.
    void AddRing(int index);
    static Ref<Kuvo3::Ring> CreateRing(int index);
    /// Destroys the ring with its entities. Ring 0 is refused.
    void RemoveRing(int index);

    /// Lets every ring's entities go, for an engine that is shutting down and takes the whole scene with it. Does
    /// nothing when there is no world.
    static void ReleaseEntities();

private:
    void OnCreate() override;

    static inline Ref<World> _world;
    std::array<Ref<Kuvo3::Ring>, ringMax> rings;
};

}  // namespace Kuvo3
