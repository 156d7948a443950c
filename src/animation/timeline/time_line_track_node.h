#pragma once

#include <memory>

#include "animation/timeline/kuvo_track.h"

namespace platform {
class AudioClip;
}

namespace Kuvo3 {

class ArchiveBase;
struct DecodedMotion;

/// One track of the timeline: its mixer with the clips, and the object that the track drives.
class TimeLineTrackNode {
public:
    /// A track of the record's kind with the record's clips, at their own times; null for a kind that has no clips.
    static std::unique_ptr<TimeLineTrackNode> CreateTrack(Ref<SceneObject> owner, const pb::KuvoTimeLineTrack& record,
                                                          Ref<ArchiveBase> bound, Ref<SceneObject> boundObject = {});
    ~TimeLineTrackNode();

    KuvoTrack& GetTrack() const { return *mixer_; }
    int BindingIndex() const { return mixer_->bindingIndex; }
    int TrackIndex() const { return mixer_->trackindex; }
    pb::KuvoTimelineTrackType TrackType() const { return mixer_->trackType; }

    /// Adds the clip on the next port, placed after the track's last clip when `isAuto`, and returns its index.
    /// `audio` is a sound already at hand for a sound clip; without it the sound is read from the clip's path.
    int AddClip(pb::KuvoTimeLineClip data, bool isAuto, Shared<AudioClip> audio = {});
    /// The same for a clip of an animation track whose motion was decoded beforehand; −1 on another track.
    int AddClip(pb::KuvoTimeLineClip data, bool isAuto, DecodedMotion motion);
    /// The same with the root mode and the carried-on axes that the message names, none included, as a new clip does
    /// not take them: for a clip that was on a track before, saved, split or copied.
    int AddKeepingRootMode(const pb::KuvoTimeLineClip& data, bool isAuto);
    KuvoClip* GetClip(int clipIndex) const { return mixer_->ClipAt(clipIndex); }
    /// Where an automatically placed clip starts: the later of the play range's start and the end of the last clip.
    float GetLastTime() const;
    bool DeleteClip(int clipIndex);
    /// A copy of the clip starting at `newTime`; −1 without such a clip.
    int CopyClip(int oldIndex, float newTime);
    /// Replaces the clip by its two halves; −1, and nothing changes, when it cannot be cut there.
    int SpiltClip(int clipIndex, float splitTime);
    /// Clears `begin` to `end` seconds of the track's keyframe clips: one across an edge is cut there, and every one
    /// whose middle lies within goes. The model's own clips and effects stay.
    void ClearSpan(float begin, float end);
    pb::KuvoTimeLineTrack GetData() const { return mixer_->GetData(); }
    pb::KuvoTimeLineTrack GetOutline() const { return mixer_->GetOutline(); }
    /// Removes every clip and what it started. Dropping a track without it leaves the scene as it is, as at shutdown.
    void DestroySelf();

    /// Works out the track at `time` seconds.
    void Evaluate(float time) { mixer_->ProcessFrame(time, bound); }

    Ref<SceneObject> trackOwner;
    Ref<ArchiveBase> bound;        ///< The object that an animation or face-drive track drives.
    Ref<SceneObject> boundObject;  ///< A sound track's own object.

private:
    int AddClip(pb::KuvoTimeLineClip data, bool isAuto, Shared<AudioClip> audio, DecodedMotion* motion);

    std::unique_ptr<KuvoTrack> mixer_;
};

}  // namespace Kuvo3
