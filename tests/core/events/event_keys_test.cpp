// Keys that the editor and the engine name apart but the router knows by their texts.

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Both listeners write to one list, so it shows which of them ran and in what order.
class EventKeys : public RuntimeTest {
protected:
    std::vector<std::string> heard;
};

TEST_F(EventKeys, TheDragArrowAndThePanelRefreshAreTwoKeysWithEachOthersNamesAsTexts) {
    EXPECT_EQ(UIEvent::CONTROL_PANEL_UPDATE_BUTTON.text, "CONTROL_PANEL_UPDATE_DATA");
    EXPECT_EQ(UIEvent::CONTROL_PANEL_UPDATE_DATA.text, "CONTROL_PANEL_UPDATE_BUTTON");
    // The parameter types match the values posted below, a bool and a float; the f suffix on
    // -30.0f keeps the second one a float.
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, [this](const bool& shown, const float& angle) {
        heard.push_back(fmt::format("arrow {} {}", shown, angle));
    });
    EventManager::AddEventListener(UIEvent::CONTROL_PANEL_UPDATE_DATA, [this] { heard.push_back("refresh"); });
    EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_DATA);
    EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, true, -30.0f);
    // The refresh comes first because it is posted first, although its listener was added last.
    EXPECT_THAT(heard, ElementsAre("refresh", "arrow true -30"));
}

}  // namespace
}  // namespace Kuvo3
