#include "ui/views/left_panel.h"

#include <algorithm>

#include "animation/commands/kuvo_play_utils.h"
#include "animation/curves/anim_event.h"
#include "common/models/anim_model.h"
#include "common/models/editor_models.h"
#include "common/models/game_model.h"
#include "common/timers/global_time_com.h"
#include "common/vocabulary/obj_type.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/io/preferences.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/prefabs/prefab_com.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/views/between_rows.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"
#include "viewport/axis_cube/camera_axis_cube.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {

namespace {

constexpr std::string_view kDefaultView = "默认视图";
constexpr std::string_view kTimeView = "时间视图";

struct MiniToggleState {
    bool isOn = false;
};

/// Where the orientation cube was last asked to stand, and which cube was asked, one per engine.
struct CubePlacement {
    std::optional<Vec2> at;
    Ref<CameraAxisCube> cube;
};

/// The view's orientation cube, shown or not: a hidden cube is placed too, so that it shows in its place.
Ref<CameraAxisCube> FindAxisCube() {
    // The cube lives in its place among the view's layers. The bar asks every frame, so it looks there alone rather
    // than through the whole scene, whose figures hold thousands of objects.
    const Ref<LayerCom> layerCom = World::Com<LayerCom>();
    const Ref<SceneObject> place = layerCom && layerCom->layers ? layerCom->layers->axisCube : nullptr;
    const Ref<CameraAxisCube> cube = place ? place->GetComponentInChildren<CameraAxisCube>(Inactive::Include) : nullptr;
    return cube && cube->imageRect ? cube : nullptr;
}

template <class Message>
void Send(pb::Command::Method method, const Message& message) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
}

void ReportTopToggle(const char* label, bool isOn) {
    ButtonParams state;
    state.beginState = isOn ? ButtonState::Selected : ButtonState::UnSelected;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string(label), state);
}

/// The grid planes of a fixed side, as bits: 1 the floor (xz), 2 the front (xy), 4 the side (zy).
int GridMask(pb::ShortcutViewType type) {
    switch (type) {
        case pb::DefaultView:
        case pb::TopView: return 1;
        case pb::FrontView:
        case pb::BackView: return 2;
        case pb::LeftView:
        case pb::RightView: return 4;
        default: return 0;
    }
}

void SetGridSize(int size) {
    Ring::Get().Execute<SceneLine>([size](SceneLine& line) { line.SetGridSize(size); });
}

void SetDeputyOrthographic(bool orthographic) {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (const Ref<Camera> deputy = layers ? layers->cameraDeputy() : nullptr) deputy->orthographic = orthographic;
}

void SetUsable(const Ref<Toggle>& toggle, bool usable) {
    if (toggle) toggle->interactable = usable;
}

void SetUsable(const Ref<Button>& button, bool usable) {
    if (button) button->interactable = usable;
}

void SetShown(const auto& control, bool shown) {
    if (control) control->GetObject().SetActive(shown);
}

}  // namespace

bool& LeftPanel::miniTogIsOn() { return EngineLocal<MiniToggleState>().isOn; }

// ---- Creation

