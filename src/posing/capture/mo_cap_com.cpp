/*
 * Turns the capture view's events into runs that pose the selected figure. Start makes the hidden
 * rig once, notes the figure's pose for the history and lets Restart point the tracker at the
 * camera, photo or video. From then on Update checks the selection and refreshes the preview,
 * while Retarget copies the switched-on parts of the solver skeleton's pose onto the figure. A
 * non-empty figure_ marks a run, and stepStart_ is where its open history step begins. File
 * pickers answer through callbacks, which test the component and its state again before acting.
 */
#include "posing/capture/mo_cap_com.h"

#include <algorithm>

#include "actor/rig/ik/ik_component.h"
#include "core/events/event_manager.h"
#include "core/events/listening.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/canvas/picture.h"
#include "platform/device/capture_devices.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/humanoid/animator.h"
#include "platform/humanoid/muscles.h"
#include "platform/image/codecs.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/tracking/model_landmark_tracker.h"
#include "posing/capture/capture_avatar.h"
#include "posing/capture/pose_view.h"
#include "posing/capture/solutions.h"
#include "posing/control/ikfk_control_com.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using namespace MoCapEvent;

/// Pictures that the solver skeleton takes to leave its rest pose, before its pose is worth carrying over.
constexpr int kSettlingPictures = 4;
// Each name is used twice: as the key in the solver's expression data and, after `Expression.`, as
// the name of a blend shape on the figure.
constexpr std::string_view kCarriedExpressions[] = {"A", "Blink"};
constexpr float kFullShapeWeight = 100;

bool IsBetween(HumanBone bone, HumanBone first, HumanBone last) {
    return static_cast<int>(bone) >= static_cast<int>(first) && static_cast<int>(bone) <= static_cast<int>(last);
}

// The hips and the fingers are in no case and give None, so a body capture leaves the finger
// muscles alone. Retarget turns the trunk as a whole through the body rotation instead.
MocapBodyType PartOf(HumanBone bone) {
    using enum HumanBone;
    switch (bone) {
        case Neck:
        case Head: return MocapBodyType::Head;
        case Spine:
        case Chest:
        case UpperChest: return MocapBodyType::Spine;
        case LeftShoulder:
        case LeftUpperArm:
        case LeftLowerArm:
        case LeftHand: return MocapBodyType::LeftArm;
        case RightShoulder:
        case RightUpperArm:
        case RightLowerArm:
        case RightHand: return MocapBodyType::RightArm;
        case LeftUpperLeg:
        case LeftLowerLeg:
        case LeftFoot:
        case LeftToes: return MocapBodyType::LeftLeg;
        case RightUpperLeg:
        case RightLowerLeg:
        case RightFoot:
        case RightToes: return MocapBodyType::RightLeg;
        default: return MocapBodyType::None;
    }
}

// Relies on each hand's finger bones standing together in the enum, thumb first and little finger
// last. The hand bone itself counts as part of the arm, so a hand capture does not carry it over.
MocapHandType HandOf(HumanBone bone) {
    using enum HumanBone;
    if (IsBetween(bone, LeftThumbProximal, LeftLittleDistal)) return MocapHandType::LeftHand;
    if (IsBetween(bone, RightThumbProximal, RightLittleDistal)) return MocapHandType::RightHand;
    return MocapHandType::None;
}

/// The turn about the vertical from +z to where the view's camera looks.
Quat ViewTurn() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    const Ref<Camera> camera = layers && layers->layers ? layers->mainCamera() : nullptr;
    if (!camera) return {};
    const Vec3 forward = camera->GetTransform().Forward();
    const Vec3 level{forward.x, 0, forward.z};
    // Looking straight up or down leaves no level direction, and no turn is made then.
    if (Length(level) < 1e-4f) return {};
    // Between opposite directions the shortest turn has no single axis and could tip the figure
    // over, so the half turn is made about the vertical outright.
    if (Dot(Normalize(level), kForward) < -0.9999f) return Quat::AngleAxis(180, kUp);
    return Quat::FromTo(kForward, level);
}

