#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/curves/clip_frame_data.h"
#include "animation/timeline/kuvo_clip.h"
#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

class ArchiveActor;
class ArchiveBase;
class KuvoAudioBehaviour;
class TimeLineTrackNode;
struct DecodedMotion;

/// Keeps the scene timeline: per object an animation track, a sound track and a face-drive track of clips.
///
/// Nothing plays by itself. `Evaluate` works the tracks out at a frame, and every animated object then takes what its
/// tracks give when "PLAY_FRAME" poses it; `AnimCom::Seek` does both. A track is known by its bound object's index and
/// its kind, and a clip by its index on the track. The tracks are saved with the scene and replaced on every load.
class TimeLineCom final : public ComSingleton<TimeLineCom> {
public:
    using FaceCallback = std::function<void(std::optional<pb::KuvoTransform>)>;

    TimeLineCom();
    ~TimeLineCom() override;

    /// Whether the timeline plays, as opposed to being scrubbed. Each engine has its own, false when it starts.
    static bool& isPlaying();

    std::vector<Ref<ArchiveBase>> curPlayList;  ///< What the animation tracks posed at the last evaluation.
    std::vector<std::unique_ptr<TimeLineTrackNode>> curTracks;
    std::vector<pb::TimelineGroupInfo> groupInfos;
    std::optional<pb::TimelineClipOperation> copyClipMsg;
    Ref<SceneObject> audioOwner;  ///< "Audio", which holds the listener and every sound.
    bool IsNeedUpdate = false;
    KuvoClip* editingClip = nullptr;
    /// The kinds of object that a bake of the whole scene takes.
    static constexpr pb::NodeType recordNodeType[] = {pb::Actor, pb::Prop,  pb::Camera, pb::Light,
                                                      pb::Quad,  pb::Group, pb::Scene};
    /// The keys that the running bake collects, per object and bone; empty once they have been loaded.
    OrderedMap<Ref<ArchiveBase>, NodeMap> allAnimationDic;
    int editingIndex = 0;  ///< The object whose clip is being edited.
    RoutineHandle bakeCor;
    int bakeShownFrame = 0;  ///< The frame that the user was at when the running bake, or the one it replaced, began.

    static int CurrentFrame();
    static int FrameRate() { return 24; }
    static float currentTime() { return static_cast<float>(CurrentFrame()) / FrameRate(); }

    /// Works out every track at the frame, for the objects to take when they are posed there.
    void Evaluate(float frame);
    void AddToPlayList(ArchiveBase& archive);

    // ---- Tracks

    /// The object's track of that kind, made when missing; null for a kind that holds no clips.
    TimeLineTrackNode* AddTrack(int objIndex, const std::string& name, pb::KuvoTimelineTrackType kind);
    /// Adds the clip to the object's track of that kind, if there is one. It goes after the track's last clip when
    /// `isAuto` says so; by default when the preference says so and the track already holds a clip.
    int AddClip(int objIndex, pb::KuvoTimelineTrackType kind, const pb::KuvoTimeLineClip& clip,
                std::optional<bool> isAuto = std::nullopt);
    TimeLineTrackNode* GetTrack(int objIndex, pb::KuvoTimelineTrackType kind) const;
    bool HasTrack(int objIndex, pb::KuvoTimelineTrackType kind) const { return GetTrack(objIndex, kind); }
    std::optional<pb::KuvoTimeLineTrack> GetTrackData(int objIndex, pb::KuvoTimelineTrackType kind) const;
    void RemoveTrack(int objIndex, pb::KuvoTimelineTrackType kind);
    /// Makes a track again from its saved form, under its saved index; an existing track of that object and kind is
    /// kept instead.
    TimeLineTrackNode* AddTrackByData(const pb::KuvoTimeLineTrack& record);
    /// Removes the animation and face-drive tracks of the object with that index, which is being deleted.
    void CheckDeleteObject(int index);
    /// Gives the object with index `heir`, which takes the place of the one with index `old`, the old one's animation
    /// and face-drive clips, so that what played on the old object plays on the new one. Call it while the old object
    /// is still there: its clips are read from it.
    void HandOver(int old, int heir);
    void OnArchiveBaseDestory(int) {}

