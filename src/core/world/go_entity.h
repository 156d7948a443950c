#pragma once

#include <map>
#include <span>
#include <typeindex>
#include <vector>

#include "core/prelude.h"

namespace Kuvo3 {

/// A component type as a value, for queries that are put together at run time.
struct ComponentKind {
    const std::type_info* type;
    Ref<Component> (*find)(const SceneObject& object);

    template <class T>
    static ComponentKind Of() {
        return {&typeid(T),
                [](const SceneObject& object) { return object.GetComponent<T>().template As<Component>(); }};
    }

    bool operator==(const ComponentKind& other) const { return *type == *other.type; }
};

using ComponentKinds = std::span<const ComponentKind>;

class IEntity {
public:
    virtual ~IEntity() = default;
    virtual int GetID() const = 0;
};

/// An entity that is nothing but its id.
class Entity final : public IEntity {
public:
    int id = 0;

    int GetID() const override { return id; }

    template <class T>
    Ref<T> GetEComponent() const {
        Log("111");
        return nullptr;
    }
};

/// Marks an object as an entity of a ring. Only `Ring::AddGoEntity` adds one.
class GoEntity final : public Component, public IEntity {
public:
    int id = 0;    ///< A scene object's archive index; for other entities the object's instance identifier.
    int ring = 0;  ///< The index of the ring that registered it.
    /// Set once its ring has let it go, by `RemoveGoEntity`, by emptying the ring or at engine shutdown. Destroying
    /// an entity that was never let go is a misuse, and is warned about.
    bool isReleased = false;

    int GetID() const override { return id; }

    /// Only the first call counts.
    void Init(int ringIndex, int entityId);

    /// Logs the object's name.
    void GoName() const;

    // The entity's own component look-ups. They remember their first answer, "absent" included, and bypass the ring.

    Ref<Component> GetEComponent(const ComponentKind& kind);
    /// In the order of `kinds`; empty when one is missing.
    std::vector<Ref<Component>> GetEComponents(ComponentKinds kinds);

    template <class T>
    Ref<T> AddEComponent() {
        return GetObject().AddComponent<T>();
    }
    template <class T>
    void RemoveEComponent() {
        components.erase(typeid(T));
        RmComponent<T>();
    }

    /// Destroys the component at the end of the frame, if there is one, and returns it.
    Ref<Component> RmComponent(const ComponentKind& kind);
    template <class T>
    Ref<T> RmComponent() {
        return RmComponent(ComponentKind::Of<T>()).template As<T>();
    }

private:
    void OnDestroy() override;

    bool isInit = false;
    std::map<std::type_index, Ref<Component>> components;
};

/// Registers its object in ring 0, under the object's instance identifier.
class AddToRing final : public Component {
    void OnCreate() override;
};

}  // namespace Kuvo3
