#include "viewport/ar/ar_com.h"

#include "actor/rig/ik/ik_component.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/canvas/event_system.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/geometry/primitives.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/look_at_ik.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/media/mp4_encoder.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/light.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "render/capture/shotcut.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_com.h"
#include "scene/lights/archive_light.h"
#include "viewport/ar/ar_event.h"
#include "viewport/ar/ar_model.h"
#include "viewport/ar/ar_subline_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

/// The view camera, which looks through the AR camera in AR mode.
Ref<Camera> ArCamera() { return World::Com<LayerCom>()->mainCamera(); }

Image MirrorLeftToRight(const Image& image) {
    Image mirrored(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) mirrored.At(image.width - 1 - x, y) = image.At(x, y);
    }
    return mirrored;
}

/// The rig of the object or of what lies below it.
Ref<IKComponent> RigOf(const SceneObject& object) {
    return object.GetComponentInChildren<IKComponent>(Inactive::Include);
}

void Refresh(IKComponent& rig) {
    rig.OnFKUpdate();
    rig.AfterUpdatePose(false);
}

/// Where the root stands on its surface.
class ArAnchorPoint final : public Component {
public:
    std::optional<ArAnchor> anchor;
};

/// Until the end of the scope, the view is drawn as a picture out draws it: without what the editor shows the person at
/// work (the overlays, the selection's outline, the models of lights and cameras), and with the sky and the ground as
/// they are. A capture under way has prepared the scene so already.
class WithoutEditorAids {
public:
    WithoutEditorAids() {
        const Ref<PaintingCom> painting = World::Com<PaintingCom>();
        shotcut_ = painting ? painting->GetShotcut() : nullptr;
        if (!shotcut_ || shotcut_->IsPrepared()) {
            shotcut_ = nullptr;
            return;
        }
        pb::CapturePainting asShown;
        Ring::Get().Execute<SceneLine>([&](SceneLine& line) {
            asShown.set_showguides(line.showXYZLine);
            asShown.set_showbgcolor(line.showSk);
        });
        shotcut_->PreShoting(asShown);
    }
    ~WithoutEditorAids() {
        if (shotcut_) shotcut_->AfterShoting();
    }
    WithoutEditorAids(const WithoutEditorAids&) = delete;
    WithoutEditorAids& operator=(const WithoutEditorAids&) = delete;

private:
    Ref<Shotcut> shotcut_;
};

}  // namespace

Ray ArScreenRay(const Camera& camera, Vec2 screenPoint) {
    return camera.ViewportPointToRay(screenPoint / ToVec2(Screen::Get().size));
}

Ray ArPointerRay(const Camera& camera) { return camera.ScreenPointToRay(World::Com<InputCom>()->MousePosition().XY()); }

// ---- Planes

void ArPlaneManager::OnEnable() { ArDevices::Get().session->SetPlaneDetection(true); }
void ArPlaneManager::OnDisable() { ArDevices::Get().session->SetPlaneDetection(false); }

void ArPlaneManager::Update() {
    const ArPlaneChanges changes = ArDevices::Get().session->TakePlaneChanges();
    if (changes.IsEmpty()) return;
    for (const ArPlane& plane : changes.added) Show(plane);
    for (const ArPlane& plane : changes.updated) Show(plane);
    for (const ArPlane& plane : changes.removed) {
        if (const Ref<SceneObject> sheet = visualisers_[plane.id]) sheet->Destroy();
        visualisers_.erase(plane.id);
    }
    planesChanged.Raise(changes.added, changes.updated, changes.removed);
}

