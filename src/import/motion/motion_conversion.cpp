#include "import/motion/motion_conversion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include "animation/keys/anim_com.h"
#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/prelude.h"
#include "import/motion/human_anim_copier.h"
#include "import/motion/mapper_templates.h"
#include "import/motion/mmd_vmd_camera_load.h"
#include "import/motion/tolvane_player.h"
#include "import/vmd/cut_motion_notice.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/humanoid/animator.h"
#include "platform/io/files.h"
#include "platform/model_import/model_importer.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/worker.h"

namespace Kuvo3::MotionConversion {
namespace {

/// Destroys what a conversion made, however it ends.
struct Scratch {
    std::vector<Ref<SceneObject>> objects;

    Ref<SceneObject> Keep(Ref<SceneObject> object) {
        objects.push_back(object);
        return object;
    }
    /// Last made, first destroyed.
    ~Scratch() {
        for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
            if (*object) (*object)->DestroyNow();
        }
    }
};

pb::KuvoKeyframe* AddKey(pb::KuvoCurve& curve, float time, float value) {
    if (!std::isfinite(value)) throw Error("The camera's {} is no number at {} s", curve.keypath(), time);
    pb::KuvoKeyframe* key = curve.add_framelist();
    key->set_time(time);
    key->set_value(value);
    return key;
}

/// The take under which motions of the outside motion service arrive.
constexpr std::string_view kServiceTakeName = "Take 001";
constexpr std::string_view kServiceMapper = "Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper";
constexpr std::string_view kICloneMapper = "Mappers/Avatar/iCloneByNameHumanoidAvatarMapper";

/// Which of the loaded model's clips a conversion takes.
enum class ClipChoice {
    ServiceTake,  ///< The take of the outside motion service, else the last clip with a length.
    Default,      ///< The last clip with a length, else the model's default one.
};

Shared<AnimationClip> ChooseClip(SceneObject& root, ClipChoice choice) {
    const Ref<ClipPlayer> player = root.GetComponent<ClipPlayer>();
    Shared<AnimationClip> clip;
    if (player && choice == ClipChoice::ServiceTake) {
        if (const ClipState* take = player->FindState(kServiceTakeName)) return take->clip;
    } else if (player && player->CurrentState()) {
        clip = player->CurrentState()->clip;
    }
    for (const Ref<ClipPlayer>& holder : root.GetComponentsInChildren<ClipPlayer>(Inactive::Include)) {
        for (const ClipState& state : holder->States()) {
            if (state.clip && state.clip->Length() > 0) clip = state.clip;
        }
    }
    return clip;
}

/// Whether the clip moves any of the humanoid's standard bones.
bool KeysStandardBones(const AnimationClip& clip, SceneObject& root, const Animator& animator) {
    for (const AnimationClip::Track& track : clip.Tracks()) {
        const Ref<Transform> target = root.GetTransform().Find(track.path);
        if (target && animator.BoneOf(target) != HumanBone::LastBone) return true;
    }
    return false;
}

/// Loads a humanoid motion file with the general model importer and copies its clip onto the application's rig.
void ConvertImportedMotion(const std::filesystem::path& path, const std::filesystem::path& savePath,
                           const ModelImportOptions& options, ClipChoice choice) {
    Scratch scratch;
    const Ref<SceneObject> kuvoMapper = scratch.Keep(Resources::Instantiate(kKuvoMapperTemplate));
    const Ref<SceneObject> model = scratch.Keep(ModelImporter::Load(path, options));
    Log("动画加载完成");

    const Shared<AnimationClip> clip = ChooseClip(*model, choice);
    if (!clip) {
        LogError("导入失败，未检测到动画");
        throw Error("{} holds no motion clip", path.string());
    }
    const Ref<Animator> animator = model->GetComponent<Animator>();
    if (!animator || !animator->IsHuman()) throw Error("{} has no humanoid skeleton to play its motion", path.string());
    if (!KeysStandardBones(*clip, *model, *animator)) {
        throw Error("{} has no keys of the standard bones", path.string());
    }
    // Frames are counted in single precision, as the clip's own length is.
    const float frames = clip->Length() * static_cast<float>(AnimCom::frameRate());
    if (!(frames <= HumanAnimCopier::kMaxFrames)) {
        throw Error("{} is longer than the {} frames that a motion may have", path.string(),
                    HumanAnimCopier::kMaxFrames);
    }
    AnimCopySetting setting;
    setting.target = model;
    setting.copyType = CopyType::fbx;
    setting.beginFrame = 0;
    // Every timeline frame from the clip's start to the first at or after its end, which holds its last pose; a clip
    // keyed at one instant only is a pose of one frame.
    setting.endFrame = static_cast<int32_t>(std::ceil(frames - 1e-3f)) + 1;
    setting.saveName = model->name;
    setting.savePath = savePath.string();
    setting.clip = clip;

    const Ref<HumanAnimCopier> copier = kuvoMapper->GetComponent<HumanAnimCopier>();
    if (!copier) throw Error("{} has no motion copier", kuvoMapper->name);
    Log("开始转换动画");
    copier->BeginCopyAnim(std::move(setting));
}

/// The two rigs of an MMD conversion, the motion set up on the MMD one, and the request for the copier.
struct MMDConversion {
    Ref<HumanAnimCopier> copier;
    AnimCopySetting setting;
};

MMDConversion SetUpMMDConversion(Scratch& scratch, std::shared_ptr<VMDReader> reader, const std::filesystem::path& path,
                                 const std::filesystem::path& savePath, const std::string& name) {
    const Ref<SceneObject> kuvoMapper = scratch.Keep(Resources::Instantiate(kKuvoMapperTemplate));
    const Ref<SceneObject> mmdMapper = scratch.Keep(Resources::Instantiate(kMMDMapperTemplate));
    // A conversion that spans frames must not lose its rigs to a scene being opened meanwhile.
    kuvoMapper->KeepAcrossSceneLoads();
    mmdMapper->KeepAcrossSceneLoads();

    const Ref<TolvanePlayer> player = mmdMapper->GetComponentInChildren<TolvanePlayer>(Inactive::Include);
    if (!player) throw Error("{} has no motion player", mmdMapper->name);
    player->Play(std::move(reader), 0);
    player->Stop();

    const VMDReader& motion = *player->GetVMDReader();
    // What a cut file kept is converted; the host and the person hear what was lost before it is.
    TellIfCut(motion.RawVMD(), path);
    const int32_t frameCount = motion.FrameCount;
    if (frameCount < 0) {
        if (motion.RawVMD().FaceKeyFrames.empty() && !motion.RawVMD().CameraFrames.empty())
            throw Error("{} is a camera motion, with no keys of a figure", path.string());
        if (motion.RawVMD().FaceKeyFrames.empty())
            throw Error("{} has no keys of the standard bones nor of faces", path.string());
        Log("{} has no keys of the standard bones: it is kept as its face keys alone", path.string());
    }
    MMDConversion conversion;
    AnimCopySetting& setting = conversion.setting;
    setting.target = mmdMapper;
    setting.copyType = CopyType::mmd;
    setting.beginFrame = 0;
    // The frame of the last key is converted too, so that a dance ends on its last pose and a motion keyed only at
    // frame 0 is a pose of one frame; faces keyed past the last bone key, as a song's lip sync often is, keep the
    // figure in that pose until they end. One that keys no standard bone has no frame to copy, and so no bone
    // transform.
    const int64_t last = player->LastFrame();
    setting.endFrame =
        frameCount < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(last + 1, std::numeric_limits<int32_t>::max()));
    setting.saveName = name.empty() ? savePath.string() : name;
    setting.savePath = savePath.string();

