/*
 * Finds the value a channel shows on a transform, turns key names into channels and object chains
 * into paths, builds clips from stored animations, and rewrites Euler keys so that they continue
 * one another. A read enters at GetChannelValueNow, which takes the read step from the channel's
 * row and calls it; the functions at the end have that step's form, and several pass straight on
 * to the unnamed helpers at the top. A reading is empty when the component it needs is missing.
 * FixCurrentFrame is the part that changes keys: it collects transforms from the selection, then
 * mends them one by one with ContinueAngle.
 */
#include "animation/tools/anim_tools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "actor/asset/kuvo_effect.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/channel_steps.h"
#include "common/models/anim_model.h"
#include "common/utils/euler_angles.h"
#include "common/utils/rotate_extend.h"
#include "core/world/ring.h"
#include "platform/animation/animation_clip.h"
#include "platform/base/text.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/constraints/constraint_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/paths/archive_path.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3::AnimTools {
namespace {

using enum ANIM_CHANEL;

constexpr std::string_view kBlendShapePrefix = "set_blendshape_value&";
// Indexed by axis, 0 to 2, in step with the Vec3 components that FixCurrentFrame works on.
constexpr const char* kEulerKeys[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};

float Flag(bool on) { return on ? 1.0f : 0.0f; }

// Each search starts again from the front, so a match that an erase brings together goes too:
// "aabb" without "ab" ends up empty. `part` must not be empty, as an empty one is found every time
// and the loop would not end.
std::string WithoutAll(std::string text, std::string_view part) {
    for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
    return text;
}

// A channel with a constraint type of its own asks for index 0 and no bone, and its key name is
// not looked at. For any other channel the key name itself says which constraint is meant.
std::optional<float> ConstraintWeight(Transform& target, ANIM_CHANEL chanel, const std::string& keyName) {
    const Ref<ArchiveBase> archive = target.GetComponent<ArchiveBase>();
    const Ref<ConstraintCom> constraints = ConstraintCom::Get();
    if (!archive || !constraints) return std::nullopt;
    if (const auto type = ChannelSteps::ConstraintOf(chanel)) {
        return constraints->GetConstraintWeight(archive->index, *type, 0, "", pb::ArchiveBase);
    }
    // "relative_constraint_weight&type&index", optionally followed by "&bone&bindType".
    const std::vector<std::string> parts = Split(keyName, "&");
    // Three parts mean no bone and binding 0, so "relative_constraint_weight&2&1" asks for type 2,
    // index 1. Four parts would name a bone without its binding, and give no value.
    if (parts.size() != 3 && parts.size() != 5) return std::nullopt;
    const auto type = TryParseExact<int>(parts[1]);
    const auto index = TryParseExact<int>(parts[2]);
    const auto bind = parts.size() == 5 ? TryParseExact<int>(parts[4]) : std::optional<int>(0);
    // The numbers come from text, so they must be known members of their enumerations before the
    // casts below.
    if (!type || !index || !bind || !pb::ConstraintType_IsValid(*type) || !pb::CstBindTranType_IsValid(*bind)) {
        return std::nullopt;
    }
    return constraints->GetConstraintWeight(archive->index, static_cast<pb::ConstraintType>(*type), *index,
                                            parts.size() == 5 ? parts[3] : "", static_cast<pb::CstBindTranType>(*bind));
}

std::optional<float> LightValue(Transform& target, ANIM_CHANEL chanel) {
    const Ref<ArchiveLight> light = target.GetComponent<ArchiveLight>();
    if (!light) return std::nullopt;
    const pb::LightNode& node = light->curNode();
    // A channel whose row names a getter of the light node is read through it. The switch serves
    // channels without one, whose colours, flags and enumerations first have to become floats.
    if (const LightFloat& field = ChannelRowOf(chanel).light; field.stored) return (node.*field.stored)();
    switch (chanel) {
        case light_color_r: return static_cast<float>(node.color().r());
        case light_color_g: return static_cast<float>(node.color().g());
        case light_color_b: return static_cast<float>(node.color().b());
        case light_color_a: return static_cast<float>(node.color().a());
        case light_enable: return Flag(node.active());
        case light_type: return static_cast<float>(node.ltype());
        case light_fog_enable: return Flag(node.volumetic().isvolumeticon());
        case light_shadow_enabled: return static_cast<float>(node.shadows());
        default: return std::nullopt;
    }
}

std::optional<float> AmbientValue(Transform& target, ANIM_CHANEL chanel) {
    const Ref<ArchiveAmbient> ambient = target.GetComponent<ArchiveAmbient>();
    if (!ambient) return std::nullopt;
    const pb::AmbientLightNode& node = ambient->ambNode;
    switch (chanel) {
        case ambient_angle: return node.hdrangle();
        case ambient_scale: return node.hdrscale();
        case ambient_clolr_r: return static_cast<float>(node.fillcolor().r());
        case ambient_clolr_g: return static_cast<float>(node.fillcolor().g());
        case ambient_clolr_b: return static_cast<float>(node.fillcolor().b());
        default: return std::nullopt;
    }
}

std::optional<float> CameraValue(Transform& target, ANIM_CHANEL chanel) {
    const Ref<ArchiveCamera> camera = target.GetComponent<ArchiveCamera>();
    if (!camera) return std::nullopt;
    switch (chanel) {
        case cam_rear: return camera->CameraFar();
        case cam_near: return camera->CameraNear();
        case cam_Tpos_x: return camera->tPos.x;
        case cam_Tpos_y: return camera->tPos.y;
        case cam_Tpos_z: return camera->tPos.z;
        default: return std::nullopt;
    }
}

/// The progress or weight of the last path that binds the object.
std::optional<float> PathValue(Transform& target, ANIM_CHANEL chanel) {
    const Ref<ArchiveBase> archive = target.GetComponent<ArchiveBase>();
    if (!archive) return std::nullopt;
    std::optional<float> value;
    Ring::Get().Execute<ArchivePath>([&](ArchivePath& path) {
        if (const pb::PathAnimData* binding = path.HasTarget(archive->index)) {
            // Any channel but path_value gets the weight here, so a further path channel would
            // need a case of its own.
            value = chanel == path_value ? binding->pre() : binding->weight();
        }
    });
    return value;
}

}  // namespace

