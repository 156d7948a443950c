/*
 * Attaches handlers to an object by trigger type, removes them again and calls the handler
 * components directly, so no input has to be simulated.
 */
#include "core/events/triggers.h"

#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using Triggers = EngineTest;

TEST_F(Triggers, AHandlerReplacesTheEarlierOneAndOnlyClicksAndDragsAreRemoved) {
    Transform& target = SceneObject::Create()->GetTransform();
    std::string heard;
    EventManager::AddTrigger(TriggerType::Click, target, [&](const UiEvent&) { heard += "first "; });
    EventManager::AddTrigger(TriggerType::Click, target, [&](const UiEvent&) { heard += "second "; });
    EventManager::AddTrigger(TriggerType::PointerEnter, target, [&](const UiEvent&) { heard += "enter "; });
    // A null target and an empty handler must pass without an exception, which would fail the
    // test.
    EventManager::AddTrigger(static_cast<TriggerType>(6), nullptr, {});
    // Going through all click handlers would reveal a leftover: the text would then start with
    // "first second ".
    for (const auto& receiver : target.GetComponents<ClickHandler>()) receiver->OnClick({});

    EventManager::RemoveTrigger(TriggerType::Click, target);
    EventManager::RemoveTrigger(TriggerType::PointerEnter, target);
    EXPECT_FALSE(target.GetComponent<ClickHandler>());
    target.GetComponent<PointerEnterHandler>()->OnPointerEnter({});
    EXPECT_EQ(heard, "second enter ");
}

}  // namespace
}  // namespace Kuvo3