void LeftPanel::BindEvent() {
    SetShown(switchOutlineTog, false);

    EventManager::AddEventListener(MODEL_EVENT::UPDATE_GIDZM_VIEW, this, &LeftPanel::OnUpdateGizmo);
    EventManager::AddEventListener(MODEL_EVENT::UPDATE_LOCK_BTN, this, &LeftPanel::OnSwitchTogShow);
    EventManager::AddEventListener(MODEL_EVENT::UPDATE_SKIN_UI, this, &LeftPanel::OnUpdateSkinTogShow);
    EventManager::AddEventListener(MODEL_EVENT::UPDATE_OULINE_UI, this, &LeftPanel::OnUpdateOutlineTogShow);
    EventManager::AddEventListener(MODEL_EVENT::UPDATE_SublineOptMode_UI, this, &LeftPanel::OnSublineOptModeChange);
    EventManager::AddEventListener(UIEvent::On_EnterEditMode, this, &LeftPanel::OnEditModeUpdate);
    EventManager::AddEventListener(UIEvent::On_ExitEditMode, this, &LeftPanel::OnEditModeUpdate);

    if (boxShowBtn) {
        boxShowBtn->clicked.Add([] {
            Log("框显");
            pb::UpdateBoxShow request;
            request.set_stype(pb::UpdateBoxShow::Auto);
            Send(pb::Command::UpdateBoxShow, request);
        });
    }
    if (viewTog) {
        viewTog->changed.Add([this](bool isOn) {
            if (isOn) UpdateViewDropInfo();
        });
    }
    if (miniTog) miniTog->changed.Add(this, &LeftPanel::OnMiniTogChange);
    if (const Ref<PaintingCom> painting = World::Com<PaintingCom>())
        painting->opened.Add(this, &LeftPanel::OnPageOpened);
    if (undoBtn)
        undoBtn->clicked.Add([] {
            if (const Ref<OperStackCom> stack = World::Com<OperStackCom>()) stack->Undo();
        });
    if (redoBtn)
        redoBtn->clicked.Add([] {
            if (const Ref<OperStackCom> stack = World::Com<OperStackCom>()) stack->Redo();
        });
    const std::pair<Ref<Toggle>, int> modes[] = {{moveTog, 0}, {rotateTog, 1}, {scaleTog, 2}};
    for (const auto& [toggle, mode] : modes) {
        if (!toggle) continue;
        toggle->changed.Add([this, mode](bool isOn) {
            if (isOn) OnSwitchGizmo(mode);
        });
    }
    const std::pair<Ref<Toggle>, pb::SublineOptMode> spaces[] = {
        {moveSelectTog, pb::Move}, {rotateSelectTog, pb::Rotate}, {scaleSelectTog, pb::Scale}};
    for (const auto& [toggle, mode] : spaces) {
        if (toggle) toggle->changed.Add([this, mode](bool isOn) { OnSwitchSpace(mode, isOn); });
    }

    // The kinds start as the selection service has them; only then are they wired, so that this sends nothing.
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    for (const STypeTogUI& entry : sTypeTogs) {
        if (!entry.tog) continue;
        const bool on =
            selection && std::ranges::find(selection->selectTypes, entry.sType) != selection->selectTypes.end();
        entry.tog->SetOnSilently(on);
        entry.tog->changed.Add([this](bool) { OnClickSelectType(); });
    }

    for (const Ref<Toggle>& toggle : selectModeTog) {
        if (toggle) toggle->changed.Add(this, &LeftPanel::OnSwitchSelectmode);
    }
    if (selectModeParent) {
        selectModeParent->changed.Add([this](bool) {
            const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
            UpdateSelectModeUIShow(selection ? selection->selectMode : pb::SetSelectionMode::Single);
        });
    }
    if (selectAllBtn) selectAllBtn->clicked.Add([] { ProtocalTools::QueueProtocal(pb::Command::SelectAllObj); });

    for (const char* name : {"UndoCameraBtn", "RedoCameraBtn"}) {
        if (const Ref<Transform> child = FindChild(name)) child->GetObject().SetActive(false);
    }

    if (daGaneTog) daGaneTog->changed.Add(this, &LeftPanel::OnOutlinerToggle);
    if (chanelTog) chanelTog->changed.Add(this, &LeftPanel::OnChannelBoxToggle);
    if (playTog) playTog->changed.Add(this, &LeftPanel::OnPlayToggle);

    for (size_t i = 0; i < shortcutTogs.size(); ++i) {
        const Ref<Toggle>& toggle = shortcutTogs[i];
        if (!toggle) continue;
        toggle->GetObject().name = pb::ShortcutViewType_Name(static_cast<pb::ShortcutViewType>(i));
        toggle->changed.Add([this, i](bool isOn) {
            if (isOn) OnShortcutViewBtnClick(static_cast<int>(i));
        });
    }

    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &LeftPanel::OnUndoFinish);
    if (btnIk) btnIk->clicked.Add(this, &LeftPanel::OnSwitchIk);
    if (btnCoord) btnCoord->clicked.Add(this, &LeftPanel::OnSwitchCoord);
}

void LeftPanel::Init() {
    const GlobalSettingModel& settings = GlobalSettingModel::Instance();
    if (ikText) ikText->SetText(settings.ikType == 0 ? "FK" : settings.ikType == 1 ? "IK" : "混合");
    if (const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>()) {
        ShowMoveSpace(gizmo->moveTranSpace == Kuvo3::TransformSpace::Local);
    } else if (coordText) {
        coordText->SetText(settings.coordType == 1 ? "本地坐标" : "世界坐标");
    }
    ShowScaleSpaceUsable();
}

