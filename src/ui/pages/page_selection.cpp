/*
 * Reads the selection for the pages and runs their picks of an object in the view. A `FindMode` is
 * pending exactly while it holds a callback, and its four listeners are registered for that same
 * span, so the callback is the one state that the other methods test. `Begin` queues the start
 * command and attaches the listeners; a result goes to the callback, while a miss or a removed row
 * leads to `End`, which queues the end command and detaches them.
 */
#include "ui/pages/page_selection.h"

#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab::PageRows {

std::vector<Shared<ObjTranInfo>> SelectionList() {
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (!selection) return {};
    std::vector<Shared<ObjTranInfo>> list;
    for (const Shared<ObjTranInfo>& entry : selection->selectTranList) {
        // Empty entries and those without an archive are left out, so `FirstSelection` gives the
        // first usable entry: from null, one without an archive, then A, it gives A.
        if (entry && entry->archiveBase) list.push_back(entry);
    }
    return list;
}

Shared<ObjTranInfo> FirstSelection() {
    const std::vector<Shared<ObjTranInfo>> list = SelectionList();
    return list.empty() ? nullptr : list.front();
}

Ref<GoEntity> SelectedTargetEntity() { return Ring::Get().GetGoEntity<SelectedTarget>(); }

// The search starts from the parent, which is what keeps an archive on the transform itself out of
// the result.
Ref<ArchiveBase> ArchiveAbove(const Transform& transform) {
    const Ref<Transform> parent = transform.Parent();
    return parent ? parent->GetComponentInParent<ArchiveBase>(Inactive::Include) : nullptr;
}

bool MayBind(const pb::BindObject& picked, const Ref<ArchiveBase>& edited, bool itselfAllowed) {
    const Ref<ArchiveBase> found = Ring::Get().Find<ArchiveBase>(picked.bindindex());
    if (!found) {
        Feedback("所选物体已不存在");
        return false;
    }
    if (!edited) {
        Feedback(std::string(kNothingSelected));
        return false;
    }
    // Both are known to be non-null by now, so equality means the same object and not two missing
    // ones.
    if (found == edited && !itselfAllowed) {
        Feedback("不能选择自身");
        return false;
    }
    return true;
}

void SelectAgain(const Ref<GoEntity>& entity) {
    const Ref<InputCom> input = World::Com<InputCom>();
    if (entity && input) input->SelectTargetObject(entity, true, false, true);
}

// ---- FindMode

FindMode::~FindMode() {
    // The listeners point at this object and must not outlive it; with no pick pending there are
    // none to remove.
    if (!Pending()) return;
    EventManager::RemoveEventListener(UIEvent::ON_3D_FIND_OBJ_RESULT, this, &FindMode::OnResult);
    EventManager::RemoveEventListener(UIEvent::ON_3D_FIND_OBJ_MISSED, this, &FindMode::OnMissed);
    EventManager::RemoveEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, this, &FindMode::OnRowRemoved);
    EventManager::RemoveEventListener(UIEvent::MAIN_UI_REMOVE_ROW_TOP, this, &FindMode::OnRowRemoved);
}

void FindMode::Begin(Callback callback) {
    // Read before the callback is replaced, as `Pending` tests the callback. A second `Begin`
    // still queues the start command but must not add the listeners again, or one result would
    // arrive twice.
    const bool wasPending = Pending();
    callback_ = std::move(callback);
    pb::BindObject start;
    start.set_opertype(begin_);
    Queue(pb::Command::BindObject, start);
    if (wasPending) return;
    EventManager::AddEventListener(UIEvent::ON_3D_FIND_OBJ_RESULT, this, &FindMode::OnResult);
    EventManager::AddEventListener(UIEvent::ON_3D_FIND_OBJ_MISSED, this, &FindMode::OnMissed);
    EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, this, &FindMode::OnRowRemoved);
    EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_TOP, this, &FindMode::OnRowRemoved);
}

void FindMode::End() {
    if (!Pending()) return;
    // Cleared first, so that from here on `Pending` is false and a further `End` returns at once:
    // each pick queues one end command.
    callback_ = nullptr;
    pb::BindObject end;
    end.set_opertype(pb::BindObject::EndBind);
    Queue(pb::Command::BindObject, end);
    EventManager::RemoveEventListener(UIEvent::ON_3D_FIND_OBJ_RESULT, this, &FindMode::OnResult);
    EventManager::RemoveEventListener(UIEvent::ON_3D_FIND_OBJ_MISSED, this, &FindMode::OnMissed);
    EventManager::RemoveEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, this, &FindMode::OnRowRemoved);
    EventManager::RemoveEventListener(UIEvent::MAIN_UI_REMOVE_ROW_TOP, this, &FindMode::OnRowRemoved);
}

void FindMode::OnResult(const pb::BindObject& result) {
    if (!callback_) return;
    // The callback ends the pick itself, and may start another, so it runs from a copy.
    const Callback callback = callback_;
    callback(result);
}

void FindMode::OnRowRemoved(const int& row) {
    // With a threshold of 2, removing row 0, 1 or 2 cancels the pick and removing row 3 leaves it.
    // `onMissed` is not called for this.
    if (row <= threshold_) End();
}

// The viewport has said why; the page ends the pick, so that the next tap selects again, and shows its own state.
void FindMode::OnMissed(const std::string& reason) {
    if (!Pending()) return;
    End();
    Feedback(reason + "，已退出指定");
    // Runs after `End`, so the page sees no pick pending and may begin a new one from here.
    if (onMissed) onMissed();
}

}  // namespace KuvoLab::PageRows