/// The humanoid of the selected figure; empty when the selection is none.
Ref<Animator> SelectedFigure() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ArchiveActor> actor = entity ? entity->GetComponent<ArchiveActor>() : nullptr;
    if (!actor) return nullptr;
    const Ref<IKComponent> rig = actor->GetComponentInChildren<IKComponent>(Inactive::Include);
    return rig && rig->animator ? rig->animator : actor->GetComponentInChildren<Animator>();
}

/// Whether the figure's pose went further than the solver settles from one picture to the next: only that is a step.
bool HasVisiblyChanged(const HumanPose& from, const HumanPose& to) {
    // A muscle that goes from 0.300 to 0.305 counts as settling, one that goes to 0.320 as a
    // change.
    constexpr float kMuscle = 0.01f, kDegrees = 0.5f, kHeights = 0.002f;
    if (Distance(from.bodyPosition, to.bodyPosition) > kHeights ||
        Angle(from.bodyRotation, to.bodyRotation) > kDegrees) {
        return true;
    }
    for (int i = 0; i < kMuscleCount; ++i) {
        if (std::abs(from.muscles[i] - to.muscles[i]) > kMuscle) return true;
    }
    return std::ranges::any_of(
        kHumanBones, [&](HumanBone bone) { return Length(from.residuals[bone] - to.residuals[bone]) > kDegrees; });
}

// Searches upwards from the animator. Without a rig there the result is empty, and a run on that
// figure poses it but records no history step.
Ref<IKComponent> RigOf(const Ref<Animator>& figure) {
    return figure ? figure->GetComponentInParent<IKComponent>() : nullptr;
}

void SetExpression(SceneObject& figure, std::string_view name, float weight) {
    const std::string shapeName = fmt::format("Expression.{}", name);
    for (const Ref<SkinnedMeshRenderer>& skin : figure.GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (!skin->mesh) continue;
        if (const std::optional<int> shape = skin->mesh->FindBlendShape(shapeName)) {
            skin->SetBlendShapeWeight(*shape, weight * kFullShapeWeight);
        }
    }
}

}  // namespace

void MoCapCom::OnCreate() {
    bodyParts_.fill(true);
    hands_.fill(true);
    Listen(true);
    RunIn(Phase::LateConstraints, &MoCapCom::Retarget);
    if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) {
        // Another commit first closes the run's step, so the two land in the history in the order
        // they happened. An undo stops the run before it acts; otherwise the next Retarget would
        // write the tracked pose over the one that undo restored.
        history->beforeAddCommit.Add(this, &MoCapCom::RecordStep);
        history->beforeUndo.Add(this, &MoCapCom::Stop);
    }
}

void MoCapCom::OnDestroy() {
    Listen(false);
    if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) {
        history->beforeAddCommit.Remove(this, &MoCapCom::RecordStep);
        history->beforeUndo.Remove(this, &MoCapCom::Stop);
    }
    // The history hooks are off by now and Close records nothing, so tearing down adds no step.
    // The rig goes last, since Close still uses its bootstrap.
    Close();
    if (rig_) rig_->DestroyNow();
}

void MoCapCom::Listen(bool on) {
    EventManager::Listen(on, OPEN_MOCAP, this, &MoCapCom::OnOpen);
    EventManager::Listen(on, CLOSE_MOCAP, this, &MoCapCom::OnClose);
    EventManager::Listen(on, PAUSE_MOCAP, this, &MoCapCom::OnPause);
    EventManager::Listen(on, CHANGE_MOCAP_TYPE, this, &MoCapCom::OnChangeType);
    EventManager::Listen(on, CHANGE_MOCAP_WAY, this, &MoCapCom::OnChangeWay);
    EventManager::Listen(on, CHANGE_MOCAP_BODY, this, &MoCapCom::OnChangeBody);
    EventManager::Listen(on, CHANGE_MOCAP_HAND, this, &MoCapCom::OnChangeHand);
    EventManager::Listen(on, CHANGE_MOCAP_FACE, this, &MoCapCom::OnChangeFace);
    EventManager::Listen(on, CHANGE_MOCAP_CAM, this, &MoCapCom::OnChangeCam);
}

bool MoCapCom::IsBodyPartOn(MocapBodyType part) const { return At(bodyParts_, static_cast<int>(part)); }

bool MoCapCom::IsHandOn(MocapHandType hand) const { return At(hands_, static_cast<int>(hand)); }

// ---- The view's events

