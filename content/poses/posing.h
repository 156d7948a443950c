#pragma once

#include "content/prelude.h"
#include "messages/Resources.pb.h"
#include "messages/pb.h"
#include "platform/humanoid/animator.h"

// Poses are described as a drawing would start: by the trunk, and by where the feet and the hands are. Places are in
// the space of the standard skeleton, with +x to its right. Of three angles, x bends forward, y turns to the right and
// z lifts the right side.

namespace content {

/// A right hand; the left one is its mirror image.
struct HandShape {
    struct Finger {
        Vec3 curl;         ///< Degrees at each joint, from the knuckle outwards.
        float spread = 0;  ///< Degrees towards the little finger.
    };
    std::array<Vec3, 3> thumb;  ///< The angles of each joint.
    std::array<Finger, 4> fingers;
};

struct LegPose {
    Vec3 ball;          ///< Of the foot. On the floor, its height is `kFloor`, and the toes then lie flat.
    Vec3 foot;          ///< Its angles: x lifts the heel.
    Vec3 knee = kZero;  ///< Where it points. Zero is over the toes.
};

inline constexpr float kFloor = 0.02f;

struct ArmPose {
    enum Anchor { kFromShoulder, kAt };

    Anchor anchor;
    Vec3 wrist;
    Vec3 elbow, palm;  ///< Where they point and face.
    const HandShape& hand;
    Vec3 fingers = kZero;  ///< Where the hand points. Zero is in line with the forearm.
};

struct BodyPose {
    Vec3 hips;
    Vec3 pelvis;
    Vec3 spine;  ///< From the pelvis to the top of the chest.
    Vec3 head;   ///< Not relative to the chest, since people keep their eyes level.
    LegPose leftLeg, rightLeg;
    ArmPose leftArm, rightArm;
};

/// Stored poses. That of a hand has the fingers of both hands, and nothing else.
pb::Frame ToFrame(const BodyPose& pose);
pb::Frame ToFrame(const HandShape& hand);

pb::NodeTransform ToMessage(std::string_view path, const Placement& placement);

/// Gives a figure the bones of a stored pose, as the engine would.
void ShowPose(Animator& figure, const pb::Frame& frame);

}  // namespace content
