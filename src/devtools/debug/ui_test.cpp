#include "devtools/debug/ui_test.h"

#include "core/events/event_manager.h"
#include "platform/canvas/picture.h"
#include "ui/editor_keys.h"
#include "ui/widgets/colour/hsv_color_board.h"

namespace Kuvo3::Test {

void UITest::OnCreate() {
    board = KuvoLab::HSVColorBoard::Create(GetTransform().Parent(), kWhite, true);
    image = GetObject().GetComponent<platform::Picture>();
    EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &UITest::OnColorBoardOpeartion);
    listening_ = true;
}

void UITest::OnDestroy() {
    if (listening_)
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &UITest::OnColorBoardOpeartion);
}

void UITest::OnColorBoardOpeartion(bool, const std::any& message) {
    const auto* elements = std::any_cast<KuvoLab::ColorBoardMessage>(&message);
    if (!elements || elements->empty()) return;
    const auto* operation = std::any_cast<std::string>(&elements->front());
    if (!operation) return;
    if (*operation == "关闭") {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &UITest::OnColorBoardOpeartion);
        listening_ = false;
    } else if (*operation == "取色" && elements->size() > 1 && image) {
        if (const auto* colour = std::any_cast<Color>(&(*elements)[1])) image->color = *colour;
    }
}

}  // namespace Kuvo3::Test
