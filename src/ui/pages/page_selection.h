#pragma once

// What the light, relation, position and assist pages share beyond the row helpers: the selection as the pages read
// it, and the pick of an object in the view.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {
class ArchiveBase;
class GoEntity;
class ObjTranInfo;
}  // namespace Kuvo3

namespace KuvoLab::PageRows {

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

/// Whether the object that a pick found may be bound to `edited`: it must still exist, something must be being edited,
/// and it may be `edited` itself only with `itselfAllowed`. When it may not, the feedback line says why.
bool MayBind(const pb::BindObject& picked, const Ref<ArchiveBase>& edited, bool itselfAllowed = false);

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
