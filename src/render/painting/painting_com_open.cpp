#include <charconv>
#include <cstring>
#include <filesystem>

#include "actor/editing/edit_mode_com.h"
#include "common/tools/utils.h"
#include "common/utils/textures.h"
#include "core/bus/protocal_tools.h"
#include "core/resources/res_com.h"
#include "platform/base/text.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "render/capture/shotcut.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "render/pipelines/blend_pipelines.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/behaviours/test_2d_animator.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using Painting::PipelineContext;

constexpr int kBytesPerPixel = 4;

/// The first top-level child that holds the render, without the side effects of an open; 0 when there is none.
bool HoldsRender(const pb::KuvoLayer2D& node) {
    if (node.layertype() == pb::KuvoLayer2D::Render) return true;
    return std::ranges::any_of(node.nodes(), HoldsRender);
}

int RenderPanelOf(const pb::KuvoLayer2D& root) {
    for (int i = 0; i < root.nodes_size(); ++i) {
        if (HoldsRender(root.nodes(i))) return i;
    }
    return 0;
}

/// What makes a request unusable; empty for a good one.
std::string FaultOf(const pb::OpenPainting& request) {
    const int limit = Gpu::MaxTextureSize();
    const auto usable = [limit](const pb::Size& size) {
        return size.width() >= 1 && size.height() >= 1 && std::ceil(size.width()) <= limit &&
               std::ceil(size.height()) <= limit;
    };
    if (!request.has_pagesize() || !usable(request.pagesize())) {
        return fmt::format("OpenPainting needs a page size of 1 to {} pixels a side", limit);
    }
    if (!request.isneedblend()) return {};
    if (!request.has_originsize() || !usable(request.originsize())) {
        return fmt::format("OpenPainting with layers needs an origin size of 1 to {} pixels a side", limit);
    }
    const pb::KuvoLayer2D& root = request.kuvolayer();
    if (root.nodes_size() == 0) return "OpenPainting with layers needs at least a background layer";
    const pb::KuvoLayer2D& panel = root.nodes(RenderPanelOf(root));
    const Rect rect = ProtocalTools::MaskToRect(panel);
    const float scale = request.pagesize().width() / request.originsize().width();
    if (panel.mask_size() < 4 || ToInt(rect.width * scale) < 1 || ToInt(rect.height * scale) < 1) {
        return "OpenPainting needs the outline of the panel that shows the render";
    }
    return {};
}

/// Scales every outline of the tree; the width's ratio serves both axes.
void CompressKuvoLayerNode(pb::KuvoLayer2D& node, float scale) {
    for (float& value : *node.mutable_mask()) value *= scale;
    for (pb::KuvoLayer2D& child : *node.mutable_nodes()) CompressKuvoLayerNode(child, scale);
}

/// The picture at another size, by nearest pixels, as a layer is shown pixel for pixel.
Shared<Texture2D> ResizeTex(const Texture2D& texture, int width, int height) {
    const Image& source = texture.Pixels();
    Image scaled(width, height);
    for (int y = 0; y < height; ++y) {
        const int from = std::min(source.height - 1, y * source.height / height);
        for (int x = 0; x < width; ++x) {
            scaled.At(x, y) = source.At(std::min(source.width - 1, x * source.width / width), from);
        }
    }
    return MakeShared<Texture2D>(std::move(scaled), texture.Format());
}

/// Whether a picture placed at its own position, rather than laid over the whole page, is read from `path`.
bool IsPlacedPicture(const pb::KuvoLayer2D& node, const std::string& path) {
    if (node.layertype() == pb::KuvoLayer2D::QuadStable && node.path() == path) return true;
    return std::ranges::any_of(node.nodes(),
                               [&](const pb::KuvoLayer2D& child) { return IsPlacedPicture(child, path); });
}

}  // namespace