// The two substring tests come first because such names carry more than the channel:
// "set_blendshape_value&smile" would fail every exact comparison below. `ALL` also answers for an
// unknown name, so a caller has to test for it before taking the result as a single channel.
ANIM_CHANEL GetChanelFromStr(std::string_view name) {
    if (name.find("set_blendshape_value") != std::string_view::npos) return set_blendshape_value;
    if (name.find("relative_constraint_weight") != std::string_view::npos) return relative_constraint_weight;
    // The transform's channels are filed under names such as "localPosition.x", so they are
    // compared by key. Number 0 is left out, and a transform channel numbered after localScaleZ
    // would be missed.
    for (int number = 1; number <= static_cast<int>(localScaleZ); ++number) {
        if (ChannelKey(static_cast<ANIM_CHANEL>(number)) == name) return static_cast<ANIM_CHANEL>(number);
    }
    if (name == "ik_weight") return ik_weight;
    return ChanelNamed(name).value_or(ALL);
}

// Climbs from `transform` to `root` and then turns the list round. With a hip below `root` and a
// leg below the hip, the climb collects leg, hip and the result is hip, leg.
std::vector<std::string> GetRelativePathList(const Transform& transform, const Transform& root) {
    std::vector<std::string> names;
    for (Ref<Transform> step(const_cast<Transform&>(transform)); step && step.Get() != &root; step = step->Parent()) {
        if (!step->Parent()) break;  // The top object's own name is no part of a path.
        names.push_back(step->GetName());
    }
    std::ranges::reverse(names);
    return names;
}

