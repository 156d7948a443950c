#include <algorithm>

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/utils/euler_angles.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/not_built.h"
#include "platform/animation/animation_clip.h"
#include "platform/ik/full_body_ik.h"
#include "platform/rendering/light.h"
#include "platform/runtime/clock.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

float ToLerp(float value, float lo, float hi) { return lo + (hi - lo) * std::clamp(value, 0.0f, 100.0f) / 100; }

int Truncated(float value) { return ToInt(std::trunc(value)); }

Axis EulerAxis(ANIM_CHANEL chanel) {
    return chanel == localEulerAnglesX ? Axis::X : chanel == localEulerAnglesY ? Axis::Y : Axis::Z;
}

int EulerIndex(const std::string& key) {
    if (key == "localEulerAngles.x") return 0;
    if (key == "localEulerAngles.y") return 1;
    if (key == "localEulerAngles.z") return 2;
    return -1;
}

bool SameAngles(Vec3 a, Vec3 b) { return LengthSquared(a - b) < 9.99999944e-11f; }

/// Applies a light's channel to its slider values and to the light itself. False for a channel of no light.
bool ApplyLightChannel(ArchiveLight& archive, ANIM_CHANEL chanel, float v, bool& colourWritten) {
    pb::LightNode& node = archive.curNode();
    Light* light = archive.thisLight ? archive.thisLight.Get() : nullptr;
    switch (chanel) {
        case light_intensity:
            node.set_intensity(v);
            if (light) light->intensity = ToLerp(v, 0, light->type == LightType::Directional ? 4 : 20);
            return true;
        case light_range:
            node.set_range(v);
            // The slider runs the other way: 0 reaches furthest.
            if (light) light->range = ToLerp(100 - v, 0, 9);
            return true;
        case light_inner_angle:
            node.set_innerspotangle(v);
            if (light) light->innerSpotAngle = ToLerp(v, 1, 179);
            return true;
        case light_outer_angle:
            node.set_spotangle(v);
            if (light) light->spotAngle = ToLerp(v, 1, 178);
            return true;
        case light_color_r: node.mutable_color()->set_r(Truncated(v)); break;
        case light_color_g: node.mutable_color()->set_g(Truncated(v)); break;
        case light_color_b: node.mutable_color()->set_b(Truncated(v)); break;
        case light_color_a: node.mutable_color()->set_a(Truncated(v)); break;
        case light_enable:
            node.set_active(v == 1);
            if (light) light->SetEnabled(v == 1);
            return true;
        case light_shadow_strength:
            node.set_shadowstrength(v);
            if (light) light->shadowStrength = ToLerp(v, 0, 1);
            return true;
        case light_shadow_enabled: {
            const int mode = std::clamp(Truncated(v), 0, 2);
            node.set_shadows(static_cast<pb::LightNode::KVLightShadows>(mode));
            if (light) light->shadows = static_cast<LightShadows>(mode);
            return true;
        }
        default: return false;
    }
    colourWritten = true;
    return true;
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
    const int passIndex = ArchiveIndex();
    const float t = frame / static_cast<float>(frameRate());
    const int F = Truncated(frame);

    std::optional<ClipFrameSet> frameData;
    const auto clipLayer = animationLayers.find(-1);
    if (clipLayer != animationLayers.end() && clipLayer->second.isActive) {
        if (const Ref<TimeLineCom> timeline = TimeLineCom::Get()) frameData = timeline->GetCurrentFrameData(passIndex);
    }

    if (!frameData) {
        // Editing: the base layer as it is, without weights.
        if (AnimationLayer* base = FindLayer(0)) {
            for (auto entry = base->node_dict.begin(); entry != base->node_dict.end(); ++entry) {
                ApplyNode(entry.value(), t);
            }
        }
    } else {
        if (animateik) animateik->SetEnabled(false);
        OrderedMap<Ref<Transform>, AnimationNode> working;
        for (auto& [transform, data] : *frameData) {
            // A transform destroyed since the clips were made is left out; the rest of the frame still applies.
            if (!transform) {
                LogWarning("{}: an animated part of the timeline's clips is gone", GetName());
                continue;
            }
            std::optional<AnimationNode> node = CreateNode(transform);
            for (const auto& [key, clipKey] : data.datas) {
                OnAddKeyToCurveEx(*node, clipKey.chanel, clipKey.keyName, "Transform", clipKey.value, F,
                                  AnimTangentMode::AUTO);
            }
            working.insert({transform, std::move(*node)});
        }
        const Ref<TimeLineCom> timeline = TimeLineCom::Get();
        for (auto& [index, layer] : animationLayers) {
            if (!layer.isActive) continue;
            for (auto& [transform, layerNode] : layer.node_dict) {
                auto found = working.find(transform);
                if (found == working.end()) {
                    if (!layerNode.isIk) working.insert({transform, layerNode.Clone()});
                    continue;
                }
                AnimationNode& W = found.value();
                const float w = static_cast<float>(GetLayerWeight(index, F)) / 100;
                const Vec3 present = transform ? transform->LocalEulerAngles() : Vec3{};
                Vec3 clip = present, layer1 = present, timeline1 = present, layer2 = present, timeline2 = present;
                int A = -1, B = -1;
                for (const auto& [key, C] : layerNode.curves) {
                    AnimationCurveData* mine = W.GetCurveData(key);
                    if (!mine) {
                        W.curves.insert({key, C.Clone()});
                        continue;
                    }
                    const float c = mine->GetCurve().Evaluate(t);
                    auto& source = const_cast<AnimationCurveData&>(C);
                    A = source.keyMap.contains(F) ? F : source.GetLastKKF(F).first;
                    B = source.GetNextKKF(F).first;
                    const auto L = [&](int x) { return C.GetCurve().Evaluate(static_cast<float>(x) / 24); };
                    const auto M = [&](int x) {
                        return timeline ? timeline->GetMixFrameValue(passIndex, x, transform, key, L(x)) : L(x);
                    };
                    const int axis = EulerIndex(key);
                    const auto write = [&](float v) {
                        OnAddKeyToCurveEx(W, C.chanel, key, C.type, v, F, AnimTangentMode::AUTO);
                    };
                    if (A >= 0 && B >= 0) {
                        if (axis >= 0) {
                            clip[axis] = c;
                            layer1[axis] = L(A), timeline1[axis] = M(A);
                            layer2[axis] = L(B), timeline2[axis] = M(B);
                        } else {
                            const pb::KuvoKeyframe& a = C.keyMap.at(A);
                            const pb::KuvoKeyframe& b = C.keyMap.at(B);
                            const Curve offset{
                                {static_cast<float>(A) / 24, L(A) - M(A), a.intangent(), a.outtangant()},
                                {static_cast<float>(B) / 24, L(B) - M(B), b.intangent(), b.outtangant()}};
                            write(c + w * offset.Evaluate(t));
                        }
                    } else if (A >= 0 || B >= 0) {
                        const int X = A >= 0 ? A : B;
                        if (axis >= 0) {
                            clip[axis] = c;
                            layer1[axis] = L(X), timeline1[axis] = M(X);
                        } else {
                            write(c + w * (L(X) - M(X)));
                        }
                    }
                }
                // Rotations mix as turns, not as three separate angles.
                const Quat Qc = Quat::Euler(clip);
                const Quat D1 = Inverse(Quat::Euler(timeline1)) * Quat::Euler(layer1);
                const Quat D2 = Inverse(Quat::Euler(timeline2)) * Quat::Euler(layer2);
                std::optional<Quat> R;
                if (SameAngles(layer2, timeline2)) {
                    if (!SameAngles(layer1, timeline1)) R = Slerp(Qc, Qc * D1, std::clamp(w, 0.0f, 1.0f));
                } else {
                    const float u = B > A ? static_cast<float>(frame - A) / static_cast<float>(B - A) : 0;
                    R = Slerp(Qc, Slerp(Qc * D1, Qc * D2, std::clamp(u, 0.0f, 1.0f)), std::clamp(w, 0.0f, 1.0f));
                }
                if (R) {
                    const Vec3 angles = KuvoUtils::MakePositive(R->EulerAngles());
                    const ANIM_CHANEL channels[] = {localEulerAnglesX, localEulerAnglesY, localEulerAnglesZ};
                    for (int axis = 0; axis < 3; ++axis) {
                        OnAddKeyToCurve(W, channels[axis], "Transform", angles[axis], F, AnimTangentMode::AUTO);
                    }
                }
            }
        }
        for (auto entry = working.begin(); entry != working.end(); ++entry) ApplyNode(entry.value(), t);
    }

    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->UpdatePivotPoint();
}