void PaintingCom::OpenPainting(const pb::OpenPainting& request) {
    // The page is laid into the view layers of a scene, which the first scene load makes.
    const std::string fault =
        World::Com<LayerCom>()->layers ? FaultOf(request) : "OpenPainting needs a scene: load one first";
    if (!fault.empty()) {
        LogError("{}", fault);
        pb::CatchedError error;
        error.set_errcode(1);
        error.set_errmsg(fault);
        return ProtocalTools::SendProtocal(pb::Command::CatchedError, error);
    }
    tempPaintingMsg = request;
    pb::OpenPainting& page = *tempPaintingMsg;
    // The final image of the page before stays for a loading cover, but is no picture of this one.
    isFinOfOpenPage = false;
    // Only a comic page shows a panel alone; any other page leaves focus mode, which a request for it cannot end.
    if (!IsManga()) isFocusMode = false;
    Log(" Page W: {}   H:{}", page.pagesize().width(), page.pagesize().height());
    if (shotcut) shotcut->shotcutSize = {page.pagesize().width(), page.pagesize().height()};
    preLoadTexDone = false;
    // The rest belonged to the page before: the new one is shown live and finished anew once input rests on it.
    finishing_.Stop();
    isStopping = false;

    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    const Ref<ArchiveCom> archive = World::Com<ArchiveCom>();
    if (archive->isLoadCam) {
        archive->isLoadCam = false;
        const bool savedCamera = defaultViewMode != pb::SetViewMode::Default;
        cameras->SetVirtualCamera(savedCamera ? fmt::format("c_{}", archive->kuvoSceneTmp().cameraindex()) : "c_0");
    } else if (World::Com<EditModeCom>()->isEditActor) {
        cameras->SetVirtualCamera("c_0");
    }
    // The view is laid out for the camera that is current once the choice is made. A load leaves the free view current
    // until the first page turns to the scene's own camera; laid out for the free view, that page would show a picture
    // that no camera draws, without its layers, until the next touch.
    const std::string cameraId = cameras->curVCameraId;

    const Ref<ResCom> resources = World::Com<ResCom>();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    // A screen of another size, after a rotation, gets a free view picture of its size: the free camera draws into it,
    // unless a capture has lent the camera a target of its own.
    const Shared<RenderTarget> deputyBefore = resources->deputyCameraRT;
    resources->CreateDeputyCameraRT();
    if (const Ref<Camera> deputy = layers->cameraDeputy(); deputy && deputy->target == deputyBefore) {
        deputy->target = resources->deputyCameraRT;
    }
    layers->ReleaseWhiteFrame();
    layers->SetMangaBlack(false);
    layers->ClearQuad();
    // A page's test animations are its own: the next page shows only those that it names.
    for (const Ref<Transform>& child : layers->layers->curView->layerTop->Children()) {
        if (child->GetComponent<Test2DAnimator>()) child->GetObject().DestroyNow();
    }
    if (IsNoraml()) Log("插画模式");
    if (IsInterManga()) layers->SetMangaBlack(true);
    // The page is laid over the view only in the camera's view; the free view goes on showing the free camera's picture
    // of the scene, as it does when the view turns to it.
    const bool isFreeView = cameraId == "c_0" || !layers->IsViewModeCamera();
    layers->SetDisplayLayer(!isFreeView, !isFreeView, isFreeView || ShowsLiveRender());
    Log("IsNeedBlend : {}", page.isneedblend() ? "True" : "False");

    // The mini view shows the page only over a virtual camera's picture; the free view's goes on showing as it is.
    if (!page.isneedblend()) {
        // Nothing of an earlier page is left: one still loading never completes over this one, and a view that showed
        // its blend or its final page shows the cameras live again.
        loading_.Stop();
        tmpPaths.clear();
        resources->CreateMainCameraRT(ToInt(page.pagesize().width()), ToInt(page.pagesize().height()));
        *page.mutable_originsize() = page.pagesize();
        if (layers->layers && layers->IsViewModeCamera()) layers->SetMainCameraRT(layers->cameraMain()->target);
        TintLiveRender(1);
        if (layers->layers && miniVCameraID > 0) {
            layers->SetMiniCameraRT(resources->miniCameraRT);
            layers->ResizeMiniView();
        }
        ProtocalTools::SendProtocal(pb::Command::OpenComplete);
        SetFrontImgEnable(false);
        CreateGridMask(false, nullptr);
        FitQuadLayers();
        opened.Raise();
        return;
    }

    SetFrontImgEnable(true);
    if (page.updatelist_size() > 0) {
        FindAllTexDataPathCashed(page.kuvolayer());
        for (const std::string& path : page.updatelist()) {
            Log("更新缓存图片: {}", path);
            tmpPaths.push_back(path);
        }
    } else {
        Log("清除合图缓存图片");
        FindAllTexDataPath(page.kuvolayer());
    }
    isNeedResizeTex2D =
        page.pagesize().width() != page.originsize().width() || page.pagesize().height() != page.originsize().height();
    if (!isNeedResizeTex2D) Log("2D图层图片不进行压缩");
    PreBlendStart(*page.mutable_kuvolayer());

    const int width = CeilToInt(page.pagesize().width()), height = CeilToInt(page.pagesize().height());
    Utils::EasyLogV1(fmt::format("PaintingCanvas W : {} H : {}", width, height));
    try {
        if (!context) context = std::make_unique<PipelineContext>();
        context->Init(width, height, tmpTex2Ds, true);
    } catch (const std::exception& failure) {
        LogError("The page's canvas cannot be made: {}", failure.what());
        pb::CatchedError error;
        error.set_errcode(1);
        error.set_errmsg(failure.what());
        ProtocalTools::SendProtocal(pb::Command::CatchedError, error);
    }

    if (IsManga()) {
        CreatePAPRenderTex(width, height);
        // Focus mode outlasts the page: the view stays laid out for a panel alone until the host leaves it, so the new
        // page's panel is drawn and shown at the focus size, as the page before was.
        const bool inFocus = isFocusMode && mainViewFocusRT;
        if (inFocus) resources->CreateMainCameraFocusRT(mainViewFocusRT->Width(), mainViewFocusRT->Height());
        // The page is blended into the view only in the camera's view; the free view keeps showing its own camera.
        layers->SetMainCameraRT(layers->IsViewModeCamera() ? Shared<Texture>(inFocus ? mainViewFocusRT : mainViewRT)
                                                           : Shared<Texture>(resources->deputyCameraRT));
        if (miniVCameraID > 0) {
            layers->SetMiniCameraRT(inFocus ? miniViewFocusRT : miniViewRT);
            layers->ResizeMiniView();
        }
        TintLiveRender(1);
    } else {
        if (isFreeView) {
            layers->SetMainCameraRT(resources->deputyCameraRT);
        } else {
            layers->SetMainCameraRT(resources->mainCameraRT, RenderArea());
        }
        // The live picture lies on the layers as the final page lays the render.
        TintLiveRender(isFreeView ? 1 : Painting::RenderOpacity(page.kuvolayer()));
        if (miniVCameraID > 0) {
            layers->SetMiniCameraRT(resources->miniLayerRT, RenderArea());
            layers->ResizeMiniView();
        }
    }
    FitQuadLayers();
    // An earlier page that is still loading gives way; its files stay listed and are read first.
    loading_.Stop();
    loading_ = StartRoutine(LoadAllTexDataBy2D());
}

