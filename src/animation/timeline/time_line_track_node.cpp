#include "animation/timeline/time_line_track_node.h"

#include <cmath>

#include "animation/keys/anim_com.h"
#include "animation/timeline/face_drive_track_behaviour.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/kuvo_animation_mixer_behaviour.h"
#include "animation/timeline/kuvo_audio_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/preferences/preference_setting_com.h"
#include "messages/unpack.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace Kuvo3 {

std::unique_ptr<TimeLineTrackNode> TimeLineTrackNode::CreateTrack(Ref<SceneObject> owner,
                                                                  const pb::KuvoTimeLineTrack& record,
                                                                  Ref<ArchiveBase> bound,
                                                                  Ref<SceneObject> boundObject) {
    std::unique_ptr<KuvoTrack> mixer;
    switch (record.type()) {
        case pb::FaceDriveTrack: mixer = std::make_unique<FaceDriveTrackMixerBehaviour>(); break;
        case pb::SoundTrack: mixer = std::make_unique<KuvoAudioMixerBehaviour>(); break;
        case pb::AnimationTrack: mixer = std::make_unique<KuvoAnimationMixerBehaviour>(); break;
        default: return nullptr;
    }
    auto node = std::make_unique<TimeLineTrackNode>();
    node->trackOwner = owner;
    node->bound = bound;
    node->boundObject = boundObject;
    mixer->SetData(record);
    node->mixer_ = std::move(mixer);
    // A saved clip keeps its place, and its root mode.
    for (const auto& entry : record.clips()) node->AddKeepingRootMode(entry.value(), false);
    return node;
}

TimeLineTrackNode::~TimeLineTrackNode() = default;

float TimeLineTrackNode::GetLastTime() const {
    // The play range's start. Its frames count on the timeline's own base, as clip times do, whatever rate the
    // document plays at; the play rate only sets how fast those frames go by.
    const KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    float last = static_cast<float>(model.animPlayFrame) / static_cast<float>(TimeLineCom::FrameRate());
    for (const auto& clip : mixer_->inputs) {
        if (clip) last = std::max(last, clip->end);
    }
    return last;
}

int TimeLineTrackNode::AddClip(pb::KuvoTimeLineClip data, bool isAuto, Shared<AudioClip> audio) {
    return AddClip(std::move(data), isAuto, std::move(audio), nullptr);
}

int TimeLineTrackNode::AddClip(pb::KuvoTimeLineClip data, bool isAuto, DecodedMotion motion) {
    if (TrackType() != pb::AnimationTrack) return -1;
    return AddClip(std::move(data), isAuto, nullptr, &motion);
}

int TimeLineTrackNode::AddClip(pb::KuvoTimeLineClip data, bool isAuto, Shared<AudioClip> audio, DecodedMotion* motion) {
    const int port = static_cast<int>(mixer_->inputs.size());
    if (isAuto) {
        // The clip moves whole: its length stays, and an end of 0 is still worked out from the content.
        const float start = GetLastTime();
        if (data.end() != 0) data.set_end(data.end() + start - data.begin());
        data.set_begin(start);
    }
    std::unique_ptr<KuvoClip> clip = mixer_->MakeClip();
    switch (TrackType()) {
        case pb::FaceDriveTrack:
            static_cast<FaceDriveTrackBehaviour&>(*clip).Init(BindingIndex());
            clip->SetData(data, "");
            break;
        case pb::AnimationTrack: {
            auto& animation = static_cast<KuvoAnimationBehaviour&>(*clip);
            animation.Init(BindingIndex());
            if (motion) {
                animation.SetDecodedData(data, std::move(*motion));
            } else {
                clip->SetData(data, "");
            }
            break;
        }
        case pb::SoundTrack: {
            auto& sound = static_cast<KuvoAudioBehaviour&>(*clip);
            const pb::AudioClipExt ext =
                data.has_clipdata() ? Unpack<pb::AudioClipExt>(data.clipdata()) : pb::AudioClipExt{};
            const Ref<TimeLineCom> timeline = TimeLineCom::Get();
            const Ref<Transform> parent =
                timeline && timeline->audioOwner ? Ref<Transform>(timeline->audioOwner->GetTransform()) : nullptr;
            const Ref<SceneObject> holder = SceneObject::Create(data.clipname(), parent);
            const Ref<AudioSource> source = holder->AddComponent<AudioSource>();
            sound.sourceObject = holder;
            sound.audioPath = ext.clippath();
            // A sound at hand sets the clip's length; one still to be read leaves the clip's span as it came.
            if (audio) {
                source->clip = audio;
                sound.Init(ext, holder);
            }
            clip->SetData(data, "");
            // A clip that was saved, copied or cut comes with the actors that take its sound for their lips; a later
            // change of the clip leaves them bound.
            for (const int index : ext.bindingindex()) sound.AddBindActor(index);
            if (!audio && timeline && !ext.clippath().empty()) timeline->LoadClipAudio(sound, ext.clippath());
            break;
        }
        default: return -1;
    }

    if (std::isfinite(clip->end)) AnimCom::CoverFrame(LastFrameAt(clip->end));
    mixer_->inputs.push_back(std::move(clip));
    return port;
}

