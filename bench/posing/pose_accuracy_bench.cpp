// How right a pose taken from a picture is. The starter library's base body, and then its mannequin, is rendered at
// 1080 by 1920 in each pose of the library, from the front, three-quarter, the side and behind, and a second figure is
// posed from each picture through capture, with the engine's own tracker, as a user poses one from a photo. The base
// body is then rendered and posed alike in poses taken from dances: frames spread evenly over each MMD body motion in
// the folder that KUVO3_MOTIONS names, else in the sample motions that the build found beside the checkout, played on
// the figure with its turn about the vertical taken out, so that each view sees it as it names, and in the frames of
// the starter library's own motions (walk and wave) whose poses differ most, keyed on the figure as a library motion
// is. PoseFromDancingFigures renders figures that nobody here made, two MMD figures of the sample figures, and the
// library's own two, dancing the sample dances, from eight directions around them, level and from 30 degrees above,
// and poses the base body from each picture, in stretches of a second of each dance at four frames a second; every
// other stretch is kept for tuning, and only the rest is measured. The figures:
// - found: the pictures in which the tracker found the body;
// - mirrored: of those, the ones whose posed figure faces more than a right angle away from the rendered one;
// - PCK@0.2: the tracker's shoulders, elbows, wrists, hips, knees and ankles that lie within a fifth of the trunk's
//   diagonal of the truth, also with left and right forgiven, and for elbows and wrists alone;
// - the bend at the elbows and knees and the direction of the upper arms and thighs from the trunk, the posed figure
//   against the rendered one, in degrees, mean and worst;
// - of the upper arms, forearms, thighs and shins that lean more than 20 degrees out of the picture's plane, how far
//   they lean on the rendered figure and the posed one, and how many lean the same way on both.
// All but the leans are counters, each held to its target in bench/targets.json.
// With KUVO3_POSE_LOOK naming a folder, each picture is left there with the truth (white) and what the tracker found
// (green the person's left, red the right) drawn on it; KUVO3_POSE_ONLY="behind wave" measures only the pictures that
// it names, or those whose names hold it whole; KUVO3_POSE_RENDERS names a folder for each picture as it was rendered,
// at a third of its size, and for a line in joints.txt of where the picture truly shows its joints; with
// KUVO3_POSE_BENDS set, the bends at the elbows and knees are given as they truly are, as the networks measure them and
// after their depths are rebuilt from the picture; with KUVO3_POSE_DUMP naming a file, each picture in which the body
// was found adds a line of JSON to it, with what the tracker answered, the true joints in the camera's terms and the
// posed figure's errors, so that another way of rebuilding the limbs' depths can be measured on the same answers
// without running the networks again. Each picture's figures go to the standard error.
// PoseFromSamplePhotos poses the base body from each photo in the folder that KUVO3_PHOTOS names, else in the sample
// photos beside the checkout, and counts those in which the body, the face and the hands were found. Without the
// networks the benchmark says so and gives no figure.

#include <cstdlib>
#include <fstream>

#include <benchmark/benchmark.h>

#include "actor/rig/ik/ik_component.h"
#include "animation/keys/anim_com.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "import/motion/mapper_templates.h"
#include "import/motion/motion_conversion.h"
#include "import/motion/tolvane_player.h"
#include "import/vmd/vmd_reader.h"
#include "messages/Command.pb.h"
#include "messages/Resources.pb.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/device/capture_devices.h"
#include "platform/device/desktop_device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/image/resize.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"
#include "platform/tracking/model_landmark_tracker.h"
#include "posing/capture/limb_depth.h"
#include "posing/capture/mo_cap_com.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "support/pose_measure.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using namespace PoseMeasure;
namespace fs = std::filesystem;

constexpr const char* kPoses[] = {"at_ease", "hands_on_hips", "wave",   "bow",   "walk", "run",
                                  "jump",    "guard",         "crouch", "kneel", "sit",  "sit_on_floor"};
struct View {
    const char* name;
    float turn;           ///< Of the figure about the vertical, in degrees, from facing the camera.
    float elevation = 0;  ///< Of the camera above the figure's middle, in degrees.
};
constexpr View kViews[] = {{"front", 0}, {"three-quarter", 45}, {"side", 90}, {"behind", 180}};
/// Eight directions around the figure, each from level and from above, as a photographer standing on a step takes it.
constexpr float kHigh = 30;
constexpr View kViewsAround[] = {
    {"front", 0},    {"front high", 0, kHigh},    {"front-left", 45},   {"front-left high", 45, kHigh},
    {"left", 90},    {"left high", 90, kHigh},    {"back-left", 135},   {"back-left high", 135, kHigh},
    {"behind", 180}, {"behind high", 180, kHigh}, {"back-right", 225},  {"back-right high", 225, kHigh},
    {"right", 270},  {"right high", 270, kHigh},  {"front-right", 315}, {"front-right high", 315, kHigh}};
/// The kinds of view that the figures are given for: the turn from the front, either way.
constexpr const char* kViewKinds[] = {"front", "front three-quarter", "side", "back three-quarter", "behind"};
int KindOf(const View& view) {
    const float away = std::abs(std::remainder(view.turn, 360.f));
    return static_cast<int>(std::lround(away / 45));
}

/// The frames of a dance that are posed: this many, spread evenly over it.
constexpr int kFramesPerMotion = 6;

/// A pose of the library, a frame of one of its motions, or a frame of a dance.
struct Posing {
    std::string name;
    std::string libraryPose;  ///< Empty for a frame of a motion.
    fs::path motion;          ///< An MMD dance, a motion package of the library, or a dance converted from FBX.
    int frame = 0;
    int stretch = 0;  ///< Of a dance's stretches, the one that the frame lies in.
};

/// The extension of the file into which an FBX dance is converted, as the application converts one it imports.
constexpr std::string_view kConvertedDance = ".dance";

/// The starter library's motions for a figure, by package.
constexpr const char* kLibraryMotions[] = {"anim/ch/anim_walk", "anim/ch/anim_wave"};
/// The timeline's frames in a second.
constexpr float kTimelineRate = 24;

std::vector<Posing> LibraryPoses() {
    std::vector<Posing> poses;
    for (const char* pose : kPoses) poses.push_back({pose, pose, {}, 0});
    return poses;
}

/// The files of the folder with that extension, in the order of their names; none when there is no such folder.
std::vector<fs::path> FilesIn(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == extension) files.push_back(entry.path());
        }
    }
    std::ranges::sort(files);
    return files;
}

/// The dancing figures are posed in stretches of each dance, as a photographer takes a burst of pictures: this many
/// stretches spread evenly over a dance, fewer in a dance too short for them, each of this many frames, this many a
/// second. Every other stretch tunes the tracker and the rest measure it, so that no frame that is measured lies
/// within a second of one that it was tuned on.
constexpr int kStretches = 12, kFramesPerStretch = 4;
constexpr float kStretchRate = 4;

