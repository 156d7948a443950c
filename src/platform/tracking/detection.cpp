/*
 * Turns a detector's raw outputs into a short list of distinct detections. The anchors are laid
 * out first, in the order of the network's outputs, because decoding pairs them with boxes and
 * scores by index alone. Decoding drops low scores and converts offsets to shares of the input;
 * merging then sorts what is left by score and joins boxes that overlap. The functions share no
 * state, so one anchor list can serve many runs.
 */
#include "platform/tracking/detection.h"

#include "platform/base/error.h"

namespace platform::tracking {

std::vector<Vec2> MakeAnchors(const AnchorGrid& grid) {
    std::vector<Vec2> anchors;
    for (size_t layer = 0; layer < grid.strides.size();) {
        const int stride = grid.strides[layer];
        size_t last = layer;
        while (last < grid.strides.size() && grid.strides[last] == stride) ++last;
        // Strides of 8, 16, 32, 32, 32 on an input of 224 give grids of 28, 14 and 7 cells a side
        // with 2, 2 and 6 anchors a cell: 1568 + 392 + 294 = 2254.
        const int perCell = 2 * static_cast<int>(last - layer);
        const int cells = (grid.inputSize + stride - 1) / stride;
        for (int y = 0; y < cells; ++y) {
            for (int x = 0; x < cells; ++x) {
                const Vec2 center{(x + grid.offset) / cells, (y + grid.offset) / cells};
                anchors.insert(anchors.end(), perCell, center);
            }
        }
        layer = last;
    }
    return anchors;
}

std::vector<Detection> DecodeDetections(std::span<const float> boxes, std::span<const float> scores,
                                        std::span<const Vec2> anchors, int inputSize, int keypointCount,
                                        float minScore) {
    const size_t stride = 4 + 2 * static_cast<size_t>(keypointCount);
    // Checked before any reading, as the loop below indexes both outputs by anchor without further
    // tests.
    if (scores.size() != anchors.size() || boxes.size() != anchors.size() * stride) {
        throw Error("A detector gave {} boxes and {} scores for {} anchors", boxes.size() / stride, scores.size(),
                    anchors.size());
    }
    const float scale = 1.f / static_cast<float>(inputSize);
    std::vector<Detection> found;
    for (size_t i = 0; i < anchors.size(); ++i) {
        const float score = Sigmoid(scores[i]);
        if (score < minScore) continue;
        const float* raw = &boxes[i * stride];
        Detection& detection = found.emplace_back();
        detection.score = score;
        // Offsets are in input pixels while anchors are already shares, so only the offset is
        // scaled: 56 pixels of 224 add 0.25.
        detection.center = anchors[i] + Vec2{raw[0], raw[1]} * scale;
        detection.size = Vec2{raw[2], raw[3]} * scale;
        for (int k = 0; k < keypointCount; ++k)
            detection.keypoints.push_back(anchors[i] + Vec2{raw[4 + 2 * k], raw[5 + 2 * k]} * scale);
    }
    return found;
}

float Overlap(const Detection& a, const Detection& b) {
    const Vec2 aLow = a.center - a.size * 0.5f, aHigh = a.center + a.size * 0.5f;
    const Vec2 bLow = b.center - b.size * 0.5f, bHigh = b.center + b.size * 0.5f;
    const float width = std::min(aHigh.x, bHigh.x) - std::max(aLow.x, bLow.x);
    const float height = std::min(aHigh.y, bHigh.y) - std::max(aLow.y, bLow.y);
    // Boxes that are apart give negative extents, and two of those would multiply into a false
    // positive area.
    if (width <= 0 || height <= 0) return 0;
    const float shared = width * height;
    const float covered = a.size.x * a.size.y + b.size.x * b.size.y - shared;
    // Unit squares shifted by half a side share 0.5 of 1.5 covered, which gives a third.
    return covered > 0 ? shared / covered : 0;
}

std::vector<Detection> MergeOverlapping(std::vector<Detection> detections, float minOverlap, int maxCount) {
    std::stable_sort(detections.begin(), detections.end(),
                     [](const Detection& a, const Detection& b) { return a.score > b.score; });
    std::vector<Detection> merged;
    std::vector<bool> taken(detections.size(), false);
    for (size_t best = 0; best < detections.size() && std::ssize(merged) < maxCount; ++best) {
        if (taken[best]) continue;
        // Copying the best one keeps its score and its number of keypoints; the sums then start
        // from zero.
        Detection sum = detections[best];
        sum.center = sum.size = {};
        for (Vec2& point : sum.keypoints) point = {};
        float weight = 0;
        for (size_t other = best; other < detections.size(); ++other) {
            // The best one is let in without the test, since a box without area does not overlap
            // even itself. Others are compared with the best box, not with the growing mean, so a
            // chain of neighbours cannot drag the group along.
            if (taken[other] || (other != best && Overlap(detections[best], detections[other]) <= minOverlap)) continue;
            taken[other] = true;
            const Detection& part = detections[other];
            weight += part.score;
            sum.center = sum.center + part.center * part.score;
            sum.size = sum.size + part.size * part.score;
            for (size_t k = 0; k < sum.keypoints.size(); ++k)
                sum.keypoints[k] = sum.keypoints[k] + part.keypoints[k] * part.score;
        }
        // Scores of 0.9 and 0.6 with centres at 0.4 and 0.5 give (0.36 + 0.30) / 1.5 = 0.44.
        sum.center = sum.center * (1 / weight);
        sum.size = sum.size * (1 / weight);
        for (Vec2& point : sum.keypoints) point = point * (1 / weight);
        merged.push_back(std::move(sum));
    }
    return merged;
}

}  // namespace platform::tracking