bool TimeLineTrackNode::DeleteClip(int clipIndex) {
    KuvoClip* clip = GetClip(clipIndex);
    if (!clip) return false;
    clip->OnRemoved();
    mixer_->inputs[clipIndex].reset();
    return true;
}

int TimeLineTrackNode::CopyClip(int oldIndex, float newTime) {
    KuvoClip* clip = GetClip(oldIndex);
    if (!clip) return -1;
    std::optional<pb::KuvoTimeLineClip> record = clip->GetData();
    if (!record) return -1;
    // The copy keeps the clip's length.
    record->set_end(record->end() + newTime - record->begin());
    record->set_begin(newTime);
    return AddKeepingRootMode(*record, PreferenceSettingCom::Values().isAutoClip);
}

int TimeLineTrackNode::SpiltClip(int clipIndex, float splitTime) {
    KuvoClip* clip = GetClip(clipIndex);
    if (!clip) return -1;
    auto [first, second] = clip->Spilt(splitTime);
    if (!first && !second) return -1;
    DeleteClip(clipIndex);
    if (first) AddKeepingRootMode(*first, false);
    return second ? AddKeepingRootMode(*second, false) : -1;
}

void TimeLineTrackNode::ClearSpan(float begin, float end) {
    // A built-in clip of the model or a particle effect moves what no key of the object holds: it stays.
    const auto keyed = [this](int port) -> const KuvoClip* {
        const auto* clip = dynamic_cast<const KuvoAnimationBehaviour*>(GetClip(port));
        return clip && clip->clipType == pb::AnimationClipExt::Kuvo ? clip : nullptr;
    };
    for (const float edge : {begin, end}) {
        const int ports = static_cast<int>(mixer_->inputs.size());
        for (int port = 0; port < ports; ++port) {
            const KuvoClip* clip = keyed(port);
            if (clip && clip->begin < edge && edge < clip->end) SpiltClip(port, edge);
        }
    }
    for (int port = 0; port < static_cast<int>(mixer_->inputs.size()); ++port) {
        const KuvoClip* clip = keyed(port);
        if (!clip) continue;
        const float middle = (clip->begin + clip->end) / 2;
        if (begin <= middle && middle < end) DeleteClip(port);
    }
}

int TimeLineTrackNode::AddKeepingRootMode(const pb::KuvoTimeLineClip& data, bool isAuto) {
    const int port = AddClip(data, isAuto);
    // A new clip does not take its root mode from its message, which a host may leave unset, and takes no carried axes
    // for all of them. A clip that was on a track says both as it had them.
    if (KuvoClip* clip = GetClip(port); clip && TrackType() == pb::AnimationTrack && data.has_clipdata()) {
        clip->SetData(data, "RootTransFormMode");
        clip->SetData(data, "RootTransFormType");
    }
    return port;
}

void TimeLineTrackNode::DestroySelf() {
    for (auto& clip : mixer_->inputs) {
        if (clip) clip->OnRemoved();
        clip.reset();
    }
    if (boundObject) boundObject->Destroy();
}

}  // namespace Kuvo3
