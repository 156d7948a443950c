/*
 * Drives the command bus from the host's side and watches what reaches the engine, and the other
 * way round. Queue only puts a command in line, while Send also has it handled, so tests about
 * batches use the first and tests about handlers mostly the second. The fixture adds a Recorder to
 * the world for each test; it notes what its two handlers receive, from which source and on which
 * thread.
 */
#include <thread>

#include "core/bus/native_bridge.h"
#include "core/bus/native_bridge_com.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

/// Listens to two methods that no service handles.
class Recorder final : public ComSingleton<Recorder> {
public:
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::thread::id> threads;
    int bareCalls = 0;
    std::vector<CommandSource> bareSources;

    void OnSize(const pb::InitComplete& size) {
        sizes.emplace_back(size.width(), size.height());
        // Kept so that a test can prove on which thread the handlers run, whichever thread queued
        // the command.
        threads.push_back(std::this_thread::get_id());
    }
    void OnBare(CommandSource source) {
        bareSources.push_back(source);
        // Only the first call queues a follow-up; without the condition each handled command would
        // bring on another, frame after frame.
        if (++bareCalls == 1) ProtocalTools::QueueProtocal(pb::Command::ClosePainting);
    }

private:
    void OnCreate() override {
        Listen(pb::Command::InitComplete, &Recorder::OnSize);
        Listen(pb::Command::ClosePainting, &Recorder::OnBare);
    }
};

class CommandBus : public EngineTest {
protected:
    static pb::InitComplete Size(int width, int height = 0) {
        pb::InitComplete size;
        size.set_width(width);
        size.set_height(height);
        return size;
    }

    Ref<Recorder> recorder = World::Get().AddSingleton<Recorder>();
};

TEST_F(CommandBus, TheFirstFrameAnnouncesTheScreenOnce) {
    RunFrames(3);
    ASSERT_THAT(ReceivedMethods(), ElementsAre("InitComplete"));
    const auto ready = Await<pb::InitComplete>();
    EXPECT_EQ(ready.width(), 540);
    EXPECT_EQ(ready.height(), 960);
}

TEST_F(CommandBus, ABarrierEndsItsBatch) {
    for (const auto method : {pb::Command::LoadAsset, pb::Command::LoadKuvoScene, pb::Command::OpenPainting,
                              pb::Command::PreposingOperation, pb::Command::SetQuality}) {
        Queue(pb::Command::SelectObject);
        Queue(method);
        Queue(pb::Command::AddActor);
        // Three commands are waiting. The first batch takes SelectObject and the barrier, and
        // AddActor is left alone for the second.
        EXPECT_THAT(NativeBridge::GetCommands(), SizeIs(2)) << MethodName(method);
        EXPECT_THAT(NativeBridge::GetCommands(), SizeIs(1));
    }
}

TEST_F(CommandBus, BadCommandsDoNotCostTheRestOfTheBatch) {
    EXPECT_THROW(NativeBridge::RecvProtocal("\xFF\xFF\xFF"), std::runtime_error);
    // Bytes that can't be parsed are refused at the door and leave nothing in the queue.
    EXPECT_EQ(NativeBridge::GetCMDCount(), 0);

    // In turn: details of the wrong type, no details at all, a method number without a name, and a
    // good command. The first two each log an error, the third only its usual line, and the last
    // must still arrive.
    Queue(pb::Command::InitComplete, pb::SetQuality());
    Queue(pb::Command::InitComplete);
    Queue(static_cast<pb::Command::Method>(200));
    Send(Size(7));
    EXPECT_THAT(recorder->sizes, ElementsAre(std::pair(7, 0)));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("SetQuality"), HasSubstr("InitComplete")));
    EXPECT_THAT(log.TakeLines(), testing::Contains("Recv Cmd Method:  200"));
}

TEST_F(CommandBus, WhatAHandlerQueuesWaitsForTheNextFrameAndIsTheEnginesOwn) {
    Send(pb::Command::ClosePainting);
    EXPECT_EQ(recorder->bareCalls, 1);
    // The follow-up was queued from inside a handler, so it takes another frame to run and is
    // marked as coming from the engine.
    RunFrames();
    EXPECT_EQ(recorder->bareCalls, 2);
    EXPECT_THAT(recorder->bareSources, ElementsAre(CommandSource::Host, CommandSource::Engine));
}

TEST_F(CommandBus, OneRemovalTakesOutAHandlerThatWasAddedTwice) {
    const auto bus = World::Com<NativeBridgeCom>();
    // OnCreate has already registered this method, so Size(1) is heard twice. The handler passed
    // to the removal is newly made, hence handlers have to compare equal by object and method; one
    // removal then clears both, and Size(2) is not heard.
    bus->AddCmdEventListener(pb::Command::InitComplete, MakeCommandHandler(recorder.Get(), &Recorder::OnSize));
    Send(Size(1));
    bus->RemoveCmdEventListener(pb::Command::InitComplete, MakeCommandHandler(recorder.Get(), &Recorder::OnSize));
    Send(Size(2));
    EXPECT_THAT(recorder->sizes, ElementsAre(std::pair(1, 0), std::pair(1, 0)));
}

TEST_F(CommandBus, CommandsFromManyThreadsRunOnceEachOnTheMainThreadInTheirOrder) {
    constexpr int kThreads = 4, kEach = 1000;
    std::vector<std::jthread> hosts;
    // The threads are joined when `hosts` goes out of scope at the end of the test, while the
    // fixture they use through `this` still exists.
    for (int host = 0; host < kThreads; ++host) {
        hosts.emplace_back([this, host] {
            for (int i = 0; i < kEach; ++i) Queue(Size(host, i));
        });
    }
    RunUntil([&] { return recorder->sizes.size() >= kThreads * kEach; });
    // Further frames give a command that was delivered twice the chance to show up.
    RunFrames();

    std::vector<int> next(kThreads);
    // Width carries the thread and height its running number, so each thread's numbers must come
    // as 0, 1, 2 and so on. The order between threads is left open.
    for (const auto& [host, number] : recorder->sizes) ASSERT_EQ(number, next[host]++);
    EXPECT_THAT(next, testing::Each(kEach));
    EXPECT_THAT(recorder->threads, testing::Each(std::this_thread::get_id()));
}

TEST_F(CommandBus, AFailingHostCostsOnlyThatMessage) {
    NativeBridge::ConnectHost([](std::string_view) { throw Error("the host is gone"); });
    // The host's exception must not come out of this call; it ends up in the error log.
    ProtocalTools::SendProtocal(pb::Command::OpenComplete);
    EXPECT_THAT(TakeErrors(), ElementsAre("the host is gone"));
}

}  // namespace
}  // namespace Kuvo3