/// The frames of the stretches of a motion of `frames` frames at `rate` a second, with their stretches.
std::vector<std::pair<int, int>> StretchFrames(int frames, float rate) {
    const float seconds = static_cast<float>(frames) / rate, span = kFramesPerStretch / kStretchRate;
    const int stretches = std::min(kStretches, static_cast<int>(seconds / span));
    std::vector<std::pair<int, int>> chosen;
    for (int stretch = 0; stretch < stretches; ++stretch) {
        // About the middle of each of as many equal parts, which leaves out the dancer's stance before and after.
        const float middle = (2 * stretch + 1) * seconds / (2 * stretches);
        for (int i = 0; i < kFramesPerStretch; ++i) {
            const float at = middle + (static_cast<float>(i) - (kFramesPerStretch - 1) / 2.f) / kStretchRate;
            chosen.emplace_back(std::clamp(static_cast<int>(std::lround(at * rate)), 0, frames - 1), stretch);
        }
    }
    return chosen;
}

/// The frames per second of an MMD motion.
constexpr float kMmdRate = 30;

/// The stretches of the MMD body motions in the folder, each motion's in turn, in the order of their files' names.
std::vector<Posing> DanceStretches(const fs::path& folder) {
    std::vector<Posing> poses;
    for (const fs::path& file : FilesIn(folder, ".vmd")) {
        for (const auto& [frame, stretch] : StretchFrames(VMDReader(file).FrameCount, kMmdRate))
            poses.push_back({fmt::format("{} {}", file.stem().string(), frame), {}, file, frame, stretch});
    }
    return poses;
}

/// Frames of the MMD body motions in the folder, each motion's in turn, in the order of their files' names. Camera
/// motions, which key no bone, give none.
std::vector<Posing> DanceFrames(const fs::path& folder, int framesPerMotion = kFramesPerMotion) {
    std::vector<Posing> poses;
    for (const fs::path& file : FilesIn(folder, ".vmd")) {
        const int32_t frames = VMDReader(file).FrameCount;
        if (frames <= 0) continue;
        // The middle of each of as many equal stretches, which leaves out the dancer's stance before and after.
        for (int i = 0; i < framesPerMotion; ++i) {
            const int frame = (2 * i + 1) * frames / (2 * framesPerMotion);
            poses.push_back({fmt::format("{} {}", file.stem().string(), frame), {}, file, frame});
        }
    }
    return poses;
}

/// The motion that a library package holds.
pb::KuvoAnim LibraryMotion(const fs::path& package) {
    pb::KuvoAnim motion;
    const std::optional<std::string> bytes = Package(package).Read(package.stem().string());
    if (!bytes || !motion.ParseFromString(*bytes)) throw Error("{} holds no motion", package.string());
    return motion;
}

/// Every frame of each motion of the starter library, from which the measured ones are chosen.
std::vector<Posing> LibraryMotionFrames() {
    std::vector<Posing> poses;
    for (const char* name : kLibraryMotions) {
        const fs::path package = Resources::InstallFolder() / "library" / fmt::format("{}.kvb", name);
        const int frames = static_cast<int>(LibraryMotion(package).totaltime() * kTimelineRate);
        for (int frame = 0; frame < frames; ++frame)
            poses.push_back({fmt::format("{} {}", package.stem().string(), frame), {}, package, frame});
    }
    return poses;
}

/// Two poses of a motion are one when no joint lies further than this from where it lies in the other, in metres
/// from the hips.
constexpr float kSamePose = 0.03f;

/// The mean and the worst of some angles.
struct Spread {
    double sum = 0;
    float worst = 0;
    int count = 0;
    void Add(float degrees) {
        sum += degrees;
        worst = std::max(worst, degrees);
        ++count;
    }
    void Add(const Spread& other) {
        sum += other.sum;
        worst = std::max(worst, other.worst);
        count += other.count;
    }
    double Mean() const { return count ? sum / count : 0.0; }
    std::string Text() const { return fmt::format("{:.0f} / {:.0f}", count ? sum / count : 0.0, worst); }
};

/// The limb segments whose lean out of the picture's plane is followed, by the bones that they are: upper arms,
/// forearms, thighs and shins, the left of each pair first.
constexpr HumanBone kLeaningBones[] = {LeftUpperArm, RightUpperArm, LeftLowerArm, RightLowerArm,
                                       LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg};
constexpr const char* kLeaningNames[] = {"upper arms", "forearms", "thighs", "shins"};
/// A segment that leans further than this out of the picture is one whose depth the picture leaves in doubt.
constexpr float kLeaning = 20;

/// How far each of those segments leans towards the camera out of the picture's plane, in degrees.
std::array<float, 8> Leans(const Animator& figure, const Camera& camera) {
    std::array<float, 8> leans{};
    for (size_t i = 0; i < leans.size(); ++i) {
        const Vec3 along = camera.GetTransform().InverseTransformDirection(Joint(figure, ChildOf(kLeaningBones[i])) -
                                                                           Joint(figure, kLeaningBones[i]));
        leans[i] = ToDegrees(std::asin(Clamp(-along.z / std::max(Length(along), 1e-6f), -1, 1)));
    }
    return leans;
}

/// Of the segments of one kind that truly lean out of the picture: how far they lean, and how far the posed figure's
/// lean the same way; and how many of them lean at least 5 degrees that way on the posed figure.
struct Leaning {
    int count = 0, sameWay = 0;
    double truth = 0, posed = 0;
    void Add(const Leaning& other) {
        count += other.count;
        sameWay += other.sameWay;
        truth += other.truth;
        posed += other.posed;
    }
    void Add(float trueLean, float posedLean) {
        if (std::abs(trueLean) <= kLeaning) return;
        ++count;
        truth += std::abs(trueLean);
        posed += trueLean > 0 ? posedLean : -posedLean;
        sameWay += (trueLean > 0 ? posedLean : -posedLean) >= 5;
    }
    std::string Text() const {
        return count ? fmt::format("{:.0f} as {:.0f}, {:.0f} % the same way", truth / count, posed / count,
                                   100.0 * sameWay / count)
                     : "none";
    }
};

struct Tally {
    int pictures = 0, found = 0, mirrored = 0, mirroredBehind = 0;
    int joints = 0, correct = 0, forgiven = 0, elbows = 0, elbowsCorrect = 0, wrists = 0, wristsCorrect = 0;
    Spread elbowBend, kneeBend, upperArm, thigh;
    std::array<Leaning, 4> leaning;
    /// The pictures, by the worst of their upper arms' errors, with what they were.
    std::vector<std::pair<float, std::string>> worst;

