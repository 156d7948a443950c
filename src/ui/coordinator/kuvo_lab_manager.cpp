#include "ui/coordinator/kuvo_lab_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>

#include "common/models/game_model.h"
#include "common/tools/log_tools.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/ui_events.h"
#include "platform/device/screen.h"
#include "render/painting/painting_com.h"
#include "scene/display_layers/display_layer_com.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/coordinator/new_work.h"
#include "ui/coordinator/shown_panels.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/panels/ai_panel/ai_panel.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/posing/control_panel_dynamic_view.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/posing/diy_mix_view.h"
#include "ui/posing/drive_panel.h"
#include "ui/timeline/time_line.h"
#include "ui/views/ar_right_bar.h"
#include "ui/views/between_rows.h"
#include "ui/views/debug_view.h"
#include "ui/views/fake_mini_view.h"
#include "ui/views/left_bar.h"
#include "ui/views/left_panel.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/views/mini_view.h"
#include "ui/views/statistics_view.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"
#include "viewport/axis_cube/camera_axis_cube.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

/// Shows or hides a panel of the coordinator's own, when it exists.
template <class Panel>
void Switch(const Ref<Panel>& panel, bool show) {
    if (!panel) return;
    if (show) {
        panel->Show();
    } else {
        panel->Hide();
    }
}

/// When a floating panel is first made: on its first showing, or on any request, a hide included.
enum class Making { OnShow, OnAnyRequest };

/// When each floating panel was last opened, by its object.
using PanelOpenings = std::unordered_map<const Transform*, uint64_t>;

/// Keeps whether a floating panel is asked to be shown, makes the panel when `making` says, and shows or hides it. A
/// panel that opens comes in front of what is already there, the menu rows and the other panels among them.
template <class Panel>
void ShowPanel(bool& showing, Ref<Panel>& panel, bool show, Making making) {
    showing = show;
    if (!panel && (show || making == Making::OnAnyRequest)) panel = Panel::Create(EditorLayer(KVUILayer::UI));
    const bool wasShown = panel && panel->GetObject().IsActiveInHierarchy();
    Switch(panel, show);
    if (!show || !panel || wasShown || !panel->GetObject().IsActiveInHierarchy()) return;
    panel->GetTransform().SetAsLastSibling();
    EngineLocal<PanelOpenings>()[&panel->GetTransform()] = NextOpening();
}

/// A framework view, made on first use.
template <class View>
Ref<View> Framework(Ref<View>& field) {
    if (!field) field = CreateManagedView<View>(false, KVUILayer::UI);
    return field;
}

void ShowView(const Ref<BaseView>& view, bool show) {
    if (!view) return;
    if (show) {
        view->OnShow();
    } else {
        view->OnHide();
    }
}

/// A framework view that only its type name tells, because its class lives above the editor.
void ShowNamedView(Ref<BaseView>& field, std::string_view typeName, bool show) {
    if (!field) field = FindOrCreateView(typeName, false, KVUILayer::UI);
    ShowView(field, show);
}

void QueueMiniViewClose() {
    pb::SetMiniView request;
    request.set_oper(pb::SetMiniView::Close);
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    if (!painting) throw Error("The mini view has no camera without the painting service");
    request.set_cameraindex(painting->miniVCameraID);
    request.mutable_position();
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::SetMiniView, request));
}

}  // namespace

std::vector<Rect> MenuButtonRects(bool withBar) {
    std::vector<Rect> rects;
    const auto add = [&rects](const Component& item) {
        if (!item.GetObject().IsActiveInHierarchy()) return;
        if (const Ref<RectTransform> rect = item.GetComponent<RectTransform>()) rects.push_back(rect->WorldRect());
    };
    for (const Ref<NewKuvoLabView>& view : SceneObject::FindAll<NewKuvoLabView>()) {
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            for (const Ref<ButtonGroup>& group : {view->TopRow(row), view->BottomRow(row)}) {
                if (!group || !group->GetObject().IsActiveInHierarchy()) continue;
                for (const Ref<CommonButton>& button : group->buttonList.value_or(std::vector<Ref<CommonButton>>{})) {
                    if (button) add(*button);
                }
                for (const Ref<BaseButtonCombine>& combine :
                     group->combinesList.value_or(std::vector<Ref<BaseButtonCombine>>{})) {
                    if (combine) add(*combine);
                }
            }
        }
    }
    if (withBar) {
        if (const std::optional<Rect> bar = ViewBarRect()) rects.push_back(*bar);
    }
    return rects;
}

