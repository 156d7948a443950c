/*
 * Reads the first graph of a TFLite flatbuffer into plain vectors that own their data. ReadTfLite
 * drives a Reader, which checks tables, fields, lists and strings against the file's bounds before
 * it hands them out. The order matters: operator codes and buffers come first because later tables
 * refer to them by index, and tensors come before the graph's inputs, outputs and operators so
 * that those indices can be checked. Constant floats pass through ElementAsFloat to float32, and
 * sparse data through Densify to a full array. Damage found on the way throws, so no half-read
 * model is returned.
 */
#include "tflite_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include <flatbuffers/flatbuffers.h>

namespace kuvo3::models {
namespace {

using flatbuffers::Table;
using flatbuffers::uoffset_t;
using flatbuffers::Vector;
using flatbuffers::voffset_t;

// The file has no schema beside it, so the tables and the field ids that are read are written here. A field's
// vtable slot is 4 + 2 * id.
constexpr voffset_t Slot(int id) { return static_cast<voffset_t>(4 + 2 * id); }

namespace model {  // the root table
constexpr int kOperatorCodes = 1, kSubgraphs = 2, kBuffers = 4;
}
namespace operator_code {
constexpr int kDeprecatedBuiltinCode = 0, kCustomCode = 1, kBuiltinCode = 3;
}
namespace subgraph {
constexpr int kTensors = 0, kInputs = 1, kOutputs = 2, kOperators = 3;
}
namespace tensor {
constexpr int kShape = 0, kType = 1, kBuffer = 2, kName = 3, kSparsity = 6;
}
namespace buffer {
constexpr int kData = 0;
}
namespace operator_ {
// A union takes two field ids, its type tag and then its value. The options' tag at id 3 is not
// read, because the operator code already picks the layout.
constexpr int kOpcodeIndex = 0, kInputs = 1, kOutputs = 2, kBuiltinOptions = 4;
}
namespace sparsity {
constexpr int kTraversalOrder = 0, kBlockMap = 1, kDimMetadata = 2;
}
namespace dimension {  // one level of a sparse tensor's index tree
constexpr int kFormat = 0, kDenseSize = 1, kSegmentsType = 2, kSegments = 3, kIndicesType = 4, kIndices = 5;
constexpr int kDense = 0;
}  // namespace dimension
// The index vectors of a sparse level are tables whose field 0 holds the values, typed by the union's tag.
constexpr int kIndexInt32 = 1, kIndexUInt16 = 2, kIndexUInt8 = 3;

// How each operator's option table is laid out: scalar fields by id and byte width, and the int lists.
struct OptionLayout {
    int code;
    // Pairs of field id and width. The width must match the file: a four-byte read of a one-byte
    // field would mix in its neighbours.
    std::vector<std::pair<int, int>> scalars;
    std::vector<int> lists;
};
// Built on the first call and shared after that. An id skipped here, such as 0 and 1 of
// ResizeBilinear, stays unset, so TfOptions::Get returns the caller's fallback for it.
const std::vector<OptionLayout>& OptionLayouts() {
    // Widths: 1 for padding kinds, activations and flags; 4 for ints.
    static const std::vector<OptionLayout> layouts = {
        {op::Conv2d, {{0, 1}, {1, 4}, {2, 4}, {3, 1}, {4, 4}, {5, 4}}, {}},
        {op::DepthwiseConv2d, {{0, 1}, {1, 4}, {2, 4}, {3, 4}, {4, 1}, {5, 4}, {6, 4}}, {}},
        {op::AveragePool2d, {{0, 1}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 1}}, {}},
        {op::MaxPool2d, {{0, 1}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 1}}, {}},
        {op::Add, {{0, 1}}, {}},
        {op::Mul, {{0, 1}}, {}},
        {op::Sub, {{0, 1}}, {}},
        {op::Concatenation, {{0, 4}, {1, 1}}, {}},
        {op::Reshape, {}, {0}},
        {op::FullyConnected, {{0, 1}, {1, 1}, {2, 1}}, {}},
        {op::ResizeBilinear, {{2, 1}, {3, 1}}, {}},
        {op::Mean, {{0, 1}}, {}},
        {op::DepthToSpace, {{0, 4}}, {}},
    };
    return layouts;
}

