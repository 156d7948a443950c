#include <cmath>

#include "animation/keys/anim_com.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/kuvo_animation_mixer_behaviour.h"
#include "animation/timeline/kuvo_audio_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "messages/unpack.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/lip_sync.h"
#include "platform/base/scoped.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

/// The message that a clip on a track of this kind holds, or null for a kind that holds no clips.
const google::protobuf::Descriptor* ClipContentOf(pb::KuvoTimelineTrackType kind) {
    switch (kind) {
        case pb::AnimationTrack: return pb::AnimationClipExt::descriptor();
        case pb::SoundTrack: return pb::AudioClipExt::descriptor();
        case pb::FaceDriveTrack: return pb::FaceDriveExt::descriptor();
        default: return nullptr;
    }
}

/// Whether the operation reads clip times that are no times: a clip would keep them, and so would the saved scene.
bool TakesTimesThatAreNoTimes(const pb::TimelineClipOperation& request) {
    using Op = pb::TimelineClipOperation;
    const pb::KuvoTimeLineClip& data = request.clipdata();
    switch (request.opertype()) {
        case Op::Add: return !std::isfinite(data.begin()) || !std::isfinite(data.end());
        case Op::Paste: return !std::isfinite(data.begin());
        case Op::Set:
            // Only a face-drive clip takes its times along with any other property.
            if (!request.key().empty() && request.key() != "Time" && request.tracktype() != pb::FaceDriveTrack) {
                return false;
            }
            return !std::isfinite(data.begin()) || !std::isfinite(data.end());
        default: return false;
    }
}

/// Why a clip of the timeline plays no sound, in the person's words: a sound that has left the MMD page's list or the
/// device since the clip was made, or one that does not decode.
std::string SilentClipInWords(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const std::string name = file.filename().string();
    std::error_code ignored;
    if (fs::exists(file, ignored)) {
        return fmt::format("音频“{}”无法读取，时间线上的片段没有声音：请用制作它的软件重新导出，再导入", name);
    }
    const fs::path inList = fs::weakly_canonical(file, ignored)
                                .lexically_relative(fs::weakly_canonical(KuvoLab::MMDModel::MMD_VOICE_PATH(), ignored));
    if (!inList.empty() && *inList.begin() != ".." && *inList.begin() != ".") {
        return fmt::format("作品里的音频“{}”已不在 音频 列表里，时间线上的片段没有声音：请重新导入它", name);
    }
    return fmt::format("音频“{}”的文件已经不在了，时间线上的片段没有声音：请重新导入它", name);
}

}  // namespace