void ArPlaneManager::Show(const ArPlane& plane) {
    Ref<SceneObject>& sheet = visualisers_[plane.id];
    if (!sheet) {
        sheet = SceneObject::Create(fmt::format("ARPlane_{}", plane.id), GetTransform());
        const Ref<SceneObject> face = SceneObject::Create("face", sheet->GetTransform());
        face->GetTransform().SetLocalRotation(Quat::Euler(90, 0, 0));  // The quad faces up, off the surface.
        const Ref<MeshRenderer> renderer = face->AddComponent<MeshRenderer>();
        renderer->materials = {MakeShared<Material>("Kuvo/Quad")};
        renderer->materials[0]->SetMainColor(Color{0.25f, 0.17f, 0, 0.25f});
        renderer->castShadows = renderer->receiveShadows = false;
        sheet->SetActive(visualisersActive_);
    }
    sheet->GetTransform().SetWorldPose(plane.pose);
    const Ref<MeshRenderer> renderer = sheet->GetComponentInChildren<MeshRenderer>(Inactive::Include);
    renderer->mesh = MakeQuadMesh(plane.size);
}

std::vector<Ref<SceneObject>> ArPlaneManager::Visualisers() const {
    std::vector<Ref<SceneObject>> sheets;
    for (const auto& [id, sheet] : visualisers_) {
        if (sheet) sheets.push_back(sheet);
    }
    return sheets;
}

void ArPlaneManager::SetVisualisersActive(bool active) {
    visualisersActive_ = active;
    for (const Ref<SceneObject>& sheet : Visualisers()) sheet->SetActive(active);
}

// ---- Start and end

template <class... Args, class Method>
void ARCom::BindEvent(EventKey<Args...> key, Method method) {
    EventManager::AddEventListener(key, this, method);
    unbinders_.push_back([this, key, method] { EventManager::RemoveEventListener(key, this, method); });
}

void ARCom::Unbind() {
    for (const auto& unbind : unbinders_) unbind();
    unbinders_.clear();
}

void ARCom::Init() {
    if (std::exchange(isInitialised_, true)) return;
    session = ArDevices::Get().session;
    planeManager = GetComponent<ArPlaneManager>();
    arBackground = GetComponentInChildren<ArCameraBackground>(Inactive::Include);
    ARModel::Instance().arCore = *this;

    BindEvent(AREvent::RECORD, &ARCom::Record);
    BindEvent(AREvent::AR_EDIT, &ARCom::SwitchEdit);
    BindEvent(AREvent::AR_EDIT_REALEASE, &ARCom::EditRelease);
    BindEvent(AREvent::VIDEO_RECORD, &ARCom::RecordVideo);
    BindEvent(AREvent::RefreshSelect, &ARCom::RefreshSlect);
    BindEvent(AREvent::AR_HEAD, &ARCom::SetHead);
    BindEvent(AREvent::AR_LOCATE, &ARCom::ARLocate);
    BindEvent(AREvent::AR_ISMAX, &ARCom::SetMaxMin);
    BindEvent(AREvent::AR_ISSHADOW, &ARCom::SetShadow);
    BindEvent(AREvent::AR_BACKGROUND, &ARCom::SetBackground);
    Log("AR已经启动");

    session->SetOcclusion(
        {.environmentDepth = true, .humanDepth = true, .humanStencil = true, .preferEnvironment = true});
    if (planeManager) planeManager->planesChanged.Add(this, &ARCom::OnPlaneChange);
    World::Com<ArchiveCom>()->describing.Add(this, &ARCom::GiveBackLookedFromPoses);
    ShowScanning(true);
}

void ARCom::ShowScanning(bool show) {
    isScanning_ = show;
    EventManager::Post(UIEvent::MAIN_UI_SHOW_AR_MASK, show);
}

void ARCom::Dispose() {
    if (!std::exchange(isInitialised_, false)) return;
    if (const Ref<ArchiveArRoot> root = World::Com<ARSublineCom>()->targetObj) root->GetTransform().SetParent(nullptr);
    Unbind();
    // A video still being recorded ends as its switch would end it.
    if (recorder_) StopRecording();
    DiposeIK();
    RestoreDisplay();
    if (isScanning_) ShowScanning(false);
    if (planeManager) planeManager->planesChanged.Remove(this, &ARCom::OnPlaneChange);
    if (const Ref<ArchiveCom> archives = World::Com<ArchiveCom>())
        archives->describing.Remove(this, &ARCom::GiveBackLookedFromPoses);
    if (ARModel::Instance().arCore.Get() == this) ARModel::Instance().arCore = nullptr;
}

