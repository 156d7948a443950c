#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

namespace platform {

/// A hash map that is walked in insertion order. Change a value through `map[key]`, `at` or `iterator.value()`.
template <class Key, class Value>
using OrderedMap = tsl::ordered_map<Key, Value>;

/// The same, with its entries in one vector: it takes no memory while empty, which suits a map that most of many
/// objects leave empty, but an insertion may move every entry, so no reference to one may outlive a change.
template <class Key, class Value>
using FlatOrderedMap = tsl::ordered_map<Key, Value, std::hash<Key>, std::equal_to<Key>,
                                        std::allocator<std::pair<Key, Value>>, std::vector<std::pair<Key, Value>>>;

}  // namespace platform
