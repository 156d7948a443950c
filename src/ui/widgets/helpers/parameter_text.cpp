/*
 * Turns a `std::any` event parameter into text, strictly for object names and leniently for
 * labels. Both functions start from TextOf; one goes on to numbers and flags and throws for the
 * rest, the other falls back to an empty string.
 */
#include "ui/widgets/helpers/parameter_text.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "platform/base/error.h"
#include "platform/base/type_name.h"

namespace KuvoLab {

namespace {

/// The parameter's text, or none when it holds no kind of text.
std::optional<std::string> TextOf(const std::any& parameter) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches
    // only the exact stored type. A null C string counts as empty text, not as no text.
    if (const auto* text = std::any_cast<std::string>(&parameter)) return *text;
    if (const auto* text = std::any_cast<std::string_view>(&parameter)) return std::string(*text);
    if (const auto* text = std::any_cast<const char*>(&parameter)) return *text ? std::string(*text) : std::string();
    return std::nullopt;
}

}  // namespace

std::string ParameterText(const std::any& parameter) {
    if (std::optional<std::string> text = TextOf(parameter)) return std::move(*text);
    if (const auto* number = std::any_cast<int>(&parameter)) return std::to_string(*number);
    if (const auto* number = std::any_cast<int64_t>(&parameter)) return std::to_string(*number);
    if (const auto* number = std::any_cast<float>(&parameter)) return fmt::format("{}", *number);
    if (const auto* number = std::any_cast<double>(&parameter)) return fmt::format("{}", *number);
    if (const auto* flag = std::any_cast<bool>(&parameter)) return *flag ? "True" : "False";
    // An empty parameter matches none of the casts above, so it must be let out here before the
    // throw.
    if (!parameter.has_value()) return {};
    throw platform::Error("An event parameter of type {} has no text form to name an object by",
                          platform::TypeName(parameter.type()));
}

std::string StringParameter(const std::any& parameter) { return TextOf(parameter).value_or(std::string()); }

}  // namespace KuvoLab
