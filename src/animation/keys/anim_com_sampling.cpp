#include <algorithm>
#include <cmath>

#include "actor/asset/kuvo_effect.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/curves/anim_container.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/channel_steps.h"
#include "animation/keys/layer_offset.h"
#include "animation/timeline/time_line_com.h"
#include "common/utils/euler_angles.h"
#include "common/utils/rotate_extend.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "import/motion/tolvane_player.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/base/text.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/full_body_ik.h"
#include "platform/rendering/light.h"
#include "platform/runtime/clock.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/constraints/constraint_com.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/paths/archive_path.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

int Truncated(float value) { return ToInt(std::trunc(value)); }

const std::string kEulerKeys[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};

int EulerIndex(const std::string& key) {
    const auto found = std::ranges::find(kEulerKeys, key);
    return found != std::end(kEulerKeys) ? static_cast<int>(found - std::begin(kEulerKeys)) : -1;
}

}  // namespace

// ---- Weights

int AnimCom::GetLayerWeight(int layerIndex, int frame) const {
    const auto layer = animationLayers.find(layerIndex);
    if (layer == animationLayers.end()) return 0;
    const std::map<int, int>& weights = layer->second.weights;
    auto after = weights.upper_bound(frame);
    if (after == weights.begin()) return 0;
    const auto at = std::prev(after);
    if (after == weights.end()) return at->second;
    const float share =
        std::clamp(static_cast<float>(frame - at->first) / static_cast<float>(after->first - at->first), 0.0f, 1.0f);
    return Truncated(static_cast<float>(at->second) + static_cast<float>(after->second - at->second) * share);
}

// ---- The sampling pass

