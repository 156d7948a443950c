#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tflite_model.h"

/// Turns a TFLite graph into an ONNX model that OpenCV's DNN module runs. Four-dimensional tensors become
/// channels-first, so that convolutions, pools and PReLU map onto their ONNX forms directly; the graph's input
/// is taken channels-first (1 x C x H x W), and its outputs keep the shapes and the element order of the source.
/// Float16 weights fed through DEQUANTIZE, and sparse weights fed through DENSIFY, become float32 constants.
namespace kuvo3::models {

struct Port {
    std::string name;
    std::vector<int64_t> shape;
};

struct OnnxModel {
    std::string bytes;  // the serialised ModelProto
    std::vector<Port> inputs, outputs;
    int nodeCount = 0;
};

/// Throws ModelError naming the operator and its output tensor when the graph uses something unhandled.
OnnxModel ConvertToOnnx(const TfModel& model, const std::string& graphName);

}  // namespace kuvo3::models
