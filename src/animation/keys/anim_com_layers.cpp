#include <algorithm>
#include <set>

#include "animation/keys/anim_com.h"
#include "animation/keys/layer_offset.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "common/tools/utils.h"
#include "common/utils/euler_angles.h"
#include "core/bus/protocal_tools.h"

namespace Kuvo3 {
namespace {

AnimationLayer MakeLayer(int index, std::string name, bool isLock, Color color) {
    AnimationLayer layer;
    layer.layerIndex = index;
    layer.layerName = std::move(name);
    layer.isLock = isLock;
    layer.isActive = true;
    layer.color = color;
    return layer;
}

int EulerAxisOf(const std::string& key) {
    if (key == "localEulerAngles.x") return 0;
    if (key == "localEulerAngles.y") return 1;
    if (key == "localEulerAngles.z") return 2;
    return -1;
}

constexpr const char* kEulerKeys[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};

/// The frames at which layers are combined, by transform and curve, the three angles together under "localEulerAngles".
using CombineFrames = std::map<std::pair<const Transform*, std::string>, std::set<int>>;

std::string FramesKey(const std::string& key) { return EulerAxisOf(key) >= 0 ? "localEulerAngles" : key; }

/// Every key frame of each curve of the layers, and of that curve in the other layers.
CombineFrames FramesToCombine(std::span<const AnimationLayer> layers) {
    CombineFrames frames;
    for (const AnimationLayer& layer : layers) {
        for (const auto& [transform, node] : layer.node_dict) {
            for (const auto& [key, curve] : node.curves) {
                std::set<int>& at = frames[{transform.Get(), FramesKey(key)}];
                for (const auto& [frame, k] : curve.keyMap) at.insert(frame);
            }
        }
    }
    return frames;
}

/// Keys the layer, at the frames given, with its offsets from the timeline's clips scaled by its weight there, as
/// sampling scales them: so that at full weight it plays, at those frames, what it played at its own weights.
void WeighIntoKeys(const AnimCom& animation, AnimationLayer& layer, const CombineFrames& frames, TimeLineCom& timeline,
                   int objectIndex) {
    for (auto entry = layer.node_dict.begin(); entry != layer.node_dict.end(); ++entry) {
        const Ref<Transform> transform = entry->first;
        AnimationNode& node = entry.value();
        const AnimationNode was = node.Clone();
        const auto clips = [&](int x, const std::string& key, float value) {
            return timeline.GetMixFrameValue(objectIndex, x, transform, key, value);
        };
        const auto weight = [&](int frame) {
            return static_cast<float>(animation.GetLayerWeight(layer.layerIndex, frame)) / 100;
        };
        // Writes the value at the frame: into the key there, or a new key that eases as the one before it.
        const auto write = [&](const std::string& key, const AnimationCurveData& curve, int frame, float value) {
            AnimationCurveData& into = *node.GetCurveData(key);
            if (const auto at = into.keyMap.find(frame); at != into.keyMap.end()) return at->second.set_value(value);
            const auto next = into.keyMap.upper_bound(frame);
            const auto mode =
                next == into.keyMap.begin() ? next->second.tangentmode() : std::prev(next)->second.tangentmode();
            node.Key(curve.chanel, key, curve.type, value, frame, static_cast<AnimTangentMode>(mode));
        };
        const auto framesOf = [&](const std::string& key) -> const std::set<int>& {
            return frames.at({transform.Get(), FramesKey(key)});
        };

        for (const auto& [key, curve] : was.curves) {
            if (EulerAxisOf(key) >= 0 || curve.IsEmpty()) continue;
            const auto plain = [&](int x, float value) { return clips(x, key, value); };
            for (const int frame : framesOf(key)) {
                const float at = static_cast<float>(frame);
                const float mixed = clips(frame, key, curve.Evaluate(at / 24));
                write(key, curve, frame, mixed + weight(frame) * LayerOffset(curve, at, plain).value_or(0));
            }
        }

        // A turn from the clips' rotation, taken that share of the way.
        const AnimationCurveData* turns[3];
        bool turnsAny = false;
        for (int a = 0; a < 3; ++a) {
            const auto found = was.curves.find(kEulerKeys[a]);
            turns[a] = found != was.curves.end() && !found->second.IsEmpty() ? &found->second : nullptr;
            turnsAny = turnsAny || turns[a];
        }
        if (!turnsAny) continue;
        const Vec3 present = transform ? transform->LocalEulerAngles() : Vec3{};
        for (const int frame : framesOf(kEulerKeys[0])) {
            const float t = static_cast<float>(frame) / 24;
            Vec3 own = present, mixed = present;
            for (int a = 0; a < 3; ++a) {
                if (turns[a]) own[a] = turns[a]->Evaluate(t);
                mixed[a] = clips(frame, kEulerKeys[a], own[a]);
            }
            const Quat turn = LayerTurn(was, frame, mixed, clips).value_or(Quat{});
            const Quat from = Quat::Euler(mixed);
            const Vec3 weighed =
                KuvoUtils::CalculateEuler(own, from * Slerp(Quat{}, turn, std::clamp(weight(frame), 0.0f, 1.0f)));
            for (int a = 0; a < 3; ++a) {
                if (turns[a]) write(kEulerKeys[a], *turns[a], frame, weighed[a]);
            }
        }
        for (AnimationCurveData* curve : node.GetAllCurveData()) curve->ResetCurve();
        node.ResetNodeFrameList();
    }
}

}  // namespace

void AnimCom::Resample() {
    OnStartDrag();
    PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
    OnEndDrag();
}

AnimationLayer AnimCom::NewBaseLayer(int index) {
    if (index == -1) return MakeLayer(-1, "基础片段层", true, {1, 1, 1, 1});
    if (index == 0) return MakeLayer(0, "基础动画层", false, {1, 0.28627452f, 0.3882353f, 1});
    throw Error("There is no base layer {}", index);
}

pb::AnimationLayerData AnimCom::LayerDataOf(const AnimationLayer& layer) {
    pb::AnimationLayerData data;
    data.set_index(layer.layerIndex);
    data.set_name(layer.layerName);
    data.set_isactive(layer.isActive);
    data.set_islock(layer.isLock);
    *data.mutable_color() = ProtocalTools::Color32ToColor256(layer.color);
    for (const auto& [frame, weight] : layer.weights) {
        pb::AnimationLayerData::WeightsEntry& entry = *data.add_weights();
        entry.set_key(frame);
        entry.set_value(weight);
    }
    return data;
}

void AnimCom::ReInitAnimationLayers() {
    animationLayers.clear();
    animationLayers.emplace(-1, NewBaseLayer(-1));
    animationLayers.emplace(0, NewBaseLayer(0));
}

AnimationLayer& AnimCom::AddLayer() {
    const int index = animationLayers.empty() ? 0 : animationLayers.rbegin()->first + 1;
    Color color = Utils::GetRandomColor();
    color.a = 1;
    return animationLayers.emplace(index, MakeLayer(index, "动画层" + std::to_string(index), false, color))
        .first->second;
}

std::vector<pb::AnimationLayerData> AnimCom::GetLayerDatas() const {
    std::vector<pb::AnimationLayerData> datas;
    for (const auto& [index, layer] : animationLayers) {
        datas.push_back(LayerDataOf(layer));
        datas.back().set_index(index);
    }
    return datas;
}

void AnimCom::SetLayerName(int layerIndex, const std::string& name) {
    if (AnimationLayer* layer = FindLayer(layerIndex)) layer->layerName = name;
}

void AnimCom::SetLayerActive(int layerIndex, bool isActive) {
    if (AnimationLayer* layer = FindLayer(layerIndex)) layer->isActive = isActive;
    Resample();
}

void AnimCom::SetLayerIsLock(int layerIndex, bool isLock) {
    if (AnimationLayer* layer = FindLayer(layerIndex)) layer->isLock = isLock;
}

void AnimCom::SetLayerColor(int layerIndex, float r, float g, float b, float a) {
    if (AnimationLayer* layer = FindLayer(layerIndex)) layer->color = {r, g, b, a};
}

void AnimCom::SetLayerWeight(int layerIndex, int weight) {
    // Keyed at the frame on show, the weight shows there at once, as a weight keyed at any other frame does.
    SetLayerWeight(layerIndex, AnimModel::Instance().TimeLine_Frame, weight);
}

void AnimCom::SetLayerWeight(int layerIndex, int frame, int weight) {
    if (AnimationLayer* layer = FindLayer(layerIndex)) layer->weights[frame] = weight;
    Resample();
}

void AnimCom::RemoveLayerWeight(int layerIndex, int frame) {
    if (AnimationLayer* layer = FindLayer(layerIndex)) layer->weights.erase(frame);
    Resample();
}

void AnimCom::CopyLayer(int layerIndex) {
    const AnimationLayer* layer = FindLayer(layerIndex);
    if (!layer) return;
    const int index = animationLayers.rbegin()->first + 1;
    AnimationLayer copy = layer->Clone(index);
    copy.isActive = false;
    animationLayers.emplace(index, std::move(copy));
}

void AnimCom::DeleteLayer(int layerIndex) {
    if (layerIndex <= 0) return;
    animationLayers.erase(layerIndex);
    Resample();
}

void AnimCom::CombineLayers(std::span<const int> layerIndices) {
    const int objectIndex = ArchiveIndex();
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    // The track counts from when it is there, not from when it was first played: a host may add a clip and
    // combine in one batch, and the offsets are measured against the clips frame by frame all the same.
    if (!timeline || !timeline->HasTrack(objectIndex, pb::AnimationTrack)) return;

    std::vector<AnimationLayer> selected;
    for (auto& [index, layer] : animationLayers) {
        if (index != -1 && !layer.isLock && std::ranges::find(layerIndices, index) != layerIndices.end())
            selected.push_back(layer);
    }
    if (selected.empty()) return;
    // One layer's weights cannot play what layers of different weights played together: each is weighed into its
    // own keys first, and the combined layer plays at full weight.
    const bool weighed = selected.size() > 1 && std::ranges::any_of(selected, [](const AnimationLayer& layer) {
                             return layer.weights != std::map<int, int>{{0, 100}};
                         });
    if (weighed) {
        const CombineFrames frames = FramesToCombine(selected);
        for (AnimationLayer& layer : selected) WeighIntoKeys(*this, layer, frames, *timeline, objectIndex);
        for (AnimationLayer& layer : selected) layer.weights = {{0, 100}};
    }
    for (const AnimationLayer& layer : selected) animationLayers.erase(layer.layerIndex);

    // Each source layer's offsets from the clips go on top of the target's, as sampling adds them, at every key of
    // either: the combined layer plays what the two played together there.
    AnimationLayer& target = selected.front();
    for (size_t i = 1; i < selected.size(); ++i) {
        for (auto& [transform, source] : selected[i].node_dict) {
            auto found = target.node_dict.find(transform);
            if (found == target.node_dict.end()) {
                target.node_dict.insert({transform, source});
                continue;
            }
            AnimationNode& T = found.value();
            const AnimationNode was = T.Clone();  // The target as it played, read while its keys change.
            const auto clips = [&](int x, const std::string& key, float value) {
                return timeline->GetMixFrameValue(objectIndex, x, transform, key, value);
            };
            std::set<int> turnFrames;
            for (const auto& [key, sourceCurve] : source.curves) {
                AnimationCurveData* C = T.GetCurveData(key);
                if (!C) {
                    T.curves.insert({key, sourceCurve});
                    continue;
                }
                const AnimationCurveData& before = was.curves.at(key);
                std::set<int> frames;
                for (const auto& [frame, k] : before.keyMap) frames.insert(frame);
                for (const auto& [frame, k] : sourceCurve.keyMap) frames.insert(frame);
                if (EulerAxisOf(key) >= 0) {
                    // Turns are combined whole, once every axis is known.
                    turnFrames.insert(frames.begin(), frames.end());
                    continue;
                }
                // An angle of no axis stays as the source keyed it.
                const bool isAngle = key.find("localEulerAngles") != std::string::npos;
                const auto plain = [&](int x, float value) { return clips(x, key, value); };
                for (const int frame : frames) {
                    pb::KuvoKeyframe& combined = C->keyMap[frame];
                    if (const auto keyed = sourceCurve.keyMap.find(frame); keyed != sourceCurve.keyMap.end()) {
                        combined = keyed->second;
                    }
                    if (isAngle) continue;
                    const float at = static_cast<float>(frame);
                    combined.set_value(clips(frame, key, before.Evaluate(at / 24)) +
                                       LayerOffset(before, at, plain).value_or(0) +
                                       LayerOffset(sourceCurve, at, plain).value_or(0));
                }
            }
            // The later layer turns what the earlier one gives, so the source's turn follows the target's.
            for (const int frame : turnFrames) {
                // The clips' angles; where they turn no axis, the target's own, which then plays as it stands.
                Vec3 mixed = transform ? transform->LocalEulerAngles() : Vec3{};
                for (int a = 0; a < 3; ++a) {
                    const auto own = was.curves.find(kEulerKeys[a]);
                    const float t = static_cast<float>(frame) / 24;
                    if (own != was.curves.end() && !own->second.IsEmpty()) mixed[a] = own->second.Evaluate(t);
                    mixed[a] = clips(frame, kEulerKeys[a], mixed[a]);
                }
                const Quat turned = Quat::Euler(mixed) * LayerTurn(was, frame, mixed, clips).value_or(Quat{}) *
                                    LayerTurn(source, frame, mixed, clips).value_or(Quat{});
                // The reading nearest the target's own angles, which a curve it lacks leaves as they are.
                Vec3 own = mixed;
                for (int a = 0; a < 3; ++a) {
                    const auto curve = was.curves.find(kEulerKeys[a]);
                    if (curve != was.curves.end() && !curve->second.IsEmpty()) {
                        own[a] = curve->second.Evaluate(static_cast<float>(frame) / 24);
                    }
                }
                const Vec3 angles = KuvoUtils::CalculateEuler(own, turned);
                for (int a = 0; a < 3; ++a) {
                    const auto S = source.curves.find(kEulerKeys[a]);
                    AnimationCurveData* C = T.GetCurveData(kEulerKeys[a]);
                    if (S == source.curves.end() || !C || !was.curves.contains(kEulerKeys[a])) continue;
                    pb::KuvoKeyframe& combined = C->keyMap[frame];
                    if (const auto keyed = S->second.keyMap.find(frame); keyed != S->second.keyMap.end()) {
                        combined = keyed->second;
                    }
                    combined.set_time(static_cast<float>(frame) / 24);
                    combined.set_value(angles[a]);
                }
            }
            for (AnimationCurveData* curve : T.GetAllCurveData()) curve->ResetCurve();
            // The source's frames are the target's now, for the ruler's marks as for its curves.
            T.ResetNodeFrameList();
        }
    }
    const int index = target.layerIndex;
    animationLayers.emplace(index, std::move(target));
}

}  // namespace Kuvo3