// Bounds-checked access to the flatbuffer. The methods expect a table that has been through
// Checked, since looking up a field reads the table's vtable; Root, Child and Tables return only
// such tables. An absent field is not damage: it comes back as the fallback, null or empty.
class Reader {
public:
    // Allows tables nested 64 deep and ten million table checks in all. The reader and the spans
    // from Bytes are views of the file, so its bytes must outlive them.
    explicit Reader(std::span<const uint8_t> file) : file_(file), verifier_(file.data(), file.size(), 64, 10'000'000) {}

    const Table* Root() {
        // Eight bytes cover the root offset at 0 to 3 and the identifier at 4 to 7, so the length
        // test has to come before either read.
        if (file_.size() < 8 || std::memcmp(file_.data() + 4, "TFL3", 4) != 0) {
            throw ModelError("not a TFLite model: the bytes 4 to 8 are not \"TFL3\"");
        }
        if (flatbuffers::ReadScalar<uoffset_t>(file_.data()) >= file_.size()) {
            throw ModelError("damaged model: the root offset points outside the file");
        }
        return Checked(flatbuffers::GetRoot<Table>(file_.data()));
    }

    const Table* Checked(const Table* table) {
        if (!table || !table->VerifyTableStart(verifier_)) throw ModelError("damaged model: a table is out of bounds");
        // Leaves the nesting level at once, since the fields are checked later, one by one.
        // Without this the depth would grow with each table and soon pass 64; the count of tables
        // still adds up.
        verifier_.EndTable();
        return table;
    }

    template <typename T>
    T Scalar(const Table* table, int id, T fallback) {
        if (!table->VerifyField<T>(verifier_, Slot(id), sizeof(T))) Damaged("a field");
        return table->GetField<T>(Slot(id), fallback);
    }

    const Table* Child(const Table* table, int id) {
        if (!table->VerifyOffset(verifier_, Slot(id))) Damaged("a table offset");
        const auto* child = table->GetPointer<const Table*>(Slot(id));
        return child ? Checked(child) : nullptr;
    }

    template <typename T>
    const Vector<T>* List(const Table* table, int id) {
        if (!table->VerifyOffset(verifier_, Slot(id))) Damaged("a list offset");
        const auto* list = table->GetPointer<const Vector<T>*>(Slot(id));
        // Checks the length and the elements' own bytes. For a list of offsets that does not cover
        // the tables they point to, which is why Tables puts each one through Checked.
        if (list && !verifier_.VerifyVector(list)) Damaged("a list");
        return list;
    }

    std::vector<const Table*> Tables(const Table* table, int id) {
        std::vector<const Table*> tables;
        if (const auto* list = List<flatbuffers::Offset<Table>>(table, id)) {
            for (uoffset_t i = 0; i < list->size(); ++i) tables.push_back(Checked(list->Get(i)));
        }
        return tables;
    }

    std::string String(const Table* table, int id) {
        if (!table->VerifyOffset(verifier_, Slot(id))) Damaged("a name");
        const auto* text = table->GetPointer<const flatbuffers::String*>(Slot(id));
        if (text && !verifier_.VerifyString(text)) Damaged("a name");
        return text ? text->str() : std::string();
    }

    std::vector<int32_t> Ints(const Table* table, int id) {
        const auto* list = List<int32_t>(table, id);
        return list ? std::vector<int32_t>(list->begin(), list->end()) : std::vector<int32_t>();
    }

    std::span<const uint8_t> Bytes(const Table* table, int id) {
        const auto* list = List<uint8_t>(table, id);
        return list ? std::span(list->data(), list->size()) : std::span<const uint8_t>();
    }

    [[noreturn]] static void Damaged(const char* what) {
        throw ModelError(std::string("damaged model: ") + what + " is out of bounds");
    }

private:
    std::span<const uint8_t> file_;
    flatbuffers::Verifier verifier_;
};