std::optional<Rect> ViewBarRect() {
    for (const Ref<MainUIOverlay>& overlay : SceneObject::FindAll<MainUIOverlay>()) {
        if (!overlay->GetObject().IsActiveInHierarchy()) continue;
        if (const Ref<RectTransform> rect = overlay->GetComponent<RectTransform>()) return rect->WorldRect();
    }
    return std::nullopt;
}

namespace {

/// The reference resolution of the orientation; a tablet shows more of the layout.
Vec2 ReferenceResolution(bool portrait) {
    Vec2 resolution =
        portrait ? Vec2{KuvoUtils::UIWidth, KuvoUtils::UIHeight} : Vec2{KuvoUtils::UIHeight, KuvoUtils::UIWidth};
    if (KuvoUtils::IsPad()) resolution *= KuvoUtils::UIScaleRatio;
    return resolution;
}

/// The canvas follows the screen; before it is made and laid out, the screen itself answers.
bool CanvasIsPortrait() {
    const Ref<Canvas> canvas = EditorCanvas();
    const Vec2 size = canvas ? canvas->GetRect().SizeDelta() : Vec2{};
    if (size.x <= 0 || size.y <= 0) return Screen::Get().size.x < Screen::Get().size.y;
    return size.x < size.y;
}

}  // namespace

KuvoLabManager::KuvoLabManager() = default;
KuvoLabManager::~KuvoLabManager() = default;

Ref<KuvoLabOpenUI>& KuvoLabManager::openUI() { return EngineLocal<Ref<KuvoLabOpenUI>>(); }

void KuvoLabManager::ShowOpenUI() {
    Ref<KuvoLabOpenUI>& screen = openUI();
    if (!screen) screen = KuvoLabOpenUI::Create(EditorLayer(KVUILayer::UI));
    screen->Show();
}

void KuvoLabManager::AfterViewing() {
    // What was viewed stands in the scene, but it is nobody's work: the next way in replaces it without a question.
    if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) history->MarkSaved();
    OnShowLeftBar(true);
    RebuildRowsFromSelection();
    Ref<KuvoLabOpenUI>& screen = openUI();
    if (!screen) screen = KuvoLabOpenUI::Create(EditorLayer(KVUILayer::UI));
    screen->ShowAfterViewing();
}

void KuvoLabManager::AfterCreating() {
    // The work open before the template was viewed is not this one: its saves would write over that work's scenes.
    LogTools::ShowError([this] { OpenNewArtwork(/*keepTheScene=*/true); });
    OnShowLeftBar(true);
    RebuildRowsFromSelection();
}

Ref<Transform> KuvoLabManager::UiLayer() const { return EditorLayer(KVUILayer::UI); }

void KuvoLabManager::DrawBarOverRows() {
    if (!_leftbar || !_labView) return;
    Transform& bar = _leftbar->GetTransform();
    Transform& rows = _labView->GetTransform();
    if (bar.Parent() != rows.Parent() || bar.SiblingIndex() > rows.SiblingIndex()) return;
    rows.SetSiblingIndex(bar.SiblingIndex());
}

