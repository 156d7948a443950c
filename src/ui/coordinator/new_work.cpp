#include "ui/coordinator/new_work.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/base/error.h"

namespace KuvoLab {

std::string NextArtworkName(std::span<const std::string> names) {
    int64_t largest = 0;
    for (const std::string& name : names) {
        int64_t number = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (error == std::errc() && end == name.data() + name.size() && number > 0) largest = std::max(largest, number);
    }
    if (largest == std::numeric_limits<int64_t>::max()) {
        throw platform::Error("No artwork can follow the one numbered {}: the numbers have run out", largest);
    }
    return std::to_string(largest + 1);
}

}  // namespace KuvoLab
