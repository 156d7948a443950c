// The outliner's rows: built from the scene tree, kept in step with the engine's selection, clicked, folded and laid
// out.

#include <algorithm>
#include <functional>

#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "messages/unpack.h"
#include "platform/canvas/rect_transform.h"
#include "platform/runtime/clock.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/scene_models/archive_scene.h"
#include "scene/scene_models/scene_child.h"
#include "ui/editor_keys.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {

namespace {

/// Depth first, a parent before its children, the top-level objects at depth 0; the root itself is not visited.
void WalkTree(const pb::ArchiveNode& root, const std::function<void(int depth, const pb::ArchiveNode&)>& visit,
              int depth = 0) {
    // The visitor gets its own copy of the depth, so changing it there moves that node alone. For
    // a root holding A with child B, then C, the calls are A at 0, B at 1, C at 0.
    for (const pb::ArchiveNode& node : root.nodes()) {
        visit(depth, node);
        WalkTree(node, visit, depth + 1);
    }
}

// Null for a negative index, for an index without an entity and for an entity that is no scene
// model. RefreshRight takes null as the sign that a model's part rows must go.
Ref<ArchiveScene> SceneModelAt(int index) {
    if (index < 0) return nullptr;
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity(index);
    return entity ? entity->GetObject().GetComponent<ArchiveScene>() : nullptr;
}

Ref<Transform> TransformOf(int index) {
    if (index < 0) return nullptr;
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity(index);
    return entity ? Ref<Transform>(&entity->GetObject().GetTransform()) : nullptr;
}

// 1 is a group, even an empty one; 2 is any other object that can unfold, which includes a scene
// model without child nodes, as its parts come from its inner tree; 0 is a plain row.
int GroupState(const pb::ArchiveNode& node) {
    if (node.type() == pb::Group) return 1;
    return node.nodes_size() > 0 || node.type() == pb::Scene ? 2 : 0;
}

// Removes only the row's scene object. The caller still has to erase the table entry that refers
// to it.
void DestroyRow(const Ref<OverViewButton>& row) {
    if (row) Discard(row->GetObject());
}

}  // namespace

// Time adds up only while the panel is shown, and a rebuild comes on the first step that takes the
// sum past `refreshTime`. Rebuilds started elsewhere leave the count running.
void OverView::FixedUpdate() {
    if (!IsShowing()) return;
    time += Clock::kFixedStep;
    if (time <= refreshTime) return;
    RefreshRight();
    time = 0;
}

// The map is ordered by entity index, which says nothing about the tree, so the rows are sorted by
// the walk position that InitArchive gave them. With entities 3, 7 and 9 at positions 2, 0 and 1,
// the result is 7, 9, 3. Folding and layout both depend on this order.
std::vector<Ref<OverViewButton>> OverView::RowsInOrder() const {
    std::vector<Ref<OverViewButton>> rows;
    rows.reserve(archiveButtons.size());
    for (const auto& [object, row] : archiveButtons) {
        if (row) rows.push_back(row);
    }
    std::ranges::stable_sort(rows, {}, [](const Ref<OverViewButton>& row) { return row->index; });
    return rows;
}

// ---- Rebuild

void OverView::RefreshRight() {
    if (!IsShowing()) return;
    // Note what is visible now, before anything is touched: InitArchive and InitScene set kept
    // rows back to this state, so a folded branch stays folded through the rebuild.
    for (const auto& [object, row] : archiveButtons) {
        if (row) row->isShow = row->GetObject().IsActive();
    }
    for (const auto& [scene, rows] : sceneButtons) {
        for (const Ref<OverViewButton>& row : rows) {
            if (row) row->isShow = row->GetObject().IsActive();
        }
    }

    currentSelect = -1;
    int index = 0;
    std::vector<int> seen;
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    WalkTree(World::Com<ArchiveCom>()->SceneTree(), [&](int depth, const pb::ArchiveNode& node) {
        // While the view is aligned to an object, the camera service hangs it under the viewing camera.
        if (cameras && cameras->IsAlignViewing && node.object() == cameras->alignViewingIndex) --depth;
        // Every walked object is noted, including those that get no row; the clean-up below drops
        // the rows whose object is not in this list.
        seen.push_back(node.object());
        InitArchive(node, index, depth, GroupState(node));
        // Counted for skipped nodes too, so positions may have gaps. Only their order matters to
        // the code that reads them.
        ++index;
        if (node.type() == pb::Scene) InitScene(node);
    });

    // Erasing yields the next entry, so the loop steps forward itself only when it keeps a row.
    for (auto row = archiveButtons.begin(); row != archiveButtons.end();) {
        if (std::ranges::find(seen, row->first) != seen.end()) {
            ++row;
            continue;
        }
        DestroyRow(row->second);
        row = archiveButtons.erase(row);
    }
    // Part rows are judged by whether their model's entity still exists as a scene model, not by
    // the walk.
    for (auto scene = sceneButtons.begin(); scene != sceneButtons.end();) {
        if (SceneModelAt(scene->first)) {
            ++scene;
            continue;
        }
        std::ranges::for_each(scene->second, DestroyRow);
        scene = sceneButtons.erase(scene);
    }

    // Any mode other than Single counts as multi-select; without a selection service the panel
    // falls back to single.
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    OnMultiSelectBtnClick(selection && selection->selectMode != pb::SetSelectionMode::Single, true);
}

