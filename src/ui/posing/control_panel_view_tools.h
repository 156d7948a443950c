#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "messages/Operation.pb.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

class ControlPanelButtonGrid;

/// What the control panel's views share: their commands, their grid buttons and a look at the selection service.
namespace ControlPanelTools {

/// Queues an `IKFKOperation` with that type; the other fields as given.
void SendIKFKOperation(pb::IKFKOperation::OperType type, const std::string& ikfkname = {}, int index = 0,
                       bool optBool = false);

/// A record for a grid button that posts `key` with `parameter`, the label when that is empty.
ButtonParams GridButton(std::string label, ButtonType type, ButtonState state, std::string_view key,
                        std::string parameter = {});

/// "保存默认动作" and "读取默认动作" for the main view, then the view's own "多选".
std::vector<ButtonParams> PoseButtons(const std::string& viewKey, bool isMultiSelect);

/// The three mirror buttons and the mirror toggle, for the main view.
std::vector<ButtonParams> MirrorButtons();

/// Empties the grid, fills it with one text button per record and lays it out along `dir`; nothing without a grid.
void FillGrid(const Ref<ControlPanelButtonGrid>& grid, const std::vector<ButtonParams>& buttons, Vec2 dir);

/// Whether the selection service picks bones and controls several at a time.
bool IsMultiSelect();

/// `name` with every occurrence of `prefix` taken out, as the views match the names the service reports.
std::string WithoutPrefix(std::string name, std::string_view prefix);

/// The key on which the main view hears the buttons that the views share.
extern const std::string_view kMainViewKey;

inline constexpr Vec2 kDown{0, -1};
inline constexpr Vec2 kUp{0, 1};

}  // namespace ControlPanelTools
}  // namespace KuvoLab
