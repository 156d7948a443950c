#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"

namespace KuvoLab {

/// A category of camera filters, or one filter, as the filter menu lists it.
struct FilterTile {
    FilterTile() = default;
    FilterTile(std::string title, std::string key) : title(std::move(title)), key(std::move(key)) {}

    std::string title;  ///< What the user reads.
    std::string key;    ///< A category ("Film"), or a category and a filter ("Film/Bali").

    bool operator==(const FilterTile&) const = default;
};

/// The catalogue of camera filters, "kuvo3/filter/Post/filters": an object whose members are the categories, each a
/// list of `{"displayName", "key"}`. A filter's look is the volume profile "kuvo3/filter/Post/<category>/<filter>".
namespace FilterTools {

/// The seven categories, in the order of the menu.
std::vector<FilterTile> GetFilterTitle();

/// The filters of the category, with their full keys, in the catalogue's order; none for a category that the
/// catalogue lacks. The catalogue is read on the first call; one that cannot be read is reported then, once, and has
/// no categories.
std::optional<std::vector<FilterTile>> GetFilterNameList(const FilterTile& ft);

/// Has the catalogue read from `read` in place of the resource, anew on the next call; for a catalogue that is not
/// the shipped one.
void SetCatalogueSource(std::function<std::optional<std::string>()> read);

/// Gives every volume of the scene the filter's profile, named by its full key. A filter without a profile is logged
/// and changes nothing.
void ChangeFilter(const FilterTile& ft);

/// Logs the categories and the filters of "00s", then applies the first of those.
void Test();

}  // namespace FilterTools

}  // namespace KuvoLab