void MoCapCom::OnOpen(Ref<RawImage> preview, Ref<RawImage> viewer) {
    previewImage_ = std::move(preview);
    viewerImage_ = std::move(viewer);
    isPaused = false;
    // The pictures get their texture at once, so that the view shows them; the tracked picture fills it later.
    if (!previewTexture_) previewTexture_ = MakeShared<Texture2D>(Image(320, 240, {40, 40, 44, 255}));
    for (const Ref<RawImage>& picture : {previewImage_, viewerImage_}) {
        if (picture) picture->texture = previewTexture_;
    }
    Guarded([this] { Start(); });
}

void MoCapCom::OnPause(bool paused) {
    isPaused = paused;
    if (solution_) solution_->isPaused = paused;
}

void MoCapCom::OnChangeWay(MocapWay source) {
    // The camera becomes the source at once. For a photo or a video `way` changes only after the
    // chosen file has loaded.
    if (source == MocapWay::Camera) {
        way = source;
        if (IsRunning()) Restart();
        return;
    }
    PickSource(source);
}

void MoCapCom::OnChangeBody(MocapBodyType part, bool isOn) {
    if (part == MocapBodyType::All) {
        bodyParts_.fill(isOn);
    } else if (part != MocapBodyType::None) {
        At(bodyParts_, static_cast<int>(part)) = isOn;
        // The slots from 2 on are the single parts, and All is on only while each of them is.
        // Switching Head off clears All; switching it on again sets All if the other five are on.
        bodyParts_[static_cast<int>(MocapBodyType::All)] =
            std::all_of(bodyParts_.begin() + 2, bodyParts_.end(), std::identity());
    }
}

void MoCapCom::OnChangeHand(MocapHandType hand, bool isOn) {
    if (hand == MocapHandType::All) {
        hands_.fill(isOn);
    } else if (hand != MocapHandType::None) {
        At(hands_, static_cast<int>(hand)) = isOn;
        hands_[static_cast<int>(MocapHandType::All)] = hands_[2] && hands_[3];
    }
}

void MoCapCom::OnChangeCam(int which) {
    if (which != 0 && which != 1) return LogError("There is no lens {}: 0 is the front one and 1 the back", which);
    lens = which;
    if (IsRunning()) Restart();
}

void MoCapCom::PickSource(MocapWay source) {
    const Ref<MoCapCom> self = *this;
    const auto picked = [self, source](const std::string& path) {
        if (self) self->isPickingSource_ = false;
        if (!self || path.empty()) return;
        try {
            // A source can be chosen before the first Start, and the rig must exist to hold what
            // is loaded.
            self->EnsureRig();
            if (source == MocapWay::Photo) {
                Image picture = LoadImage(path);
                if (picture.pixels.empty()) throw Error("{} holds an empty picture", path);
                self->rig_->GetComponent<StaticImageSource>()->picture = std::move(picture);
            } else {
                self->rig_->GetComponent<VideoSource>()->Load(path);
            }
        } catch (const std::exception& failure) {
            return Refuse(source, failure);
        }
        self->way = source;
        if (!self->IsRunning()) return;
        // The pose from the last picture is a step of its own, which undo takes back before the new picture's.
        self->RecordStep();
        self->Restart();
    };
    // Set before the picker opens, so that an answer that comes at once can clear it. While it is
    // set, PickCameraFile asks for nothing.
    isPickingSource_ = true;
    if (source == MocapWay::Photo) return Device::Get().gallery->PickImage(picked);
    Device::Get().filePicker->Pick({.types = {"mp4", "mov", "webm", "mkv", "avi", "gif"}}, picked);
}

void MoCapCom::PickCameraFile() {
    const auto camera = std::dynamic_pointer_cast<FileCamera>(CaptureDevices::Get().cameras);
    // Only a camera that shows a file needs a choice, and only while it has none. The two flags
    // keep a second dialog from opening over the first, since each Restart on the camera comes
    // through here.
    if (!camera || !camera->File().empty() || isPickingCameraFile_ || isPickingSource_) return;
    isPickingCameraFile_ = true;
    const Ref<MoCapCom> self = *this;
    Device::Get().filePicker->Pick({.types = FileCamera::FileTypes()}, [self, camera](const std::string& path) {
        if (!self) return;
        self->isPickingCameraFile_ = false;
        if (path.empty()) return;
        try {
            camera->Show(path);
        } catch (const std::exception& failure) {
            return Refuse(MocapWay::Camera, failure);
        }
        // The user may have ended the run or turned to a photo while the picker was open; then
        // there is nothing to restart.
        if (self->IsRunning() && self->way == MocapWay::Camera) self->Restart();
    });
}