void PaintingCom::FindAllTexDataPath(const pb::KuvoLayer2D& node) {
    if (!node.path().empty()) tmpPaths.push_back(node.path());
    for (const pb::KuvoLayer2D& child : node.nodes()) FindAllTexDataPath(child);
}

void PaintingCom::FindAllTexDataPathCashed(const pb::KuvoLayer2D& node) {
    if (!node.path().empty() && !tmpTex2Ds->contains(node.path())) tmpPaths.push_back(node.path());
    for (const pb::KuvoLayer2D& child : node.nodes()) FindAllTexDataPath(child);
}

Routine PaintingCom::LoadAllTexDataBy2D() {
    bool isSucceed = true;
    const pb::Size origin = tempPaintingMsg->originsize();
    const pb::Size pageSize = tempPaintingMsg->pagesize();
    for (size_t i = 0; i < tmpPaths.size(); ++i) {
        const std::string path = tmpPaths[i];
        // A missing picture leaves its own layer empty and no other: the layers after it are read all the same.
        if (!std::filesystem::exists(path)) {
            Log("Cant Find {}", path);
            isSucceed = false;
            continue;
        }
        Log("[{}]图片数据读取成功!!", path);
        Utils::EasyLogV1(
            fmt::format("[{}]图片数据读取成功: W : {} H : {} ", path, ToInt(origin.width()), ToInt(origin.height())));
        Shared<Texture2D> image;
        try {
            image = CreateTex2DByData(path);
        } catch (const std::exception& failure) {
            LogError("{}", failure.what());
        }
        if (image && isNeedResizeTex2D) {
            try {
                // A placed picture keeps its own proportion to the page, as its position does: it shrinks by the
                // page's ratio instead of being stretched over the whole page.
                if (IsPlacedPicture(tempPaintingMsg->kuvolayer(), path)) {
                    const float scale = pageSize.width() / origin.width();
                    image = ResizeTex(*image, std::max(1, ToInt(image->Width() * scale)),
                                      std::max(1, ToInt(image->Height() * scale)));
                } else {
                    // A picture of the page covers the page's canvas, whose last pixels hold what is left of the page's
                    // width and height past their whole part.
                    image = ResizeTex(*image, CeilToInt(pageSize.width()), CeilToInt(pageSize.height()));
                }
            } catch (const std::exception& failure) {
                LogError("压缩图片失败 : {}", path);
                LogError("{}", failure.what());
                image = nullptr;
            }
        }
        if (!image) LogError("[{}] : 加载Tex2D失败", path);
        if (image) {
            if (tmpTex2Ds->contains(path)) Log("RE Set TMPTEX : {}", path);
            (*tmpTex2Ds)[path] = image;
            mirroredAs_.erase(path);
        }
        co_await NextFrame();
    }
    tmpPaths.clear();
    CompleteOpen(isSucceed);
}

