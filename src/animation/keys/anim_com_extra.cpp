#include <algorithm>
#include <any>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/channel_steps.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

/// Reads a panel's values by position; throws when one is missing or of another kind.
class Values {
public:
    Values(std::span<const std::any> values, ANIM_CHANEL chanel) : values_(values), chanel_(chanel) {}

    size_t Size() const { return values_.size(); }

    float Float(size_t i) const {
        const std::any& value = At(i);
        if (const float* f = std::any_cast<float>(&value)) return *f;
        if (const double* d = std::any_cast<double>(&value)) return static_cast<float>(*d);
        if (const int* n = std::any_cast<int>(&value)) return static_cast<float>(*n);
        throw Error("value {} of {} is no number", i, ChanelName(chanel_));
    }
    /// The element of a float list.
    float ListElement(size_t i, size_t element) const {
        const auto* list = std::any_cast<std::vector<float>>(&At(i));
        if (!list) throw Error("value {} of {} is no list of numbers", i, ChanelName(chanel_));
        if (element >= list->size()) throw Error("the list of {} has no element {}", ChanelName(chanel_), element);
        return (*list)[element];
    }
    bool Flag(size_t i) const {
        const auto* flag = std::any_cast<bool>(&At(i));
        if (!flag) throw Error("value {} of {} is no flag", i, ChanelName(chanel_));
        return *flag;
    }
    std::string Text(size_t i) const {
        const std::any& value = At(i);
        if (const auto* text = std::any_cast<std::string>(&value)) return *text;
        if (const auto* text = std::any_cast<const char*>(&value)) return *text;
        throw Error("value {} of {} is no text", i, ChanelName(chanel_));
    }
    /// As the value of one key: an int or a float; -1 for anything else.
    float Number(size_t i) const {
        const std::any& value = At(i);
        if (const int* n = std::any_cast<int>(&value)) return static_cast<float>(*n);
        if (const float* f = std::any_cast<float>(&value)) return *f;
        if (const double* d = std::any_cast<double>(&value)) return static_cast<float>(*d);
        return -1;
    }

private:
    const std::any& At(size_t i) const {
        if (i >= values_.size()) throw Error("{} needs at least {} values", ChanelName(chanel_), i + 1);
        return values_[i];
    }

    std::span<const std::any> values_;
    ANIM_CHANEL chanel_;
};

/// The kind of component that a channel's curve is bound to.
std::string_view BoundTypeOf(ANIM_CHANEL chanel) {
    const int n = static_cast<int>(chanel);
    return n >= 0 && n < kAnimChanelCount ? ChannelRows()[static_cast<size_t>(n)].bound : "Transform";
}

/// A channel of one side of the body: the left or right one that follows `hand_open` .. `foot_rot`.
ANIM_CHANEL SideChannel(ANIM_CHANEL chanel, bool right) {
    const int offset = static_cast<int>(chanel) - static_cast<int>(hand_open);
    return static_cast<ANIM_CHANEL>(static_cast<int>(right ? r_hand_open : l_hand_open) + offset);
}

std::string FormatArgs(std::span<const std::any> values) {
    std::vector<std::string> texts;
    for (const std::any& value : values) {
        if (const float* f = std::any_cast<float>(&value)) {
            texts.push_back(fmt::format("{}", *f));
        } else if (const bool* b = std::any_cast<bool>(&value)) {
            texts.push_back(*b ? "True" : "False");
        } else if (const int* n = std::any_cast<int>(&value)) {
            texts.push_back(std::to_string(*n));
        } else if (const auto* s = std::any_cast<std::string>(&value)) {
            texts.push_back(*s);
        } else {
            texts.push_back("?");
        }
    }
    return fmt::format("{}", fmt::join(texts, ","));
}

}  // namespace

namespace ChannelSteps {

using Mode = AnimTangentMode;

/// A key that a call writes, once every value has been read.
struct Pending {
    ANIM_CHANEL chanel;
    std::string keyName;
    float value;
    Mode mode;
    bool keepAuto = false;
    AnimationNode* node = nullptr;  ///< Another node that the key goes to; none for the node that the call keys.
};

/// One call to key a channel: what it reads, and what it will write.
struct KeyCall {
    AnimCom& animation;
    int layer;
    Transform& transform;
    AnimationNode& node;
    ANIM_CHANEL chanel;
    const ChannelRow& row;
    const Values& v;
    std::vector<Pending>& keys;
    std::vector<Ref<Transform>>& sideKeys;  ///< Controls and bones whose every channel is keyed as well.
    bool intoLayer;                         ///< The node is the layer's own, not one handed in, such as a decoded one.

