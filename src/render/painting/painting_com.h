#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "messages/Resources.pb.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/math/shapes.h"
#include "render/painting/pipeline_context.h"

namespace Kuvo3 {

class Shotcut;

/// Holds the 2D page that the host lays over the 3D view, and blends the two.
///
/// `OpenPainting` keeps the request, reads the layers' picture files one a frame into a cache kept by path, and makes
/// the page's pictures: the layers below the render (`bomTex`) and, on a comic page, those above it (`topTex`). A
/// comic page (`Manga`) is then blended with the main camera's picture every frame into the page's own view targets.
/// Every page with layers is turned into a still final page once the user has rested for 60 frames, or when the host
/// asks; the view rests on it until the next input. A request that cannot be used (no page size, or for a page with
/// layers no origin size, no layers or no outline of the render's panel) is answered with `CatchedError`, and the open
/// page stays.
///
/// Pictures and targets belong to the service, which drops each before it replaces it, and all of them when a scene
/// is loaded. Rectangles are in page pixels from the bottom left.
class PaintingCom final : public ComSingleton<PaintingCom> {
public:
    using ViewMode = pb::SetViewMode::ViewMode;

    /// Whether the first page after a scene load looks through the scene's saved camera, or, for `Default`, the free
    /// view.
    ViewMode defaultViewMode = pb::SetViewMode::Camera;
    Ref<Shotcut> shotcut;      ///< Takes the pictures that need rendered frames.
    int blendDisplayMask = 0;  ///< The render layers drawn for the final page. Stored; see `BlendDisplayMask`.

    std::optional<pb::OpenPainting> tempPaintingMsg;     ///< The request that opened the page, its masks scaled.
    std::unique_ptr<Painting::PipelineContext> context;  ///< The page's blends; made at the first page with layers.
    Shared<Texture2D> topTex, bomTexFin;  ///< The layers above the render, and those below it as painted.
    Shared<Texture> bomTex;               ///< The layers below the render, linear, to go under it.
    bool isFinPageBlending = false, isBlendingFin = false;  ///< A final page is being made.
    bool preLoadTexDone = false;     ///< The page's pictures are loaded and its page pictures made.
    bool isNeedResizeTex2D = false;  ///< The page is shown at another size than it was painted at.
    Shared<Texture2D> gridMask;      ///< What the grid layer's outline leaves clear, shown over the view.
    Shared<Texture2D> tex2dFin;      ///< The final page of a page other than a comic one.
    bool isFinOfOpenPage = false;    ///< `tex2dFin` was made from the open page, not from an earlier one.
    /// The views of a comic page, at the page's size, and of its focus mode, at the focus rectangle's.
    Shared<RenderTarget> mainViewRT, miniViewRT, mainViewFocusRT, miniViewFocusRT;
    /// The main and mini cameras' pictures in focus mode, at the focus rectangle's size: the panel is laid from them
    /// at that resolution, where the layer targets of the resource service have the panel's size.
    Shared<RenderTarget> mainLayerFocusRT, miniLayerFocusRT;
    pb::CapturePainting cp;     ///< The latest capture request.
    bool IsShotTo2D = false;    ///< A capture of the render as a page layer is being taken.
    bool stopBlending = false;  ///< Neither view shows a scene camera.
    /// The layer pictures by file path. The page's blend context reads this very table.
    std::shared_ptr<Painting::ImageTable> tmpTex2Ds = std::make_shared<Painting::ImageTable>();
    std::string extPng = "png";
    std::vector<std::string> tmpPaths;  ///< Files still to be read, in order; a path may come twice.
    Rect curGridRect;                   ///< The panel that shows the render, in pixels of the page.
    pb::KuvoLayer2D originNode;         ///< That panel, before its mask was scaled to the page.
    int activeIndex = 0;                ///< That panel's place among the root's children.
    bool isStopping = false;            ///< The view rests on the final page, or is about to.
    bool autoFin = true;                ///< The final page is made by itself when input stops.
    int curViewMode = 0;
    int miniVCameraID = -1, mainVCameraId = -1;  ///< Camera numbers: the mini view's (-1 closed), the current one.
    /// Raised once a page has opened and the host has been told, when the views show what the page gives them.
    Event<> opened;
    bool isFocusMode = false;
    Shared<Texture2D> covertTex;  ///< The loading cover: a still of the final page.

    // ---- The page