    /// Gives a new object a track of the clips that its model brings along.
    void CreateDefaultTrackForArchvieBase(ArchiveBase& archive);
    void OnTimelineClipOperation(const pb::TimelineClipOperation& request);
    /// What `TimelineClipOperation` Add does with a motion clip for the object's animation track, with a motion
    /// decoded beforehand in place of the one that the clip's data would hold: the clip index, −1 when none was added.
    int AddAnimationClip(int objIndex, pb::KuvoTimeLineClip data, DecodedMotion motion);

    // ---- Saved form

    pb::SceneTimelineAsset GetData() const;
    /// The same with each clip's outline, as the editor's rows show it (`KuvoClip::GetOutline`).
    pb::SceneTimelineAsset GetOutline() const;
    void CreateTimeLineAssetByData(const pb::SceneTimelineAsset& data);
    /// Reads a timeline from a file instead; a file that cannot be read leaves an empty timeline.
    void LoadAsset(const std::string& path);
    /// An empty timeline, as after every scene load.
    void Reset() { CreateAsset("Kuvo"); }
    void CreateAsset(const std::string& name);

    // ---- What the tracks give

    /// What the object's animation track mixed at the last evaluation; none without such a track or mix.
    std::optional<ClipFrameSet> GetCurrentFrameData(int index);
    /// All the clips of the object's animation track as one key per frame.
    std::optional<NodeMap> GetMixClipsData(int index);
    /// Whether the object's animation clips pose it at the frame, which is when its layers play over them.
    bool ClipsPoseAt(int index, int frame);
    /// The value that the object's clips give that channel of the transform at the frame; `value` when none drives it.
    float GetMixFrameValue(int index, int frame, Ref<Transform> transform, const std::string& keyName, float value);
    std::optional<ClipFrameData> GetCurrentFaceDriveData(int index);
    /// Shows that frame of the clip being edited.
    void PlayEditClipFrame(float frame);

    // ---- Sound

    /// Records the actor's face while the sound drives its lip sync, and hands the recording to `callback`. A sound
    /// deleted meanwhile hands over the face recorded so far; an actor deleted meanwhile gets no call.
    void AudioToFaceFrame(ArchiveActor& actor, KuvoAudioBehaviour& soundClip, FaceCallback callback);
    /// Reads the sound clip's audio in the background and gives it to the clip once it is there.
    void LoadClipAudio(KuvoAudioBehaviour& sound, const std::string& path);

    // ---- Baking

    /// Keys every listed object at every frame of [beginFrame, endFrame) as the timeline poses it, then turns those
    /// keys into clips.
    void StartBake(int beginFrame, int endFrame, std::vector<Ref<ArchiveBase>> list);
    bool IsBaking() const { return bakeCor.IsRunning(); }

    // ---- Undo

    // Clip and track edits are not part of the scene's undo history, so the timeline keeps none of its own: these
    // are what the editor's timeline calls, and there is nothing for them to do.
    void PushUndo(const std::string&, const google::protobuf::Any&) {}
    void PushRedo(const std::string&, const google::protobuf::Any&) {}
    void Undo() {}
    void Redo() {}

    /// Ends the open clip edit, keeping what it changed, when the clip being edited is on that track: before the track
    /// loses clips, or the object's own keys are worked on.
    void EndEditOn(const TimeLineTrackNode& track);

private:
    void OnCreate() override;
    void OnTimelineAssetOperation(const pb::TimelineAssetOperation& request);
    void OnTimelineTrackOperation(const pb::TimelineTrackOperation& request);

    /// Bakes the play range, its stop frame included, of the selection, or of every animated or constrained object when
    /// nothing is selected.
    void BakeAllAnimInScene();
    /// Ends the open clip edit, keeping what it changed.
    void EndEdit();
    /// A host's clip, on its object's track of its kind, made if need be. A clip that the track cannot play, or one
    /// for an object that is not there, is refused with a warning and leaves the timeline as it was.
    void Add(const pb::TimelineClipOperation& request);
    void Paste(const pb::TimelineClipOperation& request);
    pb::SceneTimelineAsset Record(bool outline) const;
    void JoinGroup(const TimeLineTrackNode& track, const ArchiveBase& archive);
    void LeaveGroups(int trackIndex);
    Routine UpdateLipSync();
    Routine GenerateAllAnimationsInScene(int beginFrame, int endFrame, std::vector<Ref<ArchiveBase>> list);
};

}  // namespace Kuvo3