void OverView::InitArchive(const pb::ArchiveNode& node, int index, int col, int groupState) {
    // Such a node gets no row, yet WalkTree still visits its children, which keep their own depth.
    // The parts of a scene model get their rows from InitScene instead.
    if (std::ranges::find(unShowNameList, node.name()) != unShowNameList.end() || node.isscenechildnode()) return;
    if (const auto found = archiveButtons.find(node.object()); found != archiveButtons.end() && found->second) {
        OverViewButton& row = *found->second;
        row.index = index;
        row.col = col;
        row.GetObject().SetActive(row.isShow);
        if (!node.traninfo().active()) row.SetIsActive(false);
        return;
    }
    const Ref<OverViewButton> row = OverViewButton::Create(&rightArea->GetTransform(), node, groupState);
    row->index = index;
    row->col = col;
    // A new row starts visible and unfolded, whatever the state of the rows around it.
    row->isShow = row->isExtended = true;
    archiveButtons[node.object()] = row;
    if (!node.traninfo().active()) row->SetIsActive(false);
    if (node.type() == pb::Constraint) row->SetColor(ButtonDefines::purpleColor);
    if (node.type() == pb::Prefab) row->SetColor(Color{0, 1, 0, 1});
}

void OverView::InitScene(const pb::ArchiveNode& node) {
    // The extension can hold any message type, so its type is checked before unpacking. Each early
    // return up to the table lookup leaves no entry behind, so the next rebuild tries again.
    if (!node.has_ext() || !node.ext().Is<pb::SceneExt>()) return;
    const pb::SceneExt ext = Unpack<pb::SceneExt>(node.ext());
    if (!ext.has_scenenode()) return;
    if (const auto found = sceneButtons.find(node.object()); found != sceneButtons.end()) {
        // Part rows are made once per scene model and kept while it lives.
        for (const Ref<OverViewButton>& row : found->second) {
            if (row) row->GetObject().SetActive(row->isShow);
        }
        return;
    }
    // Part depths count from the model's own row, hence the start at 1. RefreshLayout adds the
    // two: a model at depth 2 shows its topmost part at depth 3.
    sceneButtons[node.object()] = InitSceneButton(node.object(), ext.scenenode(), 1);
}

// Makes the row for this part, then those of each child's subtree, and returns them in that order.
// A part A with children B, which holds C, and D gives A, B, C, D at depths 1, 2, 3, 2. Layout and
// folding rely on a parent standing directly before its subtree.
std::vector<Ref<OverViewButton>> OverView::InitSceneButton(int sceneIndex, const pb::SceneNode& sceneNode, int col) {
    pb::ArchiveNode shown;
    shown.set_name(sceneNode.name());
    shown.set_object(sceneIndex);
    shown.set_index(sceneNode.childindex());  // Its label numbers the part, as object rows number objects.
    const Ref<OverViewButton> row =
        OverViewButton::Create(&rightArea->GetTransform(), shown, sceneNode.childnodes_size() > 0 ? 2 : 0);
    // For a part row `index` is the child index within the model, whereas for an object row it is
    // the position in the walk.
    row->index = sceneNode.childindex();
    row->col = col;
    row->isExtended = row->isShow = true;
    row->newEvent = std::string(eventKey2);
    // OnChildClick2 casts the payload back to exactly this pair type; with any other type here,
    // clicks on part rows would be ignored.
    row->eventParms = std::pair<int, int>{sceneIndex, sceneNode.childindex()};
    std::vector<Ref<OverViewButton>> rows{row};
    for (const auto& child : sceneNode.childnodes()) {
        std::vector<Ref<OverViewButton>> below = InitSceneButton(sceneIndex, child.value(), col + 1);
        rows.insert(rows.end(), below.begin(), below.end());
    }
    return rows;
}

