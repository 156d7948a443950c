/*
 * Keeps the names already reported in a per-engine set, so that each operation logs its error
 * once.
 */
#include "ui/not_built.h"

#include <set>
#include <string>

#include "core/prelude.h"
#include "platform/base/engine_local.h"

namespace KuvoLab {

void NotBuilt(std::string_view operation) {
    // `std::less<>` allows the lookup by `string_view` without building a string.
    struct Reported : std::set<std::string, std::less<>> {};
    Reported& reported = EngineLocal<Reported>();
    if (reported.contains(operation)) return;
    reported.emplace(operation);
    LogError("{}{}", kNotBuiltPrefix, operation);
}

}  // namespace KuvoLab
