#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tools/model_convert/tflite_model.h"

/// Writes small TFLite flatbuffers for tests: one graph, laid out table by table as a model file is.
namespace kuvo3::models::testing {

/// An option field: id, byte width (1 or 4), value.
using Field = std::tuple<int, int, int32_t>;

struct SparseLevelSpec {
    bool dense = true;
    int denseSize = 0;
    std::vector<int32_t> segments, indices;
};

class TfLiteWriter {
public:
    int Input(std::vector<int> shape);
    int Computed(std::vector<int> shape);
    int Constant(std::vector<int> shape, const std::vector<float>& values);
    int Half(std::vector<int> shape, const std::vector<uint16_t>& bits);
    int Ints(std::vector<int> shape, const std::vector<int32_t>& values);
    /// A sparse float16 tensor: its stored values and the index tree that places them.
    int Sparse(std::vector<int> shape, const std::vector<uint16_t>& bits, std::vector<int> traversalOrder,
               std::vector<int> blockMap, std::vector<SparseLevelSpec> levels);

    void Op(int code, std::vector<int> inputs, std::vector<int> outputs, std::vector<Field> options = {},
            std::vector<int32_t> listField0 = {});
    void Output(int tensor) { outputs_.push_back(tensor); }

    std::vector<uint8_t> Finish() const;

private:
    struct Tensor {
        std::vector<int> shape;
        int type = 0;
        std::vector<uint8_t> data;
        bool sparse = false;
        std::vector<int> order, blockMap;
        std::vector<SparseLevelSpec> levels;
    };
    struct Operator {
        int code;
        std::vector<int> inputs, outputs;
        std::vector<Field> options;
        std::vector<int32_t> list;
    };
    int Add(Tensor tensor);

    std::vector<Tensor> tensors_;
    std::vector<Operator> operators_;
    std::vector<int> inputs_, outputs_;
};

}  // namespace kuvo3::models::testing
