#include "ui/views/mini_view.h"

#include <algorithm>
#include <optional>

#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/window_drag.h"
#include "platform/device/screen.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/archive_camera.h"
#include "ui/coordinator/shown_panels.h"
#include "ui/editor_keys.h"
#include "ui/views/left_bar.h"
#include "ui/views/left_panel.h"
#include "ui/widgets/pickers/item_lists.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

namespace {

/// Between the frame and the list of cameras beside it, in the frame's units.
constexpr float kListGap = 4;

/// The size of the canvas that holds the element.
Vec2 CanvasSize(const Component& element) {
    const Ref<Canvas> canvas = element.GetComponentInParent<Canvas>(Inactive::Include);
    if (!canvas) throw Error("{} lies on no canvas", element.GetObject().name);
    return canvas->GetRect().Size();
}

Ref<LeftPanel> TheLeftPanel() {
    const std::vector<Ref<LeftPanel>> panels = SceneObject::FindAll<LeftPanel>(Inactive::Include);
    return panels.empty() ? nullptr : panels.back();
}

}  // namespace

void MiniView::BindEvent() {
    // The debug button follows the debug mode from the start, shown or not.
    EventManager::AddEventListener(UIEvent::EVENT_SHOW_DEBUG_PANNEL, this, &MiniView::OnDebugMode);
}

void MiniView::Init() {
    if (!closeBtn || !openViewTog || !viewLayout || !viewDesTe || !miniRect || !wDrad || !fakeBtn) {
        throw Error("The template {} lacks a part of the mini view", TemplatePath("MiniView"));
    }
    closeBtn->clicked.Add(this, &MiniView::CloseMiniView);
    fakeBtn->clicked.Add(this, &MiniView::FakeMiniView);
    // A debug mode switched on before the view was made shows the button as well.
    const Ref<TestHarness> harness = FindEditorPanel<TestHarness>();
    fakeBtn->GetObject().SetActive(harness && harness->ShowDebugPannel());
    openViewTog->SetOnSilently(true);
    openViewTog->changed.Add([this](bool) { UpdateViewDropInfo(); });
    wDrad->dragged.Add(this, &MiniView::SyncMiniTexturePos);
    wDrad->dragged.Add(this, &MiniView::PlaceViewList);
    const Ref<RectTransform> list = viewLayout->GetComponent<RectTransform>();
    if (!list) throw Error("The mini view's camera list has no rectangle");
    _listOverPicture = list->AnchoredPosition();
}

void MiniView::CloseMiniView() {
    // The switch owns the mini view's coming and going: the picture, the frame and the remembered choice follow it.
    const Ref<LeftPanel> bar = FindEditorPanel<LeftPanel>();
    if (!bar || !bar->miniTog) throw Error("The mini view cannot close without the left bar's switch");
    bar->miniTog->SetOn(false);
}

void MiniView::OnShow() {
    BaseView::OnShow();
    UpdateViewDropInfo();
    EventManager::AddEventListener(UIEvent::MINI_VIEW_UPDATE_UIPOS, this, &MiniView::ResetRectPos);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &MiniView::OnOrientationChange);
    EventManager::AddEventListener(UIEvent::OVER_VIEW_REFRESH, this, &MiniView::UpdateViewDropInfo);
    // The frame belongs over the picture: where it already shows, and wherever it is placed while the frame shows.
    if (const Ref<LayerCom> layerService = World::Com<LayerCom>()) {
        layerService->miniViewPlaced.Add(this, &MiniView::OnMiniTexturePlaced);
    }
    FollowMiniTexture();
}

void MiniView::OnHide() {
    EventManager::RemoveEventListener(UIEvent::MINI_VIEW_UPDATE_UIPOS, this, &MiniView::ResetRectPos);
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &MiniView::OnOrientationChange);
    EventManager::RemoveEventListener(UIEvent::OVER_VIEW_REFRESH, this, &MiniView::UpdateViewDropInfo);
    if (const Ref<LayerCom> layerService = World::Com<LayerCom>()) {
        layerService->miniViewPlaced.Remove(this, &MiniView::OnMiniTexturePlaced);
    }
    BaseView::OnHide();
}

void MiniView::OnMiniTexturePlaced() {
    FollowMiniTexture();
    UpdateViewDropInfo();
}

void MiniView::OnDebugMode(bool on) {
    if (fakeBtn) fakeBtn->GetObject().SetActive(on);
}

