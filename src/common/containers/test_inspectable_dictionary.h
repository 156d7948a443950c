/*
 * Takes a string-to-int dictionary through listing, writing by key, writing by position and
 * look-up, and logs the entries and the look-up's result.
 */
#pragma once

#include <string>

#include "common/containers/inspectable_dictionary.h"

namespace Kuvo3 {

/// Shows that a dictionary's values may be records.
struct MyCustomDataClass {
    std::string Store;
    platform::Color Color;
    std::vector<std::string> List;

    void Describe(Fields& fields) {
        fields("Store", Store);
        fields("Color", Color);
        fields("List", List);
    }
};

/// Demonstrates `InspectableDictionary` in the log when it starts.
class TestInspectableDictionary final : public Component {
public:
    static constexpr const char* dictionaryKey = "TestEntry2";
    static constexpr const char* searchKey = dictionaryKey;

    InspectableDictionary<std::string, int> Inspectable;
    // `MyCustomDataClass` has no `==`, so `Contains` with a pair does not compile for this
    // dictionary; look-ups and writes compare keys only.
    InspectableDictionary<std::string, MyCustomDataClass> myCustomClassDictionary;

    void Describe(Fields& fields) override {
        fields("Inspectable", Inspectable);
        fields("myCustomClassDictionary", myCustomClassDictionary);
    }

private:
    void OnStart() override {
        for (const auto& [key, value] : Inspectable.GetEnumerator()) Log("Original Value: {}, {}", key, value);
        Inspectable.SetItem(dictionaryKey, 2);
        // The write above ensures that position 0 exists. If the dictionary was empty, that place
        // holds "TestEntry2" itself and the look-up reports 3; with another key in front it
        // reports 2.
        Inspectable.SetItemAt(0, 3);
        int value = 0;
        const bool isFound = Inspectable.TryGetValue(searchKey, value);
        Log("Dictionary TryGetValue with key: {}, {}.", searchKey,
            isFound ? fmt::format("was found with value: {}", value) : "was not found");
    }
};

}  // namespace Kuvo3