// Widens an IEEE half: 1 sign bit, 5 exponent bits, 10 mantissa bits. For 0xC100 the sign is 1,
// the exponent 16 and the mantissa 256, so (1024 + 256) * 2^(16 - 25) = 2.5, returned as -2.5.
float HalfToFloat(uint16_t half) {
    const int sign = half >> 15, exponent = (half >> 10) & 0x1f, mantissa = half & 0x3ff;
    float magnitude;
    if (exponent == 0) {
        magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    } else if (exponent == 31) {
        magnitude = mantissa ? std::nanf("") : INFINITY;
    } else {
        // The 0x400 restores the implied leading bit; 25 is the exponent bias of 15 plus the 10
        // mantissa bits. Subnormals above have no such bit.
        magnitude = std::ldexp(static_cast<float>(mantissa | 0x400), exponent - 25);
    }
    return sign ? -magnitude : magnitude;
}

size_t ElementSize(TensorType type) {
    switch (type) {
        case TensorType::Float32:
        case TensorType::Int32: return 4;
        case TensorType::Float16: return 2;
        case TensorType::Int64: return 8;
        case TensorType::UInt8:
        case TensorType::Int8: return 1;
    }
    // Reached for a number outside the enum, which the cast from the file's byte can give.
    // ReadTfLite rejects the tensor on 0, before Densify divides by this size.
    return 0;
}

// Element `i` of raw stored data of `type`, as a float.
float ElementAsFloat(std::span<const uint8_t> data, TensorType type, size_t i) {
    if (type == TensorType::Float16) {
        uint16_t half;
        std::memcpy(&half, data.data() + 2 * i, 2);
        return HalfToFloat(half);
    }
    float value;
    std::memcpy(&value, data.data() + 4 * i, 4);
    return value;
}

// Far more than any of these models holds in one tensor; a larger count is a damaged shape.
constexpr size_t kMaxElements = size_t{1} << 28;

// Number of elements: an empty shape is a scalar and gives 1, and a zero size gives 0.
size_t Count(const std::vector<int>& shape) {
    size_t count = 1;
    for (int size : shape) {
        if (size < 0) throw ModelError("a constant has a shape of unknown size");
        count *= static_cast<size_t>(size);
        // Tested after each factor, so the product cannot overflow 64 bits: it is at most 2^28
        // times a size below 2^31.
        if (count > kMaxElements) throw ModelError("a constant is too large");
    }
    return count;
}

// One level of a sparse tensor's index tree: either every index up to `denseSize`, or for each parent the run
// segments[p] .. segments[p + 1] of `indices`.
struct SparseLevel {
    bool dense = true;
    int denseSize = 0;
    std::vector<int32_t> segments, indices;
};

std::vector<int32_t> IndexVector(Reader& reader, const Table* level, int typeId, int valueId) {
    const auto kind = reader.Scalar<uint8_t>(level, typeId, 0);
    const Table* holder = reader.Child(level, valueId);
    if (!holder) throw ModelError("damaged model: a sparse level has no index vector");
    switch (kind) {
        case kIndexInt32: return reader.Ints(holder, 0);
        case kIndexUInt16: {
            const auto* list = reader.List<uint16_t>(holder, 0);
            return list ? std::vector<int32_t>(list->begin(), list->end()) : std::vector<int32_t>();
        }
        case kIndexUInt8: {
            const auto bytes = reader.Bytes(holder, 0);
            return {bytes.begin(), bytes.end()};
        }
        default: throw ModelError("damaged model: a sparse level has an unknown index type");
    }
}