    void Add(const Tally& other) {
        pictures += other.pictures, found += other.found, mirrored += other.mirrored;
        mirroredBehind += other.mirroredBehind, joints += other.joints, correct += other.correct;
        forgiven += other.forgiven, elbows += other.elbows, elbowsCorrect += other.elbowsCorrect;
        wrists += other.wrists, wristsCorrect += other.wristsCorrect;
        elbowBend.Add(other.elbowBend), kneeBend.Add(other.kneeBend), upperArm.Add(other.upperArm);
        thigh.Add(other.thigh);
        for (size_t i = 0; i < leaning.size(); ++i) leaning[i].Add(other.leaning[i]);
        worst.insert(worst.end(), other.worst.begin(), other.worst.end());
    }
};

/// The same for each kind of view.
struct ViewTallies {
    std::array<Tally, std::size(kViewKinds)> kinds;
};

/// Of the sample photos: those in which the body, the face and either hand were found, and the hands found.
struct PhotoTally {
    int photos = 0, bodies = 0, faces = 0, withHands = 0, hands = 0;
};

void DrawCross(Image& picture, Vec2 at, Color32 color) {
    // Images are stored bottom row first.
    const int x = RoundToInt(at.x), y = picture.height - 1 - RoundToInt(at.y);
    for (int d = -8; d <= 8; ++d) {
        for (int w = -1; w <= 1; ++w) {
            if (picture.Contains(x + d, y + w)) picture.At(x + d, y + w) = color;
            if (picture.Contains(x + w, y + d)) picture.At(x + w, y + d) = color;
        }
    }
}

class Studio {
public:
    /// Renders the figure of that name in the starter library, or the MMD figure in `mmdFigure` when one is named,
    /// and poses the library's figure `posedFigure` (by default the rendered one) from each picture.
    Studio(benchmark::State& state, const std::string& figure, const fs::path& mmdFigure = {},
           std::string posedFigure = {}) {
        SetLogEcho(std::getenv("KUVO3_POSE_LOG") ? LogEcho::Everything : LogEcho::Nothing);
        Gpu::SetEnabled(true);
        Screen::Get().size = {1080, 1920};
        Boot();
        // Each frame that hands the tracker a picture takes its answer, so the figure is posed at the same frame
        // whatever the machine's load.
        Clock::SetStepped(true);
        pb::LoadKuvoScene scene;
        scene.set_archiveuuid("new");
        NativeBridge::RecvHostProtocal(ProtocalTools::PackCmd(pb::Command::LoadKuvoScene, scene));
        for (int frame = 0; frame < 600 && !World::Com<LayerCom>()->layers; ++frame) Frames(1);
        Frames(5);
        if (!fs::exists(tracking::ModelLandmarkTracker::InstalledModels() / "pose_detector.onnx")) {
            state.SkipWithError("No tracking networks: scripts/build makes them");
            return;
        }
        if (posedFigure.empty()) posedFigure = figure;
        const auto library = [](const std::string& name) {
            return Resources::InstallFolder() / fmt::format("library/ch/{}.kvb", name);
        };
        // A figure made by others can have a head of its own size, or hair and ears that stand above it.
        wholeHead_ = !mmdFigure.empty();
        model_ = mmdFigure.empty()
                     ? World::Com<AssetsCom>()->AddActorCheckLoad(figure, library(figure))->GetComponent<ArchiveActor>()
                     : ImportMmdFigure(mmdFigure);
        if (!model_) {
            state.SkipWithError(fmt::format("{} could not be imported", mmdFigure.string()).c_str());
            return;
        }
        const Ref<GoEntity> posed = World::Com<AssetsCom>()->AddActorCheckLoad(posedFigure, library(posedFigure));
        posed_ = posed->GetComponent<ArchiveActor>();
        Frames(10);
        const Animator& rest = ModelFigure();
        restFront_ = Normalize(Cross(Joint(rest, RightUpperArm) - Joint(rest, LeftUpperArm), kUp));
        Ring::Get().AddGoComponent<SelectedTarget>(posed->GetObject());
        tracker_ = std::make_shared<RecordingTracker>(
            std::make_shared<tracking::ModelLandmarkTracker>(tracking::ModelLandmarkTracker::InstalledModels()));
        CaptureDevices::Get().tracker = tracker_;
        Device::Get().filePicker = picker_;
        const Ref<RawImage> preview = SceneObject::Create("preview")->AddComponent<RawImage>();
        EventManager::Post(MoCapEvent::OPEN_MOCAP, preview, Ref<RawImage>());
        Frames(2);
        if (const char* folder = std::getenv("KUVO3_POSE_LOOK")) look_ = folder;
        ready = true;
    }

    bool ready = false;

    void Measure(const Posing& pose, const View& view, Tally& tally, ViewTallies* views = nullptr);
    void MeasureOne(const Posing& pose, const View& view, Tally& tally);
    /// Of the frames of each motion, as many as a dance gives, whose poses differ most from each other: a motion
    /// passes through its poses more than once (a wave goes out and back, a walk steps with each foot alike), and
    /// frames spread evenly over it would measure some poses twice.
    std::vector<Posing> DistinctFrames(const std::vector<Posing>& frames);
    /// Poses the figure from a photo through capture, and counts what was found in it.
    void PoseFromPhoto(const fs::path& photo, PhotoTally& tally);
    /// The stretches of the FBX dances in the folder, each converted as the application converts a motion it imports;
    /// none for a file that does not convert.
    std::vector<Posing> FbxDanceStretches(const fs::path& folder);

private:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }
    static const Camera& Lens() { return *World::Com<LayerCom>()->mainCamera(); }
    Animator& ModelFigure() const { return *model_->GetComponentInChildren<Animator>(); }
    Animator& PosedFigure() const { return *posed_->GetComponentInChildren<Animator>(); }

    void PoseModel(const Posing& pose, float turn);
    void PoseModelAsDancing(const Posing& pose);
    void PoseModelAsKeyedDance(const Posing& pose);
    /// Gives the figure a dancer's pose, turned to face the figure's own front where it stands.
    void TakeDancersPose(HumanPose dancing);
    void PoseModelAsPlaying(const Posing& pose);
    void FrameModel(float elevation) { FrameFigure(ModelFigure(), restFront_, elevation); }
    void FrameFigure(const Animator& figure, Vec3 facing, float elevation = 0);
    /// Imports the MMD figure in that file and loads it into the scene, as a user's own figure is.
    Ref<ArchiveActor> ImportMmdFigure(const fs::path& file);
    /// Poses the second figure from the picture in that file, through capture, and gives what the tracker answered.
    std::vector<TrackedLandmarks> PoseThroughCapture(const fs::path& photo);

    Runtime runtime_;
    Ref<ArchiveActor> model_, posed_;
    std::shared_ptr<RecordingTracker> tracker_;
    std::shared_ptr<ScriptedFilePicker> picker_ = std::make_shared<ScriptedFilePicker>();
    fs::path look_;
    Vec3 restFront_;          ///< Where the figure faces before it is turned.
    bool wholeHead_ = false;  ///< Whether the picture takes in the figure's meshes up to their top.
    /// The rig that plays a dance, and the dance it plays.
    Ref<SceneObject> dancer_;
    fs::path dance_, playing_;
    /// The figure on which a converted dance is keyed, out of sight, and the dance keyed on it.
    Ref<GoEntity> keyedDancer_;
    fs::path keyedDance_;
};