std::string GetRelativePath(const Transform& transform, const Transform& root) {
    return fmt::format("{}", fmt::join(GetRelativePathList(transform, root), "/"));
}

std::optional<float> GetChannelValueNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName) {
    const int number = static_cast<int>(chanel);
    // The number indexes the row table below, so one outside it must be turned away first. A row
    // without a read step is a channel that is never read.
    if (number < 0 || number >= kAnimChanelCount) return std::nullopt;
    const ReadStep read = ChannelRows()[static_cast<size_t>(number)].read;
    return read ? read(target, chanel, keyName) : std::nullopt;
}

bool IsActiveInItself(const Transform& transform) {
    const Ref<ArchiveBase> archive = transform.GetComponent<ArchiveBase>();
    return archive ? archive->IsActiveByItself() : transform.GetObject().IsActive();
}

// Each stored node becomes a path below the object, and each of its curves is set on the clip
// under that path and its own key name. A curve whose keys are all left out is still set, with no
// keys.
Shared<AnimationClip> DecodeAnimToAnimationClip(ArchiveBase& archive, const pb::KuvoAnim& anim) {
    Shared<AnimationClip> clip = AnimCom::CreateNewClip(anim.animname());
    clip->loop = false;
    Transform& root = archive.GetTransform();
    const std::string firstChild = root.ChildCount() > 0 ? root.Child(0).GetName() : "";
    for (const pb::KuvoTransform& node : anim.node_data()) {
        std::string path = node.relatepath();
        for (size_t at; (at = path.find("ikcom_root")) != std::string::npos;) path.replace(at, 10, firstChild);
        // "root" is how a stored animation names the object itself.
        if (path == "root") path.clear();
        for (const pb::KuvoCurve& stored : node.curve()) {
            Curve curve;
            for (const pb::KuvoKeyframe& key : stored.framelist()) {
                // Curve keys are looked up and ordered by time, which a NaN or infinity would
                // upset. Only the one key is dropped; the rest of its curve stays.
                if (!std::isfinite(key.time())) {
                    LogWarning("A key of {} at a time that is no number was left out", stored.keypath());
                    continue;
                }
                curve.AddKey({key.time(), key.value(), key.intangent(), key.outtangant()});
            }
            clip->SetCurve(path, stored.keypath(), std::move(curve));
        }
    }
    return clip;
}

// The remainder drops whole turns and keeps its sign, so one correction is enough to bring the
// step within half a turn. From 350 to 10 the difference is -340, becomes 20, and the result is
// 370, the same direction as 10. At exactly half a turn the sign flips: from 0, a present of 180
// gives -180.
float ContinueAngle(float reference, float present) {
    float difference = std::fmod(present - reference, 360.0f);
    if (difference >= 180) {
        difference -= 360;
    } else if (difference <= -180) {
        difference += 360;
    }
    return reference + difference;
}