void TimeLineCom::OnTimelineClipOperation(const pb::TimelineClipOperation& request) {
    using Op = pb::TimelineClipOperation;
    if (TakesTimesThatAreNoTimes(request)) {
        LogWarning("A clip cannot begin at {} and end at {} s: the {} is refused", request.clipdata().begin(),
                   request.clipdata().end(), Op::Opertype_Name(request.opertype()));
        return;
    }
    TimeLineTrackNode* track = GetTrack(request.objindex(), request.tracktype());
    KuvoClip* clip = track ? track->GetClip(request.clipindex()) : nullptr;
    switch (request.opertype()) {
        case Op::Add: Add(request); return;
        case Op::Copy:
        case Op::Cut:
            copyClipMsg.reset();
            if (clip) {
                if (std::optional<pb::KuvoTimeLineClip> data = clip->GetData()) {
                    copyClipMsg = request;
                    *copyClipMsg->mutable_clipdata() = std::move(*data);
                }
            }
            return;
        case Op::Paste: Paste(request); return;
        case Op::Delete:
            if (clip == editingClip && clip) EndEdit();
            if (track) track->DeleteClip(request.clipindex());
            return;
        case Op::Set:
            if (clip) clip->SetData(request.clipdata(), request.key());
            return;
        case Op::Edit:
            if (!clip) return;
            // One clip is edited at a time: the open edit is ended, and keeps its changes, first.
            if (editingClip) EndEdit();
            clip->BeginEdit();
            editingClip = clip;
            editingIndex = request.objindex();
            // A sound track's number names no object: the object that happens to carry it is not the one edited.
            if (const Ref<InputCom> input = World::Com<InputCom>(); input && request.tracktype() != pb::SoundTrack) {
                if (const Ref<GoEntity> entity = Ring::Get().GetGoEntity(request.objindex())) {
                    input->SelectTargetObject(entity, true, true, true);
                }
            }
            return;
        case Op::EndEdit: EndEdit(); return;
        case Op::Save:
            if (editingClip) editingClip->Save();
            return;
        case Op::Revert:
            if (editingClip) editingClip->Revert();
            return;
        case Op::Split:
            if (!clip) return;
            if (clip == editingClip) EndEdit();
            track->SpiltClip(request.clipindex(), currentTime());
            return;
        case Op::AnimationClipToFrame:
            if (auto* animation = dynamic_cast<KuvoAnimationBehaviour*>(clip)) {
                // The keys go to the object's base layer, which holds the keys of whichever of its clips is being
                // edited: that edit ends first, keeping its changes.
                EndEditOn(*track);
                // The root keeps the place and the turn that it carried on to from the clips before it.
                const auto* mixer = dynamic_cast<const KuvoAnimationMixerBehaviour*>(&track->GetTrack());
                animation->CovertToFrame([mixer, animation](float time) {
                    return mixer ? mixer->CarriedOn(*animation, time) : std::nullopt;
                });
                track->DeleteClip(request.clipindex());
            } else if (auto* sound = dynamic_cast<KuvoAudioBehaviour*>(clip)) {
                sound->CovertAudioToFaceFrame();
            }
            return;
        default: return;
    }
}

void TimeLineCom::Add(const pb::TimelineClipOperation& request) {
    const pb::KuvoTimelineTrackType kind = request.tracktype();
    const std::string kindName = pb::KuvoTimelineTrackType_Name(kind);
    const pb::KuvoTimeLineClip& data = request.clipdata();
    const google::protobuf::Descriptor* content = ClipContentOf(kind);
    if (!content) {
        LogWarning("A track of kind {} holds no clips: the clip {} is not added", kindName, data.clipname());
        return;
    }
    if (data.has_clipdata() && PackedType(data.clipdata()) != content) {
        const std::string& url = data.clipdata().type_url();
        LogWarning("The clip {} holds {}, which a track of kind {} cannot play: it is not added", data.clipname(),
                   url.substr(url.rfind('/') + 1), kindName);
        return;
    }
    // A sound track's number names no object; the other kinds move the object they are bound to.
    if (kind != pb::SoundTrack && !Ring::Get().Find<ArchiveBase>(request.objindex())) {
        LogWarning("There is no object {} to play the clip {}: it is not added", request.objindex(), data.clipname());
        return;
    }
    TimeLineTrackNode* track = GetTrack(request.objindex(), kind);
    const bool madeHere = !track;
    if (madeHere) track = AddTrack(request.objindex(), kindName, kind);
    if (!track) return;
    try {
        track->AddClip(data, PreferenceSettingCom::Values().isAutoClip);
    } catch (...) {
        // A clip that cannot be read takes its new track with it, so a failed add leaves the timeline as it was.
        if (madeHere) RemoveTrack(request.objindex(), kind);
        throw;
    }
}

int TimeLineCom::AddAnimationClip(int objIndex, pb::KuvoTimeLineClip data, DecodedMotion motion) {
    TimeLineTrackNode* track =
        AddTrack(objIndex, pb::KuvoTimelineTrackType_Name(pb::AnimationTrack), pb::AnimationTrack);
    return track ? track->AddClip(std::move(data), PreferenceSettingCom::Values().isAutoClip, std::move(motion)) : -1;
}