void MiniView::UpdateViewDropInfo() {
    const bool open = openViewTog->IsOn();
    viewLayout->GetObject().SetActive(open);
    if (!open) return;
    const Ref<CameraCom> cameraService = World::Com<CameraCom>();
    const bool timeView = cameraService && cameraService->IsTimeView(true);
    cameras.clear();
    cameraNames.clear();
    std::string chosen;
    if (viewLayout->curItem && *viewLayout->curItem < viewLayout->Items.size()) {
        chosen = viewLayout->Items[*viewLayout->curItem].des;
    }
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    const int shown = painting ? painting->miniVCameraID : -1;

    // Labels are keys: a second camera with the same number keeps the first one's entry.
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        cameras.emplace_back(camera);
        std::string label;
        if (camera.cameraIndex != 0) {
            label = "摄像机" + std::to_string(camera.cameraIndex);
            cameraNames.try_emplace(label, camera.cameraIndex);
        } else {
            label = std::string(kDefaultView);
            cameraNames.try_emplace(label, 0);
            cameraNames.try_emplace(std::string(kTimeView), 0);
        }
        if (camera.cameraIndex == shown) chosen = label;
    });

    std::vector<std::string> labels;
    for (const auto& [label, index] : cameraNames) labels.push_back(label);
    const Ref<MiniView> self = *this;
    viewLayout->SetStrArr(labels, [self](const VerticalItem& item) {
        if (self) self->OnPickView(item.des);
    });
    if (timeView) chosen = std::string(kTimeView);
    if (!chosen.empty()) {
        viewLayout->SetSelectItem(chosen);
        viewDesTe->SetText(chosen);
    }
    PlaceViewList();
}

void MiniView::PlaceViewList() {
    if (!viewLayout->GetObject().IsActiveInHierarchy()) return;
    RectTransform& list = *viewLayout->GetComponent<RectTransform>();
    const Vec2 units = miniRect->Size();
    const Ref<LinearLayout> column =
        viewLayout->btnParent ? viewLayout->btnParent->GetObject().GetComponent<LinearLayout>() : nullptr;
    if (!column || units.x <= 0 || units.y <= 0) return;
    // Everything is measured on the screen and placed back in the frame's own units.
    const Rect frame = miniRect->WorldRect(), area = rect->WorldRect();
    const float perUnit = frame.width / units.x;
    const Vec2 extent = Vec2{list.Size().x, column->PreferredSize(1).value_or(0)} * perUnit;
    const float gap = kListGap * perUnit;

    struct Side {
        float room, needed;
        Vec2 anchor, pivot, offset;
    };
    const Side sides[] = {
        {frame.x - area.x, extent.x, {0, 1}, {1, 1}, {-kListGap, 0}},
        {area.Max().x - frame.Max().x, extent.x, {1, 1}, {0, 1}, {kListGap, 0}},
        {frame.y - area.y, extent.y, {0, 0}, {0, 1}, {0, -kListGap}},
        {area.Max().y - frame.Max().y, extent.y, {0, 1}, {0, 0}, {0, kListGap}},
    };
    // A side where the list would cover a button of the menus or the bars is taken only when no side with room is
    // clear of them: the frame opens at the top of the screen, beside the top row's buttons.
    std::vector<Rect> buttons = MenuButtonRects(true);
    if (const std::optional<Rect> bar = LeftBarRect()) buttons.push_back(*bar);
    const auto covers = [&buttons](const Rect& at) {
        return std::ranges::any_of(buttons, [&at](const Rect& button) {
            const Rect both = at.Intersection(button);
            return both.width > 0 && both.height > 0;
        });
    };
    const Side* chosen = nullptr;
    Vec2 chosenShift;
    for (const Side& side : sides) {
        if (side.room < side.needed + gap) continue;
        // Beside the frame the list starts at its top, raised as far as it must be to end on the screen; under or over
        // it, at its left, moved in from the screen's right edge.
        const Rect at{frame.x + side.anchor.x * frame.width + side.offset.x * perUnit - side.pivot.x * extent.x,
                      frame.y + side.anchor.y * frame.height + side.offset.y * perUnit - side.pivot.y * extent.y,
                      extent.x, extent.y};
        const Vec2 shift{std::min(0.0f, area.Max().x - at.Max().x), std::max(0.0f, area.y - at.y)};
        const bool clear = !covers({at.x + shift.x, at.y + shift.y, at.width, at.height});
        if (chosen && !clear) continue;
        chosen = &side;
        chosenShift = shift;
        if (clear) break;
    }
    if (chosen) {
        list.SetAnchors(chosen->anchor);
        list.SetPivot(chosen->pivot);
        list.SetAnchoredPosition(chosen->offset + chosenShift / perUnit);
        return;
    }
    list.SetAnchors({0, 1});
    list.SetPivot({0, 1});
    list.SetAnchoredPosition(_listOverPicture);
}

