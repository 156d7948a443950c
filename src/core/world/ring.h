#pragma once

#include <memory>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/world/go_entity.h"

namespace Kuvo3 {

class SystemBase {
public:
    virtual ~SystemBase() = default;
};

/// A system with this interface is run by its ring once per frame.
class ISystemOnUpdate {
public:
    virtual ~ISystemOnUpdate() = default;
    virtual void OnUpdate() = 0;
};

/// The entities of one scene. Every object of the user's scene is in ring 0, and services find them only here:
///
///     Ring::Get().Execute<TestScaleTag, Transform>([](TestScaleTag& tag, Transform& transform) { ... });
///
/// Each set of component types that is asked for gets a cached list, so a visit touches only the entities that match.
/// The cache sees only what is done through the ring: add and remove an entity's components with `AddGoComponent` and
/// `RemoveComponent` when they are ever queried. Entities and components that were destroyed behind its back are
/// skipped.
///
/// Lists are in order of registration, except that removing an entity moves the last one into its place. Saved scenes
/// list their nodes in that order.
class Ring final : public Component {
public:
    /// Ring 0.
    static Ring& Get();
    static Ring& Instance() { return Get(); }

    void SetIndex(int slot) { index = slot; }

    // ---- Entities

    /// Registers the object, or a new empty one, under its instance identifier.
    Ref<GoEntity> AddGoEntity(Ref<SceneObject> object = nullptr);
    /// When the id is taken, warns, destroys `object` and returns nothing.
    Ref<GoEntity> AddGoEntity(Ref<SceneObject> object, int id);

    /// With `destroy`, the object goes too, at the end of the frame. An unknown entity or id changes nothing.
    void RemoveGoEntity(Ref<GoEntity> entity, bool destroy);
    void RemoveGoEntity(int id, bool destroy);

    Ref<GoEntity> GetGoEntity(int id) const;
    Ref<GoEntity> GetEntity(int id) const { return GetGoEntity(id); }
    /// Whether or not this ring registered it.
    static Ref<GoEntity> GetGoEntity(const SceneObject& object) { return object.GetComponent<GoEntity>(); }
    std::vector<Ref<GoEntity>> GetGoEntities() const { return Living(list); }

    /// Destroys the objects of all entities and empties the ring.
    void Destroy();

    // ---- Queries. A base class matches its derived classes.

    /// Calls `action` with the components of every entity that has them all. The action may remove components; if it
    /// adds an entity to the visited set or removes one from the ring, the visit stops with an error. To change the
    /// ring, walk `GetGoEntityList` instead.
    template <class... Ts, class Action>
    void Execute(Action action) {
        const std::shared_ptr<const Matches> matches = Query(KindsOf<Ts...>());
        const uint64_t edits = matches->edits;
        for (size_t i = 0; i < matches->entities.size(); ++i) {
            const GoEntity* const entity = matches->entities[i].Get();
            if (!entity) continue;
            const std::tuple found{entity->GetComponent<Ts>()...};
            if ((std::get<Ref<Ts>>(found) && ...)) action(*std::get<Ref<Ts>>(found)...);
            if (matches->edits != edits) throw Error("The ring gained or lost an entity in the middle of a visit");
        }
    }

    /// The entities that had all of `Ts` when they joined the ring or gained the last of them, in the order of
    /// `Execute`, without a look at their components: a dead entity or one that has lost a component since is still
    /// listed. For a cache that keeps what it found in each entity. Valid until the ring next changes.
    template <class... Ts>
    std::span<const Ref<GoEntity>> Candidates() {
        return Query(KindsOf<Ts...>())->entities;
    }
    /// Grows whenever an entity leaves a list of `Candidates` or the lists are dropped. While it stays the same, each
    /// list has only grown at its end, so a cache of one need look only at the entities after those it has seen.
    uint64_t CandidateDepartures() const { return departures; }

    std::vector<Ref<GoEntity>> GetGoEntities(ComponentKinds kinds);
    template <class... Ts>
    std::vector<Ref<GoEntity>> GetGoEntityList() {
        return GetGoEntities(KindsOf<Ts...>());
    }

    /// The first entity that has a `T`, and that `T`.
    template <class T>
    Ref<GoEntity> GetGoEntity() {
        return FirstMatch(ComponentKind::Of<T>());
    }
    template <class T>
    Ref<T> GetGoEntityCom() {
        const Ref<GoEntity> entity = GetGoEntity<T>();
        return entity ? entity->GetComponent<T>() : nullptr;
    }
    template <class T>
    Ref<T> GetSingleton() {
        return GetGoEntityCom<T>();
    }

