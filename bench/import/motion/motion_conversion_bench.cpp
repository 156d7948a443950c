#include "import/motion/motion_conversion.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "animation/keys/anim_com.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "import/mmd/model/pmx_writer.h"
#include "import/motion/motion_files.h"
#include "import/service/model_import_com.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/io/files.h"
#include "platform/model_import/fbx_files.h"
#include "platform/model_import/humanoid_mapper.h"
#include "platform/runtime/runtime.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

/// A dance of `frames` frames: every driven bone and both foot IK bones keyed every `step` frames, and a morph keyed
/// every 5.
test::Motion Dance(int frames, int step = 10) {
    const char* bones[] = {"センター", "上半身", "上半身2", "首",       "頭",       "左肩",     "右肩",    "左腕",
                           "右腕",     "左ひじ", "右ひじ",  "左手首",   "右手首",   "左足",     "右足",    "左ひざ",
                           "右ひざ",   "左足首", "右足首",  "左人指１", "右人指１", "左足ＩＫ", "右足ＩＫ"};
    test::Motion motion;
    for (int f = 0; f <= frames; f += step) {
        const float phase = static_cast<float>(f) * 0.05f;
        for (const char* bone : bones) {
            const bool moves = std::string_view(bone) == "センター" || std::string_view(bone).ends_with("ＩＫ");
            motion.bones.push_back({bone, f, moves ? Vec3{std::sin(phase), 0.5f * std::cos(phase), 0} : Vec3{},
                                    Quat::Euler(10 * std::sin(phase), 15 * std::cos(phase), 5)});
        }
    }
    for (int f = 0; f <= frames; f += 5) motion.faces.push_back({"あ", f, 0.5f + 0.5f * std::sin(f * 0.1f)});
    return motion;
}

/// One engine without drawing for every benchmark here, past its first frame.
Runtime& StartEngine() {
    static Runtime* const runtime = [] {
        SetLogEcho(LogEcho::Nothing);
        Gpu::SetEnabled(false);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        static Runtime started;
        started.RunFrame(1.0 / 60);
        return &started;
    }();
    return *runtime;
}

void SendImportOperation(pb::ImportAssetOperation::OperType type, const std::string& path,
                         const google::protobuf::Message* ext = nullptr, pb::ImportAssetType target = pb::MMD_Anim) {
    pb::ImportAssetOperation request;
    request.set_opertype(type);
    request.set_opertarget(target);
    request.set_path(path);
    if (ext) request.mutable_ext()->PackFrom(*ext);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::ImportAssetOperation, request));
}

/// A walk of `frames` frames at 24 a second on a skeleton named by the general bone table: every bone turned on every
/// frame, and the hips moving.
std::string FbxWalk(int frames) {
    const HumanoidMapper mapper = HumanoidMapper::Load("Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper");
    const auto nodes = platform::test::FbxHumanoid(
        [&](const std::string& bone) { return mapper.Candidates(*FindHumanBone(bone)).front(); });
    std::vector<platform::test::FbxCurve> curves;
    for (int node = 0; node < static_cast<int>(nodes.size()); ++node) {
        for (int axis = 0; axis < 3; ++axis) curves.push_back({node, 'R', axis, {}});
    }
    curves.push_back({0, 'T', 2, {}});
    for (int f = 0; f <= frames; ++f) {
        const double time = f / 24.0;
        const float phase = static_cast<float>(f) * 0.2f;
        for (size_t c = 0; c + 1 < curves.size(); ++c) {
            curves[c].keys.emplace_back(time, 20 * std::sin(phase + static_cast<float>(c)));
        }
        curves.back().keys.emplace_back(time, static_cast<float>(time));
    }
    return platform::test::FbxMotion(nodes, curves);
}

