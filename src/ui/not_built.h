#pragma once

#include <string_view>

namespace KuvoLab {

/// How the error of `NotBuilt` begins.
inline constexpr std::string_view kNotBuiltPrefix = "Not built yet: ";

/// The whole body of an editor operation that is declared, because other pages call it, but not yet written. Logs an
/// error the first time that the running engine reaches it.
void NotBuilt(std::string_view operation);

}  // namespace KuvoLab
