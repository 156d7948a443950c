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

TEST(Events, KeepTheOrderOfALongListWhileListenersLeaveFromEitherEnd) {
    // Long enough that listeners are found by their hash, and their slots are closed up more than once.
    std::string heard;
    std::vector<std::unique_ptr<Ear>> ears;
    Event<int> event;
    for (int i = 0; i < 100; ++i) {
        ears.push_back(std::make_unique<Ear>(heard));
        event.Add(ears.back().get(), [&heard, i](int) { heard += std::to_string(i); });
        event.Add(ears.back().get(), &Ear::A);
    }
    event.Add(ears[7].get(), &Ear::A);
    for (int i = 0; i < 60; ++i) event.Remove(ears[i].get(), &Ear::A);  // the later of the 7th's two goes
    for (int i = 99; i >= 90; --i) event.RemoveAll(ears[i].get());
    ears[70].reset();
    event.Add(ears[0].get(), &Ear::B);
    event.Raise(0);
    std::string expected;
    for (int i = 0; i < 90; ++i) {
        if (i != 70) expected += std::to_string(i) + (i == 7 || i >= 60 ? "A" : "");
    }
    EXPECT_EQ(heard, expected + "B");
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

// An owner whose listening part is not its first base, so that the part sits at another address than the owner.
struct Badge {
    int number = 0;
};
struct Voice {
    std::string name;
    std::string* heard;
    void Say(const std::string& word) { *heard += name + word; }
};
struct Speaker : Object, Badge, Voice {};

TEST(Events, CallWhoWasThereAtTheStartWhileListenersLeaveAndComeBack) {
    // A raise calls the listeners that were there when it began. One that leaves and is added again during it is
    // called once now, and after the others from then on. The function belongs to a base that lies inside the owner,
    // not at its start.
    std::string heard;
    Speaker left, right;
    left.name = "L", left.heard = &heard;
    right.name = "R", right.heard = &heard;
    Event<const std::string&> event;
    event.Add(&left, &Voice::Say);
    event.Add([&](const std::string& word) {
        if (word != "1") return;
        event.Remove(&left, &Voice::Say);
        event.Remove(&right, &Voice::Say);
        event.Add(&left, &Voice::Say);
        heard += "|";
    });
    event.Add(&right, &Voice::Say);
    event.Raise("1");
    event.Raise("2");
    EXPECT_EQ(heard, "L1|R1L2");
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
