#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "core/bus/protocal_tools.h"
#include "kuvo3/kuvo3.h"
#include "messages/Command.pb.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "messages/Resources.pb.h"
#include "messages/json.h"
#include "platform/assets/resources.h"
#include "platform/base/bytes.h"
#include "platform/io/files.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

/// The most memory that this process, or the programs that it ran, held so far, in MiB.
double PeakMiB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_maxrss) / 1024;
}

std::string Library(std::string_view item) { return fmt::format("{}/{}.kvb", kuvo3_library_folder(), item); }

/// An engine that draws, driven through the host's interface, with a 1080 by 1920 page on its camera and a figure.
class Host {
public:
    Host() : folder_(fs::temp_directory_path() / fmt::format("kuvo3_capture_bench_{}", getpid())) {
        const kuvo3_settings settings{.width = 540,
                                      .height = 960,
                                      .on_command =
                                          [](void* user, const uint8_t* bytes, size_t size) {
                                              pb::Command command;
                                              command.ParseFromArray(bytes, static_cast<int>(size));
                                              static_cast<Host*>(user)->sent_.push_back(command.main());
                                          },
                                      .user = this,
                                      .quiet = true};
        engine_ = kuvo3_create(&settings);
        fs::create_directories(folder_);
        Await(pb::Command::InitComplete);
        Send(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
        Await(pb::Command::LoadKuvoSceneFinished);
        pb::OpenPainting page;
        FromJson(R"({"pageSize": {"width": 1080, "height": 1920}, "type": "Normal"})", page);
        Send(pb::Command::OpenPainting, page);
        Await(pb::Command::OpenComplete);
        pb::SetViewMode mode;
        FromJson(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})", mode);
        Send(pb::Command::SetViewMode, mode);
        pb::AddActor actor;
        actor.set_id("ch_mannequin");
        actor.set_path(Library("ch/ch_mannequin"));
        Send(pb::Command::AddActor, actor);
        Frames(10);
    }
    ~Host() {
        kuvo3_destroy(engine_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void Send(pb::Command::Method method, const google::protobuf::Message& message) {
        const std::string bytes = ProtocalTools::PackCmd(method, message);
        kuvo3_send(engine_, AsBytes(bytes).data(), bytes.size());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) kuvo3_run_frame(engine_, 1.0 / 60);
    }
    void Await(pb::Command::Method method) {
        sent_.clear();
        for (int frame = 0; std::ranges::find(sent_, method) == sent_.end(); ++frame) {
            if (frame > 3600) throw Error("The engine did not send {}", static_cast<int>(method));
            kuvo3_run_frame(engine_, 1.0 / 60);
        }
    }
    std::string Path(std::string_view name) const { return (folder_ / name).string(); }

private:
    kuvo3_engine* engine_ = nullptr;
    fs::path folder_;
    std::vector<pb::Command::Method> sent_;
};

/// The script of a start to its first picture: a page of 1080 by 1920 in the camera's view, one figure, its PNG.
std::string FirstPictureScript(const fs::path& picture) {
    return fmt::format(R"({{"send": "LoadKuvoScene"}}
{{"await": "LoadKuvoSceneFinished"}}
{{"send": "OpenPainting", "with": {{"pageSize": {{"width": 1080, "height": 1920}}, "type": "Normal"}}}}
{{"await": "OpenComplete"}}
{{"send": "SetViewMode", "with": {{"mode": "Camera", "mixedViewSize": {{"width": 540, "height": 960}}}}}}
{{"send": "AddActor", "with": {{"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}}}
{{"send": "CapturePainting", "with": {{"shotType": "ShotcutPNG", "path": "{}"}}}}
{{"await": "UpdateGrid3D"}}
)",
                       picture.string());
}

/// From launching the program to a page-sized PNG of one figure on disk, with the most memory that it held.
void StartToFigurePng(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / fmt::format("kuvo3_first_png_{}", getpid());
    fs::create_directories(folder);
    const fs::path script = folder / "shot.jsonl", picture = folder / "shot.png";
    WriteFile(script, FirstPictureScript(picture));
    const auto program = Resources::InstallFolder() / "../../bin/kuvo3";
    const std::string command = fmt::format("'{}' run --quiet '{}' >/dev/null", program.string(), script.string());
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0 || !fs::exists(picture)) state.SkipWithError("no picture was written");
        state.PauseTiming();
        fs::remove(picture);
        state.ResumeTiming();
    }
    state.counters["peak MiB"] = PeakMiB(RUSAGE_CHILDREN);
    state.SetLabel("target 0.8 s and 350 MiB");
    fs::remove_all(folder);
}
BENCHMARK(StartToFigurePng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// From launching the program to the end of a run that writes the first picture, the PNG of one figure on a page of
/// 1080 by 1920, with the user's cache of compiled shaders warm: a new temporary data folder for each run (0), as a
/// script without --data or a test has it, or one data folder used again (1). An untimed run warms the cache first.
/// `reference` is the share of the 1.72 s that the reference renderer took for the same picture from a fresh start.
void StartToFirstPicture(benchmark::State& state) {
    const bool usedFolder = state.range(0) == 1;
    const fs::path folder = fs::temp_directory_path() / fmt::format("kuvo3_first_picture_{}", getpid());
    fs::create_directories(folder);
    const fs::path script = folder / "shot.jsonl", picture = folder / "shot.png";
    WriteFile(script, FirstPictureScript(picture));
    const auto program = Resources::InstallFolder() / "../../bin/kuvo3";
    const std::string data = usedFolder ? fmt::format("--data '{}'", (folder / "data").string()) : "";
    const std::string command = fmt::format("XDG_CACHE_HOME='{}' '{}' run --quiet {} '{}' >/dev/null",
                                            (folder / "cache").string(), program.string(), data, script.string());
    if (std::system(command.c_str()) != 0) state.SkipWithError("the warming run failed");
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0 || !fs::exists(picture)) state.SkipWithError("no picture was written");
        state.PauseTiming();
        fs::remove(picture);
        state.ResumeTiming();
    }
    constexpr double kReferenceSeconds = 1.72;
    // The rate of reference seconds over the timed seconds, inverted: each run's time as a share of the reference's.
    state.counters["reference"] = benchmark::Counter(kReferenceSeconds * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(usedFolder ? "a used data folder" : "a new data folder each run");
    fs::remove_all(folder);
}
BENCHMARK(StartToFirstPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void SevenGuidePictures(benchmark::State& state) {
    Host host;
    pb::LoadAsset load;
    pb::AssetItem& item = *load.add_list();
    item.set_id("basic_mat");
    item.set_path(Library("mat/basic/basic_mat"));
    host.Send(pb::Command::LoadAsset, load);
    host.Await(pb::Command::LoadAssetFinished);
    pb::CreateAIPic request;
    request.set_depthpath(host.Path("depth.png"));
    request.set_normalpath(host.Path("normal.png"));
    request.set_regionpath(host.Path("region.png"));
    request.set_actormaskpath(host.Path("actorMask.png"));
    request.set_posepath(host.Path("pose.png"));
    request.set_proppath(host.Path("prop.png"));
    request.set_bgpath(host.Path("bg.png"));
    for (auto _ : state) {
        host.Send(pb::Command::CreateAIPic, request);
        host.Await(pb::Command::CreateAIPic);
    }
    state.SetLabel("target 1.5 s");
}
BENCHMARK(SevenGuidePictures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

/// A hundred page-sized PNG shots after ten to warm up: the peak memory of the process should not grow.
void HundredCaptures(benchmark::State& state) {
    Host host;
    pb::CapturePainting shot;
    shot.set_shottype(pb::CapturePainting::ShotcutPNG);
    shot.set_path(host.Path("shot.png"));
    const auto shoot = [&](int count) {
        for (int i = 0; i < count; ++i) {
            host.Send(pb::Command::CapturePainting, shot);
            host.Await(pb::Command::UpdateGrid3D);
        }
    };
    shoot(10);
    const double before = PeakMiB(RUSAGE_SELF);
    for (auto _ : state) shoot(100);
    state.counters["peak growth MiB"] = PeakMiB(RUSAGE_SELF) - before;
    state.SetLabel("target: no growth");
}
BENCHMARK(HundredCaptures)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace Kuvo3
