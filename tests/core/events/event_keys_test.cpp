// Keys that the editor and the engine name apart but the router knows by their texts.

#include "animation/curves/anim_event.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class EventKeys : public RuntimeTest {
protected:
    std::vector<std::string> heard;
};

TEST_F(EventKeys, TheAnimationPanelsSaveRunsTheAnimationComponentsSave) {
    EventManager::AddEventListener(AnimEvent::SAVE_ANIMATION, [this] { heard.push_back("saved"); });
    EventManager::Post(AnimateEvent::SAVE_ANIMATION);
    EXPECT_THAT(heard, ElementsAre("saved"));
}

}  // namespace
}  // namespace Kuvo3
