#include "platform/input/input.h"

#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "messages/Operation.pb.h"
#include "messages/json.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/runtime.h"

namespace Kuvo3 {
namespace {

/// An engine that draws, with a new scene seen through the free view.
class View {
public:
    View() {
        Gpu::SetEnabled(true);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        RunFrames(1);
        Send<pb::LoadKuvoScene>(pb::Command::LoadKuvoScene, R"({"path": ""})");
        RunFrames(30);
        Send<pb::SetViewMode>(pb::Command::SetViewMode, R"({"mode": "Default"})");
        Send<pb::SetCamera>(pb::Command::SetCamera, R"({"id": "c_0"})");
        RunFrames(5);
    }

    template <class Message>
    static void Send(pb::Command::Method method, std::string_view json) {
        Message message;
        FromJson(json, message);
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }

    /// One finger across the view, and the glide after it.
    void Orbit() {
        Input::FeedTouch(0, TouchPhase::Began, {170, 480});
        RunFrames(1);
        for (int i = 1; i <= 10; ++i) {
            Input::FeedTouch(0, TouchPhase::Moved, {170 + 20.0f * i, 480});
            RunFrames(1);
        }
        Input::FeedTouch(0, TouchPhase::Ended, {370, 480});
        RunFrames(120);
    }

private:
    Runtime runtime_;
};

// Once the fingers are lifted and the view has come to rest, a frame draws no picture.
void IdleFrameAfterAnOrbit(benchmark::State& state) {
    View view;
    view.Orbit();
    const int64_t before = Pipeline::Get().PicturesDrawn();
    int64_t frames = 0;
    for (auto _ : state) {
        view.RunFrames(1);
        ++frames;
    }
    state.counters["pictures a frame"] =
        static_cast<double>(Pipeline::Get().PicturesDrawn() - before) / static_cast<double>(frames);
    state.SetLabel("target 0 pictures a frame");
}
BENCHMARK(IdleFrameAfterAnOrbit)->Unit(benchmark::kMillisecond);

// What a frame of one-finger orbiting costs the processor, pictures included.
void OrbitFrame(benchmark::State& state) {
    View view;
    Input::FeedTouch(0, TouchPhase::Began, {100, 480});
    view.RunFrames(1);
    float x = 100;
    for (auto _ : state) {
        x = x > 440 ? 100 : x + 3;
        Input::FeedTouch(0, TouchPhase::Moved, {x, 480});
        view.RunFrames(1);
    }
    Input::FeedTouch(0, TouchPhase::Ended, {x, 480});
    view.RunFrames(1);
    state.SetLabel("target 16 ms of processor time");
}
BENCHMARK(OrbitFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