void KuvoLabManager::BindEvent() {
    BaseManager::BindEvent();
    HSVColorBoard::keepClear() = MenuButtonRects;
    using namespace UIEvent;
    EventManager::AddEventListener(SHOW_LEFT_BAR, this, &KuvoLabManager::OnShowLeftBar);
    EventManager::AddEventListener(SHOW_AR_RIGHT_BAR, this, &KuvoLabManager::OnShowArRightBar);
    EventManager::AddEventListener(SHOW_PROPOSIGN_EDIT_VIEW, this, &KuvoLabManager::OnShowPreposignEditView);
    EventManager::AddEventListener(SHOW_SCENE_EDIT_VIEW, this, &KuvoLabManager::OnShowSceneEditView);
    EventManager::AddEventListener(SHOW_FACE_EDIT_VIEW, this, &KuvoLabManager::OnShowFaceEditView);
    EventManager::AddEventListener(SHOW_MINI_VIEW, this, &KuvoLabManager::OnShowMiniView);
    EventManager::AddEventListener(SHOW_STATISTICS_VIEW, this, &KuvoLabManager::OnShowStatisticsView);
    EventManager::AddEventListener(SHOW_DEBUG_VIEW, this, &KuvoLabManager::OnShowDebugView);
    EventManager::AddEventListener(SHOW_OVER_VIEW, this, &KuvoLabManager::OnShowOverView);
    EventManager::AddEventListener(SHOW_CLIPS_PANEL, this, &KuvoLabManager::OnShowClipsView);
    EventManager::AddEventListener(SHOW_LAYER_PANEL, this, &KuvoLabManager::OnShowLayersView);
    EventManager::AddEventListener(SHOW_SAVELOAD_PANEL, this, &KuvoLabManager::OnShowSaveLoadView);
    EventManager::AddEventListener(SHOW_CONTROL_PANEL, this, &KuvoLabManager::OnShowControlPanel);
    EventManager::AddEventListener(SHOW_ACTOR_CHANGING_PANEL, this, &KuvoLabManager::OnShowChangingPanel);
    EventManager::AddEventListener(SHOW_DIY_MIN_VIEW_PANEL, this, &KuvoLabManager::OnShowDiyMixView);
    EventManager::AddEventListener(SHOW_CHANNEL_BOX, this, &KuvoLabManager::OnShowChannelBox);
    EventManager::AddEventListener(SHOW_AI_PANEL, this, &KuvoLabManager::OnShowAIPanel);
    EventManager::AddEventListener(SHOW_DRIVE_PANEL, this, &KuvoLabManager::OnShowDrivePanel);
    EventManager::AddEventListener(SHOW_TIME_LINE_PANEL, this, &KuvoLabManager::OnShowTimeLinePanel);
    EventManager::AddEventListener(MODEL_EVENT::SELECT_TYPE, this, &KuvoLabManager::OnCameraSelectType);
    EventManager::AddEventListener(MainEvent::SCENE_RESET, this, &KuvoLabManager::OnReloadScene);
    EventManager::AddEventListener(MAIN_UI_ON_TOP_BUTTON_CLICK, this, &KuvoLabManager::OnMainUITopButtonClick);
    EventManager::AddEventListener(MAIN_UI_ON_BOTTOM_BUTTON_CLICK, this, &KuvoLabManager::OnMainUIBottomButtonClick);
    EventManager::AddEventListener(MAIN_UI_ON_RESTAR, this, &KuvoLabManager::OnMainUIBottomButtonClick);
    EventManager::AddEventListener(MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE, this,
                                   &KuvoLabManager::UpdateBottomBtnLockState);
    EventManager::AddEventListener(MODEL_EVENT::OnUndoFinish, this, &KuvoLabManager::OnUndoFinish);
    EventManager::AddEventListener(MAIN_UI_ON_SWITCH_CHANGE, this, &KuvoLabManager::OnMainUISwitchChange);
    EventManager::AddEventListener(MAIN_UI_ON_FLOAT_SWITCH_CHANGE, this, &KuvoLabManager::OnMainUIFloatSwitchChange);
    EventManager::AddEventListener(MAIN_UI_UPDATE_TOP_SHOW, this, &KuvoLabManager::OnMainUIUpdateTopShow);
    EventManager::AddEventListener(MAIN_UI_UPDATE_BOTTOM_SHOW, this, &KuvoLabManager::OnMainUIUpdateBottomShow);
    EventManager::AddEventListener(MODEL_EVENT::SELECT_TYPE_CST, this, &KuvoLabManager::OnSelectCst);
    EventManager::AddEventListener(CAM_EVENT::CAMERA_LIST_CHANGE_BY_UI, this, &KuvoLabManager::UpdateViewDropInfo);

    pages = std::make_unique<MenuPages>();

    OnShowLeftBar(true);
    // The main view's overlay and the mini view's stand-in belong to the scene: placed once, never made again.
    if (SceneObject::FindAll<MainUIView>(Inactive::Include).empty())
        Resources::Instantiate(MainUIOverlay::templatePath, UiLayer());
    if (SceneObject::FindAll<FakeMiniView>(Inactive::Include).empty())
        Resources::Instantiate(FakeMiniView::templatePath, UiLayer());
    const Ref<Canvas> canvas = EditorCanvas();
    canvasSizeDelta = canvas ? canvas->GetRect().SizeDelta() : Vec2{};
    portrait_ = CanvasIsPortrait();
    laidOutFor_ = Screen::Get().size;
    orientationRoutine_ = StartRoutine(ICheckScreenChange(portrait_));
    Log("canvasSizeDelta:{}", canvasSizeDelta);
}

