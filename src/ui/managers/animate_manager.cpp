/*
 * Connects editor events to the timeline's sound, its simple view and its clips. A picked sound is
 * copied into the sound cache, loaded by a coroutine and then posted as an event, which the audio
 * manager answers by filling the audio source kept in the animation model. Play and stop reach
 * that source through events too. `SetClip` makes the source when it is missing, so code that only
 * uses it checks for null first. The managers react to events only after their `BindEvent` has
 * run.
 */
#include "ui/managers/animate_manager.h"

#include <algorithm>
#include <fstream>

#include "actor/asset/kuvo_actor.h"
#include "actor/asset/kuvo_asset.h"
#include "animation/curves/anim_event.h"
#include "animation/tools/animation_ctrl.h"
#include "common/models/anim_model.h"
#include "common/models/kuvo_assets.h"
#include "common/models/mod_model.h"
#include "common/models/res_object.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/manager/mmd_node.h"
#include "import/models/imoprter_model.h"
#include "import/models/importer_manager.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/device/device.h"
#include "platform/humanoid/animator.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/framework/game_control.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace fs = std::filesystem;

void AnimateManager::BindEvent() {
    EventManager::AddEventListener(AnimEvent::SET_AUDIO, this, &AnimateManager::SetAudio);
    EventManager::AddEventListener(AnimEvent::PLAY_LISTEN, this, &AnimateManager::ListenPlay);
    EventManager::AddEventListener(AnimEvent::GLOBAL_END_DRAG, this, &AnimateManager::EnddragTimeline);
    // The simple timeline view opens from here and its close toggle closes it.
    EventManager::AddEventListener(AnimateEvent::OPEN_ANIMATE_VIEW, this, &AnimateManager::OnOpenAnimateView);
}

namespace {

/// Whether two files hold the same bytes.
bool SameContent(const fs::path& a, const fs::path& b) {
    // This settles the case of a file picked from the cache itself, without reading it. The
    // `error` overloads report a missing file by value, so nothing is thrown here.
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    // An unreadable size comes back as the largest possible value, which differs from any real
    // size. When both sizes fail the values are equal, and only `error` tells that they mean
    // nothing.
    if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    constexpr size_t kChunk = 1 << 16;
    std::vector<char> one(kChunk), two(kChunk);
    // Reading ends when a read comes up short, which also puts the stream in a failed state. A
    // file of exactly 65536 bytes takes two rounds: one full chunk, then one of 0 bytes that meets
    // the end.
    while (left && right) {
        left.read(one.data(), kChunk);
        right.read(two.data(), kChunk);
        if (left.gcount() != right.gcount() || !std::equal(one.begin(), one.begin() + left.gcount(), two.begin()))
            return false;
    }
    // A stream that did not open or broke off on a read error is not at its end, so such a pair
    // counts as different.
    return left.eof() && right.eof();
}

/// Where a picked sound is kept in the sound cache: under its own name, or, when the cache holds another sound of that
/// name, which a clip of a saved work may play, under the first free "<name>_2" and on.
fs::path CacheCopyOf(const fs::path& chosen) {
    const fs::path folder = MMDModel::MMD_VOICE_PATH();
    fs::path copy = folder / chosen.filename();
    // The loop stops at a free name or at a file with the same bytes, so picking a sound again
    // reuses its copy. If "a.wav" and "a_2.wav" hold other sounds and "a_3.wav" is free, the
    // result is "a_3.wav".
    for (int number = 2; fs::exists(copy) && !SameContent(chosen, copy); ++number) {
        copy = folder / fmt::format("{}_{}{}", chosen.stem().string(), number, chosen.extension().string());
    }
    return copy;
}

// Takes out the clip but keeps the source in the model, so the next clip can go into the same one.
void ClearTimelineSound() {
    if (const Ref<AudioSource> source = AnimModel::Instance().audioSource) source->clip = nullptr;
}

}  // namespace

void AnimateManager::SetAudio(int /*frame*/) {
    // The picker's answer may come after this method has returned, so the callback holds a `Ref`
    // and tests it before it touches the manager.
    const Ref<AnimateManager> self = this;
    Device::Get().filePicker->Pick({.types = {".ogg", ".wav", ".mp3"}, .title = "Load", .button = "Select"},
                                   [self](const std::string& picked) {
                                       if (!self) return;
                                       if (picked.empty()) {
                                           // Picking nothing also takes the present sound off the
                                           // timeline, whereas a failed copy further down leaves
                                           // it there.
                                           ClearTimelineSound();
                                           LogTools::LogError("并没有选择成功");
                                           return;
                                       }
                                       const fs::path chosen(picked);
                                       LogTools::Log(fmt::format("读取音频{}", chosen.parent_path().string()));
                                       fs::path copy;
                                       // These file operations throw on failure. The copy is
                                       // skipped when `CacheCopyOf` found the same sound in the
                                       // cache, since the returned path then exists.
                                       try {
                                           copy = CacheCopyOf(chosen);
                                           fs::create_directories(copy.parent_path());
                                           if (!fs::exists(copy)) fs::copy_file(chosen, copy);
                                       } catch (const std::exception& failure) {
                                           LogTools::LogError(failure, "读取音频失败");
                                           return;
                                       }
                                       // An earlier load is stopped first. Otherwise a slow one
                                       // could finish after this one and put the older sound back.
                                       self->loadingVoice.Stop();
                                       self->loadingVoice = self->StartRoutine(self->LoadAudioClip(copy));
                                       EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
                                   });
}