    void Same(float value, Mode mode) const { keys.push_back({chanel, ChannelKey(chanel), value, mode}); }
};

// The channels that key one value under their own name differ only in where the value is.
void FirstValue(const KeyCall& call, Mode mode) { call.Same(call.v.Float(0), mode); }
void FirstOfList(const KeyCall& call, Mode mode) { call.Same(call.v.ListElement(0, 0), mode); }
void SwitchOfList(const KeyCall& call, Mode mode) { call.Same(call.v.ListElement(0, 0) == 1 ? 1.0f : 0.0f, mode); }

void PartsOfList(const KeyCall& call, Mode mode) {
    for (size_t i = 0; i < call.row.parts.size(); ++i) {
        const ANIM_CHANEL part = call.row.parts[i];
        call.keys.push_back({part, ChannelKey(part), call.v.ListElement(0, i), mode});
    }
}

void PartsOfValues(const KeyCall& call, Mode mode) {
    for (size_t i = 0; i < call.row.parts.size(); ++i) {
        const ANIM_CHANEL part = call.row.parts[i];
        call.keys.push_back({part, ChannelKey(part), call.v.Float(i), mode});
    }
}

void ShadowMap(const KeyCall& call, Mode mode) {
    call.keys.push_back({call.chanel, ChannelKey(call.chanel), call.v.Float(0), mode, true});
}

void ConstraintWeight(const KeyCall& call, Mode mode) {
    const Values& v = call.v;
    std::string keyName = fmt::format("relative_constraint_weight&{}&{}", v.Number(0), v.Number(1));
    if (v.Size() == 5) keyName += fmt::format("&{}&{}", v.Text(3), v.Number(4));
    call.keys.push_back({call.chanel, keyName, v.Float(2), mode});
}

/// A hand or foot channel keys its side's channel, and every channel of the fingers, toes or bones that it moves.
void SideOfBody(const KeyCall& call, Mode mode) {
    const ANIM_CHANEL chanel = call.chanel;
    const bool right = call.v.Flag(0);
    const ANIM_CHANEL side = SideChannel(chanel, right);
    call.keys.push_back({side, ChannelKey(side), call.v.Float(1), mode});
    using enum IKtype;
    const Ref<IKComponent>& ikCom = call.animation.ikCom;
    const IKtype firstFinger = right ? RightHandFinger0 : LeftHandFinger0;
    const IKtype firstToe = right ? RightFootFinger0 : LeftFootFinger0;
    const auto control = [&](IKtype first, int i) -> Ref<Transform> {
        const Ref<IKCtrl> found = ikCom ? ikCom->GetIK(static_cast<IKtype>(static_cast<int>(first) + i)) : nullptr;
        return found ? Ref<Transform>(found->GetTransform()) : nullptr;
    };
    const auto bone = [&](BonePath left, BonePath rightPath) -> Ref<Transform> {
        const Ref<FKBone> found = ikCom && ikCom->fk ? ikCom->fk->GetBone(right ? rightPath : left) : nullptr;
        return found ? Ref<Transform>(found->GetTransform()) : nullptr;
    };
    std::vector<Ref<Transform>>& sideKeys = call.sideKeys;
    const int digit = static_cast<int>(chanel) - static_cast<int>(hand_thumb);
    if (chanel == hand_open || chanel == hand_spread) {
        for (int i = 0; i < 5; ++i) sideKeys.push_back(control(firstFinger, i));
    } else if (chanel >= hand_thumb && chanel <= hand_last) {
        sideKeys.push_back(control(firstFinger, digit));
    } else if (chanel == foot_open || chanel == foot_spead) {
        for (int i = 0; i < 5; ++i) sideKeys.push_back(control(firstToe, i));
    } else if (chanel == foot_rot) {
        sideKeys.push_back(bone(BonePath::LeftFoot, BonePath::RightFoot));
        sideKeys.push_back(bone(BonePath::LeftToeBase, BonePath::RightToeBase));
    } else {
        sideKeys.push_back(bone(BonePath::LeftFoot, BonePath::RightFoot));
        sideKeys.push_back(bone(BonePath::LeftToeBase, BonePath::RightToeBase));
        sideKeys.push_back(bone(BonePath::LeftLeg, BonePath::RightLeg));
    }
}

/// An IK weight; a foot also weighs its knee, a hand its elbow.
void IkWeight(const KeyCall& call, Mode mode) {
    const float w = call.v.Float(0);
    const Ref<AnimIkCtrl> control =
        call.node.animIkCtrl ? call.node.animIkCtrl : call.transform.GetComponent<AnimIkCtrl>();
    if (control) {
        using enum IKtype;
        const auto bendOf = [&](IKtype type) -> std::optional<IKtype> {
            switch (type) {
                case LeftFoot: return LeftLegBend;
                case RightFoot: return RightLegBend;
                case LeftHand: return LeftArmBend;
                case RightHand: return RightArmBend;
                default: return std::nullopt;
            }
        };
        // The knee or elbow of a decoded foot or hand is a node of the same decoding, which weighs itself: its
        // layer's own node is not the caller's to key.
        if (const auto bendType = call.intoLayer ? bendOf(control->ikType) : std::nullopt) {
            if (const Ref<AnimIkCtrl> bend = call.animation.GetIK(*bendType)) {
                const bool isLeg = *bendType == LeftLegBend || *bendType == RightLegBend;
                const float bendWeight = isLeg ? w : (bend->linkIK ? bend->linkIK->blendWeight() : 0.0f);
                if (AnimationNode* bendNode = call.animation.GetNode(call.layer, bend->GetTransform())) {
                    call.keys.push_back({ik_weight, "ik_weight", bendWeight, mode, false, bendNode});
                }
            }
        }
    }
    call.Same(w, mode);
}

void BlendShape(const KeyCall& call, Mode mode) {
    call.keys.push_back({call.chanel, "set_blendshape_value&" + call.v.Text(1), call.v.Float(2), mode});
}

/// A camera setting by name: a colour keys its three parts, a switch steps.
void CameraSetting(const KeyCall& call, Mode mode) {
    const Values& v = call.v;
    const std::string name = v.Text(0);
    if (v.Size() >= 4) {
        call.keys.push_back({call.chanel, name + "_R", v.Float(1), mode});
        call.keys.push_back({call.chanel, name + "_G", v.Float(2), mode});
        call.keys.push_back({call.chanel, name + "_B", v.Float(3), mode});
    } else {
        const Mode own = name.find("Switch") != std::string::npos ? Mode::STEP : mode;
        call.keys.push_back({call.chanel, name, v.Number(1), own});
    }
}

}  // namespace ChannelSteps

