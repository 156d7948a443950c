// The coordinator's rows: the selection becomes the top and bottom rows of the menu bar, the lock and visibility
// buttons follow the selected object, and row clicks go to the menu pages.

#include "animation/appreciation/appreciation_mode_com.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Common.pb.h"
#include "platform/assets/resources.h"
#include "scene/archive/archive_base.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/scene_models/archive_scene.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/coordinator/new_work.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

/// The object type of the same name; a node type without one gives `None`.
ObjType TypeOfNode(pb::NodeType nodeType) {
    const std::string_view name = pb::NodeType_Name(nodeType);
    const std::span<const std::string_view> names = NamesOf(ObjType{});
    const auto found = std::ranges::find(names, name);
    return found == names.end() ? ObjType::None : static_cast<ObjType>(found - names.begin());
}

void SetState(std::vector<ButtonParams>& row, std::string_view label, ButtonState state) {
    for (ButtonParams& button : row) {
        if (button.name == label) button.beginState = state;
    }
}

void DisableAll(std::vector<ButtonParams>& row) {
    for (ButtonParams& button : row) button.beginState = ButtonState::Disable;
}

void ShowLockAndVisibility(std::vector<ButtonParams>& top, bool locked, bool shown) {
    SetState(top, "解锁/锁定", locked ? ButtonState::Selected : ButtonState::UnSelected);
    SetState(top, "隐藏/显示", shown ? ButtonState::Selected : ButtonState::UnSelected);
}

std::any Buttons(std::vector<ButtonParams> row) { return std::any(std::move(row)); }

Ref<SceneObject> SelectedObject() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? Ref<SceneObject>(entity->GetObject()) : nullptr;
}

bool InAppreciationPreview() {
    const Ref<AppreciationModeCom> appreciation = World::Com<AppreciationModeCom>();
    return appreciation && appreciation->isAppreciationPreMode;
}

ButtonParams RowButton(std::string label, ButtonType type, ButtonState state, std::string_view event = {}) {
    ButtonParams button;
    button.name = label;
    button.type = type;
    button.beginState = state;
    if (!event.empty()) {
        button.newEvent = std::string(event);
        button.eventParms = std::move(label);
    }
    return button;
}

}  // namespace

KuvoLabManager::Rows KuvoLabManager::BuildRows(ObjType type, const Ref<SceneObject>& target) const {
    Rows rows{pages->topMenu.GetInfo(type), pages->bottomMenu.GetInfo(type)};
    const Ref<ArchiveBase> archive = target ? target->GetComponent<ArchiveBase>() : nullptr;
    if (!archive) return rows;

    if (type == ObjType::Prefab) {
        // A placed template offers the rows of what it holds, but only its own editing.
        const Ref<ArchivePrefab> prefab = target->GetComponent<ArchivePrefab>();
        if (prefab && prefab->prefab) rows.bottom = pages->bottomMenu.GetInfo(TypeOfNode(prefab->prefab->nodeType));
        for (ButtonParams& button : rows.bottom) {
            if (button.name != "自制编辑") button.beginState = ButtonState::Disable;
        }
        return rows;
    }
    const pb::TranInfo& info = *archive->tranInfo;
    if (info.islock()) DisableAll(rows.bottom);
    for (ButtonParams& button : rows.bottom) {
        if (button.name != "自制编辑") continue;
        button.name = "·";
        button.eventParms = std::string("·");
        button.beginState = ButtonState::Disable;
    }
    ShowLockAndVisibility(rows.top, info.islock(), info.active());
    return rows;
}

void KuvoLabManager::OnCameraSelectType(ObjType type) { BuildSelectionRows(type, false); }

void KuvoLabManager::BuildSelectionRows(ObjType type, bool always) {
    if (!isInitShow) {
        if (!_labView) {
            _labView = NewKuvoLabView::Create(UiLayer());
            DrawBarOverRows();
            _labView->OnShow();
            // Above every panel, so that a message is never hidden behind one; it takes no touch.
            const Ref<SceneObject> line =
                Resources::Instantiate(CommandFeedBack::templatePath, EditorLayer(KVUILayer::TIPS));
            feedback = line->GetComponent<CommandFeedBack>();
            if (!feedback) throw Error("The template {} carries no CommandFeedBack", CommandFeedBack::templatePath);
            PlaceFeedbackLine(portrait_);
        }
        ShowOpenUI();
    }
    if (InAppreciationPreview() || !isOpenUI) return;
    if (type == ObjType::Note3D || type == ObjType::Ambient || type == ObjType::Point3D) {
        // These build no rows and keep the rows as they are: a note or a content point tapped in the view leaves the
        // figure's rows in place. The ambient light is chosen from the light's page, whose top row would go on acting
        // on the selection, and so delete the ambient light with the light's 删除: that row goes.
        if (type == ObjType::Ambient && oldSelect != ObjType::None) {
            EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 0, Buttons(pages->topMenu.GetInfo(ObjType::None)));
            oldSelect = ObjType::None;
            oldTarget = SelectedObject();
        }
        return;
    }

    const Ref<SceneObject> target = SelectedObject();
    if (!always && target == oldTarget && isInitShow && type == oldSelect) return;

    Rows rows = BuildRows(type, target);
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 0, Buttons(std::move(rows.top)));
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    oldTarget = target;
    oldSelect = type;
    // A light or a camera has a page of its own, which fills the rows below the category row.
    if (type == ObjType::Light) {
        pages->bottomMenu.RefreshLightPanel();
    } else if (type == ObjType::Camera) {
        pages->bottomMenu.OpenCameraPanel();
    } else {
        EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 0, Buttons(std::move(rows.bottom)));
    }
    isInitShow = true;
}