void LeftPanel::OnEnable() {
    UpdateViewDropInfo();
    EventManager::AddEventListener(CAM_EVENT::CAMERA_LIST_CHANGE_BY_UI, this, &LeftPanel::UpdateViewDropInfo);
    EventManager::AddEventListener(MODEL_EVENT::SELECT_TYPE, this, &LeftPanel::OnCameraSelectType);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &LeftPanel::OnChangeOrientation);
    EventManager::AddEventListener(MODEL_EVENT::UPDATE_SELECT_MODE, this, &LeftPanel::UpdateSelectModeUIShow);
    EventManager::AddEventListener(AnimEvent::PLAY_LISTEN, this, &LeftPanel::ChangePlayState);
    ResetRectPos();
    ChangePlayState(AnimModel::Instance().isPlaying);
}

void LeftPanel::OnDisable() {
    EventManager::RemoveEventListener(CAM_EVENT::CAMERA_LIST_CHANGE_BY_UI, this, &LeftPanel::UpdateViewDropInfo);
    EventManager::RemoveEventListener(MODEL_EVENT::SELECT_TYPE, this, &LeftPanel::OnCameraSelectType);
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &LeftPanel::OnChangeOrientation);
    EventManager::RemoveEventListener(MODEL_EVENT::UPDATE_SELECT_MODE, this, &LeftPanel::UpdateSelectModeUIShow);
    EventManager::RemoveEventListener(AnimEvent::PLAY_LISTEN, this, &LeftPanel::ChangePlayState);
}

// ---- Setting cycles

void LeftPanel::OnSwitchIk() {
    GlobalSettingModel& settings = GlobalSettingModel::Instance();
    settings.ikType = settings.ikType >= 2 ? 0 : settings.ikType + 1;
    if (ikText) ikText->SetText(settings.ikType == 0 ? "FK" : settings.ikType == 1 ? "IK" : "混合");
    EventManager::Post(MODEL_EVENT::UPDATE_IK, settings.ikType);
}

void LeftPanel::OnSwitchCoord() {
    GlobalSettingModel& settings = GlobalSettingModel::Instance();
    settings.coordType = settings.coordType >= 1 ? 0 : settings.coordType + 1;
    if (coordText) coordText->SetText(settings.coordType == 1 ? "本地坐标" : "世界坐标");
    EventManager::Post(MODEL_EVENT::UPDATE_COOR, settings.coordType);
}

void LeftPanel::OnSwitchContrl() {
    GlobalSettingModel& settings = GlobalSettingModel::Instance();
    settings.controlStyle = settings.controlStyle >= 1 ? 0 : settings.controlStyle + 1;
    EventManager::Post(MODEL_EVENT::UPDATE_CONTROL_STYLE, settings.controlStyle);
}

void LeftPanel::OnSwitchLockIK() {
    EventManager::Post(MODEL_EVENT::UPDATE_LOCK_IK, switchLockIkTog && switchLockIkTog->IsOn());
}

void LeftPanel::OnSwitchSkin() {
    EventManager::Post(MODEL_EVENT::UPDATE_SKIN_MODEL, switchSkinTog && switchSkinTog->IsOn());
}

void LeftPanel::OnOutlineTogChange() {
    EventManager::Post(MODEL_EVENT::UPDATE_OULINE_STATE, switchOutlineTog && switchOutlineTog->IsOn());
}

void LeftPanel::OnViewAngle(int type) { EventManager::Post(MainEvent::VIEW_ANGLE, type); }
void LeftPanel::OnHistory(int type) { EventManager::Post(MainEvent::HISTORY_CONTROL, type); }
void LeftPanel::OnResetPose() { EventManager::Post(MODEL_EVENT::RESET_POSE); }

// ---- Gizmo mode and space

void LeftPanel::OnSwitchGizmo(int newType) {
    if (!SendTogChangeEvt) return;
    pb::SetSublineOptMode request;
    request.set_mode(static_cast<pb::SublineOptMode>(newType));
    Send(pb::Command::SetSublineOptMode, request);
    static constexpr const char* kTips[] = {"设为移动控制", "设为旋转控制", "设为缩放控制"};
    EventManager::Tips(kTips[std::clamp(newType, 0, 2)]);
    ShowScaleSpaceUsable();
}

