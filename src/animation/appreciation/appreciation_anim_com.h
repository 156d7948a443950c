#pragma once

#include <string>

#include "animation/curves/animation_node.h"
#include "animation/curves/clip_frame_data.h"
#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/base/ordered_map.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {

/// Plays a shown model's state animations on its parts: state n loops the animation "n", and a change from state a
/// to b first plays "a_b" once, cross-fading from where the old animation was. Runs on the fixed step, at 24 frames a
/// second.
class AppreciationAnimCom final : public Component {
public:
    bool isInit = false;
    bool isSwitchingState = false;  ///< The transition of a state change plays.
    bool isBlending = false;        ///< The cross-fade of a state change runs.
    int curState = 0, oldState = 0;
    OrderedMap<std::string, NodeMap> state_Anim_Dic;  ///< Decoded animations by name.
    OrderedMap<std::string, float> anim_time;         ///< Their lengths in seconds.
    std::string curPlayingAnimName, oldPlayingAnimName;
    float blendAnimTime = 0.2f;
    float curTimeInAnim = 0, oldTimeInAnim = 0;
    float timeSinceBlend = 0;
    float waitTime1 = 0;

    /// Decodes the animations once, and starts in `beginState`.
    void Init(const OrderedMap<std::string, pb::KuvoAnim>& anims, int beginState);
    /// Nothing before `Init` or for the state that plays.
    void SwitchState(int state);

    /// The values of the playing animation at `curTimeInAnim`, mixed with the old one during a cross-fade.
    OrderedMap<Ref<Transform>, ClipFrameData> GenerateFrameData() const;
    static void ApplyFrameData(const OrderedMap<Ref<Transform>, ClipFrameData>& data);

private:
    void FixedUpdate() override;
    /// From target transform to its curves; records without a target below the model are left out.
    NodeMap Decode(const pb::KuvoAnim& anim) const;
};

/// Keeps the view camera within a distance of the point of its view line nearest the world origin, while it has a
/// target. It never turns the camera.
class CameraLimiter final : public Component {
public:
    Ref<Camera> camera;
    Ref<Transform> target;  ///< The orbit pivot; the limit holds only while it is set.
    float minDistance = 0.5f, maxDistance = 30;
    float limitAngle = 90;
    bool isLimitDistance = false, isLimitAngle = false;
    Vec3 lastPos{}, lastEuler{};
    float rotateSpeed = 0.1f, zoomSpeed = 0.01f, moveSpeed = 0.0001f;
    Vec2 oldMousePosition{}, oldTouchPos{}, oldTouchPos1{};

    void SetTarget(Ref<Transform> pivot) { target = std::move(pivot); }
    /// Does nothing: the view keeps where it is.
    void Reset() {}

    /// Mouse, left button held: with Space the view moves along its forward axis, with Left Alt it pans, each within
    /// the limits; without a key the target turns about the world's up axis. Nothing calls these yet: navigation in
    /// this mode is the view input's.
    void HandleMouseEvents();
    /// One finger turns the target; two that move together pan, and two that move apart or together zoom.
    void HandleTouch();

    /// Where a camera at `position` looking along `forward` is put by the limit.
    static Vec3 Limit(Vec3 position, Vec3 forward, float minDistance, float maxDistance);

private:
    void OnStart() override;
    void LateUpdate() override;
    /// Moves the view there, or as near as the limits let it.
    void MoveWithin(Vec3 position);
    void Turn(float pixels);
};

}  // namespace Kuvo3
