#include "animation/keys/anim_com.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "import/motion/morph_names.h"
#include "import/motion/motion_conversion.h"
#include "import/service/model_import_com.h"
#include "platform/base/scoped.h"
#include "platform/runtime/worker.h"
#include "scene/actors/archive_actor.h"

namespace Kuvo3 {
namespace {

// A conversion that fails leaves no file, which the import then reports as refused, with the cause that this returns;
// empty when it did not fail.
template <typename Conversion>
std::string Convert(Conversion conversion, const std::string& path, const std::string& savePath) {
    try {
        conversion(path, savePath);
        return {};
    } catch (const std::exception& failure) {
        LogError("Converting {} failed: {}", path, failure.what());
        return fmt::format("导入失败: {} could not be converted: {}", path, failure.what());
    }
}

/// The actor of ring 0 with that index, or none.
Ref<ArchiveActor> ActorWithIndex(int index) {
    Ref<ArchiveActor> actor;
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& each) {
        if (each.index == index) actor = each;
    });
    return actor;
}

}  // namespace

Routine ModelImportCom::ImportAssetOverFrames(pb::ImportAssetType type, std::string path, bool& stored) {
    stored = false;
    // Only a single motion file is converted; everything else is done within the call, as before.
    const std::string fileName = std::filesystem::path(path).filename().string();
    const bool isZip = IsZipped(path);
    // A model is read within the call, as it is copied, so that the item is there once the call returns; one that
    // cannot be read is refused there.
    if (type != pb::MMD_Anim || isZip) {
        stored = ImportAsset(type, path);
        co_return;
    }
    const std::optional<std::string> name = CheckImport(type, path);
    if (!name) co_return;
    std::string lowered = fileName;
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lowered.find(GetExtension(type, true)) == std::string::npos) {
        fault_ = "选择了错误的文件类型";
        co_return Log("{}", fault_);
    }

    const std::filesystem::path staging = StagingOf(type, *name);
    const ScopeExit clearStaging([staging] {
        std::error_code ignored;
        std::filesystem::remove_all(staging, ignored);
    });
    const std::filesystem::path converted = staging / (*name + ".bytes");
    try {
        co_await MotionConversion::ReadMMDAnimationOverFrames(path, converted,
                                                              (StoreOf(type) / *name / converted.filename()).string());
    } catch (const std::exception& failure) {
        LogError("Converting {} failed: {}", path, failure.what());
        fault_ = fmt::format("导入失败: {} could not be converted: {}", path, failure.what());
    }
    if (!std::filesystem::is_regular_file(converted)) {
        if (fault_.empty()) fault_ = "导入失败: the motion could not be converted";
        co_return Log("{}", fault_);
    }
    CommitImport(type, staging, *name, "");
    stored = true;
}

