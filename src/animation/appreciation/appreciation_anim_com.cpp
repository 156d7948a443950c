/*
 * Plays a model's stored state animations on its transforms, and holds a view camera within a
 * distance range. Init decodes each animation into curves by target; SwitchState then only records
 * the change, and the next FixedUpdate picks the animation to play. From there GenerateFrameData
 * samples the curves, mixing in the old animation during a blend, and ApplyFrameData writes the
 * result to the transforms. The camera limiter works apart from this: its mouse and touch handlers
 * move the view through the same Limit that LateUpdate applies.
 */
#include "animation/appreciation/appreciation_anim_com.h"

#include <algorithm>
#include <cctype>

#include "animation/keys/anim_com.h"
#include "common/tools/command_keys.h"
#include "platform/input/input.h"
#include "platform/math/quat.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"
#include "scene/cameras/archive_camera.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

// The order matters: ApplyFrameData takes i / 3 as position, angles or scale and i % 3 as the
// axis, so entry 5, localEulerAnglesZ, lands in values[1][2].
constexpr ANIM_CHANEL kTransformChannels[] = {localPositionX,    localPositionY,    localPositionZ,
                                              localEulerAnglesX, localEulerAnglesY, localEulerAnglesZ,
                                              localScaleX,       localScaleY,       localScaleZ};
constexpr ANIM_CHANEL kEulerChannels[] = {localEulerAnglesX, localEulerAnglesY, localEulerAnglesZ};

bool ContainsCamera(std::string path) {
    // Works on its own copy of the path. The unsigned char is needed because tolower is undefined
    // for negative values, which bytes outside ASCII can have.
    std::ranges::transform(path, path.begin(), [](unsigned char c) { return std::tolower(c); });
    return path.find("camera") != std::string::npos;
}

/// 0, 1 or 2 for the three local Euler angles, else nothing.
std::optional<int> EulerAxis(ANIM_CHANEL channel) {
    const auto found = std::ranges::find(kEulerChannels, channel);
    if (found == std::end(kEulerChannels)) return std::nullopt;
    return static_cast<int>(found - std::begin(kEulerChannels));
}

Vec3 Positive(Vec3 degrees) {
    for (int axis = 0; axis < 3; ++axis) {
        // fmod keeps the sign, so a negative rest needs one more turn: -450 becomes -90 and then
        // 270.
        degrees[axis] = std::fmod(degrees[axis], 360.0f);
        if (degrees[axis] < 0) degrees[axis] += 360;
    }
    return degrees;
}

/// The point of the view line nearest the world origin, for a view that looks towards it.
Vec3 AimPoint(Vec3 position, Vec3 forward) { return position + std::abs(Dot(position, forward)) * forward; }

}  // namespace

// ---- Set-up

NodeMap AppreciationAnimCom::Decode(const pb::KuvoAnim& anim) const {
    NodeMap nodes;
    Transform& model = GetTransform();
    const auto rate = static_cast<float>(AnimCom::frameRate());
    for (const pb::KuvoTransform& record : anim.node_data()) {
        Ref<Transform> target;
        // For a camera record the path only has to contain the word; the camera is found by its
        // component, so several such records share one target.
        if (ContainsCamera(record.relatepath())) {
            // The scene camera that the viewing fastens to the model, else a camera of the model's own.
            if (const Ref<ArchiveCamera> camera = GetComponentInChildren<ArchiveCamera>(Inactive::Include)) {
                target = camera->GetTransform();
            } else if (const Ref<Camera> own = GetComponentInChildren<Camera>(Inactive::Include)) {
                target = own->GetTransform();
            }
        } else {
            target = model.Find(record.relatepath());
        }
        // Leaves out paths that lead nowhere, and the model's own transform, which the animation
        // therefore does not move.
        if (!target || target.Get() == &model) continue;
        Log("{}", target->GetObject().name);

        // Records with the same target share one node. A later one replaces the path, and any
        // curve with the same key.
        AnimationNode& node = nodes[target];
        node.target = target;
        node.relative_path = record.relatepath();
        for (const pb::KuvoCurve& stored : record.curve()) {
            AnimationCurveData curve;
            curve.keyName = stored.keypath();
            curve.relatePath = record.relatepath();
            curve.chanel = ChanelOfKey(curve.keyName);
            for (pb::KuvoKeyframe key : stored.framelist()) {
                // Infinity and NaN have no frame number to round to, so such keys are dropped.
                if (!std::isfinite(key.time())) continue;
                // Snaps each key to a whole frame and gives it that frame's exact time. At a rate
                // of 24, a key at 0.51 s comes to 12.24, so it becomes frame 12 at 0.5 s. If two
                // keys fall on one frame, the later one stays.
                const int frame = RoundToInt(key.time() * rate);
                key.set_time(static_cast<float>(frame) / rate);
                curve.keyMap[frame] = key;
            }
            // Comes after the last key has gone into keyMap and before the curve is moved into its
            // node.
            curve.ResetCurve();
            node.curves[curve.keyName] = std::move(curve);
        }
    }
    Log("{}加载存档完毕", GetObject().name);
    return nodes;
}