// ---- Panels

void KuvoLabManager::OnShowLeftBar(bool show) {
    leftBarAsked_ = show;
    const bool shown = show && isOpenFloat && isOpenUI;
    const Ref<LeftBar> bar = Framework(_leftbar);
    if (!bar) return;
    DrawBarOverRows();
    ShowView(bar, shown);
    const Ref<LeftPanel> panel = bar->leftPanel;
    if (!panel || !panel->miniTog || !panel->miniTog->IsOn()) return;
    // The picture comes back where it was and as large, on the camera that it showed: the view layers show it only
    // once it is given a rectangle, and the painting service forgets its camera on closing.
    if (shown) {
        panel->MiniView(LeftPanel::ShownMiniCamera());
    } else {
        QueueMiniViewClose();
    }
    OnShowMiniView(shown);
}

void KuvoLabManager::OnShowArRightBar(bool show) { ShowView(Framework(arRightBar), show && isOpenFloat && isOpenUI); }
void KuvoLabManager::OnShowPreposignEditView(bool show) {
    if (show) HideAuthoringViewsBut(&_preposignEditView);
    ShowNamedView(_preposignEditView, "PreposignEditView", show && isOpenFloat && isOpenUI);
}
void KuvoLabManager::OnShowSceneEditView(bool show) {
    if (show) HideAuthoringViewsBut(&sceneEditView);
    ShowNamedView(sceneEditView, "SceneEditView", show && isOpenFloat && isOpenUI);
}
void KuvoLabManager::OnShowFaceEditView(bool show) {
    if (show) HideAuthoringViewsBut(&faceEditView);
    ShowNamedView(faceEditView, "FaceEditView", show && isOpenFloat && isOpenUI);
}
void KuvoLabManager::HideAuthoringViewsBut(const Ref<BaseView>* kept) {
    using namespace UIEvent;
    const std::pair<const Ref<BaseView>*, EventKey<bool>> views[] = {{&_preposignEditView, SHOW_PROPOSIGN_EDIT_VIEW},
                                                                     {&sceneEditView, SHOW_SCENE_EDIT_VIEW},
                                                                     {&faceEditView, SHOW_FACE_EDIT_VIEW}};
    for (const auto& [view, key] : views) {
        if (view != kept && *view && (*view)->isShowing) EventManager::Post(key, false);
    }
}
void KuvoLabManager::OnShowMiniView(bool show) { ShowView(Framework(_miniview), show); }
void KuvoLabManager::OnShowStatisticsView(bool show) { ShowView(Framework(statisticsView), show); }

void KuvoLabManager::OnShowDebugView(bool show) {
    const Ref<DebugView> board = Framework(_debugView);
    ShowView(board, show);
    if (board && show) board->SetShowType(oldSelect);
}

void KuvoLabManager::OnShowOverView(bool show) { ShowPanel(isOverViewShowing, overView, show, Making::OnAnyRequest); }
void KuvoLabManager::OnShowClipsView(bool show) {
    ShowPanel(isClipsViewShowing, clipsView, show, Making::OnAnyRequest);
}
void KuvoLabManager::OnShowLayersView(bool show) {
    ShowPanel(isLayersViewShowing, layersView, show, Making::OnAnyRequest);
}
void KuvoLabManager::OnShowSaveLoadView(bool show) {
    ShowPanel(isSaveLoadViewShowing, saveLoadView, show, Making::OnAnyRequest);
}
void KuvoLabManager::OnShowControlPanel(bool show) {
    ShowPanel(isControlPanelShowing, controlPanel, show, Making::OnAnyRequest);
}

// Listened to so that the key has its one signature; nothing opens for it.
void KuvoLabManager::OnShowChangingPanel(bool) {}

void KuvoLabManager::OnShowDiyMixView(bool show, const std::string& category) {
    if (show == isDiyMinViewShowing) return;
    if (show && !diyMixView) diyMixView = DiyMixView::Create(UiLayer());
    if (show) {
        diyMixView->Show(category);
    } else if (diyMixView) {
        diyMixView->Hide();
    }
    isDiyMinViewShowing = show;
}

