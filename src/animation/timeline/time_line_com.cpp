/*
 * Keeps the scene's tracks in `curTracks` and works them out for a frame. Evaluate runs each
 * track's mixer, and the queries near the end read what the mixers then hold or ask them for a
 * frame of their own. Tracks come from AddTrack for new content and from AddTrackByData for saved
 * records; both keep to one track per object index and kind, and both enter the track in the
 * editor's groups. CreateAsset is the one place that empties everything, so each load goes through
 * it before any track is added.
 */
#include "animation/timeline/time_line_com.h"

#include <algorithm>
#include <limits>

#include "animation/keys/anim_com.h"
#include "animation/timeline/face_drive_track_behaviour.h"
#include "animation/timeline/kuvo_animation_mixer_behaviour.h"
#include "animation/timeline/kuvo_audio_behaviour.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "messages/ordered_map.h"
#include "platform/animation/clip_player.h"
#include "platform/base/engine_local.h"
#include "platform/particles/particle_emitter.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

// CreateAsset makes one group from each entry, and JoinGroup compares the number with an archive's
// `nodeType`. The numbers therefore have to agree with pb::NodeType; an object whose type has no
// group here joins none.
constexpr std::pair<const char*, int> kGroups[] = {{"Actor", 1}, {"Prop", 2}, {"Camera", 3}, {"Light", 4}};

// Both ways of adding a track ask this before they create anything, so a refused kind leaves no
// scene object behind.
bool IsBuiltKind(pb::KuvoTimelineTrackType kind) {
    return kind == pb::AnimationTrack || kind == pb::SoundTrack || kind == pb::FaceDriveTrack;
}

// Held through EngineLocal, which is how each engine gets a flag of its own that starts out false.
struct PlayState {
    bool isPlaying = false;
};

}  // namespace

TimeLineCom::TimeLineCom() = default;
TimeLineCom::~TimeLineCom() = default;

bool& TimeLineCom::isPlaying() { return EngineLocal<PlayState>().isPlaying; }

int TimeLineCom::CurrentFrame() { return KuvoLab::AnimModel::Instance().TimeLine_Frame; }

void TimeLineCom::OnCreate() {
    Listen(pb::Command::TimelineAssetOperation, &TimeLineCom::OnTimelineAssetOperation);
    Listen(pb::Command::TimelineTrackOperation, &TimeLineCom::OnTimelineTrackOperation);
    Listen(pb::Command::TimelineClipOperation, &TimeLineCom::OnTimelineClipOperation);
    // Without a scene component there is no load event to listen to, and the timeline is then
    // reset only when something calls for it.
    if (const Ref<SceneCom> scenes = World::Com<SceneCom>()) {
        scenes->finLoadScene.Add(this, [this](const std::string&) { Reset(); });
    }
    // Creates the groups and `audioOwner`, so that tracks can be added before any scene has been
    // loaded.
    CreateAsset("Kuvo");
    StartRoutine(UpdateLipSync());
}

// ---- Evaluation

void TimeLineCom::Evaluate(float frame) {
    // The list describes one evaluation only; an object left over from the previous frame could
    // otherwise still decide the camera below.
    curPlayList.clear();
    // Clips are timed in seconds: at 24 frames a second, frame 36 becomes 1.5.
    const float time = frame / static_cast<float>(FrameRate());
    for (const auto& track : curTracks) track->Evaluate(time);

    // Of the cameras in the play list the one with the lowest `cameraIndex` is shown: with cameras
    // 3 and 1 posed, it is 1. When no camera is posed, the view camera stays what it was.
    Ref<ArchiveCamera> shown;
    for (const Ref<ArchiveBase>& archive : curPlayList) {
        if (!archive || archive->nodeType != pb::Camera) continue;
        const Ref<ArchiveCamera> camera = archive->GetComponent<ArchiveCamera>();
        if (camera && (!shown || camera->cameraIndex < shown->cameraIndex)) shown = camera;
    }
    if (shown) {
        if (const Ref<CameraCom> cameras = World::Com<CameraCom>()) cameras->SetTimerViewCamera(shown->cameraIndex);
    }
    IsNeedUpdate = true;
}

// Lists an archive once however often it is added, and keeps the order of first addition.
void TimeLineCom::AddToPlayList(ArchiveBase& archive) {
    const Ref<ArchiveBase> ref(archive);
    if (std::ranges::find(curPlayList, ref) == curPlayList.end()) curPlayList.push_back(ref);
}

