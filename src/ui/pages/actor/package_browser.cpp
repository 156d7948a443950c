/*
 * Opens the rows of a library package one under another: its groups one row below the base row,
 * the items of a group two below. OpenPackage must run first, as it sets the base row that the
 * other methods count from. FetchPackage hands the file to the caller's reader and continues only
 * if that succeeds. ShowItems either shows the buttons at once and adds pictures as they come, or
 * waits for the icons.
 */
#include "ui/pages/actor/package_browser.h"

#include "scene/library/lab_assets_tools.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/page_rows.h"

namespace KuvoLab {

using namespace PageRows;

// The base row is held by reference, so the owner sees what OpenPackage sets, and its own changes
// count here; the owner's variable must outlive this object.
PackageRows::PackageRows(int& baseRow, std::string_view groupKey, std::string (*groupLabel)(const std::string&),
                         std::string missingTip, IconRoad road)
    : groupKey_(groupKey),
      groupLabel_(groupLabel),
      baseRow_(baseRow),
      missingTip_(std::move(missingTip)),
      road_(road) {}

bool PackageRows::OpenPackage(bool on) const {
    // Measured before the removal and also when closing; with a base row of 2, groups stand in row
    // 3 and items in row 4.
    baseRow_ = CurrentBottomRow(2);
    Remove(baseRow_ + 1);
    return on;
}

bool PackageRows::OpenGroup(bool on) const {
    Remove(baseRow_ + 2);
    return on;
}

void PackageRows::FetchPackage(const std::string& path,
                               std::function<bool(const std::string&, const std::string&)> read,
                               std::function<void()> opened) const {
    LabAssetsTools::AddLabAssets(path, [this, read = std::move(read), opened = std::move(opened)](
                                           const std::string&, const std::string& file, const std::string& id) {
        // A false return means the file gave nothing to show: the tip is shown with the id, and
        // opened is not called.
        if (!read(file, id)) {
            Feedback(missingTip_ + id);
            return;
        }
        opened();
    });
}

void PackageRows::ShowGroups(std::vector<ButtonParams> buttons) const { Refresh(baseRow_ + 1, std::move(buttons)); }

void PackageRows::ShowItems(std::vector<ItemButton> items) {
    const int row = baseRow_ + 2;
    std::vector<ButtonParams> buttons;
    if (road_ == IconRoad::Cached) {
        std::vector<std::pair<std::string, std::string>> missing;  // By refresh id, the icon's path.
        for (ItemButton& item : items) {
            if (const auto held = heldIcons_.find(item.button.refreshID); held != heldIcons_.end()) {
                item.button.imageBytes = held->second;
            } else {
                // The id is copied but the icon's path moved, as the button still needs its id
                // when it joins the row.
                missing.emplace_back(item.button.refreshID, std::move(item.icon));
            }
            buttons.push_back(std::move(item.button));
        }
        // The row goes up before any icon is asked for, so RefreshById has its button to find
        // however soon an answer comes.
        Refresh(row, std::move(buttons));
        for (const auto& [id, icon] : missing) {
            LabAssetsTools::GetIcon(icon, [this, row, id](const std::string&, const Bytes& png) {
                // An empty answer is not stored, so the icon is asked for again the next time.
                if (png.empty()) return;
                std::string& bytes = heldIcons_[id];
                bytes.assign(png.begin(), png.end());
                ButtonParams image;
                image.imageBytes = bytes;
                RefreshById(row, id, image);
            });
        }
        return;
    }
    std::vector<std::string> icons;
    for (ItemButton& item : items) {
        buttons.push_back(std::move(item.button));
        icons.push_back(std::move(item.icon));
    }
    // Each tap posts its own row once all of its icons have answered; the one posted last stays.
    const bool previews = road_ == IconRoad::Previews;
    WithIcons(std::move(buttons), icons, [row, previews](std::vector<ButtonParams> ready) {
        if (previews) {
            for (ButtonParams& button : ready) button.imageBytes.clear();
        }
        Refresh(row, std::move(ready));
    });
}

}  // namespace KuvoLab
