#pragma once

#include <map>
#include <optional>

#include "common/vocabulary/ik_type.h"
#include "core/world/com_singleton.h"
#include "messages/Command.pb.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "platform/graphics/render_target.h"
#include "platform/math/shapes.h"

namespace platform {
class Camera;
class ComputeProgram;
class ObjectTemplate;
class RawImage;
class RectTransform;
}  // namespace platform

namespace Kuvo3 {

class ArchiveCamera;
class IKRenderUI;
class LayersComponent;

/// Owns the render cameras and puts their pictures on the screen: the current view, with the host's 2D layers below
/// and above it, and the mini view. Rectangles are in pixels from the bottom left.
///
/// The cameras and layers are made anew for every scene. Until the first is loaded, queries answer empty or false and
/// commands are refused with an error in the log; operations that change the layers need a scene.
class LayerCom final : public ComSingleton<LayerCom> {
public:
    using ViewMode = pb::SetViewMode::ViewMode;

    Ref<LayersComponent> layers;
    Ref<RawImage> frontLayer;  ///< The fade.
    Ref<RectTransform> selectBoxRect;
    ViewMode curViewMode = pb::SetViewMode::Default;

    // ---- Render cameras

    /// The one that renders the view: `cameraMain` in the view mode `Camera`, and `cameraDeputy` in all others.
    Ref<Camera> mainCamera() const { return IsViewModeCamera() ? cameraMain() : cameraDeputy(); }
    /// The one whose picture the view shows: as `mainCamera` in the camera and the free view, and in the modes that
    /// only move the view, the one of the view that they came from.
    Ref<Camera> ShownCamera() const { return showsMainCamera_ ? cameraMain() : cameraDeputy(); }
    Ref<Camera> cameraMain() const;
    Ref<Camera> cameraDeputy() const;
    Ref<Camera> cameraUI() const;
    Ref<Camera> cameraMini() const;
    Ref<LayersComponent> getLayers() const { return layers; }
    /// From the rendering camera to the point.
    Vec3 GetDirByCurCamera(Vec3 pos) const;

    /// Whether it draws the scene, as all but the UI camera do.
    bool CheckRenderCamera(const Camera& camera) const;
    /// The same; the mini camera passes too.
    bool CheckRenderCameraWithOutMini(const Camera& camera) const { return CheckRenderCamera(camera); }
    /// Whether its picture is blended with a page, which the free view's never is.
    bool CheckDepthCutNeededCamera(const Camera& camera) const;
    bool CheckDeputyCamera(const Camera& camera) const;
    /// Whether it is the mini camera, showing the free view.
    bool CheckDeputyCameraMini(const Camera& camera) const;

    void SetMainCameraActive(bool b);
    void SetDeputyCameraActive(bool b);
    void SetCameraActive(bool main, bool deputy, bool ui);

    // ---- The current view

    ViewMode GetCurViewMode() const { return curViewMode; }
    bool IsViewModeCamera() const { return curViewMode == pb::SetViewMode::Camera; }
    bool IsViewModeDefault() const { return curViewMode == pb::SetViewMode::Default; }
    Vec2 GetCurViewSize() const;
    /// In the view mode `Camera`, a screen point p is (p - (x, y)) * width in the camera's picture: the width is a
    /// factor. All zero until a view mode has been set with a page open. On a page of one picture the factor is that
    /// of the camera's picture to the part of the view it fills, so a touch finds what it shows at any size of the
    /// window.
    Rect OffsetRect() const;

    /// Shows the texture as the 3D render, over `area` of the view (in proportions from the bottom left). A touch on
    /// a page of one picture is mapped into that area.
    void SetMainCameraRT(Shared<Texture> rt, const Rect& area = kWholeArea);
    /// Places the view.
    void SetMainCameraRT(const Rect& rect);
    void SetDisplayLayer(bool top, bool bom, bool main);
    void SetFocusView(Shared<Texture> bom, Shared<Texture> top);
    void SetFocusView(Shared<Texture> rt) { SetMainCameraRT(std::move(rt)); }
    /// Places the 2D layers at `rect` and the render at `rectCur`, within the view.
    void SetFocusView(const Rect& rect, const Rect& rectCur);
    void SetDeputyLayer(Shared<Texture> rt);
    void SetDeputyLayer(bool b);