void KuvoLabManager::OnShowChannelBox(bool show) { ShowPanel(ischannelBoxShowing, channelBox, show, Making::OnShow); }
void KuvoLabManager::OnShowAIPanel(bool show) { ShowPanel(isAIPanelShowing, aiPanel, show, Making::OnShow); }
void KuvoLabManager::OnShowDrivePanel(bool show) { ShowPanel(isDrivePanelShowing, drivePanel, show, Making::OnShow); }
void KuvoLabManager::OnShowTimeLinePanel(bool show) {
    ShowPanel(isTimeLinePanelShowing, timeline, show, Making::OnShow);
}

// ---- Switches

namespace {
struct OpeningCount {
    uint64_t last = 0;
};
}  // namespace

uint64_t NextOpening() { return ++EngineLocal<OpeningCount>().last; }

void ShownPanels(std::vector<ShownPanel>& panels) {
    panels.clear();
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    if (!manager) return;
    const PanelOpenings& openings = EngineLocal<PanelOpenings>();
    const auto add = [&panels, &openings](const auto& panel) {
        if (!panel || !panel->GetObject().IsActiveInHierarchy()) return;
        if (const Ref<RectTransform> rect = panel->GetObject().template GetComponent<RectTransform>()) {
            const auto opened = openings.find(&panel->GetTransform());
            panels.push_back({rect->WorldRect(), Ref<Transform>(&panel->GetTransform()),
                              opened == openings.end() ? 0 : opened->second});
        }
    };
    const KuvoLabManager& m = *manager;
    add(m.overView);
    add(m.layersView);
    add(m.clipsView);
    add(m.saveLoadView);
    add(m.channelBox);
    add(m.controlPanel);
    if (m.controlPanel) add(m.controlPanel->controlPanelDynamicView);
    add(m.aiPanel);
    add(m.drivePanel);
    add(m.timeline);
}

void ShownPanelRects(std::vector<Rect>& rects) {
    std::vector<ShownPanel>& panels = EngineLocal<std::vector<ShownPanel>>();
    ShownPanels(panels);
    rects.clear();
    for (const ShownPanel& panel : panels) rects.push_back(panel.rect);
}

std::optional<Rect> LeftBarRect() {
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    if (!manager || !manager->_leftbar || !manager->_leftbar->leftPanel) return std::nullopt;
    const LeftPanel& bar = *manager->_leftbar->leftPanel;
    if (!bar.GetObject().IsActiveInHierarchy()) return std::nullopt;
    const Ref<RectTransform> rect = bar.GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    return rect->WorldRect();
}

void KuvoLabManager::ApplyFloatingPanels(bool show, bool timelineBeforeClips) {
    Switch(overView, show && isOverViewShowing);
    Switch(channelBox, show && ischannelBoxShowing);
    Switch(controlPanel, show && isControlPanelShowing);
    Switch(aiPanel, show && isAIPanelShowing);
    if (!timelineBeforeClips) Switch(drivePanel, show && isDrivePanelShowing);
    Switch(timeline, show && isTimeLinePanelShowing);
    Switch(clipsView, show && isClipsViewShowing);
    Switch(layersView, show && isLayersViewShowing);
    Switch(saveLoadView, show && isSaveLoadViewShowing);
    if (timelineBeforeClips) Switch(drivePanel, show && isDrivePanelShowing);
}

void KuvoLabManager::OnMainUISwitchChange(bool isOn) {
    isOpenUI = isOn;
    OnShowLeftBar(isOn);
    ApplyFloatingPanels(isOn && isOpenFloat, true);
    if (isOn) {
        // The selection may have changed while the interface was off, and selections made then built no rows: the
        // rows come from what is selected now, with its lock, visibility and template rules.
        RebuildRowsFromSelection();
        return;
    }
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 0);
    ButtonParams back;
    back.name = "关闭UI";
    back.type = ButtonType::ExtendToggle;
    back.beginState = ButtonState::UnSelected;
    back.newEvent = std::string(UIEvent::MAIN_UI_ON_TOP_BUTTON_CLICK.text);
    back.eventParms = std::string("关闭UI");
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, 0, std::any(std::vector<ButtonParams>{back}));
}

