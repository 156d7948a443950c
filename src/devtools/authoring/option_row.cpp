/*
 * Keeps one option of the row switched on: Bind hooks up the options, and later picks pass through
 * SetValueWithoutNotify.
 */
#include "devtools/authoring/option_row.h"

#include "platform/canvas/button.h"

namespace KuvoLab {

void OptionRow::SetValueWithoutNotify(int choice) {
    value = choice;
    // A choice outside the options, such as 4 in a row of four, switches them all off.
    for (size_t i = 0; i < options.size(); ++i) options[i]->SetOnSilently(static_cast<int>(i) == choice);
}

void OptionRow::Bind() {
    const Ref<OptionRow> row = this;
    for (size_t i = 0; i < options.size(); ++i) {
        options[i]->changed.Add([row, i](bool isOn) {
            if (!isOn) {
                // One stays picked: a tap on the picked option keeps it.
                if (row->value == static_cast<int>(i)) row->options[i]->SetOnSilently(true);
                return;
            }
            row->SetValueWithoutNotify(static_cast<int>(i));
            // Called after the row is updated, so a listener reading `value` finds the new pick.
            if (row->onChanged) row->onChanged(static_cast<int>(i));
        });
    }
    SetValueWithoutNotify(value);
}

}  // namespace KuvoLab