void FixCurrentFrame() {
    const Ref<ObjSelectCom> selection = ObjSelectCom::Get();
    if (!selection) return;
    std::vector<Ref<Transform>> transforms;
    // An object and one of its parts may both be selected. The set keeps each transform from being
    // mended twice, while the vector keeps the order of the selection.
    std::set<Ref<Transform>> seen;
    const auto add = [&](Ref<Transform> transform) {
        if (transform && seen.insert(transform).second) transforms.push_back(transform);
    };
    for (const Shared<ObjTranInfo>& item : selection->selectTranList) {
        if (!item || !item->transform || !item->archiveBase) continue;
        const Ref<AnimCom> animation = item->archiveBase->GetComponent<AnimCom>();
        if (!animation) continue;
        // A selected part stands for itself alone. When the object itself is selected, every
        // transform with a node on layer 0 is taken instead.
        if (item->transform.Get() != &item->archiveBase->GetTransform()) {
            add(item->transform);
            continue;
        }
        const auto base = animation->animationLayers.find(0);
        if (base == animation->animationLayers.end()) continue;
        for (const auto& [transform, node] : base->second.node_dict) add(transform);
    }

    const int frame = AnimModel::Instance().TimeLine_Frame;
    for (const Ref<Transform>& transform : transforms) {
        if (!transform) continue;
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(*transform);
        // Only layer 0 is mended, the same layer that the transforms were collected from.
        AnimationNode* node = animation ? animation->GetNode(0, transform) : nullptr;
        if (!node) continue;
        AnimationCurveData* curves[3];
        pb::KuvoKeyframe* keys[3];
        const pb::KuvoKeyframe* previous[3];
        // The present turn is read as the angles nearest to the keys: those before, else those at the frame, and an
        // axis without keys as it is typed, which is what plays on it. The engine's own reading keeps x within a
        // quarter turn, and would give a tip past it as half turns about the other two axes, which the keys would
        // then spin through from the key before.
        Vec3 nearest = transform->LocalEulerAngles();
        if (const Ref<RotateExtend> typed = transform->GetComponent<RotateExtend>()) {
            // The typed angles serve as the starting reference, and the reading nearest to them
            // replaces the engine's own.
            nearest = KuvoUtils::CalculateEuler(typed->inputAngle, transform->LocalRotation());
        }
        // All three axes have to be gathered before the turn is read below, because one rotation
        // yields its three angles together and the choice for one axis affects the others.
        for (int axis = 0; axis < 3; ++axis) {
            curves[axis] = node->GetCurveData(kEulerKeys[axis]);
            keys[axis] = curves[axis] ? curves[axis]->GetCurKKF(frame) : nullptr;
            previous[axis] = curves[axis] ? curves[axis]->GetLastKKF(frame).second : nullptr;
            if (const pb::KuvoKeyframe* closest = previous[axis] ? previous[axis] : keys[axis]) {
                nearest[axis] = closest->value();
            }
        }
        const Vec3 present = KuvoUtils::CalculateEuler(nearest, transform->LocalRotation());
        for (int axis = 0; axis < 3; ++axis) {
            AnimationCurveData* curve = curves[axis];
            pb::KuvoKeyframe* key = keys[axis];
            // Only keys that already stand at the frame are changed; an axis without one is passed
            // over and no key is made.
            if (!key) continue;
            // With a key before at 170 and a present angle of -175, the new value is 185, a step
            // of 15 rather than -345. Without a key before, the present angle is its own reference
            // and is stored as it is.
            key->set_value(ContinueAngle(previous[axis] ? previous[axis]->value() : present[axis], present[axis]));
            // The tangents depend on the key's value, so they follow the change: first the key's
            // own, then its neighbours', and the curve is rebuilt last.
            curve->UpdateTangent2(frame);
            curve->UpdateTangentNBHood(frame);
            curve->ResetCurve();
        }
        // Runs once for the node after its three axes are done, even when none of them had a key
        // here.
        node->ResetCurves();
    }
}

std::pair<int, CurveKey> GeyKeyframe(const Curve& curve, float time) {
    const auto& keys = curve.Keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const float a = keys[i].time;
        // The tolerance grows with the times, a millionth of the larger one: at 10 seconds, keys
        // within about 0.00001 match. The tiny floor matters at 0, where the scaled part is 0 and
        // the strict comparison below would reject even an equal time.
        const float tolerance =
            std::max(0.000001f * std::max(std::abs(a), std::abs(time)), 8 * std::numeric_limits<float>::denorm_min());
        // The first match wins, so of two keys closer than the tolerance the earlier is returned.
        if (std::abs(a - time) < tolerance) return {static_cast<int>(i), keys[i]};
    }
    return {-1, CurveKey{}};
}

}  // namespace Kuvo3::AnimTools