void KuvoLabManager::RebuildRowsFromSelection() {
    const Ref<SceneObject> target = SelectedObject();
    const Ref<ArchiveBase> archive = target ? target->GetComponent<ArchiveBase>() : nullptr;
    ObjType type = ObjType::None;
    if (archive) {
        type = TypeOfNode(archive->nodeType);
    } else if (target) {
        type = oldSelect;
    }
    // A selection that builds no rows of its own (a note, the ambient light, a content point, or any during the
    // preview) brings back the rows of the last one that did: switching off left only the way back.
    if (InAppreciationPreview() || type == ObjType::Note3D || type == ObjType::Ambient || type == ObjType::Point3D) {
        EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 0, Buttons(pages->topMenu.GetInfo(oldSelect)));
        EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 0, Buttons(pages->bottomMenu.GetInfo(oldSelect)));
        return;
    }
    // Switching off removed every bottom row, and the page of a light or a camera fills only the rows below row 0.
    if (type == ObjType::Light || type == ObjType::Camera) {
        EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 0, Buttons(BuildRows(type, target).bottom));
    }
    BuildSelectionRows(type, true);
}

namespace {

/// The lock and visibility that the top row shows for the selected object: for a scene model, those of the part that
/// was picked in it.
std::pair<bool, bool> LockAndVisibility(const SceneObject& target, const ArchiveBase& archive) {
    if (archive.nodeType != pb::Scene) return {archive.tranInfo->islock(), archive.tranInfo->active()};
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    const Ref<ArchiveScene> scene = target.GetComponent<ArchiveScene>();
    if (scene && selection && !selection->selectTranList.empty() && selection->selectTranList[0] &&
        selection->selectTranList[0]->transform) {
        if (const std::optional<pb::SceneNode> part =
                scene->GetChildSceneNode(*selection->selectTranList[0]->transform)) {
            return {part->traninfo().islock(), part->traninfo().active()};
        }
    }
    return {false, false};
}

}  // namespace

void KuvoLabManager::UpdateBottomBtnLockState() {
    if (!isOpenUI) return;
    const Ref<SceneObject> target = SelectedObject();
    if (!target) return;
    const Ref<ArchiveBase> archive = target->GetComponent<ArchiveBase>();
    if (!archive) return;
    const ObjType type = TypeOfNode(archive->nodeType);
    std::vector<ButtonParams> top = pages->topMenu.GetInfo(type);
    std::vector<ButtonParams> bottom = pages->bottomMenu.GetInfo(type);
    const auto [locked, shown] = LockAndVisibility(*target, *archive);
    if (archive->tranInfo->islock()) DisableAll(bottom);
    ShowLockAndVisibility(top, locked, shown);
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 0, Buttons(std::move(top)));
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 0, Buttons(std::move(bottom)));
}

void KuvoLabManager::OnUndoFinish(pb::Command::Method method) {
    // Else "隐藏/显示" and "解锁/锁定" would go on saying what the step had made of the object, and the next tap on
    // them would only repeat the state that it already has.
    if (method != pb::Command::EditCurSelectNodes && method != pb::Command::SceneNodeOperation) return;
    if (!isOpenUI || !_labView) return;
    const Ref<SceneObject> target = SelectedObject();
    const Ref<ArchiveBase> archive = target ? target->GetComponent<ArchiveBase>() : nullptr;
    const Ref<ButtonGroup> top = _labView->TopRow(0);
    if (!archive || !top || !top->buttonList) return;
    const auto [locked, shown] = LockAndVisibility(*target, *archive);
    const auto shows = [&](std::string_view label) -> std::optional<bool> {
        for (const Ref<CommonButton>& button : *top->buttonList) {
            if (button && button->GetName() == label) return button->CurrentState() == ButtonState::Selected;
        }
        return std::nullopt;
    };
    // A lock that came or went also frees or bars the bottom row, as a tapped lock does; a page open below it stays
    // open when only the visibility changed.
    if (const std::optional<bool> lockShown = shows("解锁/锁定"); lockShown && *lockShown != locked) {
        return UpdateBottomBtnLockState();
    }
    if (const std::optional<bool> visibleShown = shows("隐藏/显示"); visibleShown && *visibleShown != shown) {
        ButtonParams state;
        state.beginState = shown ? ButtonState::Selected : ButtonState::UnSelected;
        EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("隐藏/显示"), state);
    }
}