// ---- Layout

void OverView::RefreshLayout() {
    // `y` runs downwards from the content's top edge and is lowered before each row is placed. The
    // third visible row lands at -252.81, and if it is the last, the content is 252.81 high. With
    // no visible rows the height is zero.
    float y = 0;
    int maxDepth = 0;
    float rowWidth = ButtonDefines::buttionWidth;
    const auto place = [&](OverViewButton& row, int depth) {
        y -= kRowPitch;
        RectTransform& rect = *row.GetObject().GetComponent<RectTransform>();
        rect.SetAnchors({0, 1});
        // Each row lies at the bottom of its slot, so that the content holds the last one whole.
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({static_cast<float>(depth) * kIndent + kRowInset, y});
        rowWidth = std::max(rowWidth, rect.SizeDelta().x);
    };
    for (const Ref<OverViewButton>& row : RowsInOrder()) {
        // A hidden object row takes no slot, and its parts are passed over with it.
        if (!row->GetObject().IsActive()) continue;
        place(*row, row->col);
        maxDepth = std::max(maxDepth, row->col);
        const auto parts = sceneButtons.find(row->Object());
        if (parts == sceneButtons.end()) continue;
        for (const Ref<OverViewButton>& part : parts->second) {
            if (part && part->GetObject().IsActive()) place(*part, row->col + part->col);
        }
    }
    // Wide enough for the deepest object row, so that sideways scrolling reaches its end.
    rightArea->SetSizeDelta({static_cast<float>(maxDepth) * kIndent + rowWidth + kRowInset, -y});
}

// ---- Selection

void OverView::UpdateSelect() {
    if (!IsShowing()) return;
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    // Stands in when there is no selection service, so the loops below still run and clear every
    // highlight.
    const ObjSelectCom::Entries empty;
    const ObjSelectCom::Entries& entries = selection ? selection->selectTranList : empty;

    // An object or part stays current only while it is still picked: one picked in the view must be what the top
    // row's delete, hide and lock act on, and once an undo has emptied the selection, a tap on a row must not first
    // take away an object that is no longer selected.
    currentSelect = curSelectdChild = -1;
    std::vector<Ref<SceneChild>> pickedParts;
    for (const auto& [key, row] : archiveButtons) {
        if (!row) continue;
        row->OnUnSelected();
        for (const Shared<ObjTranInfo>& entry : entries) {
            if (!entry || !entry->archiveBase || entry->archiveBase->index != key) continue;
            // With several objects selected, the last match wins, and the rows are visited by
            // entity index: with 4 and 9 selected, 9 becomes current.
            currentSelect = key;
            // A picked part is listed under its model's index. The model's row then stays without
            // highlight, and the part is collected for the second loop. There is no break in that
            // case, because one model may have several picked parts.
            if (entry->objType != ObjType::SceneNode) {
                row->OnSelected();
                row->SetIsActive(entry->transform && entry->transform->GetObject().IsActive());
                break;
            }
            if (entry->transform) {
                if (const Ref<SceneChild> part = entry->transform->GetObject().GetComponent<SceneChild>()) {
                    pickedParts.push_back(part);
                }
            }
        }
    }
    for (const auto& [key, rows] : sceneButtons) {
        const Ref<ArchiveScene> scene = SceneModelAt(key);
        // The rows of a vanished model are left alone here; RefreshRight removes them.
        if (!scene) continue;
        for (const Ref<OverViewButton>& row : rows) {
            if (!row) continue;
            const auto child = scene->sceneChilds.find(row->index);
            if (child == scene->sceneChilds.end() || !child->second) continue;
            row->SetIsActive(child->second->tranInfo->active());
            // Matched by the component itself, since child indexes repeat from one model to
            // another.
            if (std::ranges::find(pickedParts, child->second) != pickedParts.end()) {
                row->OnSelected();
                curSelectdChild = row->index;
            } else {
                row->OnUnSelected();
            }
        }
    }
    RefreshTop();
    RefreshLeft();
    RefreshLayout();
}

// ---- Row clicks