void AnimCom::PlayWithFrame(float frame) {
    CleanPlaying(false);
    const int passIndex = passIndex_ = ArchiveIndex();
    const float t = frame / static_cast<float>(frameRate());
    const int F = Truncated(frame);

    std::optional<ClipFrameSet> frameData;
    const auto clipLayer = animationLayers.find(-1);
    if (clipLayer != animationLayers.end() && clipLayer->second.isActive) {
        if (const Ref<TimeLineCom> timeline = TimeLineCom::Get()) frameData = timeline->GetCurrentFrameData(passIndex);
    }

    if (!frameData) {
        // Editing: the base layer as it is, without weights. It is also what the drive sliders must not override.
        AnimationLayer* base = FindLayer(0);
        if (!base) {
            NodeMap none;
            FinishPass(frame, t, none);
            return;
        }
        for (auto entry = base->node_dict.begin(); entry != base->node_dict.end(); ++entry) {
            ApplyNode(entry.value(), t);
        }
        FinishPass(frame, t, base->node_dict);
    } else {
        if (animateik) animateik->SetEnabled(false);
        NodeMap working;
        for (auto& [transform, data] : *frameData) {
            // A transform destroyed since the clips were made is left out; the rest of the frame still applies.
            if (!transform) {
                LogWarning("{}: an animated part of the timeline's clips is gone", GetName());
                continue;
            }
            std::optional<AnimationNode> node = CreateNode(transform);
            // The pass's own nodes pose the object directly; no clip keeps what they hold.
            node->clip = nullptr;
            for (const auto& [key, clipKey] : data.datas) {
                OnAddKeyToCurveEx(*node, clipKey.chanel, clipKey.keyName, "Transform", clipKey.value, F,
                                  AnimTangentMode::AUTO);
            }
            working.insert({transform, std::move(*node)});
        }
        const Ref<TimeLineCom> timeline = TimeLineCom::Get();
        for (auto& [index, layer] : animationLayers) {
            if (!layer.isActive) continue;
            // A clip being edited lends the base layer its keys, and the timeline reads them from there: they are
            // already in the frame data, and adding them again as an offset would bend the clip between its keys.
            if (index == 0 && isEditingAnimationClip) continue;
            for (auto& [transform, layerNode] : layer.node_dict) {
                auto found = working.find(transform);
                if (found == working.end()) {
                    if (!layerNode.isIk) {
                        AnimationNode passNode = layerNode.Clone();
                        passNode.clip = nullptr;
                        working.insert({transform, std::move(passNode)});
                    }
                    continue;
                }
                AnimationNode& W = found.value();
                const float w = static_cast<float>(GetLayerWeight(index, F)) / 100;
                // The angles the layer leaves alone are those the clips give at this frame. The transform still shows
                // the frame before, and taking its angles would hold them still, or let them drift, while the layer
                // plays. An angle that the clips leave alone and the layer keys is the layer's own, as it is copied
                // below.
                Vec3 present = transform ? transform->LocalEulerAngles() : Vec3{};
                for (int axis = 0; axis < 3; ++axis) {
                    const AnimationCurveData* own = W.GetCurveData(kEulerKeys[axis]);
                    if (!own) {
                        const auto copied = layerNode.curves.find(kEulerKeys[axis]);
                        if (copied != layerNode.curves.end()) own = &copied->second;
                    }
                    if (own && !own->IsEmpty()) present[axis] = own->GetCurve().Evaluate(t);
                }
                Vec3 clip = present, layer1 = present, timeline1 = present, layer2 = present, timeline2 = present;
                // The keys of the layer's turn that the frame lies between, when it lies between two.
                int turnFrom = -1, turnTo = -1;
                for (const auto& [key, C] : layerNode.curves) {
                    AnimationCurveData* mine = W.GetCurveData(key);
                    if (!mine) {
                        W.curves.insert({key, C.Clone()});
                        continue;
                    }
                    const float c = mine->GetCurve().Evaluate(t);
                    auto& source = const_cast<AnimationCurveData&>(C);
                    const int A = source.keyMap.contains(F) ? F : source.GetLastKKF(F).first;
                    const int B = source.GetNextKKF(F).first;
                    const auto L = [&](int x) { return C.GetCurve().Evaluate(static_cast<float>(x) / 24); };
                    const auto M = [&](int x) {
                        return timeline ? timeline->GetMixFrameValue(passIndex, x, transform, key, L(x)) : L(x);
                    };
                    const int axis = EulerIndex(key);
                    const auto write = [&](float v) {
                        OnAddKeyToCurveEx(W, C.chanel, key, C.type, v, F, AnimTangentMode::AUTO);
                    };
                    if (axis < 0) {
                        const auto clips = [&](int x, float value) {
                            return timeline ? timeline->GetMixFrameValue(passIndex, x, transform, key, value) : value;
                        };
                        if (const std::optional<float> d = LayerOffset(C, frame, clips)) write(c + w * *d);
                    } else if (A >= 0 && B >= 0) {
                        clip[axis] = c;
                        layer1[axis] = L(A), timeline1[axis] = M(A);
                        layer2[axis] = L(B), timeline2[axis] = M(B);
                        turnFrom = A, turnTo = B;
                    } else if (A >= 0 || B >= 0) {
                        const int X = A >= 0 ? A : B;
                        clip[axis] = c;
                        layer1[axis] = L(X), timeline1[axis] = M(X);
                    }
                }
                // Rotations mix as turns, not as three separate angles.
                const Quat Qc = Quat::Euler(clip);
                const Quat D1 = Inverse(Quat::Euler(timeline1)) * Quat::Euler(layer1);
                // Between two keys the turn runs from the one offset to the other, also to or from none at all, the
                // way the typed angles run; past the last key, or before the first, it holds that key's offset. Where
                // the layer turns nothing, the clips' angles stay as they are typed.
                const bool turns = !SameAngles(layer1, timeline1) || !SameAngles(layer2, timeline2);
                std::optional<Quat> R;
                if (turns && turnFrom < 0) {
                    R = Slerp(Qc, Qc * D1, std::clamp(w, 0.0f, 1.0f));
                } else if (turns) {
                    const float u = turnTo > turnFrom
                                        ? (frame - static_cast<float>(turnFrom)) / static_cast<float>(turnTo - turnFrom)
                                        : 0;
                    R = Slerp(Qc, Qc * TurnBetween(layer1, timeline1, layer2, timeline2, u), std::clamp(w, 0.0f, 1.0f));
                }
                if (R) {
                    // Of the readings of the turn, the one nearest the clips' own angles: past a quarter turn about x
                    // the plain reading flips y and z by half a turn, and the angles shown, and keyed one at a time
                    // from there, would no longer be those the user set.
                    const Vec3 angles = KuvoUtils::CalculateEuler(clip, *R);
                    const ANIM_CHANEL channels[] = {localEulerAnglesX, localEulerAnglesY, localEulerAnglesZ};
                    for (int axis = 0; axis < 3; ++axis) {
                        OnAddKeyToCurve(W, channels[axis], "Transform", angles[axis], F, AnimTangentMode::AUTO);
                    }
                }
            }
        }
        for (auto entry = working.begin(); entry != working.end(); ++entry) ApplyNode(entry.value(), t);
        FinishPass(frame, t, working);
    }
}

