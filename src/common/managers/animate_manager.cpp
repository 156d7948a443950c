/*
 * Connects editor events for the timeline, sound and clothing to their handlers. ListenPlay
 * touches no sound itself: it posts SET_AUDIO_PLAY, which AudioManager::SetPlay answers on the
 * AudioSource held by AnimModel. SetClip makes that source when the model has none; while there is
 * none, SetPlay and ClearPlay do nothing.
 */
#include "common/managers/animate_manager.h"

#include "animation/curves/anim_event.h"
#include "common/models/anim_model.h"
#include "common/tools/log_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "import/models/imoprter_model.h"
#include "import/models/importer_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace KuvoLab {

void AnimateManager::BindEvent() {
    EventManager::AddEventListener(AnimEvent::SET_AUDIO, [](int) {
        // Picking a sound needs the device's file picker, which the editor has no page for yet.
        LogTools::LogError("选择音频: no file picker is offered for sounds");
    });
    EventManager::AddEventListener(AnimEvent::PLAY_LISTEN, this, &AnimateManager::ListenPlay);
    EventManager::AddEventListener(AnimEvent::GLOBAL_END_DRAG, this, &AnimateManager::EnddragTimeline);
}

void AnimateManager::ListenPlay(bool isListen) {
    isP = isListen;
    if (isListen) LogTools::Log("播放音频23");
    // Posted for false as well, since the same event stops the sound.
    EventManager::Post(AudioEvent::SET_AUDIO_PLAY, isListen);
}

void AudioManager::BindEvent() {
    EventManager::AddEventListener(AudioEvent::SET_AUDIO_CLIP, this, &AudioManager::SetClip);
    EventManager::AddEventListener(AudioEvent::SET_AUDIO_PLAY, this, &AudioManager::SetPlay);
    EventManager::AddEventListener(AudioEvent::CLEAR_AUDIO_CLIP, this, &AudioManager::ClearPlay);
}

void AudioManager::SetClip(Shared<AudioClip> clip) {
    AnimModel& model = AnimModel::Instance();
    // The source is made with the first clip, and again if the model's reference has turned empty
    // since; later clips reuse it.
    if (!model.audioSource) {
        const Ref<SceneObject> object = SceneObject::Create("Audio");
        model.audioSource = object->AddComponent<AudioSource>();
    }
    model.audioSource->clip = std::move(clip);
}

void AudioManager::SetPlay(bool isPlay) {
    const Ref<AudioSource> source = AnimModel::Instance().audioSource;
    if (!source) return;
    if (isPlay) {
        source->Play();
    } else {
        source->Stop();
    }
}

void AudioManager::ClearPlay() {
    // Only the clip is dropped; the source stays in the model for the next SetClip.
    if (const Ref<AudioSource> source = AnimModel::Instance().audioSource) source->clip = nullptr;
}

void SkinManager::BindEvent() {
    EventManager::AddEventListener(SkinEvent::SKIN_CLOTH,
                                   [](IMPORT_ASSET_TYPE type, Ref<ClothCom>, Ref<SceneObject> cloth) {
                                       // The cloth may be null, which logs an empty name. The
                                       // event changes nothing here beyond the log line.
                                       LogTools::Log(fmt::format("换装{}:{}", NameOf(type), cloth ? cloth->name : ""));
                                   });
    EventManager::AddEventListener(SkinEvent::CLEAR_CACHE, [] { ImoprterModel::Instance().ClearCache(false); });
}

}  // namespace KuvoLab
