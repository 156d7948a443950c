#include "render/painting/painting_com.h"

#include "common/tools/utils.h"
#include "common/utils/textures.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/resources/res_com.h"
#include "core/scenes/scene_com.h"
#include "platform/base/text.h"
#include "platform/device/screen.h"
#include "platform/io/preferences.h"
#include "platform/post/volume.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/front_covert_img.h"
#include "render/painting/sky_painting.h"
#include "render/pipelines/blend_pipelines.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kBlendDisplayMaskKey = "Kuvo_Test_BlendDisplayMask";

}  // namespace

void PaintingCom::OnCreate() {
    InitCapture();
    blendDisplayMask = Preferences::GetInt(kBlendDisplayMaskKey, GetDefaultBlendDisplayMask());
    Listen(pb::Command::OpenPainting, &PaintingCom::OpenPainting);
    Listen(pb::Command::SetViewMode, &PaintingCom::SetViewModeRecv);
    Listen(pb::Command::SetMiniView, &PaintingCom::SetMiniViewRecv);
    Listen(pb::Command::SetCamera, &PaintingCom::SetCamera);
    Listen(pb::Command::PipelineSetData, &PaintingCom::PipelineSeting);
    Listen(pb::Command::LoadingCovert, &PaintingCom::LoadingCovert);
    World::Com<SceneCom>()->preLoadScene.Add(this, [this](const std::string&) { OnPreLoadScene(); });
    // The host covers the view while it loads a scene, which brings new view layers: the cover goes on showing there.
    World::Com<SceneCom>()->finLoadScene.Add(this, [this](const std::string&) {
        ShowLoadingCover();
        FitQuadLayers();
    });
    const Ref<InputCom> input = World::Com<InputCom>();
    input->tickTimeout.Add(this, [this] { InputStop(); });
    input->tickReset.Add(this, [this] { InputReset(); });
    Pipeline::Get().AddFeature<Rendering::SkyPaintingRenderFeature>();
    Pipeline::Get().AddFeature<Rendering::FrontCovertImgRenderFeature>();
    SetSkyPaintingEnbale(true);
}

void PaintingCom::OnDestroy() {
    topTex = bomTexFin = tex2dFin = covertTex = nullptr;
    bomTex = nullptr;
}

void PaintingCom::OnPreLoadScene() {
    SetFrontImgEnable(false);
    // The routines belong to the page of the scene that goes: a final page ends here, putting the camera back.
    loading_.Stop();
    finishing_.Stop();
    preLoadTexDone = false;
    tmpTex2Ds->clear();
    mirroredAs_.clear();
    // The loading cover stays, as it is meant to hide the load until the host takes it away.
    topTex = bomTexFin = tex2dFin = nullptr;
    bomTex = nullptr;
    if (context) context->Release();
    context = nullptr;
}

void PaintingCom::SetSkyPaintingEnbale(bool isOn) { VolumeStack::Switch<Rendering::SkyPainting>().isOpen.Set(isOn); }

void PaintingCom::SetFrontImgEnable(bool b) { VolumeStack::Switch<Rendering::FrontCovertImg>().hasFrontCovert.Set(b); }

// ---- Small commands

void PaintingCom::SetCamera(const pb::SetCamera& request) {
    Log("SetCamera : {}", request.id());
    const size_t mark = request.id().find('_');
    if (mark == std::string::npos) return;
    if (const std::optional<int> index = TryParseExact<int>(std::string_view(request.id()).substr(mark + 1))) {
        mainVCameraId = *index;
    }
}

int PaintingCom::MainCameraNumber() const {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    const std::string_view id = cameras ? std::string_view(cameras->curVCameraId) : std::string_view();
    const size_t mark = id.find('_');
    if (mark == std::string_view::npos) return mainVCameraId;
    return TryParseExact<int>(id.substr(mark + 1)).value_or(mainVCameraId);
}

void PaintingCom::PipelineSeting(const pb::PipelineSetData& request) {
    autoFin = request.autofinpage();
    BlendDisplayMask(request.blendfinmask());
    if (request.dofinpage()) ForceStop();
    ProtocalTools::SendProtocal(pb::Command::PipelineSetData, request);
    Log("### : autoFin{}", autoFin ? "True" : "False");
}

void PaintingCom::LoadingCovert(const pb::LoadingCovert& request) {
    covertTex = nullptr;
    if (request.on() && tex2dFin) covertTex = MakeShared<Texture2D>(tex2dFin->Pixels(), tex2dFin->Format());
    isCoverOn_ = request.on();
    if (!World::Com<LayerCom>()->layers) return LogError("LoadingCovert needs a scene");
    ShowLoadingCover();
}

