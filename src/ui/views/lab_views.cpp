/*
 * Runs the lab's smaller views: the mini view's frame and camera list, the statistics panel, the
 * debug board, the version label, the 2D layer lists and a scene object's UI element. The views
 * check their template parts once while being set up and then rely on them. Most of them talk to
 * the rest of the program through events, and look up services at the time of use because a
 * service may be absent. The mini view's frame and the render it surrounds lie on different
 * canvases, so sizes flow from the render to the frame and positions from the frame to the render.
 */
#include "ui/views/lab_views.h"

#include <algorithm>

#include "common/timers/global_time_com.h"
#include "common/utils/hierarchy.h"
#include "common/utils/ui_metrics.h"
#include "common/vocabulary/enum_names.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/go_entity.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/window_drag.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/io/files.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/views/left_bar.h"
#include "ui/widgets/pickers/item_lists.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

/// The size of the canvas that holds the element.
Vec2 CanvasSize(const Component& element) {
    // Inactive parents count, so a hidden view can be measured too. A missing canvas throws rather
    // than giving a zero size, which callers would divide by.
    const Ref<Canvas> canvas = element.GetComponentInParent<Canvas>(Inactive::Include);
    if (!canvas) throw Error("{} lies on no canvas", element.GetObject().name);
    return canvas->GetRect().Size();
}

Ref<LeftPanel> TheLeftPanel() {
    // Hidden panels are found as well; of several the last one is taken, and with none the result
    // is null.
    const std::vector<Ref<LeftPanel>> panels = SceneObject::FindAll<LeftPanel>(Inactive::Include);
    return panels.empty() ? nullptr : panels.back();
}

template <class Message>
void Queue(pb::Command::Method method, const Message& request) {
    // The request enters through the bridge's receiving side as a packed command, so the view does
    // not carry it out itself.
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, request));
}

}  // namespace

// ---- The mini view

void MiniView::BindEvent() {
    // The debug button follows the debug mode from the start, shown or not.
    EventManager::AddEventListener(UIEvent::EVENT_SHOW_DEBUG_PANNEL, this, &MiniView::OnDebugMode);
}

void MiniView::Init() {
    if (!closeBtn || !openViewTog || !viewLayout || !viewDesTe || !miniRect || !wDrad || !fakeBtn) {
        // The later methods use these parts without testing them, so an incomplete template has to
        // stop here.
        throw Error("The template {} lacks a part of the mini view", TemplatePath("MiniView"));
    }
    closeBtn->clicked.Add(this, &MiniView::CloseMiniView);
    fakeBtn->clicked.Add(this, &MiniView::FakeMiniView);
    // A debug mode switched on before the view was made shows the button as well.
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    // Without a harness there is no debug mode, and the button stays hidden.
    fakeBtn->GetObject().SetActive(harness && harness->ShowDebugPannel());
    // The toggle starts on without raising `changed`; the list is first built by OnShow, which
    // reads this state.
    openViewTog->SetOnSilently(true);
    // The new value is ignored because UpdateViewDropInfo reads the toggle itself, which lets
    // events and OnShow call the same method.
    openViewTog->changed.Add([this](bool) { UpdateViewDropInfo(); });
    wDrad->dragged.Add(this, &MiniView::SyncMiniTexturePos);
}

void MiniView::OnShow() {
    BaseView::OnShow();
    // No refresh events arrive while the view is hidden, so the list is brought up to date on each
    // showing.
    UpdateViewDropInfo();
    EventManager::AddEventListener(UIEvent::MINI_VIEW_UPDATE_UIPOS, this, &MiniView::ResetRectPos);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &MiniView::OnOrientationChange);
    EventManager::AddEventListener(UIEvent::OVER_VIEW_REFRESH, this, &MiniView::UpdateViewDropInfo);
}

void MiniView::OnHide() {
    // These removals mirror the additions in OnShow; a listener missing here would be added again
    // with the next showing.
    EventManager::RemoveEventListener(UIEvent::MINI_VIEW_UPDATE_UIPOS, this, &MiniView::ResetRectPos);
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &MiniView::OnOrientationChange);
    EventManager::RemoveEventListener(UIEvent::OVER_VIEW_REFRESH, this, &MiniView::UpdateViewDropInfo);
    BaseView::OnHide();
}