void ARCom::OnPlaneChange(const std::vector<ArPlane>& added, const std::vector<ArPlane>& updated,
                          const std::vector<ArPlane>&) {
    ARSublineCom& control = *World::Com<ARSublineCom>();
    for (size_t i = 0; i < added.size(); ++i) {
        ShowScanning(false);
        hasDectedPlane = control.isShowCtrl = true;
    }
    if (updated.empty()) return;
    hasDectedPlane = control.isShowCtrl = true;
    // A surface found again after a reset may come back as known to the device.
    if (isScanning_) ShowScanning(false);
}

// ---- Placement

// A press on the interface belongs to the interface: a button that lies over the surface must not put the scene down
// under it, nor may a finger that slides off the button onto the surface.
void ARCom::FollowPress() {
    const std::span<const Touch> touches = Input::Pointers();
    if (touches.empty() && !Input::IsHeld(MouseButton::Left)) return pressOnInterface_.reset();
    const bool began =
        std::ranges::any_of(touches, [](const Touch& touch) { return touch.phase == TouchPhase::Began; });
    if (pressOnInterface_ && !began) return;
    // Once for each press, not each frame.
    const Ref<EventSystem> events = EventSystem::Current();
    std::vector<UiHit> hits;
    EventSystem::Raycast(Input::PointerPosition(), hits);
    pressOnInterface_ = (events && events->IsPointerOverUi()) || !hits.empty();
}

void ARCom::FixedUpdate() {
    FollowPress();
    if (isFix || !hasDectedPlane) return;
    const Ref<Camera> camera = ArCamera();
    if (!camera) return;
    ARSublineCom& control = *World::Com<ARSublineCom>();

    const Vec2Int screen = Screen::Get().size;
    const Vec2 previewPoint{static_cast<float>(screen.x / 2), static_cast<float>(screen.y / 3)};
    hits = session->Raycast(ArScreenRay(*camera, previewPoint));
    if (hits.empty()) return control.SetArRootTransform({}, {}, {});  // Hidden until a surface is in sight.
    control.SetArRootTransform(hits[0].pose.position, hits[0].pose.rotation, kOne * 0.1f);

    if (Input::TouchCount() == 0 && !Input::IsHeld(MouseButton::Left)) return;
    if (pressOnInterface_.value_or(false)) return;
    const std::vector<ArRaycastHit> touched = session->Raycast(ArPointerRay(*camera));
    if (touched.empty() || !control.targetObj) return;

    SceneObject& root = control.targetObj->GetObject();
    root.GetTransform().SetPosition(touched[0].pose.position);
    root.SetActive(true);
    Ref<ArAnchorPoint> point = root.GetComponent<ArAnchorPoint>();
    if (!point) point = root.AddComponent<ArAnchorPoint>();
    point->anchor =
        session->AttachAnchor(touched[0].trackableId, {root.GetTransform().Position(), root.GetTransform().Rotation()});
    if (!point->anchor) return;
    session->KeepWithoutTrackable(point->anchor->id);
    point->anchor->keepWithoutTrackable = true;
    isFix = true;
    aranchorList.push_back(*point->anchor);
    // The press stands the scene on the surface, and is no tap on what now stands under it.
    World::Com<InputCom>()->SpendPress();
    // The preview shows the scene at a tenth whatever the size switch says; once it stands, it takes the size asked.
    if (isMax_) control.SetArRootTransform(root.GetTransform().Position(), root.GetTransform().Rotation(), kOne);
}

