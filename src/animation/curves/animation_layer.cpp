/*
 * Copies a layer by taking over its settings one by one and cloning each node, so the copy's keys
 * can change separately.
 */
#include "animation/curves/animation_layer.h"

namespace Kuvo3 {

AnimationLayer AnimationLayer::Clone(int newIndex) const {
    AnimationLayer clone;
    clone.layerIndex = newIndex;
    clone.layerName = layerName;
    clone.isActive = isActive;
    clone.isLock = isLock;
    clone.color = color;
    clone.weights = weights;
    for (const auto& [target, node] : node_dict) clone.node_dict.insert({target, node.Clone()});
    return clone;
}

}  // namespace Kuvo3
