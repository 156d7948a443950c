#pragma once

#include <string>
#include <string_view>

#include "ui/pages/camera_menu/camera_page_test.h"

namespace Kuvo3 {

/// The camera pages of c_2's function row, reached as an illustrator does.
class FunctionPageTest : public CameraPageTest {
protected:
    explicit FunctionPageTest(const Device& device = Device{}) : CameraPageTest(device) {}

    /// Chooses c_2 and opens its function row in row 3.
    void OpenFunctions() {
        ChooseCamera();
        Tap("功能");
    }

    /// Every button of a row, those of three-button widgets too, left to right.
    static std::vector<Ref<KuvoLab::CommonButton>> AllButtons(int row) {
        std::vector<Ref<KuvoLab::CommonButton>> buttons;
        const Ref<KuvoLab::ButtonGroup> group = Row(row);
        if (!group || !group->combinesList) return Buttons(row);
        for (const Ref<KuvoLab::BaseButtonCombine>& combine : *group->combinesList) {
            if (const auto list = combine.As<KuvoLab::ButtonListCombine>()) {
                buttons.insert(buttons.end(), list->buttons.begin(), list->buttons.end());
            } else if (const auto triple = combine.As<KuvoLab::TripleButton>()) {
                buttons.insert(buttons.end(), {triple->button1, triple->button2, triple->button3});
            }
        }
        return buttons;
    }

    /// Taps the `nth` button of that kind in a row (from 1) and types the pieces one at a time, as keys are struck,
    /// without ending the edit. What the tap itself queued, the field's present value, is forgotten.
    void TypeInto(int row, ButtonType type, int nth, std::initializer_list<std::string_view> pieces) {
        int seen = 0;
        for (const Ref<KuvoLab::CommonButton>& button : AllButtons(row)) {
            if (button->Type() != type || ++seen != nth) continue;
            KuvoLab::UiProbe::FeedTap(button->GetComponent<RectTransform>()->WorldRect().Center());
            RunFrames(3);
            queued.clear();
            for (const std::string_view piece : pieces) Type(piece);
            return;
        }
        throw Error("Row {} has no button of that kind number {}", row, nth);
    }
    static void EndEdit() {
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
    }
    /// The label of the `nth` button of that kind in a row (from 1).
    static std::string LabelOf(int row, ButtonType type, int nth = 1) {
        int seen = 0;
        for (const Ref<KuvoLab::CommonButton>& button : AllButtons(row)) {
            if (button->Type() == type && ++seen == nth) return button->GetName();
        }
        throw Error("Row {} has no button of that kind number {}", row, nth);
    }

    /// Taps the `nth` button with that label in a row, those of three-button widgets too.
    void TapAny(int row, std::string_view label, int nth = 1) {
        int seen = 0;
        for (const Ref<KuvoLab::CommonButton>& button : AllButtons(row)) {
            if (button->GetName() != label || ++seen != nth) continue;
            KuvoLab::UiProbe::FeedTap(button->GetComponent<RectTransform>()->WorldRect().Center());
            RunFrames(3);
            return;
        }
        throw Error("Row {} has no button {} number {}", row, label, nth);
    }

    /// Drags a row by the button with that label, which a drag does not change, until its end or its start shows.
    void ScrollRow(int row, std::string_view by, bool toEnd = true) {
        for (const Ref<KuvoLab::CommonButton>& button : AllButtons(row)) {
            if (button->GetName() != by) continue;
            FingerDrag(button->GetComponent<RectTransform>()->WorldRect().Center(),
                       std::vector<Vec2>(12, Vec2{toEnd ? -60.0f : 60.0f, 0}));
            RunFrames(30);
            return;
        }
        throw Error("Row {} has no button {}", row, by);
    }

    /// Undoes the latest step as the host's undo does.
    void Undo() {
        Send(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
        RunFrames(1);
    }

    /// The methods queued since the last `queued.clear()`, with the node edits' operations.
    std::vector<std::string> QueuedEdits() const {
        std::vector<std::string> edits;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::EditCameraNode) {
                edits.push_back(pb::Command::Method_Name(command.main()));
                continue;
            }
            const auto edit = Unpack<pb::EditCameraNode>(command.details());
            edits.push_back(fmt::format("{} {}", pb::EditCameraNode::OperType_Name(edit.opertype()), edit.optvalue()));
        }
        return edits;
    }
};

}  // namespace Kuvo3
