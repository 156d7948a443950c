/*
 * Feeds the colours reported by an HSV board to the Picture on the same object, through an event
 * listener held from creation until a close report or destruction, whichever comes first.
 */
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
    // A close report has already removed the listener and cleared this flag.
    if (listening_)
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &UITest::OnColorBoardOpeartion);
}

void UITest::OnColorBoardOpeartion(bool, const std::any& message) {
    const std::optional<KuvoLab::ColorBoardReport> report = KuvoLab::ReadColorBoard(message);
    // A message that does not read as a board report is ignored.
    if (!report) return;
    if (report->tag == "关闭") {
        EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &UITest::OnColorBoardOpeartion);
        listening_ = false;
    } else if (report->tag == "取色" && report->colour && image) {
        image->color = *report->colour;
    }
}

}  // namespace Kuvo3::Test
