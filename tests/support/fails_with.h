#pragma once

#include <gmock/gmock.h>

#include "platform/base/error.h"

namespace platform {

/// `EXPECT_THAT([&] { ... }, FailsWith("a.png", "ends early"))`: throws an `Error` whose text holds all the parts.
template <class... Parts>
auto FailsWith(const Parts&... parts) {
    return testing::ThrowsMessage<Error>(testing::AllOf(testing::HasSubstr(parts)...));
}

}  // namespace platform