void KuvoLabManager::OnMainUIFloatSwitchChange(bool isOn) {
    if (!isOpenUI) return;
    isOpenFloat = isOn;
    OnShowLeftBar(isOn);
    ApplyFloatingPanels(isOn, false);
}

// ---- A new work

void KuvoLabManager::OnReloadScene() {
    // An artwork that cannot be made is told and logged on its own; the rest of the reset still runs.
    LogTools::ShowError([this] { OpenNewArtwork(); });
    LogTools::ShowError([this] {
        EventManager::Post(LayerEvent::SHOW_SCENE_GIZMO, true);
        if (_leftbar && _leftbar->leftPanel) _leftbar->leftPanel->SetRestart();
        Switch(overView, false);
        Switch(channelBox, false);
        Switch(controlPanel, false);
        Switch(aiPanel, false);
        Switch(drivePanel, false);
        Switch(timeline, false);
        Switch(clipsView, false);
        Switch(layersView, false);
        Switch(saveLoadView, false);
        // The two panels with a switch on the left bar are closed through it, so that no switch claims a hidden panel
        // open; the others keep their remembered flags for the next interface switch.
        if (_leftbar && _leftbar->leftPanel) {
            for (const Ref<Toggle>& toggle : {_leftbar->leftPanel->daGaneTog, _leftbar->leftPanel->chanelTog}) {
                if (toggle && toggle->IsOn()) toggle->SetOn(false);
            }
        }
        if (const Ref<DisplayLayerCom> layers = World::Com<DisplayLayerCom>()) layers->Clear();
        OnCameraSelectType(ObjType::None);
    });
}

// ---- Orientation

Routine KuvoLabManager::ICheckScreenChange(bool portrait) {
    Log("屏幕切换了");
    co_await NextFrame();
    if (const Ref<Canvas> canvas = EditorCanvas()) {
        if (!canvas->scaler) canvas->scaler.emplace();
        canvas->scaler->referenceResolution = ReferenceResolution(portrait);
    }
    co_await Seconds(0.1);
    // The bar is placed anew as it was asked for: a view-only preset, which hides it, keeps it hidden.
    OnShowLeftBar(leftBarAsked_);
    PlaceFeedbackLine(portrait);
    co_await NextFrame();
    Log("屏幕切换了，广播");
    EventManager::Post(MODEL_EVENT::CHANGE_ORIENTATION, portrait);
    co_await Seconds(0.1);
    if (_leftbar && _leftbar->leftPanel) PlaceAxisCubeUnder(*_leftbar->leftPanel->GetComponent<RectTransform>());
    Log("屏幕切换了，SetMiniview");
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->AfterWaitForOrientation();
}

