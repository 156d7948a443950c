#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/timeline/kuvo_clip.h"

namespace Kuvo3 {

class ArchiveBase;

/// The mixer of one timeline track: its clips by input port, and what it makes of them at an evaluated time.
///
/// Port 0 stays empty, so clip indexes start at 1. A removed clip leaves its port empty and no port is used twice.
class KuvoTrack {
public:
    virtual ~KuvoTrack() = default;

    int trackindex = 0;
    int bindingIndex = 0;
    std::string trakcName;
    pb::KuvoTimelineTrackType trackType = pb::AnimationTrack;
    std::vector<std::unique_ptr<KuvoClip>> inputs = std::vector<std::unique_ptr<KuvoClip>>(1);

    /// The track record with one entry per clip, under its port.
    pb::KuvoTimeLineTrack GetData() const;
    /// The same with each clip's outline (`KuvoClip::GetOutline`).
    pb::KuvoTimeLineTrack GetOutline() const;
    void SetData(const pb::KuvoTimeLineTrack& data);

    /// A new, empty clip of the kind that this track holds.
    virtual std::unique_ptr<KuvoClip> MakeClip() const = 0;
    /// Works out the track at `time` seconds for the object it is bound to, which may be empty.
    virtual void ProcessFrame(float time, Ref<ArchiveBase> bound) = 0;

    /// The clip at that port; null for an empty port or one outside the inputs.
    KuvoClip* ClipAt(int port) const;

private:
    pb::KuvoTimeLineTrack Record(std::optional<pb::KuvoTimeLineClip> (KuvoClip::*clipRecord)() const) const;
};

}  // namespace Kuvo3
