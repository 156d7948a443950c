#include "animation/timeline/time_line_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void TimeLineCom::CreateDefaultTrackForArchvieBase(ArchiveBase&) {
    NotBuilt("TimeLineCom::CreateDefaultTrackForArchvieBase");
}

void TimeLineCom::OnTimelineClipOperation(const pb::TimelineClipOperation&) {
    NotBuilt("TimeLineCom::OnTimelineClipOperation");
}

pb::SceneTimelineAsset TimeLineCom::GetData() const {
    NotBuilt("TimeLineCom::GetData");
    return {};
}

void TimeLineCom::CreateTimeLineAssetByData(const pb::SceneTimelineAsset&) {
    NotBuilt("TimeLineCom::CreateTimeLineAssetByData");
}

}  // namespace Kuvo3