// ---- Tracks

TimeLineTrackNode* TimeLineCom::GetTrack(int objIndex, pb::KuvoTimelineTrackType kind) const {
    // A linear search in which the first match wins; the adding methods look here first, so they
    // never make a second track of the same object and kind.
    for (const auto& track : curTracks) {
        if (track->BindingIndex() == objIndex && track->TrackType() == kind) return track.get();
    }
    return nullptr;
}

std::optional<pb::KuvoTimeLineTrack> TimeLineCom::GetTrackData(int objIndex, pb::KuvoTimelineTrackType kind) const {
    const TimeLineTrackNode* track = GetTrack(objIndex, kind);
    if (!track) return std::nullopt;
    return track->GetData();
}

// Adds the index only where it is missing, so joining twice does no harm.
void TimeLineCom::JoinGroup(const TimeLineTrackNode& track, const ArchiveBase& archive) {
    for (pb::TimelineGroupInfo& group : groupInfos) {
        if (group.groupindex() != archive.nodeType) continue;
        const auto& members = group.membertracksindex();
        if (std::ranges::find(members, track.TrackIndex()) == members.end()) {
            group.add_membertracksindex(track.TrackIndex());
        }
    }
}

// Looks through all groups rather than one by node type, so it needs no archive and works when the
// track's object is already gone.
void TimeLineCom::LeaveGroups(int trackIndex) {
    for (pb::TimelineGroupInfo& group : groupInfos) {
        auto* members = group.mutable_membertracksindex();
        members->erase(std::remove(members->begin(), members->end(), trackIndex), members->end());
    }
}

TimeLineTrackNode* TimeLineCom::AddTrack(int objIndex, const std::string& name, pb::KuvoTimelineTrackType kind) {
    // An existing track is returned as it is, and `name` is then ignored.
    if (TimeLineTrackNode* existing = GetTrack(objIndex, kind)) return existing;
    if (!IsBuiltKind(kind)) return nullptr;
    pb::KuvoTimeLineTrack record;
    record.set_trackname(name);
    record.set_type(kind);
    record.set_bindingindex(objIndex);
    // Groups and the editor's rows know a track by its index, so a new one never takes the index of a track that is
    // still there (the count would repeat one after a track goes).
    int unused = 0;
    // With tracks 0 and 2 left, the new one gets 3, where the count would give 2 again. The index
    // of a removed last track can come back, since no track holds it any more.
    for (const std::unique_ptr<TimeLineTrackNode>& other : curTracks)
        unused = std::max(unused, other->TrackIndex() + 1);
    record.set_trackindex(unused);

    Ref<ArchiveBase> bound;
    Ref<SceneObject> soundObject;
    // A sound track is bound to no archive; it gets a scene object of its own under `audioOwner`
    // instead, and so joins no group.
    if (kind == pb::SoundTrack) {
        soundObject = SceneObject::Create(name, audioOwner ? Ref<Transform>(audioOwner->GetTransform()) : nullptr);
    } else {
        bound = Ring::Get().Find<ArchiveBase>(objIndex);
    }
    std::unique_ptr<TimeLineTrackNode> track = TimeLineTrackNode::CreateTrack(GetObject(), record, bound, soundObject);
    if (!track) return nullptr;
    // Has to come before the move below, which leaves `track` null.
    if (bound) JoinGroup(*track, *bound);
    curTracks.push_back(std::move(track));
    // The nodes are held by pointer, so this address stays good when the vector grows, until the
    // track is removed or the timeline is replaced.
    return curTracks.back().get();
}

TimeLineTrackNode* TimeLineCom::AddTrackByData(const pb::KuvoTimeLineTrack& record) {
    // The record is dropped whole in this case: its clips are not merged into the existing track.
    if (TimeLineTrackNode* existing = GetTrack(record.bindingindex(), record.type())) return existing;
    if (!IsBuiltKind(record.type())) {
        LogWarning("A saved timeline track of kind {} plays nothing and is left out", static_cast<int>(record.type()));
        return nullptr;
    }
    // Face-drive tracks are bound again as well, so that a reloaded face still plays.
    const Ref<ArchiveBase> bound =
        record.type() == pb::SoundTrack ? nullptr : Ring::Get().Find<ArchiveBase>(record.bindingindex());
    Ref<SceneObject> soundObject;
    if (record.type() == pb::SoundTrack) {
        soundObject =
            SceneObject::Create(record.trackname(), audioOwner ? Ref<Transform>(audioOwner->GetTransform()) : nullptr);
    }
    std::unique_ptr<TimeLineTrackNode> track = TimeLineTrackNode::CreateTrack(GetObject(), record, bound, soundObject);
    if (!track) return nullptr;
    if (bound) JoinGroup(*track, *bound);
    curTracks.push_back(std::move(track));
    return curTracks.back().get();
}