void Studio::PoseModel(const Posing& pose, float turn) {
    model_->GetObject().SetActive(true);
    model_->GetTransform().SetRotation(Quat::AngleAxis(turn, kUp));
    if (pose.motion.extension() == ".kvb") return PoseModelAsPlaying(pose);
    if (pose.motion.extension() == kConvertedDance) return PoseModelAsKeyedDance(pose);
    if (pose.libraryPose.empty()) return PoseModelAsDancing(pose);
    pb::PlayPose request;
    request.set_id("pose_basic");
    request.set_type(pb::PlayPose::Body);
    request.set_path(Resources::InstallFolder() / "library/pose/ch/movable/pose_basic.kvb");
    request.set_pose(pose.libraryPose);
    request.add_actors(model_->index);
    NativeBridge::RecvHostProtocal(ProtocalTools::PackCmd(pb::Command::PlayPose, request));
    Frames(3);
}

/// Plays the dance on the rig that MMD motions are converted on, and gives its pose at the frame to the figure, as a
/// converted motion would. The body keeps its lean and its height, but faces the figure's own front.
void Studio::PoseModelAsDancing(const Posing& pose) {
    if (!dancer_ || dance_ != pose.motion) {
        if (dancer_) dancer_->DestroyNow();
        dancer_ = Resources::Instantiate(kMMDMapperTemplate);
        dancer_->GetTransform().SetPosition({0, 0, -50});
        dancer_->GetComponentInChildren<TolvanePlayer>(Inactive::Include)->Play(pose.motion);
        dancer_->GetComponentInChildren<TolvanePlayer>(Inactive::Include)->Stop();
        dance_ = pose.motion;
    }
    dancer_->GetComponentInChildren<TolvanePlayer>(Inactive::Include)->JumpToFrame(pose.frame);
    TakeDancersPose(dancer_->GetComponentInChildren<Animator>()->GetPose());
}

void Studio::TakeDancersPose(HumanPose dancing) {
    const Vec3 front = dancing.bodyRotation * kForward;
    if (front.x != 0 || front.z != 0) {
        const float heading = ToDegrees(std::atan2(front.x, front.z));
        dancing.bodyRotation = Quat::AngleAxis(-heading, kUp) * dancing.bodyRotation;
    }
    dancing.bodyPosition.x = dancing.bodyPosition.z = 0;
    if (const Ref<IKComponent> ik = model_->GetComponentInChildren<IKComponent>(Inactive::Include)) ik->OnFKUpdate();
    ModelFigure().SetPose(dancing);
    Frames(3);
}

/// Keys the converted dance on a base body out of sight, as the application keys a motion it imported, shows the frame
/// on the timeline, and gives the base body's pose to the figure, as a dance of MMD is given.
void Studio::PoseModelAsKeyedDance(const Posing& pose) {
    if (!keyedDancer_) {
        const fs::path body = Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb";
        keyedDancer_ = World::Com<AssetsCom>()->AddActorCheckLoad("ch_vriod_002", body);
        keyedDancer_->GetTransform().SetPosition({0, 0, -50});
        for (const Ref<Renderer>& renderer : keyedDancer_->GetComponentsInChildren<Renderer>(Inactive::Include))
            renderer->SetEnabled(false);
        Frames(10);
    }
    Animator& dancer = *keyedDancer_->GetComponentInChildren<Animator>();
    if (keyedDance_ != pose.motion) {
        const std::optional<pb::KuvoAnim> motion = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(pose.motion);
        if (!motion) throw Error("{} holds no motion", pose.motion.string());
        dancer.GetObject().GetOrAddComponent<AnimCom>()->ReadAnim(*motion, /*isClearOld=*/true, /*isSelf=*/false,
                                                                  /*offset=*/0, AnimType::FullAnim, /*playNow=*/true);
        keyedDance_ = pose.motion;
        Frames(2);
    }
    AnimCom::Seek(static_cast<float>(pose.frame));
    Frames(2);
    TakeDancersPose(dancer.GetPose());
}

/// Keys the library's motion on the figure and shows the frame on the timeline. The figure
/// walks or waves where it stands, facing as the view turned it.
void Studio::PoseModelAsPlaying(const Posing& pose) {
    if (playing_ != pose.motion) {
        // Its keys name the bones from the model's own root.
        ModelFigure().GetObject().GetOrAddComponent<AnimCom>()->ReadAnim(
            LibraryMotion(pose.motion), /*isClearOld=*/true, /*isSelf=*/false, /*offset=*/0, AnimType::FullAnim,
            /*playNow=*/true);
        playing_ = pose.motion;
        Frames(2);
    }
    // The bones are posed directly, and the figure's controls follow them.
    if (const Ref<IKComponent> ik = model_->GetComponentInChildren<IKComponent>(Inactive::Include)) ik->OnFKUpdate();
    AnimCom::Seek(static_cast<float>(pose.frame));
    Frames(3);
}

Ref<ArchiveActor> Studio::ImportMmdFigure(const fs::path& file) {
    const auto send = [&](pb::ImportAssetOperation::OperType type, const std::string& path) {
        pb::ImportAssetOperation request;
        request.set_opertype(type);
        request.set_opertarget(pb::MMD_Actor);
        request.set_path(path);
        NativeBridge::RecvHostProtocal(ProtocalTools::PackCmd(pb::Command::ImportAssetOperation, request));
        Frames(2);
    };
    std::vector<Ref<ArchiveActor>> before;
    for (const Ref<ArchiveActor>& actor : SceneObject::FindAll<ArchiveActor>()) before.push_back(actor);
    send(pb::ImportAssetOperation::Import, file.string());
    send(pb::ImportAssetOperation::Load, file.stem().string());
    // The model is read on workers, which a stepped frame waits for.
    for (int frame = 0; frame < 600; ++frame) {
        for (const Ref<ArchiveActor>& actor : SceneObject::FindAll<ArchiveActor>()) {
            if (actor && std::ranges::find(before, actor) == before.end() &&
                actor->GetComponentInChildren<Animator>()) {
                Frames(10);
                return actor;
            }
        }
        Frames(1);
    }
    return {};
}