void AppreciationAnimCom::Init(const OrderedMap<std::string, pb::KuvoAnim>& anims, int beginState) {
    if (isInit) return;
    for (const auto& [name, anim] : anims) {
        state_Anim_Dic[name] = Decode(anim);
        anim_time[name] = anim.totaltime();
    }
    // Equal states mean there is no transition to look for and nothing to blend with at the start.
    curState = oldState = beginState;
    curPlayingAnimName = std::to_string(curState);
    isInit = true;
}

void AppreciationAnimCom::SwitchState(int state) {
    if (!isInit || state == curState) return;
    // The old name and time have to be saved before the time is reset, since the blend goes on
    // from there. During a transition the old name is the transition's, such as "1_2".
    oldPlayingAnimName = curPlayingAnimName;
    oldTimeInAnim = curTimeInAnim;
    oldState = curState;
    curState = state;
    isSwitchingState = true;
    isBlending = true;
    timeSinceBlend = 0;
    curTimeInAnim = 0;
}

// ---- Playing

// The fixed step, not the frame's time: the animation keeps its pace at 30 frames a second as at 120.
void AppreciationAnimCom::FixedUpdate() {
    const float step = Clock::kFixedStep;
    if (isBlending) {
        // The blend has its own clock and can end while the transition still plays.
        timeSinceBlend += step;
        if (timeSinceBlend >= blendAnimTime) {
            isBlending = false;
            timeSinceBlend = 0;
        }
    }
    const std::string transition = fmt::format("{}_{}", oldState, curState);
    // A package without the transition goes straight to the state's own animation.
    if (isSwitchingState && oldState != curState && state_Anim_Dic.contains(transition)) {
        curPlayingAnimName = transition;
    } else {
        // Also the normal way between switches: the number of the state names its looping
        // animation.
        isSwitchingState = false;
        curPlayingAnimName = std::to_string(curState);
    }
    if (!isInit) return;

    waitTime1 += step;
    // Waits until more than 0.02 s have gathered, then shows one frame and drops the remainder.
    // With a step of 0.02 s the first step is not enough and the second is, so every second step
    // shows a frame.
    if (waitTime1 <= 0.02f) return;
    waitTime1 = 0;
    ApplyFrameData(GenerateFrameData());
    // Moves on after the frame is shown, so that time 0 is shown too.
    curTimeInAnim += 1.0f / 24;
    const auto length = anim_time.find(curPlayingAnimName);
    // The end of a loop and the end of a transition are handled alike: time returns to 0, and the
    // cleared flag makes the next step choose the state's own animation. With a length of 0.1 s
    // the times shown are 0, 1/24 and 2/24, as 3/24 is past the end. A name without a length stays
    // at 0.
    if (length == anim_time.end() || curTimeInAnim > length->second) {
        curTimeInAnim = 0;
        isSwitchingState = false;
    }
}

