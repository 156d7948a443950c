#pragma once

// What every menu page shares: making buttons, posting rows and refreshing their buttons, queuing commands, the texts
// of numbers, and reading event parameters and typed text.

#include <any>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/buttons/button_params.h"
#include "ui/widgets/helpers/parameter_text.h"
#include "ui/widgets/helpers/typed_text.h"

namespace KuvoLab::PageRows {

using Combines = std::vector<Ref<BaseButtonCombine>>;

/// The kinds of button by their names alone, beside the states' (`using enum ButtonState`), which share `None`.
namespace Kinds {
inline constexpr ButtonType SingleButton = ButtonType::SingleButton;
inline constexpr ButtonType ValueButton = ButtonType::ValueButton;
inline constexpr ButtonType InputButton = ButtonType::InputButton;
inline constexpr ButtonType SmallButton = ButtonType::SmallButton;
inline constexpr ButtonType GroupToggle = ButtonType::GroupToggle;
inline constexpr ButtonType GroupToggle2 = ButtonType::GroupToggle2;
inline constexpr ButtonType SingleToggle = ButtonType::SingleToggle;
inline constexpr ButtonType ExtendToggle = ButtonType::ExtendToggle;
}  // namespace Kinds

/// A label of a page's buttons and what a tap on it does: a page's handler walks a table of these where a chain of
/// `if`s on the label would stand, and each row says once what its label does.
template <class Page, class... Args>
struct LabelRoute {
    std::string_view label;
    void (*run)(Page& page, Args... args);
};

/// The row of a table whose `label` is that label; null when none is.
template <class Table>
auto FindRoute(const Table& routes, std::string_view label) -> decltype(&*std::begin(routes)) {
    for (const auto& route : routes) {
        if (route.label == label) return &route;
    }
    return nullptr;
}

/// A page's key as its buttons post it: a click with its parameter, a typed text, or a number.
constexpr EventKey<bool, std::any> Clicks(std::string_view key) { return {key}; }
constexpr EventKey<std::string, std::any> Texts(std::string_view key) { return {key}; }
constexpr EventKey<int, std::any> Values(std::string_view key) { return {key}; }

/// A button that posts `event` with `parameter`; no event for an empty key.
ButtonParams Button(std::string label, ButtonType type, ButtonState state, std::string_view event = {},
                    std::any parameter = {}, const ButtonViews* views = nullptr);
/// The same, posting its own label.
ButtonParams Labelled(std::string label, ButtonType type, ButtonState state, std::string_view event,
                      const ButtonViews* views = nullptr);

inline void Add(int row, std::vector<ButtonParams> buttons) {
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, row, std::any(std::move(buttons)));
}
inline void Add(int row, Combines widgets) {
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, row, std::any(std::move(widgets)));
}
inline void Refresh(int row, std::vector<ButtonParams> buttons) {
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, row, std::any(std::move(buttons)));
}
inline void Refresh(int row, Combines widgets) {
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, row, std::any(std::move(widgets)));
}
inline void Remove(int row) { EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, row); }

/// Refreshes the button with that refresh id in a bottom row with only what `only` carries; a row that holds no such
/// id changes nothing.
void RefreshById(int row, const std::string& id, const ButtonParams& only);
/// Records that carry one part: the label, the start state or the looks.
ButtonParams LabelOnly(std::string label);
ButtonParams StateOnly(ButtonState state);
ButtonParams ViewsOnly(const ButtonViews* views);

/// The text that stands in a shelf of the library that holds nothing, so that it does not look like a fault.
inline constexpr std::string_view kEmptyShelf = "暂无内容";
/// A row of one disabled button that says the shelf is empty.
inline std::vector<ButtonParams> EmptyShelf(std::string label = std::string(kEmptyShelf)) {
    return {Button(std::move(label), ButtonType::SingleButton, ButtonState::Disable)};
}

inline ButtonState OnOff(bool on) { return on ? ButtonState::Selected : ButtonState::UnSelected; }
/// The shortest decimal text that reads back as the number: "12.5", "100".
std::string Decimal(float value);
/// The number cut to its whole part, as text: 12.9 gives "12".
std::string Whole(float value);

/// Shows a short text on the feedback line.
inline void Feedback(const std::string& text) { EventManager::Post(UIEvent::IMMEDIATE_COMMAND, text); }
/// Says on the feedback line which button of a bottom-row page was tapped: its label, or its parameter as text.
inline void TappedFeedback(std::string_view label) { Feedback("点击底部关系菜单：" + std::string(label)); }

/// Appends the command to the engine's inbound queue, where it runs in a later frame as if the host had sent it.
inline void Queue(pb::Command::Method method, const google::protobuf::Message& message) {
    ProtocalTools::QueueProtocal(method, message);
}

/// The text of a parameter that holds one; empty for any other.
inline std::string Text(const std::any& parameter) { return StringParameter(parameter); }
/// The number of a parameter that holds an int or an enumerator posted as one; throws for any other.
int Number(const std::any& parameter);
/// The pieces of `text` between the separators, empty ones included.
std::vector<std::string> Split(std::string_view text, std::string_view separator);
/// Whether a name that the user typed or a list gave may name a file: not empty, and free of "/", "\" and "..".
bool IsSafeFileName(std::string_view name);

}  // namespace KuvoLab::PageRows