void ConvertAMotionOf3600Frames(benchmark::State& state) {
    StartEngine();

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kuvo3_motion_bench";
    std::filesystem::create_directories(folder);
    WriteFile(folder / "dance.vmd", test::WriteMotion(Dance(3600)));
    for (auto _ : state) MotionConversion::ReadMMDAnimation(folder / "dance.vmd", folder / "dance.bytes");
    std::filesystem::remove_all(folder);
}
BENCHMARK(ConvertAMotionOf3600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

void ConvertAnFbxMotionOf3600Frames(benchmark::State& state) {
    StartEngine();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kuvo3_fbx_motion_bench";
    std::filesystem::create_directories(folder);
    WriteFile(folder / "walk.fbx", FbxWalk(3600));
    for (auto _ : state) MotionConversion::ReadFBXAnimation(folder / "walk.fbx", folder / "walk.bytes");
    std::filesystem::remove_all(folder);
}
BENCHMARK(ConvertAnFbxMotionOf3600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The mannequin of the starter library, standing in the scene.
ArchiveActor& AddMannequin(Runtime&, const std::filesystem::path&) {
    const std::string mannequin = Resources::InstallFolder() / "library/ch/ch_mannequin.kvb";
    return *World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", mannequin)->GetComponent<ArchiveActor>();
}

/// A small MMD figure, imported and loaded by the host's commands as a user's own model is.
ArchiveActor& AddMmdFigure(Runtime& runtime, const std::filesystem::path& folder) {
    WriteFile(folder / "figure.pmx", test::WritePmx(test::HumanoidPmx()));
    SendImportOperation(pb::ImportAssetOperation::Import, (folder / "figure.pmx").string(), nullptr, pb::MMD_Actor);
    SendImportOperation(pb::ImportAssetOperation::Load, "figure", nullptr, pb::MMD_Actor);
    // The model is read on workers, which answer when they do.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        for (const Ref<ArchiveActor>& actor : SceneObject::FindAll<ArchiveActor>()) {
            if (actor) return *actor;
        }
        runtime.RunFrame(1.0 / 60);
    }
    throw Error("The MMD figure did not arrive");
}

/// Runs frames until `done`, for a minute at the most, keeping the longest frame and counting them.
template <class Done>
void RunFramesUntil(benchmark::State& state, Runtime& runtime, Done done, const char* failure, double& longest,
                    double& frames) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
            state.SkipWithError(failure);
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        runtime.RunFrame(1.0 / 60);
        longest = std::max(longest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        ++frames;
    }
}

/// A host imports a dance of about 1.6 MB and loads it onto a figure as keys, as two commands in one frame; the
/// figure must have its `keyedNodes` keyed. With `overEarlierKeys` each load after the first replaces the keys of the
/// one before, which must then go. The figure that counts is the longest frame of the engine meanwhile.
void LongestFrameOfImportingAndLoadingAMotionOnto(benchmark::State& state,
                                                  ArchiveActor& (*addFigure)(Runtime&, const std::filesystem::path&),
                                                  size_t keyedNodes, bool overEarlierKeys = false) {
    Runtime& runtime = StartEngine();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kuvo3_motion_load_bench";
    std::filesystem::create_directories(folder);
    const Bytes dance = test::WriteMotion(Dance(2520, 4));
    WriteFile(folder / "dance.vmd", dance);
    ArchiveActor& actor = addFigure(runtime, folder);
    runtime.RunFrame(1.0 / 60);
    pb::ImportedActorAnimExt onto;
    onto.set_type(pb::ImportedActorAnimExt::Curve);
    onto.set_index(actor.index);

    double longest = 0, frames = 0;
    for (auto _ : state) {
        // Otherwise the keys of the iteration before go, so that this one's arrival is seen.
        const Ref<AnimCom> earlier = actor.GetComponent<AnimCom>();
        if (earlier && !overEarlierKeys) {
            for (auto& [index, layer] : earlier->animationLayers) layer.node_dict.clear();
        }
        SendImportOperation(pb::ImportAssetOperation::Import, (folder / "dance.vmd").string());
        SendImportOperation(pb::ImportAssetOperation::Load, "dance", &onto);
        const ModelImportCom& imports = *World::Com<ModelImportCom>();
        bool begun = false;  // The commands are taken in the next frame.
        const auto loaded = [&] {
            begun = begun || imports.IsOperating();
            if (overEarlierKeys && (!begun || imports.IsOperating())) return false;
            const Ref<AnimCom> keys = actor.GetComponent<AnimCom>();
            const auto base = keys ? keys->animationLayers.find(0) : std::map<int, AnimationLayer>::iterator();
            return keys && base != keys->animationLayers.end() && base->second.node_dict.size() >= keyedNodes;
        };
        RunFramesUntil(state, runtime, loaded, "The motion did not arrive on the figure", longest, frames);
    }
    actor.RemoveFromScene();
    runtime.RunFrame(1.0 / 60);
    std::filesystem::remove_all(folder);
    state.counters["longest frame ms"] = longest;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(dance.size()) / 1e6;
    state.SetLabel("target: longest frame 50 ms");
}