Shared<Texture2D> PaintingCom::CreateTex2DByData(const std::string& path) const {
    const Bytes bytes = ReadFile(path);
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.substr(dot + 1) == extPng) {
        return MakeShared<Texture2D>(DecodeTexturePicture(bytes, path));
    }
    const int width = ToInt(tempPaintingMsg->originsize().width()),
              height = ToInt(tempPaintingMsg->originsize().height());
    const size_t expected = static_cast<size_t>(width) * height * kBytesPerPixel;
    if (bytes.size() != expected) {
        throw Error("{} holds {} bytes where {} by {} pixels take {}", path, bytes.size(), width, height, expected);
    }
    Image image(width, height);
    std::memcpy(image.pixels.data(), bytes.data(), expected);
    return MakeShared<Texture2D>(std::move(image));
}

// ---- The panel that shows the render

void PaintingCom::PreBlendStart(pb::KuvoLayer2D& root) {
    activeIndex = FindRenderLayerIndex(root);
    if (activeIndex != 0) {
        Log("激活格子层级: {}", activeIndex);
    } else {
        LogError("激活图层错误或者为空");
    }
    const pb::KuvoLayer2D& node = root.nodes(activeIndex);
    Rect rect = ProtocalTools::MaskToRect(node);
    if (shotcut) shotcut->Init(ToInt(rect.width), ToInt(rect.height));
    originNode = node;
    const pb::OpenPainting& page = *tempPaintingMsg;
    if (isNeedResizeTex2D) {
        const float scale = page.pagesize().width() / page.originsize().width();
        Log("压缩比例 : {}", scale);
        CompressKuvoLayerNode(root, scale);
        rect = ProtocalTools::MaskToRect(node);
    }
    Log("格子 : ({}, {}, {}, {})", rect.x, rect.y, rect.width, rect.height);
    World::Com<ResCom>()->CreateMainCameraRT(ToInt(rect.width), ToInt(rect.height));
    curGridRect = rect;
}

