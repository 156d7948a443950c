#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "animation/curves/animation_curve_data.h"
#include "platform/animation/animation_clip.h"
#include "platform/base/ordered_map.h"

namespace KuvoLab {
class AnimIkCtrl;
}

namespace Kuvo3 {

/// The curves of one animated transform within one layer, which it writes into the clip of its component.
class AnimationNode {
public:
    int index = 0;          ///< The entity index of the scene object that owns the animation.
    int layerIndex = 0;     ///< The layer that the node was made in.
    Ref<Transform> target;  ///< For an IK handle of an actor, the control that stands in for it.
    OrderedMap<std::string, AnimationCurveData> curves;  ///< By key name, in the order they were made.
    Shared<AnimationClip> clip;
    std::string relative_path = "root";  ///< The names from below the object down to the target, joined by "/".
    int sort = 0;                        ///< How many names `relative_path` holds.
    bool isIk = false;
    Ref<AnimIkCtrl> animIkCtrl;
    std::set<int> nodeFrameList;  ///< The frames at which some curve has a key.

    AnimationCurveData* GetCurveData(const std::string& key);
    /// The curve under the key, made empty when missing.
    AnimationCurveData& GetCurveData(ANIM_CHANEL chan, const std::string& key);
    /// The curve under the channel's key.
    AnimationCurveData& GetCurveData(ANIM_CHANEL chan);
    std::vector<AnimationCurveData*> GetAllCurveData();

    /// A node with copies of the curves, sharing the target, the clip and the control.
    AnimationNode Clone() const;
    /// "" for the object itself.
    std::string_view GetCurvePath() const { return relative_path == "root" ? std::string_view() : relative_path; }

    /// Writes the curve into the clip, unless it has no keys.
    void SetCurve(const AnimationCurveData& curve);
    void ResetCurves();

    /// Keys the channel under its own key, or under `key` for channels that carry several curves.
    void Key(ANIM_CHANEL chan, std::string type, float value, int frame, AnimTangentMode mode);
    void Key(ANIM_CHANEL chan, const std::string& key, std::string type, float value, int frame, AnimTangentMode mode);
    /// Deletes the keys of the range in the channel's curve, or in all of them for `ALL`.
    void DelKeys(int start, int end, ANIM_CHANEL chan);
    /// The keyed frames of all curves, in order of first appearance.
    std::vector<int> GetAllFrames() const;
    void ResetNodeFrameList();
};

/// The nodes of a set of animated transforms, by transform, in the order they were entered: what layers, saved
/// animations and timeline clips pass around.
using NodeMap = OrderedMap<Ref<Transform>, AnimationNode>;

}  // namespace Kuvo3
