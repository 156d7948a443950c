// The finger sliders, which move groups of muscles about the bind pose.

#include "actor/rig/fk/bone_kinds.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/chain_ik.h"
#include "platform/ik/full_body_ik.h"
#include "scene/actors/archive_actor.h"

namespace KuvoLab {
namespace {

// Turns slider values into muscle values and writes them to the animator's pose. `BindEvent`
// connects the sliders; a change then runs through `OnChangeFinger`, which frees the finger chains
// of that hand, and `DriveMuscle`, which computes each muscle from `bindPose`, the stored offsets
// and the recorded bounds. `hands_` keeps values and offsets per hand, left at index 0 and right
// at 1. `bindPose` has to be filled before the first slider moves.
constexpr float kNeutral = 50;
constexpr int kFingersPerHand = 5, kMusclesPerFinger = 4;
constexpr int kFirstFingerMuscle = 55;
// Each is the second muscle of its hand: 55 + 1, and 55 + 5 * 4 + 1.
constexpr int kLeftThumbSpread = 56, kRightThumbSpread = 76;

// Muscles run in fours per finger, with the spread second: 56 and 60 give remainder 1, 57 gives 2.
constexpr bool IsSpread(int muscle) { return (muscle - kFirstFingerMuscle) % kMusclesPerFinger == 1; }

// Unlike `operator[]`, this adds no entry for a missing key and works on const maps.
template <class Map>
float ValueOr(const Map& map, typename Map::key_type key, float fallback) {
    const auto entry = map.find(key);
    return entry != map.end() ? entry->second : fallback;
}

}  // namespace

void FKComponet::BindEvent() {
    // Binding twice must not register the listeners twice.
    UnBindEvent();
    EventManager::AddEventListener(CHANGE_FINGERS_START, this, &FKComponet::OnChangeFingerStart);
    EventManager::AddEventListener(CHANGE_FINGERS, this, &FKComponet::OnChangeFinger);
    EventManager::AddEventListener(CHANGE_FINGERS_END, this, &FKComponet::OnChangeFingerEnd);
    EventManager::AddEventListener(SAVE_FINGER_MIN, this, &FKComponet::OnSaveFingerMin);
    EventManager::AddEventListener(SAVE_FINGER_MAX, this, &FKComponet::OnSaveFingerMax);
    canUpdate = true;
}

void FKComponet::UnBindEvent() {
    // `canUpdate` doubles as the record that the listeners are registered. Keep the list below in
    // step with the one in `BindEvent`.
    if (!std::exchange(canUpdate, false)) return;
    EventManager::RemoveEventListener(CHANGE_FINGERS_START, this, &FKComponet::OnChangeFingerStart);
    EventManager::RemoveEventListener(CHANGE_FINGERS, this, &FKComponet::OnChangeFinger);
    EventManager::RemoveEventListener(CHANGE_FINGERS_END, this, &FKComponet::OnChangeFingerEnd);
    EventManager::RemoveEventListener(SAVE_FINGER_MIN, this, &FKComponet::OnSaveFingerMin);
    EventManager::RemoveEventListener(SAVE_FINGER_MAX, this, &FKComponet::OnSaveFingerMax);
}

void FKComponet::OnChangeFingerStart() {
    if (ik) ik->ShowOrHideAllIK(false);
    SetAllFKActive(false);
}

void FKComponet::OnChangeFingerEnd() {
    // The state to return to is kept by the `ArchiveActor` above, which is found even while
    // inactive.
    const Ref<ArchiveActor> actor = GetComponentInParent<ArchiveActor>(Inactive::Include);
    if (!actor) return;
    if (ik) ik->ShowOrHideAllIK(actor->isShowIK);
    SetAllFKActive(actor->isShowFK);
}

void FKComponet::OnChangeFinger(FingerType type, float value, bool isrightHand) {
    Log("{}", value);
    const Ref<Animator> animator = HumanAnimator();
    if (!animator || !ik) return;
    // The type is an index here, so the rows of the table must follow the order of `FingerType`.
    // The row alone decides the muscles; `isrightHand` selects the chains and the stored values.
    const FingerConfig& slider = At(GetFingerConfig(), static_cast<int>(type));
    ReleaseFingerChains(isrightHand);
    isExternalUpdate = true;

    // The whole pose is read and written back, so muscles outside this slider keep their present
    // values.
    HumanPose pose = animator->GetPose();
    for (const int muscle : slider.fingers) At(pose.muscles, muscle) = DriveMuscle(muscle, type, value, isrightHand);
    animator->SetPose(pose);
    hands_[isrightHand].values[type] = value;

    if (ik->fik) ik->fik->fixTransforms = false;
    if (const Ref<AnimCom> animation = GetComponentInParent<AnimCom>()) animation->UpdateEulerAngles();
}

// Otherwise a chain that has been dragged would pull its finger back.
void FKComponet::ReleaseFingerChains(bool isRight) {
    // Counts on the five finger values of a hand being consecutive in `IKtype`. The caller has
    // checked `ik`.
    const int first = static_cast<int>(isRight ? IKtype::RightHandFinger0 : IKtype::LeftHandFinger0);
    for (int finger = 0; finger < kFingersPerHand; ++finger) {
        const Ref<IKCtrl> control = ik->GetIK(static_cast<IKtype>(first + finger));
        if (!control || !control->ccd) continue;
        control->ccd->fixTransforms = false;
        control->ccd->weight = 0;
    }
}

float FKComponet::DriveMuscle(int muscle, FingerType type, float value, bool isRight) {
    SetDriverHistory(muscle, type, isRight, value - kNeutral);
    // A muscle is shared by its finger's slider and the whole hand's, whose offsets add up.
    float otherOffset = 0;
    for (const auto& [other, offset] : hands_[isRight].history[muscle]) {
        if (other != type) otherOffset = offset;
    }
    const float base = At(bindPose.muscles, muscle);
    const float sign = muscle == kLeftThumbSpread || muscle == kRightThumbSpread ? -1 : 1;
    // With a base of 0 the slider spans the full range: 100 gives 50 * 2 / 100 = 1, and 0 gives
    // -1. With a base of 0.2, a value of 75 and another offset of 10, it is 0.2 + 35 * 2.3 / 100 =
    // 1.005, which is then cut to 1. The thumb spreads run the opposite way.
    const float driven = base + sign * (otherOffset + value - kNeutral) * (std::abs(base) * 1.5f + 2) / 100;
    // The lower bound is applied last, so it wins if the recorded bounds cross.
    return std::max(std::min(driven, ValueOr(maxDict, muscle, 1)), ValueOr(minDict, muscle, -1));
}

float FKComponet::GetDriverHistory(int muscle, FingerType type, bool isRight) const {
    const auto& history = hands_[isRight].history;
    const auto offsets = history.find(muscle);
    return offsets != history.end() ? ValueOr(offsets->second, type, 0) : 0;
}

void FKComponet::SetDriverHistory(int muscle, FingerType type, bool isRight, float offset) {
    hands_[isRight].history[muscle][type] = offset;
}

// A slider that has no stored value reads as neutral, 50.
float FKComponet::GetFingerValue(FingerType type, bool isRight) const {
    Log("刷新手指");
    return ValueOr(hands_[isRight].values, type, kNeutral);
}

// A slider shows the mean of its muscles: -1 gives 0, 0 gives 50, 0.5 gives 75. Both hands receive
// the same value for a type, and the offsets in `history` stay as they were.
void FKComponet::UpdateFingerValue() {
    const Ref<Animator> animator = HumanAnimator();
    if (!animator) return;
    const HumanPose pose = animator->GetPose();
    for (const FingerConfig& slider : GetFingerConfig()) {
        float mean = 0;
        for (const int muscle : slider.fingers) mean += At(pose.muscles, muscle) / slider.fingers.size();
        for (Hand& hand : hands_) hand.values[ParseEnumOrFirst<FingerType>(slider.name)] = MapValueToSlider(mean);
    }
    EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_DATA);
}

void FKComponet::RecordFingerBounds(std::map<int, float>& bounds) const {
    const Ref<Animator> animator = HumanAnimator();
    if (!animator) return;
    const HumanPose pose = animator->GetPose();
    for (int muscle = kFirstFingerMuscle; muscle < kMuscleCount; ++muscle) {
        // Spread muscles get no recorded bound, so `DriveMuscle` holds them to -1 and 1.
        if (!IsSpread(muscle)) bounds[muscle] = pose.muscles[muscle];
    }
}

}  // namespace KuvoLab
