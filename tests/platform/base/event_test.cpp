#include "platform/base/event.h"

#include "support/runtime_test.h"

namespace platform {
namespace {

struct Ear : Object {
    explicit Ear(std::string& heard) : heard(heard) {}
    void A(int) { heard += "A"; }
    void B(int) { heard += "B"; }
    std::string& heard;
};

TEST(Events, RemoveTheLatestListenerWithTheSameOwnerAndFunction) {
    std::string heard;
    Ear ear(heard), other(heard);
    Event<int> event;
    for (const auto method : {&Ear::A, &Ear::B, &Ear::A}) event.Add(&ear, method);
    event.Remove(&other, &Ear::B);
    event.Remove(&ear, &Ear::A);
    event.Raise(0);
    EXPECT_EQ(heard, "AB");
}

TEST(Events, SurviveListenersThatFailDieOrDestroyTheEvent) {
    CapturedLog log;
    std::string heard;
    auto doomed = std::make_unique<Ear>(heard);
    Ear last(heard);
    auto event = std::make_unique<Event<int>>();
    event->Add([&](int) {
        event->Add(&last, &Ear::A);
        event.reset();
        doomed.reset();
        throw Error("deaf");
    });
    event->Add(doomed.get(), &Ear::A);
    event->Add(&last, &Ear::B);
    event->Raise(0);
    EXPECT_EQ(heard, "B");
    EXPECT_THAT(log.TakeErrors(), testing::ElementsAre("deaf"));
}

TEST(TheLog, TellsObserversTheTypeAndTraceUntilItIsSwitchedOff) {
    SetLogEcho(LogEcho::Nothing);
    std::vector<std::string> seen;
    const LogObserver observer([&](const LogEntry& entry) {
        seen.push_back(fmt::format("{} {} {}", ToString(entry.type), entry.text, !entry.stackTrace.empty()));
        Log("An observer may log");
    });
    Log("{} cameras", 2);
    Guarded([] { throw Error("no lens"); });
    SetLogEnabled(false);
    LogError("silenced");
    SetLogEnabled(true);
    EXPECT_THAT(seen, testing::ElementsAre("Log 2 cameras false", "Exception no lens true"));
}

}  // namespace
}  // namespace platform
