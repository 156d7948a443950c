#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ArchivePoint;

/// The keys of the events around playing a point. Nothing posts them yet; they are kept for the events page.
struct Point3DEvent {
    static constexpr std::string_view BEGIN_PLAYING_POINT_EVENT = "BEGIN_PLAYING_POINT_EVENT";
    static constexpr std::string_view ON_PLAYING_POINT_EVENT = "ON_PLAYING_POINT_EVENT";
    static constexpr std::string_view END_PLAYING_POINT_EVENT = "END_PLAYING_POINT_EVENT";
};

/// Keeps the scene's storyboard contents, each a named set of point states, and creates, binds and plays the content
/// points. A point plays the animations recorded from its bound objects and then loads its bound content. Main thread.
class Point3DCom final : public ComSingleton<Point3DCom> {
public:
    /// The contents by id, in the order they were added. The scene file and every preset frame keep them whole.
    OrderedMap<std::string, pb::KuvoContent> contents;
    /// Created empty for the events page; playing calls none of them.
    OrderedMap<std::string, std::function<void()>> beginPlayEvents, onPlayEvents, endPLayEvents;

    // ---- Contents. An id that no content has changes nothing.

    /// A new content named after its id, unless the id is taken.
    void AddContent(const std::string& id);
    void DeleteContent(const std::string& id);
    /// The content takes the states of the points that are shown now.
    void SaveContent(const std::string& id);
    /// Shows the points of that content in place of the present ones: existing points first, in ring order, then new
    /// ones. Points beyond the content's states stay hidden.
    void LoadContent(const std::string& id);
    std::vector<pb::KuvoContent> GetContentDatas() const;
    /// Replaces all contents. Of two with one id, the first stays and the second is logged.
    void LoadContents(const std::vector<pb::KuvoContent>& contents);

    // ---- Points

    /// The points that their own switch shows and that are enabled, in ring order, also those a hidden layer keeps out
    /// of sight.
    std::vector<Ref<ArchivePoint>> GetCurrentPoints() const;
    std::vector<pb::Point3DExt> GetCurPointsDatas() const;
    /// Shows `data` on the last point that is hidden by its own switch and by no display layer, or on a new one when
    /// there is none, and returns it.
    Ref<ArchivePoint> AddPoint(pb::Point3DExt data);
    void DeletePoint(ArchivePoint& point);
    /// Has every point find its objects again. Each point's bindings are replaced, never added to.
    void ReBindPoints();
    /// Hides every point and drops its bindings.
    void DisableAllPoint();
    /// Ends every play where it is: the points are about to take other states, which their own taps will play.
    void StopPlaying();

    // ---- Bindings. A position that no binding has changes nothing.

    /// Records the present animation of the object with that archive index into the point. An object that does not
    /// exist or has no animation is not bound.
    void BindObj(ArchivePoint& point, int objIndex);
    void UpDateBindInfo(ArchivePoint& point, int bindIndex);
    void UnBindObject(ArchivePoint& point, int bindIndex);
    void BindContent(ArchivePoint& point, const std::string& contentID);

    /// Plays the point's animations on their objects, a frame at a time, then loads its bound content. Playing a point
    /// again stops its earlier playing first, and so does giving the points other states (`LoadContent`,
    /// `DisableAllPoint`): a play cut short loads nothing.
    void PlayPoint(ArchivePoint& point);
    /// Whether that point is being played.
    bool IsPlaying(const ArchivePoint& point) const;

    /// The routine that the last `PlayPoint` started; it may have ended.
    RoutineHandle playCor;

private:
    Routine PlayPointEvent(Ref<ArchivePoint> point);

    /// The playing routine of each point that has been played, by point.
    std::vector<std::pair<Ref<ArchivePoint>, RoutineHandle>> playCors_;
};

}  // namespace Kuvo3