void LongestFrameOfImportingAndLoadingAMotion(benchmark::State& state) {
    LongestFrameOfImportingAndLoadingAMotionOnto(state, AddMannequin, 51);
}
BENCHMARK(LongestFrameOfImportingAndLoadingAMotion)->Unit(benchmark::kMillisecond)->Iterations(2);

void LongestFrameOfImportingAndLoadingAMotionOntoAnMmdFigure(benchmark::State& state) {
    // The fixture's bones that the motion keys, and the figure's own object.
    LongestFrameOfImportingAndLoadingAMotionOnto(state, AddMmdFigure, 16, true);
}
BENCHMARK(LongestFrameOfImportingAndLoadingAMotionOntoAnMmdFigure)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The clips on the figure's animation track whose keys have arrived.
size_t ClipsWithKeys(const ArchiveActor& actor) {
    const TimeLineTrackNode* track = World::Com<TimeLineCom>()->GetTrack(actor.index, pb::AnimationTrack);
    if (!track) return 0;
    size_t count = 0;
    for (const auto& clip : track->GetTrack().inputs) {
        const auto* motion = dynamic_cast<const KuvoAnimationBehaviour*>(clip.get());
        if (motion && !motion->node_dict.empty()) ++count;
    }
    return count;
}

/// A host loads a two-minute dance, imported before, onto the mannequin as a clip of its animation track, as a user
/// does with 添加轨道. What counts is the longest frame of the engine from the command to the clip's arrival.
void LongestFrameOfLoadingATwoMinuteDanceAsAClip(benchmark::State& state) {
    Runtime& runtime = StartEngine();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kuvo3_motion_clip_bench";
    std::filesystem::create_directories(folder);
    WriteFile(folder / "dance.vmd", test::WriteMotion(Dance(3600)));
    ArchiveActor& actor = AddMannequin(runtime, folder);
    World::Com<ModelImportCom>()->ImportAsset(pb::MMD_Anim, (folder / "dance.vmd").string());
    runtime.RunFrame(1.0 / 60);
    pb::ImportedActorAnimExt onto;
    onto.set_type(pb::ImportedActorAnimExt::Clip);
    onto.set_index(actor.index);

    double longest = 0, frames = 0;
    for (auto _ : state) {
        const size_t before = ClipsWithKeys(actor);
        SendImportOperation(pb::ImportAssetOperation::Load, "dance", &onto);
        RunFramesUntil(
            state, runtime, [&] { return ClipsWithKeys(actor) != before; },
            "The clip did not arrive on the figure's track", longest, frames);
    }
    actor.RemoveFromScene();
    runtime.RunFrame(1.0 / 60);
    std::filesystem::remove_all(folder);
    state.counters["longest frame ms"] = longest;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.SetLabel("target: longest frame 50 ms");
}
BENCHMARK(LongestFrameOfLoadingATwoMinuteDanceAsAClip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace Kuvo3