    const std::optional<pb::OpenPainting>& GetOpenPainting() const { return tempPaintingMsg; }
    const Rect& GetGridRect() const { return curGridRect; }
    /// Where the camera's live picture of an illustration with layers lies on the page, in proportions from the bottom
    /// left: in the panel that holds the render, as the final page puts it, since the camera draws at that panel's
    /// size. The whole page for any other page.
    Rect RenderArea() const;
    bool IsNoraml() const { return IsType(pb::OpenPainting::Normal); }
    bool IsManga() const { return IsType(pb::OpenPainting::Manga); }
    bool IsInterManga() const { return IsType(pb::OpenPainting::InteractManga); }
    bool IsWhiteFrame() const { return IsNoraml(); }
    bool IsBlendMode() const { return IsManga(); }
    /// Whether a page is open and blends the render into its layers.
    bool IsDepthCut() const { return tempPaintingMsg && tempPaintingMsg->isneedblend(); }
    bool IsDefaultMode() const { return curViewMode == pb::SetViewMode::Default; }
    bool IsCameraMode() const { return curViewMode == pb::SetViewMode::Camera; }
    bool IsLoadTexDone() const { return preLoadTexDone; }
    const Shared<Texture>& GetBomTex() const { return bomTex; }
    const Ref<Shotcut>& GetShotcut() const { return shotcut; }
    int GetMiniCamIndex() const { return miniVCameraID; }
    bool IsCameraModeMini() const { return miniVCameraID > 0; }
    /// The number of the camera that is current, which a scene load, a storyboard or the viewing mode also change
    /// without `SetCamera`; `mainVCameraId` while the camera service names none it can read.
    int MainCameraNumber() const;
    bool IsFocusMode() const { return isFocusMode; }
    bool IsFinPageBlending() const { return isFinPageBlending; }
    const Shared<Texture2D>& GetFinTex2d() const { return tex2dFin; }

    /// Lays the quads of `QuadActive` layers beside the render's layer into the view as image quads.
    void BlendActiveQuad();

    // ---- Blending

    /// The render layers that the final page shows. Setting it stores it for later runs.
    int BlendDisplayMask() const { return blendDisplayMask; }
    void BlendDisplayMask(int mask);
    /// Actors, props, quads and the scene.
    static int GetDefaultBlendDisplayMask();

    /// Called by the front image pass once a frame for the main camera: blends a comic page's views.
    void BlendPageAfterPost();
    /// Called by the front image pass once the mini view's camera has handed its picture on: blends a comic page's
    /// mini view on a camera of its own with it.
    void BlendMiniViewAfterPost();
    /// The user has rested: turns to the final page if that is automatic.
    void InputStop();
    /// The user is back: returns to the live view, unless a final page is being made.
    void InputReset();
    /// Turns to the final page now, whatever `autoFin` says.
    void ForceStop();
    /// Makes the final page over the next two frames. A call while one is being made joins it.
    void BlendFinalPage();
    /// Composes the final page from the main camera's picture.
    void BlendCorrectFinPage();
    void FocusMode(bool on, const pb::SetViewMode& message);
    void CheckStopBlending();
    void CreatePAPRenderTex(int w, int h);
    void ReleasePAPRenderTex();
    void CreateFocusPAPRenderTex(int w, int h);
    void ReleaseFocusPAPRenderTex();
    /// Where the front image pass copies the main or the mini camera's picture for the page to be laid from it: in a
    /// comic page's focus mode the focus-sized one, else the resource service's.
    Shared<RenderTarget> LayerTarget(bool isMini) const;

    // ---- Render passes

    /// Switches the gradient sky and the grid of all scene cameras. They are on from the start.
    static void SetSkyPaintingEnbale(bool isOn);
    /// Switches the pass that hands the rendering camera's picture to the page and to the captures.
    static void SetFrontImgEnable(bool b);

    // ---- Hollow-out masks

    /// Black of that opacity, 0 to 1, around a clear middle of `w` by `h` pixels, as large as the view rounded up to a
    /// multiple of 8; empty while the view has no size. Sides from 1 to 32 are a proportion, of which the largest
    /// rectangle is left clear. The caller owns the picture.
    Shared<Texture> CreateHollowOutImage(int w, int h, bool isDefault, float opacity);
    /// The same for the mini view, whose picture is the next multiple of 8 above its size, with square corners.
    Shared<Texture> CreateMiniHollowOutImage(int w, int h, float opacity, bool isDefault);
    /// Gives the node a quad of `w` by `h` in the middle of `width` by `height`.
    static void SetHollowMaskNode(pb::KuvoLayer2D& node, int width, int height, int w, int h);
    static void SetMiniHollowMaskNode(pb::KuvoLayer2D& node, int width, int height, int w, int h, bool isDefault);

    // ---- Captures