void PaintingCom::ShowLoadingCover() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!layers->layers) return;
    RawImage& cover = *layers->layers->loadingCovert;
    ShowTexture(cover, covertTex);
    cover.GetObject().SetActive(isCoverOn_);
}

void PaintingCom::BlendDisplayMask(int mask) {
    blendDisplayMask = mask;
    Preferences::SetInt(kBlendDisplayMaskKey, mask);
}

int PaintingCom::GetDefaultBlendDisplayMask() {
    int mask = 0;
    for (const std::string_view name : {"LayerActor", "LayerProp", "LayerQuad", "LayerScene"}) {
        for (const auto& [layer, layerName] : Layer::kNames) {
            if (layerName == name) mask |= 1 << layer;
        }
    }
    return mask;
}

// ---- Hollow-out masks

namespace {

/// Sides from 1 to 32 come from the menus as a proportion; larger ones are pixels.
bool IsProportion(int w, int h) {
    constexpr int kLargestRatioTerm = 32;
    return w >= 1 && h >= 1 && w <= kLargestRatioTerm && h <= kLargestRatioTerm;
}

/// A proportion becomes the largest rectangle of it that fits, sides truncated.
Vec2Int HollowSize(int width, int height, int w, int h) {
    if (!IsProportion(w, h)) return {w, h};
    const double scale = std::min(static_cast<double>(width) / w, static_cast<double>(height) / h);
    return {ToInt(w * scale), ToInt(h * scale)};
}

/// A camera's frame as the view sees it, in an `image` laid over the view: a frame in pixels is measured on what the
/// view shows whole, `shown` pixels of it (the page, a comic panel alone in focus mode, or without a page the camera's
/// own picture), which is what a masked capture cuts, and is scaled with it.
Vec2Int FrameOnView(Vec2 shown, Vec2 view, Vec2Int image, int w, int h) {
    const Vec2Int fitted = HollowSize(image.x, image.y, w, h);
    if (IsProportion(w, h) || shown.x < 1 || shown.y < 1) return fitted;
    return {RoundToInt(std::min(w, ToInt(shown.x)) * view.x / shown.x),
            RoundToInt(std::min(h, ToInt(shown.y)) * view.y / shown.y)};
}

/// A frame in pixels of the picture `shown`, which the view shows at the one scale that fills it, cutting off the sides
/// or the top and bottom of a picture of another shape; a frame larger than the picture stays larger.
Vec2Int ScaledFrame(Vec2 shown, Vec2 view, Vec2Int image, int w, int h) {
    if (IsProportion(w, h) || shown.x < 1 || shown.y < 1) return HollowSize(image.x, image.y, w, h);
    const float scale = std::max(view.x / shown.x, view.y / shown.y);
    return {RoundToInt(static_cast<float>(w) * scale), RoundToInt(static_cast<float>(h) * scale)};
}

/// The free view's frame, whose pixels are the screen's, over which the main view shows it, in an `image` laid over a
/// view of that camera `viewHeight` pixels high: the view shows the same height of the scene, smaller.
Vec2Int ScreenFrameOnView(float viewHeight, Vec2Int image, int w, int h) {
    const int screenHeight = Screen::Get().size.y;
    if (IsProportion(w, h) || screenHeight < 1) return HollowSize(image.x, image.y, w, h);
    const float scale = viewHeight / static_cast<float>(screenHeight);
    return {RoundToInt(static_cast<float>(w) * scale), RoundToInt(static_cast<float>(h) * scale)};
}

/// The picture that the hollow-out pass makes on a context of its own.
Shared<Texture2D> DrawHollowOut(int width, int height, pb::KuvoLayer2D& node) {
    Painting::PipelineContext ctx;
    ctx.Init(width, height, nullptr, false);
    Painting::BlendHollowOutImage().Blend(ctx, node);
    Shared<Texture2D> image = Utils::CreateTex2DWithRT(*ctx.rtDstBlend, true);
    ctx.Release();
    return image;
}

pb::KuvoLayer2D HollowNode(float opacity) {
    pb::KuvoLayer2D node;
    node.set_shape(pb::KuvoLayer2D::Quad);
    *node.mutable_bgcolor() = ProtocalTools::Color32ToColor256(Color{0, 0, 0, opacity});
    return node;
}

}  // namespace

Rect PaintingCom::ShownPageRect() const {
    if (!tempPaintingMsg) return {};
    if (IsManga() && isFocusMode) {
        // The focus view lays its panel at the panel's width from the lower left corner, at the view's own proportions:
        // a view of other proportions reaches past the panel's top, or stops below it.
        Rect shown = curGridRect;
        if (mainViewFocusRT && mainViewFocusRT->Width() > 0) {
            shown.height = shown.width * static_cast<float>(mainViewFocusRT->Height()) / mainViewFocusRT->Width();
        }
        return shown;
    }
    return {0, 0, tempPaintingMsg->pagesize().width(), tempPaintingMsg->pagesize().height()};
}

