#include "render/capture/shotcut.h"

#include <algorithm>

#include "common/tools/render_pipeline_utils.h"
#include "common/tools/utils.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/resources/res_com.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/base/scoped.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/clock.h"
#include "render/capture/capture_steps.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/input/input_com.h"
#include "viewport/outline/play_highlight_anim.h"

namespace Kuvo3 {

/// What `PreShoting` changed, to be put back by `AfterShoting`.
struct Shotcut::Saved {
    bool isShowGL = true, isBoneOverlay = true, isGizmo = true;
    struct Line {
        Ref<SceneLine> line;
        bool showLine, showSk;
    };
    std::vector<Line> lines;
    struct Mask {
        Ref<Camera> camera;
        LayerMask mask;
    };
    std::vector<Mask> masks;
};

namespace {

using namespace CaptureSteps;

LayerCom& Layers() { return *World::Com<LayerCom>(); }
ResCom& Resources() { return *World::Com<ResCom>(); }

/// Throws when there is none.
Ref<Camera> Required(Ref<Camera> camera, std::string_view role) {
    if (!camera) throw Error("The {} camera is missing: no scene is loaded", role);
    return camera;
}

/// Writes the picture as a PNG file, whole or not at all; an empty path writes nothing.
void WritePng(const Shared<Texture>& picture, const std::string& path) { Utils::TexOutput(picture, "Shotcut", path); }

void NotifyWritten() { ProtocalTools::SendProtocal(pb::Command::UpdateGrid3D); }

/// Gives a camera another target until the end of the scope.
class BorrowedTarget {
public:
    BorrowedTarget(Ref<Camera> camera, Shared<RenderTarget> target)
        : camera_(std::move(camera)), earlier_(std::exchange(camera_->target, std::move(target))) {}
    ~BorrowedTarget() {
        if (camera_) camera_->target = std::move(earlier_);
    }
    BorrowedTarget(const BorrowedTarget&) = delete;
    BorrowedTarget& operator=(const BorrowedTarget&) = delete;
    const Shared<RenderTarget>& Target() const { return camera_->target; }

private:
    Ref<Camera> camera_;
    Shared<RenderTarget> earlier_;
};

/// Widens a camera's view, until the end of the scope, so that at its present proportions it still shows all that it
/// showed at `earlierAspect`: a view drawn taller than before gains scene above and below, and loses none at the sides.
class KeptFraming {
public:
    KeptFraming(Ref<Camera> camera, float earlierAspect)
        : camera_(std::move(camera)), fieldOfView_(camera_->fieldOfView), size_(camera_->orthographicSize) {
        const float narrowing = earlierAspect / camera_->Aspect();
        if (!(narrowing > 1)) return;
        camera_->fieldOfView = ToDegrees(2 * std::atan(std::tan(ToRadians(fieldOfView_) / 2) * narrowing));
        camera_->orthographicSize = size_ * narrowing;
    }
    ~KeptFraming() {
        if (!camera_) return;
        camera_->fieldOfView = fieldOfView_;
        camera_->orthographicSize = size_;
    }
    KeptFraming(const KeptFraming&) = delete;
    KeptFraming& operator=(const KeptFraming&) = delete;

private:
    Ref<Camera> camera_;
    float fieldOfView_, size_;
};

/// Hides an object until the end of the scope, and then shows it again if it was shown.
class HiddenWhile {
public:
    explicit HiddenWhile(SceneObject& object) : object_(object), wasActive_(object.IsActive()) {
        object.SetActive(false);
    }
    ~HiddenWhile() {
        if (object_) object_->SetActive(wasActive_);
    }
    HiddenWhile(const HiddenWhile&) = delete;
    HiddenWhile& operator=(const HiddenWhile&) = delete;

private:
    Ref<SceneObject> object_;
    bool wasActive_;
};

/// Post-processing on for the capture, and afterwards as it was.
class CameraPost {
public:
    explicit CameraPost(Ref<Camera> camera, bool isOn) : camera_(std::move(camera)), earlier_(camera_->postProcessing) {
        RenderPipelineUtils::EnableCameraPost(*camera_, isOn);
    }
    ~CameraPost() {
        if (camera_) RenderPipelineUtils::EnableCameraPost(*camera_, earlier_);
    }
    CameraPost(const CameraPost&) = delete;
    CameraPost& operator=(const CameraPost&) = delete;

private:
    Ref<Camera> camera_;
    bool earlier_;
};

}  // namespace

Shotcut::Shotcut() = default;
Shotcut::~Shotcut() = default;

// ---- The line of captures

Shotcut::Turn::~Turn() {
    if (owner_) {
        std::erase(owner_->line_, id_);
        owner_->lastTurnEnded_ = Clock::Frame();
    }
    --Drafts().held;
}

// While a capture waits or runs, the views draw in full, since it copies their pictures as they are drawn.
std::shared_ptr<Shotcut::Turn> Shotcut::TakeTurn() {
    ++Drafts().held;
    line_.push_back(nextTurn_);
    return std::make_shared<Turn>(Ref<Shotcut>(*this), nextTurn_++);
}

bool Shotcut::IsTurn(const Turn& turn) const { return !line_.empty() && line_.front() == turn.id_; }

Routine Shotcut::Begin(std::shared_ptr<Turn>& turn, const pb::CapturePainting& cp) {
    if (!turn) turn = TakeTurn();
    const Turn& mine = *turn;
    co_await Until([this, &mine] { return IsTurn(mine); });
    PreShoting(cp);
}

void Shotcut::Start(Routine routine) {
    std::erase_if(running_, [](const RoutineHandle& handle) { return !handle.IsRunning(); });
    running_.push_back(StartRoutine(std::move(routine)));
}

void Shotcut::StopAll() {
    for (const RoutineHandle& handle : std::exchange(running_, {})) handle.Stop();
}

void Shotcut::OnCreate() {
    World::Com<SceneCom>()->preLoadScene.Add(this, [this](const std::string&) { StopAll(); });
}

void Shotcut::OnDestroy() {
    if (const Ref<SceneCom> scenes = World::Com<SceneCom>()) scenes->preLoadScene.RemoveAll(this);
}

// ---- Starters

void Shotcut::CaptureTo2D(bool isManga, pb::CapturePainting cp) {
    Start(Answered(isManga ? DoCapture(std::move(cp)) : DoCapture2DTo3D(std::move(cp))));
}
void Shotcut::CaptureMainRT(pb::CapturePainting cp) { Start(Answered(DoCaptureMainRT(std::move(cp)))); }
void Shotcut::CaptureFinPage(pb::CapturePainting cp) { Start(Answered(DoCaptureUI(std::move(cp)))); }
void Shotcut::CaptureFinPageWithoutUI(pb::CapturePainting cp, Done cb) {
    // A caller with its own callback hears of the failure there.
    Routine capture = DoCaptureFinPageWithoutUI(std::move(cp), cb);
    Start(cb ? std::move(capture) : Answered(std::move(capture)));
}
void Shotcut::CapturePNG(pb::CapturePainting cp) { Start(Answered(DoCapturePNG(std::move(cp)))); }
// A guide picture's callback hears only whether it was written; the host that asked for the run hears why not, as the
// run goes on to its answer.
void Shotcut::CaptureAI(pb::CapturePainting cp, Done cb, std::shared_ptr<Turn> turn) {
    Start(cb ? Answered(DoCaptureAI(std::move(cp), std::move(cb), std::move(turn))) : DoCaptureLabAI(std::move(cp)));
}
void Shotcut::CaptureAIPose(pb::CapturePainting cp, PoseDone cb, std::shared_ptr<Turn> turn) {
    Start(Answered(DoCaptureAIPose(std::move(cp), std::move(cb), std::move(turn))));
}
void Shotcut::CaptureAIRegion(pb::CapturePainting cp, std::vector<Color> regionColors, RegionDone cb,
                              std::shared_ptr<Turn> turn) {
    Start(Answered(DoCaptureAIRegion(std::move(cp), std::move(regionColors), std::move(cb), std::move(turn))));
}
void Shotcut::ShotCutPngInside(PictureDone cb) { Start(ShotCutPngInsideRoutine(std::move(cb))); }
void Shotcut::InTurn(std::function<void()> action) {
    // Until the views have been drawn again after a capture, they hold the pictures of the scene as it prepared it.
    if (line_.empty() && Clock::Frame() > lastTurnEnded_ + 1) return action();
    Start(InTurnRoutine(std::move(action)));
}

void Shotcut::AnswerFailure(std::string_view why) {
    pb::CatchedError error;
    error.set_errcode(1);
    error.set_errmsg(std::string(why));
    ProtocalTools::SendProtocal(pb::Command::CatchedError, error);
}

Routine Shotcut::Answered(Routine capture) {
    try {
        co_await std::move(capture);
    } catch (const std::exception& failure) {
        AnswerFailure(failure.what());
        throw;
    }
}

Routine Shotcut::InTurnRoutine(std::function<void()> action) {
    const std::shared_ptr<Turn> turn = TakeTurn();
    const Turn& mine = *turn;
    co_await Until([this, &mine] { return IsTurn(mine); });
    // What the view showed during the captures before is not what the request asks for.
    co_await DrawnFrame();
    action();
}

// ---- Helpers

Shared<RenderTarget> Shotcut::GetShotCutRT() {
    if (!shorcutRT) {
        const Vec2Int size{ToInt(shotcutSize.x), ToInt(shotcutSize.y)};
        if (size.x <= 0 || size.y <= 0) throw Error("A PNG shot needs an open page to give it a size");
        shorcutRT = RenderTarget::Take({.size = size}, "ShotcutPNG");
    }
    return shorcutRT;
}

void Shotcut::Init(int width, int height) {
    oriWidth = width;
    oriHeight = height;
}

void Shotcut::PreShoting(const pb::CapturePainting& cp) {
    auto saved = std::make_unique<Saved>();
    if (const Ref<InputCom> input = World::Com<InputCom>()) saved->isShowGL = std::exchange(input->isShowGL, false);
    if (const Ref<OptModelIkCom> bones = World::Com<OptModelIkCom>()) {
        saved->isBoneOverlay = std::exchange(bones->isRenderObject, false);
    }
    if (const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>()) {
        saved->isGizmo = std::exchange(gizmo->isRenderObject, false);
    }
    if (!saved_) {
        for (const Ref<PlayHighlightAnim>& outline : SceneObject::FindAll<PlayHighlightAnim>()) {
            outline->SetDrawn(false);
        }
    }
    for (const Ref<Camera>& camera : {Layers().cameraMain(), Layers().mainCamera()}) {
        const bool kept = std::ranges::any_of(saved->masks, [&](const Saved::Mask& m) { return m.camera == camera; });
        if (!camera || kept) continue;
        saved->masks.push_back({camera, camera->cullingMask});
        camera->cullingMask &= ~Layer::kEditorHelpers;
    }
    Ring::Get().Execute<SceneLine>([&](SceneLine& line) {
        showLine = std::exchange(line.showXYZLine, cp.showguides());
        showSk = std::exchange(line.showSk, cp.showbgcolor());
        saved->lines.push_back({line, showLine, showSk});
    });
    // Nested preparations keep what the outermost one found.
    if (!saved_) saved_ = std::move(saved);
    Pipeline::Get().Invalidate();
}

void Shotcut::AfterShoting() {
    const std::unique_ptr<Saved> saved = saved_ ? std::move(saved_) : std::make_unique<Saved>();
    if (const Ref<InputCom> input = World::Com<InputCom>()) input->isShowGL = saved->isShowGL;
    if (const Ref<OptModelIkCom> bones = World::Com<OptModelIkCom>()) bones->isRenderObject = saved->isBoneOverlay;
    if (const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>()) gizmo->isRenderObject = saved->isGizmo;
    // Selection outlines that went meanwhile, as a flash does when it ends, have taken theirs along.
    for (const Ref<PlayHighlightAnim>& outline : SceneObject::FindAll<PlayHighlightAnim>()) outline->SetDrawn(true);
    // Only what the shot hid comes back: a final page that was being made meanwhile has given its camera its own
    // layers back, and they stay.
    for (const Saved::Mask& kept : saved->masks) {
        if (kept.camera) kept.camera->cullingMask |= kept.mask & Layer::kEditorHelpers;
    }
    for (const Saved::Line& kept : saved->lines) {
        if (!kept.line) continue;
        kept.line->showXYZLine = kept.showLine;
        kept.line->showSk = kept.showSk;
    }
    Pipeline::Get().Invalidate();
}

void Shotcut::SetFrontImgEnable(bool b) { PaintingCom::SetFrontImgEnable(b); }

// ---- The page and the camera's picture

Routine Shotcut::DoCapture(pb::CapturePainting cp) {
    std::shared_ptr<Turn> turn;
    co_await Begin(turn, cp);
    const ScopeExit restore([this] {
        isShoting = false;
        ThePage().IsShotTo2D = false;
        AfterShoting();
    });
    ThePage().IsShotTo2D = true;
    // The front image pass writes to the path of the painting service's request.
    ThePage().cp = cp;
    const Ref<Camera> camera = Required(Layers().cameraMain(), "main");
    if (oriWidth <= 0 || oriHeight <= 0) throw Error("The page has no panel to capture the render into");
    const BorrowedTarget target(camera, RenderTarget::Take({.size = {oriWidth, oriHeight}}, "CaptureTo2D"));
    co_await DrawnFrame();
    // The front image pass composes the page from this frame's picture, writes it and tells the host.
    isShoting = true;
    co_await DrawnFrame();
    // It composes a page only once the page's pictures are in, and only for the camera whose picture the view shows.
    if (isShoting)
        throw Error("CapturePainting: the render could not be composed into the page: its pictures are not in");
}

Routine Shotcut::DoCapture2DTo3D(pb::CapturePainting cp) {
    std::shared_ptr<Turn> turn;
    pb::CapturePainting withSky = cp;
    withSky.set_showbgcolor(true);
    co_await Begin(turn, withSky);
    const ScopeExit restore([this] {
        ThePage().IsShotTo2D = false;
        AfterShoting();
    });
    ThePage().IsShotTo2D = true;
    const FrontImagePass pass;
    co_await DrawnFrame();
    co_await DrawnFrame();
    // Where the free view's picture is on show, nothing composes the layer target.
    const bool showsFreeView = Layers().ShownCamera() != Layers().cameraMain();
    if (const Ref<Camera> freeView = Layers().cameraDeputy(); showsFreeView && freeView) FinishDraft(*freeView);
    const Shared<RenderTarget> picture = showsFreeView ? Resources().deputyCameraRT : Resources().mainLayerRT;
    if (!picture) throw Error("There is no picture of the render to capture");
    WritePng(Utils::CreateTex2DWithRT(*picture, true), cp.path());
    NotifyWritten();
}

Routine Shotcut::DoCaptureMainRT(pb::CapturePainting cp) {
    std::shared_ptr<Turn> turn;
    co_await Begin(turn, cp);
    const Ref<Camera> camera = Required(Layers().cameraMain(), "main");
    // The main camera rests again if the free view still has no use for it.
    const ScopeExit restore([this, camera, wasActive = camera->GetObject().IsActive()] {
        isShoting = false;
        if (camera && !wasActive && Layers().IsViewModeDefault() && Layers().miniCameraIndex == 0) {
            camera->GetObject().SetActive(false);
        }
        AfterShoting();
    });
    ThePage().cp = cp;
    camera->GetObject().SetActive(true);
    const FrontImagePass pass;
    co_await DrawnFrame();
    isShoting = true;
    co_await DrawnFrame();
    if (!isShoting) co_return;
    // The front image pass composes a page only once its pictures are in. A plain page has none to wait for and is
    // the render alone, so it is the main camera's picture; any other request is answered with the reason.
    const std::optional<pb::OpenPainting>& page = ThePage().GetOpenPainting();
    if (!page) throw Error("CapturePainting: there is no page to take the main picture of");
    if (page->isneedblend()) throw Error("CapturePainting: the page's pictures are not in yet");
    const Shared<RenderTarget>& picture = World::Com<ResCom>()->mainCameraRT;
    if (!picture) throw Error("CapturePainting: the main camera has no picture");
    FinishDraft(*camera);
    Utils::TexOutput(Utils::CreateTex2DWithRT(*picture, true), "MainRT", cp.path());
    NotifyWritten();
}

Routine Shotcut::DoCaptureUI(pb::CapturePainting cp) {
    std::shared_ptr<Turn> turn;
    co_await Begin(turn, cp);
    LayerCom& view = Layers();
    const Ref<Camera> camera = Required(view.cameraUI(), "UI");
    // The panel, its backdrop, the view's backdrop and the fade go back as they were found.
    const bool panel = view.layers->mangaPanel->GetObject().IsActive();
    const bool backdrop = view.layers->mangaBlack->GetObject().IsActive();
    const float viewBackdrop = view.layers->mainCameraBg->color.a;
    const bool fade = view.frontLayer && view.frontLayer->GetObject().IsActive();
    const ScopeExit restore([this, panel, backdrop, viewBackdrop, fade] {
        LayerCom& layers = Layers();
        if (layers.layers) {
            layers.layers->mainCameraBg->color.a = viewBackdrop;
            if (layers.frontLayer) layers.frontLayer->GetObject().SetActive(fade);
            layers.SetMangaPanel(panel);
            layers.SetMangaBlack(backdrop);
        }
        AfterShoting();
    });
    view.SetMangaPanel(false);
    view.SetMangaBlack(false);
    // Nor is what shows over the view for the person at work part of the page: the mini view, the orientation cube.
    const HiddenWhile miniView(view.layers->miniView->GetTransform().Parent()->GetObject());
    const HiddenWhile cube(*view.layers->axisCube);
    const BorrowedTarget target(camera, RenderTarget::Take({.size = Screen::Get().size}, "CaptureUI"));
    view.SetCameraBGClear(true);
    co_await DrawnFrame();
    if (!cp.path().empty()) WritePng(Utils::CreateTex2DWithRT(*target.Target(), true), cp.path());
    NotifyWritten();
}

Routine Shotcut::DoCaptureFinPageWithoutUI(pb::CapturePainting cp, Done cb) {
    std::shared_ptr<Turn> turn;
    co_await Begin(turn, cp);
    bool isSuccess = false;
    const ScopeExit report([&cb, &isSuccess] {
        if (cb) cb(isSuccess);
    });
    const ScopeExit restore([this] { AfterShoting(); });
    co_await DrawnFrame();
    for (int waits = 0; waits < 10 && ThePage().isFinPageBlending; ++waits) co_await DrawnFrame();

    // A comic page's final composite stays in its view target, which holds linear values for the screen: the file
    // gets them encoded as the screen shows them.
    PaintingCom& page = ThePage();
    Shared<Texture2D> image = page.isFinOfOpenPage ? page.tex2dFin : nullptr;
    if (!image && page.IsManga() && page.mainViewRT && page.preLoadTexDone) {
        image = Utils::CreateTex2DWithRtByHDR(page.mainViewRT);
    }
    if (!image && !page.preLoadTexDone) throw Error("The open page has no final image yet: its pictures are not in");
    if (!image) throw Error("The open page has no final image to capture yet");
    if (cp.ismask()) {
        if (Shared<Texture2D> cropped = ThePage().ShotcutMask(image, PaintingCom::Shown::WholePage))
            image = std::move(cropped);
    }
    if (!cp.path().empty()) {
        Log("Save FinPageWithoutUI Pic: {}", cp.path());
        WritePng(image, cp.path());
    } else {
        LogWarning("Path FinPageWithoutUI is Null");
    }
    isSuccess = true;
    NotifyWritten();
}

// ---- PNG shots

Routine Shotcut::ShootPng(Ref<Camera> camera) {
    const CameraPost post(camera, true);
    // Only the camera's picture of the frame after next is taken. Where nobody watches the screen no view need draw
    // the next frame, and only this camera the one after; in a window they go on drawing in full, so that no draft
    // shows between two full pictures.
    const bool unwatched = Drafts().unwatched;
    if (unwatched) --Drafts().held;
    const ScopeExit hold([unwatched] {
        if (unwatched) ++Drafts().held;
    });
    co_await NextFrame();
    const ScopeExit unrequested([this] { isNeedShotCutPng = false; });
    const Vec2Int size = GetShotCutRT()->Size();
    // The camera draws the shot at its size, with all of its view in it: the picture of a panel, copied onto a page
    // of other proportions, would come out stretched.
    std::optional<BorrowedTarget> atShotSize;
    std::optional<KeptFraming> framing;
    if (camera->target && camera->target->Size() != size) {
        const float viewAspect = camera->Aspect();
        TargetDescription description = camera->target->Description();
        description.size = size;
        atShotSize.emplace(camera, RenderTarget::Take(description, "ShotcutPNGView"));
        framing.emplace(camera, viewAspect);
    }
    isNeedShotCutPng = true;
    const FrontImagePass pass;
    const TakenPicture taken(*camera);
    co_await DrawnFrame();
    if (isNeedShotCutPng && !Gpu::IsEnabled()) throw Error("The PNG shot was not drawn: this device draws nothing");
    if (isNeedShotCutPng) throw Error("The PNG shot was not drawn");
}

Routine Shotcut::DoCapturePNG(pb::CapturePainting cp) {
    std::shared_ptr<Turn> turn;
    cp.set_showbgcolor(true);
    cp.set_showguides(false);
    co_await Begin(turn, cp);
    const ScopeExit restore([this] {
        shorcutRT = nullptr;
        AfterShoting();
    });
    // The picture is the one the view shows: the page camera's in the camera view, the free camera's in the free view,
    // and in the modes that only move the view, the camera's of the view they came from.
    co_await ShootPng(Required(Layers().ShownCamera(), "view"));
    WritePng(Utils::CreateTex2DWithRtByHDR(GetShotCutRT()), cp.path());
    NotifyWritten();
}

Routine Shotcut::ShotCutPngInsideRoutine(PictureDone cb) {
    std::shared_ptr<Turn> turn;
    pb::CapturePainting cp;
    cp.set_showbgcolor(true);
    cp.set_showguides(false);
    co_await Begin(turn, cp);
    CameraCom& cameras = *World::Com<CameraCom>();
    cameras.HideFKShowByCamera();
    Shared<Texture2D> picture;
    {
        const ScopeExit restore([this, &cameras] {
            shorcutRT = nullptr;
            AfterShoting();
            cameras.RecoverFkShowByCamera();
        });
        co_await ShootPng(Required(Layers().ShownCamera(), "view"));
        picture = Utils::CreateTex2DWithRtByHDR(GetShotCutRT());
    }
    cb(std::move(picture));
}

}  // namespace Kuvo3