void ARCom::ARLocate() {
    isFix = false;
    // A scene placed anew starts at its small size.
    isMax_ = false;
    if (const Ref<ArchiveArRoot> root = World::Com<ARSublineCom>()->targetObj) {
        root->GetTransform().SetParent(nullptr);
        root->GetObject().SetActive(false);
    }
    session->Reset();
    // The device looks for its surfaces again, and the person is shown so until it has one.
    ShowScanning(true);
}

void ARCom::SetMaxMin(bool isMax) {
    isMax_ = isMax;
    ARSublineCom& control = *World::Com<ARSublineCom>();
    if (!control.targetObj) return;
    const Transform& root = control.targetObj->GetTransform();
    control.SetArRootTransform(root.Position(), root.Rotation(), kOne * (isMax ? 1.0f : 0.1f));
}

void ARCom::EditRelease() {
    if (hits.empty() || !planeManager) return;
    const ArRaycastHit& hit = hits[0];
    if (session->GetAnchor(hit.trackableId)) return;
    if (const std::optional<ArAnchor> anchor = session->AttachAnchor(hit.trackableId, hit.pose)) {
        session->KeepWithoutTrackable(anchor->id);
    }
}

// ---- The selected figure

void ARCom::RefreshSlect(Ref<Transform> tran) {
    if (!tran) return;
    target = tran->GetObject();
    if (const Ref<IKComponent> rig = RigOf(*target)) {
        Refresh(*rig);
        EventManager::Post(AREvent::AR_HEAD_STATUS, rig->isVRLook);
    }
}

void ARCom::SetHead(bool isOn) {
    if (!target) return;
    const Ref<IKComponent> rig = RigOf(*target);
    if (!isOn) {
        if (!vRIK) return;
        // The look turns the head on top of the figure's pose, and stopping it gives that pose back.
        vRIK->FixTransforms();
        vRIK->SetEnabled(false);
        vRIK->target = nullptr;
        // The look is that of its own figure, whatever has been tapped since.
        if (const Ref<IKComponent> looking = vRIK->GetComponent<IKComponent>()) looking->isVRLook = false;
        if (rig) rig->isVRLook = false;
        return;
    }

    // A tap on what has no head leaves the look that runs to its switch.
    Ref<LookAtIk> look = target->GetComponentInChildren<LookAtIk>(Inactive::Include);
    if (!look) {
        if (!rig || !rig->animator) return;
        const Animator& animator = *rig->animator;
        const Ref<Transform> head = animator.GetBone(HumanBone::Head);
        if (!head) return;
        look = rig->GetObject().AddComponent<LookAtIk>();
        std::vector<Ref<Transform>> eyes;
        const Ref<Transform> left = animator.GetBone(HumanBone::LeftEye), right = animator.GetBone(HumanBone::RightEye);
        if (left && right) eyes = {left, right};
        look->SetBones(rig->GetTransform(), head, {animator.GetBone(HumanBone::Neck)}, eyes);
        look->bodyWeight = 0;
        look->headWeight = 1;
        look->eyesWeight = 1;
    }
    vRIK = look;
    // The pose to look from is the figure's as it stands now, which may have been changed since the last look.
    if (!vRIK->IsEnabled()) vRIK->StoreDefaultLocalState();
    vRIK->SetEnabled(true);
    if (const Ref<Camera> camera = ArCamera()) vRIK->target = camera->GetTransform();
    if (rig) rig->isVRLook = true;
}

// A scene saved while a figure looks at the device keeps the figure's own pose, not the look.
void ARCom::GiveBackLookedFromPoses() {
    for (const Ref<LookAtIk>& look : SceneObject::FindAll<LookAtIk>()) {
        if (!look->IsEnabled()) continue;
        look->FixTransforms();
        if (const Ref<IKComponent> rig = look->GetComponent<IKComponent>()) Refresh(*rig);
    }
}

