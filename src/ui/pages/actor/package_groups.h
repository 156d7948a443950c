#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// What follows the last "·" of a group's name.
std::string GroupLabel(const std::string& group);
/// A package's group as an unselected expanding button that posts the group's name.
ButtonParams GroupButton(std::string label, std::string_view key, const std::string& group);

/// The groups of a library package, each with its items in the order they came, and the groups in the order in which
/// each first came: the package -> group -> item rows of the figure pages.
template <class Item>
class PackageGroups {
public:
    void Clear() {
        items_.clear();
        names_.clear();
    }
    void Add(const std::string& group, Item item) {
        const auto [found, made] = items_.try_emplace(group);
        if (made) names_.push_back(group);
        found->second.push_back(std::move(item));
    }
    /// The items of a group; none for a group that the package lacks.
    const std::vector<Item>* Find(const std::string& group) const {
        const auto found = items_.find(group);
        return found == items_.end() ? nullptr : &found->second;
    }
    /// The row of the groups: an expanding button each, that posts the group's name on `key` and shows `label` of it.
    std::vector<ButtonParams> Buttons(std::string_view key, std::string (*label)(const std::string&)) const {
        std::vector<ButtonParams> row;
        for (const std::string& group : names_) row.push_back(GroupButton(label(group), key, group));
        return row;
    }

private:
    std::map<std::string, std::vector<Item>> items_;
    std::vector<std::string> names_;
};

}  // namespace KuvoLab