void MiniView::OnDebugMode(bool on) {
    // BindEvent adds this listener without checking the template's parts, which is left to Init,
    // hence the test.
    if (fakeBtn) fakeBtn->GetObject().SetActive(on);
}

void MiniView::UpdateViewDropInfo() {
    const bool open = openViewTog->IsOn();
    viewLayout->GetObject().SetActive(open);
    // A closed list is not kept current; switching the toggle on builds it anew.
    if (!open) return;
    const Ref<CameraCom> cameraService = World::Com<CameraCom>();
    const bool timeView = cameraService && cameraService->IsTimeView(true);
    cameras.clear();
    cameraNames.clear();
    std::string chosen;
    // The previous choice is read before SetStrArr replaces the items. The index may be unset or
    // beyond the end, so both are tested.
    if (viewLayout->curItem && *viewLayout->curItem < viewLayout->Items.size()) {
        chosen = viewLayout->Items[*viewLayout->curItem].des;
    }
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    // Without the painting service -1 stands for no camera, so that number is not taken for the
    // default camera, 0.
    const int shown = painting ? painting->miniVCameraID : -1;

    // Labels are keys: a second camera with the same number keeps the first one's entry.
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        cameras.emplace_back(camera);
        std::string label;
        if (camera.cameraIndex != 0) {
            label = "摄像机" + std::to_string(camera.cameraIndex);
            cameraNames.try_emplace(label, camera.cameraIndex);
        } else {
            // Camera 0 gives two entries, the default view and the time view, both with the number
            // 0. They differ by label only, so OnPickView has to compare the label.
            label = std::string(kDefaultView);
            cameraNames.try_emplace(label, 0);
            cameraNames.try_emplace(std::string(kTimeView), 0);
        }
        // The camera now shown replaces the remembered choice; that one survives only when no
        // camera matches.
        if (camera.cameraIndex == shown) chosen = label;
    });

    std::vector<std::string> labels;
    for (const auto& [label, index] : cameraNames) labels.push_back(label);
    // The list keeps the callback, so it holds a handle that can be tested rather than a bare
    // `this`.
    const Ref<MiniView> self = *this;
    viewLayout->SetStrArr(labels, [self](const VerticalItem& item) {
        if (self) self->OnPickView(item.des);
    });
    // This comes last because the time view shares number 0 with the default view: the loop alone
    // would have chosen the default label.
    if (timeView) chosen = std::string(kTimeView);
    if (!chosen.empty()) {
        // Selection goes by label and needs the new rows, so it follows SetStrArr. With nothing
        // chosen, the old text stays.
        viewLayout->SetSelectItem(chosen);
        viewDesTe->SetText(chosen);
    }
}

void MiniView::OnPickView(const std::string& label) {
    Log("选中了Mini视图:{}", label);
    viewDesTe->SetText(label);
    const bool time = label == kTimeView;
    const Ref<LeftPanel> panel = TheLeftPanel();
    if (!panel) return;
    // The flag is sent for every choice, so picking a camera also leaves the time view. The time
    // view itself needs no camera number and is finished after this.
    panel->SendIsTimeView(true, time);
    if (!time) {
        const auto found = cameraNames.find(label);
        if (found == cameraNames.end()) return;
        // A list made before a restart or a clearing of the scene may name a camera that is gone: it is made again.
        if (!CameraCom::FindCamera(found->second)) return UpdateViewDropInfo();
        panel->MiniView(found->second);
    }
}

Ref<RectTransform> MiniView::MiniCameraRect() {
    // Only a rectangle that was found is kept; after a null result the next call searches again,
    // as the layers may come up later.
    if (_miniCameraRect) return _miniCameraRect;
    const Ref<LayerCom> layerService = World::Com<LayerCom>();
    const Ref<LayersComponent> layers = layerService ? layerService->getLayers() : nullptr;
    if (!layers || !layers->miniView) return nullptr;
    const Ref<Transform> parent = layers->miniView->GetTransform().Parent();
    // It is the parent of the mini view's layer that is measured and moved, not the layer itself.
    _miniCameraRect = parent ? parent->GetObject().GetComponent<RectTransform>() : nullptr;
    return _miniCameraRect;
}