void PaintingCom::TintLiveRender(float opacity) {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (layers->layers) layers->layers->curView->mainCameraLayer->color = kWhite.WithAlpha(opacity);
}

void PaintingCom::FitQuadLayers() const {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!layers->layers) return;
    const BlendViewComponent& view = *layers->layers->curView;
    const Vec2 shown = ShownPageSize(), viewSize = view.GetRect().Size();
    // The free view shows the scene, not the page: there the quads keep the pixels of the view.
    const bool isPage =
        layers->IsViewModeCamera() && shown.x >= 1 && shown.y >= 1 && viewSize.x >= 1 && viewSize.y >= 1;
    const Vec2 scale = isPage ? viewSize / shown : Vec2{1, 1};
    // A comic panel alone in focus mode fills the view from its own corner.
    const Vec2 corner = isPage && IsManga() && isFocusMode ? curGridRect.Min() : Vec2{};
    for (const Ref<Transform>& sheet : {view.layerBom, view.layerTop}) {
        RectTransform& rect = *sheet->GetComponent<RectTransform>();
        if (isPage) {
            rect.SetAnchors({0, 0});
            rect.SetAnchoredPosition(-corner * scale);
            rect.SetSize(viewSize / scale);
        } else {
            rect.Stretch();
        }
        sheet->SetLocalScale(ToVec3(scale, 1));
    }
}

bool PaintingCom::ShowsLiveRender() const {
    return !IsDepthCut() || IsManga() || Painting::IsRenderShown(tempPaintingMsg->kuvolayer());
}

Rect PaintingCom::RenderArea() const {
    if (!IsDepthCut() || IsManga()) return LayerCom::kWholeArea;
    const pb::Size& page = tempPaintingMsg->pagesize();
    const Rect& panel = curGridRect;
    if (!(panel.width > 0 && panel.height > 0 && page.width() > 0 && page.height() > 0)) return LayerCom::kWholeArea;
    return {panel.x / page.width(), panel.y / page.height(), panel.width / page.width(), panel.height / page.height()};
}

int PaintingCom::FindRenderLayerIndex(const pb::KuvoLayer2D& root) {
    for (int i = 0; i < root.nodes_size(); ++i) {
        if (CheckLayerIsRender(root.nodes(i))) return i;
    }
    return 0;
}

bool PaintingCom::CheckLayerIsRender(const pb::KuvoLayer2D& node) {
    if (node.layertype() == pb::KuvoLayer2D::Animate) World::Com<LayerCom>()->AddTest2DAnimate();
    if (node.layertype() == pb::KuvoLayer2D::Render) return true;
    return std::ranges::any_of(node.nodes(),
                               [this](const pb::KuvoLayer2D& child) { return CheckLayerIsRender(child); });
}

// ---- Once the pictures are in

void PaintingCom::CompleteOpen(bool isSucceed) {
    if (isSucceed) Log("加载所有合图图片成功！！！");
    if (!context || !context->rtDstBlend) {
        LogError("The page has no canvas to be made on");
    } else {
        FlipLoadedImages();
        CreateBomAndTopTex(*context);
        if (!IsManga()) CreateLayersKuvoLayer(*context, *tempPaintingMsg->mutable_kuvolayer());
    }
    preLoadTexDone = true;
    ProtocalTools::SendProtocal(pb::Command::OpenComplete);
    // The host learns the camera that the page shows: after a load the scene's own, and later whichever the user took.
    const std::string& current = World::Com<CameraCom>()->curVCameraId;
    const size_t mark = current.find('_');
    const std::optional<int> number =
        mark == std::string::npos ? std::nullopt : TryParseExact<int>(std::string_view(current).substr(mark + 1));
    pb::CameraChange change;
    change.set_cameraindex(number.value_or(World::Com<ArchiveCom>()->kuvoSceneTmp().cameraindex()));
    ProtocalTools::SendProtocal(pb::Command::CameraChange, change);
    const pb::KuvoLayer2D& root = tempPaintingMsg->kuvolayer();
    const pb::KuvoLayer2D* grid = root.nodes_size() > 0 ? &root.nodes(0) : nullptr;
    if (grid && grid->shape() > pb::KuvoLayer2D::None) {
        CreateGridMask(true, grid);
    } else {
        CreateGridMask(false, nullptr);
    }
    opened.Raise();
}