int TimeLineCom::AddClip(int objIndex, pb::KuvoTimelineTrackType kind, const pb::KuvoTimeLineClip& clip,
                         std::optional<bool> isAuto) {
    TimeLineTrackNode* track = GetTrack(objIndex, kind);
    if (!track) return -1;
    // A clip made from what the object had keeps its time on a track of its own.
    bool hasClips = false;
    // The size of `inputs` would not do here, as port 0 is always empty and removed clips leave
    // empty ports behind.
    for (const auto& input : track->GetTrack().inputs) hasClips = hasClips || input;
    // An explicit `isAuto` overrules both the preference and the check for clips.
    const bool automatic = isAuto.value_or(PreferenceSettingCom::Values().isAutoClip && hasClips);
    return track->AddClip(clip, automatic);
}

void TimeLineCom::RemoveTrack(int objIndex, pb::KuvoTimelineTrackType kind) {
    for (auto it = curTracks.begin(); it != curTracks.end(); ++it) {
        if ((*it)->BindingIndex() != objIndex || (*it)->TrackType() != kind) continue;
        // The edit is closed while its clip still exists, and the groups are left while the node
        // can still give its index. Erasing invalidates the iterator, hence the return straight
        // after it.
        EndEditOn(**it);
        (*it)->DestroySelf();
        LeaveGroups((*it)->TrackIndex());
        curTracks.erase(it);
        return;
    }
}

void TimeLineCom::CheckDeleteObject(int index) {
    // Sound tracks number themselves and belong to no object, so only the object's own kinds go.
    for (const pb::KuvoTimelineTrackType kind : {pb::AnimationTrack, pb::FaceDriveTrack}) RemoveTrack(index, kind);
}

void TimeLineCom::HandOver(int old, int heir) {
    if (old == heir) return;
    for (const pb::KuvoTimelineTrackType kind : {pb::AnimationTrack, pb::FaceDriveTrack}) {
        TimeLineTrackNode* track = GetTrack(old, kind);
        if (!track) continue;
        // Comes before the record is taken, so that the changes of an open edit are in it.
        EndEditOn(*track);
        // Saved and read back, the clips' keys find the new object's own parts, as in a scene that is opened again.
        pb::KuvoTimeLineTrack record = track->GetData();
        // The record is a copy and outlives the track. With the track gone its index is free, and
        // AddTrackByData can use it again for the heir.
        RemoveTrack(old, kind);
        if (kind == pb::AnimationTrack) {
            // A clip of the old model's own motion or effect has nothing to play on another model, which brings its
            // own.
            auto* clips = record.mutable_clips();
            // Runs backwards because a deletion shifts the later entries down: removing entry 2 of
            // 5 moves 3 and 4, which have already been looked at.
            for (int c = clips->size(); c-- > 0;) {
                const pb::KuvoTimeLineClip& clip = clips->Get(c).value();
                pb::AnimationClipExt ext;
                // A clip without data, or with data of another type, is kept.
                if (clip.has_clipdata() && clip.clipdata().UnpackTo(&ext) &&
                    ext.cliptype() != pb::AnimationClipExt::Kuvo) {
                    // `clip` refers into the list, so its name is logged before the entry is
                    // deleted.
                    Log("The clip {} played the replaced model's own content and is left out", clip.clipname());
                    clips->DeleteSubrange(c, 1);
                }
            }
        }
        // An heir with a track of that kind keeps it and gains the clips. Otherwise the whole
        // record is bound to the heir and rebuilt, unless no clip is left, which would only make
        // an empty track.
        if (TimeLineTrackNode* own = GetTrack(heir, kind)) {
            for (const auto& entry : record.clips()) own->AddKeepingRootMode(entry.value(), false);
        } else if (!record.clips().empty()) {
            record.set_bindingindex(heir);
            AddTrackByData(record);
        }
    }
    // A sound that moved the old figure's lips moves the new one's.
    for (const auto& track : curTracks) {
        if (track->TrackType() != pb::SoundTrack) continue;
        for (const auto& input : track->GetTrack().inputs) {
            auto* sound = dynamic_cast<KuvoAudioBehaviour*>(input.get());
            // The cast gives null for an empty port, so those are passed over here too.
            if (!sound || std::ranges::find(sound->bindActorsIndex, old) == sound->bindActorsIndex.end()) continue;
            pb::AudioClipExt actors;
            // The heir takes the old actor's place and is listed once: with actors 4, 7 and 9, old
            // 4 and heir 7, the 4 becomes 7, the 7 is skipped and the result is 7, 9.
            for (const int index : sound->bindActorsIndex) {
                if (index != heir) actors.add_bindingindex(index == old ? heir : index);
            }
            pb::KuvoTimeLineClip binding;
            binding.mutable_clipdata()->PackFrom(actors);
            // The key limits the change to the bound actors, so the rest of this otherwise blank
            // record does not overwrite the clip.
            sound->SetData(binding, "BindingIndex");
        }
    }
}