void MiniView::SyncMiniTexturePos() {
    const Ref<RectTransform> render = MiniCameraRect();
    if (!render) return;
    // The render's frame hangs from the bottom-left corner of its canvas by its own, while this frame is centred in
    // the view: their corners on the screen are what must meet.
    const Vec2 scale = CanvasSize(*render) / ToVec2(Screen::Get().size);
    const Vec2 corner = miniRect->WorldRect().Min();
    // The scale turns screen pixels into units of the render's canvas: for a canvas 960 wide on a
    // screen of 1920 it is 0.5, so a corner at pixel 400 lands at 200.
    render->SetAnchoredPosition3D({corner.x * scale.x, corner.y * scale.y, 0});
}

void MiniView::ResetUIRect() {
    const Ref<RectTransform> render = MiniCameraRect();
    if (!render) return;
    const Vec2 renderCanvas = CanvasSize(*render), canvas = CanvasSize(*this);
    const Vec2 size = render->Size();
    // The same share of the canvas is kept on both sides: a render 480 wide on a canvas of 1920
    // takes a quarter, so on a canvas of 1280 the frame becomes 320 wide.
    miniRect->SetSizeDelta({size.x * canvas.x / renderCanvas.x, size.y * canvas.y / renderCanvas.y});
}

void MiniView::ResetToOriginPos() {
    // The difference of the upper right corners moves the frame into that corner. With centred
    // pivots, a view of 1280 by 720 and a frame of 432 by 243 give 640 - 216 = 424 and 360 - 121.5
    // = 238.5.
    const Vec2 offset = rect->LocalRect().Max() - miniRect->LocalRect().Max();
    miniRect->SetAnchoredPosition3D({offset.x, offset.y, miniRect->AnchoredPosition3D().z});
}

void MiniView::ClampToArea() {
    const Rect view = rect->LocalRect(), frame = miniRect->LocalRect();
    const Vec3 at = miniRect->AnchoredPosition3D();
    // The lower bound puts the frame's left or bottom edge on the view's, the upper one its right
    // or top edge. In a frame larger than the view the bounds would cross, which std::clamp does
    // not allow; std::max then makes them equal and pins the frame to the left or bottom.
    miniRect->SetAnchoredPosition3D(
        {std::clamp(at.x, view.x - frame.x, std::max(view.x - frame.x, view.Max().x - frame.Max().x)),
         std::clamp(at.y, view.y - frame.y, std::max(view.y - frame.y, view.Max().y - frame.Max().y)), at.z});
}

void MiniView::ResetRectPos() {
    // The order matters: clamping needs the new size, and the render must follow the frame's final
    // place.
    ResetUIRect();
    ClampToArea();
    SyncMiniTexturePos();
}

void MiniView::OnOrientationChange(bool) {
    // After a turn the old place means little, so the frame returns to the upper right corner
    // instead of being clamped. The size again comes first, since the corner is worked out from
    // it.
    ResetUIRect();
    ResetToOriginPos();
    SyncMiniTexturePos();
}

// ---- Statistics

std::string_view StatisticsView::Label(StType type) {
    // The labels are indexed by the value of StType, so their order must match both the enum and
    // the `counts` array in UpdateShow.
    static constexpr std::string_view kLabels[kTypes] = {"个数",   "面数",     "角色",   "道具", "场景",
                                                         "面片",   "特效",     "摄像机", "灯光", "路径",
                                                         "定位器", "关系节点", "组",     "音频"};
    return kLabels[static_cast<int>(type)];
}

void StatisticsView::BindEvent() {
    if (!closeBtn || !itemPrefab)
        throw Error("The template {} lacks a part of the statistics", TemplatePath("StatisticsView"));
    closeBtn->clicked.Add(this, &StatisticsView::CloseMiniView);
    // The row stays as a hidden pattern; InitShow copies it and switches each copy on.
    itemPrefab->SetActive(false);
}

void StatisticsView::Init() { InitShow(); }