namespace {

/// The kind of constraint that a channel's weight drives.
/// The cell of a blend-shape curve: what follows the "&" of its key name.
std::string ShapeCell(const std::string& keyName) {
    const std::vector<std::string> parts = Split(keyName, "&");
    return parts.size() == 2 ? parts[1] : keyName;
}

void WeighConstraintKey(Transform& target, const std::string& keyName, float v) {
    const Ref<ConstraintCom> constraints = ConstraintCom::Get();
    const Ref<ArchiveBase> owner = target.GetComponentInParent<ArchiveBase>(Inactive::Include);
    if (!constraints || !owner) return;
    const std::vector<std::string> parts = Split(keyName, "&");
    if (parts.size() != 3 && parts.size() != 5) return;
    try {
        const std::string bone = parts.size() == 5 ? parts[3] : "";
        const int bind = parts.size() == 5 ? ParseExact<int>(parts[4]) : 0;
        constraints->SetConstraintWeight(owner->index, static_cast<pb::ConstraintType>(ParseExact<int>(parts[1])), v,
                                         ParseExact<int>(parts[2]), bone, static_cast<pb::CstBindTranType>(bind));
    } catch (const std::exception& failure) {
        LogWarning("{} names no constraint weight: {}", keyName, failure.what());
    }
}

}  // namespace

namespace ChannelSteps {

/// One curve of a node, evaluated at the sampled time.
struct Sample {
    ANIM_CHANEL chanel;
    const std::string* key;  ///< The curve's key name, which names the target of some channels.
    float value;
};

/// What applying one node's samples gathers for its object, and what it finds on first need. The transform, the
/// activity, the typed angles and the gaze are written once, after the last sample.
struct NodeApply {
    AnimCom& animation;
    Transform& target;
    SceneObject& object;
    int passIndex;
    bool active;
    Vec3 position, scale;
    Ref<AnimIkCtrl> control;
    Ref<ArchiveCamera> camera;
    std::optional<float> angles[3];
    float gaze[4] = {0, 0, 0, 0};
    bool rotationWritten = false, colourWritten = false, gazeWritten = false;
    std::optional<Vec3> eyeTarget;
    std::optional<Ref<ArchiveLight>> foundLight;

