#pragma once

#include <string_view>

namespace Kuvo3 {

/// How the error of `NotBuilt` begins.
inline constexpr std::string_view kNotBuiltPrefix = "Not built yet: ";

/// The whole body of an operation that is declared, because others call it, but not yet written. Logs an error the
/// first time that the running engine reaches it.
void NotBuilt(std::string_view operation);

}  // namespace Kuvo3
