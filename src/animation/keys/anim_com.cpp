/*
 * Sets up an object's animation component, connects it to the editor's events, and decides which
 * clip is current and which one takes keys. Services enter through CheckAnimation, which finds or
 * adds the component on the scene object and runs the set-up that later calls rely on: player,
 * rig, built-in clips, then layers. Listening has two levels with a flag each: the global events
 * follow the timeline and playback, and the key events edit keys. currentClip and ownClip_
 * together keep new keys out of a built-in clip. Seek drives a frame through the timeline first
 * and then through the PLAY_FRAME event.
 */
#include "animation/keys/anim_com.h"

#include <algorithm>

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "animation/curves/anim_container.h"
#include "animation/curves/anim_event.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/humanoid/animator.h"
#include "platform/particles/particle_emitter.h"
#include "platform/rendering/light.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/prefabs/archive_prefab.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {

// ---- Set-up

Ref<AnimCom> AnimCom::CheckAnimation(Transform& target) {
    const Ref<ArchiveBase> archive = target.GetComponentInParent<ArchiveBase>(Inactive::Include);
    if (!archive) {
        LogWarning("{} belongs to no scene object, so it cannot be animated", target.GetName());
        return {};
    }
    // The component is looked up on the scene object itself, not on target, so transforms of one
    // scene object share one animation.
    Ref<AnimCom> animation = archive->GetComponent<AnimCom>();
    if (!animation) {
        animation = archive->GetObject().AddComponent<AnimCom>();
        // A hidden object's components are made only once it shows, and one that a timeline clip hides must be posed
        // before that, or it would never show again.
        animation->Init();
        animation->InitAnimIK();
    }
    // A component that so far only follows the timeline, as CheckInsideAnimation leaves it, gains
    // its key events here. Both binders check their own flag, so the global listeners are not
    // added twice.
    if (!animation->isListen) {
        animation->BindGlobalEvent();
        animation->BindEvent();
    }
    return animation;
}

// Unlike CheckAnimation, this puts the component on target itself and binds the global events
// only, so the object follows the timeline but does not react to key commands.
void AnimCom::CheckInsideAnimation(Transform& target) {
    const bool playsClips = target.GetComponentInChildren<ClipPlayer>(Inactive::Include) ||
                            target.GetComponentInChildren<Animator>(Inactive::Include) ||
                            target.GetComponentInChildren<ParticleEmitter>(Inactive::Include);
    if (!playsClips || target.GetComponent<AnimCom>()) return;
    const Ref<AnimCom> animation = target.GetObject().AddComponent<AnimCom>();
    animation->Init();
    animation->BindGlobalEvent();
}

// Two empty references count as equal and give -1; a single empty one gives 0, as unrelated
// transforms do.
int AnimCom::CompareTransforms(Ref<Transform> t1, Ref<Transform> t2) {
    if (t1 == t2 || (t1 && t2 && t1->IsChildOf(t2))) return -1;
    if (t1 && t2 && t2->IsChildOf(t1)) return 1;
    return 0;
}

// The model keeps a whole frame number, while the timeline and the listeners receive the frame as
// given, fraction included.
void AnimCom::Seek(float frame) {
    AnimModel::Instance().TimeLine_Frame = ToInt(frame);
    // The timeline is worked out first, so that every object poses itself from this frame's clips.
    if (const Ref<TimeLineCom> timeline = TimeLineCom::Get()) timeline->Evaluate(frame);
    EventManager::Post(AnimEvent::PLAY_FRAME, frame);
}