    Vec3& Eyes() {
        if (!eyeTarget) {
            const Ref<FKComponet> fk =
                animation.ikCom ? animation.ikCom->fk : animation.GetComponentInChildren<FKComponet>(Inactive::Include);
            eyeTarget = fk ? fk->GetEyeCtrlPos() : Vec3{};
        }
        return *eyeTarget;
    }
    Ref<ArchiveLight> Light() {
        if (!foundLight) foundLight = target.GetComponentInChildren<ArchiveLight>(Inactive::Include);
        return *foundLight;
    }
};

void ApplyConstraintKind(NodeApply& apply, const Sample& sample) {
    const Ref<ConstraintCom> constraints = ConstraintCom::Get();
    // The keyed object's own constraint, which its key was read from; a group or a figure that holds the object
    // keeps its own weights.
    const Ref<ArchiveBase> archive = apply.target.GetComponentInParent<ArchiveBase>(Inactive::Include);
    if (constraints && archive) {
        constraints->SetConstraintWeight(archive->index, *ConstraintOf(sample.chanel), sample.value, 0, "",
                                         pb::ArchiveBase);
    }
}

void ApplyAngle(NodeApply& apply, const Sample& sample) {
    apply.angles[static_cast<int>(sample.chanel) - static_cast<int>(localEulerAnglesX)] = sample.value;
    apply.rotationWritten = true;
}

void ApplyEnabled(NodeApply& apply, const Sample& sample) {
    apply.active = sample.value != 0;
    // Every part of a fully keyed body has this curve: an unchanged part needs no look-up of its owner.
    if (apply.active != apply.object.IsActive() || &apply.object == &apply.animation.GetObject()) {
        if (const Ref<ArchiveBase> archive = apply.target.GetComponent<ArchiveBase>()) {
            // A hidden display layer keeps the object out of sight; the key sets only its own switch.
            archive->SetActiveByItself(apply.active);
            apply.active = apply.object.IsActive();
        } else {
            apply.object.SetActive(apply.active);
        }
    }
    EventManager::Post(AnimEvent::PLAYING_EVENT, ANIM_CHANEL::m_Enabled, sample.value);
}

void ApplyLightType(NodeApply& apply, const Sample& sample) {
    if (const Ref<ArchiveLight> light = apply.Light())
        light->OnReplace(static_cast<pb::KVLightType>(Truncated(sample.value)));
}

void ApplyLightFog(NodeApply& apply, const Sample& sample) {
    if (const Ref<ArchiveLight> light = apply.Light()) {
        light->curNode().mutable_volumetic()->set_isvolumeticon(sample.value == 1);
        light->UpdateLightVolumetic();
    }
}

void ApplyAmbient(NodeApply& apply, const Sample& sample) {
    const Ref<ArchiveAmbient> ambient = apply.target.GetComponent<ArchiveAmbient>();
    if (!ambient) return;
    const float v = sample.value;
    if (sample.chanel == ambient_angle) {
        ambient->SetHDRAngle(v);
    } else if (sample.chanel == ambient_scale) {
        ambient->SetHDRScale(v);
    } else {
        pb::Color256 fill = ambient->ambNode.fillcolor();
        if (sample.chanel == ambient_clolr_r) fill.set_r(Truncated(v));
        if (sample.chanel == ambient_clolr_g) fill.set_g(Truncated(v));
        if (sample.chanel == ambient_clolr_b) fill.set_b(Truncated(v));
        *ambient->ambNode.mutable_fillcolor() = fill;
        ambient->SetFillColor(fill);
    }
    // The sky shows a change at once; the light that it casts on the scene follows only when asked.
    ambient->RefreshLighting();
}

void ApplyCameraTarget(NodeApply& apply, const Sample& sample) {
    if (apply.camera) apply.camera->tPos[static_cast<int>(sample.chanel) - static_cast<int>(cam_Tpos_x)] = sample.value;
}

void ApplyPath(NodeApply& apply, const Sample& sample) {
    Ring::Get().Execute<ArchivePath>([&](ArchivePath& path) {
        if (pb::PathAnimData* data = path.HasTarget(apply.passIndex)) {
            sample.chanel == path_value ? data->set_pre(sample.value) : data->set_weight(sample.value);
        }
    });
}

void ApplyIkWeight(NodeApply& apply, const Sample& sample) {
    // The weight switches the part between IK and FK; a value other than 1 counts as FK everywhere, in the limb's
    // solver as in what the displays say. Which parts a pose may move is the user's mask, and stays as the user set
    // it.
    const Ref<AnimIkCtrl>& control = apply.control;
    if (!control || !control->linkIK) return;
    const bool on = sample.value == 1;
    control->linkIK->StoreBlendWeight(on ? 1.0f : 0.0f);
    control->weight = on ? 1.0f : 0.0f;
    control->SetIKWeight(on ? 1.0f : 0.0f);
    control->Load();
    if (const Ref<ChannelBoxCom> box = World::Com<ChannelBoxCom>())
        box->SetIkweight(control->linkIK->GetTransform(), on);
}

void ApplyEffectTimer(NodeApply& apply, const Sample& sample) {
    if (const Ref<KuvoEffect> effect = apply.target.GetComponent<KuvoEffect>()) effect->PlayEfByPre(sample.value);
}

void ApplyRudeBone(NodeApply& apply, const Sample& sample) {
    if (const Ref<FKComponet> fk = apply.target.GetComponentInChildren<FKComponet>(Inactive::Include)) {
        fk->SetIsRududeBone(sample.value == 1);
    }
}

void ApplyPosition(NodeApply& apply, const Sample& sample) {
    apply.position[static_cast<int>(sample.chanel) - static_cast<int>(localPositionX)] = sample.value;
}

void ApplyScale(NodeApply& apply, const Sample& sample) {
    apply.scale[static_cast<int>(sample.chanel) - static_cast<int>(localScaleX)] = sample.value;
}

void ApplyLightSetting(NodeApply& apply, const Sample& sample) {
    const Ref<ArchiveLight> archive = apply.Light();
    if (!archive) return;
    pb::LightNode& node = archive->curNode();
    Light* light = archive->thisLight ? archive->thisLight.Get() : nullptr;
    const float v = sample.value;
    const ChannelRow& row = ChannelRowOf(sample.chanel);
    if (row.light.store) {
        (node.*row.light.store)(v);
        if (light && row.range) light->*row.light.shown = row.range->ValueAt(v, light->type == LightType::Directional);
        return;
    }
    switch (sample.chanel) {
        case light_color_r: node.mutable_color()->set_r(Truncated(v)); break;
        case light_color_g: node.mutable_color()->set_g(Truncated(v)); break;
        case light_color_b: node.mutable_color()->set_b(Truncated(v)); break;
        case light_color_a: node.mutable_color()->set_a(Truncated(v)); break;
        case light_enable:
            node.set_active(v == 1);
            if (light) light->SetEnabled(v == 1);
            return;
        case light_shadow_enabled: {
            const int mode = std::clamp(Truncated(v), 0, 2);
            node.set_shadows(static_cast<pb::LightNode::KVLightShadows>(mode));
            if (light) light->shadows = static_cast<LightShadows>(mode);
            return;
        }
        default: return;
    }
    // The light takes the colour once, after its last part.
    apply.colourWritten = true;
}

void ApplyConstraintKey(NodeApply& apply, const Sample& sample) {
    WeighConstraintKey(apply.target, *sample.key, sample.value);
}

void ApplyCameraFar(NodeApply& apply, const Sample& sample) {
    if (apply.camera) apply.camera->SetCameraFar(sample.value);
}

void ApplyCameraNear(NodeApply& apply, const Sample& sample) {
    if (apply.camera) apply.camera->SetCameraNear(sample.value);
}

void ApplyCameraSetting(NodeApply& apply, const Sample& sample) {
    apply.animation.PlayCameraFrame(apply.target, *sample.key, sample.value);
}

void ApplyGaze(NodeApply& apply, const Sample& sample) {
    const int index = static_cast<int>(sample.chanel) - static_cast<int>(set_actor_eye_angle_lx);
    apply.gaze[index] = sample.value;
    // The eyes are turned once, after the last sample, when the first of the four angles is keyed.
    if (index == 0) apply.gazeWritten = true;
}

void ApplyEyePosition(NodeApply& apply, const Sample& sample) {
    apply.Eyes()[static_cast<int>(sample.chanel) - static_cast<int>(set_actor_eye_pos_x)] = sample.value;
}

}  // namespace ChannelSteps

