#pragma once

#include <string>
#include <vector>

#include "actor/editing/edit_mode_com.h"
#include "core/world/world.h"
#include "scene/actors/archive_actor.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "ui/pages/editmode/edit_mode_info.h"
#include "ui/pages/editmode/top_row_input.h"

namespace Kuvo3 {

/// The editor on an empty scene, with a way onto the character stage as a user takes it: "添加角色", "自制",
/// "新建角色", then "生成".
class EditModeTest : public BottomPageTest {
protected:
    using BottomPageTest::BottomPageTest;

    static std::vector<std::string> TopLabels(int row) { return TopRowLabels(row); }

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
    void FillTopInput(int row, std::string_view text) { Fill(TopRowInput(row), text); }
    static ButtonState TopStateOf(int row, std::string_view label) {
        const Ref<KuvoLab::ButtonGroup> group = Manager()->_labView->TopRow(row);
        if (group && group->buttonList) {
            for (const Ref<KuvoLab::CommonButton>& button : *group->buttonList) {
                if (button->GetName() == label) return button->CurrentState();
            }
        }
        throw Error("Top row {} has no button {}", row, label);
    }
    static Ref<ArchiveActor> Body() { return World::Com<EditModeCom>()->curActor; }
};

}  // namespace Kuvo3