void ARCom::DiposeIK() {
    for (const Ref<LookAtIk>& look : SceneObject::FindAll<LookAtIk>(Inactive::Include)) {
        if (look->IsEnabled()) look->FixTransforms();
        if (const Ref<IKComponent> rig = look->GetComponent<IKComponent>()) {
            rig->isVRLook = false;
            Refresh(*rig);
        }
        look->DestroyNow();
    }
    Ring::Get().Execute<ArchiveActor>([](ArchiveActor& actor) {
        if (const Ref<IKComponent> rig = RigOf(actor.GetObject())) Refresh(*rig);
    });
    vRIK = nullptr;
    if (session) session->Reset();
}

// ---- Display

void ARCom::SetShadow(bool isReceive) {
    const LightShadows shadows = isReceive ? LightShadows::Hard : LightShadows::None;
    // The sun is the directional light with the lowest id: "dir_0" in the first scene, but light ids are not given
    // out twice while the engine runs, so the sun of every scene opened after it has a higher one.
    Ref<ArchiveLight> sun;
    Ring::Get().Execute<ArchiveLight>([&](ArchiveLight& archive) {
        if (archive.GetKVLightType() != pb::Directional) return;
        if (!sun || archive.lightIndex < sun->lightIndex) sun = archive;
    });
    if (sun) {
        for (const Ref<Light>& light : sun->GetComponentsInChildren<Light>(Inactive::Include)) {
            if (std::ranges::find(shadowsBefore_, light, &ShadowsBefore::light) == shadowsBefore_.end()) {
                shadowsBefore_.push_back({light, light->shadows});
            }
            light->shadows = shadows;
        }
    }
    arShadows_ = shadows;
}

void ARCom::SetBackground(bool isBackground) {
    const Ref<Camera> camera = ArCamera();
    if (isBackground) {
        if (arBackground) arBackground->SetEnabled(true);
    } else {
        // Switching the picture off must not change the lens.
        const float fieldOfView = camera ? camera->fieldOfView : 0;
        if (arBackground) arBackground->SetEnabled(false);
        if (camera) camera->fieldOfView = fieldOfView;
    }
    Ring::Get().Execute<SceneLine>([&](SceneLine& line) {
        const Ref<SceneLine> kept = line;
        if (std::ranges::find(skyBefore_, kept, &SkyBefore::line) == skyBefore_.end()) {
            skyBefore_.push_back({kept, line.showSk, line.showX});
        }
        line.showSk = line.showX = !isBackground;
    });
    arSky_ = !isBackground;
}

void ARCom::RestoreDisplay() {
    // A light or a grid set otherwise since, in its own panel, keeps what it was given there.
    for (const auto& [light, shadows] : shadowsBefore_) {
        if (light && light->shadows == arShadows_) light->shadows = shadows;
    }
    for (const auto& [line, showSk, showX] : skyBefore_) {
        if (!line) continue;
        if (line->showSk == arSky_) line->showSk = showSk;
        if (line->showX == arSky_) line->showX = showX;
    }
    shadowsBefore_.clear();
    skyBefore_.clear();
    arShadows_.reset();
    arSky_.reset();
}

// ---- Pictures

Image ARCom::RotateTexture90(const Image& original) {
    Image turned(original.height, original.width);
    for (int y = 0; y < original.height; ++y) {
        for (int x = 0; x < original.width; ++x) turned.At(original.height - 1 - y, x) = original.At(x, y);
    }
    return turned;
}

Image ARCom::RotateTextureClockwise90(const Image& original) {
    Image turned(original.height, original.width);
    for (int y = 0; y < original.height; ++y) {
        for (int x = 0; x < original.width; ++x) turned.At(y, original.width - 1 - x) = original.At(x, y);
    }
    return turned;
}

