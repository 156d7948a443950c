#pragma once

#include "core/prelude.h"
#include "platform/io/json.h"

/// Plain records as JSON text, by the rules of "platform/io/json.h". Like that header, this one is for .cpp files.
namespace Kuvo3::JsonTools {

/// On one line, with enumerations as numbers.
template <class T>
std::string ClassToJson(const T& obj) {
    return ToText(ToJson(obj));
}

/// Missing members keep their defaults and unknown ones are ignored. Throws for text that is no `T`.
template <class T = Json>
T JsonToClass(std::string_view text, std::string_view source = "the JSON text") {
    return ParseRecord<T>(text, source);
}

}  // namespace Kuvo3::JsonTools

namespace Kuvo3::Utils {

/// The object with which a JSON list begins; nothing when it begins otherwise. Throws for text that is no list.
inline std::optional<Json> DecodeConfigJson(std::string_view json) {
    const auto list = ParseRecord<std::vector<Json>>(json, "the configuration");
    if (list.empty() || !list.front().is_object()) return std::nullopt;
    return std::make_optional(list.front());
}

}  // namespace Kuvo3::Utils
