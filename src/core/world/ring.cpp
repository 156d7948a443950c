/*
 * Keeps a scene's entities in step across three places: list, entiMap by id, and collection, which
 * caches one entity list for each set of component types asked for. A new entity is appended to
 * the lists it matches, and RemoveGoEntity takes it out of them through Forget. Two counters
 * report changes: edits stops a running Execute, and departures tells holders of Candidates that a
 * list did more than grow. Systems are separate from all this and are stepped by Update.
 */
#include "core/world/ring.h"

#include "core/world/world.h"
#include "platform/base/type_name.h"

namespace Kuvo3 {
namespace {

bool HasAll(Ref<GoEntity> entity, ComponentKinds kinds) {
    const auto isPresent = [entity](const ComponentKind& kind) {
        return static_cast<bool>(kind.find(entity->GetObject()));
    };
    // The entity is tested first because isPresent dereferences it. With no kinds at all, a living
    // entity matches.
    return entity && std::ranges::all_of(kinds, isPresent);
}

bool Holds(const std::vector<Ref<GoEntity>>& entities, Ref<GoEntity> entity) {
    return std::ranges::find(entities, entity) != entities.end();
}

// Fills the gap with the last element instead of shifting the rest: taking b out of [a, b, c, d]
// leaves [a, d, c].
bool SwapOut(std::vector<Ref<GoEntity>>& entities, Ref<GoEntity> entity) {
    const auto place = std::ranges::find(entities, entity);
    if (place == entities.end()) return false;
    *place = entities.back();
    entities.pop_back();
    return true;
}

}  // namespace

Ring& Ring::Get() { return World::Get().Ring0(); }

Ref<GoEntity> Ring::AddGoEntity(Ref<SceneObject> object) {
    // An empty Ref, the default argument, has the identifier 0.
    if (object.InstanceId() == 0) object = SceneObject::Create();
    return AddGoEntity(object, object->InstanceId());
}

Ref<GoEntity> Ring::AddGoEntity(Ref<SceneObject> object, int id) {
    const Ref<GoEntity> entity = object->AddComponent<GoEntity>();
    entity->Init(index, id);
    if (GetGoEntity(id)) {
        LogWarning("EntityID Already Exist : {} ==> {}", object->name, id);
        object->Destroy();
        return nullptr;
    }
    RemoveGoEntity(id, false);  // An entity that was destroyed behind the ring's back may still hold the id.
    entiMap[id] = entity;
    list.push_back(entity);
    for (const CachedQuery& query : collection) {
        if (!HasAll(entity, query.kinds)) continue;
        query.matches->entities.push_back(entity);
        ++query.matches->edits;
    }
    return entity;
}

void Ring::RemoveGoEntity(Ref<GoEntity> entity, bool destroy) {
    // Comes before the emptiness test, so that a destroyed entity leaves the lists too; the steps
    // after the test need a living one.
    Forget(entity);
    if (!entity) return;
    // Its id may belong to another entity by now.
    if (GetGoEntity(entity->id) == entity) entiMap.erase(entity->id);
    entity->isReleased = true;
    if (destroy) entity->GetObject().Destroy();
}

void Ring::RemoveGoEntity(int id, bool destroy) {
    // extract drops the map entry even when its entity is dead, a case in which the other overload
    // returns before its own erase.
    if (const auto entry = entiMap.extract(id)) RemoveGoEntity(entry.mapped(), destroy);
}

void Ring::Forget(Ref<GoEntity> entity) {
    for (const CachedQuery& query : collection) {
        if (!SwapOut(query.matches->entities, entity)) continue;
        ++query.matches->edits;
        ++departures;
    }
    SwapOut(list, entity);
}

Ref<GoEntity> Ring::GetGoEntity(int id) const {
    const auto entry = entiMap.find(id);
    // A dead entity that is still in the map counts as absent, which frees its id for AddGoEntity.
    return entry != entiMap.end() && entry->second ? entry->second : nullptr;
}

void Ring::Destroy() {
    // The list is emptied first and the walk runs over a filtered copy. isReleased is set before
    // the object goes, or GoEntity::OnDestroy would warn.
    for (const Ref<GoEntity>& entity : Living(std::exchange(list, {}))) {
        entity->isReleased = true;
        entity->GetObject().Destroy();
    }
    collection.clear();
    ++departures;
}

std::vector<Ref<GoEntity>> Ring::Living(std::vector<Ref<GoEntity>> entities) {
    std::erase_if(entities, [](Ref<GoEntity> entity) { return !entity; });
    return entities;
}

// The order of the types does not matter, so a query for A and B shares its list with one for B
// and A. Only the first request walks all entities.
std::shared_ptr<const Ring::Matches> Ring::Query(ComponentKinds kinds) {
    for (const CachedQuery& query : collection) {
        if (compareTypes(query.kinds, kinds)) return query.matches;
    }
    const auto matches = std::make_shared<Matches>();
    for (const Ref<GoEntity>& entity : list) {
        if (HasAll(entity, kinds)) matches->entities.push_back(entity);
    }
    collection.push_back({{kinds.begin(), kinds.end()}, matches});
    return matches;
}

std::vector<Ref<GoEntity>> Ring::GetGoEntities(ComponentKinds kinds) {
    std::vector<Ref<GoEntity>> entities = Query(kinds)->entities;
    // The cached list may still name entities that died or lost a component outside the ring. They
    // are dropped from this copy only.
    std::erase_if(entities, [kinds](Ref<GoEntity> entity) { return !HasAll(entity, kinds); });
    return entities;
}

Ref<GoEntity> Ring::FirstMatch(const ComponentKind& kind) {
    const ComponentKinds kinds(&kind, 1);
    const auto matches = Query(kinds);
    for (const Ref<GoEntity>& entity : matches->entities) {
        if (HasAll(entity, kinds)) return entity;
    }
    return nullptr;
}

void Ring::EnterMatchingQueries(Ref<GoEntity> entity, Ref<Component> added) {
    // An entity that this ring does not hold under its id must not enter the lists.
    if (!entity || GetGoEntity(entity->id) != entity) return;
    const auto findsAdded = [&](const ComponentKind& kind) { return kind.find(entity->GetObject()) == added; };
    for (const CachedQuery& query : collection) {
        // Only a query with a kind that resolves to the new component can have begun to match. A
        // base class counts, since its find returns the same component.
        if (!std::ranges::any_of(query.kinds, findsAdded) || !HasAll(entity, query.kinds)) continue;
        // An entity that lost the component outside the ring is still listed, and a second entry
        // would have it visited twice.
        if (Holds(query.matches->entities, entity)) continue;
        query.matches->entities.push_back(entity);
        ++query.matches->edits;
    }
}

void Ring::LeaveFailingQueries(Ref<GoEntity> entity) {
    for (CachedQuery& query : collection) {
        if (!Holds(query.matches->entities, entity) || HasAll(entity, query.kinds)) continue;
        // A running Execute holds the old list, so the entity leaves a copy: the visit goes on
        // with its edits count unchanged, and later queries get the copy. std::erase keeps the
        // order, which SwapOut would not.
        query.matches = std::make_shared<Matches>(*query.matches);
        std::erase(query.matches->entities, entity);
        ++departures;
    }
}

void Ring::WarnNoEntity(const std::type_info& type, const SceneObject& object) {
    LogWarning("{} cannot be added to \"{}\", which is no entity", TypeName(type), object.name);
}

// A singleton is remembered only if it has a per-frame step; without one it lives no longer than
// the caller holds it.
void Ring::KeepSystem(Shared<SystemBase> system, bool isSingleton) {
    const Shared<ISystemOnUpdate> perFrame = system.As<ISystemOnUpdate>();
    if (perFrame) updateSystems.push_back(perFrame);
    if (!isSingleton) systems.push_back(system);
    if (isSingleton && perFrame) singletonSystems.push_back(system);
}

bool Ring::CheckSingletonSystem(const std::type_info& type) const {
    const auto isOfType = [&type](const SystemBase& system) { return typeid(system) == type; };
    return std::ranges::any_of(singletonSystems, isOfType, &Shared<SystemBase>::operator*);
}

void Ring::RemoveSystem(const SystemBase& system) {
    // The entries of updateSystems point to the ISystemOnUpdate part, so they are cast back before
    // the addresses are compared. An emptied entry casts to null and matches nothing.
    const auto isIt = [&system](const auto& kept) { return dynamic_cast<const SystemBase*>(kept.get()) == &system; };
    std::erase_if(systems, isIt);
    std::erase_if(singletonSystems, isIt);
    // The frame's walk may be under way: the entry empties now and leaves after the walk.
    for (Shared<ISystemOnUpdate>& perFrame : updateSystems) {
        if (isIt(perFrame)) perFrame = nullptr;
    }
}

void Ring::Update() {
    // The index and the repeated size test allow a step to add systems, which may reallocate the
    // vector. Those added run in this same frame.
    for (size_t i = 0; i < updateSystems.size(); ++i) {
        // Kept alive through its step, which may remove it.
        if (const Shared<ISystemOnUpdate> system = updateSystems[i]) system->OnUpdate();
    }
    std::erase_if(updateSystems, [](const Shared<ISystemOnUpdate>& system) { return !system; });
}

void Ring::DumpTypes(ComponentKinds kinds) {
    std::string line;
    for (const ComponentKind& kind : kinds) line += TypeName(*kind.type) + " | ";
    Log("{}", line);
}

void Ring::PrintSysFailedMatchedEntity(std::string_view systemName, const GoEntity& entity, ComponentKinds kinds,
                                       std::span<const Ref<Component>> results) {
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (At(results, i)) continue;
        Log("**{}** Cant Matched : {} Missing ==> {}", systemName, entity.GetName(), TypeName(*kinds[i].type));
        return;
    }
}

// Counts matter as well: A, A, B is not the same set as A, B.
bool Ring::compareTypes(ComponentKinds a, ComponentKinds b) { return std::ranges::is_permutation(a, b); }

}  // namespace Kuvo3
