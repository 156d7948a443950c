#pragma once

#include <string>
#include <vector>

#include "reference.h"
#include "tools/model_convert/onnx_export.h"

/// Runs a converted model in OpenCV's DNN module, for the tests of the converter.
namespace kuvo3::models::testing {

/// Feeds channels-last `inputs` (as the source graph takes them) to the ONNX model, channels first, and returns
/// its outputs in the order the model lists them. Throws what OpenCV throws.
std::vector<Tensor> RunInOpenCv(const OnnxModel& model, const std::vector<Tensor>& inputs);

/// The largest difference between two outputs, relative to the largest magnitude in `expected`, or absolute
/// where that is below 1 (probabilities near 0 would otherwise weigh a rounding as a fault).
double RelativeError(const Tensor& actual, const Tensor& expected);

/// A tensor of `shape` with values spread evenly over [-1, 1), the same on every run.
Tensor Random(std::vector<int> shape, unsigned seed);

}  // namespace kuvo3::models::testing
