#pragma once

// What the figure pages share: their own-item lists, the row the menu bar is on, icons waited for as a row, and
// figures loaded before a pose or an item needs them.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/event_manager.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "ui/widgets/buttons/button_params.h"

namespace Kuvo3 {
class ArchiveBase;
}

namespace KuvoLab {

class ButtonGroup;

/// A click key of a page and the handler it calls.
template <class Page>
using ClickHandler = std::pair<std::string_view, void (Page::*)(bool, const std::any&)>;

/// Listens to the clicks of each key with its handler, for as long as the page lives.
template <class Page>
void ListenToClicks(Page* page, std::initializer_list<ClickHandler<Page>> handlers) {
    for (const auto& [key, handler] : handlers) {
        EventManager::AddEventListener(EventKey<bool, std::any>{key}, page, handler);
    }
}

/// One button per own item of that kind, changed last first, each posting its name and showing its picture.
std::vector<ButtonParams> SelfMadeButtons(pb::SaveKuvoPose::OperTarget kind, std::string_view key,
                                          const ButtonViews* views);
/// The edit of an own item that a button of its row names: "复制", "删除" or "保存覆盖"; none for another label.
std::optional<pb::SaveKuvoPose::OperType> OwnItemEdit(std::string_view label);
/// Queues that edit of the own item of that kind kept at `path`.
void QueueOwnItemEdit(pb::SaveKuvoPose::OperType edit, pb::SaveKuvoPose::OperTarget kind, const std::string& path);
/// Opens the library's shelf of packages below the menu bar: the purchased ones ("已购") or the built-in ones
/// ("自带"), from that folder of the library.
void OpenLibraryShelf(bool purchased, bool on, std::string folder);
/// The bottom row of the last bottom button clicked; `fallback` without a menu bar.
int CurrentBottomRow(int fallback);
/// The bottom row on screen at that index; none without a menu bar or a row there.
Ref<ButtonGroup> ShownBottomRow(int row);
/// Asks for each button's icon, and hands the buttons on once every icon has answered, with the pictures that came.
void WithIcons(std::vector<ButtonParams> buttons, const std::vector<std::string>& icons,
               std::function<void(std::vector<ButtonParams>)> ready);
/// Fetches a figure's package and loads it, with its drives, clothes and faces, then calls back with its file; at once
/// for a figure that is loaded, and with an empty path for one the library lacks.
void LoadFigure(const std::string& id, std::function<void(const std::string& file)> done);
/// The first selected object; empty without a selection.
Ref<Kuvo3::ArchiveBase> SelectedObject();
/// Takes a small square picture of the view and writes it beside an own item's file, where its list looks for it,
/// then calls `then` (also when no picture could be taken: headless, or the shot never came).
void SaveThumbnail(const std::string& itemFile, std::function<void()> then = {});
/// The local time as "yyyy_MM_dd_HH_mm_ss".
std::string TimeStamp();

}  // namespace KuvoLab
