#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/pages/actor/package_groups.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// How the row of a group's items comes with their icons.
enum class IconRoad {
    Together,  ///< The row waits for every icon, and each button shows its own.
    Previews,  ///< The row waits for every icon file, a video that its button plays in place of a picture.
    Cached,    ///< The row shows at once with the icons already held; each other one fills in as it comes, and is held.
};

/// A button of a group's row and the library path of its icon, such as "icon/pose/ch/movable/pose_basic/wave.png".
/// On the cached road the button's refresh id names the icon in the row and in the held icons.
struct ItemButton {
    ButtonParams button;
    std::string icon;
};

/// The package -> group -> item rows of a figure page. A tapped package opens below the menu bar's current row, which
/// the page keeps as its `baseRow`: the package is fetched and read into groups, whose row is `baseRow` + 1, and a
/// tapped group shows its items in row `baseRow` + 2. What the page puts further down counts from the same row.
class PackageRows {
public:
    /// `baseRow` is the page's own and outlives this. Each group's button posts `groupKey` with the group's name and
    /// shows `groupLabel` of it; a package that lacks what the page reads is named on the feedback line after
    /// `missingTip`.
    PackageRows(int& baseRow, std::string_view groupKey, std::string (*groupLabel)(const std::string&),
                std::string missingTip, IconRoad road);
    PackageRows(const PackageRows&) = delete;
    PackageRows& operator=(const PackageRows&) = delete;

    /// Begins the rows of a tapped package: `baseRow` becomes the menu bar's current row and the rows below it go.
    /// False for a package that was closed.
    bool OpenPackage(bool on) const;
    /// Begins the row of a tapped group: it goes, with the rows below it. False for a group that was closed.
    bool OpenGroup(bool on) const;

protected:
    ~PackageRows() = default;

    /// Fetches the package, and hands its file and id to `read`, which is false for one that lacks what the page
    /// reads; then `opened` runs.
    void FetchPackage(const std::string& path, std::function<bool(const std::string&, const std::string&)> read,
                      std::function<void()> opened) const;
    /// The row of the groups, made of these buttons.
    void ShowGroups(std::vector<ButtonParams> buttons) const;
    /// The row of a group's items, on this page's icon road.
    void ShowItems(std::vector<ItemButton> items);

    std::string_view groupKey_;
    std::string (*groupLabel_)(const std::string&);

private:
    int& baseRow_;
    std::string missingTip_;
    IconRoad road_;
    std::map<std::string, std::string> heldIcons_;  ///< The cached road's icons, by refresh id, for the page's life.
};

/// The rows of a page whose packages hold items of type `Item`, kept in `groups`.
template <class Item>
class PackageBrowser : public PackageRows {
public:
    using PackageRows::PackageRows;

    /// What the open package holds; empty until one has been read.
    PackageGroups<Item> groups;

    /// Fetches the package at `path` from the library and has `read` take in its file, with the package's id: it fills
    /// `groups`, emptied first, and is false for a package that lacks what the page reads, which the feedback line then
    /// names. A package that was read shows the row of its groups, or runs `opened` in its place when one is given.
    void Fetch(const std::string& path, std::function<bool(const std::string& file, const std::string& id)> read,
               std::function<void()> opened = {}) {
        if (!opened) opened = [this] { ShowGroups(groups.Buttons(groupKey_, groupLabel_)); };
        FetchPackage(
            path,
            [this, read = std::move(read)](const std::string& file, const std::string& id) {
                groups.Clear();
                return read(file, id);
            },
            std::move(opened));
    }

    /// Shows the items of a group, one button each that `button` makes of an item and its number in the group from 1;
    /// none for an item it passes over. No row for a group that the package lacks.
    void ShowGroup(const std::string& group,
                   const std::function<std::optional<ItemButton>(const Item&, int number)>& button) {
        const std::vector<Item>* items = groups.Find(group);
        if (!items) return;
        std::vector<ItemButton> row;
        int number = 1;
        for (const Item& item : *items) {
            if (std::optional<ItemButton> made = button(item, number++)) row.push_back(std::move(*made));
        }
        ShowItems(std::move(row));
    }
};

}  // namespace KuvoLab