namespace {

constexpr float kFeedbackUnderRows = 24;
constexpr float kFeedbackAboveFirstRow = 51.56f + Style::kCell / 2 + 4 * Style::kGap;

/// Where a row's buttons lie, in canvas units: from its first to its last as far as the row's view shows them, over
/// the row's whole height.
Rect ButtonsOf(const ButtonGroup& row, float scale) {
    const Rect band = row.GetRect().WorldRect();
    const Rect content = row.content ? row.content->WorldRect() : band;
    const Rect view = row.scrollRect && row.scrollRect->viewport ? row.scrollRect->viewport->WorldRect() : content;
    const float left = std::max(view.x, content.x), right = std::min(view.Max().x, content.Max().x);
    return {left / scale, band.y / scale, std::max(0.0f, right - left) / scale, band.height / scale};
}

/// Where each active object under `root` that takes a press shows, in screen pixels.
void AddPressables(const Transform& root, std::vector<Rect>& found) {
    const SceneObject& object = root.GetObject();
    if (!object.IsActiveInHierarchy()) return;
    if (object.GetComponent<ClickHandler>() || object.GetComponent<PointerUpHandler>()) {
        if (const Ref<RectTransform> rect = object.GetComponent<RectTransform>()) found.push_back(rect->WorldRect());
    }
    for (const Ref<Transform>& child : root.Children()) AddPressables(*child, found);
}

/// The centre, between `low` and `high`, of a line `width` long that would stand at `centre` but must keep clear of
/// the `blocked` spans: in the free stretch that holds it nearest to `centre`; none where no stretch holds it.
std::optional<float> CentreClearOf(float centre, float width, float low, float high,
                                   std::vector<std::pair<float, float>> blocked) {
    std::ranges::sort(blocked);
    std::optional<float> best;
    float from = low;
    const auto consider = [&](float to) {
        if (to - from < width) return;
        const float at = std::clamp(centre, from + width / 2, to - width / 2);
        if (!best || std::abs(at - centre) < std::abs(*best - centre)) best = at;
    };
    for (const auto& [start, end] : blocked) {
        if (start > from) consider(std::min(start, high));
        from = std::max(from, end);
    }
    consider(high);
    return best;
}

/// The line covers none of the bottom rows: it stands under them where they leave it room, as on a phone held
/// upright, else at its place above the first row, and a row that reaches under it there lifts it above that row.
/// Only the rows that reach across it lift it: a page that stacks its rows high at the left, as one whose choices are
/// tried on the figure, keeps the line low, under the middle of the picture where the person is looking. While the
/// start screen shows, whose page hides the rows, the line stands in the band that the screen keeps free under its
/// own rows. What else stands at the line's height moves the line aside, as far as it must, where a stretch of the
/// screen holds it: clear of the panels beside the picture and the left bar (`beside`) where it can be, else clear at
/// least of what takes a tap on them and on the start screen (`pressables`). A panel across the bottom (`below`), as
/// the timeline, lifts the line above it as a row does: the line says what came of a tap, and must not hide the
/// panel's ruler or its rows. All are in screen pixels.
void KeepFeedbackClear(CommandFeedBack& line, const NewKuvoLabView& bar, bool portrait, std::span<const Rect> beside,
                       std::span<const Rect> pressables, std::optional<Rect> below) {
    const Ref<RectTransform> rect = line.GetComponent<RectTransform>();
    const Ref<Canvas> canvas = Canvas::Of(line);
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
    const float height = rect->SizeDelta().y;
    // What shows of the line is its backdrop, as wide as its text; its span is taken at the line's centred place.
    const Ref<RectTransform> shown =
        line.backdrop && line.backdrop->GetObject().IsActiveInHierarchy() ? line.backdrop : rect;
    const Rect across = shown->WorldRect();
    const float width = across.width / scale, centredLeft = across.x / scale - rect->AnchoredPosition().x;

    float y = kFeedbackUnderRows;
    std::vector<Rect> rows;
    if (const Ref<KuvoLabOpenUI>& start = KuvoLabManager::openUI(); !start || !start->IsShowing()) {
        float bottom = std::numeric_limits<float>::infinity();
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            const Ref<ButtonGroup> group = bar.BottomRow(row);
            if (!group || !group->GetObject().IsActiveInHierarchy()) continue;
            rows.push_back(ButtonsOf(*group, scale));
            bottom = std::min(bottom, rows.back().y);
        }
        const bool roomUnder = portrait && kFeedbackUnderRows + height + Style::kGap <= bottom;
        const bool panelUnder = below && below->y / scale < kFeedbackUnderRows + height + Style::kGap;
        if (roomUnder && !panelUnder) {
            rows.clear();
        } else if (!roomUnder) {
            y = portrait ? kFeedbackUnderRows : kFeedbackAboveFirstRow;
        }
        // Lifted above the panel, the line may then meet the rows, which lift it in turn.
        if (below) rows.push_back({below->x / scale, below->y / scale, below->width / scale, below->height / scale});
    }
    // Each lift leaves the line above a row that it met, so this ends after a pass for each row at most.
    const auto lift = [&](float left) {
        for (bool lifted = true; lifted;) {
            lifted = false;
            for (const Rect& row : rows) {
                const bool under = row.x < left + width && row.Max().x > left && row.y < y + height + Style::kGap &&
                                   row.Max().y + 2 * Style::kGap > y;
                if (!under) continue;
                y = row.Max().y + 2 * Style::kGap;
                lifted = true;
            }
        }
    };
    // How far aside of its centred place the line stands at its height, clear of what stands there.
    const auto aside = [&] {
        const auto spans = [&](std::span<const Rect> rects, std::vector<std::pair<float, float>>& blocked) {
            for (const Rect& other : rects) {
                if (other.y / scale < y + height && other.Max().y / scale > y) {
                    blocked.emplace_back(other.x / scale, other.Max().x / scale);
                }
            }
        };
        std::vector<std::pair<float, float>> buttons, panels;
        spans(pressables, buttons);
        spans(beside, panels);
        if (buttons.empty() && panels.empty()) return 0.0f;
        panels.insert(panels.end(), buttons.begin(), buttons.end());
        const float screen = static_cast<float>(Screen::Get().size.x) / scale;
        const float centre = centredLeft + width / 2, room = width + 2 * Style::kGap;
        std::optional<float> at = CentreClearOf(centre, room, 0, screen, panels);
        if (!at && !buttons.empty()) at = CentreClearOf(centre, room, 0, screen, buttons);
        return at ? *at - centre : 0.0f;
    };
    lift(centredLeft);
    float x = aside();
    // Aside, it may meet rows that it did not meet in the middle; lifted over them, it may need to stand aside no more.
    if (x != 0) {
        const float before = y;
        lift(centredLeft + x);
        if (y != before) x = aside();
    }
    if (rect->AnchoredPosition() != Vec2{x, y}) rect->SetAnchoredPosition({x, y});
}

}  // namespace

