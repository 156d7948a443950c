/*
 * Finds the transforms of a model that stand for the rig's bone paths, and translates between
 * those paths and other ways of naming bones. One binding starts from the humanoid rig, through a
 * configured table, and then walks the hierarchy for what the rig lacks; the other relies on child
 * positions alone. Both, like the lookup tables, compute finger and toe paths by arithmetic on the
 * enum, so they depend on how BonePath is numbered. The configured table is kept per engine, and
 * the other tables are built on their first use.
 */
#include "actor/binding/bones_tools.h"

#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/humanoid/animator.h"
#include "platform/io/json.h"

namespace Kuvo3::BonesTools {
namespace {

using enum BonePath;

constexpr int kJointsPerDigit = 4;
constexpr int kDigitCount = 5;

/// The joints of a digit are numbered in a row, and so are the digits of a hand or a foot.
constexpr BonePath After(BonePath path, int steps) { return static_cast<BonePath>(static_cast<int>(path) + steps); }

// The values are multiplied into path offsets, so their order must be the one in which BonePath
// numbers the digits. It is not the order of HumanBone, nor that of the toes under a toe base.
enum Digit { kIndex, kMiddle, kLittle, kRing, kThumb };

/// The paths of one side of the body.
struct Side {
    std::string_view character;  ///< Its name in both Chinese and Japanese.
    BonePath shoulder, arm, foreArm, hand, upLeg, leg, foot, toeBase;
    BonePath fingers, toes;  ///< The first joint of the first `Digit`.