    bool IsShoting() const;
    bool IsDepthCopy() const;
    /// Called by the front image pass for the main camera, after post-processing, while a capture shoots: composes the
    /// page from the camera's picture, writes it to the latest request's path and tells the host.
    void ShotMainRTAfterPost();
    /// The camera's picture placed in its panel on an empty page of the page's size. `texture` plays no part.
    Shared<RenderTarget> CreateShotcut(Painting::PipelineContext& context, const Shared<Texture>& texture);
    /// What a picture that is cut to the hollow-out mask shows, which places the mask on it.
    enum class Shown {
        View,       ///< What the view shows: the mask lies in its middle.
        WholePage,  ///< The whole page, of which the view may show a comic panel alone.
        Render,     ///< The main camera's picture of the render's panel, which may be only part of the page on show.
    };
    /// A copy cut to the current camera's hollow-out mask; empty when the mask is off or keeps everything. The mask
    /// lies in the middle of what the view shows.
    Shared<Texture2D> ShotcutMask(const Shared<Texture>& image, Shown shown = Shown::View) const;
    /// Where the middle of the mask lies on a picture of `size` that shows `shown`; empty for the picture's middle.
    std::optional<Vec2> MaskCentreOn(Vec2Int size, Shown shown) const;
    /// The same for a target: a new one, or `texture` itself when the mask is off. The caller releases both.
    Shared<RenderTarget> ShotcutMaskRT(const Shared<RenderTarget>& texture) const;
    /// A PNG shot of the current view, handed to `callback`.
    void ShotCutPng(std::function<void(Shared<Texture2D>)> callback);

private:
    /// The part of the page that the camera's view shows, in its pixels: on a comic page in focus mode the panel, as
    /// wide as it is and as tall as the view's proportions make it; else the whole page; none without a page.
    Rect ShownPageRect() const;
    Vec2 ShownPageSize() const;
    bool IsType(pb::OpenPainting::PaintingType type) const {
        return tempPaintingMsg && tempPaintingMsg->type() == type;
    }
    /// Whether the view shows the camera's live picture over an illustration's layers: not while the page hides its
    /// render layer, which the final page then leaves out too. A comic page blends the render into its own view.
    bool ShowsLiveRender() const;
    /// Lays the camera's live picture, or what else the view's render layer shows, at that opacity.
    static void TintLiveRender(float opacity);
    /// Lays the layers of the image quads over the part of the page that the view shows, one unit to a pixel of the
    /// page, so that a quad stays in its place on the page however large the page is shown.
    void FitQuadLayers() const;

    void OnCreate() override;
    void OnDestroy() override;
    /// Adds the capture component and listens to `CapturePainting`.
    void InitCapture();
    void CapturePainting(const pb::CapturePainting& request);
    void OnPreLoadScene();

    // Opening a page
    void OpenPainting(const pb::OpenPainting& request);
    void FindAllTexDataPath(const pb::KuvoLayer2D& node);
    void FindAllTexDataPathCashed(const pb::KuvoLayer2D& node);
    Routine LoadAllTexDataBy2D();
    Shared<Texture2D> CreateTex2DByData(const std::string& path) const;
    void PreBlendStart(pb::KuvoLayer2D& root);
    int FindRenderLayerIndex(const pb::KuvoLayer2D& root);
    bool CheckLayerIsRender(const pb::KuvoLayer2D& node);
    void CompleteOpen(bool isSucceed);
    void FlipLoadedImages();
    void CreateBomAndTopTex(Painting::PipelineContext& ctx);
    void CreateLayersKuvoLayer(Painting::PipelineContext& ctx, pb::KuvoLayer2D& root);
    /// Lays the node and what it holds; `opacity` is that of the groups made apart around it.
    void KuvoLayersExecute(Painting::PipelineContext& ctx, const pb::KuvoLayer2D& node, int depth, bool& isTop,
                           float opacity);
    void CreateGridMask(bool set, const pb::KuvoLayer2D* node);
    void CreateQuad(const pb::KuvoLayer2D& node, bool isTop);

    // Small commands
    void SetCamera(const pb::SetCamera& request);
    void PipelineSeting(const pb::PipelineSetData& request);
    void LoadingCovert(const pb::LoadingCovert& request);
    /// Shows the loading cover in the view layers, or hides it, as the host last asked.
    void ShowLoadingCover();

    // Blending
    void SetViewModeRecv(const pb::SetViewMode& request);
    void SetMiniViewRecv(const pb::SetMiniView& request);
    void BlendPageMainCamera();
    void BlendPageMiniCamera();
    void BlendPageCamera(Painting::PipelineContext& ctx, const Shared<RenderTarget>& view);
    Routine FinalPageRoutine();
    void StopLive();

    RoutineHandle loading_, finishing_;
    bool isCoverOn_ = false;
    std::map<std::string, std::pair<bool, bool>> mirroredAs_;  // How each cached picture is turned, in x and y.
};

}  // namespace Kuvo3
