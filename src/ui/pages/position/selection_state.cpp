/*
 * Answers questions about the current selection by looking up the channel box, the tagged entity
 * and the gizmo in the world on each call. It keeps no state, and a component that is not there
 * reads as no record or false.
 */
#include "ui/pages/position/selection_state.h"

#include "core/world/ring.h"
#include "core/world/world.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/archive/archive_base.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab::SelectionState {

std::optional<pb::TranInfo> Record() {
    const Ref<ChannelBoxCom> box = World::Com<ChannelBoxCom>();
    if (!box) return std::nullopt;
    // The record is copied out of this local, so the caller's value does not depend on later
    // channel box data.
    const pb::EditChannelBoxNode data = box->GetData();
    if (!data.has_traninfo()) return std::nullopt;
    return data.traninfo();
}

bool IsUniform() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ChannelBoxCom> box = World::Com<ChannelBoxCom>();
    if (!entity || !box) return false;
    // The entity alone is not enough: without an archive on it the scale counts as uneven.
    const Ref<ArchiveBase> archive = entity->GetObject().GetComponent<ArchiveBase>();
    if (!archive) return false;
    return box->IsUniform(archive, Ref<Transform>(archive->GetTransform()));
}

bool IsAdjustingPivot() {
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    return gizmo && gizmo->isChangeAxis;
}

bool HasSelection() { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }

}  // namespace KuvoLab::SelectionState