namespace {

/// The step that plays a curve's channel; none for a number that is no channel, or a channel that plays nothing.
ApplyStep ApplierOf(ANIM_CHANEL chanel) {
    const int n = static_cast<int>(chanel);
    return n >= 0 && n < kAnimChanelCount ? ChannelRows()[static_cast<size_t>(n)].apply : nullptr;
}

}  // namespace

void AnimCom::ApplyNode(AnimationNode& node, float t) {
    const Ref<Transform> target = node.target;
    if (!target) return;
    if (node.isIk && !node.curves.empty() && animateik) {
        animateik->weight = 1;
        animateik->SetEnabled(true);
    }

    SceneObject& object = target->GetObject();
    ChannelSteps::NodeApply apply{.animation = *this,
                                  .target = *target,
                                  .object = object,
                                  .passIndex = passIndex_,
                                  .active = object.IsActive(),
                                  .position = target->LocalPosition(),
                                  .scale = target->LocalScale(),
                                  .control = target->GetComponent<AnimIkCtrl>(),
                                  .camera = target->GetComponent<ArchiveCamera>()};

    // The curves are evaluated a batch at a time, and each batch is applied in the curves' order, which the channels
    // that act at once (activity, light type, constraint weights) depend on. A batch lives on the stack, so that
    // sampling allocates nothing.
    constexpr size_t kBatch = 64;
    std::array<ChannelSteps::Sample, kBatch> batch;
    size_t sampled = 0;
    const auto applyBatch = [&] {
        for (size_t i = 0; i < sampled; ++i) {
            if (const ApplyStep step = ApplierOf(batch[i].chanel)) step(apply, batch[i]);
        }
        sampled = 0;
    };
    for (const auto& [key, curve] : node.curves) {
        if (curve.IsEmpty()) continue;
        batch[sampled++] = {curve.chanel, &key, curve.Evaluate(t)};
        if (sampled == kBatch) applyBatch();
    }
    applyBatch();

    const Ref<AnimIkCtrl>& control = apply.control;
    object.SetActive(apply.active);
    target->SetLocalPosition(apply.position);
    target->SetLocalScale(apply.scale);
    if (control && control->linkIK && !control->linkIK->GetObject().IsActiveInHierarchy()) control->linkIK->SyncBone();

    if (apply.rotationWritten) {
        // Keys hold typed angles, which may run past a turn; the transform takes the rotation they stand for, once
        // all three are typed.
        const auto type = [&](Transform& each) {
            RotateExtend& typed = *each.GetObject().GetOrAddComponent<RotateExtend>();
            for (int axis = 0; axis < 3; ++axis) {
                if (apply.angles[axis]) typed.SetAngle(axis, *apply.angles[axis]);
            }
            typed.Sync();
        };
        type(*target);
        if (control && control->linkIK) type(control->linkIK->GetTransform());
        // The rig's handle now shows what the keys turned it to.
        if (node.isIk && control && control->linkIK) control->linkIK->isLockAnimationValue = true;
    }
    if (const Ref<ArchiveLight> light = apply.colourWritten ? apply.Light() : nullptr; light && light->thisLight) {
        light->thisLight->color = ProtocalTools::Color256ToColor(light->curNode().color());
    }
    if (animType == KuvoAnimationType::Camera) {
        const Ref<CameraCom> cameras = CameraCom::Get();
        const Ref<ArchiveCamera> own = GetComponent<ArchiveCamera>();
        if (cameras && own && GetName() == cameras->curVCameraId) {
            if (own->isTargetCamera()) own->UpdateCameraAndTargetPos();
            own->UpdateVirtualPosToCamera(false);
            const auto completion = [] {
                if (const Ref<InputCom> input = InputCom::Get()) input->UpdateCameraAngleData();
            };
            own->UpdateVirtualPosToCamera(false, completion);
        }
    }
    if (apply.gazeWritten) {
        Ref<FKComponet> fk = target->GetComponentInParent<FKComponet>(Inactive::Include);
        if (!fk) fk = target->GetComponentInChildren<FKComponet>(Inactive::Include);
        if (fk) {
            fk->SetEyeCtrlAngle(true, apply.gaze[0], apply.gaze[1]);
            fk->SetEyeCtrlAngle(false, apply.gaze[2], apply.gaze[3]);
            fk->SetEyeCtrlPos(apply.Eyes());
        }
    }
}

