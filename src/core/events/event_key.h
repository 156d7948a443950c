#pragma once

#include <string_view>

#include "core/prelude.h"

namespace Kuvo3 {

/// Names an event of the router and says what it carries, so that the compiler checks every post and every listener.
/// The router knows an event by its text alone: two constants with the same text are one event.
///
/// An argument that may be anything is a `std::any`. One that listeners share, and may change, is a reference.
template <class... Args>
struct EventKey {
    using Callback = Listener<const Args&...>;

    std::string_view text;
};

}  // namespace Kuvo3
