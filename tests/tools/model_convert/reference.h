#pragma once

#include <vector>

#include "tools/model_convert/tflite_model.h"

/// A plain evaluator of TFLite graphs, in the source's own channels-last layout, with naive loops: the yardstick
/// that the converted models are held to. Slow, and only for the operators the converter handles.
namespace kuvo3::models::testing {

struct Tensor {
    std::vector<int> shape;
    std::vector<float> values;
};

/// Runs the graph on `inputs` (one per graph input, in order) and returns its outputs in order.
std::vector<Tensor> Evaluate(const TfModel& model, const std::vector<Tensor>& inputs);

}  // namespace kuvo3::models::testing