void LeftPanel::OnSwitchSpace(pb::SublineOptMode mode, bool isOn) {
    if (!SendTogChangeEvt) return;
    // The scale gizmo is always local: in scale mode a request for its space would change nothing, and a tip would
    // report a change that did not happen.
    if (mode == pb::Scale && GizmoScales()) return;
    pb::SetSublineTransformSpace request;
    request.set_space(isOn ? pb::SetSublineTransformSpace::Local : pb::SetSublineTransformSpace::Global);
    request.set_mode(mode);
    Send(pb::Command::SetSublineTransformSpace, request);
    EventManager::Tips(isOn ? "本地坐标" : "世界坐标");
}

void LeftPanel::OnSublineOptModeChange(pb::SublineOptMode mode) {
    SendTogChangeEvt = false;
    if (moveTog) moveTog->SetOn(mode == pb::Move);
    if (rotateTog) rotateTog->SetOn(mode == pb::Rotate);
    if (scaleTog) scaleTog->SetOn(mode == pb::Scale);
    SendTogChangeEvt = true;
    ShowScaleSpaceUsable();
}

void LeftPanel::OnUndoFinish(pb::Command::Method method) {
    if (method != pb::Command::SetSublineTransformSpace) return;
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    if (!gizmo) return;
    SendTogChangeEvt = false;
    const std::pair<Ref<Toggle>, Kuvo3::TransformSpace> spaces[] = {{moveSelectTog, gizmo->moveTranSpace},
                                                                    {rotateSelectTog, gizmo->rotateTranSpace},
                                                                    {scaleSelectTog, gizmo->scaleTranSpace}};
    for (const auto& [toggle, space] : spaces) {
        if (toggle) toggle->SetOn(space == Kuvo3::TransformSpace::Local);
    }
    SendTogChangeEvt = true;
}

void LeftPanel::ShowScaleSpaceUsable() { SetUsable(scaleSelectTog, !GizmoScales()); }

bool LeftPanel::GizmoScales() const {
    if (const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>()) return gizmo->transformType == pb::Scale;
    return scaleTog && scaleTog->IsOn();
}

void LeftPanel::Update() {
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    if (!gizmo) return;
    ShowMoveSpace(gizmo->moveTranSpace == Kuvo3::TransformSpace::Local);
    if (shownMode_ == gizmo->transformType) return;
    shownMode_ = gizmo->transformType;
    OnSublineOptModeChange(gizmo->transformType);
}

void LeftPanel::ShowMoveSpace(bool isLocal) {
    if (shownMoveIsLocal_ == isLocal) return;
    shownMoveIsLocal_ = isLocal;
    // The button cycles from what it shows, so that its first tap changes the space.
    GlobalSettingModel::Instance().coordType = isLocal ? 1 : 0;
    if (coordText) coordText->SetText(isLocal ? "本地坐标" : "世界坐标");
    if (moveSelectTog) moveSelectTog->SetOnSilently(isLocal);
}

bool BarStepsBelowTopRows() {
    const Screen& screen = Screen::Get();
    return !screen.resizable && screen.size.y > screen.size.x;
}

namespace {

/// How far the bar's frame stands below its rest, in screen pixels: none but where it stepped below the top rows.
float StepBelowRest(const RectTransform& leftBar) {
    const Ref<LeftPanel> panel = leftBar.GetObject().GetComponent<LeftPanel>();
    if (!panel || !panel->restHeight || leftBar.Size().x <= 0) return 0;
    const float scale = leftBar.WorldRect().width / leftBar.Size().x;
    return std::max(0.0f, (*panel->restHeight - leftBar.AnchoredPosition().y) * scale);
}

}  // namespace

void LeftPanel::StepBelowTopRows() {
    const Ref<RectTransform> self = GetComponent<RectTransform>();
    if (!self || !restHeight || self->Size().x <= 0) return;
    float height = *restHeight;
    if (BarStepsBelowTopRows()) {
        // The rows are measured as they stand after this frame's changes, not as they were last drawn.
        if (const Ref<Canvas> canvas = Canvas::Of(*self)) canvas->Refresh();
        const Rect shown = self->WorldRect();
        const float scale = shown.width / self->Size().x;
        const float restTop = shown.Max().y + StepBelowRest(*self);
        const float ceiling = EdgesAcross(shown.x, shown.Max().x, Style::kGap * scale).ceiling;
        if (ceiling < restTop && scale > 0) height -= (restTop - ceiling) / scale;
    }
    if (std::abs(height - self->AnchoredPosition().y) >= 0.5f)
        self->SetAnchoredPosition({self->AnchoredPosition().x, height});
}

