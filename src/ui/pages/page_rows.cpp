/*
 * Builds the button records and texts that the menu pages share, and reads the parameters that
 * their buttons post back. `Labelled` goes through `Button`, and the partial records of
 * `LabelOnly`, `StateOnly` and `ViewsOnly` are made to be sent by `RefreshById`. Nothing here
 * keeps state between calls.
 */
#include "ui/pages/page_rows.h"

#include <charconv>
#include <cmath>

#include "messages/Common.pb.h"
#include "platform/base/text.h"
#include "ui/editor_keys.h"

namespace KuvoLab::PageRows {

ButtonParams Button(std::string label, ButtonType type, ButtonState state, std::string_view event, std::any parameter,
                    const ButtonViews* views) {
    ButtonParams button;
    button.name = std::move(label);
    button.type = type;
    button.beginState = state;
    button.buttonViews = views;
    // Without an event the parameter is dropped too.
    if (!event.empty()) {
        button.newEvent = std::string(event);
        button.eventParms = std::move(parameter);
    }
    return button;
}

ButtonParams Labelled(std::string label, ButtonType type, ButtonState state, std::string_view event,
                      const ButtonViews* views) {
    // Copied before the label is moved from in the next call; the label would otherwise reach the
    // handler empty.
    std::any parameter = label;
    return Button(std::move(label), type, state, event, std::move(parameter), views);
}

int Number(const std::any& parameter) {
    // The cast matches the exact type held, with no conversion: a long, a float or another enum
    // throws below, which is why the asset type has its own line.
    if (const auto* number = std::any_cast<int>(&parameter)) return *number;
    if (const auto* type = std::any_cast<pb::ImportAssetType>(&parameter)) return *type;
    throw Error("A page parameter of type {} is no number", parameter.type().name());
}

// "a,,b" split at "," gives "a", "" and "b", and an empty text gives one empty piece, so the
// result has at least one. The separator must not be empty: it would be found at `start` each time
// and the loop would not advance.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t found = text.find(separator, start);
        if (found == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

void RefreshById(int row, const std::string& id, const ButtonParams& only) {
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, row, id, only);
}

ButtonParams LabelOnly(std::string label) {
    ButtonParams only;
    only.name = std::move(label);
    return only;
}

ButtonParams StateOnly(ButtonState state) {
    ButtonParams only;
    only.beginState = state;
    return only;
}

ButtonParams ViewsOnly(const ButtonViews* views) {
    ButtonParams only;
    only.buttonViews = views;
    return only;
}

std::string Decimal(float value) {
    // Infinity and NaN would otherwise be written as "inf" and "nan", which no number cell could
    // use.
    if (!std::isfinite(value)) return "0";
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string Whole(float value) { return std::to_string(ToInt(value)); }

// ".." is refused anywhere in the name, so "a..b" fails as well as "../a".
bool IsSafeFileName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

}  // namespace KuvoLab::PageRows
