#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "devtools/host/ui_probe.h"
#include "platform/canvas/rect_transform.h"
#include "platform/input/input.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"

namespace Kuvo3 {

/// The bottom menu's pages, with taps aimed at one row: the top menu and the category rows share many labels.
class PageTest : public BottomMenuTest {
protected:
    explicit PageTest(const Device& device = Device{}) : BottomMenuTest(device) {}

    /// Every button of a bottom row, those inside titled runs and binding widgets too, in order.
    static std::vector<Ref<CommonButton>> Buttons(int row) {
        std::vector<Ref<CommonButton>> buttons;
        const Ref<ButtonGroup> group = Bar().BottomRow(row);
        if (!group) return buttons;
        if (group->buttonList) buttons = *group->buttonList;
        if (!group->combinesList) return buttons;
        for (const Ref<BaseButtonCombine>& combine : *group->combinesList) {
            if (const auto list = combine.As<ButtonListCombine>()) {
                buttons.insert(buttons.end(), list->buttons.begin(), list->buttons.end());
            } else if (const auto triple = combine.As<KuvoLab::TripleButton>()) {
                buttons.insert(buttons.end(), {triple->button1, triple->button2, triple->button3});
            } else if (const auto binding = combine.As<KuvoLab::BindingButton>()) {
                buttons.insert(buttons.end(), {binding->bindButton, binding->unbindButton});
            }
        }
        return buttons;
    }
    static std::vector<std::string> Labels(int row) {
        std::vector<std::string> labels;
        for (const Ref<CommonButton>& button : Buttons(row)) labels.push_back(button->GetName());
        return labels;
    }
    static std::vector<ButtonState> States(int row) {
        std::vector<ButtonState> states;
        for (const Ref<CommonButton>& button : Buttons(row)) states.push_back(button->CurrentState());
        return states;
    }
    /// The first button with that label in the row; none when there is no such.
    static Ref<CommonButton> Button(int row, std::string_view label, int nth = 1) {
        for (const Ref<CommonButton>& button : Buttons(row)) {
            if (button->GetName() == label && --nth == 0) return button;
        }
        return nullptr;
    }
    static ButtonState StateOf(int row, std::string_view label) {
        const Ref<CommonButton> button = Button(row, label);
        if (!button) throw Error("Row {} has no button \"{}\"", row, label);
        return button->CurrentState();
    }

    /// Taps the button with that label in that bottom row.
    void TapRow(int row, std::string_view label, int nth = 1) {
        const Ref<CommonButton> button = Button(row, label, nth);
        if (!button) throw Error("Row {} has no button \"{}\"", row, label);
        KuvoLab::UiProbe::FeedTap(button->GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(2);
    }
    /// Taps the input with that label in that row, which selects its text, types over it and ends with Return.
    void FillRow(int row, std::string_view label, std::string_view text, int nth = 1) {
        TapRow(row, label, nth);
        Type(text);
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }

    /// The payloads of every queued command of that method, oldest first.
    template <class Message>
    std::vector<Message> All(pb::Command::Method method) const {
        std::vector<Message> found;
        for (const pb::Command& command : queued) {
            if (command.main() == method) found.push_back(Unpack<Message>(command.details()));
        }
        return found;
    }
    template <class Message>
    std::vector<Message> All() const {
        return All<Message>(MethodOf(*Message::descriptor()));
    }
};

}  // namespace Kuvo3