OrderedMap<Ref<Transform>, ClipFrameData> AppreciationAnimCom::GenerateFrameData() const {
    OrderedMap<Ref<Transform>, ClipFrameData> data;
    const auto playing = state_Anim_Dic.find(curPlayingAnimName);
    if (playing == state_Anim_Dic.end()) return data;
    for (const auto& [target, node] : playing->second) {
        if (!target) continue;
        ClipFrameData& frame = data[target];
        for (const auto& [key, curve] : node.curves) {
            // Stored under the curve's key path, while ApplyFrameData looks up by ChannelKey, so a
            // curve only takes effect if the two texts agree.
            frame.datas[key] = {curve.chanel, key, curTimeInAnim, curve.GetCurve().Evaluate(curTimeInAnim)};
        }
    }

    const auto old = state_Anim_Dic.find(oldPlayingAnimName);
    if (!isBlending || oldState == curState || old == state_Anim_Dic.end()) return data;
    // The share of the new animation: 0.05 s into a blend of 0.2 s gives 0.25. A blend time of 0
    // counts as finished and avoids the division.
    const float w = std::clamp(blendAnimTime > 0 ? timeSinceBlend / blendAnimTime : 1.0f, 0.0f, 1.0f);
    // The old animation runs on from where it was left, at the same pace as the new one.
    const float oldTime = oldTimeInAnim + curTimeInAnim;
    for (const auto& [target, node] : old->second) {
        auto mixed = data.find(target);
        // Only targets and keys that the playing animation has too are mixed. What only the old
        // one moved is not written any more.
        if (!target || mixed == data.end()) continue;
        ClipFrameData& frame = mixed.value();
        // Both start from the target's present angles, so an axis without a curve is the same on
        // either side of the mix.
        Vec3 newEuler = target->LocalEulerAngles(), oldEuler = newEuler;
        bool hasEuler = false;
        for (const auto& [key, curve] : node.curves) {
            auto present = frame.datas.find(key);
            if (present == frame.datas.end()) continue;
            ClipKeyData& value = present.value();
            const float before = curve.GetCurve().Evaluate(oldTime);
            if (const std::optional<int> axis = EulerAxis(curve.chanel)) {
                newEuler[*axis] = value.value;
                oldEuler[*axis] = before;
                hasEuler = true;
            } else {
                value.value = w * value.value + (1 - w) * before;
            }
        }
        if (!hasEuler) continue;
        // Angles are mixed as rotations and not as numbers, since halfway between 350 and 10 would
        // be 180 as a number, facing the opposite way. All three axes are gathered first because a
        // rotation needs them together.
        const Vec3 blended = Positive(Lerp(Quat::Euler(oldEuler), Quat::Euler(newEuler), w).EulerAngles());
        for (const ANIM_CHANEL channel : kEulerChannels) {
            auto present = frame.datas.find(ChannelKey(channel));
            // Only the axes that the playing animation has take the mixed angle; no new key is
            // added.
            if (present != frame.datas.end()) present.value().value = blended[*EulerAxis(channel)];
        }
    }
    return data;
}

void AppreciationAnimCom::ApplyFrameData(const OrderedMap<Ref<Transform>, ClipFrameData>& data) {
    for (const auto& [target, frame] : data) {
        if (!target) continue;
        // Starts from the present values, so channels without a curve keep what they have.
        Vec3 values[3] = {target->LocalPosition(), target->LocalEulerAngles(), target->LocalScale()};
        for (int i = 0; i < 9; ++i) {
            const auto present = frame.datas.find(ChannelKey(kTransformChannels[i]));
            if (present != frame.datas.end()) values[i / 3][i % 3] = present->second.value;
        }
        target->SetLocalPosition(values[0]);
        target->SetLocalEulerAngles(values[1]);
        target->SetLocalScale(values[2]);
        // The view looks through the camera that it animates.
        if (const Ref<ArchiveCamera> camera = target->GetComponent<ArchiveCamera>())
            camera->UpdateVirtualPosToCamera(true);
    }
}

// ---- The distance limit

Vec3 CameraLimiter::Limit(Vec3 position, Vec3 forward, float minDistance, float maxDistance) {
    const Vec3 aim = AimPoint(position, forward);
    // Forward has to be of unit length, or the aim point and this distance come out wrong. From
    // (0, 0, 40) looking along (0, 0, -1) the aim is the origin and the distance 40, so a limit of
    // 30 gives (0, 0, 30). Placing along forward also works at distance 0, where the offset from
    // the aim has no direction.
    const float distance = Length(position - aim);
    if (distance > maxDistance) return aim - forward * maxDistance;
    if (distance < minDistance) return aim - forward * minDistance;
    return position;
}