void PaintingCom::FlipLoadedImages() {
    // The cache keeps each picture turned as the latest page asks, so a picture is turned once however often it is
    // opened, and the grid mask sees it as the page does.
    const std::pair wanted{tempPaintingMsg->flipx(), tempPaintingMsg->flipy()};
    std::map<std::pair<bool, bool>, std::shared_ptr<Painting::ImageTable>> byTurn;
    for (const auto& [path, image] : *tmpTex2Ds) {
        const std::pair now = mirroredAs_.contains(path) ? mirroredAs_[path] : std::pair{false, false};
        const std::pair turn{now.first != wanted.first, now.second != wanted.second};
        if (!turn.first && !turn.second) continue;
        auto& table = byTurn[turn];
        if (!table) table = std::make_shared<Painting::ImageTable>();
        (*table)[path] = image;
    }
    context->isFlipX = wanted.first;
    context->isFlipY = wanted.second;
    for (const auto& [turn, table] : byTurn) {
        PipelineContext flipping;
        flipping.Init(context->width, context->height, table, true);
        flipping.isFlipX = turn.first;
        flipping.isFlipY = turn.second;
        pb::KuvoLayer2D none;
        Painting::BlendFlipPipeline().Blend(flipping, none);
        flipping.Release();
        for (const auto& [path, image] : *table) {
            (*tmpTex2Ds)[path] = image;
            mirroredAs_[path] = wanted;
        }
    }
}

void PaintingCom::CreateBomAndTopTex(PipelineContext& ctx) {
    bomTex = nullptr;
    bomTexFin = topTex = nullptr;
    ctx.activeIndex = activeIndex;
    pb::KuvoLayer2D& root = *tempPaintingMsg->mutable_kuvolayer();
    Painting::BlendBomPipeline bottom;
    bottom.withLaterPanels = IsManga();
    bottom.Blend(ctx, root);
    bomTexFin = Utils::CreateTex2DWithRT(*ctx.rtDstBlend, false);
    Painting::BlendGamaReversePipeline().Blend(ctx, root);
    bomTex = Utils::CreateTex2DWithRT(*ctx.rtDstBlend, false);
    if (IsManga()) {
        Painting::BlendTopPipeline().Blend(ctx, root);
        topTex = Utils::CreateTex2DWithRT(*ctx.rtDstBlend, false);
    }
}

void PaintingCom::CreateLayersKuvoLayer(PipelineContext& ctx, pb::KuvoLayer2D& root) {
    root.set_visible(true);
    bool isTop = false;
    KuvoLayersExecute(ctx, root, 0, isTop, 1);
}