void StatisticsView::InitShow() {
    const Ref<Transform> parent = itemPrefab->GetTransform().Parent();
    for (int i = 0; i < kTypes; ++i) {
        const auto type = static_cast<StType>(i);
        const Ref<SceneObject> row(KuvoUtils::InstanChild(itemPrefab->GetTransform(), parent)->GetObject());
        row->GetTransform().SetLocalScale({1, 1, 1});
        row->SetActive(true);
        const Ref<Transform> des = row->GetTransform().Find("desTe"), num = row->GetTransform().Find("numTe");
        if (!des || !num) throw Error("The statistics row lacks \"desTe\" or \"numTe\"");
        des->GetObject().GetComponent<Text>()->SetText(std::string(Label(type)));
        const Ref<Text> number = num->GetObject().GetComponent<Text>();
        // The number stays blank until the first timer of UpdateShow has run.
        number->SetText("");
        // The text is kept by type, so later updates need no search through the rows.
        numDic[type] = number;
    }
}

void StatisticsView::OnShow() {
    BaseView::OnShow();
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &StatisticsView::OnOrientationChange);
    EventManager::AddEventListener(UIEvent::UPDATE_STATISTICS_INFO, this, &StatisticsView::UpdateShow);
    UpdateShow();
}

void StatisticsView::OnHide() {
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &StatisticsView::OnOrientationChange);
    EventManager::RemoveEventListener(UIEvent::UPDATE_STATISTICS_INFO, this, &StatisticsView::UpdateShow);
    BaseView::OnHide();
}

void StatisticsView::UpdateShow() {
    const Ref<GlobalTimeCom> timers = World::Com<GlobalTimeCom>();
    if (!timers) return;
    const Ref<StatisticsView> self = *this;
    // The counting happens in the timer's callback, not here. By then the view or the assets
    // service may be gone, so both are tested there.
    timers->AddTimer(std::string(kTimerKey), 50, 1, [self](int) {
        const Ref<AssetsCom> assets = World::Com<AssetsCom>();
        if (!self || !assets) return;
        const pb::GetProjectInfo info = assets->GetCurSceneInfo();
        // These follow the order of StType, as the labels do: index 0 is the total and index 1 the
        // faces.
        const int counts[kTypes] = {info.num(),     info.tris(),     info.actor(),  info.prop(),  info.scene(),
                                    info.quad(),    info.effect(),   info.camera(), info.light(), info.path(),
                                    info.locator(), info.relation(), info.group(),  info.audio()};
        for (auto& [type, number] : self->numDic) {
            if (number) number->SetText(std::to_string(counts[static_cast<int>(type)]));
        }
    });
}

void StatisticsView::OnOrientationChange(bool) {
    const Ref<Transform> parent = GetTransform().Parent();
    const Ref<RectTransform> parentRect = parent ? parent->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!parentRect) return;
    // The panel's right edge meets the parent's and its height offset becomes 0. With centred
    // pivots, a parent 1920 wide and a panel of 340 give x = 960 - 170 = 790.
    rect->SetAnchoredPosition3D(
        {parentRect->LocalRect().Max().x - rect->LocalRect().Max().x, 0, rect->AnchoredPosition3D().z});
}

// The button only announces the wish to close; hiding the panel is up to whoever handles the
// event.
void StatisticsView::CloseMiniView() { EventManager::Post(UIEvent::SHOW_STATISTICS_VIEW, false); }

// ---- The debug board

void DebugView::BindEvent() {
    if (!togPrefab || !closeBtn || !changeOriBtn)
        throw Error("The template {} lacks a part of the debug board", TemplatePath("DebugView"));
    using enum ObjType;
    constexpr std::pair<ObjType, const char*> kEntries[] = {
        {Camera, "单选\n摄像机"}, {Light, "单选\n灯光"},  {Path, "单选\n路径"}, {Locator, "单选\n定位器"},
        {Group, "单选\n组"},      {Actor, "单选\n角色"},  {Prop, "单选\n道具"}, {Scene, "单选\n场景"},
        {Quad, "单选\n面片"},     {Effect, "单选\n特效"}, {None, "无选定"},     {MultiSelect, "多选"}};
    // The toggles are null until Init makes them. This must run first, because Init walks `datas`
    // and its `at` throws if the entry for None is absent.
    for (const auto& [type, label] : kEntries) datas.insert_or_assign(type, SelectTypeStruct{label, nullptr});
}

