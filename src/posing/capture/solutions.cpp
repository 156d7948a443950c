#include "posing/capture/solutions.h"

#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/device/capture_devices.h"
#include "platform/device/folders.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "platform/tracking/model_landmark_tracker.h"
#include "posing/capture/graph_data_holder.h"
#include "posing/capture/limb_depth.h"
#include "posing/capture/pose_view.h"
#include "render/layers/layer_com.h"

namespace KuvoLab {
namespace {

void DrawDots(Image& picture, std::span<const Landmark> points, Color32 color) {
    for (const Landmark& point : points) {
        const int x = FloorToInt(Clamp(point.x, -1, 2) * picture.width);
        const int y = FloorToInt((1 - Clamp(point.y, -1, 2)) * picture.height);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (picture.Contains(x + dx, y + dy)) picture.At(x + dx, y + dy) = color;
            }
        }
    }
}

/// On the person where the tracker gives the body in the picture; otherwise its points in metres from the hips go
/// over the picture as a figure about two metres tall would.
void DrawBody(Image& picture, const TrackedLandmarks& found, Color32 color) {
    if (!found.poseInPicture.empty()) return DrawDots(picture, found.poseInPicture, color);
    constexpr float kPictureHeightsPerMetre = 0.4f;
    std::vector<Landmark> placed(found.pose.begin(), found.pose.end());
    const float across = kPictureHeightsPerMetre * picture.height * SafeReciprocal(static_cast<float>(picture.width));
    for (Landmark& point : placed) {
        point.x = 0.5f + point.x * across;
        point.y = 0.55f + point.y * kPictureHeightsPerMetre;
    }
    DrawDots(picture, placed, color);
}

/// Small pictures are enlarged, so that the dots stay fine, and large ones made smaller, so that showing them stays
/// cheap; either keeps its shape, within the largest side.
Image PreviewSized(const Image& picture, int leastWidth, int largestSide) {
    if (picture.width < 1 || picture.height < 1) return Image(leastWidth, leastWidth * 3 / 4);
    float scale = std::max(1.0f, leastWidth / static_cast<float>(picture.width));
    scale = std::min(scale, largestSide / static_cast<float>(std::max(picture.width, picture.height)));
    if (scale == 1) return picture;
    Image sized(std::max(1, RoundToInt(picture.width * scale)), std::max(1, RoundToInt(picture.height * scale)));
    for (int y = 0; y < sized.height; ++y) {
        const int fromY = std::min(picture.height - 1, FloorToInt(y / scale));
        for (int x = 0; x < sized.width; ++x) {
            sized.At(x, y) = picture.At(std::min(picture.width - 1, FloorToInt(x / scale)), fromY);
        }
    }
    return sized;
}

/// How long a frame that waits for the tracker's answer gives it: far longer than any picture takes, even on a busy
/// machine, so that only a tracker that has stuck is given up on.
constexpr std::chrono::seconds kLongestAnswer{120};

void ForwardHands(LandmarkStreams& streams, const TrackedLandmarks& found) {
    streams.AcceptHand(found.leftHand, /*isLeft=*/true);
    streams.AcceptHand(found.rightHand, /*isLeft=*/false);
}

}  // namespace

// ---- Starting up

Ref<ImageSource> TrackerBootstrap::GetImageSource(ImageSourceType type) const {
    switch (type) {
        case ImageSourceType::WebCamera: return GetComponent<WebCamSource>();
        case ImageSourceType::Image: return GetComponent<StaticImageSource>();
        case ImageSourceType::Video: return GetComponent<VideoSource>();
    }
    throw Error("Unsupported source type: {}", static_cast<int>(type));
}

void TrackerBootstrap::StartUp(std::string_view logPrefix) {
    DecideInferenceMode();
    if (inferenceMode == InferenceMode::GPU && !gpuUser_) {
        Log("{}Initializing GPU resources...", logPrefix);
        const std::shared_ptr<LandmarkTracker>& tracker = CaptureDevices::Get().tracker;
        if (tracker && tracker->InitializeGpu()) gpuUser_ = tracker;
        if (!gpuUser_) LogWarning("This tracker runs on the processor only: choose the CPU inference mode");
    }
    Log("{}Preparing ImageSource...", logPrefix);
    imageSource = GetImageSource(_defaultImageSource);
    isFinished = true;
}

void TrackerBootstrap::End() {
    if (gpuUser_) std::exchange(gpuUser_, nullptr)->ShutDownGpu();
}