void AnimCom::ApplyNode(AnimationNode& node, float t) {
    const Ref<Transform> target = node.target;
    if (!target) return;
    if (node.isIk && !node.curves.empty() && animateik) animateik->SetEnabled(true);

    SceneObject& object = target->GetObject();
    bool active = object.IsActive();
    Vec3 position = target->LocalPosition(), scale = target->LocalScale();
    const Ref<AnimIkCtrl> control = target->GetComponent<AnimIkCtrl>();
    const Ref<ArchiveLight> light = target->GetComponentInChildren<ArchiveLight>(Inactive::Include);
    const Ref<ArchiveCamera> camera = target->GetComponent<ArchiveCamera>();
    bool rotationWritten = false, colourWritten = false;

    for (const auto& [key, curve] : node.curves) {
        if (curve.IsEmpty()) continue;
        const float v = curve.GetCurve().Evaluate(t);
        const ANIM_CHANEL chanel = curve.chanel;
        switch (chanel) {
            case localPositionX: position.x = v; break;
            case localPositionY: position.y = v; break;
            case localPositionZ: position.z = v; break;
            case localScaleX: scale.x = v; break;
            case localScaleY: scale.y = v; break;
            case localScaleZ: scale.z = v; break;
            case localEulerAnglesX:
            case localEulerAnglesY:
            case localEulerAnglesZ:
                KuvoUtils::SetInpectorEulers(*target, EulerAxis(chanel), v);
                if (control && control->linkIK) {
                    KuvoUtils::SetInpectorEulers(control->linkIK->GetTransform(), EulerAxis(chanel), v);
                }
                rotationWritten = true;
                break;
            case m_Enabled:
                active = v != 0;
                if (const Ref<ArchiveBase> archive = target->GetComponent<ArchiveBase>()) {
                    archive->SetArchiveActive(active, false);
                } else {
                    object.SetActive(active);
                }
                EventManager::Post(AnimEvent::PLAYING_EVENT);
                break;
            case cam_rear:
                if (camera) camera->SetCameraFar(v);
                break;
            case cam_near:
                if (camera) camera->SetCameraNear(v);
                break;
            case cam_Tpos_x:
            case cam_Tpos_y:
            case cam_Tpos_z:
                if (camera) camera->tPos[static_cast<int>(chanel) - static_cast<int>(cam_Tpos_x)] = v;
                break;
            case ik_weight:
                if (control && control->linkIK) {
                    control->weight = v == 1 ? 1.0f : 0.0f;
                    control->SetIKWeight(v);
                    control->Load();
                }
                break;
            case set_cameraNode_value: PlayCameraFrame(*target, key, v); break;
            default:
                if (light) ApplyLightChannel(*light, chanel, v, colourWritten);
                break;
        }
    }

    object.SetActive(active);
    target->SetLocalPosition(position);
    target->SetLocalScale(scale);
    if (control && control->linkIK && !control->linkIK->GetObject().IsActiveInHierarchy()) control->linkIK->SyncBone();
    if (rotationWritten) {
        // Keys hold typed angles, which may run past a turn; the transform takes the rotation they stand for.
        KuvoUtils::SyncInpectorEulers(*target);
        if (control && control->linkIK) KuvoUtils::SyncInpectorEulers(control->linkIK->GetTransform());
    }
    if (colourWritten && light && light->thisLight)
        light->thisLight->color = ProtocalTools::Color256ToColor(light->curNode().color());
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
    CleanPlaying(true);
    if (!isPlay) {
        Log("动画清理");
        return;
    }
    Log("开始播放动画{}:时间{}动画名称：{}", isPlay, time, clip->name);
    playCoro = StartRoutine([this, clip]() -> Routine {
        for (;;) {
            co_await NextFixedStep();
            clipSampler_.Sample(*clip, GetTransform(), time);
            time = std::min(time + Clock::kFixedStep, clip->Length());
            isPlaying = true;
        }
    });
}

}  // namespace Kuvo3