// In portrait the bottom rows stand high enough for the line beneath them; in landscape they reach the bottom edge,
// so the line goes above them.
void KuvoLabManager::PlaceFeedbackLine(bool portrait) {
    if (!feedback) return;
    feedback->GetComponent<RectTransform>()->SetAnchoredPosition(
        {0, portrait ? kFeedbackUnderRows : kFeedbackAboveFirstRow});
}

void KuvoLabManager::Update() {
    workProgress_.Poll();
    if (feedback && _labView) {
        // What the line must keep clear of besides the rows, while it shows: the panels beside the picture and the left
        // bar, and what takes a tap on them and on the start screen, whose page the rows of 新建重启 push down to it.
        std::vector<Rect> beside, pressables;
        if (feedback->backdrop && feedback->backdrop->GetObject().IsActiveInHierarchy()) {
            if (_leftbar && _leftbar->leftPanel && _leftbar->leftPanel->GetObject().IsActiveInHierarchy()) {
                beside.push_back(_leftbar->leftPanel->GetComponent<RectTransform>()->WorldRect());
                pressables.push_back(beside.back());
            }
            for (const Component* panel :
                 {static_cast<const Component*>(channelBox.Get()), static_cast<const Component*>(overView.Get())}) {
                if (!panel || !panel->GetObject().IsActiveInHierarchy()) continue;
                beside.push_back(panel->GetComponent<RectTransform>()->WorldRect());
                AddPressables(panel->GetTransform(), pressables);
            }
            if (const Ref<KuvoLabOpenUI>& start = openUI(); start && start->IsShowing()) {
                AddPressables(start->GetTransform(), pressables);
            }
        }
        std::optional<Rect> below;
        if (timeline && timeline->GetObject().IsActiveInHierarchy()) {
            below = timeline->GetComponent<RectTransform>()->WorldRect();
        }
        KeepFeedbackClear(*feedback, *_labView, portrait_, beside, pressables, below);
    }
    // A phone keeps the orientation that it started in, so the set-up runs once. A desktop window may be resized, and
    // then the layout is set up again as it was at start, so that the panels fit the new size, turned when the window
    // has crossed the square. The screen's size tells at once, where the canvas's follows a frame later.
    if (!Screen::Get().resizable || orientationRoutine_.IsRunning()) return;
    const Vec2Int screen = Screen::Get().size;
    if (screen == laidOutFor_) return;
    laidOutFor_ = screen;
    portrait_ = screen.x < screen.y;
    orientationRoutine_ = StartRoutine(ICheckScreenChange(portrait_));
}

void KuvoLabManager::LateUpdate() {
    if (!_leftbar || !_leftbar->leftPanel) return;
    LeftPanel& panel = *_leftbar->leftPanel;
    const RectTransform& bar = *panel.GetComponent<RectTransform>();
    // After this frame's changes of rows and before anything is drawn: the bar takes its place for the top rows, the
    // cube its own under it, and the rows that reach either make room.
    panel.StepBelowTopRows();
    // Also while the bar is hidden, as under the start screen: the view's cube is then placed before it first shows.
    KeepAxisCubeUnder(bar);
    const Ref<Canvas> canvas = Canvas::Of(bar);
    StackRowsBeside(LeftColumn(bar), Style::kGap * (canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1),
                    !BarStepsBelowTopRows());
}

}  // namespace KuvoLab
