#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

/// A bag of positional and named values, for events whose arguments vary. All listeners of a post share one.
class EventParam {
public:
    using Table = OrderedMap<std::string, std::any>;

    EventParam() = default;
    explicit EventParam(std::vector<std::any> values) : data(std::move(values)) {}
    /// Shares the table with the caller.
    explicit EventParam(Shared<Table> table) : dataDict(std::move(table)) {}

    std::optional<std::vector<std::any>> data;
    Shared<Table> dataDict = MakeShared<Table>();
    bool isDisposed = false;

    /// The named value; empty when there is none of that name and type.
    template <class T>
    std::optional<T> Find(const std::string& name) const {
        const T* value = dataDict && dataDict->contains(name) ? std::any_cast<T>(&dataDict->at(name)) : nullptr;
        return value ? std::optional(*value) : std::nullopt;
    }

    /// Empties the bag, also for the listeners that come after this one.
    void Dispose();

    /// For the log. A value that is no text, number or flag shows as its type's name.
    std::string ToString() const;
};

}  // namespace Kuvo3