    /// Adds a 2D layer, a picture or a plain colour, above or below the render of both views. `area` is the part of
    /// the page that it covers, and `uv` the part of the picture shown there, both in proportions from the bottom left;
    /// a picture is seen through at `opacity`, from 0 to 1.
    void CreateKuvoPlayer(Shared<Texture> tex, bool isTop, const Rect& area = kWholeArea, const Rect& uv = kWholeArea,
                          float opacity = 1);
    void CreateKuvoPlayerBG(Color color, bool isTop, const Rect& area = kWholeArea);
    static constexpr Rect kWholeArea{0, 0, 1, 1};
    /// Removes them all.
    void ClearQuad();
    /// Makes it a child of the view's layer above or below the render, keeping its local placement.
    void AddToLayer(Transform& trans, bool isTop);
    void AddTest2DAnimate();

    void SetBgActive(bool isShow);
    void SetBgIsSelect(bool isSelect);
    /// Shows the backdrop around the view in the modes `Camera` and `Manga`.
    void SetCameraShowStyle(ViewMode style);
    /// Makes the backdrop transparent and hides the fade, or the reverse.
    void SetCameraBGClear(bool b);
    /// Rounds the corners of the render and its background. `radius` is a share of the height, and `ratio` the width
    /// over the height.
    void CutMainLayerAngle(float radius, float ratio);

    /// Shows the composition aids whose bits are set.
    void SetViewSafeBoxState(int state);
    /// Shows another picture in their place.
    void SetGridLayerTexure(Shared<Texture> tex);
    /// Paints them again for the view's present size.
    void UpdateGridLayerTexure();

    /// Darkens all but `w` by `h` pixels in the middle; `opacity` runs from 0 to 100.
    void SetHollowOutMask(int w, int h, float opacity);
    void CloseHollowOutMask();
    /// Shows or hides the view camera's hollow-out mask as its node has it, for the view's present size. Runs after
    /// every frame, so a command, an undo, a played key, a camera switch and a resize all show; the picture is made
    /// again only when one of those changed it.
    void CheckCameraHollowMask();

    // ---- The "L" and "R" beside the handles of the arms

    /// Shows the letter beside the handle, outside its ring of `handleRadius` metres, while `isOn` and the view is
    /// within a metre of it. Other handles have none.
    void RenderIKText(IKtype ikType, Vec3 tranPos, float handleRadius, bool isOn);
    void SetIKRenderActive(bool isOn);

    // ---- The mini view, which is seen while it is open and once it has been given a rectangle

    bool isMiniVOpen = false;
    int miniCameraIndex = -1;  ///< The number of the virtual camera that it shows; -1 before the first.
    /// Raised each time a rectangle has been applied, which may have moved, sized or shown the mini view.
    Event<> miniViewPlaced;

    const std::string& GetCurMiniCamId() const { return miniVCameraID; }
    /// The virtual camera that it shows; empty before one is found, and once it has been deleted.
    Ref<ArchiveCamera> MiniViewCamera() const { return miniVCam; }
    void SetMiniViewActive(bool b);
    /// Places its frame, which a negative x leaves where it is.
    void SetMiniViewRect(const Rect& rect);
    /// Fits the picture into the frame, keeping its proportions: those of the whole that it is shown in a part of.
    void ResizeMiniView();
    /// Shows the texture as the mini view's render, over `area` of it (in proportions from the bottom left), as the
    /// main view shows an illustration's render in its panel.
    void SetMiniCameraRT(Shared<Texture> rt, const Rect& area = kWholeArea);
    Shared<Texture> GetMiniViewMainRT() const;
    /// Has the mini camera follow the lens and the colour of the camera that it shows.
    void UpdateMiniCameraConfig();
    /// The scene has the current camera's effects, so they show only when that is the shown camera or the free view.
    void UpdateMiniPostProcessing();
    void SetMiniPostProcessing(bool isOn);
    bool GetMiniPostProcessing() const;
    /// Queues a switch to that camera, which leaves a closed mini view closed.
    void UpdateMiniViewByTimeView(int cameraIndex);
    /// Shows or hides the hollow-out mask as the shown camera has it.
    void CheckMiniViewHollowMask();
    void SetMiniHollowOutMask(int w, int h, float opacity, bool isDefault);
    void CloseMiniHollowMaks();
    /// The shown camera's background picture, if it has one on show.
    Shared<Texture> MiniCameraBg() const;
    void CopyMain2MiniCamera();
    void CopyDeputy2MiniCamera();