// Expands sparse stored values into the dense tensor, walking the index tree in traversal order. The first
// `rank` traversal dimensions are the tensor's own (the outer part, for a blocked one); the rest are blocks,
// each of which `blockMap` ties to the dimension it divides.
std::vector<float> Densify(Reader& reader, const Table* sparse, const TfTensor& tensor, std::span<const uint8_t> data) {
    const auto order = reader.Ints(sparse, sparsity::kTraversalOrder);
    const auto blockMap = reader.Ints(sparse, sparsity::kBlockMap);
    const auto levelTables = reader.Tables(sparse, sparsity::kDimMetadata);
    const size_t rank = tensor.shape.size();
    // Each traversal step has one level and is either a tensor dimension or a block. The code
    // below indexes `order`, `levels` and `index` together on the strength of this.
    if (order.size() != levelTables.size() || order.size() != rank + blockMap.size()) {
        throw ModelError("damaged model: a sparse tensor's levels do not match its traversal order");
    }
    std::vector<SparseLevel> levels;
    for (const Table* table : levelTables) {
        SparseLevel level;
        level.dense = reader.Scalar<int8_t>(table, dimension::kFormat, 0) == dimension::kDense;
        level.denseSize = reader.Scalar<int32_t>(table, dimension::kDenseSize, 0);
        if (level.denseSize < 0) throw ModelError("damaged model: a sparse level has a negative size");
        if (!level.dense) {
            level.segments = IndexVector(reader, table, dimension::kSegmentsType, dimension::kSegments);
            level.indices = IndexVector(reader, table, dimension::kIndicesType, dimension::kIndices);
        }
        levels.push_back(std::move(level));
    }
    // With each entry below rank + blockMap.size(), `blockMap[dim - rank]` in the walk stays in
    // range.
    for (int dim : order) {
        if (dim < 0 || static_cast<size_t>(dim) >= order.size()) throw ModelError("damaged model: traversal order");
    }
    std::vector<int> blockSize(rank, 1);
    for (size_t b = 0; b < blockMap.size(); ++b) {
        if (blockMap[b] < 0 || static_cast<size_t>(blockMap[b]) >= rank) throw ModelError("damaged model: block map");
        // Block b is traversal dimension rank + b, and the size of its level is what the outer
        // index gets multiplied by. If the order never names it, `find` gives the end and the
        // model is refused.
        const auto level = std::find(order.begin(), order.end(), static_cast<int>(rank + b)) - order.begin();
        if (level >= static_cast<long>(levels.size())) throw ModelError("damaged model: block map");
        blockSize[blockMap[b]] = levels[level].denseSize;
    }

    const size_t valueCount = data.size() / ElementSize(tensor.type);
    // Elements that the index tree does not name stay 0.
    std::vector<float> dense(Count(tensor.shape), 0.0f);
    std::vector<int> index(order.size(), 0);
    size_t visited = 0;
    // `position` is the node's number within its level, and at a leaf the number of the stored
    // value. With a dense level of size 2 over a sparse one with segments {0, 1, 3} and indices
    // {3, 0, 2}, row 1 runs k from 1 to 2 and puts stored values 1 and 2 in columns 0 and 2.
    std::function<void(size_t, size_t)> walk = [&](size_t level, size_t position) {
        if (level == levels.size()) {
            // Caps the leaves at one per element, since the level sizes come from the file and may
            // multiply to far more.
            if (++visited > dense.size()) throw ModelError("damaged model: a sparse tensor has too many values");
            size_t flat = 0;
            // Rebuilds each coordinate from the path. Take shape {8, 4}, order {0, 1, 2}, block
            // map {0} and a block of 4: the path {1, 3, 2} gives row 1 * 4 + 2 = 6 and column 3,
            // so flat = 6 * 4 + 3 = 27.
            for (size_t d = 0; d < rank; ++d) {
                int coordinate = 0;
                for (size_t l = 0; l < order.size(); ++l) {
                    const int dim = order[l];
                    if (dim == static_cast<int>(d)) coordinate += index[l] * blockSize[d];
                    if (dim >= static_cast<int>(rank) && blockMap[dim - rank] == static_cast<int>(d)) {
                        coordinate += index[l];
                    }
                }
                // Has to be tested per dimension: a column that is too large could otherwise give
                // a `flat` that is a valid element of another row.
                if (coordinate < 0 || coordinate >= tensor.shape[d])
                    throw ModelError("damaged model: a sparse index is out of range");
                flat = flat * tensor.shape[d] + coordinate;
            }
            if (position >= valueCount) throw ModelError("damaged model: a sparse tensor has too few values");
            dense[flat] = ElementAsFloat(data, tensor.type, position);
            return;
        }
        const SparseLevel& current = levels[level];
        if (current.dense) {
            for (int i = 0; i < current.denseSize; ++i) {
                index[level] = i;
                walk(level + 1, position * current.denseSize + i);
            }
        } else {
            if (position + 1 >= current.segments.size()) throw ModelError("damaged model: sparse segments");
            // Equal ends make an empty run, so that parent adds nothing. `k` counts over the whole
            // level, so it is already the child's position.
            for (int32_t k = current.segments[position]; k < current.segments[position + 1]; ++k) {
                if (k < 0 || static_cast<size_t>(k) >= current.indices.size()) {
                    throw ModelError("damaged model: sparse segments");
                }
                index[level] = current.indices[k];
                walk(level + 1, k);
            }
        }
    };
    walk(0, 0);
    return dense;
}

