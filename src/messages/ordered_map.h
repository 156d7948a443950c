/// Look-up and replacement in the map fields of messages.
///
/// A generated map would forget its order, so the schemas declare a map `foo` as a list of nested `FooEntry` messages
/// with a `key` and a `value`, which is the same on the wire. Where a key occurs twice, the later value counts, in the
/// earlier place.
///
///     MapSet(*frame.mutable_handandfootdrives(), "LeftHand", 2);
///     if (const auto* entry = MapFind(curve.frames(), 24)) Use(entry->value());
///
/// Each call walks the list. To fill a large map with keys known to differ, append the entries directly.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "messages/message_error.h"
#include "messages/pb.h"

namespace Kuvo3 {

/// The key type of a map field as an argument: a string is taken as a view.
template <typename Map>
using MapKey = std::conditional_t<std::is_class_v<std::remove_cvref_t<decltype(std::declval<Map>()[0].key())>>,
                                  std::string_view, int>;

template <typename Map>
using MapValue = std::remove_cvref_t<decltype(std::declval<Map>()[0].value())>;

namespace map_detail {

/// Removes the entries with `key` from position `first` on, and keeps the order of the others.
template <typename Map>
bool EraseFrom(Map& map, int first, MapKey<Map> key) {
    int kept = first;
    for (int i = first; i < map.size(); ++i) {
        if (map[i].key() != key) map.SwapElements(kept++, i);
    }
    const int erased = map.size() - kept;
    map.DeleteSubrange(kept, erased);
    return erased > 0;
}

}  // namespace map_detail

/// The entry with `key`, or null. It is mutable if the map is, and lives until it is erased.
template <typename Map>
auto MapFind(Map& map, MapKey<Map> key) -> decltype(&map[0]) {
    for (int i = map.size(); i-- > 0;) {
        if (map[i].key() == key) return &map[i];
    }
    return nullptr;
}

/// The value under `key`, as the entry's own `value()` gives it. Throws `MessageError` if there is none.
template <typename Map>
decltype(auto) MapAt(const Map& map, MapKey<Map> key) {
    if (const auto* entry = MapFind(map, key)) return entry->value();
    const std::string missing = Map::value_type::descriptor()->full_name() + " has no key ";
    if constexpr (std::is_integral_v<MapKey<Map>>) {
        throw MessageError(missing + std::to_string(key));
    } else {
        throw MessageError(missing + '"' + std::string(key) + '"');
    }
}

/// Replaces the value under `key` in its place, or appends an entry. Returns the entry.
template <typename Map>
auto& MapSet(Map& map, MapKey<Map> key, MapValue<Map> value) {
    int place = 0;
    while (place < map.size() && map[place].key() != key) ++place;
    if (place == map.size()) {
        map.Add()->set_key(std::remove_cvref_t<decltype(map[0].key())>(key));
    } else {
        map_detail::EraseFrom(map, place + 1, key);
    }

    auto& entry = map[place];
    if constexpr (std::is_class_v<MapValue<Map>>) {
        *entry.mutable_value() = std::move(value);
    } else {
        entry.set_value(value);
    }
    return entry;
}

/// Removes `key` and keeps the order of the rest. False if it was not there.
template <typename Map>
bool MapErase(Map& map, MapKey<Map> key) {
    return map_detail::EraseFrom(map, 0, key);
}

/// Leaves one entry for each key in every map of `message`, at any depth, but not inside an `Any`.
/// `Parse`, `Unpack` and `FromJson` have done this already.
void NormalizeMaps(google::protobuf::Message& message);

}  // namespace Kuvo3
