/*
 * Turns the short descriptions of poses into bone rotations by posing a scratch skeleton and
 * reading it back. A body is posed from the trunk outwards, because limbs hang from bones that the
 * trunk moves; `Reach` then bends each arm and leg to its target, and the hands and feet get their
 * final turn. `Store` writes a range of bones as a frame, and `ShowPose` goes the other way, from
 * a stored frame to a figure.
 */
#include "content/poses/posing.h"

#include "content/figures/skeleton.h"

namespace content {
namespace {

using enum HumanBone;

/// The share of the hand's roll that the forearm takes, so that neither the elbow nor the wrist is wrung.
constexpr float kForearmRoll = 0.6f;

/// The turn that takes one direction to another, and with it one side direction as near as can be to another.
Quat Aligned(Vec3 from, Vec3 fromSide, Vec3 to, Vec3 toSide) {
    // Undoes the frame built on the first pair of directions, then applies the one built on the
    // second. The main direction is matched exactly, the side one as far as the angle between them
    // allows.
    return Quat::Look(to, toSide) * Inverse(Quat::Look(from, fromSide));
}

// Relies on the joints of a finger, and the fingers of a hand, being consecutive in the enum.
// There is no range check.
HumanBone After(HumanBone bone, int steps) { return static_cast<HumanBone>(static_cast<int>(bone) + steps); }

pb::Position ToMessage(Vec4 v) {
    pb::Position message;
    message.set_x(v.x);
    message.set_y(v.y);
    message.set_z(v.z);
    message.set_w(v.w);
    return message;
}

Vec4 FromMessage(const pb::Position& p) { return {p.x(), p.y(), p.z(), p.w()}; }

/// A standard skeleton to work on. `side` is 1 for the right and -1 for the left, and bones are named by the right.
class Puppet {
public:
    Puppet() : armature_("Puppet", skeleton_) { MakeHumanoid(armature_, skeleton_); }
    ~Puppet() { armature_.model->DestroyNow(); }

    Animator& Figure() const { return *armature_.model->GetComponent<Animator>(); }
    Transform& Bone(HumanBone bone, float side = 1) const {
        return *Figure().GetBone(side < 0 ? MirroredBone(bone) : bone);
    }

    void PoseTrunk(const BodyPose& pose) {
        Bone(Hips).SetWorldPose({pose.hips, Quat::Euler(pose.pelvis)});
        // The shares add up to 1, so the three joints together make the whole bend: 12 degrees
        // split into 4.56, 4.32 and 3.12.
        for (const auto& [bone, share] : {std::pair{Spine, 0.38f}, {Chest, 0.36f}, {UpperChest, 0.26f}}) {
            Bone(bone).SetLocalEulerAngles(pose.spine * share);
        }
        Bone(Neck).SetRotation(Slerp(Bone(UpperChest).Rotation(), Quat::Euler(pose.head), 0.45f));
        // Set after the neck, which carries the head along and would otherwise spoil its absolute
        // angles.
        Bone(Head).SetEulerAngles(pose.head);
    }

    void PoseLeg(const LegPose& leg, float side) {
        const Quat foot = Quat::Euler(leg.foot), heading = Quat::Euler(0, leg.foot.y, 0);
        // The target is the ball of the foot, so the ankle is found by going back along the foot
        // as it will finally be turned.
        const Vec3 ankle = leg.ball - foot * Bone(RightToes, side).LocalPosition();
        Reach(Bone(RightFoot, side), ankle, kForward, leg.knee == kZero ? heading * Vec3{0, 0.2f, 1} : leg.knee);
        Bone(RightFoot, side).SetRotation(foot);
        // Below 0.04 the toes stay level while the heel lifts: the rear foot of "kneel", at 0.03,
        // counts as on the floor, the front foot of "walk", at 0.066, does not.
        if (leg.ball.y < 2 * kFloor) Bone(RightToes, side).SetRotation(heading);
    }

    void PoseArm(const ArmPose& arm, float side) {
        Transform& hand = Bone(RightHand, side);
        const Transform& socket = Bone(RightUpperArm, side);
        // A function, not a value, because turning the collarbone moves the socket; a target given
        // from the shoulder must be taken again afterwards.
        const auto wrist = [&] { return arm.wrist + (arm.anchor == ArmPose::kAt ? kZero : socket.Position()); };

        // The collarbone sinks under a hanging arm, and follows one that is raised or held out.
        const Vec3 reach = Bone(UpperChest).InverseTransformDirection(wrist() - socket.Position()) / 0.487f;
        // With the chest upright, a wrist 0.47 below the socket would give about -17 and is held
        // at -6; one 0.2 above gives about 13.
        const float lift = std::max(-6.0f, 4 + 22 * reach.y);
        Bone(RightShoulder, side).SetLocalEulerAngles(Vec3{0, -12 * reach.z, lift} * side);

        Reach(hand, wrist(), kBack, arm.elbow);
        Transform& forearm = *hand.Parent();
        const Vec3 along = kRight * side, pointing = arm.fingers == kZero ? forearm.Rotation() * along : arm.fingers;
        const Quat rotation = Aligned(along, kDown, pointing, arm.palm);
        const Quat roll = SplitSwingTwist(Inverse(forearm.Rotation()) * rotation, along).twist;
        // For a roll of 90 degrees the forearm takes 54 and the wrist the other 36. The hand turns
        // with the forearm, so its rotation is set after this.
        forearm.Rotate(Slerp(Quat{}, roll, kForearmRoll));
        hand.SetRotation(rotation);
        PoseHand(arm.hand, side);
    }