namespace {

/// The part of the page, in proportions, within an outline, approximated by its bounds; empty for none.
std::optional<Rect> OutlineArea(const pb::KuvoLayer2D& node, Vec2 page) {
    constexpr int kQuadValues = 8;
    if (node.shape() != pb::KuvoLayer2D::Quad || node.mask_size() < kQuadValues) return std::nullopt;
    const Rect outline = ProtocalTools::MaskToRect(node);
    return Rect{outline.x / page.x, outline.y / page.y, outline.width / page.x, outline.height / page.y};
}

/// Where a layer lies on the page, in proportions, and the part of its picture shown there.
struct Laid {
    Rect area, uv;
};

/// Where a layer lies on the final page: a placed picture at its own place and size, a layer inside a panel within its
/// own outline or else its panel's, and a layer at the top of the tree over the whole page.
Laid LaidArea(const pb::KuvoLayer2D& node, int depth, const pb::KuvoLayer2D* panel, const Shared<Texture>& image,
              Vec2 page) {
    std::optional<Rect> outline;
    if (depth >= 2) {
        outline = OutlineArea(node, page);
        if (!outline && panel) outline = OutlineArea(*panel, page);
    }
    if (node.layertype() == pb::KuvoLayer2D::QuadStable && image && node.mask_size() >= 2) {
        const Rect place{node.mask(0) / page.x, node.mask(1) / page.y, image->Width() / page.x,
                         image->Height() / page.y};
        if (!outline) return {place, LayerCom::kWholeArea};
        // Only what lies within the outline shows, as the final page cuts it.
        const Rect shown = place.Intersection(*outline);
        return {shown,
                {(shown.x - place.x) / place.width, (shown.y - place.y) / place.height, shown.width / place.width,
                 shown.height / place.height}};
    }
    const Rect area = outline.value_or(LayerCom::kWholeArea);
    return {area, area};
}

bool Holds(const pb::KuvoLayer2D& node, const pb::KuvoLayer2D& part) {
    return &node == &part ||
           std::ranges::any_of(node.nodes(), [&part](const pb::KuvoLayer2D& child) { return Holds(child, part); });
}

bool HasOutline(const pb::KuvoLayer2D& node) { return node.mask_size() > 0 && node.shape() != pb::KuvoLayer2D::None; }

/// A group made apart as the final page makes it, from a clear start, and laid there at its opacity within its
/// outline: one picture of the page's size. Its layers without an outline keep their panel's, as on the final page.
Shared<Texture2D> GroupPicture(const PipelineContext& ctx, const pb::KuvoLayer2D& group, const pb::KuvoLayer2D& panel) {
    pb::KuvoLayer2D apart = group;
    if (!HasOutline(group) && HasOutline(panel)) {
        apart.set_shape(panel.shape());
        *apart.mutable_mask() = panel.mask();
    }
    Painting::BlendFinPagePipeline pipeline;
    const std::unique_ptr<PipelineContext> page = ctx.Copy();
    pipeline.FillTexture(*page, {0, 0, 0, 0});
    pipeline.BlendApart(*page, apart, 0);
    Shared<Texture2D> picture = MakeShared<Texture2D>(page->rtDstBlend->Read());
    page->Release();
    return picture;
}

}  // namespace

// A picture laid over the whole page shows as a whole; one cut to an outline shows the part under the outline. Each is
// seen through as on the final page: at its own opacity and that of the groups made apart around it. A group made
// apart beside the render is laid as the one picture that the final page makes of it, so that its layers cover each
// other before its opacity lets the page show through.
void PaintingCom::KuvoLayersExecute(PipelineContext& ctx, const pb::KuvoLayer2D& node, int depth, bool& isTop,
                                    float opacity) {
    if (!node.visible()) {
        // A hidden render still parts the layers: those after it lie above it.
        if (HoldsRender(node)) isTop = true;
        return;
    }
    const pb::KuvoLayer2D& root = tempPaintingMsg->kuvolayer();
    const bool isBackground = root.nodes_size() > 0 && &node == &root.nodes(0);
    const bool isApart =
        depth > 0 && !isBackground && node.nodes_size() > 0 && node.blendmode() != Painting::PipelineBase::kPassThrough;
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    const auto top = std::ranges::find_if(root.nodes(), [&node](const auto& part) { return Holds(part, node); });
    const pb::KuvoLayer2D* panel = top != root.nodes().end() ? &*top : nullptr;
    if (isApart && !HoldsRender(node) && panel) {
        Log("CreateKuvoLayer : group of {} isTop : {}", node.nodes_size(), isTop);
        layers->CreateKuvoPlayer(GroupPicture(ctx, node, *panel), isTop, LayerCom::kWholeArea, LayerCom::kWholeArea,
                                 opacity);
    } else {
        const float within = isApart ? opacity * std::clamp(node.opacity(), 0.0f, 1.0f) : opacity;
        for (const pb::KuvoLayer2D& child : node.nodes()) KuvoLayersExecute(ctx, child, depth + 1, isTop, within);
    }
    if (node.layertype() == pb::KuvoLayer2D::Render) {
        isTop = true;
        return;
    }
    const Vec2 page{tempPaintingMsg->pagesize().width(), tempPaintingMsg->pagesize().height()};
    if (!node.path().empty()) {
        Log("CreateKuvoLayer : {} isTop : {}", node.path(), isTop);
        const Shared<Texture2D> image = ctx.GetTex(node.path());
        const Laid laid = LaidArea(node, depth, panel, image, page);
        // The final page lays the background whole, whatever its opacity.
        const float seen = isBackground ? 1 : opacity * node.opacity();
        layers->CreateKuvoPlayer(image, isTop, laid.area, laid.uv, seen);
    } else if (node.has_bgcolor()) {
        Color color = ProtocalTools::Color256ToColor(node.bgcolor());
        Log("CreateKuvoLayer : ({}, {}, {}, {}) isTop : {}", color.r, color.g, color.b, color.a, isTop);
        // A colour is painted with its own alpha; only the groups around it see it through further.
        color.a *= opacity;
        layers->CreateKuvoPlayerBG(color, isTop, LaidArea(node, depth, panel, nullptr, page).area);
    }
}