void ARCom::SaveTextureAsPNG(const Image& texture, const std::string& fileName) {
    const Bytes png = EncodePng(texture);
    if (png.empty()) return LogError("Failed to convert texture to PNG.");
    const std::filesystem::path path = DataFolder() / fileName;
    WriteFile(path, png);
    Log("VEXAAR:储存成功");
    Device::Get().gallery->Save(kAlbum, fileName, png);
    Log("AR Camera Background Image saved to: {}", path.string());
}

std::optional<Image> ARCom::TakeCameraImage() {
    std::optional<Image> image = session->LatestCameraImage();
    if (!image || image->width == 0 || image->height == 0) return std::nullopt;
    return RotateTexture90(MirrorLeftToRight(*image));
}

Shared<Texture2D> ARCom::GetCpuImage() {
    try {
        const std::optional<Image> image = TakeCameraImage();
        if (!image) return nullptr;
        return MakeShared<Texture2D>(*image, PixelFormat::Srgb8);
    } catch (const std::exception& failure) {
        LogError("截取CPU报错: {}", failure.what());
        return nullptr;
    }
}

void ARCom::Record() {
    Log("VEXAAR:正在获取cpu图片");
    // An empty picture is no picture: there is nothing to save.
    const std::optional<Image> picture = TakeCameraImage();
    if (!picture) return;
    // A video under way keeps the sheets hidden: the photo gives them back as it found them, also when it fails.
    const bool sheetsShown = planeManager && planeManager->VisualisersActive();
    if (planeManager) planeManager->SetVisualisersActive(false);
    const ScopeExit showSheets([&] {
        if (sheetsShown && planeManager) planeManager->SetVisualisersActive(true);
    });
    Log("VEXAAR:获取成功");
    try {
        SaveTextureAsPNG(*picture, std::string(kCameraImageFile));
        Log("VEXAAR:生成成功");

        const Ref<Camera> camera = ArCamera();
        if (!camera) throw Error("There is no view camera");
        const Vec2Int size = Screen::Get().size;
        const Shared<RenderTarget> shot = RenderTarget::Take({.size = size, .depth = true}, "AR capture");
        Shared<RenderTarget> former = std::exchange(camera->target, shot);
        const ScopeExit giveBack([&] { camera->target = std::move(former); });
        {
            const WithoutEditorAids asAPicture;
            camera->Render();
        }
        SaveTextureAsPNG(shot->Read(), std::string(kViewFile));
    } catch (const std::exception& failure) {
        LogError("VEXAAR生成出错{}", failure.what());
    }
}

// ---- Video

void ARCom::RecordVideo(bool isRecord) {
    if (isRecord) {
        // A second start would abandon the running recording, so it is ignored.
        if (recorder_) return LogWarning("A video is being recorded already");
        if (planeManager) planeManager->SetVisualisersActive(false);
        const VideoSettings settings{
            .width = 720, .height = 1280, .frameRate = 30, .bitRate = 10'000'000, .secondsBetweenKeyFrames = 2};
        const auto name = fmt::format("AR_{}.mp4", static_cast<int64_t>(Clock::UnscaledTime() * 1000));
        recorder_ = std::make_unique<Mp4Encoder>(WithFolderCreated(DataFolder() / "videos" / name), settings);
        inFull_ = std::make_unique<HeldDrafts>();
        recordingStart_ = Clock::Time();
        lastFrame_ = -1;
        if (planeManager) planeManager->SetEnabled(false);
        return;
    }
    if (!recorder_) return;
    StopRecording();
    if (planeManager) {
        planeManager->SetVisualisersActive(true);
        planeManager->SetEnabled(true);
    }
}