void OverView::OnChildClick(int index) {
    // `index` is the entity index, not the row's position. A click on an unselected row selects
    // it; on a selected row it deselects, except that a selected group in single mode folds or
    // unfolds instead and stays selected.
    const auto found = archiveButtons.find(index);
    if (found == archiveButtons.end() || !found->second) return;
    OverViewButton& row = *found->second;
    if (!row.isSelected) {
        // The old selection must go first: the unselect methods reset `currentSelect` to -1 and
        // would wipe out the new one. This order also queues the unselect command ahead of the
        // select. `curSelectdChild` tells whether the old row was an object or a part.
        if (currentSelect != -1 && !isMultiSelect) {
            if (curSelectdChild == -1) {
                OnArichiveUnSelected(currentSelect);
            } else {
                OnSceneNodeUnSelected(currentSelect, curSelectdChild);
            }
        }
        OnArichiveSelected(index);
    } else if (!row.isGroup || isMultiSelect) {
        OnArichiveUnSelected(index);
    } else if (row.isExtended) {
        row.OnStore();
        ShowOrHideChilds(index, false);
    } else {
        row.OnExtend();
        ShowOrHideChilds(index, true);
    }
    RefreshLeft();
    RefreshTop();
}

void OverView::OnChildClick2(const std::any& pair) {
    // The pointer form of the cast gives null for a payload of another type instead of throwing.
    const auto* indexes = std::any_cast<std::pair<int, int>>(&pair);
    if (!indexes) return;
    const auto [scene, child] = *indexes;
    const auto parts = sceneButtons.find(scene);
    if (parts == sceneButtons.end()) return;
    // A copy: the clicks below may make or drop rows.
    const std::vector<Ref<OverViewButton>> rows = parts->second;
    for (const Ref<OverViewButton>& row : rows) {
        if (!row || row->index != child) continue;
        if (!row->isSelected) {
            if (currentSelect != -1 && !isMultiSelect) {
                if (curSelectdChild == -1) {
                    OnArichiveUnSelected(currentSelect);
                } else {
                    OnSceneNodeUnSelected(currentSelect, curSelectdChild);
                }
            }
            // Highlighted here because OnSceneNodeSelected, unlike OnArichiveSelected, does not
            // touch the row.
            row->OnSelected();
            OnSceneNodeSelected(scene, child);
        } else if (!row->isGroup || isMultiSelect) {
            row->OnUnSelected();
            OnSceneNodeUnSelected(scene, child);
        } else if (row->isExtended) {
            row->OnStore();
            ShowOrHideSceneChild(scene, child, false);
        } else {
            row->OnExtend();
            ShowOrHideSceneChild(scene, child, true);
        }
    }
    RefreshLeft();
    RefreshTop();
}

void OverView::AfterSelectionChange(bool all) {
    // `all` is captured by value because the action may run after this method has returned. Object
    // changes pass true; part changes pass false and announce themselves to the channel box alone.
    GlobalTimeCom::RunOnce(std::string("CHANNEL_BOX_UPDATE_SELECT"), 50, [all] {
        EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_SELECT);
        if (!all) return;
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        EventManager::Post(UIEvent::CONTROL_PANEL_REFESH);
    });
}

void OverView::OnArichiveSelected(int id) {
    const Ref<InputCom> input = World::Com<InputCom>();
    // In find mode a click names a target instead of selecting: no command is queued, and the
    // highlight and current row stay as they are.
    if (input && input->IsFind()) {
        if (const Ref<Transform> target = TransformOf(id)) input->FindTargetState(*target, Vec3{0, 0, 0});
        EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
        return;
    }
    // The row and the current indexes change at once, ahead of the queued command. UpdateSelect
    // later brings them in line with the engine's selection.
    if (const auto row = archiveButtons.find(id); row != archiveButtons.end() && row->second) row->second->OnSelected();
    currentSelect = id;
    curSelectdChild = -1;
    pb::SelectObject select;
    select.set_object(id);
    ProtocalTools::QueueProtocal(pb::Command::SelectObject, select);
    AfterSelectionChange(true);
}

void OverView::OnArichiveUnSelected(int id) {
    const Ref<InputCom> input = World::Com<InputCom>();
    // OnChildClick deselects the old row before it selects the new one, so without this check
    // picking a target in find mode would cost the user the present selection.
    if (input && input->IsFind()) return;
    if (const auto row = archiveButtons.find(id); row != archiveButtons.end() && row->second) {
        row->second->OnUnSelected();
    }
    currentSelect = -1;
    pb::UnSelectObject unselect;
    unselect.set_object(id);
    ProtocalTools::QueueProtocal(pb::Command::UnSelectObject, unselect);
    AfterSelectionChange(true);
}

