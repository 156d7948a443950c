/*
 * Builds small TFLite files in memory, writing the tables by field number through the bare
 * FlatBuffers builder. Calls first collect tensors, which are named by the index each one returns,
 * and operators that refer to those indices; nothing is serialized until Finish. Finish then works
 * from the leaves up, since FlatBuffers allows no vector, string or table to be created while
 * another table is open. That is why each StartTable there comes after everything the table points
 * to.
 */
#include "tflite_writer.h"

#include <cstring>
#include <map>

#include <flatbuffers/flatbuffers.h>

namespace kuvo3::models::testing {
namespace {

using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;
using flatbuffers::voffset_t;

// Turns a field number into its place in a FlatBuffers vtable, which opens with two 16-bit sizes:
// field 0 is at 4 and field 3 at 10.
constexpr voffset_t Slot(int id) { return static_cast<voffset_t>(4 + 2 * id); }

template <typename T>
std::vector<uint8_t> Bytes(const std::vector<T>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!values.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A table holding one int32 list in field 0, as the sparse index vectors are.
Offset<void> IndexTable(FlatBufferBuilder& builder, const std::vector<int32_t>& values) {
    const auto list = builder.CreateVector(values);
    const auto start = builder.StartTable();
    builder.AddOffset(Slot(0), list);
    return builder.EndTable(start);
}

}  // namespace

// The returned index is the tensor's final number in the file, as Finish writes the tensors in the
// order they were added.
int TfLiteWriter::Add(Tensor tensor) {
    tensors_.push_back(std::move(tensor));
    return static_cast<int>(tensors_.size()) - 1;
}

int TfLiteWriter::Input(std::vector<int> shape) {
    inputs_.push_back(Computed(std::move(shape)));
    return inputs_.back();
}

// Has no data, and this is how Finish knows to point it at the empty buffer.
int TfLiteWriter::Computed(std::vector<int> shape) { return Add({std::move(shape)}); }

int TfLiteWriter::Constant(std::vector<int> shape, const std::vector<float>& values) {
    return Add({std::move(shape), 0, Bytes(values)});
}

// Takes raw half-precision bit patterns, not numbers: 1.0 is given as 0x3C00. Type 1 is TFLite's
// FLOAT16, beside 0 for FLOAT32 and 2 for INT32.
int TfLiteWriter::Half(std::vector<int> shape, const std::vector<uint16_t>& bits) {
    return Add({std::move(shape), 1, Bytes(bits)});
}

int TfLiteWriter::Ints(std::vector<int> shape, const std::vector<int32_t>& values) {
    return Add({std::move(shape), 2, Bytes(values)});
}

// The shape is that of the full tensor, while the bits are written just as given; the order, block
// map and levels tell a reader where they belong.
int TfLiteWriter::Sparse(std::vector<int> shape, const std::vector<uint16_t>& bits, std::vector<int> traversalOrder,
                         std::vector<int> blockMap, std::vector<SparseLevelSpec> levels) {
    Tensor tensor{std::move(shape), 1, Bytes(bits), true, std::move(traversalOrder), std::move(blockMap),
                  std::move(levels)};
    return Add(std::move(tensor));
}

// A non-empty listField0 becomes field 0 of the options table, so the options must then leave id 0
// free.
void TfLiteWriter::Op(int code, std::vector<int> inputs, std::vector<int> outputs, std::vector<Field> options,
                      std::vector<int32_t> listField0) {
    operators_.push_back({code, std::move(inputs), std::move(outputs), std::move(options), std::move(listField0)});
}

std::vector<uint8_t> TfLiteWriter::Finish() const {
    FlatBufferBuilder builder;

    std::map<int, int> codeIndex;
    std::vector<Offset<void>> codes;
    for (const Operator& oper : operators_) {
        // Operators refer to their code by its position in this list, so each code is stored once,
        // at its first use.
        if (codeIndex.count(oper.code)) continue;
        codeIndex[oper.code] = static_cast<int>(codes.size());
        const auto start = builder.StartTable();
        // TFLite keeps the code twice: an old 8-bit field that stops at 127, and a 32-bit one for
        // the codes beyond. Code 150 is written as 127 here and 150 in field 3.
        builder.AddElement<int8_t>(Slot(0), static_cast<int8_t>(std::min(oper.code, 127)), 0);
        builder.AddElement<int32_t>(Slot(3), oper.code, 0);
        codes.push_back(builder.EndTable(start));
    }

    // Buffer 0 is the empty one that computed tensors name.
    std::vector<Offset<void>> buffers;
    const auto addBuffer = [&](const std::vector<uint8_t>& data) {
        const auto bytes = builder.CreateVector(data);
        const auto start = builder.StartTable();
        if (!data.empty()) builder.AddOffset(Slot(0), bytes);
        buffers.push_back(builder.EndTable(start));
        return static_cast<uint32_t>(buffers.size() - 1);
    };
    // Must stay ahead of the tensors so that the empty buffer gets index 0.
    addBuffer({});

    std::vector<Offset<void>> tensors;
    for (size_t i = 0; i < tensors_.size(); ++i) {
        const Tensor& tensor = tensors_[i];
        const uint32_t buffer = tensor.data.empty() ? 0 : addBuffer(tensor.data);
        const auto shape = builder.CreateVector(tensor.shape);
        const auto name = builder.CreateString("tensor_" + std::to_string(i));
        Offset<void> sparsity;
        if (tensor.sparse) {
            std::vector<Offset<void>> levels;
            for (const SparseLevelSpec& level : tensor.levels) {
                Offset<void> segments, indices;
                if (!level.dense) {
                    segments = IndexTable(builder, level.segments);
                    indices = IndexTable(builder, level.indices);
                }
                const auto start = builder.StartTable();
                // A value equal to the default given last is not stored at all, and a reader gets
                // the same default back, so a dense level leaves this field out.
                builder.AddElement<int8_t>(Slot(0), level.dense ? 0 : 1, 0);
                builder.AddElement<int32_t>(Slot(1), level.denseSize, 0);
                if (!level.dense) {
                    // Each index list is a union, stored as a type field followed by the table
                    // itself; the type tells a reader how wide the indices are.
                    builder.AddElement<uint8_t>(Slot(2), 1, 0);  // int32 index vectors
                    builder.AddOffset(Slot(3), segments);
                    builder.AddElement<uint8_t>(Slot(4), 1, 0);
                    builder.AddOffset(Slot(5), indices);
                }
                levels.push_back(builder.EndTable(start));
            }
            const auto order = builder.CreateVector(tensor.order);
            const auto blockMap = builder.CreateVector(tensor.blockMap);
            const auto levelList = builder.CreateVector(levels);
            const auto start = builder.StartTable();
            builder.AddOffset(Slot(0), order);
            builder.AddOffset(Slot(1), blockMap);
            builder.AddOffset(Slot(2), levelList);
            sparsity = builder.EndTable(start);
        }
        const auto start = builder.StartTable();
        builder.AddOffset(Slot(0), shape);
        builder.AddElement<int8_t>(Slot(1), static_cast<int8_t>(tensor.type), 0);
        builder.AddElement<uint32_t>(Slot(2), buffer, 0);
        builder.AddOffset(Slot(3), name);
        // Left out for dense tensors, since the field's presence is what marks a tensor as sparse.
        if (tensor.sparse) builder.AddOffset(Slot(6), sparsity);
        tensors.push_back(builder.EndTable(start));
    }

    std::vector<Offset<void>> operators;
    for (const Operator& oper : operators_) {
        Offset<void> options;
        const auto list = builder.CreateVector(oper.list);
        {
            const auto start = builder.StartTable();
            for (const auto& [id, width, value] : oper.options) {
                // Enums and flags take one byte and numbers four. The width must match the schema,
                // because a reader fetches as many bytes as it expects and the file does not
                // record the size.
                if (width == 1) {
                    builder.AddElement<int8_t>(Slot(id), static_cast<int8_t>(value), 0);
                } else {
                    builder.AddElement<int32_t>(Slot(id), value, 0);
                }
            }
            if (!oper.list.empty()) builder.AddOffset(Slot(0), list);
            options = builder.EndTable(start);
        }
        const auto inputs = builder.CreateVector(oper.inputs);
        const auto outputs = builder.CreateVector(oper.outputs);
        const auto start = builder.StartTable();
        // Holds the position in the code list, not the operator code itself.
        builder.AddElement<uint32_t>(Slot(0), codeIndex.at(oper.code), 0);
        builder.AddOffset(Slot(1), inputs);
        builder.AddOffset(Slot(2), outputs);
        builder.AddOffset(Slot(4), options);
        operators.push_back(builder.EndTable(start));
    }

    const auto tensorList = builder.CreateVector(tensors);
    const auto inputList = builder.CreateVector(inputs_);
    const auto outputList = builder.CreateVector(outputs_);
    const auto operatorList = builder.CreateVector(operators);
    auto start = builder.StartTable();
    builder.AddOffset(Slot(0), tensorList);
    builder.AddOffset(Slot(1), inputList);
    builder.AddOffset(Slot(2), outputList);
    builder.AddOffset(Slot(3), operatorList);
    const auto graph = builder.EndTable(start);

    const auto codeList = builder.CreateVector(codes);
    // The file holds a single graph, but the format wants a list of them.
    const auto graphs = builder.CreateVector(std::vector<Offset<void>>{graph});
    const auto bufferList = builder.CreateVector(buffers);
    start = builder.StartTable();
    // Version 3 of the TFLite schema, which goes with the "TFL3" identifier that Finish puts
    // behind the root offset.
    builder.AddElement<uint32_t>(Slot(0), 3, 0);
    builder.AddOffset(Slot(1), codeList);
    builder.AddOffset(Slot(2), graphs);
    builder.AddOffset(Slot(4), bufferList);
    builder.Finish(flatbuffers::Offset<void>(builder.EndTable(start)), "TFL3");
    // The bytes are copied out because the builder owns its buffer and frees it on return.
    return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

}  // namespace kuvo3::models::testing