// The path is taken by value because the coroutine still needs it after the load, when the
// caller's variable is gone.
Routine AnimateManager::LoadAudioClip(fs::path path) {
    Shared<AudioClip> clip;
    std::string failure;
    try {
        clip = co_await AudioClip::Load(path);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // A thrown error and an empty result both end here; for the latter the failure text is empty.
    if (!clip) {
        ClearTimelineSound();
        LogTools::LogError(fmt::format("音频选择异常{}", failure));
        co_return;
    }
    EventManager::Post(AudioEvent::SET_AUDIO_CLIP, clip);
    // The key is the path of the cached copy, not of the file the user picked. Loading the same
    // copy again replaces its entry.
    AnimModel::Instance().audio_clips[path.string()] = clip;
}

// Only records the state and passes it on; `AudioManager::SetPlay` drives the source. `isP` can
// therefore be true while there is no source to play.
void AnimateManager::ListenPlay(bool isListen) {
    isP = isListen;
    if (isListen) LogTools::Log("播放音频23");
    EventManager::Post(AudioEvent::SET_AUDIO_PLAY, isListen);
}

void AnimateManager::OnTimeLineEvent(int event) {
    if (event == 0) EventManager::Post(MainEvent::START_LOADING, LOADING_STEP::CONFIG);
}

void AnimateManager::OnOpenAnimateView(bool isShow) {
    if (!isShow) {
        // Closing a view that is not open does nothing. After a close the pointer is empty, so the
        // next opening asks for a view again instead of showing the disposed one.
        if (!_timelineView) return;
        _timelineView->OnHide();
        _timelineView->Dispose();
        _timelineView = nullptr;
        return;
    }
    if (!_timelineView) _timelineView = FindOrCreateView("TimelineView", true, KVUILayer::UI);
    if (_timelineView) _timelineView->OnShow();
}

void AnimateManager::OnCreateAnimation() {
    const std::vector<Ref<GoEntity>> selected = Ring::Get().GetGoEntityList<KuvoActor, SelectedTarget>();
    // Only the first selected actor gets the clip, however many are selected.
    if (selected.empty() || !selected.front()) return;
    SceneObject& actor = selected.front()->GetObject();
    Ref<ClipPlayer> player = actor.GetComponent<ClipPlayer>();
    if (!player) player = actor.AddComponent<ClipPlayer>();
    player->playOnStart = false;
    // Playback is halted before the clips change, so an actor that was playing something comes to
    // rest on the new, empty clip.
    player->Stop();
    const Shared<AnimationClip> clip = MakeShared<AnimationClip>();
    clip->name = "fk";
    clip->frameRate = 24;
    clip->loop = false;
    // A state of the same name gives up its old clip to the new one.
    player->AddClip(clip, "fk");
    player->SetCurrent("fk");
    EventManager::Post(UIEvent::SHOW_TIPS, std::string("创建新动画"));
}

void AnimateManager::OnChangeAnim(const ResObject& resObject) {
    const Shared<KuvoAsset> asset = KuvoAsset::LoadFromFile(PathTools::GetFileCache(resObject.uri));
    if (!asset) return;
    KuvoAnimOLD animation;
    animation.InitData(asset);
    const Ref<SceneObject> model = ModModel::Instance().GetCurrentModel();
    if (!model) return;
    // A package of this layout carries no controller that the engine plays, so the model is offered none.
    if (const Ref<AnimationCtrl> controller = AnimationCtrl::GetAnimationCtrl(&model->GetTransform())) {
        controller->OnChagneController(nullptr);
    }
}

void AnimateManager::ScanSceneAnimation() {
    std::vector<Ref<AnimationCtrl>>& controllers = AnimModel::Instance().animCtrl;
    controllers.clear();
    // A model with both an `Animator` and a `ClipPlayer` is met twice, and the search keeps its
    // controller from being listed twice. The order of the two loops below puts controllers found
    // through animators first.
    const auto take = [&controllers](Component& model) {
        const Ref<AnimationCtrl> controller = AnimationCtrl::GetAnimationCtrl(&model.GetTransform());
        if (controller && std::ranges::find(controllers, controller) == controllers.end()) {
            controllers.push_back(controller);
        }
    };
    for (const Ref<Animator>& animator : SceneObject::FindAll<Animator>()) take(*animator);
    for (const Ref<ClipPlayer>& player : SceneObject::FindAll<ClipPlayer>()) take(*player);
}

void AudioManager::BindEvent() {
    EventManager::AddEventListener(AudioEvent::SET_AUDIO_CLIP, this, &AudioManager::SetClip);
    EventManager::AddEventListener(AudioEvent::SET_AUDIO_PLAY, this, &AudioManager::SetPlay);
    EventManager::AddEventListener(AudioEvent::CLEAR_AUDIO_CLIP, this, &AudioManager::ClearPlay);
}

void AudioManager::SetClip(Shared<AudioClip> clip) {
    AnimModel& model = AnimModel::Instance();
    if (!model.audioSource) {
        const Ref<SceneObject> object = SceneObject::Create("Audio");
        model.audioSource = object->AddComponent<AudioSource>();
    }
    // A later clip replaces the one in the existing source, so other holders of that source see
    // the change.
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

void AudioManager::ClearPlay() { ClearTimelineSound(); }

void SkinManager::BindEvent() {
    EventManager::AddEventListener(SkinEvent::SKIN_CLOTH,
                                   [](IMPORT_ASSET_TYPE type, Ref<ClothCom>, Ref<SceneObject> cloth) {
                                       // The cloth may be null, in which case an empty name is
                                       // logged.
                                       LogTools::Log(fmt::format("换装{}:{}", NameOf(type), cloth ? cloth->name : ""));
                                   });
    EventManager::AddEventListener(SkinEvent::CLEAR_CACHE, [] { ImoprterModel::Instance().ClearCache(false); });
}

}  // namespace KuvoLab
