#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "animation/curves/animation_node.h"
#include "platform/math/color.h"

namespace Kuvo3 {

/// A layer of animation: one node per animated transform, and the layer's weight by frame.
class AnimationLayer {
public:
    int layerIndex = 0;  ///< -1 and 0 are the two base layers.
    std::string layerName;
    bool isLock = false;  ///< A locked layer takes no edits and is never combined.
    bool isActive = false;
    Color color{0, 0, 0, 0};
    std::map<int, int> weights{{0, 100}};  ///< Per cent, by frame.
    NodeMap node_dict;

    /// A copy under another index, with copies of the nodes, each keeping its own layer index.
    AnimationLayer Clone(int newIndex) const;
};

}  // namespace Kuvo3
