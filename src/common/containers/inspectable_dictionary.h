#pragma once

#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/base/ordered_map.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

/// A dictionary that a template or a package can fill. It keeps its content twice: as the list `items`, which is what
/// is stored and authored, and as a map for look-ups, which is built from the list on first use. From then on every
/// write goes to both. As reading may build the map, no operation is const.
template <class TKey, class TValue>
class InspectableDictionary {
public:
    struct KVP {
        TKey Key;
        TValue Value;

        void Describe(Fields& fields) {
            fields("Key", Key);
            fields("Value", Value);
        }
        bool operator==(const KVP&) const = default;
    };
    using Map = OrderedMap<TKey, TValue>;

    /// Fill it before the first use. Until then it may repeat keys and hold empty references.
    std::vector<KVP> items;

    InspectableDictionary() = default;
    InspectableDictionary(const Map& dictionary) : lookup(dictionary), inspectableSync(true) {
        DictionaryToInspector();
    }
    operator Map() { return Synced(); }

    // ---- Reading. The map is walked from the list's last entry to its first, and then through those added since.

    int Count() { return static_cast<int>(Synced().size()); }
    /// Valid until the next write.
    const Map& GetEnumerator() { return Synced(); }
    std::vector<TKey> Keys() { return Column(&Map::value_type::first); }
    std::vector<TValue> Values() { return Column(&Map::value_type::second); }

    bool ContainsKey(const TKey& key) { return Synced().contains(key); }
    bool Contains(const KVP& pair) { return ContainsKey(pair.Key) && lookup.at(pair.Key) == pair.Value; }

    /// Throws for a missing key.
    const TValue& Item(const TKey& key) { return Synced().at(key); }
    /// By position in the list; throws outside it.
    const TValue& ItemAt(int position) { return Item(KeyAt(position)); }

    bool TryGetValue(const TKey& key, TValue& value) {
        const bool isPresent = ContainsKey(key);
        value = isPresent ? Item(key) : TValue{};
        return isPresent;
    }

    /// Throws, and writes nothing, when there is no room.
    void CopyTo(std::span<std::pair<TKey, TValue>> array, size_t arrayIndex) {
        if (arrayIndex > array.size() || array.size() - arrayIndex < Synced().size()) {
            throw Error("{} entries do not fit into a list of {} from place {}", Count(), array.size(), arrayIndex);
        }
        std::copy(lookup.begin(), lookup.end(), array.begin() + arrayIndex);
    }

    // ---- Writing

    void SetItem(const TKey& key, const TValue& value) {
        Synced().insert_or_assign(key, value);
        DictionaryToInspectorAdditive(key, Item(key));
    }
    void SetItemAt(int position, const TValue& value) { SetItem(KeyAt(position), value); }

    /// Throws for a key that is present.
    void Add(const TKey& key, const TValue& value) {
        InspectorToDictionary();
        Add(KVP{key, value});
    }

    // These four do not build the map: before the first use they edit the list, and find no key present.
    void Add(const KVP& pair) {
        if (!lookup.emplace(pair.Key, pair.Value).second) throw Error("The dictionary already has that key");
        DictionaryToInspectorAdditive(pair.Key, pair.Value);
    }
    bool Remove(TKey key) {
        DictionaryToInspectorNegative(key);
        return lookup.erase(key) > 0;
    }
    bool Remove(const KVP& pair) { return Remove(pair.Key); }
    void Clear() {
        lookup.clear();
        items.clear();
    }

    void Describe(Fields& fields) {
        fields("items", items);
        if (fields.IsLoading()) inspectableSync = false;
    }

private:
    template <class T>
    static bool IsMissing([[maybe_unused]] const T& held) {
        if constexpr (!std::is_arithmetic_v<T> && !std::is_enum_v<T> && std::is_constructible_v<bool, T>) return !held;
        return false;
    }

    /// A repeated key keeps the place of its last entry and the value of its first.
    void InspectorToDictionary() {
        if (std::exchange(inspectableSync, true)) return;
        lookup.clear();
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (!IsMissing(item->Key) && !IsMissing(item->Value)) lookup.insert_or_assign(item->Key, item->Value);
        }
        DictionaryToInspector();
    }

    void DictionaryToInspector() {
        items.clear();
        for (auto entry = lookup.rbegin(); entry != lookup.rend(); ++entry)
            items.push_back({entry->first, entry->second});
    }

    void DictionaryToInspectorAdditive(const TKey& key, const TValue& value) {
        const auto item = std::ranges::find(items, key, &KVP::Key);
        if (item == items.end()) return items.push_back({key, value});
        item->Value = value;
    }

    void DictionaryToInspectorNegative(const TKey& key) {
        std::erase_if(items, [&key](const KVP& item) { return item.Key == key; });
    }

    Map& Synced() {
        InspectorToDictionary();
        return lookup;
    }

    TKey KeyAt(int position) {
        InspectorToDictionary();
        return At(items, position).Key;
    }

    template <class T>
    std::vector<T> Column(T Map::value_type::*member) {
        std::vector<T> column;
        for (const auto& entry : Synced()) column.push_back(entry.*member);
        return column;
    }

    Map lookup;
    bool inspectableSync = false;
};

}  // namespace Kuvo3