void DebugView::Init() {
    togPrefab->SetActive(false);
    const Ref<Transform> parent = togPrefab->GetTransform().Parent();
    for (auto entry = datas.begin(); entry != datas.end(); ++entry) {
        const ObjType type = entry->first;
        const Ref<SceneObject> copy(KuvoUtils::InstanChild(togPrefab->GetTransform(), parent)->GetObject());
        copy->SetActive(true);
        SelectTypeStruct& data = entry.value();
        data.tog = copy->GetComponent<Toggle>();
        if (!data.tog) throw Error("The debug board's toggle template carries no toggle");
        if (const Ref<Transform> label = copy->GetTransform().Find("desTe")) {
            label->GetObject().GetComponent<Text>()->SetText(data.name);
        }
        // The type is captured by value, so each toggle reports its own kind after the loop has
        // moved on.
        data.tog->changed.Add([this, type](bool isOn) { OnToggleChange(type, isOn); });
    }
    // None is switched on while isInitFinish is still false, so OnToggleChange drops the event and
    // building the board does not change the selection mode.
    datas.at(ObjType::None).tog->SetOn(true);
    closeBtn->clicked.Add(this, &DebugView::OnCloseView);
    changeOriBtn->clicked.Add(this, &DebugView::OnChangeOrientation);
    // The copies were added after the button, so it is moved to the end again to come last in the
    // grid.
    changeOriBtn->GetTransform().SetAsLastSibling();
    isInitFinish = true;
}

// Each time it is enabled, the board moves behind its siblings in order and so is drawn over them.
void DebugView::OnEnable() { GetTransform().SetAsLastSibling(); }

void DebugView::SetShowType(ObjType type) {
    const auto found = datas.find(type);
    if (found != datas.end() && found->second.tog) found->second.tog->SetOn(true);
}

void DebugView::OnToggleChange(ObjType type, bool isOn) {
    // Moving from one toggle to another changes two of them; only the one that goes on posts, so
    // listeners hear of one choice.
    if (isOn && isInitFinish) EventManager::Post(MODEL_EVENT::SELECT_TYPE, type);
}

void DebugView::OnCloseView() {
    // The board hides first, so that listeners which refresh the top bar find it already closed.
    OnHide();
    EventManager::Post(UIEvent::MAIN_UI_UPDATE_TOP_SHOW);
}

void DebugView::OnChangeOrientation() {
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, false);
    Log("横竖屏切换：{}", ToString(Screen::Get().Orientation()));
    pb::SetScreenOrientation request;
    // The choice rests on the board's own flag, while the screen's orientation is only logged. It
    // starts as true, so the first press asks for landscape and the second for portrait.
    request.set_oritype(isPortrait ? pb::SetScreenOrientation::Landscape : pb::SetScreenOrientation::Portrait);
    Queue(pb::Command::SetScreenOrientation, request);
    isPortrait = !isPortrait;
    OnCloseView();
}

// ---- The version

void VersionViewer::OnStart() {
    if (text) text->SetText(GetTextFromStreamingAssets("version"));
}

std::string VersionViewer::GetTextFromStreamingAssets(const std::string& path) {
    // The file ships beside the program, so it is read at once rather than fetched over a request.
    const std::filesystem::path file = StreamingAssetsFolder() / path;
    try {
        // A missing or unreadable file costs only the text: the failure is logged and the label
        // gets an empty string.
        return ReadTextFile(file);
    } catch (const std::exception& failure) {
        LogWarning("The version cannot be read from {}: {}", file.string(), failure.what());
        return {};
    }
}

void VersionViewer::ShowDebugPannel() {
    // The count runs down with each press: from 3, two presses return here and the third goes on.
    // It is then held at 0, so each later press passes at once.
    if (--count > 0) return;
    count = 0;
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->SetShowDebugPannel(true);
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("打开调试"));
}

// ---- The 2D layers and the artwork pages

void Layer2DPanel::BindEvent() {
    // Binds a button by its name in the template before attaching the action, so the handlers
    // below can use the button without a test.
    const auto find = [this](Ref<Button>& button, std::string_view name, void (Layer2DPanel::*action)()) {
        BindRequired(button, name);
        button->clicked.Add(this, action);
    };
    find(createLayerTog, "createLayerTog", &Layer2DPanel::OnCreatLayerBtnClick);
    find(showRankTog, "showRankTog", &Layer2DPanel::OnShowRankBtnClick);
    find(logicRankTog, "logicRankTog", &Layer2DPanel::OnLogicRankBtnClick);
}