void AnimCom::FinishPass(float frame, float t, const NodeMap& working) {
    const int F = Truncated(frame);
    const int passIndex = passIndex_;
    // An object that runs along a path is blended between where its keys put it and its place on the path. Nodes
    // other than the object's own do not move it, so once after all of them is as good as after each.
    Ring::Get().Execute<ArchivePath>([&](ArchivePath& path) {
        const pb::PathAnimData* data = path.HasTarget(passIndex);
        if (!data) return;
        Transform& own = GetTransform();
        const Vec3 before = own.LocalPosition();
        path.UpdateReleativePath();
        const Vec3 onPath = own.LocalPosition();
        if (data->weightison()) {
            const float w = data->weight() / 100;
            own.SetLocalPosition(onPath * w + before * (1 - w));
        }
    });

    // Only a chosen built-in clip poses the object as a whole; the keys of the layers have been applied above.
    if (PlaysBuiltInClip()) clipSampler_.Sample(*currentClip, GetTransform(), t);

    std::optional<ClipFrameData> drive;
    if (const auto clipLayer = animationLayers.find(-1);
        clipLayer != animationLayers.end() && clipLayer->second.isActive) {
        if (const Ref<TimeLineCom> timeline = TimeLineCom::Get()) drive = timeline->GetCurrentFaceDriveData(passIndex);
    }
    const AnimationLayer* shapes = FindLayer(0);
    const auto hasShapes = [&] {
        if (!shapes || !shapes->isActive) return false;
        const auto root = shapes->node_dict.find(GetTransform());
        return root != shapes->node_dict.end() && std::ranges::any_of(root->second.curves, [](const auto& entry) {
                   return entry.second.chanel == set_blendshape_value;
               });
    };
    // The model is searched for its blend shapes only when something is there to set.
    if (const Ref<MorphComponent> morph =
            drive || hasShapes() ? GetComponentInChildren<MorphComponent>(Inactive::Include) : nullptr) {
        if (drive) {
            for (auto& [index, layer] : animationLayers) {
                if (index == -1 || !layer.isActive) continue;
                const auto root = layer.node_dict.find(GetTransform());
                if (root == layer.node_dict.end()) continue;
                const float w = static_cast<float>(GetLayerWeight(index, F)) / 100;
                for (const auto& [key, curve] : root->second.curves) {
                    auto found = drive->datas.find(ShapeCell(curve.keyName));
                    if (found == drive->datas.end() || curve.IsEmpty()) continue;
                    found.value().value = (1 - w) * found->second.value + w * curve.GetCurve().Evaluate(t);
                }
            }
            for (const auto& [name, data] : drive->datas) morph->SetShapeValue("type", name, data.value);
        }
        // The shapes that no face clip drives play the object's own keys, as they do without clips: a clip of the
        // mouth leaves the eyes to theirs.
        if (const AnimationLayer* base = FindLayer(0); base && base->isActive) {
            if (const auto root = base->node_dict.find(GetTransform()); root != base->node_dict.end()) {
                for (const auto& [key, curve] : root->second.curves) {
                    if (curve.chanel != set_blendshape_value || curve.IsEmpty()) continue;
                    const std::string cell = ShapeCell(curve.keyName);
                    if (drive && drive->datas.contains(cell)) continue;
                    morph->SetShapeValue("type", cell, curve.GetCurve().Evaluate(t));
                }
            }
        }
    }

    // An MMD motion poses the figure by itself at the timeline's frame; the keyed solver must not pull it back.
    if (mmd_vmd) {
        if (animateik) animateik->weight = 0;
        // The motion counts frames at its own rate, the one it plays at, so a timeline frame may fall between two of
        // its frames: the figure shows that moment as playing passes it, and a film taken frame by frame moves as
        // evenly as playing does. The camera motion that follows her goes by her whole frame at or before the
        // moment, so that a cut never comes early.
        const double motionFrame = static_cast<double>(frame) * TolvanePlayer::FPS() / frameRate();
        // A playing motion runs on its own clock, and the timeline steps a frame at a time beside it; when the
        // timeline jumps instead, as it does into and round its play range, the motion goes along.
        const bool timelineJumped = F != motionShownAt_ && F != motionShownAt_ + 1;
        // A hidden figure's motion keeps no clock of its own: the timeline takes her through it frame by frame, so
        // that the camera motion that follows her plays on, and she is in step again when she is shown.
        if (!mmd_vmd->IsPlaying() || timelineJumped || !mmd_vmd->IsRunning()) {
            const int shown = ToInt(std::floor(motionFrame + 1e-6));
            mmd_vmd->ShowMoment(motionFrame);
            // A dance that ended before the play range holds its last pose; when playback comes round to a frame
            // that the dance has, it plays on from there.
            if (timelineJumped && TimeLineCom::isPlaying() && !mmd_vmd->IsPlaying() && shown < mmd_vmd->LastFrame()) {
                mmd_vmd->Play();
            }
        }
        motionShownAt_ = F;
    }

    if (const AnimationLayer* base = FindLayer(0)) {
        if (const auto root = base->node_dict.find(GetTransform()); root != base->node_dict.end()) {
            const Ref<ActorDriverCom> drives = ActorDriverCom::Get();
            const Ref<ArchiveBase> archive = GetComponent<ArchiveBase>();
            for (const auto& [key, constCurve] : root->second.curves) {
                if (constCurve.chanel != set_drive_value || constCurve.IsEmpty() || !drives) continue;
                auto& curve = const_cast<AnimationCurveData&>(constCurve);
                const float v = curve.GetCurve().Evaluate(t);
                int begin = 0;
                if (curve.GetLastKKF(F).first < 0 && curve.GetNextKKF(F).first < 0) {
                    begin = Truncated(curve.GetCurve().Evaluate((frame - 1) / static_cast<float>(frameRate())));
                } else {
                    begin = drives->GetDriveBeginFrame(archive ? archive->id : std::string(), key);
                }
                // A property that the object's own keys set at this frame is not driven over.
                drives->PlayDriveAnim(
                    passIndex, key, Truncated(v), begin, [&working](Transform& bone, std::string_view property) {
                        const auto node = working.find(bone);
                        return node != working.end() && node->second.curves.contains(std::string(property));
                    });
            }
        }
    }

    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->UpdatePivotPoint();

    if (const Ref<ArchiveCamera> camera = GetComponent<ArchiveCamera>()) {
        const AnimationLayer* base = FindLayer(0);
        const Ref<CameraCom> cameras = CameraCom::Get();
        if (base && !base->node_dict.empty() && cameras && GetName() == cameras->curVCameraId) {
            camera->UpdateVirtualPosToCamera(false);
            if (const Ref<InputCom> input = InputCom::Get()) {
                input->UpdateCameraAngleData();
                input->StopCameraOptCoroutine();
            }
        }
    }
}