/// The camera looks at the figure from where it faced before it was turned, level or from `elevation` degrees above
/// its middle, near enough that the figure fills most of the picture, as in a photo of one person.
void Studio::FrameFigure(const Animator& figure, Vec3 facing, float elevation) {
    Transform& camera = World::Com<LayerCom>()->mainCamera()->GetTransform();
    const Vec3 forward = -facing, right = Cross(kUp, forward);
    Vec2 low{1e9f, 1e9f}, high{-1e9f, -1e9f};
    Vec3 middle;
    for (const HumanBone bone : kHumanBones) {
        const Ref<Transform> at = figure.GetBone(bone);
        if (!at) continue;
        const Vec3 p = at->Position();
        low = {std::min(low.x, Dot(p, right)), std::min(low.y, p.y)};
        high = {std::max(high.x, Dot(p, right)), std::max(high.y, p.y)};
    }
    high.y += 0.15f;  // The top of the head.
    low.y -= 0.08f;   // The soles.
    if (wholeHead_) {
        const float head = Joint(figure, Head).y;
        for (const Ref<SkinnedMeshRenderer>& skin : model_->GetComponentsInChildren<SkinnedMeshRenderer>())
            high.y = std::max(high.y, std::min(skin->WorldBounds().max.y, head + 1.0f));
    }
    middle =
        right * ((low.x + high.x) / 2) + Vec3{0, (low.y + high.y) / 2, 0} + facing * Dot(Joint(figure, Hips), facing);
    const float fov = ToRadians(Lens().fieldOfView * 0.5f);
    const float across = std::atan(std::tan(fov) * 1080.f / 1920.f);
    const float distance =
        std::max((high.y - low.y) / 2 / 0.85f / std::tan(fov), (high.x - low.x) / 2 / 0.85f / std::tan(across));
    const float up = ToRadians(elevation);
    const Vec3 from = facing * std::cos(up) + kUp * std::sin(up);
    camera.SetPosition(middle + from * distance);
    camera.SetRotation(Quat::Look(-from, kUp));
}

void Studio::Measure(const Posing& pose, const View& view, Tally& tally, ViewTallies* views) {
    // The picture's figures are added up on their own, then to the whole and to its kind of view.
    Tally whole;
    MeasureOne(pose, view, whole);
    tally.Add(whole);
    if (views) views->kinds[KindOf(view)].Add(whole);
}

void Studio::MeasureOne(const Posing& pose, const View& view, Tally& tally) {
    posed_->GetObject().SetActive(false);
    World::Com<LayerCom>()->mainCamera()->SetEnabled(true);
    PoseModel(pose, view.turn);
    FrameModel(view.elevation);
    Frames(3);
    Image picture = Gpu::ScreenTarget()->Read();
    for (Color32& pixel : picture.pixels) pixel.a = 255;
    const Vec2Int size{picture.width, picture.height};
    const Animator& model = ModelFigure();
    const Limbs2D truth = TrueJoints(model, Lens(), size);
    const JointAngles expected = PoseMeasure::Measure(model);
    const Vec3 facing = Facing(model, Lens());
    const std::array<float, 8> trueLeans = Leans(model, Lens());
    const fs::path photo = DataFolder() / "render.png";
    SavePng(photo, picture);
    if (const char* renders = std::getenv("KUVO3_POSE_RENDERS")) {
        // At a third of the size, small enough to keep beside a test.
        fs::create_directories(renders);
        SavePng(fs::path(renders) / fmt::format("{} {}.png", view.name, pose.name),
                Resize(picture, picture.width / 3, picture.height / 3));
        // Where the smaller picture truly shows the joints, for a test that stands on it.
        std::ofstream joints(fs::path(renders) / "joints.txt", std::ios::app);
        joints << fmt::format("{} {}:", view.name, pose.name);
        for (size_t i = 0; i < truth.at.size(); ++i) {
            joints << fmt::format(" {} {} {:.0f} {:.0f};", i % 2 ? "right" : "left", Limbs2D::kNames[i],
                                  truth.at[i].x / 3, truth.at[i].y / 3);
        }
        joints << "\n";
    }

    // The second figure stands where the first stood, and is posed from its picture, which needs no drawing.
    World::Com<LayerCom>()->mainCamera()->SetEnabled(false);
    model_->GetObject().SetActive(false);
    const std::vector<TrackedLandmarks> reports = PoseThroughCapture(photo);

    ++tally.pictures;
    const TrackedLandmarks last = reports.empty() ? TrackedLandmarks() : reports.back();
    const std::optional<Limbs2D> found = FoundJoints(last, size);
    std::string line = fmt::format("{:>13} {:<18} facing {:+.2f} {:+.2f}", view.name, pose.name, facing.x, facing.z);
    if (!found) {
        fmt::print(stderr, "{} not found in {} answers\n", line, reports.size());
    } else {
        ++tally.found;
        const bool mirrored = Angle(Facing(PosedFigure(), Lens()), facing) > 90;
        if (mirrored) {
            ++tally.mirrored;
            if (view.turn > 90) ++tally.mirroredBehind;
        }
        const std::array<bool, 12> correct = CorrectJoints(*found, truth);
        const std::array<bool, 12> forgiven = CorrectJoints(*found, truth, /*swapped=*/true);
        const int right = static_cast<int>(std::ranges::count(correct, true));
        tally.joints += 12;
        tally.correct += right;
        tally.forgiven += std::max(right, static_cast<int>(std::ranges::count(forgiven, true)));
        for (const int i : {2, 3}) tally.elbowsCorrect += correct[i];
        for (const int i : {4, 5}) tally.wristsCorrect += correct[i];
        tally.elbows += 2;
        tally.wrists += 2;
        const JointAngles posed = PoseMeasure::Measure(PosedFigure());
        for (const int i : {2, 3}) tally.elbowBend.Add(std::abs(posed.degrees[i] - expected.degrees[i]));
        for (const int i : {6, 7}) tally.kneeBend.Add(std::abs(posed.degrees[i] - expected.degrees[i]));
        for (const int i : {0, 1}) tally.upperArm.Add(Angle(posed.directions[i], expected.directions[i]));
        for (const int i : {2, 3}) tally.thigh.Add(Angle(posed.directions[i], expected.directions[i]));
        tally.worst.emplace_back(std::max(Angle(posed.directions[0], expected.directions[0]),
                                          Angle(posed.directions[1], expected.directions[1])),
                                 fmt::format("{} {}{}", view.name, pose.name, mirrored ? " (mirrored)" : ""));
        const std::array<float, 8> posedLeans = Leans(PosedFigure(), Lens());
        for (size_t i = 0; i < posedLeans.size(); ++i) tally.leaning[i / 2].Add(trueLeans[i], posedLeans[i]);
        fmt::print(stderr,
                   "{} {:2}/12 joints{} elbows {:3.0f} {:3.0f} knees {:3.0f} {:3.0f} arms {:3.0f} {:3.0f} thighs "
                   "{:3.0f} {:3.0f}{}\n",
                   line, right, mirrored ? " MIRRORED" : "", posed.degrees[2] - expected.degrees[2],
                   posed.degrees[3] - expected.degrees[3], posed.degrees[6] - expected.degrees[6],
                   posed.degrees[7] - expected.degrees[7], Angle(posed.directions[0], expected.directions[0]),
                   Angle(posed.directions[1], expected.directions[1]),
                   Angle(posed.directions[2], expected.directions[2]),
                   Angle(posed.directions[3], expected.directions[3]), last.face.empty() ? "" : " face");
    }
    if (const char* dump = std::getenv("KUVO3_POSE_DUMP"); dump && found) {
        // One line of JSON a picture: what the tracker found, and the true joints in the camera's terms (x to the
        // right, y up, z away), in metres.
        const auto points = [](const std::vector<Landmark>& list) {
            std::string text;
            for (const Landmark& p : list)
                text += fmt::format("{}[{:.5f},{:.5f},{:.5f},{:.4f}]", text.empty() ? "" : ",", p.x, p.y, p.z,
                                    p.visibility.value_or(1));
            return text;
        };
        std::string joints;
        for (const HumanBone bone : Limbs2D::kBones) {
            const Vec3 p = Lens().GetTransform().InverseTransformPoint(Joint(model, bone));
            joints += fmt::format("{}[{:.5f},{:.5f},{:.5f}]", joints.empty() ? "" : ",", p.x, p.y, p.z);
        }
        // And the posed figure's errors of the upper arms' and thighs' directions, left first.
        const JointAngles posed = PoseMeasure::Measure(PosedFigure());
        std::string errors;
        for (int i = 0; i < 4; ++i)
            errors += fmt::format("{}{:.2f}", i ? "," : "", Angle(posed.directions[i], expected.directions[i]));
        std::ofstream(dump, std::ios::app) << fmt::format(
            "{{\"name\":\"{} {}\",\"mirrored\":{},\"aspect\":{:.6f},\"world\":[{}],\"picture\":[{}],"
            "\"truth\":[{}],\"errors\":[{}]}}\n",
            view.name, pose.name, Angle(Facing(PosedFigure(), Lens()), facing) > 90, last.pictureAspect,
            points(last.pose), points(last.poseInPicture), joints, errors);
    }
    if (std::getenv("KUVO3_POSE_BENDS") && found) {
        const auto bends = [](const std::vector<Landmark>& body) {
            const auto at = [&](int i) { return Vec3{body[i].x, body[i].y, body[i].z}; };
            return fmt::format("elbows {:3.0f} {:3.0f} knees {:3.0f} {:3.0f}", Angle(at(13) - at(11), at(15) - at(13)),
                               Angle(at(14) - at(12), at(16) - at(14)), Angle(at(25) - at(23), at(27) - at(25)),
                               Angle(at(26) - at(24), at(28) - at(26)));
        };
        fmt::print(stderr, "    true elbows {:3.0f} {:3.0f} knees {:3.0f} {:3.0f}; networks {}; rebuilt {}\n",
                   expected.degrees[2], expected.degrees[3], expected.degrees[6], expected.degrees[7], bends(last.pose),
                   bends(BodyWithDepthFromPicture(last)));
    }
    if (!look_.empty()) {
        for (const Vec2 at : truth.at) DrawCross(picture, at, {255, 255, 255, 255});
        if (found) {
            for (size_t i = 0; i < found->at.size(); ++i)
                DrawCross(picture, found->at[i], i % 2 == 0 ? Color32{0, 220, 0, 255} : Color32{230, 0, 0, 255});
        }
        fs::create_directories(look_);
        SavePng(look_ / fmt::format("{} {}.png", view.name, pose.name), picture);
    }
}