TfOptions ReadOptions(Reader& reader, const Table* table, int code) {
    TfOptions options;
    if (!table) return options;
    for (const OptionLayout& layout : OptionLayouts()) {
        if (layout.code != code) continue;
        for (const auto& [id, width] : layout.scalars) {
            if (options.fields.size() <= static_cast<size_t>(id)) options.fields.resize(id + 1);
            // FlatBuffers writers usually leave out a field that equals its default. Keeping it
            // unset, and not 0, lets the caller of Get supply the real default.
            if (!table->CheckField(Slot(id))) continue;
            options.fields[id] =
                width == 1 ? reader.Scalar<int8_t>(table, id, 0) : reader.Scalar<int32_t>(table, id, 0);
        }
        for (int id : layout.lists) {
            if (options.lists.size() <= static_cast<size_t>(id)) options.lists.resize(id + 1);
            options.lists[id] = reader.Ints(table, id);
        }
    }
    return options;
}

}  // namespace

// A negative id turns into a huge size_t, so one comparison covers both ends, and it must come
// before `fields[id]` is touched.
int64_t TfOptions::Get(int id, int64_t fallback) const {
    return static_cast<size_t>(id) < fields.size() && fields[id] ? *fields[id] : fallback;
}

std::vector<int32_t> TfOptions::List(int id) const {
    return static_cast<size_t>(id) < lists.size() ? lists[id] : std::vector<int32_t>();
}