void MoCapCom::Refuse(MocapWay source, const std::exception& failure) {
    LogWarning("{}", failure.what());
    EventManager::Tips(source == MocapWay::Photo   ? "无法读取这张照片"
                       : source == MocapWay::Video ? "无法播放这个视频"
                                                   : "无法打开这个文件");
}

// ---- The run

void MoCapCom::EnsureRig() {
    if (rig_) return;
    rig_ = SceneObject::Create("Motion Capture", GetTransform());
    rig_->AddComponent<WebCamSource>();
    rig_->AddComponent<StaticImageSource>();
    rig_->AddComponent<VideoSource>();
    bootstrap_ = rig_->AddComponent<KuvoBootStrap>();
    solution_ = rig_->AddComponent<HandCapSolution>();
    solution_->feedsWholeBody = true;
    bootstrap_->kuvoSolution = solution_;
}

void MoCapCom::Start() {
    // The selection is checked before Stop, so a start that throws leaves a run already going
    // untouched. Stop in turn comes before the new figure is stored, because it records the old
    // run's step from figure_.
    const Ref<Animator> figure = SelectedFigure();
    if (!figure || !figure->IsHuman()) throw Error("Capture needs a selected figure with a humanoid skeleton");
    Stop();
    EnsureRig();
    figure_ = figure;
    stepStart_.reset();
    if (const Ref<IKComponent> rig = RigOf(figure_)) {
        // Both records are taken together and before OnFKUpdate, so the step begins at the pose
        // that the figure had before capture. The frame is what the history stores; the pose is
        // what RecordStep compares.
        stepStart_ = {rig->ArchivePose(pb::SaveKuvoPose::Pose), figure_->GetPose()};
        // The bones are posed directly from now on, and the figure's controls follow them.
        rig->OnFKUpdate();
    }
    bootstrap_->modelFolder = tracking::ModelLandmarkTracker::InstalledModels();
    Restart();
}

void MoCapCom::Restart() {
    bootstrap_->Close();
    switch (way) {
        case MocapWay::Photo: bootstrap_->_defaultImageSource = ImageSourceType::Image; break;
        case MocapWay::Video: bootstrap_->_defaultImageSource = ImageSourceType::Video; break;
        case MocapWay::Camera: {
            bootstrap_->_defaultImageSource = ImageSourceType::WebCamera;
            // The desktop's camera shows a file, which the user chooses the first time.
            PickCameraFile();
            // A device with one camera shows it for either lens.
            const int cameras = std::ssize(CaptureDevices::Get().cameras->Names());
            rig_->GetComponent<WebCamSource>()->selected = lens < cameras ? lens : 0;
            break;
        }
    }
    solution_->isPaused = isPaused;
    // Counting from zero again makes Retarget wait for the solver to settle on the new source.
    shownPreviewFrame_ = solution_->previewFrame = 0;
    bootstrap_->RestartSolution();
}

void MoCapCom::Stop() {
    // A figure that has gone leaves no step to record, but its tracker and picture source are still closed.
    if (IsRunning()) RecordStep();
    // Has to follow the recording, which reads the figure and the step's start that Close clears.
    Close();
}

void MoCapCom::Close() {
    if (bootstrap_) bootstrap_->Close();
    figure_ = nullptr;
    stepStart_.reset();
}

void MoCapCom::RecordStep() {
    const Ref<IKComponent> rig = RigOf(figure_);
    // A run with no visible effect leaves no step. The start then stays where it was, so slow
    // changes add up until they pass the limits.
    if (!rig || !stepStart_ || !HasVisiblyChanged(stepStart_->pose, figure_->GetPose())) return;
    pb::Frame reached = rig->ArchivePose(pb::SaveKuvoPose::Pose);
    // The next step starts here before this one is pushed: pushing raises `beforeAddCommit` again.
    pb::Frame started = std::exchange(stepStart_->frame, reached);
    // The nested call compares the pose with this one, sees no change and returns, which ends the
    // recursion.
    stepStart_->pose = figure_->GetPose();
    const Ref<ArchiveActor> actor = rig->GetComponentInParent<ArchiveActor>(Inactive::Include);
    if (!actor) return;
    World::Com<IKFKControlCom>()->AddPoseHistory({MakeShared<ObjTranInfo>(actor->GetTransform(), ObjType::Actor)},
                                                 {std::move(started)}, {std::move(reached)});
}