std::vector<Posing> Studio::FbxDanceStretches(const fs::path& folder) {
    std::vector<Posing> poses;
    for (const fs::path& file : FilesIn(folder, ".fbx")) {
        const fs::path converted = (DataFolder() / file.stem()).replace_extension(kConvertedDance);
        try {
            MotionConversion::ReadFBXAnimation(file, converted);
        } catch (const std::exception& failure) {
            fmt::print(stderr, "{} is left out: {}\n", file.string(), failure.what());
            continue;
        }
        const std::optional<pb::KuvoAnim> motion = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(converted);
        const int frames = motion ? static_cast<int>(motion->totaltime() * kTimelineRate) : 0;
        for (const auto& [frame, stretch] : StretchFrames(frames, kTimelineRate))
            poses.push_back({fmt::format("{} {}", file.stem().string(), frame), {}, converted, frame, stretch});
    }
    return poses;
}

std::vector<Posing> Studio::DistinctFrames(const std::vector<Posing>& frames) {
    // Each frame's joints, from the hips.
    std::vector<std::vector<Vec3>> shapes;
    for (const Posing& frame : frames) {
        PoseModel(frame, 0);
        const Animator& figure = ModelFigure();
        std::vector<Vec3>& shape = shapes.emplace_back();
        for (const HumanBone bone : kHumanBones) {
            if (figure.GetBone(bone)) shape.push_back(Joint(figure, bone) - Joint(figure, Hips));
        }
    }
    const auto apart = [&](size_t a, size_t b) {
        float furthest = 0;
        for (size_t i = 0; i < shapes[a].size(); ++i)
            furthest = std::max(furthest, Length(shapes[a][i] - shapes[b][i]));
        return furthest;
    };
    std::vector<Posing> chosen;
    for (size_t begin = 0; begin < frames.size();) {
        size_t end = begin;
        while (end < frames.size() && frames[end].motion == frames[begin].motion) ++end;
        // From the frame a twelfth of the way in, as the even spread starts, each next one is the frame furthest
        // from all those chosen, until the motion has no pose left that differs from them.
        std::vector<size_t> picked{begin + (end - begin) / (2 * kFramesPerMotion)};
        while (picked.size() < kFramesPerMotion) {
            size_t best = end;
            float bestApart = kSamePose;
            for (size_t i = begin; i < end; ++i) {
                float nearest = 1e9f;
                for (const size_t p : picked) nearest = std::min(nearest, apart(i, p));
                if (nearest > bestApart) best = i, bestApart = nearest;
            }
            if (best == end) break;
            picked.push_back(best);
        }
        std::ranges::sort(picked);
        for (const size_t i : picked) chosen.push_back(frames[i]);
        begin = end;
    }
    model_->GetObject().SetActive(false);
    return chosen;
}

std::vector<TrackedLandmarks> Studio::PoseThroughCapture(const fs::path& photo) {
    posed_->GetObject().SetActive(true);
    PosedFigure().SetPose(HumanPose{});
    posed_->GetTransform().SetRotation(Quat{});
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Camera);
    Frames(2);
    tracker_->Clear();
    picker_->answers = {photo.string()};
    EventManager::Post(MoCapEvent::CHANGE_MOCAP_WAY, MocapWay::Photo);
    // The solver eases the figure towards each answer, a fifth of the way a frame.
    for (int frame = 0; frame < 300 && tracker_->Reports().empty(); ++frame) Frames(1);
    Frames(30);
    return tracker_->Reports();
}

