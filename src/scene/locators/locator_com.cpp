/*
 * Carries out the host's add, select and delete commands for locators, and gathers a snapshot of
 * each one on request. Select and delete find their locator in the ring by the request's index,
 * and a request whose index finds nothing is dropped without a reply.
 */
#include "scene/locators/locator_com.h"

#include "core/world/ring.h"
#include "scene/assets/assets_com.h"
#include "scene/assets/placement.h"
#include "scene/locators/archive_locator.h"

namespace Kuvo3 {
namespace {

void AddLocator() {
    const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddLocator();
    entity->GetComponent<ArchiveLocator>()->Create();
    PlaceNewObject(entity);
}

}  // namespace

void LocatorCom::OnCreate() { Listen(pb::Command::OperLocator, &LocatorCom::OnOperLocator); }

void LocatorCom::OnOperLocator(const pb::OperLocator& request) {
    // Handled before the lookup, because an addition has no locator to find yet.
    if (request.opertype() == pb::OperLocator::Add) return AddLocator();
    const Ref<ArchiveLocator> locator = Ring::Get().Find<ArchiveLocator>(request.index());
    if (!locator) return;
    if (request.opertype() == pb::OperLocator::Select) locator->Select();
    if (request.opertype() == pb::OperLocator::Del) locator->Delete();
}

std::vector<pb::ArchiveNode> LocatorCom::GetNodes() const {
    std::vector<pb::ArchiveNode> nodes;
    Ring::Get().Execute<ArchiveLocator>([&nodes](ArchiveLocator& locator) { nodes.push_back(locator.Snapshot()); });
    return nodes;
}

}  // namespace Kuvo3
