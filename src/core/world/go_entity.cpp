/*
 * Ties a scene object to a ring. Init stamps the ring index and the id, the look-ups fill a map
 * that belongs to the entity, and OnDestroy warns unless the ring has set isReleased first.
 * AddToRing hands its own object to ring 0 on creation.
 */
#include "core/world/go_entity.h"

#include "core/world/ring.h"

namespace Kuvo3 {

void GoEntity::Init(int ringIndex, int entityId) {
    if (std::exchange(isInit, true)) return;
    id = entityId;
    ring = ringIndex;
}

void GoEntity::GoName() const { Log("{}", GetName()); }

Ref<Component> GoEntity::GetEComponent(const ComponentKind& kind) {
    // An entry that exists is left alone, so find runs once for a type until RemoveEComponent
    // erases the entry.
    const auto [entry, isNew] = components.try_emplace(*kind.type);
    if (isNew) entry->second = kind.find(GetObject());
    return entry->second;
}

std::vector<Ref<Component>> GoEntity::GetEComponents(ComponentKinds kinds) {
    std::vector<Ref<Component>> found;
    for (const ComponentKind& kind : kinds) {
        if (!found.emplace_back(GetEComponent(kind))) return {};
    }
    return found;
}

Ref<Component> GoEntity::RmComponent(const ComponentKind& kind) {
    const Ref<Component> component = kind.find(GetObject());
    if (component) component->Destroy();
    return component;
}

void GoEntity::OnDestroy() {
    if (isReleased) return;
    LogWarning("{} Destroy !!! Dont Destroy GoEntity Without Using Ring Method [RemoveGoEntity].", GetName());
}

void AddToRing::OnCreate() { Ring::Get().AddGoEntity(GetObject()); }

}  // namespace Kuvo3