void ARCom::FilmFrame() {
    if (!recorder_) return;
    const Ref<Camera> camera = ArCamera();
    if (!camera || !camera->target) return;
    const auto stamp = static_cast<int64_t>((Clock::Time() - recordingStart_) * 1e9);
    if (stamp <= lastFrame_) return;
    lastFrame_ = stamp;
    // The video holds the scene as a photo does: the view is drawn for it apart, without what the editor shows the
    // person at work, which stays on the screen.
    TargetDescription description = camera->target->Description();
    description.depth = true;
    const Shared<RenderTarget> frame = RenderTarget::Take(description, "AR video");
    Shared<RenderTarget> former = std::exchange(camera->target, frame);
    const ScopeExit giveBack([&] { camera->target = std::move(former); });
    {
        const WithoutEditorAids asAPicture;
        camera->Render();
    }
    recorder_->AddFrame(frame->Read(), stamp);
}

namespace {

/// Waits for the video's file to be whole, and puts it in the gallery.
Routine SaveVideo(Task<std::filesystem::path> finishing) {
    std::filesystem::path path;
    try {
        path = co_await finishing;
    } catch (const std::exception& failure) {
        LogError("The AR video could not be written: {}", failure.what());
        co_return;
    }
    Log("vexaar:Saved animated GIF image to: {}", path.string());
    Device::Get().gallery->Save(ARCom::kAlbum, path.filename().string(), ReadFile(path));
}

}  // namespace

void ARCom::StopRecording() {
    const std::unique_ptr<Mp4Encoder> recorder = std::move(recorder_);
    inFull_.reset();
    // The wait belongs to the AR control service, which outlasts the rig: leaving AR must not lose the video.
    Task<std::filesystem::path> finishing = recorder->Finish();
    if (const Ref<ARSublineCom> control = World::Com<ARSublineCom>())
        control->StartRoutine(SaveVideo(std::move(finishing)));
}

// ---- The camera's picture behind the scene

void ArCameraBackground::OnEnable() {
    sheet_ = SceneObject::Create("ARCameraBackground", GetTransform());
    const Ref<MeshRenderer> renderer = sheet_->AddComponent<MeshRenderer>();
    renderer->mesh = MakeQuadMesh();
    renderer->materials = {MakeShared<Material>("Kuvo/Unlit")};
    renderer->castShadows = renderer->receiveShadows = false;
}

void ArCameraBackground::OnDisable() {
    if (sheet_) sheet_->Destroy();
    sheet_ = nullptr;
}

void ArCameraBackground::LateUpdate() {
    const Ref<Camera> camera = ArCamera();
    std::optional<Image> image = ArDevices::Get().session->LatestCameraImage();
    if (!sheet_ || !camera || !image || image->width == 0 || image->height == 0) {
        if (sheet_) sheet_->SetActive(false);
        return;
    }
    sheet_->SetActive(true);
    const float aspect = static_cast<float>(image->width) / static_cast<float>(image->height);
    if (!picture_) {
        picture_ = MakeShared<Texture2D>(std::move(*image));
    } else {
        picture_->SetPixels(std::move(*image));
    }
    sheet_->GetComponent<MeshRenderer>()->materials[0]->SetTexture("_MainTex", picture_);

    // Just inside the far plane, covering the whole view.
    const Transform& eye = camera->GetTransform();
    const float distance = camera->farPlane * 0.95f;
    const float height = 2 * distance * std::tan(ToRadians(camera->fieldOfView) / 2);
    const float width = std::max(height * camera->Aspect(), height * aspect);
    Transform& sheet = sheet_->GetTransform();
    sheet.SetWorldPose({eye.Position() + eye.Forward() * distance, eye.Rotation()});
    sheet.SetLocalScale({width, std::max(height, width / aspect), 1});
}

// ---- The rig

void RegisterArRig() {
    Resources::RegisterTemplate(ARSublineCom::kRigPath, [](SceneObject& root) {
        root.AddComponent<ArPlaneManager>();
        root.AddComponent<ARCom>();
        SceneObject::Create("AR Camera Background", root.GetTransform())
            ->AddComponent<ArCameraBackground>()
            ->SetEnabled(false);
    });
}

}  // namespace Kuvo3