void AnimCom::PlayWithFrameByBlendshap(NodeMap& nodes, float frame) {
    CleanPlaying(false);
    if (!blendShapeClip) {
        blendShapeClip = CreateNewClip("blendShape");
    } else {
        blendShapeClip->ClearCurves();
    }
    const float t = frame / static_cast<float>(frameRate());
    for (auto& [transform, node] : nodes) {
        if (!transform) continue;
        if (node.isIk && animateik) {
            animateik->weight = 1;
            animateik->SetEnabled(true);
        }
        const bool wasActive = transform->GetObject().IsActive();
        const Ref<MorphComponent> morph = transform->GetComponentInChildren<MorphComponent>(Inactive::Include);
        for (const auto& [key, curve] : node.curves) {
            if (curve.GetCurve().IsEmpty()) continue;
            blendShapeClip->SetCurve(node.GetCurvePath(), key, curve.GetCurve());
            if (curve.chanel == set_blendshape_value && morph) {
                morph->SetShapeValue("type", ShapeCell(curve.keyName), curve.GetCurve().Evaluate(t));
            }
        }
        transform->GetObject().SetActive(wasActive);
    }
    clipSampler_.Sample(*blendShapeClip, GetTransform(), t);
}

// ---- Playback

void AnimCom::CleanPlaying(bool isSetplaying) {
    playCoro.Stop();
    playCoro = {};
    if (isSetplaying) isPlaying = false;
}