void MoCapCom::Update() {
    if (!figure_) return;
    // A figure that is deleted or no longer selected keeps the pose that it has.
    if (figure_ != SelectedFigure()) return Stop();
    ShowPreview();
}

void MoCapCom::ShowPreview() {
    if (!solution_ || solution_->previewFrame == shownPreviewFrame_ || solution_->preview.width == 0) return;
    shownPreviewFrame_ = solution_->previewFrame;
    previewTexture_->SetPixels(solution_->preview);
    for (const Ref<RawImage>& picture : {previewImage_, viewerImage_}) {
        if (picture && picture->texture != previewTexture_) picture->texture = previewTexture_;
    }
    // The view shows and hides its own picture as capture pauses; the floating one shows whenever there is a picture.
    if (viewerImage_) viewerImage_->GetObject().SetActive(true);
}

void MoCapCom::Retarget() {
    // The first three pictures are skipped: previewFrame has to reach 4 before the solver's pose
    // counts.
    if (!figure_ || isPaused || !solution_ || solution_->previewFrame < kSettlingPictures) return;
    const Ref<Animator> skeleton = solution_->moCapSke;
    if (!skeleton || !skeleton->IsHuman()) return;
    // Until a body is found, and while it is lost, the figure keeps the pose that it has.
    if (type == MocapType::BODY && !solution_->SeesBody()) return;

    const HumanPose tracked = skeleton->GetPose();
    // Starting from the figure's own pose keeps whatever is not followed below. The body position
    // is never replaced, so the figure stays where it stands however the tracked person moves.
    HumanPose pose = figure_->GetPose();
    const auto follows = [this](HumanBone bone) {
        switch (type) {
            case MocapType::BODY: {
                const MocapBodyType part = PartOf(bone);
                return part != MocapBodyType::None && IsBodyPartOn(part);
            }
            case MocapType::HAND: {
                const MocapHandType hand = HandOf(bone);
                return hand != MocapHandType::None && IsHandOn(hand);
            }
            // A locked face follows no bone, so the head keeps its pose while the expressions
            // below are still carried over.
            case MocapType::FACE: return !isFaceLocked && PartOf(bone) == MocapBodyType::Head;
            case MocapType::None: return false;
        }
        return false;
    };
    const auto& muscles = Muscles();
    for (int i = 0; i < kMuscleCount; ++i) {
        if (follows(muscles[i].bone)) pose.muscles[i] = tracked.muscles[i];
    }
    for (const HumanBone bone : kHumanBones) {
        if (follows(bone)) pose.residuals[bone] = tracked.residuals[bone];
    }
    if (type == MocapType::BODY && IsBodyPartOn(MocapBodyType::Spine)) {
        // The solver stands where the picture's camera looks along +z; the figure is seen through the view's camera.
        const Quat solved = skeleton->GetTransform().Rotation() * tracked.bodyRotation;
        // Read from right to left: the solved rotation is turned to the view's direction in the
        // world, then brought into the figure's own space. With the view and the figure's object
        // both turned by 90 degrees about the vertical, the two turns cancel and the solved
        // rotation is used unchanged.
        pose.bodyRotation = Normalize(Inverse(figure_->GetTransform().Rotation()) * ViewTurn() * solved);
    }
    figure_->SetPose(pose);

    if (type != MocapType::FACE) return;
    const std::map<std::string, float> expressions = FaceProxyWrapper(skeleton->GetObject()).ReadData();
    for (const std::string_view name : kCarriedExpressions) {
        const auto found = expressions.find(std::string(name));
        // An expression missing from the data is set to 0 rather than left alone, so a blink does
        // not stay on the face once its value stops coming.
        SetExpression(figure_->GetObject(), name, found == expressions.end() ? 0 : found->second);
    }
}

}  // namespace Kuvo3
