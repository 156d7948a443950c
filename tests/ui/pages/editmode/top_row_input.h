#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/models/game_model.h"
#include "devtools/host/ui_probe.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/menu_rows_test.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {

// The naming dialogs sit in the top rows: what a test reads of them and how it types a name into them.

inline Ref<KuvoLab::ButtonGroup> TopRowGroup(int row) {
    return KuvoLab::GameModel::GetController<KuvoLab::KuvoLabManager>()->_labView->TopRow(row);
}

/// The labels of a top row, inputs as "<text>"; empty for a row that is not there.
inline std::vector<std::string> TopRowLabels(int row) { return RowLabels(TopRowGroup(row)); }

/// The text of a top row's input, by which a test finds it to tap it and type a name.
inline std::string TopRowInput(int row) {
    const Ref<KuvoLab::ButtonGroup> group = TopRowGroup(row);
    if (group && group->combinesList) {
        for (const Ref<KuvoLab::BaseButtonCombine>& combine : *group->combinesList) {
            if (const auto input = combine.As<KuvoLab::InputArea>()) return input->inputField->GetText();
        }
    }
    throw Error("Top row {} holds no input", row);
}

}  // namespace Kuvo3