void TimeLineCom::Paste(const pb::TimelineClipOperation& request) {
    if (!copyClipMsg) return;
    TimeLineTrackNode* track = GetTrack(request.objindex(), request.tracktype());
    if (!track) return;
    if (copyClipMsg->tracktype() != request.tracktype()) {
        LogWarning("A clip of a {} cannot be pasted onto a {}",
                   pb::KuvoTimelineTrackType_Name(copyClipMsg->tracktype()),
                   pb::KuvoTimelineTrackType_Name(request.tracktype()));
        return;
    }
    const bool namesTheSource = copyClipMsg->objindex() == request.objindex() &&
                                copyClipMsg->tracktype() == request.tracktype() &&
                                copyClipMsg->clipindex() == request.clipindex() && track->GetClip(request.clipindex());
    if (namesTheSource) {
        track->CopyClip(request.clipindex(), request.clipdata().begin());
        if (copyClipMsg->opertype() == pb::TimelineClipOperation::Cut) {
            if (track->GetClip(request.clipindex()) == editingClip) EndEdit();
            track->DeleteClip(request.clipindex());
        }
        return;
    }
    // Anywhere else the copied clip is added as it was taken, and nothing is removed.
    pb::KuvoTimeLineClip record = copyClipMsg->clipdata();
    record.set_end(record.end() + request.clipdata().begin() - record.begin());
    record.set_begin(request.clipdata().begin());
    track->AddKeepingRootMode(record, PreferenceSettingCom::Values().isAutoClip);
}

void TimeLineCom::EndEdit() {
    KuvoClip* clip = std::exchange(editingClip, nullptr);
    if (clip) clip->EndEdit();
}

void TimeLineCom::EndEditOn(const TimeLineTrackNode& track) {
    if (!editingClip) return;
    for (const auto& input : track.GetTrack().inputs) {
        if (input.get() == editingClip) return EndEdit();
    }
}

void TimeLineCom::OnTimelineAssetOperation(const pb::TimelineAssetOperation& request) {
    if (request.opertype() == pb::TimelineAssetOperation::BakeAllAnimInScene) BakeAllAnimInScene();
}

void TimeLineCom::OnTimelineTrackOperation(const pb::TimelineTrackOperation& request) {
    // A track comes with its first clip and goes with its object; track commands change nothing.
    (void)GetTrack(request.objindex(), request.tracktype());
}

// ---- Sound

void TimeLineCom::LoadClipAudio(KuvoAudioBehaviour& sound, const std::string& path) {
    const Ref<SceneObject> holder = sound.sourceObject;
    pb::AudioClipExt ext;
    ext.set_clippath(path);
    // The clip is found again by its object, since it may be gone when the audio arrives.
    StartRoutine([this, holder, ext]() -> Routine {
        Shared<AudioClip> audio;
        try {
            audio = co_await AudioClip::Load(ext.clippath());
        } catch (const std::exception& error) {
            LogWarning("The sound of a timeline clip cannot be read: {}", error.what());
            // The clip keeps its place and plays nothing, which nothing else would show.
            co_return EventManager::Post(UIEvent::SHOW_TIPS, SilentClipInWords(ext.clippath()));
        }
        if (!holder) co_return;
        for (const auto& track : curTracks) {
            for (const auto& input : track->GetTrack().inputs) {
                auto* clip = dynamic_cast<KuvoAudioBehaviour*>(input.get());
                if (!clip || clip->sourceObject != holder) continue;
                const Ref<AudioSource> source = holder->GetComponent<AudioSource>();
                if (source) source->clip = audio;
                // The clip keeps its span, and its sound plays at its own speed.
                clip->Init(ext, holder);
            }
        }
    });
}

