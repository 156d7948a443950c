#include "import/motion/motion_conversion.h"

#include <cmath>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "import/motion/motion_files.h"
#include "platform/graphics/gpu.h"
#include "platform/io/files.h"
#include "platform/model_import/fbx_files.h"
#include "platform/model_import/humanoid_mapper.h"
#include "platform/runtime/runtime.h"

namespace Kuvo3 {
namespace {

/// A dance of two minutes at 30 frames a second: every driven bone and both foot IK bones keyed every 10 frames, and
/// a morph keyed every 5.
test::Motion Dance(int frames) {
    const char* bones[] = {"センター", "上半身", "上半身2", "首",       "頭",       "左肩",     "右肩",    "左腕",
                           "右腕",     "左ひじ", "右ひじ",  "左手首",   "右手首",   "左足",     "右足",    "左ひざ",
                           "右ひざ",   "左足首", "右足首",  "左人指１", "右人指１", "左足ＩＫ", "右足ＩＫ"};
    test::Motion motion;
    for (int f = 0; f <= frames; f += 10) {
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
void StartEngine() {
    static const bool started = [] {
        SetLogEcho(LogEcho::Nothing);
        Gpu::SetEnabled(false);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        static Runtime runtime;
        runtime.RunFrame(1.0 / 60);
        return true;
    }();
    (void)started;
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

}  // namespace
}  // namespace Kuvo3