std::optional<Rect> AxisCubePlace(const RectTransform& leftBar) {
    const Ref<CameraAxisCube> found = FindAxisCube();
    if (!found) return std::nullopt;
    const CameraAxisCube& cube = *found;
    const Rect bar = leftBar.WorldRect();
    // The cube keeps its corner when it changes mode, so it is placed for the larger of its two pictures.
    const float width = std::max(cube.imageRect->SizeDelta().x, CameraAxisCube::kOperableSize.x) * cube.ratio;
    const float height = std::max(cube.imageRect->SizeDelta().y, CameraAxisCube::kOperableSize.y) * cube.ratio;
    constexpr float kGap = 16;
    // The first bottom row is always there while the editor shows, so room under the bar is measured against it
    // alone: the place does not change as further rows come and go.
    float firstRowTop = 0, scale = 1;
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    if (manager && manager->_labView && manager->_labView->bottomArea) {
        const Ref<Canvas> canvas = Canvas::Of(*manager->_labView->bottomArea);
        scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
        firstRowTop = manager->_labView->bottomArea->WorldRect().y + Style::kCell * scale;
    }
    if (BarStepsBelowTopRows()) {
        // Room for the bar to step below the deepest pages of the top rows, which add up to four rows to the first.
        constexpr float kStepRoom = 4 * (Style::kCell + Style::kGap) + Style::kGap;
        const float restBottom = bar.y + StepBelowRest(leftBar);
        const float low = std::min(restBottom - kStepRoom * scale, bar.y) - kGap - height;
        if (low >= firstRowTop + kGap) return Rect{bar.x, low, width, height};
    }
    const float below = bar.y - kGap - height;
    if (below >= firstRowTop + kGap) return Rect{bar.x, below, width, height};
    // Too low a window leaves it beside the bar, level with the bar's foot: in the view's lower corner, as under the
    // bar, and clear of the rows below the bar's foot.
    return Rect{bar.Max().x + kGap, std::min(bar.y, bar.Max().y - height), width, height};
}

std::vector<Rect> LeftColumn(const RectTransform& leftBar) {
    std::vector<Rect> column;
    if (leftBar.GetObject().IsActiveInHierarchy()) column.push_back(leftBar.WorldRect());
    const Ref<CameraAxisCube> cube = FindAxisCube();
    if (!cube || !cube->GetObject().IsActiveInHierarchy()) return column;
    // Where it stands now too: it takes a new place a frame after it is asked to, as after a resize. The rows make
    // room for the picture that shows, which is the smaller one for a camera other than the view's own.
    const Rect shown = cube->imageRect->WorldRect();
    column.push_back(shown);
    if (const std::optional<Rect> place = AxisCubePlace(leftBar))
        column.push_back({place->x, place->y, shown.width, shown.height});
    return column;
}

void KeepAxisCubeUnder(const RectTransform& leftBar) {
    // The bar is measured as it stands after this frame's changes, not as it was last drawn.
    if (const Ref<Canvas> canvas = Canvas::Of(leftBar)) canvas->Refresh();
    CubePlacement& placed = EngineLocal<CubePlacement>();
    const std::optional<Rect> place = AxisCubePlace(leftBar);
    if (!place) return;
    const auto away = [&place](Vec2 at) { return std::abs(place->x - at.x) + std::abs(place->y - at.y) > 0.5f; };
    if (!placed.at || away(*placed.at)) return PlaceAxisCubeUnder(leftBar);
    // A new cube takes the place last asked for, which is most often still the right one.
    const Ref<CameraAxisCube> cube = FindAxisCube();
    if (placed.cube == cube) return;
    if (away(cube->imageRect->AnchoredPosition())) return PlaceAxisCubeUnder(leftBar);
    placed.cube = cube;
}

void PlaceAxisCubeUnder(const RectTransform& leftBar) {
    const std::optional<Rect> place = AxisCubePlace(leftBar);
    if (!place) return;
    const Vec2 at{place->x, place->y};
    EngineLocal<CubePlacement>() = {at, FindAxisCube()};
    pb::AxisCubeOperation request;
    request.mutable_position()->set_x(at.x);
    request.mutable_position()->set_y(at.y);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AxisCubeOperation, request));
}

