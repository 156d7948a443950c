/*
 * Makes the world on first use, with ring 0 inside it, and hands out rings by slot. Slot 0 refills
 * itself through Ring0 when its ring has gone with the scene, while the other slots stay empty
 * until AddRing fills them.
 */
#include "core/world/world.h"

#include "core/world/ring.h"

namespace Kuvo3 {

World& World::Get() {
    if (!_world) {
        const Ref<SceneObject> object = SceneObject::Create("Orvex World");
        object->KeepAcrossSceneLoads();
        _world = object->AddComponent<World>();
    }
    return *_world;
}

void World::OnCreate() { AddRing(0); }

Ring& World::Ring0() {
    if (!rings[0]) AddRing(0);
    return *rings[0];
}

Ref<Ring> World::Ring(int index) { return index >= 1 && index < ringMax ? rings[index] : Ring0(); }

void World::AddRing(int index) {
    if (index >= 0 && index < ringMax) rings[index] = CreateRing(index);
}

Ref<Ring> World::CreateRing(int index) {
    const auto ring = SceneObject::Create(fmt::format("Orvex Ring{}", index))->AddComponent<Kuvo3::Ring>();
    ring->SetIndex(index);
    return ring;
}

void World::RemoveRing(int index) {
    if (index == 0) Log("Cant Remove Ring0 !!!");
    if (index < 1 || index >= ringMax || !rings[index]) return;
    // The entities have objects of their own, which would stay in the scene if only the ring's
    // object went.
    rings[index]->Destroy();
    rings[index]->GetObject().Destroy();
}

void World::ReleaseEntities() {
    if (!_world) return;
    for (const Ref<Kuvo3::Ring>& ring : _world->rings) {
        if (!ring) continue;
        // Only the flag is set, so that GoEntity::OnDestroy stays silent during the teardown.
        for (const Ref<GoEntity>& entity : ring->GetGoEntities()) entity->isReleased = true;
    }
}

}  // namespace Kuvo3
