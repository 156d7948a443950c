#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

/// What the converter reads of a TFLite flatbuffer: one graph, its tensors, operators and constant data.
namespace kuvo3::models {

/// A model file that cannot be read: damaged, truncated, or using something the converter does not know.
struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Element types, numbered as the file numbers them.
enum class TensorType : int8_t { Float32 = 0, Float16 = 1, Int32 = 2, UInt8 = 3, Int64 = 4, Int8 = 9 };

/// A tensor of the graph. `values` and `ints` hold the data of a constant (float types as float32, sparse
/// ones already made dense); both are empty for a tensor that is computed.
struct TfTensor {
    std::string name;
    std::vector<int> shape;
    TensorType type = TensorType::Float32;
    std::vector<float> values;
    std::vector<int32_t> ints;
    bool constant = false;
};

/// The scalar and list fields of an operator's option table, by field id; absent fields read as the default.
struct TfOptions {
    std::vector<std::optional<int64_t>> fields;
    std::vector<std::vector<int32_t>> lists;

    int64_t Get(int id, int64_t fallback = 0) const;
    std::vector<int32_t> List(int id) const;
};

struct TfOperator {
    int code = 0;  // the builtin operator number
    std::string customCode;
    std::vector<int> inputs;  // tensor indices; -1 for an optional input left out
    std::vector<int> outputs;
    TfOptions options;
};

struct TfModel {
    std::vector<TfTensor> tensors;
    std::vector<TfOperator> operators;
    std::vector<int> inputs;
    std::vector<int> outputs;
};

/// Reads the first graph of a TFLite file, checking every offset it follows. Throws ModelError.
TfModel ReadTfLite(std::span<const uint8_t> file);

/// The name of a builtin operator number, for messages ("CONV_2D"), or "operator N" for one the converter does
/// not know.
std::string OperatorName(int code);

/// Builtin operator numbers that the converter handles.
namespace op {
constexpr int Add = 0, AveragePool2d = 1, Concatenation = 2, Conv2d = 3, DepthwiseConv2d = 4, DepthToSpace = 5,
              Dequantize = 6, FullyConnected = 9, Logistic = 14, MaxPool2d = 17, Mul = 18, Relu = 19, Relu6 = 21,
              Reshape = 22, ResizeBilinear = 23, Tanh = 28, Custom = 32, Pad = 34, Mean = 40, Sub = 41, PRelu = 54,
              Densify = 124;
}  // namespace op

}  // namespace kuvo3::models