    conversion.copier = kuvoMapper->GetComponent<HumanAnimCopier>();
    if (!conversion.copier) throw Error("{} has no motion copier", kuvoMapper->name);
    return conversion;
}

/// Whether the motion file holds keys of a figure's bones or faces; false for one that cannot be read.
bool KeysAFigure(const std::filesystem::path& path) {
    try {
        const VMD motion(path);
        return !motion.BoneKeyFrames.empty() || !motion.FaceKeyFrames.empty();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void ReadMMDAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath,
                      const std::string& name) {
    Scratch scratch;
    MMDConversion conversion = SetUpMMDConversion(scratch, std::make_shared<VMDReader>(path), path, savePath, name);
    conversion.copier->BeginCopyAnim(std::move(conversion.setting));
}

platform::Routine ReadMMDAnimationOverFrames(std::filesystem::path path, std::filesystem::path savePath,
                                             std::string name, CopySlices slices) {
    auto reading = VMDReader::ReadVMDAsync(path);
    std::shared_ptr<VMDReader> reader = co_await reading;

    Scratch scratch;
    MMDConversion conversion = SetUpMMDConversion(scratch, std::move(reader), path, savePath, name);
    HumanAnimCopier& copier = *conversion.copier;
    copier.StartCopy(std::move(conversion.setting));
    // On a stepped clock a frame lasts as long as its work takes, and the motion is copied whole, so that the import
    // ends in the same frame however fast the machine is.
    const bool whole = platform::Clock::IsStepped() && !slices.now;
    // Every look at the clock, the copier's own among them, is kept: the last one of a frame ends its copying.
    std::chrono::steady_clock::time_point lastLook{};
    const HumanAnimCopier::WallClock look = [&slices, &lastLook] {
        return lastLook = slices.now ? slices.now() : std::chrono::steady_clock::now();
    };
    std::optional<std::chrono::steady_clock::time_point> copied;  // When the frame before stopped copying.
    const auto deadline = [&] {
        if (whole) return std::chrono::steady_clock::time_point::max();
        const auto start = look();
        // The rest of the frame before, from the end of its copying to now, is what this frame's copying may take.
        const auto slice = copied ? std::clamp(start - *copied, slices.shortest, slices.longest) : slices.shortest;
        return start + slice;
    };
    while (!copier.CopyFrames(deadline(), look)) {
        copied = lastLook;
        co_await platform::NextFrame();
        // The rigs are kept across scene loads, but anything else may still destroy them.
        if (!conversion.copier) throw Error("The rigs converting {} are gone", path.string());
    }
    auto writing = platform::OnWorker(
        [anim = copier.FinishCopy(), savePath] { return ProtocalTools::WriteMsgToFile(savePath, anim); });
    // Stopped meanwhile, at exit or with its caller, the routine lets the file be written first: the caller removes
    // the folder it is written into once the routine has gone.
    const ScopeExit awaitWriting([&writing] { writing.WaitUntilDone(); });
    if (!co_await writing) throw Error("The motion could not be written to {}", savePath.string());
    Log("动画转换成功,输出到路径：{}", savePath.string());
}

void ReadFBXAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath) {
    Log("开始导入FBX动画{}", path.string());
    ModelImportOptions options;
    options.animation = ModelImportOptions::Animation::Humanoid;
    options.mapper = HumanoidMapper::Load(kServiceMapper);
    ConvertImportedMotion(path, savePath, options, ClipChoice::ServiceTake);
}

void ReadICloneAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath) {
    Log("开始导入IClone动画{}", path.string());
    ModelImportOptions options;
    options.importVisibility = false;
    options.animation = ModelImportOptions::Animation::Humanoid;
    options.mapper = HumanoidMapper::Load(kICloneMapper);
    ConvertImportedMotion(path, savePath, options, ClipChoice::Default);
}

void ReadFBXCameraAnimation(const std::filesystem::path& path, const std::filesystem::path& /*savePath*/) {
    Log("开始导入FBX镜头动画{}", path.string());
}

void ReadMMDCameraAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath) {
    Bytes data = ReadFile(path);
    Scratch scratch;
    const Ref<SceneObject> mmdMapper = scratch.Keep(Resources::Instantiate(kMMDMapperTemplate));

    // The motion is sampled on a camera of its own, switched off, so the view never moves while it is baked.
    Transform& center = scratch.Keep(SceneObject::Create("cameraCenter"))->GetTransform();
    Transform& loader = SceneObject::Create("CameraLoader", center)->GetTransform();
    Transform& cameraObject = SceneObject::Create("ScratchCamera", loader)->GetTransform();
    const Ref<Camera> camera = cameraObject.GetObject().AddComponent<Camera>();
    camera->SetEnabled(false);

    const Ref<MMD_VmdCameraLoad> player = loader.GetObject().AddComponent<MMD_VmdCameraLoad>();
    player->MainCamera = camera;
    player->CameraCenter = center;
    player->MMD_model = mmdMapper->GetTransform();
    player->mmd_data = std::move(data);
    try {
        player->init();
    } catch (const std::exception&) {
        // A dance and its camera come as files of one extension; one picked for the other is told as such.
        if (KeysAFigure(path)) throw Error("{} is a figure's motion, with no camera keys", path.string());
        throw;
    }
    player->Stop();

    pb::KuvoAnim anim;
    anim.set_animname("camera");
    anim.set_ishuman(false);
    anim.set_animtype(pb::KuvoAnim::Camera);
    pb::KuvoTransform& root = *anim.add_node_data();
    root.set_relatepath("root");
    constexpr std::string_view kPaths[] = {
        "localPosition.x",    "localPosition.y",    "localPosition.z", "localEulerAngles.x",
        "localEulerAngles.y", "localEulerAngles.z", "LensArea"};
    for (const std::string_view keyPath : kPaths) root.add_curve()->set_keypath(std::string(keyPath));
    root.mutable_curve(6)->set_channelname("set_cameraNode_value");

    // The file counts its frames at its own rate; each timeline frame shows the camera at that frame's time, up to the
    // first timeline frame at or after the last key, which holds it: a last shot, cut to on the final frame, is kept.
    const float frameRate = static_cast<float>(AnimCom::frameRate());
    const double perFrame = static_cast<double>(HumanAnimCopier::kMMDFrameRate) / frameRate;
    const int frames = static_cast<int>(std::ceil((player->frameCount() - 1) / perFrame - 1e-6)) + 1;
    for (int f = 0; f < frames; ++f) {
        player->ShowFrame(f * perFrame);
        const float time = static_cast<float>(f) / frameRate;
        const Vec3 position = cameraObject.Position(), angles = cameraObject.EulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            AddKey(*root.mutable_curve(axis), time, position[axis]);
            AddKey(*root.mutable_curve(3 + axis), time, angles[axis]);
        }
        AddKey(*root.mutable_curve(6), time, KuvoUtils::ToOneHundred(camera->fieldOfView, 10.0f, 135.0f));
    }
    if (!ProtocalTools::WriteMsgToFile(savePath, anim)) {
        throw Error("The camera motion could not be written to {}", savePath.string());
    }
}

}  // namespace Kuvo3::MotionConversion