// ---- Selection

void LeftPanel::OnSwitchSelectmode(bool isOn) {
    if (!isOn) return;
    int mode = 0;
    for (size_t i = 0; i < selectModeTog.size(); ++i) {
        if (selectModeTog[i] && selectModeTog[i]->IsOn()) {
            mode = static_cast<int>(i);
            break;
        }
    }
    pb::SetSelectionMode request;
    request.set_mode(static_cast<pb::SetSelectionMode::SelectionMode>(mode));
    Send(pb::Command::SetSelectionMode, request);
    EventManager::Post(MODEL_EVENT::UPDATE_SELECT_MODE, request.mode());
}

void LeftPanel::UpdateSelectModeUIShow(pb::SetSelectionMode::SelectionMode mode) {
    for (size_t i = 0; i < selectModeTog.size(); ++i) {
        if (selectModeTog[i]) selectModeTog[i]->SetOnSilently(static_cast<int>(i) == static_cast<int>(mode));
    }
}

void LeftPanel::OnClickSelectType() {
    selectList.clear();
    for (size_t i = 1; i < sTypeTogs.size(); ++i) {
        if (sTypeTogs[i].tog && sTypeTogs[i].tog->IsOn()) selectList.push_back(sTypeTogs[i].sType);
    }
    pb::SetSelectionType request;
    for (const SelectionType type : selectList) request.add_seltypes(type);
    Send(pb::Command::SetSelectionType, request);
}

void LeftPanel::OnCameraSelectType(Kuvo3::ObjType type) {
    const bool none = type == Kuvo3::ObjType::None;
    SetShown(viewTog, none);
    SetShown(miniTog, none);
    SetShown(selectModeParent, none);
    SetShown(moveTog, !none);
    SetShown(rotateTog, !none);
    SetShown(scaleTog, !none);
}

// ---- Views

void LeftPanel::UpdateViewDropInfo() {
    if (!viewLayout || !viewLayout->GetObject().IsActiveInHierarchy()) return;
    const Ref<CameraCom> cameraCom = World::Com<CameraCom>();
    const bool isTimeView = cameraCom && cameraCom->IsTimeView(false);
    cameras.clear();
    cameras.emplace_back(kDefaultView, 0);
    cameras.emplace_back(kTimeView, -1);
    std::string current;
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        const int index = camera.cameraIndex;
        const std::string label = index == 0 ? std::string(kDefaultView) : fmt::format("摄像机{}", index);
        if (std::ranges::none_of(cameras, [&](const auto& row) { return row.first == label; })) {
            cameras.emplace_back(label, index);
        }
        if (cameraCom && camera.GetObject().name == cameraCom->GetCurVCameraID()) {
            SetOrthographicTogActive(index == 0);
            current = label;
        }
    });
    std::vector<std::string> labels;
    for (const auto& [label, index] : cameras) labels.push_back(label);
    viewLayout->SetStrArr(labels, [this](const VerticalItem& item) { OnViewPicked(item.des); });
    if (isTimeView) current = kTimeView;
    if (!current.empty()) viewLayout->SetSelectItem(current);
}

void LeftPanel::OnViewPicked(const std::string& des) {
    const Ref<CameraCom> cameraCom = World::Com<CameraCom>();
    if (cameraCom && cameraCom->IsAlignViewing) {
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("沿用观看中，请勿切换"));
        return;
    }
    SendIsTimeView(false, des == kTimeView);
    if (des == kTimeView) return;
    const bool isDefault = des == kDefaultView;
    if (!isDefault) {
        const auto row = std::ranges::find_if(cameras, [&](const auto& entry) { return entry.first == des; });
        if (row == cameras.end()) throw Error("The view list has no camera \"{}\"", des);
        // A camera deleted while the list showed: the list follows the scene again, and nothing is switched.
        const std::string id = fmt::format("c_{}", row->second);
        if (!cameraCom || !cameraCom->FindCamera(id)) return UpdateViewDropInfo();
        pb::SetCamera request;
        request.set_id(id);
        Send(pb::Command::SetCamera, request);
    }
    SetOrthographicTogActive(isDefault);
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, isDefault ? pb::SetViewMode::Default : pb::SetViewMode::Camera);
}

