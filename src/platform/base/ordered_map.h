#pragma once

#include <tsl/ordered_map.h>

namespace platform {

/// A hash map that is walked in insertion order. Change a value through `map[key]`, `at` or `iterator.value()`.
template <class Key, class Value>
using OrderedMap = tsl::ordered_map<Key, Value>;

}  // namespace platform
