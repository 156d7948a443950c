#include "animation/timeline/kuvo_audio_behaviour.h"

#include <cmath>

#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "core/world/ring.h"
#include "messages/unpack.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/runtime/clock.h"
#include "scene/actors/archive_actor.h"

namespace Kuvo3 {

void KuvoAudioBehaviour::Init(const pb::AudioClipExt& ext, Ref<SceneObject> sourceGo) {
    audioPath = ext.clippath();
    sourceObject = sourceGo;
    source = sourceGo ? sourceGo->GetComponent<AudioSource>() : nullptr;
    const float length = source && source->clip ? source->clip->Length() : 0;
    duration = originDuration = length;
    timeMark = static_cast<float>(platform::Clock::Time());
    // A clip placed without an end before its sound was read lasts as long as the sound, as one placed with it does.
    if (fitsSound_ && length > 0) {
        fitsSound_ = false;
        end = begin + length;
        AnimCom::CoverFrame(LastFrameAt(end));
    }
}

std::optional<pb::KuvoTimeLineClip> KuvoAudioBehaviour::GetData() const {
    pb::KuvoTimeLineClip data;
    data.set_begin(begin);
    data.set_end(end);
    data.set_clipname(clipName);
    pb::AudioClipExt ext;
    ext.set_clippath(audioPath);
    for (const int index : bindActorsIndex) ext.add_bindingindex(index);
    data.mutable_clipdata()->PackFrom(ext);
    return data;
}

void KuvoAudioBehaviour::SetData(const pb::KuvoTimeLineClip& data, const std::string& key) {
    const pb::AudioClipExt ext = data.has_clipdata() ? Unpack<pb::AudioClipExt>(data.clipdata()) : pb::AudioClipExt{};
    if (key == "BindingIndex") {
        for (const int index : bindActorsIndex) {
            if (const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(index)) actor->UnBindAudioSource();
        }
        bindActorsIndex.assign(ext.bindingindex().begin(), ext.bindingindex().end());
        needsBinding_ = true;
        return;
    }
    if (key == "Time") {
        // A sound plays at its own speed from its own start, so a clip can only be cut short at its end, or drawn out
        // there into silence: a clip whose start stays takes the new end. Any other change moves it whole.
        constexpr float kHalfFrame = 0.5f / 24;
        if (std::abs(data.begin() - begin) < kHalfFrame && data.end() > begin) {
            end = data.end();
            fitsSound_ = false;
            return;
        }
        const float span = end - begin;
        begin = data.begin();
        end = begin + span;
        return;
    }
    if (!key.empty()) return;
    clipName = data.clipname();
    begin = data.begin();
    const bool hasSound = source && source->clip;
    fitsSound_ = !hasSound && data.end() == 0;
    end = hasSound ? begin + source->clip->Length() : data.end();
    duration = std::abs(end - begin);
    // The path comes back with a saved scene, also while the file is missing.
    if (audioPath.empty()) audioPath = ext.clippath();
}

void KuvoAudioBehaviour::OnRemoved() {
    Stop();
    for (const int index : bindActorsIndex) {
        if (const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(index)) actor->UnBindAudioSource();
    }
    if (sourceObject) sourceObject->Destroy();
}

float KuvoAudioBehaviour::GetRealTime(float t) const {
    if (originDuration == 0 || duration == 0) return 0;
    return (t - begin) / (duration / originDuration);
}

void KuvoAudioBehaviour::Play(float t) {
    if (!source) return;
    source->SetTime(GetRealTime(t));
    source->Play();
}

void KuvoAudioBehaviour::Stop() {
    if (source) source->Stop();
}

void KuvoAudioBehaviour::AddBindActor(int index) {
    if (std::ranges::find(bindActorsIndex, index) == bindActorsIndex.end()) bindActorsIndex.push_back(index);
}

void KuvoAudioBehaviour::RemoveBindActor(int index) { std::erase(bindActorsIndex, index); }

void KuvoAudioBehaviour::BindActors() {
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) {
        if (std::ranges::find(bindActorsIndex, actor.index) != bindActorsIndex.end()) actor.BindAudioSource(source);
    });
}

void KuvoAudioBehaviour::ProcessFrame(float t) {
    if (!source || !source->clip) return;
    const bool inside = IsInsideClip(t);
    isPlaying = TimeLineCom::isPlaying();
    const float local = GetRealTime(t);
    const bool wasSounding = source->IsPlaying();
    if (!inside) {
        // Playback has left the clip: the sound ends with it.
        if (source->IsPlaying()) Stop();
        return;
    }
    if (isPlaying) {
        if (!source->IsPlaying()) {
            source->Play();
            source->SetTime(local);
        }
        // Playback that loops back to the start of its range picks the sound up there again.
        if (RoundToInt(t * 24) == KuvoLab::AnimModel::Instance().animPlayFrame) source->SetTime(local);
    } else {
        // Scrubbing plays the sound around the playhead and silences it shortly after the playhead rests.
        source->Play();
        source->SetTime(local);
        const Ref<AudioSource> playing = source;
        GlobalTimeCom::RunOnce(fmt::format("DelayPlayMusic{}#{}", timeMark, serial_), 100, [playing] {
            if (playing) playing->Stop();
        });
    }
    // Lip sync follows the sound whenever it starts, in playback and in scrubbing alike.
    if (!wasSounding || needsBinding_) {
        BindActors();
        needsBinding_ = false;
    }
}

void KuvoAudioBehaviour::CovertAudioToFaceFrame() {
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    if (!timeline) return;
    const std::vector<int> actors = bindActorsIndex;
    for (const int index : actors) {
        const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(index);
        if (!actor) continue;
        const pb::KuvoTimeLineClip shape = [&] {
            pb::KuvoTimeLineClip clip;
            clip.set_begin(begin);
            clip.set_end(end);
            clip.set_clipname(clipName);
            return clip;
        }();
        // Released before the recording starts, which gives the actor's lips this sound for as long as it runs and
        // lets them go at its end.
        RemoveBindActor(index);
        actor->UnBindAudioSource();
        timeline->AudioToFaceFrame(*actor, *this, [shape, index](std::optional<pb::KuvoTransform> face) {
            const Ref<TimeLineCom> timeline = TimeLineCom::Get();
            if (!timeline) return;
            pb::KuvoTimeLineClip clip = shape;
            pb::FaceDriveExt ext;
            if (face) *ext.mutable_faceanim() = std::move(*face);
            clip.mutable_clipdata()->PackFrom(ext);
            if (!timeline->GetTrack(index, pb::FaceDriveTrack)) {
                timeline->AddTrack(index, "FaceDriveTrack", pb::FaceDriveTrack);
            }
            // A face made from sound keeps the sound's place on the timeline.
            timeline->AddClip(index, pb::FaceDriveTrack, clip, false);
        });
    }
}

void KuvoAudioMixerBehaviour::ProcessFrame(float time, Ref<ArchiveBase>) {
    isFisrtFrame = false;
    for (const auto& input : inputs) {
        if (auto* clip = dynamic_cast<KuvoAudioBehaviour*>(input.get())) clip->ProcessFrame(time);
    }
}

}  // namespace Kuvo3