void LeftPanel::SetOrthographicTogActive(bool isDefault) {
    SetDeputyOrthographic(false);
    // The fixed sides belong to the free view: a camera is looked through as it stands.
    if (!shortcutTogs.empty() && shortcutTogs[0]) {
        const Ref<Transform> row = shortcutTogs[0]->GetTransform().Parent();
        if (const Ref<Transform> group = row ? row->Parent() : nullptr) group->GetObject().SetActive(isDefault);
    }
    if (!isDefault) return SetGridSize(20);
    for (size_t i = 0; i < shortcutTogs.size(); ++i) {
        if (shortcutTogs[i] && shortcutTogs[i]->IsOn()) return OnShortcutViewBtnClick(static_cast<int>(i));
    }
}

void LeftPanel::OnShortcutViewBtnClick(int index) {
    const auto type = static_cast<pb::ShortcutViewType>(index);
    SetDeputyOrthographic(type != pb::DefaultView);
    const int mask = GridMask(type);
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        if (camera.GetObject().name != ArchiveCamera::kFreeViewName) return;
        pb::SetCameraShortcutViewType request;
        request.set_targetindex(camera.cameraIndex);
        request.set_stype(type);
        Send(pb::Command::SetCameraShortcutViewType, request);
        camera.cameraNode().set_gridstate(mask);
    });
    Ring::Get().Execute<SceneLine>([&](SceneLine& line) {
        line.showX = (mask & 1) != 0;
        line.showY = (mask & 2) != 0;
        line.showZ = (mask & 4) != 0;
        line.SetGridSize(type == pb::DefaultView ? 20 : 20000);
    });
}

// ---- Mini view

void LeftPanel::OnMiniTogChange(bool isOn) {
    miniTogIsOn() = isOn;
    Preferences::SetInt("miniTogIsOn", isOn ? 1 : 0);
    if (isOn) {
        const Ref<PaintingCom> painting = World::Com<PaintingCom>();
        if (!painting) throw Error("The mini view has no camera without the painting service");
        // The first mini view shows the free view when the main view looks through a camera, and camera 1 otherwise.
        const bool cameraView = painting->defaultViewMode == pb::SetViewMode::Camera;
        MiniView(isFirstOpenMiniView ? (cameraView ? 0 : 1) : ShownMiniCamera());
    } else {
        pb::SetMiniView request;
        request.set_oper(pb::SetMiniView::Close);
        request.set_cameraindex(1);
        request.mutable_position();
        Send(pb::Command::SetMiniView, request);
    }
    // The frame, which carries the list of cameras and is dragged, comes and goes with the picture.
    EventManager::Post(UIEvent::SHOW_MINI_VIEW, isOn);
}

void LeftPanel::OnPageOpened() {
    // Closed with the bar, it comes back with the bar; after a new work it goes to its first place.
    if (!miniTog || !miniTog->IsOn() || !GetObject().IsActiveInHierarchy()) return;
    OnMiniTogChange(true);
}

int LeftPanel::ShownMiniCamera() {
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    if (!painting) throw Error("The mini view has no camera without the painting service");
    if (painting->miniVCameraID >= 0) return painting->miniVCameraID;
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    return layers && layers->miniCameraIndex >= 0 ? layers->miniCameraIndex : painting->miniVCameraID;
}

void LeftPanel::MiniView(int index) {
    const Vec2Int screen = Screen::Get().size;
    pb::SetMiniView request;
    request.set_oper(pb::SetMiniView::Open);
    request.set_cameraindex(index);
    pb::Position& position = *request.mutable_position();
    position.set_x(isFirstOpenMiniView ? static_cast<float>(screen.x / 2) : -1.0f);
    position.set_y(isFirstOpenMiniView ? 0.75f * static_cast<float>(screen.y) : 0.0f);
    position.set_z(0.4f * static_cast<float>(std::min(screen.x, screen.y)));
    position.set_w(position.z() * 0.0625f * 9);
    Send(pb::Command::SetMiniView, request);
    isFirstOpenMiniView = false;
}

void LeftPanel::SendIsTimeView(bool isMini, bool isTimeView) {
    pb::OptTimeView request;
    request.set_opertype(pb::OptTimeView::SetData);
    request.set_ismini(isMini);
    request.set_optbool(isTimeView);
    Send(pb::Command::OptTimeView, request);
}

// ---- Panels and playback