void Studio::PoseFromPhoto(const fs::path& photo, PhotoTally& tally) {
    model_->GetObject().SetActive(false);
    World::Com<LayerCom>()->mainCamera()->SetEnabled(false);
    const std::vector<TrackedLandmarks> reports = PoseThroughCapture(photo);
    const TrackedLandmarks last = reports.empty() ? TrackedLandmarks() : reports.back();
    const bool body = last.poseInPicture.size() == static_cast<size_t>(kPoseLandmarkCount);
    const int hands = !last.leftHand.empty() + !last.rightHand.empty();
    ++tally.photos;
    tally.bodies += body;
    tally.faces += !last.face.empty();
    tally.withHands += hands > 0;
    tally.hands += hands;
    fmt::print(stderr, "{:<28} body {}, face {}, hands {}\n", photo.stem().string(), body ? "found" : "missed",
               last.face.empty() ? "missed" : "found", hands);
    if (look_.empty()) return;
    // The photo with what was found on it (green the person's left, red the right, yellow the face), beside the figure
    // posed from it, seen from where the photo was taken.
    Image picture = LoadImage(photo);
    const Vec2 size{static_cast<float>(picture.width), static_cast<float>(picture.height)};
    for (size_t i = 11; body && i < last.poseInPicture.size(); ++i) {
        const Landmark& point = last.poseInPicture[i];
        DrawCross(picture, Vec2{point.x, point.y} * size,
                  i % 2 == 1 ? Color32{0, 220, 0, 255} : Color32{230, 0, 0, 255});
    }
    for (const Landmark& point : last.face) {
        const int x = RoundToInt(point.x * size.x), y = picture.height - 1 - RoundToInt(point.y * size.y);
        if (picture.Contains(x, y)) picture.At(x, y) = {255, 230, 0, 255};
    }
    for (const auto* hand : {&last.leftHand, &last.rightHand}) {
        for (const Landmark& point : *hand)
            DrawCross(picture, Vec2{point.x, point.y} * size,
                      hand == &last.leftHand ? Color32{120, 255, 120, 255} : Color32{255, 120, 120, 255});
    }
    fs::create_directories(look_);
    SavePng(look_ / fmt::format("{} landmarks.png", photo.stem().string()), picture);
    World::Com<LayerCom>()->mainCamera()->SetEnabled(true);
    FrameFigure(PosedFigure(), restFront_);
    Frames(3);
    Image posed = Gpu::ScreenTarget()->Read();
    for (Color32& pixel : posed.pixels) pixel.a = 255;
    SavePng(look_ / fmt::format("{} posed.png", photo.stem().string()), posed);
}

void Report(benchmark::State& state, const std::string& figure, const Tally& tally);

/// Whether KUVO3_POSE_ONLY, when set, names the picture, or the picture's name holds it whole.
bool Chosen(const View& view, const Posing& pose) {
    const char* only = std::getenv("KUVO3_POSE_ONLY");
    const std::string name = fmt::format("{} {}", view.name, pose.name);
    return !only || std::string_view(only).find(name) != std::string::npos || name.find(only) != std::string::npos;
}

void PoseFromRenderedFigures(benchmark::State& state, const std::string& figure, std::vector<Posing> poses,
                             bool distinct = false) {
    Studio studio(state, figure);
    if (!studio.ready) return;
    if (distinct) poses = studio.DistinctFrames(poses);
    Tally tally;
    for (auto _ : state) {
        for (const View& view : kViews) {
            for (const Posing& pose : poses) {
                if (Chosen(view, pose)) studio.Measure(pose, view, tally);
            }
        }
    }
    Report(state, figure, tally);
}

double Share(int part, int whole) { return whole ? 100.0 * part / whole : 0.0; }

void Report(benchmark::State& state, const std::string& figure, const Tally& tally) {
    const auto share = Share;
    fmt::print(stderr,
               "{}: found {} of {}; mirrored {} of those ({} from behind); PCK@0.2 {:.0f} % ({:.0f} % with the mirror "
               "forgiven), elbows {:.0f} %, wrists {:.0f} %\n"
               "elbow bend {}, knee bend {}, upper-arm direction {}, thigh direction {} (mean / worst, degrees)\n",
               figure, tally.found, tally.pictures, tally.mirrored, tally.mirroredBehind,
               share(tally.correct, tally.joints), share(tally.forgiven, tally.joints),
               share(tally.elbowsCorrect, tally.elbows), share(tally.wristsCorrect, tally.wrists),
               tally.elbowBend.Text(), tally.kneeBend.Text(), tally.upperArm.Text(), tally.thigh.Text());
    fmt::print(stderr, "leaning over {:.0f} degrees out of the picture, in degrees as posed:", kLeaning);
    for (size_t i = 0; i < tally.leaning.size(); ++i)
        fmt::print(stderr, "{} {} {}", i == 0 ? "" : ";", kLeaningNames[i], tally.leaning[i].Text());
    fmt::print(stderr, "\n");
    state.counters["found %"] = share(tally.found, tally.pictures);
    state.counters["mirrored %"] = share(tally.mirrored, tally.found);
    state.counters["PCK@0.2 %"] = share(tally.correct, tally.joints);
    state.counters["elbow bend"] = tally.elbowBend.sum / std::max(1, tally.elbowBend.count);
    state.counters["knee bend"] = tally.kneeBend.sum / std::max(1, tally.kneeBend.count);
    state.counters["upper arm"] = tally.upperArm.sum / std::max(1, tally.upperArm.count);
    state.counters["thigh"] = tally.thigh.sum / std::max(1, tally.thigh.count);
    state.counters["elbow worst"] = tally.elbowBend.worst;
    state.counters["knee worst"] = tally.kneeBend.worst;
    state.counters["upper arm worst"] = tally.upperArm.worst;
    state.counters["thigh worst"] = tally.thigh.worst;
}
void PoseFromLibraryPoses(benchmark::State& state, const std::string& figure) {
    PoseFromRenderedFigures(state, figure, LibraryPoses());
}
void PoseFromLibraryMotions(benchmark::State& state, const std::string& figure) {
    PoseFromRenderedFigures(state, figure, LibraryMotionFrames(), /*distinct=*/true);
}
void PoseFromDances(benchmark::State& state, const std::string& figure) {
    const char* chosen = std::getenv("KUVO3_MOTIONS");
    const std::vector<Posing> dances = DanceFrames(chosen ? chosen : KUVO3_MOTIONS_DIR);
    if (dances.empty()) return state.SkipWithError("No dances: KUVO3_MOTIONS names a folder of MMD body motions");
    PoseFromRenderedFigures(state, figure, dances);
}

/// Of the frames of the dances' stretches, those of that half: the first stretch of each dance tunes.
std::vector<Posing> HalfOf(const std::vector<Posing>& frames, bool tuning) {
    std::vector<Posing> half;
    for (const Posing& frame : frames) {
        if ((frame.stretch % 2 == 0) == tuning) half.push_back(frame);
    }
    return half;
}