    // The little finger's second joint, digit 2 and joint 1, lies 2 * 4 + 1 = 9 steps after the
    // first index joint.
    BonePath Finger(int digit, int joint = 0) const { return After(fingers, digit * kJointsPerDigit + joint); }
    BonePath Toe(int digit) const { return After(toes, digit * kJointsPerDigit); }
};

// Left must stay before right: the tables below take index 0 as left, and the binding by position
// derives child places from the row number.
constexpr Side kSides[] = {
    {"左", LeftShoulder, LeftArm, LeftForeArm, LeftHand, LeftUpLeg, LeftLeg, LeftFoot, LeftToeBase, LeftHandIndex1,
     LeftFootIndex1},
    {"右", RightShoulder, RightArm, RightForeArm, RightHand, RightUpLeg, RightLeg, RightFoot, RightToeBase,
     RightHandIndex1, RightFootIndex1},
};

/// How a toe is known: by a word in its name, or else by its place among the children of the toe base.
struct ToeKey {
    Digit digit;
    std::string_view word;
    int place;
};

// The words are in lower case because they are compared with lowered names. The places also serve
// the binding by position, which looks at no names.
constexpr ToeKey kToeKeys[] = {
    {kThumb, "thumb", 0}, {kIndex, "index", 1}, {kMiddle, "middle", 2}, {kLittle, "pinky", 3}, {kRing, "ring", 4},
};

struct BoneTypes {
    OrderedMap<BonePath, HumanBone> boneTypeDic;
};

const OrderedMap<BonePath, HumanBone>& ConfiguredBones() {
    constexpr std::string_view kResource = "config/ik/BoneConfig";
    auto& table = EngineLocal<BoneTypes>().boneTypeDic;
    // An empty table counts as unread, so a missing or empty resource is looked up again on each
    // call.
    if (!table.empty()) return table;
    for (const Json& row : ParseJson(Resources::Read(kResource).value_or("[]"), kResource)) {
        const auto path = TryParseEnum<BonePath>(row.value("bonePath", ""));
        const auto human = FindHumanBone(row.value("human", ""));
        if (path && human) {
            // A row is taken only when both of its names are known; a bad one is logged and the
            // rest still load.
            table[*path] = *human;
        } else {
            LogError("{}: the row {} names no bone", kResource, ToText(row));
        }
    }
    return table;
}

// The model's own comes first, since another figure may hang under the same ancestor.
Ref<Animator> FindAnimator(Transform& root) {
    const Ref<Animator> own = root.GetComponentInChildren<Animator>(Inactive::Include);
    return own ? own : root.Root().GetComponentInChildren<Animator>();
}

Ref<Transform> FirstChild(Ref<Transform> bone) {
    return bone && bone->ChildCount() > 0 ? Ref<Transform>(bone->Child(0)) : nullptr;
}

Ref<Transform> MakeTip(Transform& last, BonePath path) {
    Transform& tip = SceneObject::Create(EnumName(path), last)->GetTransform();
    // Continues the last segment by its own length: with the parent at 3 and the last joint at 5
    // along a line, the tip lands at 7. The last joint must therefore have a parent.
    tip.SetPosition(last.Position() + (last.Position() - last.Parent()->Position()));
    tip.SetLocalScale(kZero);
    return tip;
}

/// Binds the joint after the last one that the humanoid rig has.
void FindLastFingers(BoundBones& bones, BonePath first) {
    // Nothing to do when the fourth joint is bound already, and nothing to extend when the second
    // is missing.
    if (bones[After(first, 3)] || !bones[After(first, 1)]) return;
    // With three joints bound, the third is the last and the fourth gets bound. With only two, the
    // third gets bound and the fourth stays empty.
    const BonePath last = After(first, bones[After(first, 2)] ? 2 : 1), next = After(last, 1);
    const Ref<Transform> child = FirstChild(bones[last]);
    bones[next] = child ? child : MakeTip(*bones[last], next);
}

Ref<Transform> FindToe(const Transform& toeBase, const ToeKey& key) {
    // A name that contains the word wins over the place, and the first such child is taken. The
    // place counts only when no child matches.
    for (const Ref<Transform>& child : toeBase.Children()) {
        if (Contains(ToLower(child->GetName()), key.word)) return child;
    }
    return key.place < toeBase.ChildCount() ? Ref<Transform>(toeBase.Child(key.place)) : nullptr;
}

/// Follows the first children for as many joints of a digit as there are.
void FindFingers(BoundBones& bones, BonePath first, Ref<Transform> joint) {
    // A chain shorter than four joints ends the loop early and leaves the remaining paths as they
    // were.
    for (int i = 0; i < kJointsPerDigit && joint; ++i, joint = FirstChild(joint)) bones[After(first, i)] = joint;
}

std::vector<BonePath> JointsOf(std::initializer_list<BonePath> digits) {
    std::vector<BonePath> joints;
    for (const BonePath first : digits) {
        for (int i = 0; i < kJointsPerDigit; ++i) joints.push_back(After(first, i));
    }
    return joints;
}

}  // namespace

BoundBones BoneBinding(Transform& root) {
    BoundBones bones;
    // Both ends are included, so None and End become keys too. Filling everything first lets the
    // later steps test any path for an empty bone.
    for (BonePath path = None; path <= End; path = After(path, 1)) bones[path] = nullptr;

    const Ref<Animator> animator = FindAnimator(root);
    for (const auto& [path, human] : ConfiguredBones()) {
        // Without an animator each configured bone is logged and stays empty, and the steps below
        // then find little to start from.
        if (animator) {
            bones[path] = animator->GetBone(human);
        } else {
            LogError("匹配骨骼异常{}:{}", EnumName(path), BoneName(human));
        }
    }

    // A neck whose first child is the head has no second joint; the comparison keeps the head from
    // being bound twice. A missing neck gives an empty joint.
    if (const Ref<Transform> joint = FirstChild(bones[Neck]); !bones[Neck1] && joint != bones[Head]) {
        bones[Neck1] = joint;
    }
    for (const Side& side : kSides) {
        // This extends the finger joints that the rig supplied above, so it cannot run before
        // them.
        for (int digit = 0; digit < kDigitCount; ++digit) FindLastFingers(bones, side.Finger(digit));
        // Toes are searched only below the toe base; without one their paths stay empty.
        if (!bones[side.toeBase]) continue;
        for (const ToeKey& key : kToeKeys) FindFingers(bones, side.Toe(key.digit), FindToe(*bones[side.toeBase], key));
    }
    return bones;
}

// The tag is not read and only selects this overload. Each step looks up a parent bound by an
// earlier one, so the order of the calls runs from the hips outwards.
BoundBones BoneBinding(Transform& root, std::string_view /*tag*/) {
    BoundBones bones{{Hips, root.Child(0)}};
    const auto bind = [&](BonePath path, BonePath parent, int place) { bones[path] = bones[parent]->Child(place); };
    const auto bindDigit = [&](BonePath first, BonePath parent, int place) {
        bind(first, parent, place);
        for (int i = 1; i < kJointsPerDigit; ++i) bind(After(first, i), After(first, i - 1), 0);
    };

    bind(Spine, Hips, 2);
    bind(Spine1, Spine, 0);
    bind(Spine2, Spine1, 0);
    bind(Neck, Spine2, 1);
    bind(Neck1, Neck, 0);
    bind(Head, Neck1, 0);
    // The number is 0 for left and 1 for right. The upper legs are therefore children 0 and 1 of
    // the hips, before the spine at 2, and the shoulders are children 0 and 2 of the upper spine,
    // on either side of the neck at 1.
    for (int number = 0; const Side& side : kSides) {
        bind(side.upLeg, Hips, number);
        bind(side.leg, side.upLeg, 1);
        bind(side.foot, side.leg, 1);
        bind(side.toeBase, side.foot, 0);
        for (const ToeKey& key : kToeKeys) bindDigit(side.Toe(key.digit), side.toeBase, key.place);

        bind(side.shoulder, Spine2, 2 * number);
        bind(side.arm, side.shoulder, 0);
        bind(side.foreArm, side.arm, 1);
        bind(side.hand, side.foreArm, 1);
        // Under a hand the fingers lie in the order of Digit, so the digit is also the child
        // place, unlike the toes above.
        for (int digit = 0; digit < kDigitCount; ++digit) bindDigit(side.Finger(digit), side.hand, digit);
        ++number;
    }
    return bones;
}

HumanBone GetHumanBoneType(BonePath bonePath) {
    const auto& table = ConfiguredBones();
    const auto row = table.find(bonePath);
    return row == table.end() ? HumanBone::LastBone : row->second;
}

const OrderedMap<HumanBone, BonePath>& HumanBodyBoneMappingDic() {
    static const auto kTable = [] {
        using Human = HumanBone;
        OrderedMap<Human, BonePath> table{{Human::Hips, Hips},         {Human::Spine, Spine}, {Human::Chest, Spine1},
                                          {Human::UpperChest, Spine2}, {Human::Head, Head},   {Human::Neck, Neck}};
        const auto addPair = [&](Human left, BonePath leftPath, BonePath rightPath) {
            table[left] = leftPath;
            table[MirroredBone(left)] = rightPath;
        };
        addPair(Human::LeftShoulder, LeftShoulder, RightShoulder);
        addPair(Human::LeftUpperArm, LeftArm, RightArm);
        addPair(Human::LeftLowerArm, LeftForeArm, RightForeArm);
        addPair(Human::LeftHand, LeftHand, RightHand);
        int finger = static_cast<int>(Human::LeftThumbProximal);
        // The counter runs through consecutive HumanBone values, three to a digit, so this order
        // has to be that of HumanBone: the index finger starts three values after the thumb. The
        // fourth joint of each digit has no humanoid counterpart.
        for (const Digit digit : {kThumb, kIndex, kMiddle, kRing, kLittle}) {
            for (int joint = 0; joint < 3; ++joint) {
                addPair(static_cast<Human>(finger++), kSides[0].Finger(digit, joint), kSides[1].Finger(digit, joint));
            }
        }
        addPair(Human::LeftFoot, LeftFoot, RightFoot);
        addPair(Human::LeftUpperLeg, LeftUpLeg, RightUpLeg);
        addPair(Human::LeftLowerLeg, LeftLeg, RightLeg);
        addPair(Human::LeftToes, LeftToeBase, RightToeBase);
        addPair(Human::LeftEye, LeftEye, RightEye);
        return table;
    }();
    return kTable;
}

const OrderedMap<std::string, BonePath>& MMDMappingDic() {
    static const auto kTable = [] {
        constexpr std::pair<Digit, std::string_view> kFingers[] = {
            {kThumb, "親指"}, {kIndex, "人指"}, {kMiddle, "中指"}, {kRing, "薬指"}, {kLittle, "小指"}};
        // These are full-width digits, and a lookup must use the same characters: "左人指１" leads to
        // the first joint of the left index finger.
        constexpr std::string_view kNumbers[] = {"１", "２", "３"};

        OrderedMap<std::string, BonePath> table{
            {"センター", Hips}, {"上半身", Spine}, {"上半身2", Spine1}, {"頭", Head}, {"首", Neck}};
        for (const Side& side : kSides) {
            const auto add = [&](std::string_view name, BonePath path) {
                table[fmt::format("{}{}", side.character, name)] = path;
            };
            add("肩", side.shoulder);
            add("腕", side.arm);
            add("ひじ", side.foreArm);
            add("手首", side.hand);
            for (const auto& [digit, name] : kFingers) {
                // The thumb gets two numbered names and the other fingers three, starting at the
                // first joint of each.
                for (int joint = 0; joint < (digit == kThumb ? 2 : 3); ++joint) {
                    add(fmt::format("{}{}", name, kNumbers[joint]), side.Finger(digit, joint));
                }
            }
            add("足ＩＫ", side.foot);
            add("足", side.upLeg);
            add("ひざ", side.leg);
            add("足首", side.foot);
        }
        return table;
    }();
    return kTable;
}

const OrderedMap<std::string, std::vector<BonePath>>& dirveBonePaths() {
    static const auto kTable = [] {
        OrderedMap<std::string, std::vector<BonePath>> table;
        for (const Side& side : kSides) {
            const auto add = [&](std::initializer_list<std::string_view> names, const std::vector<BonePath>& bones) {
                for (const std::string_view name : names) table[fmt::format("{}{}", side.character, name)] = bones;
            };
            add({"手拇指"}, JointsOf({side.Finger(kThumb)}));
            add({"手食指"}, JointsOf({side.Finger(kIndex)}));
            add({"手中指"}, JointsOf({side.Finger(kMiddle)}));
            add({"手小指"}, JointsOf({side.Finger(kLittle)}));
            add({"手无名指"}, JointsOf({side.Finger(kRing)}));
            // Closing and opening a hand move the same twenty joints, four for each of five
            // digits, so both names share one list.
            add({"手握合度", "手开合度"}, JointsOf({side.Finger(kThumb), side.Finger(kIndex), side.Finger(kMiddle),
                                                    side.Finger(kLittle), side.Finger(kRing)}));
            // These foot drives all share the same four bones, whichever of them is asked for.
            add({"脚脚尖", "脚崴脚", "脚脚后跟", "脚旋转", "脚踮脚"}, {side.toeBase, side.leg, side.upLeg, side.foot});
            add({"脚握合度", "脚开合度"},
                JointsOf({side.Toe(kIndex), side.Toe(kMiddle), side.Toe(kLittle), side.Toe(kRing), side.Toe(kThumb)}));
        }
        return table;
    }();
    return kTable;
}

}  // namespace Kuvo3::BonesTools