void AnimCom::CoverFrame(int lastFrame) {
    AnimModel& model = AnimModel::Instance();
    // Clamping comes before the comparison, so a timeline that already ends at kLastFrame returns
    // below without a refresh, however large the request.
    lastFrame = std::min(lastFrame, AnimModel::kLastFrame);
    if (lastFrame <= model.animEndFrame) return;
    // With an end at 100 and a request for 250, both values become 250, even if the play range had
    // been set to stop earlier, say at 60.
    model.animEndFrame = model.animStopFrame = lastFrame;
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

void AnimCom::OnCreate() { Init(); }

void AnimCom::OnEnable() { BindGlobalEvent(); }

// The listeners are registered with this pointer, so both sets must be gone before the component
// is.
void AnimCom::OnDestroy() {
    UnBindEvent();
    UnBindGlobalEvent();
}

Ref<IKComponent> AnimCom::OwnRig() const {
    const Ref<ArchiveBase> owner = GetComponentInParent<ArchiveBase>(Inactive::Include);
    for (const Ref<IKComponent>& rig : GetComponentsInChildren<IKComponent>(Inactive::Include)) {
        // The nearest scene object above the rig decides. For a group holding an actor, the
        // actor's rig finds the actor's archive, not the group's, and is passed over.
        if (rig->GetComponentInParent<ArchiveBase>(Inactive::Include) == owner) return rig;
    }
    return nullptr;
}

void AnimCom::Init() {
    if (isInitlize) return;
    GetAnimator();
    // Must run before the player's States are read below: it guarantees that _animCom is set,
    // adding a player when the object has none.
    GetAnimationCom();
    ikCom = OwnRig();
    if (ikCom) {
        isHuman = true;
        animType = KuvoAnimationType::Human;
    }
    // Checked after the rig, so a camera or light type replaces Human, while isHuman stays true if
    // a rig was found.
    if (GetComponent<ArchiveCamera>()) {
        animType = KuvoAnimationType::Camera;
    } else if (GetComponent<ArchiveLight>() || GetComponent<Light>()) {
        animType = KuvoAnimationType::Light;
    }
    currentClip = CreateNewClip("default");
    for (const Ref<AnimContainer>& container : GetComponentsInChildren<AnimContainer>(Inactive::Include)) {
        // Containers that share a clip_name replace one another; the last one found stays.
        insideClips[container->clip_name] = container;
    }
    isInitlize = true;
    for (const ClipState& state : _animCom->States()) {
        if (state.clip) insideAnimatorClips[state.name] = state.clip;
    }
    ReInitAnimationLayers();
}

Ref<Animator> AnimCom::GetAnimator() {
    // A failed search is not remembered, so an animator added later is found by a later call.
    if (!_animator) _animator = GetComponentInChildren<Animator>(Inactive::Include);
    return _animator;
}

Ref<ClipPlayer> AnimCom::GetAnimationCom() {
    if (!_animCom) {
        _animCom = GetComponentInChildren<ClipPlayer>(Inactive::Include);
        if (!_animCom) _animCom = GetObject().AddComponent<ClipPlayer>();
    }
    // Applied on each call, so a player that came with the model is also kept from starting by
    // itself.
    _animCom->playOnStart = false;
    return _animCom;
}

void AnimCom::InitAnimIK() {
    // Searched again because the rig may have been added since Init ran.
    ikCom = OwnRig();
    if (ikCom) SetupHuman();
}

Ref<AnimIkCtrl> AnimCom::GetIK(IKtype type) const {
    const auto found = animIks.find(type);
    return found == animIks.end() ? Ref<AnimIkCtrl>() : found->second;
}

Shared<AnimationClip> AnimCom::CreateNewClip(const std::string& name) {
    auto clip = MakeShared<AnimationClip>();
    clip->name = name;
    clip->frameRate = static_cast<float>(frameRate());
    return clip;
}

Shared<AnimationClip> AnimCom::GetCurrentClip() {
    if (!currentClip) currentClip = CreateNewClip("default");
    return currentClip;
}

// Compares the clip itself, not its name, and looks through insideClips only; an own clip named
// like a built-in one is not mistaken for it.
bool AnimCom::PlaysBuiltInClip() const {
    return currentClip && std::ranges::any_of(insideClips, [&](const auto& entry) {
               return entry.second && entry.second->clip == currentClip;
           });
}

Shared<AnimationClip> AnimCom::KeysClip() {
    if (!PlaysBuiltInClip()) return GetCurrentClip();
    // Reached when a built-in clip is current but no own clip was set aside, for instance because
    // currentClip was assigned directly.
    if (!ownClip_) ownClip_ = CreateNewClip("default");
    return ownClip_;
}

int AnimCom::ArchiveIndex() const {
    const Ref<ArchiveBase> archive = GetComponentInParent<ArchiveBase>(Inactive::Include);
    // An object outside any archive also gives 0, so the result alone does not tell the two cases
    // apart.
    return archive ? archive->index : 0;
}

bool AnimCom::Owns(const Transform& transform) const {
    // The nearest AnimCom upward is the owner, so a transform under a nested animated object
    // belongs to that one and not to this.
    const Ref<AnimCom> owner = transform.GetComponentInParent<AnimCom>(Inactive::Include);
    return owner.Get() == this;
}

// ---- Events

void AnimCom::BindGlobalEvent() {
    if (isglobalListen) return;
    Log("{}。开启监听动画", GetName());
    EventManager::AddEventListener(AnimEvent::PLAY_FRAME, this, &AnimCom::OnPlayFrame);
    EventManager::AddEventListener(AnimEvent::PLAY_ANIMATION, this, &AnimCom::Play);
    EventManager::AddEventListener(AnimEvent::START_DRAG, this, &AnimCom::OnStartDrag);
    EventManager::AddEventListener(AnimEvent::END_DRAG, this, &AnimCom::OnEndDrag);
    EventManager::AddEventListener(AnimEvent::PLAY_LISTEN, this, &AnimCom::PlayListen);
    isglobalListen = true;
}

void AnimCom::UnBindGlobalEvent() {
    Log("{}。关闭监听动画2", GetName());
    EventManager::RemoveEventListener(AnimEvent::PLAY_FRAME, this, &AnimCom::OnPlayFrame);
    EventManager::RemoveEventListener(AnimEvent::PLAY_ANIMATION, this, &AnimCom::Play);
    EventManager::RemoveEventListener(AnimEvent::START_DRAG, this, &AnimCom::OnStartDrag);
    EventManager::RemoveEventListener(AnimEvent::END_DRAG, this, &AnimCom::OnEndDrag);
    EventManager::RemoveEventListener(AnimEvent::PLAY_LISTEN, this, &AnimCom::PlayListen);
    isglobalListen = false;
}

void AnimCom::BindEvent() {
    // Stands before the isListen check so that a repeated call still takes over the present
    // automatic keying setting.
    SetAutoRecord(AnimModel::Instance().isAuto);
    Log("{}。开始监听动画", GetName());
    if (isListen) return;
    EventManager::AddEventListener(AnimEvent::KEY_ALL, this, &AnimCom::OnKeyAllEvent);
    EventManager::AddEventListener(AnimEvent::KEY, this, &AnimCom::OnKey);
    EventManager::AddEventListener(AnimEvent::DELETE_KEY, this, &AnimCom::DeleteKey);
    EventManager::AddEventListener(AnimEvent::READ_INSIDE_ANIMATION, this, &AnimCom::OnReadInsideAnimation);
    EventManager::AddEventListener(AnimEvent::DELETE_ALL_ANIM, this, &AnimCom::DeleteAnim);
    EventManager::AddEventListener(AnimEvent::SAVE_ANIMATION, this, &AnimCom::OnSaveAnim);
    isListen = true;
}

void AnimCom::UnBindEvent() {
    Log("{}。关闭监听动画", GetName());
    EventManager::RemoveEventListener(AnimEvent::KEY_ALL, this, &AnimCom::OnKeyAllEvent);
    EventManager::RemoveEventListener(AnimEvent::KEY, this, &AnimCom::OnKey);
    EventManager::RemoveEventListener(AnimEvent::DELETE_KEY, this, &AnimCom::DeleteKey);
    EventManager::RemoveEventListener(AnimEvent::READ_INSIDE_ANIMATION, this, &AnimCom::OnReadInsideAnimation);
    EventManager::RemoveEventListener(AnimEvent::DELETE_ALL_ANIM, this, &AnimCom::DeleteAnim);
    EventManager::RemoveEventListener(AnimEvent::SAVE_ANIMATION, this, &AnimCom::OnSaveAnim);
    // The record listener is tracked by hasAutoListen rather than isListen, so it has to be
    // dropped separately.
    SetAutoRecord(false);
    isListen = false;
}

// Turning it on twice adds one listener, since hasAutoListen guards the addition; turning it off
// is harmless to repeat for the flag.
void AnimCom::SetAutoRecord(bool IsAuto) {
    if (!IsAuto) {
        hasAutoListen = false;
        EventManager::RemoveEventListener(AnimEvent::ONRECORD, this, &AnimCom::OnRecord);
    } else if (!hasAutoListen) {
        EventManager::AddEventListener(AnimEvent::ONRECORD, this, &AnimCom::OnRecord);
        hasAutoListen = true;
    }
}

void AnimCom::OnReadInsideAnimation(const std::string& name) {
    Log("读取内置动画 {}", name);
    const auto found = insideClips.find(name);
    // An unknown name, an empty container or a container without a clip leaves the current clip as
    // it was.
    if (found == insideClips.end() || !found->second || !found->second->clip) return;
    // The nodes keep writing into the clip they had, so that the built-in one stays as the model brought it.
    if (!PlaysBuiltInClip()) ownClip_ = GetCurrentClip();
    currentClip = found->second->clip;
}

void AnimCom::OnSaveAnim() { SaveAnim(); }

// Reads command_count as it stands, so the command must have finished counting before this is
// called.
void AnimCom::PostCount(const std::string& what) const {
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, what + std::to_string(command_count));
}

void AnimCom::MarkKeysChanged() const {
    if (const Ref<ArchiveBase> owner = GetComponentInParent<ArchiveBase>(Inactive::Include)) {
        ArchivePrefab::SetDirtyAround(*owner, pb::PrefabDirtyData::Anim);
    }
}

void AnimCom::Update() {
    // The gizmo follows a playing actor.
    if (!isHuman || !isPlaying) return;
    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->UpdatePivotPoint();
}

// ---- Whole animations

void AnimCom::DeleteAnim() {
    ReInitAnimationLayers();
    // The fresh clip is not a built-in one, so KeysClip returns the current clip again even if a
    // built-in clip was chosen before.
    currentClip = CreateNewClip("default");
}

void AnimCom::DeleteBaseAnim() {
    // Replaces the two layers by index and also restores either one if it is missing; indices from
    // 1 up are not touched.
    for (const int index : {-1, 0}) animationLayers.insert_or_assign(index, NewBaseLayer(index));
    currentClip = CreateNewClip("default");
}

}  // namespace Kuvo3