Vec2 PaintingCom::ShownPageSize() const { return ShownPageRect().Size(); }

void PaintingCom::SetHollowMaskNode(pb::KuvoLayer2D& node, int width, int height, int w, int h) {
    while (node.mask_size() < 8) node.add_mask(0);
    const float x0 = (width - w) / 2.0f, y0 = (height - h) / 2.0f;
    const float corners[8] = {x0, y0, x0 + w, y0, x0 + w, y0 + h, x0, y0 + h};
    for (int i = 0; i < 8; ++i) node.set_mask(i, corners[i]);
}

void PaintingCom::SetMiniHollowMaskNode(pb::KuvoLayer2D& node, int width, int height, int w, int h, bool) {
    SetHollowMaskNode(node, width, height, w, h);
}

Shared<Texture> PaintingCom::CreateHollowOutImage(int w, int h, bool, float opacity) {
    const Vec2 view = World::Com<LayerCom>()->GetCurViewSize();
    if (Dot(view, view) < 1e-10f) return nullptr;
    Log("CreateHollowOutImage");
    const int width = CeilToInt(view.x / 8) * 8, height = CeilToInt(view.y / 8) * 8;
    Log("width : {} height : {} w : {} h : {} op : {}", width, height, w, h, opacity);
    // A frame in pixels is measured on the page, which is what a masked capture cuts, and the camera view shows the
    // page at the view's size: the frame on the screen is scaled with it, so that it shows what the capture keeps.
    // The modes that only move the view show the picture that was shown before in a rectangle of their own, and the
    // frame is scaled with it: the free view's is in pixels of its picture, the screen's size; a virtual camera's in
    // pixels of the page, or without one of the camera's own picture.
    const LayerCom& layers = *World::Com<LayerCom>();
    const Ref<Camera> shownCamera = layers.ShownCamera();
    const bool showsFreeView = shownCamera == layers.cameraDeputy();
    const Vec2 picture = ToVec2(shownCamera && shownCamera->target ? shownCamera->target->Size() : Screen::Get().size);
    const Vec2Int hollow =
        layers.IsViewModeCamera()
            ? FrameOnView(GetOpenPainting() ? ShownPageSize() : Vec2{}, view, {width, height}, w, h)
            : ScaledFrame(GetOpenPainting() && !showsFreeView ? ShownPageSize() : picture, view, {width, height}, w, h);
    pb::KuvoLayer2D node = HollowNode(opacity);
    SetHollowMaskNode(node, width, height, hollow.x, hollow.y);
    const Shared<Texture2D> image = DrawHollowOut(width, height, node);
    const Vec2Int corner{CeilToInt(node.mask(2) - node.mask(0)), CeilToInt(node.mask(5) - node.mask(3))};
    KuvoUtils::CutRoundAngleForTexture(Color{0, 0, 0, opacity}, corner, 12, *image);
    return image;
}

Shared<Texture> PaintingCom::CreateMiniHollowOutImage(int w, int h, float opacity, bool isDefault) {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    const Vec2 view = layers->layers ? layers->layers->miniView->GetRect().Size() : Vec2{};
    Log("CreateMiniHollowOutImage");
    const int width = (FloorToInt(view.x / 8) + 1) * 8, height = (FloorToInt(view.y / 8) + 1) * 8;
    Log("width : {} height : {} w : {} h : {} op : {}", width, height, w, h, opacity);
    // The mini view shows a virtual camera's whole picture, so its frame is scaled from the page as the main view's,
    // and the free view's from the screen.
    // Without a page, a virtual camera's frame is measured on its own picture, which the camera view shows whole.
    const Shared<RenderTarget>& picture = World::Com<ResCom>()->mainCameraRT;
    const Vec2 ownPicture = picture ? ToVec2(picture->Size()) : Vec2{};
    const Vec2Int hollow = isDefault           ? ScreenFrameOnView(view.y, {width, height}, w, h)
                           : GetOpenPainting() ? FrameOnView(ShownPageSize(), view, {width, height}, w, h)
                                               : FrameOnView(ownPicture, view, {width, height}, w, h);
    pb::KuvoLayer2D node = HollowNode(opacity);
    SetMiniHollowMaskNode(node, width, height, hollow.x, hollow.y, isDefault);
    return DrawHollowOut(width, height, node);
}

}  // namespace Kuvo3