Routine ModelImportCom::LoadMotionOverFrames(pb::ImportAssetType type, std::string name, Any ext, bool& loaded) {
    loaded = false;
    if (!IsBodyMotion(type)) {
        loaded = LoadImportedAssetByName(type, name, ext);
        co_return;
    }
    // Each refusal is the host's answer, which names its cause.
    const auto refuse = [this](std::string why) {
        LogWarning("{}", why);
        fault_ = std::move(why);
    };
    if (!IsItemName(name)) co_return refuse(fmt::format("\"{}\" names no imported item", name));
    const std::optional<std::filesystem::path> found = MainFileOf(type, StoreOf(type) / name);
    if (!found) co_return refuse(fmt::format("There is no imported motion {}", name));
    pb::ImportedActorAnimExt target;
    if (!ext.UnpackTo(&target)) co_return refuse("Loading a motion needs an ImportedActorAnimExt");
    if (!ActorWithIndex(target.index()))
        co_return refuse(fmt::format("There is no actor {} to load {} onto", target.index(), name));

    auto reading = OnWorker([file = *found]() -> std::shared_ptr<pb::KuvoAnim> {
        std::optional<pb::KuvoAnim> anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(file);
        return anim ? std::make_shared<pb::KuvoAnim>(std::move(*anim)) : nullptr;
    });
    const std::shared_ptr<pb::KuvoAnim> anim = co_await reading;
    // What the workers that decode it share; none of them changes it.
    const std::shared_ptr<const pb::KuvoAnim> shared = anim;
    if (!anim) co_return refuse(fmt::format("{} holds no motion", found->string()));
    if (anim->animtype() != pb::KuvoAnim::Actor)
        co_return refuse(fmt::format("{} is no motion of an actor", found->string()));
    // The scene may have changed while the file was read.
    const Ref<ArchiveActor> actor = ActorWithIndex(target.index());
    if (!actor)
        co_return refuse(fmt::format("The actor {} is gone, so {} is not loaded onto it", target.index(), name));
    // Fitted before any worker reads the motion.
    FitMotionTo(type, *anim, *actor);
    if (target.type() == pb::ImportedActorAnimExt::Curve) {
        // Named, not a temporary inside the await: GCC 12 destroys such a temporary twice.
        const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor->GetTransform());
        co_await keys->ReadAnimOverFrames(shared, true, false, AnimModel::Instance().TimeLine_Frame, AnimType::FullAnim,
                                          true);
    } else {
        // A clip made from the motion alone decodes it as it is made, most of a second for a two-minute dance, so it is
        // decoded here first, on workers, for the animation that the clip will play it on.
        DecodedMotion motion;
        if (const Ref<AnimCom> keys = KuvoAnimationBehaviour::AnimationOf(target.index())) {
            co_await keys->DecodeAnimOverFrames(shared, 0, false, motion.nodes);
        }
        if (!ActorWithIndex(target.index()))
            co_return refuse(fmt::format("The actor {} is gone, so {} is not loaded onto it", target.index(), name));
        // The workers are done with the motion, so the clip takes it as it is: a copy would cost a long frame.
        motion.anim = std::move(*anim);
        AddMotionClip(target, *found, std::move(motion));
    }
    loaded = true;
}

void ModelImportCom::FitMotionTo(pb::ImportAssetType type, pb::KuvoAnim& anim, const ArchiveActor& actor) {
    // The face follows names that the motion file cut short.
    MorphNames::FitFaceCurves(anim, actor.GetObject());
    // A converted motion keys the figure's facing once, at its start, only to set her square to the motion. One that
    // has been turned to face another figure or the set dances where she faces; her place is kept the same way.
    if (type == pb::Kuvo_Anim) return;
    const Vec3 facing = actor.GetTransform().LocalEulerAngles();
    for (pb::KuvoTransform& node : *anim.mutable_node_data()) {
        if (node.relatepath() != "root") continue;
        for (pb::KuvoCurve& curve : *node.mutable_curve()) {
            const std::string_view path = curve.keypath();
            constexpr std::string_view kAngles = "localEulerAngles.";
            if (!curve.channelname().empty() || path.size() != kAngles.size() + 1 || !path.starts_with(kAngles))
                continue;
            const int axis = path.back() - 'x';
            if (axis < 0 || axis > 2) continue;
            for (pb::KuvoKeyframe& key : *curve.mutable_framelist()) key.set_value(facing[axis]);
        }
    }
}

void ModelImportCom::ReadMMDAnimation(const std::string& path, const std::string& savePath, const std::string& name) {
    fault_ = Convert(
        [&name](const std::string& from, const std::string& to) { MotionConversion::ReadMMDAnimation(from, to, name); },
        path, savePath);
}

void ModelImportCom::ReadFBXAnimation(const std::string& path, const std::string& savePath) {
    fault_ = Convert(MotionConversion::ReadFBXAnimation, path, savePath);
}

void ModelImportCom::ReadICloneAnimation(const std::string& path, const std::string& savePath) {
    fault_ = Convert(MotionConversion::ReadICloneAnimation, path, savePath);
}

void ModelImportCom::ReadMMDCameraAnimation(const std::string& path, const std::string& savePath) {
    fault_ = Convert(MotionConversion::ReadMMDCameraAnimation, path, savePath);
}

void ModelImportCom::ReadFBXCameraAnimation(const std::string& path, const std::string& savePath) {
    fault_ = Convert(MotionConversion::ReadFBXCameraAnimation, path, savePath);
}

}  // namespace Kuvo3
