#include "support/engine_test.h"

#include <chrono>

#include "core/boot/boot.h"
#include "core/bus/command_handler.h"
#include "core/bus/native_bridge.h"
#include "platform/device/capture_devices.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/drafts.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/worker.h"

namespace Kuvo3 {

EngineTest::EngineTest(Drawing drawing) : EngineTest(Start{.drawing = drawing}) {}

EngineTest::EngineTest(const Start& start) : awaitsOtherThreads_(start.awaitsOtherThreads) {
    runtime_.emplace();
    SetLogEnabled(true);
    SetDataFolder(start.dataFolder.empty() ? dataFolder.Path() : start.dataFolder);
    Gpu::SetEnabled(start.drawing != Drawing::Off);
    Drafts().unwatched = start.drawing == Drawing::WhenRead;
    Screen::Get().size = start.screen;
    Screen::Get().dpi = start.dpi;
    NativeBridge::ConnectHost([this](std::string_view bytes) { received.push_back(Parse<pb::Command>(bytes)); });
    Boot();
    // Capture follows the recording that ships, whatever the camera shows, unless a test gives its own tracker.
    CaptureDevices::Get().tracker = std::make_shared<ReplayLandmarkTracker>(
        ReplayLandmarkTracker::ReadRecording(StreamingAssetsFolder() / "Mocap/landmarks.json"));
    if (start.afterBoot) start.afterBoot();
    RunFrames();
}

EngineTest::~EngineTest() {
    runtime_.reset();
    EXPECT_THAT(TakeErrors(), testing::IsEmpty()) << "The engine logged errors";
}

void EngineTest::RunFrames(int count, double secondsEach) {
    // Generous, for a machine under load; a request that hangs longer lets the run go on, no longer exactly repeatable.
    constexpr std::chrono::seconds kLongestWait(20);
    for (int i = 0; i < count; ++i) {
        if (awaitsOtherThreads_ && !AwaitBackgroundWork(kLongestWait)) {
            LogWarning("Other threads were still at work after {} s; the frame runs without their answers",
                       kLongestWait.count());
        }
        runtime_->RunFrame(secondsEach);
    }
}

void EngineTest::RunUntil(const std::function<bool()>& condition, std::string_view what) {
    // Real time, because the wait may be for a worker thread or a download; generous, for a machine under load.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) throw Error("Waited in vain for {}", what);
        RunFrames();
    }
}

// The test is the host, so what it queues is not among what the engine queues for itself.
void EngineTest::Queue(pb::Command::Method method, const google::protobuf::Message& message) {
    NativeBridge::RecvHostProtocal(ProtocalTools::PackCmd(method, message));
}

void EngineTest::Queue(pb::Command::Method method) { NativeBridge::RecvHostProtocal(ProtocalTools::PackCmd(method)); }

void EngineTest::SendAsEditor(const google::protobuf::Message& message) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(MethodOf(*message.GetDescriptor()), message));
    RunFrames();
}

pb::Command EngineTest::Await(pb::Command::Method method) {
    const auto find = [&] { return std::ranges::find(received, method, &pb::Command::main); };
    RunUntil([&] { return find() != received.end(); }, MethodName(method));
    const pb::Command command = *find();
    received.erase(find());
    return command;
}

Image EngineTest::ReadScreen() {
    Pipeline::Get().DrawHeldPictures();
    return Gpu::ScreenTarget()->Read();
}

std::vector<std::string> EngineTest::ReceivedMethods() const {
    std::vector<std::string> names;
    for (const pb::Command& command : received) names.push_back(MethodName(command.main()));
    return names;
}

std::vector<std::string> EngineTest::TakeErrors() {
    // The editor's operations that later work will write say so once each; they are expected until then.
    std::vector<std::string> errors = log.TakeErrors();
    std::erase_if(errors, [](const std::string& error) { return error.starts_with("Not built yet: "); });
    return errors;
}

pb::Command::Method EngineTest::MethodOf(const google::protobuf::Descriptor& type) {
    pb::Command::Method method{};
    if (!pb::Command::Method_Parse(type.name(), &method)) throw Error("No method is named {}", type.name());
    return method;
}

}  // namespace Kuvo3