void LeftPanel::ChangePlayState(bool isPlaying) {
    if (!playTog) return;
    // Played from elsewhere, the next tap here pauses.
    playTog->SetOnSilently(isPlaying);
    if (const Ref<Transform> mark = playTog->GetTransform().Find("select")) mark->GetObject().SetActive(isPlaying);
}

void LeftPanel::OnOutlinerToggle(bool isOn) {
    EventManager::Post(UIEvent::SHOW_OVER_VIEW, isOn);
    ReportTopToggle("大纲", isOn);
}

void LeftPanel::OnChannelBoxToggle(bool isOn) {
    EventManager::Post(UIEvent::SHOW_CHANNEL_BOX, isOn);
    ReportTopToggle("通道盒", isOn);
}

void LeftPanel::OnPlayToggle(bool isOn) {
    // A bake or a recording poses frame after frame itself; a player ticking between would put its own frame there.
    if (isOn && TimelineBusy()) {
        ChangePlayState(false);
        EventManager::Post(UIEvent::SHOW_TIPS, std::string("烘焙或录制中，请稍候"));
        return;
    }
    if (isOn) {
        Kuvo3::KuvoPlayUtils::Play();
    } else {
        Kuvo3::KuvoPlayUtils::Pause();
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE_PLAY_UI);
}

// ---- Events

void LeftPanel::OnSwitchTogShow(bool canOpt, bool isOn) {
    if (!switchLockIkTog) return;
    switchLockIkTog->SetOn(isOn);
    switchLockIkTog->interactable = canOpt;
}

void LeftPanel::OnUpdateSkinTogShow(bool isOn) {
    Log("OnUpdateSkinTogShow:{}", isOn);
    if (switchSkinTog) switchSkinTog->SetOn(isOn);
}

void LeftPanel::OnUpdateOutlineTogShow(bool isOn) {
    Log("OnUpdateSkinTogShow:{}", isOn);
    if (switchOutlineTog) switchOutlineTog->SetOn(isOn);
}

void LeftPanel::OnChangeOrientation(bool) { ResetRectPos(); }

void LeftPanel::ResetRectPos() {
    const Ref<RectTransform> self = GetComponent<RectTransform>();
    const Ref<Transform> parentTransform = GetTransform().Parent();
    const Ref<RectTransform> parent =
        parentTransform ? parentTransform->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!self || !parent) return;
    // The two left edges are compared on the screen and the difference is taken back into the bar's own units. The
    // bar keeps the height its template gives it, just below the top rows: a height fixed from any edge of the
    // parent would put it over the top or the bottom rows in one orientation or the other.
    const Rect shown = self->WorldRect();
    const float scale = self->Size().x > 0 ? shown.width / self->Size().x : 1;
    const float shift = scale > 0 ? (parent->WorldRect().x - shown.x) / scale : 0;
    if (!restHeight) restHeight = self->AnchoredPosition().y;
    self->SetAnchoredPosition({self->AnchoredPosition().x + shift, *restHeight});
}

void LeftPanel::OnEditModeUpdate() {
    // A burst of edit-mode events is answered once, after it has settled.
    if (const Ref<GlobalTimeCom> timers = World::Com<GlobalTimeCom>()) {
        timers->AddTimer(std::string("OnEditModeUpdate_Leftpanel"), 100, 1, [self = Ref<LeftPanel>(*this)](int) {
            if (self) self->ApplyEditMode();
        });
    }
}

void LeftPanel::ApplyEditMode() {
    const Ref<PrefabCom> prefabs = World::Com<PrefabCom>();
    const bool editing = prefabs && prefabs->IsEditingMode();
    if (editing) {
        for (const Ref<Toggle>& toggle : {daGaneTog, chanelTog, playTog}) {
            if (toggle) toggle->SetOn(false);
        }
    }
    const bool usable = !editing;
    SetUsable(boxShowBtn, usable);
    SetUsable(selectModeParent, usable);
    for (const Ref<Toggle>& toggle : selectModeTog) SetUsable(toggle, usable);
    SetUsable(viewTog, usable);
    SetUsable(miniTog, usable);
    SetUsable(undoBtn, usable);
    SetUsable(redoBtn, usable);
    SetUsable(daGaneTog, usable);
    SetUsable(chanelTog, usable);
    SetUsable(playTog, usable);
}

}  // namespace KuvoLab
