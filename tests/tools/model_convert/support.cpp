/*
 * Feeds the same channels-last tensors that the reference evaluator takes to a converted model in
 * OpenCV, and measures how far two results lie apart. Inputs are matched to the model's ports by
 * position and handed to the network by name; outputs come back with the shapes the model lists.
 */
#include "support.h"

#include <algorithm>
#include <cmath>
#include <random>

#include <opencv2/dnn.hpp>

namespace kuvo3::models::testing {

std::vector<Tensor> RunInOpenCv(const OnnxModel& model, const std::vector<Tensor>& inputs) {
    const std::vector<uchar> bytes(model.bytes.begin(), model.bytes.end());
    cv::dnn::Net net = cv::dnn::readNetFromONNX(bytes);
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Tensor& input = inputs[i];
        const auto& shape = model.inputs.at(i).shape;
        std::vector<int> sizes(shape.begin(), shape.end());
        cv::Mat blob(static_cast<int>(sizes.size()), sizes.data(), CV_32F);
        float* target = blob.ptr<float>();
        if (input.shape.size() == 4) {
            const int H = input.shape[1], W = input.shape[2], C = input.shape[3];
            // Moves channels from last to first. There is no loop over the batch, so it is taken
            // to be 1; inputs of any other rank are copied as they lie.
            for (int c = 0; c < C; ++c)
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) target[(c * H + y) * W + x] = input.values[(y * W + x) * C + c];
        } else {
            std::copy(input.values.begin(), input.values.end(), target);
        }
        net.setInput(blob, model.inputs[i].name);
    }
    std::vector<cv::String> names;
    for (const Port& port : model.outputs) names.push_back(port.name);
    std::vector<cv::Mat> outs;
    net.forward(outs, names);
    std::vector<Tensor> results;
    for (size_t i = 0; i < outs.size(); ++i) {
        const auto& shape = model.outputs[i].shape;
        const float* data = outs[i].ptr<float>();
        // Outputs are copied out in the order they lie, with no move back to channels last.
        results.push_back({{shape.begin(), shape.end()}, {data, data + outs[i].total()}});
    }
    return results;
}

double RelativeError(const Tensor& actual, const Tensor& expected) {
    // An infinite error fails any finite bound. Only the element counts are compared, not the
    // shapes.
    if (actual.values.size() != expected.values.size()) return INFINITY;
    double difference = 0, magnitude = 0;
    for (size_t i = 0; i < expected.values.size(); ++i) {
        difference = std::max(difference, std::abs(double(actual.values[i]) - expected.values[i]));
        magnitude = std::max(magnitude, std::abs(double(expected.values[i])));
    }
    return difference / std::max(magnitude, 1.0);
}

Tensor Random(std::vector<int> shape, unsigned seed) {
    size_t count = 1;
    for (int size : shape) count *= size;
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    // The count is taken above because the shape is moved away here.
    Tensor tensor{std::move(shape), std::vector<float>(count)};
    for (float& value : tensor.values) value = spread(generator);
    return tensor;
}

}  // namespace kuvo3::models::testing