// Lays the player's clips one after another with a gap of 0.1 seconds: lengths of 2 and 1.5 give 0
// to 2 and 2.1 to 3.6. The track is made with the first clip, so a model that brings none gets no
// track.
void TimeLineCom::CreateDefaultTrackForArchvieBase(ArchiveBase& archive) {
    const auto add = [&](const std::string& name, float begin, float end, pb::AnimationClipExt::PlayMode mode,
                         pb::AnimationClipExt::ClipType type) {
        pb::KuvoTimeLineClip clip;
        clip.set_clipname(name);
        clip.set_begin(begin);
        clip.set_end(end);
        pb::AnimationClipExt ext;
        ext.set_playmode(mode);
        ext.set_cliptype(type);
        clip.mutable_clipdata()->PackFrom(ext);
        if (TimeLineTrackNode* track = AddTrack(archive.index, archive.GetName(), pb::AnimationTrack)) {
            track->AddClip(clip, false);
        }
    };
    const Ref<ClipPlayer> player = archive.GetComponentInChildren<ClipPlayer>(Inactive::Include);
    float start = 0;
    for (const ClipState& state : player ? player->States() : std::vector<ClipState>{}) {
        // A state without a clip takes up no time on the track.
        if (!state.clip) continue;
        const float length = state.clip->Length();
        add(state.name, start, start + length, pb::AnimationClipExt::Stop, pb::AnimationClipExt::Vexa);
        start += length + 0.1f;
    }
    const Ref<ParticleEmitter> particles = archive.GetComponentInChildren<ParticleEmitter>();
    if (particles && particles->GetObject().IsActiveInHierarchy()) {
        const ParticleSettings& settings = particles->settings;
        // The effect starts at 0 alongside the other clips and lasts until a particle emitted at
        // the very end has lived its longest: a duration of 3 and a lifetime of up to 2 give 5
        // seconds.
        add(particles->GetName(), 0, settings.duration + settings.lifetime.max,
            settings.loop ? pb::AnimationClipExt::Loop : pb::AnimationClipExt::Stop, pb::AnimationClipExt::Particle);
    }
}

// ---- Saved form

pb::SceneTimelineAsset TimeLineCom::GetData() const { return Record(false); }

pb::SceneTimelineAsset TimeLineCom::GetOutline() const { return Record(true); }

// Files the tracks under their binding index first and their kind second, the two levels that
// CreateTimeLineAssetByData walks through. An object's first track creates its entry, and its
// other kinds go into the same one.
pb::SceneTimelineAsset TimeLineCom::Record(bool outline) const {
    pb::SceneTimelineAsset asset;
    for (const auto& track : curTracks) {
        auto* entry = MapFind(*asset.mutable_scenetracks(), track->BindingIndex());
        if (!entry) {
            entry = asset.add_scenetracks();
            entry->set_key(track->BindingIndex());
        }
        MapSet(*entry->mutable_value()->mutable_tracks(), static_cast<int>(track->TrackType()),
               outline ? track->GetOutline() : track->GetData());
    }
    for (const pb::TimelineGroupInfo& group : groupInfos) *asset.add_groupinfos() = group;
    return asset;
}

void TimeLineCom::CreateTimeLineAssetByData(const pb::SceneTimelineAsset& data) {
    // Clears the old tracks first; any that stayed would be kept by AddTrackByData in place of the
    // saved ones.
    CreateAsset(data.name());
    for (const auto& entry : data.scenetracks()) {
        for (const auto& track : entry.value().tracks()) AddTrackByData(track.value());
    }
}