    // ---- Comic pages

    Shared<RenderTarget> rtWF;  ///< The last white frame.
    // Loaded on first use and kept.
    Shared<ComputeProgram> createWFShader;
    int createWFKernel = -1;
    Shared<ObjectTemplate> pfbManga;

    /// Adds a page to the panel of neighbouring pages, at the texture's size.
    Ref<RawImage> CreateMangaItem(Shared<Texture> tex);
    void SetMangaPanel(bool b);
    void SetMangaBlack(bool b);
    /// Draws into `rtWF` a white margin whose thickness is the share `bias` of the width.
    void CreateWhiteFrame(int w, int h, float bias);
    void ReleaseWhiteFrame() { rtWF = nullptr; }
    /// Empty for a missing file; throws for one that is no picture.
    static Shared<Texture2D> LoadSaveFilePic(const std::string& path);

private:
    void OnCreate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void Clear();
    void Reset();
    /// False, with an error in the log, before the first scene.
    bool CanHandle(pb::Command::Method method) const;

    void SetViewModeRecv(const pb::SetViewMode& request);
    void ShowViewMode();
    void ShowCameraView();
    void ShowFreeView();
    void ProvideCameraTargets();
    void SetOffset(const Rect& fit, bool focus);
    void UpdateFrontBgActive(std::function<void()> action);
    void FitCameraPicture();
    void AddPageLayer(const Shared<Texture>& tex, Color color, bool isTop, const Rect& area, const Rect& uv);
    static void ShowMask(RawImage& overlay, Shared<Texture> mask);

    void SetMiniViewRecv(const pb::SetMiniView& request);
    bool ShowInMiniView(int cameraIndex);
    /// Whether the camera shown has been deleted since it was found, in this scene.
    bool IsMiniCameraDeleted() const;
    /// A mini view whose camera has been deleted turns to the free view, rather than go on showing that camera.
    void LeaveDeletedMiniCamera();
    Routine PlaceMiniViewLater(Rect rect);

    void LoadMangaBg(const pb::LoadMangaBg& request);
    void SetOrientation(const pb::SetScreenOrientation& request);
    void WorldCtrl(const pb::WorldlineCtrl& request);

    Rect _offsetRect;
    Rect viewRect_;       // As the host last asked for it.
    Vec2Int screenSize_;  // What the free view was last fitted to.
    /// The page is one picture: the camera's picture fills the part of the view that shows the render.
    bool offsetFollowsPicture_ = false;
    bool showsMainCamera_ = false;  // The camera view was shown last, rather than the free view.
    std::string miniVCameraID = "c_0";
    Ref<Transform> miniVCamTrans;
    Ref<ArchiveCamera> miniVCam;
    Ref<Camera> miniCameraAimed_;    // The mini camera that was last turned to the camera shown; a load makes another.
    std::optional<Rect> miniFrame_;  // Where its frame stood when the last scene went, which a load keeps.
    std::map<IKtype, Ref<IKRenderUI>> ikRenders;

    /// What the main view's mask picture was made for; `shown` false while none shows.
    struct ShownMask {
        bool shown = false;
        int w = 0, h = 0;
        float opacity = 0;
        Vec2 view;
        Vec2 page;  // The page that a frame in pixels is measured on; zero where it is measured on the screen.
        bool operator==(const ShownMask&) const = default;
    };
    ShownMask shownMask_;
    ShownMask shownMiniMask_;  // The same for the mini view, whose size is `view`.
};

/// The part of a picture, in proportions from its bottom left, that fills a place of the shape `shown` at one scale:
/// its middle, as wide or as high as the place allows. The whole picture where the shapes agree.
Rect CoverCrop(Vec2 picture, Vec2 shown);

}  // namespace Kuvo3
