/*
 * Empties a bag of event values and turns it into text for the log.
 */
#include "core/events/event_param.h"

#include "platform/base/type_name.h"

namespace Kuvo3 {
namespace {

// Tries the types in order, one per recursion. `std::any_cast` needs the exact type, so a `double`
// matches neither `int` nor `float` and shows as its type's name; an empty value gives an empty
// text.
template <class Printable, class... Others>
std::string TextAs(const std::any& value) {
    if (const auto* held = std::any_cast<Printable>(&value)) return fmt::to_string(*held);
    if constexpr (sizeof...(Others) > 0) return TextAs<Others...>(value);
    return value.has_value() ? TypeName(value.type()) : "";
}

std::string TextOf(const std::any& value) { return TextAs<std::string, const char*, int, float, bool>(value); }

}  // namespace

void EventParam::Dispose() {
    data.reset();
    dataDict = nullptr;
    isDisposed = true;
}

std::string EventParam::ToString() const {
    std::string text;
    for (const std::any& value : data.value_or(std::vector<std::any>())) text += TextOf(value);
    if (!dataDict) return text;
    text += "/n";
    for (const auto& [name, value] : *dataDict) text += fmt::format("[{}, {}]", name, TextOf(value));
    return text;
}

}  // namespace Kuvo3
