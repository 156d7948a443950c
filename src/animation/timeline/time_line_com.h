#pragma once

#include <optional>
#include <string>

#include "animation/curves/animation_layer.h"
#include "animation/curves/clip_frame_data.h"
#include "core/world/com_singleton.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

class ArchiveBase;

/// Keeps the timeline's tracks and clips.
class TimeLineCom final : public ComSingleton<TimeLineCom> {
public:
    /// Gives a new object tracks for the clips and the effect that its model brings along.
    void CreateDefaultTrackForArchvieBase(ArchiveBase& archive);
    void OnTimelineClipOperation(const pb::TimelineClipOperation& request);
    /// Destroys the tracks that are bound to the object with that index, which is being deleted.
    void CheckDeleteObject(int index);
    /// The timeline as a scene file keeps it, and back.
    pb::SceneTimelineAsset GetData() const;
    void CreateTimeLineAssetByData(const pb::SceneTimelineAsset& data);

    /// What the object's animation track mixes at the timeline's current frame; none without such a track.
    std::optional<ClipFrameSet> GetCurrentFrameData(int index);
    /// The value that the object's clips give that channel of the transform at the frame; `value` when none drives it.
    float GetMixFrameValue(int index, int frame, Ref<Transform> transform, const std::string& keyName, float value);
    /// All clips of the object's animation track combined into one set of nodes; none without such a track.
    std::optional<NodeMap> GetMixClipsData(int index);
    /// What the object's face-drive track gives at the timeline's current frame; none without such a track.
    std::optional<ClipFrameData> GetCurrentFaceDriveData(int index);
    /// The record of the object's track of that kind, with its clips; none without such a track.
    std::optional<pb::KuvoTimeLineTrack> GetTrackData(int index, pb::KuvoTimelineTrackType kind);
};

}  // namespace Kuvo3