void TimeLineCom::AudioToFaceFrame(ArchiveActor& actor, KuvoAudioBehaviour& soundClip, FaceCallback callback) {
    const Ref<LipSync> lipSync = actor.GetComponentInChildren<LipSync>(Inactive::Include);
    if (!lipSync || !soundClip.source) {
        callback(std::nullopt);
        return;
    }
    const Ref<ArchiveActor> owner(actor);
    const Ref<AudioSource> source = soundClip.source;
    const int beginFrame = RoundToInt(soundClip.begin * 24), endFrame = RoundToInt(soundClip.end * 24);
    const float begin = soundClip.begin;
    StartRoutine([owner, lipSync, source, beginFrame, endFrame, begin, callback]() -> Routine {
        lipSync->source = source;
        pb::KuvoTransform face;
        face.set_relatepath("root");
        struct Shape {
            Ref<SkinnedMeshRenderer> mesh;
            int index = 0;
        };
        std::vector<Shape> shapes;
        for (const MouthExpression& expression : lipSync->expressions) {
            if (!expression.mesh || !expression.mesh->mesh) continue;
            const auto& blendShapes = expression.mesh->mesh->blendShapes;
            if (expression.blendShape < 0 || expression.blendShape >= std::ssize(blendShapes)) continue;
            // A shape's name may carry the names of its mesh and group before it; the curve takes the last part.
            std::string name = blendShapes[expression.blendShape].name;
            for (const char mark : {':', '.'}) {
                if (const size_t at = name.find(mark); at != std::string::npos) {
                    name = name.substr(at + 1);
                    if (const size_t next = name.find(mark); next != std::string::npos) name.resize(next);
                }
            }
            pb::KuvoCurve& curve = *face.add_curve();
            curve.set_channelname("set_blendshape_value");
            curve.set_keypath(name);
            shapes.push_back({expression.mesh, expression.blendShape});
        }
        {
            source->Play();
            if (owner) owner->LipSyncBegin();
            // The mouth is let go and the sound stopped however the recording ends: at the sound's end, when the sound
            // or the actor is deleted meanwhile, or when the routine is stopped.
            const ScopeExit letGo([owner, lipSync, source] {
                if (owner) owner->LipSyncStop();
                // The lips are released unless another sound took them meanwhile; those of a deleted sound hold a dead
                // source, which the actor does not see.
                if (lipSync && (!lipSync->source || lipSync->source == source)) {
                    lipSync->SetEnabled(false);
                    lipSync->source = nullptr;
                }
                if (source) source->Stop();
            });
            for (int i = beginFrame; i < endFrame; ++i) {
                const float t = static_cast<float>(i) / 24 - begin;
                source->SetTime(t);
                co_await NextFrame();
                co_await EndOfFrame();
                if (!source || !owner) {
                    Log("The face recording of a sound ends at {} s: its {} was deleted", t,
                        source ? "actor" : "sound");
                    break;
                }
                for (size_t c = 0; c < shapes.size(); ++c) {
                    pb::KuvoKeyframe& key = *face.mutable_curve(static_cast<int>(c))->add_framelist();
                    key.set_time(t);
                    key.set_value(shapes[c].mesh ? shapes[c].mesh->BlendShapeWeight(shapes[c].index) : 0);
                }
            }
        }
        // A face of a deleted actor has nowhere to go; a sound deleted midway leaves the face recorded so far.
        if (owner) callback(std::move(face));
    });
}

Routine TimeLineCom::UpdateLipSync() {
    for (;;) {
        while (!IsNeedUpdate) co_await NextFrame();
        // Taken now, so that a frame evaluated during the wait asks for a round of its own.
        IsNeedUpdate = false;
        const std::vector<Ref<ArchiveActor>> actors = Ring::Get().Collect<ArchiveActor>();
        for (const Ref<ArchiveActor>& actor : actors) {
            if (actor) actor->LipSyncBegin();
        }
        co_await Seconds(0.05);
        for (const Ref<ArchiveActor>& actor : actors) {
            if (actor) actor->LipSyncStop();
        }
    }
}

}  // namespace Kuvo3
