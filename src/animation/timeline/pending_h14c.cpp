/*
 * Each method passes its name to NotBuilt; the two that return a track then give null, so callers
 * must test the pointer.
 */
#include "animation/timeline/time_line_com.h"
#include "core/not_built.h"

namespace Kuvo3 {

TimeLineTrackNode* TimeLineCom::GetTrack(int, pb::KuvoTimelineTrackType) {
    NotBuilt("TimeLineCom::GetTrack");
    return nullptr;
}

TimeLineTrackNode* TimeLineCom::AddTrack(int, const std::string&, pb::KuvoTimelineTrackType) {
    NotBuilt("TimeLineCom::AddTrack");
    return nullptr;
}

void TimeLineCom::AddClip(int, pb::KuvoTimelineTrackType, const pb::KuvoTimeLineClip&) {
    NotBuilt("TimeLineCom::AddClip");
}

}  // namespace Kuvo3
