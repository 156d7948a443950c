/*
 * Turns the component's lifetime into selection notices: creation stores the entity's id and sends
 * it on, destruction calls the archive back, and SendUnSelected relies on that stored id, so it
 * has to come after OnCreate.
 */
#include "viewport/selection/selected_target.h"

#include "core/bus/protocal_tools.h"
#include "core/world/go_entity.h"
#include "messages/Operation.pb.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {

void SelectedTarget::OnCreate() {
    const Ref<GoEntity> entity = GetComponent<GoEntity>();
    const Ref<ArchiveBase> archive = GetComponent<ArchiveBase>();
    // Without a GoEntity the id stays 0, and the notice still goes out.
    if (entity) entityId = entity->id;
    pb::SelectObject notice;
    notice.set_object(entityId);
    if (archive) notice.set_ntype(archive->nodeType);
    ProtocalTools::SendProtocal(pb::Command::SelectObject, notice);
    if (archive) archive->OnArchiveSelect();
}

void SelectedTarget::OnDestroy() {
    if (const Ref<ArchiveBase> archive = GetComponent<ArchiveBase>()) archive->OnArchiveUnSelect();
}

void SelectedTarget::SendUnSelected() const {
    // The host reads a selection message here, with only the object set.
    pb::SelectObject notice;
    notice.set_object(entityId);
    ProtocalTools::SendProtocal(pb::Command::UnSelectObject, notice);
}

}  // namespace Kuvo3