void KuvoBootStrap::Init() {
    modelFolder = tracking::ModelLandmarkTracker::InstalledModels();
    RestartSolution();
}

void KuvoBootStrap::RestartSolution() {
    StartUp("");
    kuvoSolution->bootstrap = *this;
    // The lightest body network misses the legs of a person who is small in a photo; the full one finds them.
    kuvoSolution->options.modelComplexity = 1;
    kuvoSolution->SetEnabled(true);
    kuvoSolution->Play();
}

void KuvoBootStrap::Close() {
    // The tracker must have stopped before its graphics resources go.
    if (kuvoSolution) kuvoSolution->Stop();
    Stop();
}

void KuvoBootStrap::ChangeCamera(int) {
    const Ref<WebCamSource> camera = GetComponent<WebCamSource>();
    const std::vector<std::string> names = camera ? WebCamSource::CandidateNames() : std::vector<std::string>();
    Log("{} cameras, next {}", names.size(), nextCamera_);
    for (const std::string& name : names) Log("{}", name);
    Close();
    if (nextCamera_ >= std::ssize(names)) nextCamera_ = 0;
    if (!names.empty()) camera->selected = nextCamera_++;
    RestartSolution();
}

void HandBootstrap::OnEnable() {
    switch (_assetLoaderType) {
        case AssetLoaderType::StreamingAssets: modelFolder = StreamingAssetsFolder(); break;
        case AssetLoaderType::AssetBundle: modelFolder = DataFolder() / "Cache"; break;
        case AssetLoaderType::Local: return LogError("Local tracker files can be used only in an authoring tool");
        default: return LogError("AssetLoaderType is unknown: {}", static_cast<int>(_assetLoaderType));
    }
    StartUp("Bootstrap:");
}

// ---- The run

void TrackerSolution::Play() {
    StopTracking();
    run_ = StartRoutine(Run());
}

void TrackerSolution::StopTracking() {
    run_.Stop();
    if (tracker_) std::exchange(tracker_, nullptr)->Stop();
    if (source_) std::exchange(source_, nullptr)->Stop();
}

bool TrackerSolution::StartTracker() {
    // Nothing is reported before the first picture, so the listener may be filled in afterwards.
    const auto listener = MakeShared<LandmarkTracker::Report>();
    try {
        tracker_ = CaptureDevices::Get().OpenTracker(bootstrap->modelFolder);
        tracker_->Start(options, [listener](const TrackedLandmarks& found) {
            if (*listener) Guarded([&] { (*listener)(found); });
        });
    } catch (const std::exception& failure) {
        Log("Graph初始化失败拉");
        LogError("{}", failure.what());
        // The reason names what is missing and how to make it, which the user has to see.
        EventManager::Tips(fmt::format("无法开始捕捉: {}", failure.what()));
        return false;
    }
    *listener = OnStartRun();
    return true;
}

Routine TrackerSolution::Run() {
    source_ = bootstrap->imageSource;
    const std::optional<Vec2Int> size = source_ ? source_->Play() : std::nullopt;
    if (!size) co_return;
    Log("Capturing pictures of {} by {}", size->x, size->y);
    options.staticImageMode = source_->IsStill();
    if (!StartTracker()) {
        StopTracking();
        co_return;
    }

    for (const RunningMode mode = runningMode;;) {
        co_await Until([this] { return !isPaused; });
        if (!tracker_->IsBusy()) {
            Image picture = source_->Read();
            OnPicture(picture);
            // On a stepped clock the frame takes the answer for its picture, so that what follows from it comes at
            // the same frame however long the networks take: a script then repeats exactly on any machine.
            if (tracker_->Submit(std::move(picture)) && Clock::IsStepped()) AwaitAnswer();
        }
        co_await EndOfFrame();
        if (mode == RunningMode::Sync) AwaitAnswer();
        if (mode == RunningMode::NonBlockingSync) co_await Until([this] { return !tracker_->IsBusy(); });
    }
}

void TrackerSolution::AwaitAnswer() {
    if (tracker_->WaitUntilIdle(kLongestAnswer)) return;
    LogError("The tracker has not answered a picture in {} s: capture goes on without waiting for it",
             kLongestAnswer.count());
}

// ---- Driving an avatar

void HandCapSolution::OnCreate() { startTime_ = Clock::UnscaledTime(); }