void TimeLineCom::LoadAsset(const std::string& path) {
    if (const std::optional<pb::SceneTimelineAsset> asset =
            ProtocalTools::ReadMsgFromFile<pb::SceneTimelineAsset>(path)) {
        CreateTimeLineAssetByData(*asset);
    } else {
        CreateAsset("Kuvo");
    }
}

void TimeLineCom::CreateAsset(const std::string&) {
    // An edit or a bake of the old scene is dropped: its objects are gone or about to go.
    editingClip = nullptr;
    // The bake stops before the keys it collects and the tracks it poses from are taken away.
    if (bakeCor.IsRunning()) bakeCor.Stop();
    allAnimationDic.clear();
    // Each track cleans up through DestroySelf before its node is freed, and while `audioOwner`,
    // the parent of the sound objects, is still there.
    for (const auto& track : curTracks) track->DestroySelf();
    curTracks.clear();
    groupInfos.clear();
    copyClipMsg.reset();
    for (const auto& [name, index] : kGroups) {
        pb::TimelineGroupInfo& group = groupInfos.emplace_back();
        group.set_groupname(name);
        group.set_groupindex(index);
    }
    if (audioOwner) audioOwner->Destroy();
    audioOwner = SceneObject::Create("Audio");
}

// ---- What the tracks give

namespace {
// Gives the track's mixer as the wanted type; null when there is no such track or its mixer is of
// another type.
template <class Mixer>
Mixer* MixerOf(const std::vector<std::unique_ptr<TimeLineTrackNode>>& tracks, int index,
               pb::KuvoTimelineTrackType kind) {
    for (const auto& track : tracks) {
        if (track->BindingIndex() == index && track->TrackType() == kind) {
            return dynamic_cast<Mixer*>(&track->GetTrack());
        }
    }
    return nullptr;
}
}  // namespace

// Hands out a copy of what the mixer holds, so it reflects the last Evaluate and not the current
// frame.
std::optional<ClipFrameSet> TimeLineCom::GetCurrentFrameData(int index) {
    auto* mixer = MixerOf<KuvoAnimationMixerBehaviour>(curTracks, index, pb::AnimationTrack);
    if (!mixer) return std::nullopt;
    return mixer->framedata;
}

std::optional<NodeMap> TimeLineCom::GetMixClipsData(int index) {
    const TimeLineTrackNode* track = GetTrack(index, pb::AnimationTrack);
    auto* mixer = track ? dynamic_cast<KuvoAnimationMixerBehaviour*>(&track->GetTrack()) : nullptr;
    if (!mixer) return std::nullopt;
    // A track that was never evaluated has not met its object yet.
    if (!mixer->animCom && track->bound) mixer->animCom = AnimCom::CheckAnimation(track->bound->GetTransform());
    return mixer->CombineAllClips();
}

// Asks the mixer for this very frame, so it does not depend on the last Evaluate.
bool TimeLineCom::ClipsPoseAt(int index, int frame) {
    auto* mixer = MixerOf<KuvoAnimationMixerBehaviour>(curTracks, index, pb::AnimationTrack);
    return mixer && mixer->GetMixFrameData(frame).has_value();
}

float TimeLineCom::GetMixFrameValue(int index, int frame, Ref<Transform> transform, const std::string& keyName,
                                    float value) {
    auto* mixer = MixerOf<KuvoAnimationMixerBehaviour>(curTracks, index, pb::AnimationTrack);
    if (!mixer) return value;
    const float mixed = mixer->GetMixFrameValue(frame, transform, keyName);
    // Negative infinity is the mixer's mark for a channel that nothing drives. A mixed 0 is a real
    // value and is returned as 0, not replaced by `value`.
    return mixed == -std::numeric_limits<float>::infinity() ? value : mixed;
}

std::optional<ClipFrameData> TimeLineCom::GetCurrentFaceDriveData(int index) {
    auto* mixer = MixerOf<FaceDriveTrackMixerBehaviour>(curTracks, index, pb::FaceDriveTrack);
    if (!mixer) return std::nullopt;
    return mixer->framedata;
}

void TimeLineCom::PlayEditClipFrame(float frame) {
    // The cast gives null both when no clip is being edited and when the edited one is no
    // animation clip; nothing happens then.
    if (auto* clip = dynamic_cast<KuvoAnimationBehaviour*>(editingClip)) clip->PlayEditFrame(frame);
}

}  // namespace Kuvo3