void MiniView::OnPickView(const std::string& label) {
    Log("选中了Mini视图:{}", label);
    viewDesTe->SetText(label);
    const bool time = label == kTimeView;
    const Ref<LeftPanel> panel = TheLeftPanel();
    if (!panel) return;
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
    if (_miniCameraRect) return _miniCameraRect;
    const Ref<LayerCom> layerService = World::Com<LayerCom>();
    const Ref<LayersComponent> layers = layerService ? layerService->getLayers() : nullptr;
    if (!layers || !layers->miniView) return nullptr;
    const Ref<Transform> parent = layers->miniView->GetTransform().Parent();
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
    render->SetAnchoredPosition3D({corner.x * scale.x, corner.y * scale.y, 0});
}

void MiniView::FollowMiniTexture() {
    const Ref<RectTransform> render = MiniCameraRect();
    if (!render || !render->GetObject().IsActiveInHierarchy()) return;
    const Rect picture = render->WorldRect();
    if (picture.width <= 0 || picture.height <= 0) return;
    ResetUIRect();
    // The corners meet on the screen; the step is taken back into the frame's own units.
    const Rect frame = miniRect->WorldRect();
    const Vec2 size = miniRect->Size();
    if (size.x <= 0 || size.y <= 0) return;
    const Vec2 perUnit{frame.width / size.x, frame.height / size.y};
    const Vec2 step = (picture.Min() - frame.Min()) / perUnit;
    const Vec3 at = miniRect->AnchoredPosition3D();
    miniRect->SetAnchoredPosition3D({at.x + step.x, at.y + step.y, at.z});
    ClampToArea();
    SyncMiniTexturePos();
}

void MiniView::ResetUIRect() {
    const Ref<RectTransform> render = MiniCameraRect();
    if (!render) return;
    const Vec2 renderCanvas = CanvasSize(*render), canvas = CanvasSize(*this);
    const Vec2 size = render->Size();
    miniRect->SetSizeDelta({size.x * canvas.x / renderCanvas.x, size.y * canvas.y / renderCanvas.y});
}

Rect MiniView::Area() const {
    Rect view = rect->LocalRect();
    const Rect onScreen = rect->WorldRect();
    if (view.width <= 0 || view.height <= 0 || onScreen.width <= 0) return view;
    const float perUnit = onScreen.width / view.width;
    const Vec2 frame = miniRect->LocalRect().Size();
    float below = onScreen.Max().y;
    for (const Rect& button : MenuButtonRects(false)) {
        if (button.Center().y > onScreen.Center().y) below = std::min(below, button.y);
    }
    const float band = (onScreen.Max().y - below) / perUnit + kListGap;
    if (below < onScreen.Max().y && view.height - band >= frame.y) view.height -= band;
    if (const std::optional<Rect> bar = ViewBarRect()) {
        const float strip = (onScreen.Max().x - bar->x) / perUnit + kListGap;
        if (bar->x > onScreen.Center().x && view.width - strip >= frame.x) view.width -= strip;
    }
    return view;
}

void MiniView::ResetToOriginPos() {
    const Vec2 offset = Area().Max() - miniRect->LocalRect().Max();
    miniRect->SetAnchoredPosition3D({offset.x, offset.y, miniRect->AnchoredPosition3D().z});
}

void MiniView::ClampToArea() {
    const Rect view = Area(), frame = miniRect->LocalRect();
    const Vec3 at = miniRect->AnchoredPosition3D();
    miniRect->SetAnchoredPosition3D(
        {std::clamp(at.x, view.x - frame.x, std::max(view.x - frame.x, view.Max().x - frame.Max().x)),
         std::clamp(at.y, view.y - frame.y, std::max(view.y - frame.y, view.Max().y - frame.Max().y)), at.z});
}

void MiniView::ResetRectPos() {
    ResetUIRect();
    ClampToArea();
    SyncMiniTexturePos();
    PlaceViewList();
}

void MiniView::OnOrientationChange(bool) {
    ResetUIRect();
    ResetToOriginPos();
    SyncMiniTexturePos();
    PlaceViewList();
}

}  // namespace KuvoLab
