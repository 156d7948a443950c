/*
 * Groups the curves of one transform and keeps three things in step: the curves, the list of keyed
 * frames and the clip. Keying goes to the curve first, then to `nodeFrameList`, then to the clip,
 * and deleting follows the same path. Code that changes a curve without going through `Key` or
 * `DelKeys` has to call `ResetNodeFrameList` and `ResetCurves` itself.
 */
#include "animation/curves/animation_node.h"

#include "actor/rig/ik/anim_ik_ctrl.h"

namespace Kuvo3 {

AnimationCurveData* AnimationNode::GetCurveData(const std::string& key) {
    auto found = curves.find(key);
    return found == curves.end() ? nullptr : &found.value();
}

AnimationCurveData& AnimationNode::GetCurveData(ANIM_CHANEL chan, const std::string& key) {
    if (AnimationCurveData* curve = GetCurveData(key)) return *curve;
    // A new curve starts with the default `type`; the `Key` functions set the right one
    // afterwards.
    AnimationCurveData curve;
    curve.keyName = key;
    curve.chanel = chan;
    curve.relatePath = relative_path;
    return curves.insert({key, std::move(curve)}).first.value();
}

AnimationCurveData& AnimationNode::GetCurveData(ANIM_CHANEL chan) {
    AnimationCurveData& curve = GetCurveData(chan, ChannelKey(chan));
    curve.chanel = chan;
    return curve;
}

std::vector<AnimationCurveData*> AnimationNode::GetAllCurveData() {
    std::vector<AnimationCurveData*> all;
    for (auto entry = curves.begin(); entry != curves.end(); ++entry) all.push_back(&entry.value());
    return all;
}

AnimationNode AnimationNode::Clone() const {
    AnimationNode clone;
    clone.target = target;
    // Both nodes now refer to one clip, so `SetCurve` on either writes to the same place.
    clone.clip = clip;
    clone.isIk = isIk;
    clone.animIkCtrl = animIkCtrl;
    clone.index = index;
    clone.layerIndex = layerIndex;
    clone.relative_path = relative_path;
    // The keyed frames go along: a copy that an undo puts back must show its keys on the ruler.
    clone.nodeFrameList = nodeFrameList;
    for (const auto& [key, curve] : curves) clone.curves.insert({key, curve.Clone()});
    return clone;
}

void AnimationNode::SetCurve(const AnimationCurveData& curve) {
    // A node can be without a clip, and then its curves are still edited but written nowhere.
    if (!clip || curve.GetCurve().IsEmpty()) return;
    clip->SetCurve(GetCurvePath(), curve.keyName, curve.GetCurve());
}

void AnimationNode::ResetCurves() {
    for (const auto& [key, curve] : curves) SetCurve(curve);
}

void AnimationNode::Key(ANIM_CHANEL chan, std::string type, float value, int frame, AnimTangentMode mode) {
    AnimationCurveData& curve = GetCurveData(chan);
    curve.type = std::move(type);
    curve.keyName = ChannelKey(chan);
    curve.relatePath = relative_path;
    curve.Key(frame, value, mode);
    nodeFrameList.insert(frame);
    SetCurve(curve);
}

void AnimationNode::Key(ANIM_CHANEL chan, const std::string& key, std::string type, float value, int frame,
                        AnimTangentMode mode) {
    AnimationCurveData& curve = GetCurveData(chan, key);
    curve.type = std::move(type);
    curve.keyName = key;
    // Set again because `GetCurveData` gives the channel only to a curve it creates, and one found
    // under this key may carry another.
    curve.chanel = chan;
    curve.relatePath = relative_path;
    curve.Key(frame, value, mode);
    nodeFrameList.insert(frame);
    SetCurve(curve);
}

void AnimationNode::DelKeys(int start, int end, ANIM_CHANEL chan) {
    if (chan == ANIM_CHANEL::ALL) {
        for (auto entry = curves.begin(); entry != curves.end(); ++entry) entry.value().DeleteKeyByFrames(start, end);
    } else {
        GetCurveData(chan).DeleteKeyByFrames(start, end);
    }
    // A frame of the range stays listed while another curve still has a key there.
    for (auto frame = nodeFrameList.lower_bound(start); frame != nodeFrameList.end() && *frame <= end;) {
        const bool isKeyed =
            std::ranges::any_of(curves, [&](const auto& entry) { return entry.second.keyMap.contains(*frame); });
        // `erase` returns the next frame, so the loop never steps on from a removed entry.
        frame = isKeyed ? std::next(frame) : nodeFrameList.erase(frame);
    }
    ResetCurves();
}

// The set tells whether a frame was seen, and the vector keeps the order. Curves keyed at 0 and 10
// and at 5 and 10 give 0, 10, 5, so do not expect sorted frames.
std::vector<int> AnimationNode::GetAllFrames() const {
    std::vector<int> frames;
    std::set<int> seen;
    for (const auto& [key, curve] : curves) {
        for (const auto& [frame, keyframe] : curve.keyMap) {
            if (seen.insert(frame).second) frames.push_back(frame);
        }
    }
    return frames;
}

void AnimationNode::ResetNodeFrameList() {
    nodeFrameList.clear();
    for (const auto& [key, curve] : curves) {
        for (const auto& [frame, keyframe] : curve.keyMap) nodeFrameList.insert(frame);
    }
}

}  // namespace Kuvo3
