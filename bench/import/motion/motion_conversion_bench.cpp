#include "import/motion/motion_conversion.h"

#include <filesystem>

#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "import/motion/motion_files.h"
#include "platform/graphics/gpu.h"
#include "platform/io/files.h"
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

void ConvertAMotionOf3600Frames(benchmark::State& state) {
    SetLogEcho(LogEcho::Nothing);
    Gpu::SetEnabled(false);
    NativeBridge::ConnectHost([](std::string_view) {});
    Boot();
    SetLogEnabled(false);
    Runtime runtime;
    runtime.RunFrame(1.0 / 60);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kuvo3_motion_bench";
    std::filesystem::create_directories(folder);
    WriteFile(folder / "dance.vmd", test::WriteMotion(Dance(3600)));
    for (auto _ : state) MotionConversion::ReadMMDAnimation(folder / "dance.vmd", folder / "dance.bytes");
    std::filesystem::remove_all(folder);
}
BENCHMARK(ConvertAMotionOf3600Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace Kuvo3
