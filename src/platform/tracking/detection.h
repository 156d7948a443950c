#pragma once

#include <span>
#include <vector>

#include "platform/math/vec.h"

namespace platform::tracking {

/// How a single-shot detector lays its anchors over its square input: one grid a stride, each cell holding two
/// anchors for each layer of that stride. Anchors are all of the input's size, so only their centres count.
struct AnchorGrid {
    int inputSize = 0;
    std::vector<int> strides;  ///< One a layer; consecutive equal strides share a grid.
    float offset = 0.5f;       ///< Where the centre lies in its cell, in cells.
};

/// The centres of the anchors in the order of the detector's outputs, in shares of the input.
std::vector<Vec2> MakeAnchors(const AnchorGrid& grid);

/// A box and its keypoints, in the units they were decoded in.
struct Detection {
    Vec2 center, size;
    std::vector<Vec2> keypoints;
    float score = 0;
};

/// Reads the detector's outputs: `boxes` holds, for each anchor, a box (centre x, y, width, height) and then the
/// keypoints' x and y, all in input pixels from the anchor's centre; `scores` holds one logit an anchor. Gives the
/// detections whose score is at least `minScore`, in shares of the input. Throws when the sizes disagree.
std::vector<Detection> DecodeDetections(std::span<const float> boxes, std::span<const float> scores,
                                        std::span<const Vec2> anchors, int inputSize, int keypointCount,
                                        float minScore);

/// How much two boxes overlap: the area that they share over the area that they cover, from 0 to 1.
float Overlap(const Detection& a, const Detection& b);

/// Joins detections of the same thing: the best one absorbs all that overlap it by more than `minOverlap`, and
/// takes their score-weighted mean box and keypoints. Best first, at most `maxCount`.
std::vector<Detection> MergeOverlapping(std::vector<Detection> detections, float minOverlap, int maxCount);

inline float Sigmoid(float logit) { return 1 / (1 + std::exp(-std::clamp(logit, -100.f, 100.f))); }

}  // namespace platform::tracking