TfModel ReadTfLite(std::span<const uint8_t> file) {
    Reader reader(file);
    const Table* root = reader.Root();

    std::vector<int> codes;
    std::vector<std::string> customCodes;
    for (const Table* code : reader.Tables(root, model::kOperatorCodes)) {
        // Small numbers sit in the old one-byte field too; the int field was added for the numbers above 127.
        const int deprecated = reader.Scalar<int8_t>(code, operator_code::kDeprecatedBuiltinCode, 0);
        const int builtin = reader.Scalar<int32_t>(code, operator_code::kBuiltinCode, 0);
        // The larger one wins. A file with only the old field gives max(3, 0) = 3 for CONV_2D; 127
        // in the old field and 150 in the new one give 150.
        codes.push_back(std::max(deprecated, builtin));
        customCodes.push_back(reader.String(code, operator_code::kCustomCode));
    }

    // Views into `file`, used only during this call; the values that the model keeps are copied
    // out of them below.
    std::vector<std::span<const uint8_t>> buffers;
    for (const Table* buffer : reader.Tables(root, model::kBuffers))
        buffers.push_back(reader.Bytes(buffer, buffer::kData));

    const auto subgraphs = reader.Tables(root, model::kSubgraphs);
    if (subgraphs.empty()) throw ModelError("the model has no graph");
    const Table* graph = subgraphs.front();

    TfModel model;
    for (const Table* table : reader.Tables(graph, subgraph::kTensors)) {
        TfTensor tensor;
        tensor.name = reader.String(table, tensor::kName);
        tensor.shape = reader.Ints(table, tensor::kShape);
        tensor.type = static_cast<TensorType>(reader.Scalar<int8_t>(table, tensor::kType, 0));
        if (ElementSize(tensor.type) == 0) throw ModelError("tensor " + tensor.name + " has an unknown element type");
        const auto bufferIndex = reader.Scalar<uint32_t>(table, tensor::kBuffer, 0);
        if (bufferIndex >= buffers.size())
            throw ModelError("tensor " + tensor.name + " names a buffer that is missing");
        const auto data = buffers[bufferIndex];
        // An empty buffer marks a tensor that is computed, whose shape is then neither counted nor
        // limited here.
        if (!data.empty()) {
            tensor.constant = true;
            if (const Table* sparse = reader.Child(table, tensor::kSparsity)) {
                tensor.values = Densify(reader, sparse, tensor, data);
            } else {
                const size_t count = Count(tensor.shape);
                // Surplus bytes are accepted. Sparse tensors take the other branch because they
                // store fewer values than their shape has elements.
                if (data.size() < count * ElementSize(tensor.type)) {
                    throw ModelError("tensor " + tensor.name + " holds less data than its shape needs");
                }
                if (tensor.type == TensorType::Float32 || tensor.type == TensorType::Float16) {
                    // Both float types end up in `values` as float32, while `type` still says
                    // Float16 for a half tensor.
                    tensor.values.resize(count);
                    for (size_t i = 0; i < count; ++i) tensor.values[i] = ElementAsFloat(data, tensor.type, i);
                } else if (tensor.type == TensorType::Int32) {
                    tensor.ints.resize(count);
                    std::memcpy(tensor.ints.data(), data.data(), count * 4);
                } else if (tensor.type == TensorType::Int64) {
                    for (size_t i = 0; i < count; ++i) {
                        int64_t value;
                        std::memcpy(&value, data.data() + 8 * i, 8);
                        tensor.ints.push_back(static_cast<int32_t>(value));
                    }
                }
            }
        }
        model.tensors.push_back(std::move(tensor));
    }
    // Lets -1 through only where `optional` is set, which is for operator inputs. It compares with
    // model.tensors, so it may be called only once that list is complete.
    const auto checkIndex = [&](int index, bool optional) {
        if ((index == -1 && optional) || (index >= 0 && static_cast<size_t>(index) < model.tensors.size()))
            return index;
        throw ModelError("damaged model: an operator names a tensor that is missing");
    };
    for (int index : reader.Ints(graph, subgraph::kInputs)) model.inputs.push_back(checkIndex(index, false));
    for (int index : reader.Ints(graph, subgraph::kOutputs)) model.outputs.push_back(checkIndex(index, false));

    for (const Table* table : reader.Tables(graph, subgraph::kOperators)) {
        TfOperator oper;
        const auto codeIndex = reader.Scalar<uint32_t>(table, operator_::kOpcodeIndex, 0);
        if (codeIndex >= codes.size()) throw ModelError("damaged model: an operator has no operator code");
        oper.code = codes[codeIndex];
        oper.customCode = customCodes[codeIndex];
        for (int index : reader.Ints(table, operator_::kInputs)) oper.inputs.push_back(checkIndex(index, true));
        for (int index : reader.Ints(table, operator_::kOutputs)) oper.outputs.push_back(checkIndex(index, false));
        // `code` must be set by now, as it selects the layout. Child gives null when there is no
        // option table, and ReadOptions then returns empty options.
        oper.options = ReadOptions(reader, reader.Child(table, operator_::kBuiltinOptions), oper.code);
        model.operators.push_back(std::move(oper));
    }
    return model;
}

std::string OperatorName(int code) {
    static const std::map<int, const char*> names = {
        {op::Add, "ADD"},
        {op::AveragePool2d, "AVERAGE_POOL_2D"},
        {op::Concatenation, "CONCATENATION"},
        {op::Conv2d, "CONV_2D"},
        {op::DepthwiseConv2d, "DEPTHWISE_CONV_2D"},
        {op::DepthToSpace, "DEPTH_TO_SPACE"},
        {op::Dequantize, "DEQUANTIZE"},
        {op::FullyConnected, "FULLY_CONNECTED"},
        {op::Logistic, "LOGISTIC"},
        {op::MaxPool2d, "MAX_POOL_2D"},
        {op::Mul, "MUL"},
        {op::Relu, "RELU"},
        {op::Relu6, "RELU6"},
        {op::Reshape, "RESHAPE"},
        {op::ResizeBilinear, "RESIZE_BILINEAR"},
        {op::Tanh, "TANH"},
        {op::Custom, "CUSTOM"},
        {op::Pad, "PAD"},
        {op::Mean, "MEAN"},
        {op::Sub, "SUB"},
        {op::PRelu, "PRELU"},
        {op::Densify, "DENSIFY"},
    };
    // A number outside the table still gets readable text: 99 becomes "operator 99". An operator
    // added to `op` needs an entry here to be named in messages.
    const auto found = names.find(code);
    return found != names.end() ? found->second : "operator " + std::to_string(code);
}

}  // namespace kuvo3::models
