#pragma once

#include <tuple>

#include "core/prelude.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

/// A tuple that can be a component's stored field. Its values are stored as "Item1", "Item2" and so on.
template <class... Items>
struct SerializedDataObj : std::tuple<Items...> {
    using std::tuple<Items...>::tuple;

    /// Hands out all values at once.
    void Destructor(Items&... items) const { std::tie(items...) = *this; }

    void Describe(Fields& fields) {
        int number = 0;
        std::apply([&](Items&... items) { (fields(fmt::format("Item{}", ++number), items), ...); },
                   static_cast<std::tuple<Items...>&>(*this));
    }
};

}  // namespace Kuvo3
