#pragma once

// What the light, relation, position and assist pages share beyond the bottom bar's row helpers: refreshing one
// button of a shown row, the texts of numbers, the selection as the pages read it, and the pick of an object in the
// view.

#include <functional>
#include <string>
#include <string_view>

#include "core/prelude.h"
#include "messages/Operation.pb.h"
#include "ui/bottom_menu/page_rows.h"

namespace Kuvo3 {
class ArchiveBase;
class GoEntity;
class ObjTranInfo;
}  // namespace Kuvo3

namespace KuvoLab::PageRows {

/// The kinds of button by their names alone, beside the states' (`using enum ButtonState`), which share `None`.
namespace Kinds {
inline constexpr ButtonType SingleButton = ButtonType::SingleButton;
inline constexpr ButtonType ValueButton = ButtonType::ValueButton;
inline constexpr ButtonType InputButton = ButtonType::InputButton;
inline constexpr ButtonType SmallButton = ButtonType::SmallButton;
inline constexpr ButtonType GroupToggle = ButtonType::GroupToggle;
inline constexpr ButtonType GroupToggle2 = ButtonType::GroupToggle2;
inline constexpr ButtonType SingleToggle = ButtonType::SingleToggle;
inline constexpr ButtonType ExtendToggle = ButtonType::ExtendToggle;
}  // namespace Kinds

/// Refreshes the button with that refresh id in a bottom row with only what `only` carries; a row that holds no such
/// id changes nothing.
void RefreshById(int row, const std::string& id, const ButtonParams& only);
/// Records that carry one part: the label, the start state or the looks.
ButtonParams LabelOnly(std::string label);
ButtonParams StateOnly(ButtonState state);
ButtonParams ViewsOnly(const ButtonViews* views);

inline ButtonState OnOff(bool on) { return on ? ButtonState::Selected : ButtonState::UnSelected; }
/// The shortest decimal text that reads back as the number: "12.5", "100".
std::string Decimal(float value);
/// The number cut to its whole part, as text: 12.9 gives "12".
std::string Whole(float value);
/// The number that `text` is, if it is one.
std::optional<float> ReadNumber(std::string_view text);

/// The first entry of the selection list, the archive of that entry, and the entity with the selected-target marker.
Shared<ObjTranInfo> FirstSelection();
std::vector<Shared<ObjTranInfo>> SelectionList();
Ref<GoEntity> SelectedTargetEntity();
/// The nearest archive above the transform, its own not counted; none at the top of the scene.
Ref<ArchiveBase> ArchiveAbove(const Transform& transform);

/// Selects the object afresh, as a tap does, with an entry in the selection history.
void SelectAgain(const Ref<GoEntity>& entity);

/// The feedback of a page that needs a selection.
inline constexpr std::string_view kNothingSelected = "当前未选中物体，请检查";

/// A pick of an object in the view: the page asks the viewport to find one, and the first result goes to its
/// callback, which ends the pick before it acts. A removal of a row at or above `threshold`, in either bar, cancels
/// it, as does a tap that finds nothing. One per page; its end sends the viewport back to plain input.
class FindMode {
public:
    using Callback = std::function<void(const pb::BindObject&)>;

    FindMode(pb::BindObject::OperType begin, int threshold) : begin_(begin), threshold_(threshold) {}
    ~FindMode();
    FindMode(const FindMode&) = delete;
    FindMode& operator=(const FindMode&) = delete;

    /// Starts a pick, or replaces the callback of the one pending.
    void Begin(Callback callback);
    /// Ends or cancels the pending pick; nothing when none is pending.
    void End();
    bool Pending() const { return static_cast<bool>(callback_); }
    /// Moves the row from which removals cancel.
    void SetThreshold(int threshold) { threshold_ = threshold; }

    /// Called with the page's own feedback when a pick ended without a result.
    std::function<void()> onMissed;

private:
    void OnResult(const pb::BindObject& result);
    void OnRowRemoved(const int& row);
    void OnMissed(const std::string& reason);

    pb::BindObject::OperType begin_;
    int threshold_;
    Callback callback_;
};

}  // namespace KuvoLab::PageRows