void AnimCom::Play(bool isPlay, int startFrame) {
    const Shared<AnimationClip> clip = GetCurrentClip();
    time = static_cast<float>(startFrame) / clip->frameRate;
    if (!isPlay) {
        Log("动画清理");
        CleanPlaying(true);
        return;
    }
    CleanPlaying(true);
    // The component's own clips are played by its clip player; a clip that the model brought plays on its animator.
    const bool legacy =
        std::ranges::none_of(insideAnimatorClips, [&](const auto& entry) { return entry.second == clip; });
    Log("开始播放动画{}:时间{}动画名称：{}:传统？{}", isPlay, time, clip->name, legacy);
    playCoro = playControl(legacy);
}

RoutineHandle AnimCom::playControl(bool isLegacy) {
    const Shared<AnimationClip> clip = GetCurrentClip();
    Ref<Transform> on = GetTransform();
    if (isLegacy) {
        on = GetAnimationCom()->GetTransform();
    } else if (const Ref<Animator> animator = GetAnimator()) {
        on = animator->GetTransform();
    }
    return StartRoutine([this, clip, on]() -> Routine {
        for (;;) {
            co_await NextFixedStep();
            if (on) clipSampler_.Sample(*clip, *on, time);
            time = std::min(time + Clock::kFixedStep, clip->Length());
            isPlaying = true;
        }
    });
}

}  // namespace Kuvo3
