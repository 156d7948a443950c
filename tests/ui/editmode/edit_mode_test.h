#pragma once

#include <string>
#include <vector>

#include "actor/editing/edit_mode_com.h"
#include "core/world/world.h"
#include "ui/bottom_menu/bottom_page_test.h"
#include "ui/editmode/edit_mode_info.h"

namespace Kuvo3 {

/// The editor on an empty scene, with a way onto the character stage as a user takes it: "添加角色", "自制",
/// "新建角色", then "生成".
class EditModeTest : public BottomPageTest {
protected:
    using BottomPageTest::BottomPageTest;

    static Ref<KuvoLab::ButtonGroup> TopRow(int row) { return Manager()->_labView->TopRow(row); }
    /// The labels of a top row, inputs as "<text>"; empty for a row that is not there.
    static std::vector<std::string> TopLabels(int row) {
        std::vector<std::string> labels;
        const Ref<KuvoLab::ButtonGroup> group = TopRow(row);
        if (!group) return labels;
        if (group->buttonList) {
            for (const Ref<KuvoLab::CommonButton>& button : *group->buttonList) labels.push_back(button->GetName());
        }
        if (group->combinesList) {
            for (const Ref<KuvoLab::BaseButtonCombine>& combine : *group->combinesList) {
                if (const auto list = combine.As<KuvoLab::ButtonListCombine>()) {
                    for (const Ref<KuvoLab::CommonButton>& button : list->buttons) labels.push_back(button->GetName());
                } else if (const auto input = combine.As<KuvoLab::InputArea>()) {
                    labels.push_back("<" + input->inputField->GetText() + ">");
                }
            }
        }
        return labels;
    }

    /// Opens the new-character rows and waits for the bodies to show.
    void OpenNewCharacter() {
        Tap("添加角色");
        Tap("自制");
        Tap("新建角色");
        RunUntil([] { return !Labels(4).empty(); }, "the base bodies");
        RunFrames(1);
    }
    /// Generates the chosen body and waits until it stands on the stage with the edit mode's categories up.
    void Generate() {
        Tap("生成");
        RunUntil([] { return bool(World::Com<EditModeCom>()->curActor); }, "the body on the stage");
        RunUntil([] { return !Labels(0).empty() && Labels(0).front() == "身体"; }, "the edit mode's categories");
        RunFrames(3);
    }
    void EnterEditMode() {
        OpenNewCharacter();
        Generate();
    }
};

}  // namespace Kuvo3
