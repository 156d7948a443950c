/*
 * Each query passes its name to NotBuilt and then returns nullopt for whatever index or kind it
 * gets, so callers must handle an empty result.
 */
#include "animation/timeline/time_line_com.h"
#include "core/not_built.h"

namespace Kuvo3 {

std::optional<NodeMap> TimeLineCom::GetMixClipsData(int) {
    NotBuilt("TimeLineCom::GetMixClipsData");
    return std::nullopt;
}

std::optional<ClipFrameData> TimeLineCom::GetCurrentFaceDriveData(int) {
    NotBuilt("TimeLineCom::GetCurrentFaceDriveData");
    return std::nullopt;
}

std::optional<pb::KuvoTimeLineTrack> TimeLineCom::GetTrackData(int, pb::KuvoTimelineTrackType) {
    NotBuilt("TimeLineCom::GetTrackData");
    return std::nullopt;
}

}  // namespace Kuvo3