void CameraLimiter::MoveWithin(Vec3 position) {
    Transform& view = GetTransform();
    view.SetPosition(Limit(position, Normalize(view.Forward()), minDistance, maxDistance));
}

// Uses target without a check, so callers test it first. At a speed of 0.1, a move of 100 pixels
// turns by 10.
void CameraLimiter::Turn(float pixels) { target->RotateAround(target->Position(), kUp, pixels * rotateSpeed); }

void CameraLimiter::HandleMouseEvents() {
    const Vec2 pointer = Input::PointerPosition();
    const Vec2 moved = pointer - oldMousePosition;
    // Stored before any return, so that movement without the button is not added to the next drag.
    // The frame of the press itself is left out below.
    oldMousePosition = pointer;
    if (!target || !Input::IsHeld(MouseButton::Left) || Input::WasPressed(MouseButton::Left)) return;
    Transform& view = GetTransform();
    const Vec3 position = view.Position(), forward = Normalize(view.Forward());
    if (CommandKeys::IsHeld(Key::Space)) return MoveWithin(position + forward * moved.y * zoomSpeed);
    if (CommandKeys::IsHeld(Key::LeftAlt)) {
        const float distance = Length(position - AimPoint(position, forward));
        // The view goes against the pointer, so the scene appears to follow it. The step grows
        // with the distance: 100 pixels at distance 10 and speed 0.0001 move it by 0.1.
        return MoveWithin(position - (view.Right() * moved.x + view.Up() * moved.y) * moveSpeed * distance);
    }
    Turn(moved.x);
}

void CameraLimiter::HandleTouch() {
    const std::span<const Touch> touches = Input::Touches();
    if (!target || touches.empty()) return;
    if (touches.size() == 1) {
        // A finger that has just landed has no earlier position to measure from, so it is only
        // recorded.
        if (touches[0].phase != TouchPhase::Began) Turn(touches[0].position.x - oldTouchPos.x);
        oldTouchPos = touches[0].position;
        return;
    }
    const Vec2 first = touches[0].position, second = touches[1].position;
    // If either finger is new, both positions are taken afresh and nothing moves, which avoids a
    // jump. Fingers beyond the second are ignored.
    if (touches[0].phase == TouchPhase::Began || touches[1].phase == TouchPhase::Began) {
        oldTouchPos = first;
        oldTouchPos1 = second;
        return;
    }
    const Vec2 a = first - oldTouchPos, b = second - oldTouchPos1;
    Transform& view = GetTransform();
    const Vec3 position = view.Position(), forward = Normalize(view.Forward());
    // A positive dot product means that both fingers go roughly the same way. If one rests, it is
    // 0 and the gesture counts as a zoom.
    if (Dot(a, b) > 0) {
        const Vec2 pan = (a + b) / 2.0f;
        const float distance = Length(position - AimPoint(position, forward));
        MoveWithin(position - (view.Right() * pan.x + view.Up() * pan.y) * moveSpeed * distance);
    } else {
        // Positive when the fingers part: from 200 to 250 pixels apart gives 50, which at a speed
        // of 0.01 moves the view 0.5 forward.
        const float spread = Length(first - second) - Length(oldTouchPos - oldTouchPos1);
        MoveWithin(position + forward * spread * zoomSpeed);
    }
    // Updated last, because the spread above still needs the old positions.
    oldTouchPos = first;
    oldTouchPos1 = second;
}

void CameraLimiter::OnStart() { camera = GetComponent<Camera>(); }

void CameraLimiter::LateUpdate() {
    if (!target) return;
    Transform& view = GetTransform();
    // Corrects the view whatever moved it earlier in the frame, and writes only when the limit
    // changes the position.
    const Vec3 placed = Limit(view.Position(), Normalize(view.Forward()), minDistance, maxDistance);
    if (placed != view.Position()) view.SetPosition(placed);
}

}  // namespace Kuvo3
