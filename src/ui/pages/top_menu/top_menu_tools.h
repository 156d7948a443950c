#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "ui/widgets/buttons/button_params.h"

namespace Kuvo3 {
class ArchiveBase;
}

namespace KuvoLab {

// What the pages of the top menu add to the row helpers: buttons in the top rows' toggle look, the top rows, and the
// selection as they read it.
namespace TopMenuTools {

/// A button of a deeper row that reports on `event` with `parameter`, in the toggle look if asked.
ButtonParams Button(std::string label, ButtonType type, ButtonState state, std::string_view event, std::any parameter,
                    bool toggleLook = false);
/// The same, reporting its own label.
ButtonParams Button(std::string label, ButtonType type, ButtonState state, std::string_view event,
                    bool toggleLook = false);

void AddTopRow(int row, std::vector<ButtonParams> buttons);
void RemoveTopRow(int row);
/// Refreshes only the start state of one button of a top row.
void RefreshTopState(int row, const std::string& label, ButtonState state);

/// The archive of the first selected object, or none.
Ref<ArchiveBase> FirstSelected();
/// The archives of every selected object, in the order selected, each once.
std::vector<Ref<ArchiveBase>> SelectedArchives();

/// Splits a click text into its verb and the name after the first "_"; a text without one has no name.
std::pair<std::string, std::string> SplitVerb(const std::string& text);

}  // namespace TopMenuTools
}  // namespace KuvoLab