void AnimCom::KeyValue(AnimationNode& node, ANIM_CHANEL chanel, const std::string& keyName, float value,
                       AnimTangentMode mode) {
    OnAddKeyToCurveEx(node, chanel, keyName, std::string(BoundTypeOf(chanel)), value,
                      AnimModel::Instance().TimeLine_Frame, mode);
}

void AnimCom::OnAddExtrakey(int layer, Ref<Transform> transform, AnimationNode* node, ANIM_CHANEL chanel,
                            std::span<const std::any> values) {
    if (!transform) return;
    Log("添加关键帧 [{}] : {} {}", transform->GetName(), ChanelName(chanel),
        FormatArgs(values.first(std::min<size_t>(1, values.size()))));
    // Keys into a layer's own node respect its lock; a node handed in, as a decoded one, is the caller's.
    const bool intoLayer = !node;
    if (intoLayer && IsLockedLayer(layer)) return;
    if (!node) node = GetNode(layer, transform);
    if (!node) {
        LogWarning("{} has no animation layer {} to key into", GetName(), layer);
        return;
    }
    const int n = static_cast<int>(chanel);
    if (n < 0 || n >= kAnimChanelCount) return;
    const ChannelRow& row = ChannelRows()[static_cast<size_t>(n)];
    if (!row.key) return;

    // Every value is read before the first key is written, so that a bad call writes nothing.
    const Values v(values, chanel);
    std::vector<ChannelSteps::Pending> keys;
    std::vector<Ref<Transform>> sideKeys;
    try {
        row.key({*this, layer, *transform, *node, chanel, row, v, keys, sideKeys, intoLayer}, row.mode);
    } catch (const std::exception& failure) {
        LogError("{}: no key of {} for {}: {}", GetName(), ChanelName(chanel), transform->GetName(), failure.what());
        return;
    }

    for (const ChannelSteps::Pending& key : keys) {
        if (key.keepAuto) {
            CleanPlaying(true);
            isLegacy = true;
            node->Key(key.chanel, key.keyName, std::string(BoundTypeOf(key.chanel)), key.value,
                      AnimModel::Instance().TimeLine_Frame, key.mode);
            ++command_count;
        } else {
            KeyValue(key.node ? *key.node : *node, key.chanel, key.keyName, key.value, key.mode);
        }
    }
    for (const Ref<Transform>& side : sideKeys) {
        if (side) OnKeyAll(layer, side, AnimModel::Instance().TimeLine_Frame);
    }
    if (intoLayer) MarkKeysChanged();
    if (chanel == set_cameraNode_value) EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

void AnimCom::AddExtraKey(int layer, Ref<Transform> transform, AnimationNode* node, ANIM_CHANEL chanel,
                          std::span<const std::any> values) {
    if (!transform) return;
    Log("添加帧{}:{}:{}", transform->GetName(), ChanelName(chanel), FormatArgs(values));
    const Ref<AnimCom> animation = CheckAnimation(*transform);
    if (!animation) return;
    animation->BindGlobalEvent();
    animation->OnAddExtrakey(layer, transform, node, chanel, values);
}

}  // namespace Kuvo3