namespace Kuvo3::ChannelSteps {

using enum ANIM_CHANEL;

// The component index is the channel's number less that of its group's x channel, so
// localEulerAnglesY, number 9, gives 9 - 8 = 1. The groups have to keep starting at 1, 8 and 11 in
// x, y, z order; renumbering the enumeration would read wrong components here.
std::optional<float> TransformNow(Transform& target, ANIM_CHANEL chanel, const std::string&) {
    const int number = static_cast<int>(chanel);
    switch (chanel) {
        case localPositionX:
        case localPositionY:
        case localPositionZ: return target.LocalPosition()[number - 1];
        case localRotationX: return target.LocalRotation().x;
        case localRotationY: return target.LocalRotation().y;
        case localRotationZ: return target.LocalRotation().z;
        case localRotationW: return target.LocalRotation().w;
        case localEulerAnglesX:
        case localEulerAnglesY:
        case localEulerAnglesZ: return target.LocalEulerAngles()[number - 8];
        case localScaleX:
        case localScaleY:
        case localScaleZ: return target.LocalScale()[number - 11];
        default: return std::nullopt;
    }
}

std::optional<float> EnabledNow(Transform& target, ANIM_CHANEL, const std::string&) {
    // A scene object hidden only by its display layer is still shown as far as its keys go.
    return AnimTools::IsActiveInItself(target) ? 1.0f : 0.0f;
}

std::optional<float> LightNow(Transform& target, ANIM_CHANEL chanel, const std::string&) {
    return AnimTools::LightValue(target, chanel);
}

std::optional<float> AmbientNow(Transform& target, ANIM_CHANEL chanel, const std::string&) {
    return AnimTools::AmbientValue(target, chanel);
}

std::optional<float> CameraNow(Transform& target, ANIM_CHANEL chanel, const std::string&) {
    return AnimTools::CameraValue(target, chanel);
}

// Unlike the light, camera and path steps, this one hands the key name on, since it may be all
// that tells which constraint is meant.
std::optional<float> ConstraintNow(Transform& target, ANIM_CHANEL chanel, const std::string& keyName) {
    return AnimTools::ConstraintWeight(target, chanel, keyName);
}

std::optional<float> PathNow(Transform& target, ANIM_CHANEL chanel, const std::string&) {
    return AnimTools::PathValue(target, chanel);
}

// The weight is kept by the channel box rather than by a component of the transform, so there is
// no value while no channel box exists.
std::optional<float> IkWeightNow(Transform& target, ANIM_CHANEL, const std::string&) {
    const Ref<ChannelBoxCom> channels = ChannelBoxCom::Get();
    return channels ? std::optional<float>(channels->GetIKWeight(target)) : std::nullopt;
}

std::optional<float> BlendShapeNow(Transform& target, ANIM_CHANEL, const std::string& keyName) {
    // The morph component may sit below the object, and a hidden one still has its shape values,
    // so inactive children are searched too.
    const Ref<MorphComponent> morph = target.GetComponentInChildren<MorphComponent>(Inactive::Include);
    if (!morph) return std::nullopt;
    // "set_blendshape_value&smile" asks for the shape "smile"; a name without the prefix is passed
    // as it is.
    return morph->GetShapeValue(AnimTools::WithoutAll(keyName, AnimTools::kBlendShapePrefix));
}

// The key name alone picks the setting, so the channel is not used.
std::optional<float> CameraSettingValueNow(Transform& target, ANIM_CHANEL, const std::string& keyName) {
    return AnimTools::CameraSettingNow(target, keyName);
}

std::optional<float> DriveNow(Transform& target, ANIM_CHANEL, const std::string& keyName) {
    const Ref<ArchiveActor> actor = target.GetComponent<ArchiveActor>();
    return actor ? std::optional<float>(static_cast<float>(actor->GetDriveValue(keyName))) : std::nullopt;
}

std::optional<float> EffectTimerNow(Transform& target, ANIM_CHANEL, const std::string&) {
    const Ref<KuvoEffect> effect = target.GetComponent<KuvoEffect>();
    return effect ? std::optional<float>(effect->GetCurTimer()) : std::nullopt;
}

}  // namespace Kuvo3::ChannelSteps
