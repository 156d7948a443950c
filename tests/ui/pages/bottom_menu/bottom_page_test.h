#pragma once

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "devtools/host/ui_probe.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/menu_rows_test.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {

/// The editor on an empty scene with the menu bar up, for the pages that the bottom categories open: reads rows as
/// an illustrator sees them and remembers what the feedback line was asked to show.
class BottomPageTest : public CoordinatorTest {
protected:
    explicit BottomPageTest(const Device& device = Device{}) : CoordinatorTest(device) {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { feedback.push_back(text); });
    }

    static Ref<KuvoLab::ButtonGroup> Row(int row) { return Manager()->_labView->BottomRow(row); }

    /// The labels of a bottom row, left to right, inputs as "<text>"; empty for a row that is not there.
    static std::vector<std::string> Labels(int row) { return RowLabels(Row(row)); }
    /// The buttons of a row, in the order of `Labels`.
    static std::vector<Ref<KuvoLab::CommonButton>> Buttons(int row) { return RowButtons(Row(row)); }
    static KuvoLab::ButtonState StateOf(int row, std::string_view label) {
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(row)) {
            if (button->GetName() == label) return button->CurrentState();
        }
        throw Error("Row {} has no button {}", row, label);
    }

    /// Opens a category of the empty selection's row, and puts its tool row in row 1 as the router does, should the
    /// router not have done so.
    void OpenCategory(std::string_view category, std::vector<ButtonParams> row, int nth = 0) {
        Tap(category, nth);
        if (!Row(1)) EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 1, std::any(std::move(row)));
        RunFrames(1);
    }
    static ButtonParams RowButton(std::string label, ButtonType type, ButtonState state, std::string_view event) {
        ButtonParams button;
        button.name = label;
        button.type = type;
        button.beginState = state;
        button.newEvent = std::string(event);
        button.eventParms = std::move(label);
        return button;
    }

    void OpenExtras() {
        using enum ButtonType;
        const std::string_view key = KuvoLab::BottomMenuExtraInfo::evtKey;
        OpenCategory("额外功能", {RowButton("视图功能", ExtendToggle, ButtonState::UnSelected, key),
                                  RowButton("文件导入", ExtendToggle, ButtonState::UnSelected, key),
                                  RowButton("AR功能", SingleButton, ButtonState::Enable, key),
                                  RowButton("AI功能", SingleButton, ButtonState::Enable, key),
                                  RowButton("MMD", ExtendToggle, ButtonState::UnSelected, KuvoLab::BMMMDInfo::evtKey)});
    }
    void OpenSceneTools() {
        using enum ButtonType;
        const std::string_view key = KuvoLab::BottomMenuSceneMakerInfo::evtKey;
        std::vector<ButtonParams> row;
        for (const char* label : {"快速保存", "快速读取", "云存档", "临时存档", "插画存档", "通道拽速", "保存限制"}) {
            row.push_back(RowButton(label, ExtendToggle, ButtonState::UnSelected, key));
        }
        for (const char* label : {"测试框", "重置曲线"}) {
            row.push_back(RowButton(label, SingleButton, ButtonState::UnSelected, key));
        }
        for (const char* label : {"只缩自身", "SSAO"}) {
            row.push_back(RowButton(label, SingleToggle, ButtonState::UnSelected, key));
        }
        OpenCategory(".", std::move(row), 2);  // The top row has one too.
    }

    /// Scrolls a row that is wider than the screen with a finger, as far as it goes, so that its end shows.
    void ScrollToEnd(int row) {
        const std::vector<Ref<KuvoLab::CommonButton>> buttons = Buttons(row);
        if (buttons.empty()) throw Error("Row {} is empty", row);
        const Vec2 start = buttons.front()->GetComponent<RectTransform>()->WorldRect().Center() + Vec2{300, 0};
        FingerDrag(start, std::vector<Vec2>(12, Vec2{-60, 0}));
        RunFrames(30);
    }

    /// Taps the text input of a row, types into it and ends the edit with Return.
    void FillInput(int row, std::string_view text) {
        const Ref<KuvoLab::ButtonGroup> group = Row(row);
        if (!group || !group->combinesList) throw Error("Row {} holds no input", row);
        for (const Ref<KuvoLab::BaseButtonCombine>& combine : *group->combinesList) {
            if (const auto input = combine.As<KuvoLab::InputArea>()) {
                KuvoLab::UiProbe::FeedTap(input->inputField->GetComponent<RectTransform>()->WorldRect().Center());
                RunFrames(2);
                Type(text);
                Input::FeedKey(Key::Return, true);
                Input::FeedKey(Key::Return, false);
                RunFrames(2);
                return;
            }
        }
        throw Error("Row {} holds no input", row);
    }

    std::string LastFeedback() const { return feedback.empty() ? std::string() : feedback.back(); }

    std::vector<std::string> feedback;
};

}  // namespace Kuvo3