    /// The `T` of the entity with that id; empty when either is missing.
    template <class T>
    Ref<T> Find(int id) const {
        const Ref<GoEntity> entity = GetGoEntity(id);
        return entity ? entity->GetComponent<T>() : nullptr;
    }

    /// The `T` of every entity that has one, as a list that stays as it is whatever happens to the ring.
    template <class T>
    std::vector<Ref<T>> Collect() {
        std::vector<Ref<T>> found;
        Execute<T>([&found](T& component) { found.emplace_back(component); });
        return found;
    }

    // ---- Components

    /// The entity's `T`, added when it has none.
    template <class T>
    Ref<T> AddGoComponent(Ref<GoEntity> entity) {
        if (const Ref<T> present = entity->GetComponent<T>()) return present;
        const Ref<T> added = entity->GetObject().AddComponent<T>();
        EnterMatchingQueries(entity, added);
        return added;
    }

    /// Warns and adds nothing when the object is no entity.
    template <class T>
    Ref<T> AddGoComponent(SceneObject& object) {
        if (const Ref<GoEntity> entity = GetGoEntity(object)) return AddGoComponent<T>(entity);
        WarnNoEntity(typeid(T), object);
        return nullptr;
    }

    /// Destroys the entity's `T` at once. The other entities keep their order.
    template <class T>
    void RemoveComponent(Ref<GoEntity> entity) {
        if (const Ref<T> component = entity->GetComponent<T>()) component->DestroyNow();
        LeaveFailingQueries(entity);
    }

    /// Removes `T` from every entity, after showing it to `action`. False when none had one.
    template <class T>
    bool FindAndRemoveComponent(const std::function<void(T&)>& action = {}) {
        const std::vector<Ref<GoEntity>> entities = GetGoEntityList<T>();
        for (const Ref<GoEntity>& entity : entities) {
            if (action && entity && entity->GetComponent<T>()) action(*entity->GetComponent<T>());
            if (entity) RemoveComponent<T>(entity);
        }
        return !entities.empty();
    }

    // ---- Systems

    /// Empty for a second singleton of one class. A singleton that has no per-frame step is not kept.
    template <std::derived_from<SystemBase> T>
    Shared<T> AddSystem(bool isSingleton) {
        if (isSingleton && CheckSingletonSystem(typeid(T))) return nullptr;
        const Shared<T> system = MakeShared<T>();
        KeepSystem(system, isSingleton);
        return system;
    }
    bool CheckSingletonSystem(const std::type_info& type) const;
    /// Stops running the system, also from within a step of this frame's; one that the ring lacks changes nothing.
    void RemoveSystem(const SystemBase& system);
    /// Systems run from the ring's own update, so there is nothing to do for a single one.
    void ExecuteSystem(SystemBase&) {}

    // ---- Diagnostics

    static void DumpTypes(ComponentKinds kinds);
    /// Logs the first of `kinds` whose entry in `results` is empty.
    static void PrintSysFailedMatchedEntity(std::string_view systemName, const GoEntity& entity, ComponentKinds kinds,
                                            std::span<const Ref<Component>> results);
    /// Whether both hold the same types, in any order.
    static bool compareTypes(ComponentKinds a, ComponentKinds b);

private:
    struct Matches {
        std::vector<Ref<GoEntity>> entities;
        uint64_t edits = 0;
    };
    struct CachedQuery {
        std::vector<ComponentKind> kinds;
        std::shared_ptr<Matches> matches;  // Shared with running visits, so that it can be replaced under them.
    };

    template <class... Ts>
    static ComponentKinds KindsOf() {
        static const ComponentKind kinds[] = {ComponentKind::Of<Ts>()...};
        return kinds;
    }
    static std::vector<Ref<GoEntity>> Living(std::vector<Ref<GoEntity>> entities);
    static void WarnNoEntity(const std::type_info& type, const SceneObject& object);

    void Update() override;

    std::shared_ptr<const Matches> Query(ComponentKinds kinds);
    Ref<GoEntity> FirstMatch(const ComponentKind& kind);
    void EnterMatchingQueries(Ref<GoEntity> entity, Ref<Component> added);
    void LeaveFailingQueries(Ref<GoEntity> entity);
    void Forget(Ref<GoEntity> entity);
    void KeepSystem(Shared<SystemBase> system, bool isSingleton);

    int index = 0;
    uint64_t departures = 0;
    std::vector<Ref<GoEntity>> list;
    std::unordered_map<int, Ref<GoEntity>> entiMap;
    std::vector<CachedQuery> collection;
    std::vector<Shared<SystemBase>> systems, singletonSystems;
    std::vector<Shared<ISystemOnUpdate>> updateSystems;
};

}  // namespace Kuvo3
