// The render cameras, the view modes and the layers of the current view.

#include "render/layers/layer_com.h"

#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/resources/res_com.h"
#include "core/scenes/scene_com.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/drafts.h"
#include "platform/runtime/tween.h"
#include "render/layers/camera_picture_size.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/bones/ik_render_ui.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/grid/view_grid_component.h"

namespace Kuvo3 {
namespace {

constexpr Color hideColor = kBlack, showColor = kClear;
constexpr float kHalfFadeSeconds = 0.2f;
constexpr float kLetterDistance = 1;

std::string ToText(const Rect& rect) {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", rect.x, rect.y, rect.width, rect.height);
}

void Place(RectTransform& element, const Rect& rect) {
    element.SetAnchors({0, 0});
    element.SetAnchoredPosition(rect.Min());
    element.SetSize(rect.Size());
}

Rect WholeScreen() { return Rect::Between({}, ToVec2(Screen::Get().size)); }

// A view larger than the device can draw into is shown from a coarser picture of the same shape, so that the switch
// still happens and is answered.
Vec2Int PictureSizeFor(Vec2 view) {
    const int limit = Gpu::MaxTextureSize();
    const float longest = std::max(view.x, view.y);
    if (longest <= static_cast<float>(limit)) return {ToInt(view.x), ToInt(view.y)};
    const auto side = [&](float length) { return std::clamp(RoundToInt(length * (limit / longest)), 1, limit); };
    return {side(view.x), side(view.y)};
}

}  // namespace

void LayerCom::OnCreate() {
    Listen(pb::Command::SetViewMode, &LayerCom::SetViewModeRecv);
    Listen(pb::Command::SetMiniView, &LayerCom::SetMiniViewRecv);
    Listen(pb::Command::LoadMangaBg, &LayerCom::LoadMangaBg);
    Listen(pb::Command::SetScreenOrientation, &LayerCom::SetOrientation);
    Listen(pb::Command::WorldlineCtrl, &LayerCom::WorldCtrl);
    World::Com<SceneCom>()->preLoadScene.Add(this, [this](const std::string&) { Clear(); });
    World::Com<SceneCom>()->finLoadScene.Add(this, [this](const std::string&) { Reset(); });
}

void LayerCom::Clear() {
    // Wherever it has been put, by a request or by a drag.
    if (layers && layers->miniView) {
        const RectTransform& frame = *layers->miniView->GetRect().Parent();
        miniFrame_ = Rect::Between(frame.AnchoredPosition(), frame.AnchoredPosition() + frame.Size());
    }
    if (frontLayer) CloseHollowOutMask();
    frontLayer = nullptr;
    shownMask_ = shownMiniMask_ = {};
}

void LayerCom::Reset() {
    layers = Resources::Instantiate("kuvo3/Layer/Layers")->GetComponent<LayersComponent>();
    layers->mainCanvas->Refresh();
    frontLayer = layers->blackEffLayer;
    selectBoxRect = layers->selectBoxRect;
    SetMiniViewActive(false);
    // The frame stays where it was put, for a request that keeps its place; it shows again once placed.
    if (miniFrame_ && layers->miniView) {
        RectTransform& frame = *layers->miniView->GetRect().Parent();
        frame.SetAnchoredPosition(miniFrame_->Min());
        frame.SetSize(miniFrame_->Size());
    }
    // The view mode outlasts the scene. The modes that switch no camera go on from the free view.
    ShowFreeView();
    ShowViewMode();
    UpdateGridLayerTexure();
}

void LayerCom::LateUpdate() {
    if (!layers) return;
    // Whoever has lent the camera another target, as for a capture, keeps it.
    const bool hasOwnTarget = cameraDeputy()->target == World::Com<ResCom>()->deputyCameraRT;
    if (IsViewModeDefault() && hasOwnTarget && screenSize_ != Screen::Get().size) {
        ShowFreeView();
        UpdateGridLayerTexure();
    }
    LeaveDeletedMiniCamera();
    if (isMiniVOpen && miniVCamTrans) cameraMini()->GetTransform().SetWorldPose(miniVCamTrans->WorldPose());
    // The free view may look square on from a fixed side, and a mini view that shows it looks the same way. A virtual
    // camera has a lens.
    if (const Ref<Camera> mini = cameraMini()) {
        const bool showsFreeView = isMiniVOpen && miniCameraIndex == 0;
        mini->orthographic = showsFreeView && cameraDeputy()->orthographic;
        if (mini->orthographic) mini->orthographicSize = cameraDeputy()->orthographicSize;
    }
    CheckCameraHollowMask();
    if (isMiniVOpen) CheckMiniViewHollowMask();
}

void LayerCom::OnDisable() {
    StopTweens(this);
    for (const Ref<Camera>& camera : {cameraMain(), cameraDeputy()}) {
        if (camera) StopTweens(camera->GetTransform());
    }
}

bool LayerCom::CanHandle(pb::Command::Method method) const {
    if (!layers) LogError("{} needs a scene, and none is loaded", MethodName(method));
    return static_cast<bool>(layers);
}

// ---- Render cameras

Ref<Camera> LayerCom::cameraMain() const { return layers ? layers->mainCamera : nullptr; }
Ref<Camera> LayerCom::cameraDeputy() const { return layers ? layers->deputyCamera : nullptr; }
Ref<Camera> LayerCom::cameraUI() const { return layers ? layers->uiCamera : nullptr; }
Ref<Camera> LayerCom::cameraMini() const { return layers ? layers->miniCamera : nullptr; }

Vec3 LayerCom::GetDirByCurCamera(Vec3 pos) const { return pos - mainCamera()->GetTransform().Position(); }

bool LayerCom::CheckRenderCamera(const Camera& camera) const {
    // The orientation cube's camera sees only the cube.
    return layers && &camera != cameraUI().Get() && camera.cullingMask != MaskOf(Layer::kAxisCube);
}

bool LayerCom::CheckDepthCutNeededCamera(const Camera& camera) const {
    return CheckRenderCamera(camera) && !CheckDeputyCamera(camera);
}

bool LayerCom::CheckDeputyCamera(const Camera& camera) const { return &camera == cameraDeputy().Get(); }

bool LayerCom::CheckDeputyCameraMini(const Camera& camera) const {
    return &camera == cameraMini().Get() && camera.target && camera.target == World::Com<ResCom>()->deputyMiniCameraRT;
}

void LayerCom::SetMainCameraActive(bool b) { cameraMain()->GetObject().SetActive(b); }
void LayerCom::SetDeputyCameraActive(bool b) { cameraDeputy()->GetObject().SetActive(b); }

void LayerCom::SetCameraActive(bool main, bool deputy, bool ui) {
    SetMainCameraActive(main);
    SetDeputyCameraActive(deputy);
    cameraUI()->GetObject().SetActive(ui);
}

// ---- View modes

void LayerCom::SetViewModeRecv(const pb::SetViewMode& request) {
    if (!CanHandle(pb::Command::SetViewMode)) return;
    curViewMode = request.mode();
    // A camera view whose request names no size for it takes the whole screen, as the editor asks for it without a
    // page, rather than no room at all. The other modes may be asked for without a size to keep the view out of sight.
    viewRect_ = request.has_mixedviewsize() || request.mode() != pb::SetViewMode::Camera
                    ? Rect{request.mixedstartpos().x(), request.mixedstartpos().y(), request.mixedviewsize().width(),
                           request.mixedviewsize().height()}
                    : WholeScreen();
    Log("{}", ToText(viewRect_));
    SetOffset(viewRect_, request.focusmode());
    ShowViewMode();

    const auto reply = [request] { ProtocalTools::SendProtocal(pb::Command::SetViewMode, request); };
    request.playanimation() ? UpdateFrontBgActive(reply) : reply();
    UpdateGridLayerTexure();
}

// Only the camera and free views switch cameras; the other modes keep on screen the picture that was shown before.
void LayerCom::ShowViewMode() {
    SetMainCameraRT(viewRect_);
    SetCameraShowStyle(curViewMode);
    SetDeputyLayer(false);
    if (IsViewModeCamera()) ShowCameraView();
    if (IsViewModeDefault()) ShowFreeView();
}

void LayerCom::ShowCameraView() {
    showsMainCamera_ = true;
    ShowsOnScreen(*cameraMain(), true);
    layers->gridMask->GetObject().SetActive(true);
    ProvideCameraTargets();
    SetMainCameraActive(true);
    if (miniCameraIndex != 0) SetDeputyCameraActive(false);
    if (!World::Com<PaintingCom>()->IsDepthCut()) SetMainCameraRT(cameraMain()->target);
}

void LayerCom::ShowFreeView() {
    showsMainCamera_ = false;
    layers->gridMask->GetObject().SetActive(false);
    SetDeputyCameraActive(true);
    if (miniCameraIndex == 0) SetMainCameraActive(false);
    // The screen shows the free view's picture; the main camera's is only taken away, by captures that finish it.
    ShowsOnScreen(*cameraMain(), false);
    cameraDeputy()->target = World::Com<ResCom>()->CreateDeputyCameraRT();
    SetMainCameraRT(cameraDeputy()->target);
    SetMainCameraRT(WholeScreen());
    screenSize_ = Screen::Get().size;
}

// An open page decides how large the virtual cameras' pictures are. Without one, they take the size of the view.
void LayerCom::ProvideCameraTargets() {
    ResCom& resources = *World::Com<ResCom>();
    if (resources.mainCameraRT && World::Com<PaintingCom>()->GetOpenPainting()) return;

    const bool hasArea = IsViewModeCamera() && viewRect_.width >= 1 && viewRect_.height >= 1;
    const Vec2Int size = PictureSizeFor(hasArea ? viewRect_.Size() : WholeScreen().Size());
    const bool miniShowsFreeView = CheckDeputyCameraMini(*cameraMini());
    resources.CreateMainCameraRT(size.x, size.y);
    if (miniShowsFreeView) {
        cameraMini()->target = resources.deputyMiniCameraRT;
    } else {
        SetMiniCameraRT(resources.miniCameraRT);
        ResizeMiniView();
    }
}

void SetCameraPictureSize(Vec2Int size) {
    ResCom& resources = *World::Com<ResCom>();
    LayerCom& layers = *World::Com<LayerCom>();
    if (!resources.mainCameraRT || size.x <= 0 || size.y <= 0 || resources.mainCameraRT->Size() == size) return;
    const bool miniShowsFreeView = layers.CheckDeputyCameraMini(*layers.cameraMini());
    resources.CreateMainCameraRT(size.x, size.y);
    if (miniShowsFreeView) {
        layers.cameraMini()->target = resources.deputyMiniCameraRT;
    } else {
        layers.SetMiniCameraRT(resources.miniCameraRT, World::Com<PaintingCom>()->RenderArea());
    }
    if (layers.IsViewModeCamera() && !World::Com<PaintingCom>()->IsDepthCut()) {
        layers.SetMainCameraRT(layers.cameraMain()->target);
    }
}

void LayerCom::SetOffset(const Rect& fit, bool focus) {
    const PaintingCom& painting = *World::Com<PaintingCom>();
    // Without a page the camera's picture fills the view as a one-picture page does, so that taps and rectangles over
    // a view placed or scaled on the screen still reach what it shows.
    const bool isOnePicture = !painting.GetOpenPainting() || !painting.IsManga();
    offsetFollowsPicture_ = isOnePicture;
    if (isOnePicture) {
        _offsetRect = {fit.x, fit.y, 1, fit.height};
        return;
    }
    const pb::Size& page = painting.GetOpenPainting()->pagesize();
    const Vec2 scale = fit.Size() / Vec2{page.width(), page.height()};
    const Vec2 corner = fit.Min() + painting.GetGridRect().Min() * scale;
    const bool isPanelAlone = focus || !(scale.x > 0);
    _offsetRect = isPanelAlone ? Rect{fit.x, fit.y, 1, 0} : Rect{corner.x, corner.y, 1 / scale.x, 0};
    Log("{} ==> {}", ToText(fit), ToText(_offsetRect));
}

Rect LayerCom::OffsetRect() const {
    Rect offset = _offsetRect;
    // The camera may draw the page finer or coarser than the view shows it: at the size of the window in which the
    // page was opened, after the window has grown, or at the page's own size for a picture out. Its picture lies in the
    // part of the view that the render is shown in: all of it, or the panel of an illustration with layers.
    const Ref<Camera> camera = cameraMain();
    if (offsetFollowsPicture_ && camera && layers && viewRect_.height >= 1) {
        const RectTransform& render = layers->curView->mainCameraLayer->GetRect();
        const Vec2 corner = render.AnchorMin(), share = render.AnchorMax() - render.AnchorMin();
        const float shownHeight = viewRect_.height * share.y;
        if (shownHeight >= 1) {
            offset.x = viewRect_.x + corner.x * viewRect_.width;
            offset.y = viewRect_.y + corner.y * viewRect_.height;
            offset.width = static_cast<float>(camera->PixelSize().y) / shownHeight;
        }
    }
    return offset;
}

// The tweens are the service's own, so that the host gets its answer even when a scene load takes the overlay away.
void LayerCom::UpdateFrontBgActive(std::function<void()> action) {
    const auto tint = [this](Color color) {
        if (!frontLayer) return;
        frontLayer->color = color;
        frontLayer->GetObject().SetActive(true);
    };
    const auto finish = [this, action] {
        if (frontLayer) frontLayer->GetObject().SetActive(false);
        action();
    };
    const auto fadeIn = [this, tint, finish] {
        TweenColor(this, hideColor, showColor, tint, {.seconds = kHalfFadeSeconds, .onComplete = finish});
    };
    tint(showColor);
    TweenColor(this, showColor, hideColor, tint, {.seconds = kHalfFadeSeconds, .onComplete = fadeIn});
}

// ---- The current view

Vec2 LayerCom::GetCurViewSize() const { return layers ? layers->curView->GetRect().Size() : Vec2{}; }

void LayerCom::SetMainCameraRT(Shared<Texture> rt, const Rect& area) {
    RawImage& render = *layers->curView->mainCameraLayer;
    ShowTexture(render, std::move(rt));
    render.GetRect().SetAnchors(area.Min(), area.Max());
    FitCameraPicture();
}
void LayerCom::SetMainCameraRT(const Rect& rect) {
    Place(layers->curView->GetRect(), rect);
    FitCameraPicture();
}

// The modes that only move the view may give it another shape than the picture of the camera that it goes on showing.
// Squeezed into it, the scene would look distorted; the view shows the middle of the picture instead, at the scale
// that fills it.
void LayerCom::FitCameraPicture() {
    RawImage& render = *layers->curView->mainCameraLayer;
    render.uvRect = kWholeArea;
    const bool isCameraPicture =
        render.texture && (render.texture == cameraDeputy()->target || render.texture == cameraMain()->target);
    if (!isCameraPicture) return;
    const RectTransform& area = render.GetRect();
    const Vec2 shown = layers->curView->GetRect().Size() * (area.AnchorMax() - area.AnchorMin());
    const Vec2 picture = ToVec2(render.texture->Size());
    if (!(shown.x >= 1 && shown.y >= 1 && picture.x >= 1 && picture.y >= 1)) return;
    render.uvRect = CoverCrop(picture, shown);
}

Rect CoverCrop(Vec2 picture, Vec2 shown) {
    // Shapes within a hundredth of each other are the same: sizes in whole pixels seldom match exactly.
    constexpr float kSameShape = 0.01f;
    const float widthShare = (shown.x / shown.y) / (picture.x / picture.y);
    if (std::abs(widthShare - 1) <= kSameShape) return LayerCom::kWholeArea;
    if (widthShare < 1) return {(1 - widthShare) / 2, 0, widthShare, 1};
    const float heightShare = 1 / widthShare;
    return {0, (1 - heightShare) / 2, 1, heightShare};
}

void LayerCom::SetDisplayLayer(bool top, bool bom, bool main) {
    layers->curView->topCameraLayer->GetObject().SetActive(top);
    layers->curView->bomCameraLayer->GetObject().SetActive(bom);
    layers->curView->mainCameraLayer->GetObject().SetActive(main);
}

void LayerCom::SetFocusView(Shared<Texture> bom, Shared<Texture> top) {
    ShowTexture(*layers->curView->bomCameraLayer, std::move(bom));
    ShowTexture(*layers->curView->topCameraLayer, std::move(top));
}

void LayerCom::SetFocusView(const Rect& rect, const Rect& rectCur) {
    Place(layers->curView->mainCameraLayer->GetRect(), rectCur);
    Place(layers->curView->bomCameraLayer->GetRect(), rect);
    Place(layers->curView->topCameraLayer->GetRect(), rect);
}

void LayerCom::SetDeputyLayer(Shared<Texture> rt) {
    ShowTexture(*layers->deputyLayer, std::move(rt));
    SetDeputyLayer(true);
}

void LayerCom::SetDeputyLayer(bool b) { layers->deputyLayer->GetObject().SetActive(b); }

void LayerCom::CreateKuvoPlayer(Shared<Texture> tex, bool isTop, const Rect& area, const Rect& uv, float opacity) {
    AddPageLayer(tex, tex ? kWhite.WithAlpha(std::clamp(opacity, 0.0f, 1.0f)) : kClear, isTop, area, uv);
}
void LayerCom::CreateKuvoPlayerBG(Color color, bool isTop, const Rect& area) {
    AddPageLayer(nullptr, color, isTop, area, kWholeArea);
}

void LayerCom::AddPageLayer(const Shared<Texture>& tex, Color color, bool isTop, const Rect& area, const Rect& uv) {
    for (const Ref<BlendViewComponent>& view : {layers->curView, layers->miniView}) {
        Transform& side = (isTop ? view->topCameraLayer : view->bomCameraLayer)->GetTransform();
        RawImage& image = *Resources::Instantiate("kuvo3/Layer/KuvoLayerTex2D", side)->GetComponent<RawImage>();
        image.texture = tex;
        image.color = color;
        image.uvRect = uv;
        image.GetComponent<RectTransform>()->SetAnchors(area.Min(), area.Max());
    }
}

void LayerCom::ClearQuad() {
    for (const Ref<BlendViewComponent>& view : {layers->curView, layers->miniView}) {
        for (const Ref<RawImage>& side : {view->topCameraLayer, view->bomCameraLayer}) {
            for (const Ref<Transform>& layer : side->GetTransform().Children()) layer->GetObject().DestroyNow();
        }
    }
}

void LayerCom::AddToLayer(Transform& trans, bool isTop) {
    trans.SetParent(isTop ? layers->curView->layerTop : layers->curView->layerBom, Keep::Local);
}

void LayerCom::AddTest2DAnimate() { Resources::Instantiate("Kuvo3Test/Test2DAnimate", layers->curView->layerTop); }

void LayerCom::SetBgActive(bool isShow) {
    if (layers) layers->curView->bgLayer->GetObject().SetActive(isShow);
}

void LayerCom::SetBgIsSelect(bool isSelect) {
    if (!layers) return;
    const BlendViewComponent& view = *layers->curView;
    view.bgLayer->sprite = isSelect ? view.selectBgSprite : view.defaultBgSprite;
}

void LayerCom::SetCameraShowStyle(ViewMode style) {
    layers->mainCameraBg->SetEnabled(style == pb::SetViewMode::Camera || style == pb::SetViewMode::Manga);
}

void LayerCom::SetCameraBGClear(bool b) {
    layers->mainCameraBg->color.a = b ? 0 : 1;
    if (frontLayer) frontLayer->GetObject().SetActive(!b);
}

void LayerCom::CutMainLayerAngle(float radius, float ratio) {
    const Shared<Material> material = Resources::Load<Material>("Material/RoundAngle/RoundAngleMat");
    material->SetFloat("_Ratio", ratio);
    material->SetFloat("_Radius", radius);
    layers->curView->mainCameraLayer->material = layers->curView->bgLayer->material = material;
}

// ---- Overlays

void LayerCom::SetViewSafeBoxState(int state) {
    if (layers) layers->curView->gridLayer->SetShowState(state);
}

void LayerCom::SetGridLayerTexure(Shared<Texture> tex) {
    RawImage& image = *layers->curView->gridLayer->GetComponent<RawImage>();
    image.color = kWhite;
    ShowTexture(image, std::move(tex));
}

void LayerCom::UpdateGridLayerTexure() { layers->curView->gridLayer->UpdateSize(); }

void LayerCom::SetHollowOutMask(int w, int h, float opacity) {
    const bool isDefault = World::Com<CameraCom>()->curVCameraId == ArchiveCamera::kFreeViewName;
    ShowMask(*layers->hollowOutImage, World::Com<PaintingCom>()->CreateHollowOutImage(w, h, isDefault, opacity / 100));
}

void LayerCom::CloseHollowOutMask() {
    ShowMask(*layers->hollowOutImage, nullptr);
    shownMask_ = {};
}

void LayerCom::CheckCameraHollowMask() {
    if (!layers) return;
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    const pb::CameraNode* const node = cameras ? cameras->GetCurVCameraNode() : nullptr;
    // A frame with a side of 0 would leave nothing to see through.
    if (!node || !node->maskison() || node->maskwidth() < 1 || node->maskheight() < 1) {
        if (shownMask_.shown) CloseHollowOutMask();
        return;
    }
    ShownMask wanted{true, node->maskwidth(), node->maskheight(), node->maskopacity(), GetCurViewSize()};
    if (const auto& page = World::Com<PaintingCom>()->GetOpenPainting(); page && IsViewModeCamera()) {
        wanted.page = {page->pagesize().width(), page->pagesize().height()};
    }
    if (wanted == shownMask_) return;
    SetHollowOutMask(wanted.w, wanted.h, wanted.opacity);
    shownMask_ = wanted;
}

void LayerCom::ShowMask(RawImage& overlay, Shared<Texture> mask) {
    overlay.GetObject().SetActive(mask != nullptr);
    ShowTexture(overlay, std::move(mask));
    overlay.SetNativeSize();
    overlay.GetRect().SetAnchoredPosition({});
}

void LayerCom::RenderIKText(IKtype ikType, Vec3 tranPos, float handleRadius, bool isOn) {
    using enum IKtype;
    const bool isLeft = ikType == LeftHand || ikType == LeftArmBend || ikType == LeftShoulder;
    const bool isRight = ikType == RightHand || ikType == RightArmBend || ikType == RightShoulder;
    if (!isLeft && !isRight) return;

    Ref<IKRenderUI>& marker = ikRenders[ikType];
    if (!marker) marker = Resources::Instantiate("IKRender3D")->GetComponentInChildren<IKRenderUI>();
    marker->GetTransform().SetPosition(tranPos);
    marker->handleRadius = handleRadius;
    // The marker is placed while the view draws, after the late updates, so it must face the view at once.
    marker->FaceCamera();
    marker->UpdateLR(isLeft);
    marker->GetObject().SetActive(isOn && Length(GetDirByCurCamera(tranPos)) <= kLetterDistance);
}

void LayerCom::SetIKRenderActive(bool isOn) {
    for (const auto& [type, marker] : ikRenders) {
        if (marker) marker->GetObject().SetActive(isOn);
    }
}

}  // namespace Kuvo3
