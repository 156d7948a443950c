/*
 * Answers what a bone is called, which bone is its parent or mirror and whether it is required,
 * all from one table built on first use. The centre and left rows are written out and the fingers
 * come from loops; right bones are derived from left ones by arithmetic on the enumerators'
 * numbers, so the order of `HumanBone` and this code have to change together.
 */
#include "platform/humanoid/human_bone.h"

#include <string>

namespace platform {
namespace {

using enum HumanBone;

struct BoneFacts {
    std::string name, mapName;
    HumanBone parent = LastBone, mirrored = LastBone;
    bool required = false;
};

struct BodyRow {
    HumanBone bone;
    const char* name;
    HumanBone parent;
    bool required;
};

constexpr BodyRow kCentreBones[] = {
    {Hips, "Hips", LastBone, true},    {Spine, "Spine", Hips, true},
    {Chest, "Chest", Spine, false},    {UpperChest, "UpperChest", Chest, false},
    {Neck, "Neck", UpperChest, false}, {Head, "Head", Neck, true},
    {Jaw, "Jaw", Head, false},
};

// Each right bone has the number after its left one.
constexpr BodyRow kLeftBones[] = {
    {LeftUpperLeg, "UpperLeg", Hips, true},
    {LeftLowerLeg, "LowerLeg", LeftUpperLeg, true},
    {LeftFoot, "Foot", LeftLowerLeg, true},
    {LeftToes, "Toes", LeftFoot, false},
    {LeftShoulder, "Shoulder", UpperChest, false},
    {LeftUpperArm, "UpperArm", LeftShoulder, true},
    {LeftLowerArm, "LowerArm", LeftUpperArm, true},
    {LeftHand, "Hand", LeftLowerArm, true},
    {LeftEye, "Eye", Head, false},
};

constexpr HumanBone After(HumanBone bone, int steps) { return static_cast<HumanBone>(static_cast<int>(bone) + steps); }

PerBone<BoneFacts> MakeFacts() {
    PerBone<BoneFacts> facts;
    const auto addPair = [&](HumanBone left, HumanBone right, const std::string& name, const std::string& mapName,
                             HumanBone parent, bool required) {
        facts[left] = {"Left" + name, "Left" + mapName, parent, right, required};
        // The right parent is the mirror of the left one, so the parent's entry has to be filled
        // in already: `LeftLowerLeg` finds `RightUpperLeg` through `LeftUpperLeg`, while
        // `UpperChest` is its own mirror.
        facts[right] = {"Right" + name, "Right" + mapName, facts[parent].mirrored, left, required};
    };
    // Centre bones come first because the side bones look up `Hips`, `UpperChest` and `Head` as
    // parents.
    for (const BodyRow& row : kCentreBones) facts[row.bone] = {row.name, row.name, row.parent, row.bone, row.required};
    for (const BodyRow& row : kLeftBones) {
        addPair(row.bone, After(row.bone, 1), row.name, row.name, row.parent, row.required);
    }
    int place = 0;
    for (const char* finger : {"Thumb", "Index", "Middle", "Ring", "Little"}) {
        HumanBone parent = LeftHand;
        for (const char* joint : {"Proximal", "Intermediate", "Distal"}) {
            // `place` runs from 0 to 14 on both hands at once: the index finger's middle joint is
            // 3 + 1 = 4. It may be raised only in the second initialiser, which is evaluated after
            // the first.
            const HumanBone left = After(LeftThumbProximal, place), right = After(RightThumbProximal, place++);
            // The exchange passes the previous joint as parent and leaves this one for the next:
            // the hand, then proximal, then intermediate.
            addPair(left, right, fmt::format("{}{}", finger, joint), fmt::format(" {} {}", finger, joint),
                    std::exchange(parent, left), false);
        }
    }
    return facts;
}

const BoneFacts& FactsOf(HumanBone bone) {
    static const PerBone<BoneFacts> kFacts = MakeFacts();
    return kFacts[bone];
}

}  // namespace

std::string_view BoneName(HumanBone bone) {
    // `LastBone` has no entry and would throw in the table. Other views point into the static
    // table, so they outlive the call.
    return bone == LastBone ? std::string_view("LastBone") : FactsOf(bone).name;
}

std::optional<HumanBone> FindHumanBone(std::string_view name) {
    for (const HumanBone bone : kHumanBones) {
        if (name == FactsOf(bone).name || name == FactsOf(bone).mapName) return bone;
    }
    return std::nullopt;
}

HumanBone ParentBone(HumanBone bone) { return FactsOf(bone).parent; }
HumanBone MirroredBone(HumanBone bone) { return FactsOf(bone).mirrored; }
bool IsRequiredBone(HumanBone bone) { return FactsOf(bone).required; }

}  // namespace platform