void OverView::OnSceneNodeSelected(int sceneIndex, int childIndex) {
    // A part needs both indexes: the model's entity index and the child index within it.
    currentSelect = sceneIndex;
    curSelectdChild = childIndex;
    pb::SceneNodeOperation select;
    select.set_sceneindex(sceneIndex);
    select.set_childindex(childIndex);
    select.set_opertype(pb::SceneNodeOperation::Select);
    select.set_opervalue(true);
    ProtocalTools::QueueProtocal(pb::Command::SceneNodeOperation, select);
    AfterSelectionChange(false);
}

void OverView::OnSceneNodeUnSelected(int sceneIndex, int childIndex) {
    // The row is looked up here because the caller may be replacing a part selection from another
    // row and have only the indexes at hand.
    if (const auto parts = sceneButtons.find(sceneIndex); parts != sceneButtons.end()) {
        const auto row = std::ranges::find_if(
            parts->second, [childIndex](const Ref<OverViewButton>& part) { return part && part->index == childIndex; });
        if (row != parts->second.end()) (*row)->OnUnSelected();
    }
    currentSelect = curSelectdChild = -1;
    pb::SceneNodeOperation unselect;
    unselect.set_sceneindex(sceneIndex);
    unselect.set_childindex(childIndex);
    unselect.set_opertype(pb::SceneNodeOperation::Select);
    // Selecting and unselecting a part share one command and operation type; this value alone
    // tells them apart.
    unselect.set_opervalue(false);
    ProtocalTools::QueueProtocal(pb::Command::SceneNodeOperation, unselect);
    AfterSelectionChange(false);
}

// ---- Folding

void OverView::Apply(OverViewButton& row, int col, bool isShow) {
    if (!isShow) {
        // Must be read before the row is switched off, or it would always be false. If A holds B,
        // and B is folded over C, folding A notes B as shown and C as hidden, so unfolding A
        // brings back B and leaves C hidden.
        row.isShow = row.GetObject().IsActive();
        row.GetObject().SetActive(false);
        return;
    }
    // Rows directly below always come back; deeper ones as they were when their parent folded.
    row.GetObject().SetActive(row.col > col + 1 ? row.isShow : true);
}

// Applies the rule to all parts of the model; an object without part rows is simply passed over.
void OverView::CheckSceneChild(int sceneIndex, int col, bool isShow) {
    const auto parts = sceneButtons.find(sceneIndex);
    if (parts == sceneButtons.end()) return;
    for (const Ref<OverViewButton>& part : parts->second) {
        if (part) Apply(*part, col, isShow);
    }
}

void OverView::ShowOrHideChilds(int id, bool isShow) {
    const auto found = archiveButtons.find(id);
    if (found == archiveButtons.end() || !found->second) return;
    const int i = found->second->index;
    const int c = found->second->col;
    // In walk order a subtree is the unbroken run of deeper rows after its parent, so the first
    // row at the parent's depth or above ends it. With depths 0, 1, 2, 1, 0 and the second row
    // clicked, only the third changes. The clicked row itself stays visible, but its own parts are
    // handled.
    for (const Ref<OverViewButton>& row : RowsInOrder()) {
        if (row->index == i) CheckSceneChild(row->Object(), c, isShow);
        if (row->index <= i) continue;
        if (row->col <= c) break;
        Apply(*row, c, isShow);
        CheckSceneChild(row->Object(), c, isShow);
    }
    // Hidden rows take no slot, so the rows below have to move up or down.
    RefreshLayout();
}

void OverView::ShowOrHideSceneChild(int sceneIndex, int childIndex, bool isShow) {
    if (const auto parts = sceneButtons.find(sceneIndex); parts != sceneButtons.end()) {
        const auto first = std::ranges::find_if(
            parts->second, [childIndex](const Ref<OverViewButton>& part) { return part && part->index == childIndex; });
        const int c = first == parts->second.end() ? 0 : (*first)->col;
        for (const Ref<OverViewButton>& row : parts->second) {
            // Rows are skipped by child index rather than by place in the list, so this relies on
            // child indexes rising in depth-first order.
            if (!row || row->index <= childIndex) continue;
            if (row->col <= c) break;
            Apply(*row, c, isShow);
        }
    }
    RefreshLayout();
}

}  // namespace KuvoLab