    void PoseHand(const HandShape& shape, float side) {
        const auto turn = [&](HumanBone bone, Vec3 angles) {
            Bone(bone, side).SetLocalEulerAngles(angles * Vec3{1, side, side});
        };
        for (int joint = 0; joint < 3; ++joint) {
            turn(After(RightThumbProximal, joint), shape.thumb[joint]);
            for (int finger = 0; finger < 4; ++finger) {
                const auto& [curl, spread] = shape.fingers[finger];
                // Spread applies at the knuckle alone. Finger 2, joint 1 is 7 bones after the
                // index knuckle.
                turn(After(RightIndexProximal, 3 * finger + joint), {0, joint == 0 ? spread : 0, -curl[joint]});
            }
        }
    }

    pb::Frame Store(HumanBone first, HumanBone last) const {
        pb::Frame frame;
        for (HumanBone bone = first; bone <= last; bone = After(bone, 1)) {
            const Placement& local = Bone(bone).Local();
            *frame.add_nodes() =
                content::ToMessage(BoneName(bone), {bone == Hips ? local.position : kZero, local.rotation, kZero});
        }
        return frame;
    }

private:
    /// Bends the limb that ends in `tip`, whose joint points to `restBend` at rest, until it points to `bend`.
    static void Reach(Transform& tip, Vec3 target, Vec3 restBend, Vec3 bend) {
        // The tip needs two joints above it. The target must not coincide with the limb's root,
        // nor `bend` lie along the line to it, or the directions are undefined.
        Transform& lower = *tip.Parent();
        Transform& upper = *lower.Parent();
        const float a = Length(lower.LocalPosition()), b = Length(tip.LocalPosition());
        const Vec3 root = upper.Position(), direction = Normalize(target - root);
        // A target out of reach is approached, with the limb kept just short of straight.
        const float distance = std::min(Distance(root, target), (a + b) * 0.9995f);
        // Law of cosines: with bones of 5 and 5 and a distance of 8, the joint lies 4 along the
        // line and 3 to the side that `bend` points to.
        const float ahead = (a * a - b * b + distance * distance) / (2 * distance);
        const Vec3 hinge = Normalize(Cross(direction, bend)), restHinge = Cross(lower.LocalPosition(), restBend);
        const Vec3 joint =
            direction * ahead + Cross(hinge, direction) * std::sqrt(std::max(0.0f, a * a - ahead * ahead));
        // The upper bone goes first, since turning it carries the lower one.
        upper.SetRotation(Aligned(lower.LocalPosition(), restHinge, joint, hinge));
        lower.SetRotation(Aligned(tip.LocalPosition(), restHinge, direction * distance - joint, hinge));
    }

    // Must be declared before `armature_`, whose constructor uses it.
    Skeleton skeleton_ = HumanSkeleton();
    Armature armature_;
};

}  // namespace

pb::NodeTransform ToMessage(std::string_view path, const Placement& placement) {
    const auto& [position, rotation, scale] = placement;
    pb::NodeTransform node;
    node.set_path(std::string(path));
    *node.mutable_position() = ToMessage(Vec4{position.x, position.y, position.z, 0});
    *node.mutable_rotation() = ToMessage(rotation.XYZW());
    *node.mutable_scale() = ToMessage(Vec4{scale.x, scale.y, scale.z, 0});
    return node;
}

pb::Frame ToFrame(const BodyPose& pose) {
    Puppet puppet;
    puppet.PoseTrunk(pose);
    puppet.PoseLeg(pose.leftLeg, -1);
    puppet.PoseLeg(pose.rightLeg, 1);
    puppet.PoseArm(pose.leftArm, -1);
    puppet.PoseArm(pose.rightArm, 1);
    return puppet.Store(Hips, UpperChest);
}

pb::Frame ToFrame(const HandShape& hand) {
    Puppet puppet;
    for (const float side : {-1.0f, 1.0f}) puppet.PoseHand(hand, side);
    return puppet.Store(LeftThumbProximal, RightLittleDistal);
}

void ShowPose(Animator& figure, const pb::Frame& frame) {
    const Puppet puppet;
    for (const pb::NodeTransform& node : frame.nodes()) {
        const std::optional<HumanBone> bone = FindHumanBone(node.path());
        if (!bone) continue;
        puppet.Bone(*bone).SetLocalRotation(ToQuat(FromMessage(node.rotation())));
        const Vec4 position = FromMessage(node.position());
        // `Store` writes zero positions for the other bones, and applying those would collapse the
        // skeleton. Bones that the frame lacks keep the puppet's rest pose.
        if (bone == Hips) puppet.Bone(Hips).SetLocalPosition({position.x, position.y, position.z});
    }
    figure.SetPose(puppet.Figure().GetPose());
}

}  // namespace content
