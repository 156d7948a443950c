/*
 * Tests the event manager with the fixture itself as listener: its methods append to `heard`, so
 * one string shows who was called and in what order. The manager is shared by the whole process,
 * which is why listeners and watchers must not outlive what they refer to.
 */
#include "core/events/event_manager.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr EventKey<int> kNumber{"KEY"};
// The same text as kNumber with another signature. Events are told apart by text alone, so the
// clash shows only at run time.
constexpr EventKey<bool, std::any> kSameText{"KEY"};

class Router : public RuntimeTest {
public:
    void A(int) {
        heard += "A";
        // Changes the list while a post is going through it, then throws, to put both kinds of
        // trouble into one call.
        EventManager::RemoveEventListener(kNumber, this, &Router::B);
        throw Error("A failed");
    }
    void B(int) { heard += "B"; }
    void Other(bool, const std::any& value) { heard += std::any_cast<std::string>(value); }

    std::string heard;
};

TEST_F(Router, RemovesTheLatestEqualListenerAndFinishesAPostWhateverListenersDo) {
    for (const auto method : {&Router::A, &Router::B, &Router::A})
        EventManager::AddEventListener(kNumber, this, method);
    // Of A, B, A the last goes, leaving A, B. During the first post A removes B, yet B is still
    // called, as the post keeps to the listeners it began with: "AB". The second post finds only
    // A: "ABA".
    EventManager::RemoveEventListener(kNumber, this, &Router::A);
    EventManager::Post(kNumber, 1);
    EXPECT_EQ(heard, "AB");
    EventManager::Post(kNumber, 1);
    EXPECT_EQ(heard, "ABA");
    EXPECT_THAT(log.TakeErrors(), ElementsAre("A failed", "A failed"));
}

TEST_F(Router, AnEventKeepsOneSignatureWhileItHasListeners) {
    EventManager::AddEventListener(kNumber, this, &Router::B);
    EXPECT_THAT(
        [&] { EventManager::AddEventListener(kSameText, this, &Router::Other); },
        ThrowsMessage<EventException>(HasSubstr("Try to add not correct event KEY. Current type is void (int)")));
    EXPECT_THROW(EventManager::RemoveEventListener(kSameText, this, &Router::Other), EventException);
    EXPECT_THROW(EventManager::Post(kSameText, true, {}), EventException);

    EventManager::RemoveEventListener(kNumber, this, &Router::B);
    // Once its last listener is gone the event is forgotten, which frees the text for another
    // signature.
    EXPECT_TRUE(EventManager::TheRouter().empty());
    EventManager::AddEventListener(kSameText, this, &Router::Other);
    EventManager::Post(kSameText, true, std::string("text"));
    EXPECT_EQ(heard, "text");
}

TEST_F(Router, TheWatcherSeesEachPostAndNothingElse) {
    std::vector<std::string> seen;
    EventManager::getInstance().WatchPosts([&](std::string_view key) { seen.emplace_back(key); });
    EventManager::AddEventListener(kNumber, this, &Router::B);
    EventManager::Post(kNumber, 1);
    EventManager::RemoveEventListener(kNumber, this, &Router::B);
    EventManager::Post(EventKey<>{"NOBODY"});
    // The watcher refers to the local `seen`, so it has to be taken off before the test returns.
    EventManager::getInstance().WatchPosts(nullptr);
    EXPECT_THAT(seen, ElementsAre("KEY", "NOBODY"));
}

TEST_F(Router, ListenersShareOneBagAndEndWithTheirOwner) {
    constexpr EventKey<EventParam&> kBag{"BAG"};
    const auto owner = SceneObject::Create();
    for (int i = 0; i < 2; ++i) {
        EventManager::AddEventListener(kBag, owner.Get(), [this](EventParam& bag) {
            heard += "<" + bag.ToString() + ">";
            bag.Dispose();
        });
    }
    EventManager::PostParam(kBag, std::vector<std::any>{1, std::string("x")});
    // Both listeners get the same bag by reference: the first prints and empties it, so the second
    // prints nothing.
    EXPECT_EQ(heard, "<1x/n><>");

    // Destroying the owner ends both listeners, and the event goes with them.
    owner->DestroyNow();
    EXPECT_FALSE(EventManager::getInstance().ContainsEvent("BAG"));
}

}  // namespace
}  // namespace Kuvo3