float HandCapSolution::TimeNow() const { return static_cast<float>(Clock::UnscaledTime() - startTime_); }

Ref<SceneObject> HandCapSolution::ChooseTarget() {
    if (targetAnim && targetAnim->GetName().find("vroid") != std::string::npos) return targetAnim->GetObject();
    if (!moCapSke) {
        moCapSke = Resources::Instantiate(kCaptureAvatarPath, GetTransform())->GetComponent<Animator>();
        Transform& root = moCapSke->GetTransform();
        root.SetRotation({0, 1, 0, 0});
        // Landmarks are measured from the hips, so that is where the avatar starts.
        root.Translate(-moCapSke->GetBone(HumanBone::Hips)->Position(), Space::World);
        // A run that feeds the whole body solves on this skeleton for another figure, so it is never drawn.
        if (feedsWholeBody) {
            for (const Ref<Renderer>& renderer : moCapSke->GetComponentsInChildren<Renderer>())
                renderer->SetEnabled(false);
        }
    }
    return moCapSke->GetObject();
}

LandmarkTracker::Report HandCapSolution::OnStartRun() {
    Log("Loading the capture avatar");
    target = ChooseTarget();
    if (poseView) poseView->OnStop();
    for (const Ref<PoseView>& earlier : target->GetComponents<PoseView>()) earlier->OnStop();
    poseView = target->AddComponent<PoseView>();
    graphDataHolder = target->GetOrAddComponent<GraphDataHolder>();
    graphDataHolder->streams->isMirrored = IsSourceLive();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (const Ref<Camera> camera = layers->layers ? layers->cameraMain() : nullptr) {
        poseView->lookAtTraget = camera->GetObject();
    }
    poseView->Init();

    if (runningMode != RunningMode::Async) return {};
    if (!feedsWholeBody) {
        return [streams = graphDataHolder->streams](const TrackedLandmarks& found) { ForwardHands(*streams, found); };
    }
    latest_->Publish({});
    return [streams = graphDataHolder->streams, latest = latest_](const TrackedLandmarks& found) {
        latest->Publish(found);
        streams->AcceptWorldPose(BodyWithDepthFromPicture(found));
        streams->AcceptFace(found.face);
        ForwardHands(*streams, found);
    };
}

void HandCapSolution::OnPicture(const Image& picture) {
    if (!feedsWholeBody) return;
    constexpr int kLeastPreviewWidth = 320, kLargestPreviewSide = 1280;
    const TrackedLandmarks found = latest_->Latest();
    preview = PreviewSized(picture, kLeastPreviewWidth, kLargestPreviewSide);
    DrawBody(preview, found, {120, 255, 120, 255});
    DrawDots(preview, found.face, {255, 255, 255, 255});
    DrawDots(preview, found.leftHand, {255, 140, 0, 255});
    DrawDots(preview, found.rightHand, {0, 200, 255, 255});
    ++previewFrame;
}

void HandCapSolution::Stop() {
    TrackerSolution::Stop();
    if (poseView) std::exchange(poseView, nullptr)->OnStop();
    if (moCapSke) std::exchange(moCapSke, nullptr)->GetObject().DestroyNow();
}

// ---- Showing the landmarks

LandmarkTracker::Report HandPreviewSolution::OnStartRun() {
    return [latest = latest_](const TrackedLandmarks& found) { latest->Publish(found); };
}

void HandPreviewSolution::OnPicture(const Image& picture) {
    const TrackedLandmarks found = latest_->Latest();
    screen = picture;
    if (showsFace_) DrawDots(screen, found.face, {255, 255, 255, 255});
    DrawDots(screen, found.leftHand, {255, 140, 0, 255});
    DrawDots(screen, found.rightHand, {0, 200, 255, 255});
}

LandmarkTracker::Report HolisticFeedSolution::OnStartRun() {
    showsFace_ = true;
    LandmarkTracker::Report show = HandPreviewSolution::OnStartRun();
    const std::vector<Ref<GraphDataHolder>> holders = SceneObject::FindAll<GraphDataHolder>();
    if (holders.empty() || runningMode != RunningMode::Async) return show;
    holders.front()->streams->isMirrored = IsSourceLive();
    return [show, streams = holders.front()->streams](const TrackedLandmarks& found) {
        show(found);
        streams->AcceptFace(found.face);
        ForwardHands(*streams, found);
        streams->AcceptWorldPose(BodyWithDepthFromPicture(found));
    };
}

}  // namespace KuvoLab