void KuvoLabManager::OnSelectCst(const pb::ConstraintInfo& info) {
    if (info.nodes().empty()) return;
    const pb::ConstraintNode& node = info.nodes(0);
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 0,
                       Buttons({RowButton("关系", ButtonType::ExtendToggle, ButtonState::Selected)}));

    const auto on = [](bool selected) { return selected ? ButtonState::Selected : ButtonState::UnSelected; };
    const std::string_view relationKey = BottomMenuRelationInfo::evtKey;
    const std::string_view adsorbKey = BMRelationAdsorbInfo::evtKey;
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 1,
                       Buttons({RowButton("约束", ButtonType::ExtendToggle, on(!node.isadsorb()), relationKey),
                                RowButton("吸附", ButtonType::ExtendToggle, on(node.isadsorb()), adsorbKey)}));
    if (node.isadsorb()) {
        EventManager::Post(EventKey<bool, std::any>{adsorbKey}, true, std::any(std::string("吸附")));
        return;
    }

    struct Kind {
        pb::ConstraintType type;
        const char* label;
    };
    static constexpr Kind kKinds[] = {
        {pb::CstParent, "父子约束"}, {pb::CstPos, "位移约束"}, {pb::CstRot, "旋转约束"}, {pb::CstScale, "缩放约束"}};
    const std::string_view constraintKey = BMRelationConstraintInfo::evtKey;
    std::vector<ButtonParams> kinds;
    const char* current = nullptr;
    for (const Kind& kind : kKinds) {
        kinds.push_back(RowButton(kind.label, ButtonType::GroupToggle, on(node.csttype() == kind.type), constraintKey));
        if (node.csttype() == kind.type) current = kind.label;
    }
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 2, Buttons(std::move(kinds)));
    if (current) EventManager::Post(EventKey<bool, std::any>{constraintKey}, true, std::any(std::string(current)));
}

void KuvoLabManager::OnMainUITopButtonClick(bool isOn, const std::any& label) {
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "点击顶部菜单：" + StringParameter(label));
    pages->topMenu.OnBtnClick(oldSelect, label, isOn);
}

void KuvoLabManager::OnMainUIBottomButtonClick(bool isOn, const std::any& label) {
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "点击底部菜单：" + StringParameter(label));
    pages->bottomMenu.OnBtnClick(oldSelect, label, isOn);
}

void KuvoLabManager::OnMainUIUpdateTopShow() {
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 0, Buttons(pages->topMenu.GetInfo(oldSelect)));
}

void KuvoLabManager::OnMainUIUpdateBottomShow() {
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 0, Buttons(pages->bottomMenu.GetInfo(oldSelect)));
}

void KuvoLabManager::UpdateViewDropInfo() {
    const Ref<SceneObject> target = SelectedObject();
    const Ref<ArchiveBase> archive = target ? target->GetComponent<ArchiveBase>() : nullptr;
    if (archive && archive->nodeType == pb::Camera) pages->bottomMenu.OpenCameraPanel();
}

void KuvoLabManager::OpenNewArtwork(bool keepTheScene) {
    const Ref<KuvoLabArchiveCom> store = World::Com<KuvoLabArchiveCom>();
    if (!store) throw Error("The editor runs without its artwork store");
    // Every new work gets an artwork of its own: re-opening an existing one would send later saves into it. An open
    // one that nothing was saved into, as the one made at the first start, is made anew for it instead, so that the
    // first work of a fresh folder is "1", where its saves then go, and no empty artwork is left behind.
    std::string name = store->GetCurrentArtWorkName();
    // A scene kept stays on the page it is shown on, which is that of the artwork open until now.
    std::optional<pb::Size> page;
    if (const pb::KuvoLabArtWork* open = store->CurrentArtWork(); open && open->has_canvas()) page = open->canvas();
    if (name.empty() || !store->HoldsNothing() || !store->DeleteArtWork(name)) {
        name = NextArtworkName(store->GetLocalArtWorkName());
    }
    if (!(keepTheScene ? store->StartArtWork(name, page) : store->AddArtWork(name))) {
        throw Error("The artwork {} could not be created", name);
    }
}

}  // namespace KuvoLab
