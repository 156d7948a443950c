/*
 * Expands tables of rows into the fixed list of muscles and derives from the same rows the
 * direction in which each bone points. The cross product of a row's two directions is the axis of
 * the muscle, and rows for paired bones are mirrored to get the right side. The order of the rows
 * and of the calls in `MakeMuscles` decides each muscle's index, and with it the meaning of a
 * pose's values. Both results are built on first use and then shared.
 */
#include "platform/humanoid/muscles.h"

#include <span>

namespace platform {
namespace {

using enum HumanBone;

/// A positive value turns `from` towards `to`. Paired muscles are given for the left side.
struct Row {
    const char* name;
    HumanBone bone;
    // Unit vectors at right angles to each other, since their cross product is stored as the axis
    // without being normalized.
    Vec3 from, to;
    // Sizes, both above zero: `Muscle::ToValue` divides by them. With 35 and 40, a value of -0.5
    // is -17.5 degrees and 0.5 is 20 degrees.
    float degreesBelow, degreesAbove;
};

constexpr float kDiagonal = std::numbers::sqrt2_v<float> / 2;
// Both have length 1 and their dot product is -0.5 + 0.5 = 0, so the axes made from them have
// length 1 too.
constexpr Vec3 kAlongThumb{-kDiagonal, 0, kDiagonal}, kAwayFromFingers{kDiagonal, 0, kDiagonal};

// In all these tables the first row of a bone must have `from` along that bone, as
// `BoneDirections` reads it there. A twist row, whose `from` points across the bone, has to come
// later.
constexpr Row kTrunk[] = {
    {"Spine Front-Back", Spine, kUp, kBack, 40, 40},
    {"Spine Left-Right", Spine, kUp, kRight, 35, 35},
    {"Spine Twist Left-Right", Spine, kForward, kRight, 35, 35},
    {"Chest Front-Back", Chest, kUp, kBack, 30, 30},
    {"Chest Left-Right", Chest, kUp, kRight, 30, 30},
    {"Chest Twist Left-Right", Chest, kForward, kRight, 30, 30},
    {"UpperChest Front-Back", UpperChest, kUp, kBack, 20, 20},
    {"UpperChest Left-Right", UpperChest, kUp, kRight, 15, 15},
    {"UpperChest Twist Left-Right", UpperChest, kForward, kRight, 20, 20},
    {"Neck Nod Down-Up", Neck, kUp, kBack, 35, 35},
    {"Neck Tilt Left-Right", Neck, kUp, kRight, 30, 30},
    {"Neck Turn Left-Right", Neck, kForward, kRight, 40, 40},
    {"Head Nod Down-Up", Head, kUp, kBack, 35, 40},
    {"Head Tilt Left-Right", Head, kUp, kRight, 30, 30},
    {"Head Turn Left-Right", Head, kForward, kRight, 45, 45},
};

constexpr Row kEye[] = {
    {"Eye Down-Up", LeftEye, kForward, kUp, 25, 20},
    {"Eye In-Out", LeftEye, kForward, kLeft, 30, 30},
};

constexpr Row kJaw[] = {
    {"Jaw Close", Jaw, kForward, kUp, 25, 5},
    {"Jaw Left-Right", Jaw, kForward, kRight, 10, 10},
};

// The signs follow from the directions: "Lower Leg Stretch" turns from down to forward, so -1
// folds the shin back by 145 degrees and 1 overstretches the knee by 10.
constexpr Row kLeg[] = {
    {"Upper Leg Front-Back", LeftUpperLeg, kDown, kBack, 120, 45},
    {"Upper Leg In-Out", LeftUpperLeg, kDown, kLeft, 40, 70},
    {"Upper Leg Twist In-Out", LeftUpperLeg, kForward, kLeft, 45, 60},
    {"Lower Leg Stretch", LeftLowerLeg, kDown, kForward, 145, 10},
    {"Lower Leg Twist In-Out", LeftLowerLeg, kForward, kLeft, 30, 35},
    {"Foot Up-Down", LeftFoot, kForward, kDown, 35, 55},
    {"Foot Twist In-Out", LeftFoot, kForward, kLeft, 35, 35},
    {"Toes Up-Down", LeftToes, kForward, kDown, 60, 40},
};

// Twist rows name two directions across the arm, which puts their cross product along it.
constexpr Row kArm[] = {
    {"Shoulder Down-Up", LeftShoulder, kLeft, kUp, 15, 35},
    {"Shoulder Front-Back", LeftShoulder, kLeft, kBack, 25, 20},
    {"Arm Down-Up", LeftUpperArm, kLeft, kUp, 90, 85},
    {"Arm Front-Back", LeftUpperArm, kLeft, kBack, 120, 45},
    {"Arm Twist In-Out", LeftUpperArm, kForward, kUp, 80, 95},
    {"Forearm Stretch", LeftLowerArm, kLeft, kBack, 145, 10},
    {"Forearm Twist In-Out", LeftLowerArm, kForward, kUp, 80, 100},
    {"Hand Down-Up", LeftHand, kLeft, kUp, 80, 70},
    {"Hand In-Out", LeftHand, kLeft, kBack, 25, 40},
};

// A positive spread opens the hand: index and middle finger go forward, ring and little finger
// back.
constexpr Row kFingers[] = {
    {"Thumb 1 Stretched", LeftThumbProximal, kAlongThumb, kAwayFromFingers, 25, 25},
    {"Thumb Spread", LeftThumbProximal, kAlongThumb, kUp, 40, 20},
    {"Thumb 2 Stretched", LeftThumbIntermediate, kAlongThumb, kAwayFromFingers, 45, 15},
    {"Thumb 3 Stretched", LeftThumbDistal, kAlongThumb, kAwayFromFingers, 65, 20},
    {"Index 1 Stretched", LeftIndexProximal, kLeft, kUp, 85, 25},
    {"Index Spread", LeftIndexProximal, kLeft, kForward, 12, 20},
    {"Index 2 Stretched", LeftIndexIntermediate, kLeft, kUp, 100, 10},
    {"Index 3 Stretched", LeftIndexDistal, kLeft, kUp, 70, 10},
    {"Middle 1 Stretched", LeftMiddleProximal, kLeft, kUp, 85, 25},
    {"Middle Spread", LeftMiddleProximal, kLeft, kForward, 6, 6},
    {"Middle 2 Stretched", LeftMiddleIntermediate, kLeft, kUp, 100, 10},
    {"Middle 3 Stretched", LeftMiddleDistal, kLeft, kUp, 70, 10},
    {"Ring 1 Stretched", LeftRingProximal, kLeft, kUp, 85, 25},
    {"Ring Spread", LeftRingProximal, kLeft, kBack, 6, 10},
    {"Ring 2 Stretched", LeftRingIntermediate, kLeft, kUp, 100, 10},
    {"Ring 3 Stretched", LeftRingDistal, kLeft, kUp, 70, 10},
    {"Little 1 Stretched", LeftLittleProximal, kLeft, kUp, 85, 25},
    {"Little Spread", LeftLittleProximal, kLeft, kBack, 12, 25},
    {"Little 2 Stretched", LeftLittleIntermediate, kLeft, kUp, 100, 10},
    {"Little 3 Stretched", LeftLittleDistal, kLeft, kUp, 70, 10},
};

constexpr Vec3 Mirrored(Vec3 v) { return {-v.x, v.y, v.z}; }

std::array<Muscle, kMuscleCount> MakeMuscles() {
    std::array<Muscle, kMuscleCount> muscles;
    int next = 0;
    const auto add = [&](std::span<const Row> rows, const std::string& side = "") {
        for (const Row& row : rows) {
            // `next` is shared by all calls, so each table continues where the last one ended.
            At(muscles, next++) = {side + row.name, row.bone, Cross(row.from, row.to), row.degreesBelow,
                                   row.degreesAbove};
        }
    };
    const auto addBothSides = [&](std::span<const Row> rows) {
        add(rows, "Left ");
        add(rows, "Right ");
        // `next` already stands behind the right copies, so the last `rows.size()` entries are
        // exactly those.
        for (Muscle& right : std::span(muscles).subspan(next - rows.size(), rows.size())) {
            right.bone = MirroredBone(right.bone);
            // An axis of rotation does not mirror like a direction: the sense of the turn flips as
            // well, hence the minus. The left arm rises about (0, 0, -1); mirroring leaves that as
            // it is, and the minus gives (0, 0, 1), about which the right arm rises.
            right.axis = -Mirrored(right.axis);
        }
    };
    // The rows must fill the array exactly: 15 + 2 * 2 + 2 + 2 * 8 + 2 * 9 + 2 * 20 = 95.
    add(kTrunk);
    addBothSides(kEye);
    add(kJaw);
    addBothSides(kLeg);
    addBothSides(kArm);
    addBothSides(kFingers);
    return muscles;
}

}  // namespace

const std::array<Muscle, kMuscleCount>& Muscles() {
    static const std::array<Muscle, kMuscleCount> kMuscles = MakeMuscles();
    return kMuscles;
}

std::optional<int> FindMuscle(std::string_view name) {
    for (int i = 0; i < kMuscleCount; ++i) {
        // Paired muscles match only with their side in front: "Left Arm Down-Up", not "Arm
        // Down-Up".
        if (Muscles()[i].name == name) return i;
    }
    return std::nullopt;
}

const PerBone<Vec3>& BoneDirections() {
    static const PerBone<Vec3> kDirections = [] {
        PerBone<Vec3> directions;
        // The hips have no muscle, so no row could supply their direction.
        directions[Hips] = kUp;
        // The first muscle of each bone swings the bone's own direction.
        for (const auto rows : std::initializer_list<std::span<const Row>>{kTrunk, kEye, kJaw, kLeg, kArm, kFingers}) {
            for (const Row& row : rows) {
                // Zero marks a bone that has no direction yet; later rows, such as twists, must
                // not replace the first.
                if (directions[row.bone] != kZero) continue;
                // The mirror is written first because a centre bone is its own: the next line then
                // leaves it with `from` itself.
                directions[MirroredBone(row.bone)] = Mirrored(row.from);
                directions[row.bone] = row.from;
            }
        }
        return directions;
    }();
    return kDirections;
}

}  // namespace platform