/// The figure file (PMX or PMD) in a folder of one MMD figure; empty when it holds none.
fs::path MmdFigureIn(const fs::path& folder) {
    if (!fs::is_directory(folder)) return {};
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".pmx" || entry.path().extension() == ".pmd") files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files.empty() ? fs::path() : files.front();
}

/// A figure dancing the sample dances, rendered from eight directions around it, level and from above, and posed
/// through capture: a library figure, or the MMD figure in the folder of that name among the sample MMD figures (the
/// folder that KUVO3_MMD_FIGURES names, else "mmd" beside the sample motions), which poses the base body. The dances
/// are the MMD body motions of the motions' folder and the FBX motions of the folder that KUVO3_FBX_MOTIONS names,
/// else "fbx" beside it, converted as the application converts a motion it imports. It measures
/// the held-out half of the dances' frames; KUVO3_POSE_HALF=tuning measures the other half, on which the tracker is
/// tuned. The figures of each kind of view and the worst pictures go to the standard error.
void PoseFromDancingFigures(benchmark::State& state, const std::string& figure, const std::string& mmdFolder) {
    const char* chosen = std::getenv("KUVO3_MOTIONS");
    const fs::path motions = chosen ? chosen : KUVO3_MOTIONS_DIR;
    const char* half = std::getenv("KUVO3_POSE_HALF");
    const bool tuning = half && std::string_view(half) == "tuning";
    std::vector<Posing> poses = HalfOf(DanceStretches(motions), tuning);
    if (poses.empty()) return state.SkipWithError("No dances: KUVO3_MOTIONS names a folder of MMD body motions");
    fs::path mmd;
    if (!mmdFolder.empty()) {
        const char* figures = std::getenv("KUVO3_MMD_FIGURES");
        mmd = MmdFigureIn((figures ? fs::path(figures) : motions.parent_path() / "mmd") / mmdFolder);
        if (mmd.empty()) return state.SkipWithError("No MMD figure: KUVO3_MMD_FIGURES names a folder of them");
    }
    Studio studio(state, figure, mmd, mmd.empty() ? figure : "ch_vriod_002");
    if (!studio.ready) return;
    const char* fbx = std::getenv("KUVO3_FBX_MOTIONS");
    const fs::path fbxFolder = fbx ? fs::path(fbx) : motions.parent_path() / "fbx";
    for (Posing& pose : HalfOf(studio.FbxDanceStretches(fbxFolder), tuning)) poses.push_back(std::move(pose));
    Tally tally;
    ViewTallies views;
    for (auto _ : state) {
        for (const View& view : kViewsAround) {
            for (const Posing& pose : poses) {
                if (Chosen(view, pose)) studio.Measure(pose, view, tally, &views);
            }
        }
    }
    const std::string name = mmdFolder.empty() ? figure : mmdFolder;
    fmt::print(stderr,
               "{}, the {} half of the dances' frames, by view: found, mirrored, PCK@0.2, elbow, knee, upper arm, "
               "thigh (mean / worst)\n",
               name, tuning ? "tuning" : "held-out");
    for (size_t kind = 0; kind < std::size(kViewKinds); ++kind) {
        const Tally& each = views.kinds[kind];
        fmt::print(stderr, "| {} | {} | {} of {} | {} of {} | {:.0f} % | {} | {} | {} | {} |\n", name, kViewKinds[kind],
                   each.found, each.pictures, each.mirrored, each.found, Share(each.correct, each.joints),
                   each.elbowBend.Text(), each.kneeBend.Text(), each.upperArm.Text(), each.thigh.Text());
    }
    std::vector<std::pair<float, std::string>> worst = tally.worst;
    std::ranges::sort(worst, std::greater{});
    fmt::print(stderr, "the worst upper arms:");
    for (size_t i = 0; i < worst.size() && i < 5; ++i)
        fmt::print(stderr, "{} {} ({:.0f} degrees)", i ? ";" : "", worst[i].second, worst[i].first);
    fmt::print(stderr, "\n");
    Report(state, name, tally);
}

/// Poses the base body from each sample photo, and counts the photos in which the body, the face and the hands were
/// found. With KUVO3_POSE_LOOK naming a folder, each photo is left there with what was found drawn on it, beside the
/// figure posed from it.
void PoseFromSamplePhotos(benchmark::State& state) {
    const char* chosen = std::getenv("KUVO3_PHOTOS");
    const fs::path folder = chosen ? chosen : KUVO3_PHOTOS_DIR;
    std::vector<fs::path> photos;
    if (!folder.empty() && fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".jpg" || entry.path().extension() == ".png")
                photos.push_back(entry.path());
        }
    }
    std::ranges::sort(photos);
    if (photos.empty()) return state.SkipWithError("No photos: KUVO3_PHOTOS names a folder of them");
    Studio studio(state, "ch_vriod_002");
    if (!studio.ready) return;
    PhotoTally tally;
    for (auto _ : state) {
        for (const fs::path& photo : photos) studio.PoseFromPhoto(photo, tally);
    }
    fmt::print(stderr, "photos {}: body found in {}, face in {}, a hand in {} ({} hands)\n", tally.photos, tally.bodies,
               tally.faces, tally.withHands, tally.hands);
    state.counters["bodies"] = tally.bodies;
    state.counters["faces"] = tally.faces;
    state.counters["with hands"] = tally.withHands;
    state.counters["hands"] = tally.hands;
}

// The base body has a face; the mannequin has none, so nothing but its body tells its front from its back.
BENCHMARK_CAPTURE(PoseFromLibraryPoses, base_body, std::string("ch_vriod_002"))
    ->Name("PoseFromRenderedFigures/base_body")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(PoseFromLibraryPoses, mannequin, std::string("ch_mannequin"))
    ->Name("PoseFromRenderedFigures/mannequin")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(PoseFromSamplePhotos)->Name("PoseFromSamplePhotos")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(PoseFromLibraryMotions, base_body, std::string("ch_vriod_002"))
    ->Name("PoseFromRenderedFigures/base_body_in_library_motions")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(PoseFromDances, base_body, std::string("ch_vriod_002"))
    ->Name("PoseFromRenderedFigures/base_body_dancing")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// Figures and dances that nobody here made: two MMD figures made by others, and the library's own two, dancing the
// sample dances.
BENCHMARK_CAPTURE(PoseFromDancingFigures, mokou, std::string("ch_vriod_002"), std::string("mokou"))
    ->Name("PoseFromDancingFigures/mokou")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(PoseFromDancingFigures, low_miku, std::string("ch_vriod_002"), std::string("low_miku"))
    ->Name("PoseFromDancingFigures/low_miku")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(PoseFromDancingFigures, base_body, std::string("ch_vriod_002"), std::string())
    ->Name("PoseFromDancingFigures/base_body")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(PoseFromDancingFigures, mannequin, std::string("ch_mannequin"), std::string())
    ->Name("PoseFromDancingFigures/mannequin")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace Kuvo3
