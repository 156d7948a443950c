#pragma once

#include <optional>
#include <string>

#include "animation/curves/clip_frame_data.h"
#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

class ArchiveBase;
class TimeLineTrackNode;

/// Keeps the timeline's tracks and clips.
class TimeLineCom final : public ComSingleton<TimeLineCom> {
public:
    /// Gives a new object tracks for the clips and the effect that its model brings along.
    void CreateDefaultTrackForArchvieBase(ArchiveBase& archive);
    void OnTimelineClipOperation(const pb::TimelineClipOperation& request);
    /// The object's first track of that kind; none when it has none.
    TimeLineTrackNode* GetTrack(int objIndex, pb::KuvoTimelineTrackType kind);
    /// The object's track of that kind, made with that name when it has none.
    TimeLineTrackNode* AddTrack(int objIndex, const std::string& name, pb::KuvoTimelineTrackType kind);
    /// Adds the clip to the object's track of that kind, when it has one.
    void AddClip(int objIndex, pb::KuvoTimelineTrackType kind, const pb::KuvoTimeLineClip& clip);
    /// Destroys the tracks that are bound to the object with that index, which is being deleted.
    void CheckDeleteObject(int index);
    /// The timeline as a scene file keeps it, and back.
    pb::SceneTimelineAsset GetData() const;
    void CreateTimeLineAssetByData(const pb::SceneTimelineAsset& data);

    /// What the object's animation track mixes at the timeline's current frame; none without such a track.
    std::optional<ClipFrameSet> GetCurrentFrameData(int index);
    /// The value that the object's clips give that channel of the transform at the frame; `value` when none drives it.
    float GetMixFrameValue(int index, int frame, Ref<Transform> transform, const std::string& keyName, float value);
};

}  // namespace Kuvo3