void PaintingCom::CreateGridMask(bool set, const pb::KuvoLayer2D* node) {
    gridMask = nullptr;
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (set && node && context) {
        const auto found = tmpTex2Ds->find(node->path());
        if (found != tmpTex2Ds->end() && found->second) {
            Shared<RenderTarget> picture = PipelineContext::CreateRT(context->width, context->height);
            Shared<RenderTarget> inverted = PipelineContext::CreateRT(context->width, context->height);
            Gpu::Blit(found->second, picture);
            KuvoUtils::ReversMask(inverted, picture);
            gridMask = Utils::CreateTex2DWithRT(*inverted, true);
            PipelineContext::ReleaseRT(picture);
            PipelineContext::ReleaseRT(inverted);
            if (layers->layers) ShowTexture(*layers->layers->gridMask, gridMask);
            return;
        }
        LogError("格子背景为空 : {}", node->path());
    }
    if (layers->layers) ShowTexture(*layers->layers->gridMask, World::Com<ResCom>()->GetTransNullTex());
}

// ---- Image quads

void PaintingCom::BlendActiveQuad() {
    if (!tempPaintingMsg) return;
    const pb::KuvoLayer2D& root = tempPaintingMsg->kuvolayer();
    if (IsManga() && activeIndex >= root.nodes_size()) return;
    const pb::KuvoLayer2D& search = IsManga() ? root.nodes(activeIndex) : root;
    int render = -1;
    for (int i = 0; i < search.nodes_size() && render < 0; ++i) {
        if (search.nodes(i).layertype() == pb::KuvoLayer2D::Render) render = i;
    }
    if (render < 0) return;
    for (const auto& [index, isTop] : {std::pair{render - 1, false}, std::pair{render + 1, true}}) {
        if (index < 0 || index >= search.nodes_size()) continue;
        for (const pb::KuvoLayer2D& node : search.nodes(index).nodes()) {
            if (node.layertype() == pb::KuvoLayer2D::QuadActive) CreateQuad(node, isTop);
        }
    }
}

void PaintingCom::CreateQuad(const pb::KuvoLayer2D& node, bool isTop) {
    if (node.mask_size() < 4) return LogError("The quad \"{}\" has no rectangle", node.path());
    const Rect rect{node.mask(0), node.mask(1), node.mask(2), node.mask(3)};
    World::Com<AssetsCom>()->CreateQuad(node.path(), isTop, rect, AssetsCom::kNewIndex);
}

}  // namespace Kuvo3