void Layer2DPanel::OpenList(const Button& button, std::string_view name, std::vector<std::string> entries) {
    Log("{}", name);
    const Ref<RectTransform> at = button.GetComponent<RectTransform>();
    if (!at) throw Error("The button {} has no rectangle", name);
    const Ref<VerticalLayoutView> list = VerticalLayoutView::SetShow(KuvoUtils::GetRectWordPos(*at), true);
    // The action holds its own copy of the entries, since the list calls it after this method has
    // returned. The index is checked before it is used.
    list->SetStrArr(entries).SetAction([entries](int index) {
        if (index >= 0 && index < static_cast<int>(entries.size())) Log("{}", entries[index]);
    });
}

void Layer2DPanel::OnCreatLayerBtnClick() { OpenList(*createLayerTog, "新建图层", {"3D图层"}); }
void Layer2DPanel::OnShowRankBtnClick() {
    // Names repeat here, which works because the list reports an index and not a label.
    OpenList(*showRankTog, "显示排序", {"2D图层", "2D图层", "3D图层", "2D图层", "3D图层", "2D图层", "背景"});
}
void Layer2DPanel::OnLogicRankBtnClick() {
    OpenList(*logicRankTog, "逻辑排序", {"合并顶层", "3D图层", "合并底层", "背景"});
}

// The list is opened and closed through static calls and is not owned by the panel, so it has to
// be hidden explicitly when the panel goes.
void Layer2DPanel::OnDisable() { VerticalLayoutView::SetHide(); }

void PagePanel::OnArchiveWorksBtnClick(bool isOn) {
    // Switching off stays silent, so a change of page gives one tip, not two.
    if (isOn) EventManager::Tips("作品存档");
}
void PagePanel::OnArchive3DBtnClick(bool isOn) {
    if (isOn) EventManager::Tips("3D存档");
}

// ---- A UI element of a scene object

void ObjectSelectUI::OnStart() { originPos = GetTransform().LocalPosition(); }

void ObjectSelectUI::OnClick(const PointerEvent&) {
    const Ref<GoEntity> entity = GetComponent<GoEntity>();
    const Ref<ArchiveBase> archive = GetComponent<ArchiveBase>();
    const Ref<InputCom> input = World::Com<InputCom>();
    if (!entity || !archive || !input) return;
    // The input service moves the marker and the selection list together, so what a later command acts on is what
    // was tapped.
    input->SelectTargetObject(entity, true, true, true);
    // A bone target left from an earlier selection is dropped, since a whole object is now chosen.
    if (const Ref<OptModelIkCom> bones = World::Com<OptModelIkCom>()) bones->SetTarget(nullptr);
    // The two enums are matched by name, not by number; a node type without a namesake in ObjType
    // counts as None.
    const ObjType type = TryParseEnum<ObjType>(pb::NodeType_Name(archive->nodeType)).value_or(ObjType::None);
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, type);
}

void ObjectSelectUI::OnBeginDrag(const PointerEvent&) {}

// The end of one drag becomes the start of the next; otherwise the next drag would begin from the
// old place and the element would jump.
void ObjectSelectUI::OnDrop(const PointerEvent&) { originPos = GetTransform().LocalPosition(); }

void ObjectSelectUI::OnDrag(const PointerEvent& event) {
    // The finger's way on the screen, in the element's own units, so that the element stays under it.
    Vec2 moved = event.position - event.pressPosition;
    // The ratio of screen width to own width is the element's scale: 200 pixels for 100 units is
    // 2, so a move of 30 pixels becomes 15 units. The tests on width and scale prevent a division
    // by zero.
    if (const Ref<RectTransform> rect = GetComponent<RectTransform>(); rect && rect->Size().x > 0) {
        const float scale = rect->WorldRect().width / rect->Size().x;
        if (scale > 0) moved = moved / scale;
    }
    // The way is counted from the press and added to the fixed start, so steps do not accumulate
    // and depth stays unchanged.
    GetTransform().SetLocalPosition({originPos.x + moved.x, originPos.y + moved.y, originPos.z});
}

}  // namespace KuvoLab
