/*
 * Rewrites a parsed TFLite model as an ONNX graph, turning four-dimensional tensors from
 * channels-last to channels-first on the way. ConvertToOnnx builds one Converter, whose Run
 * declares the graph inputs, converts the operators in file order and then brings the outputs back
 * to the source's layout and names. Per tensor, the Converter tracks an ONNX name, a layout flag
 * and a factor still owed; the handlers read this state through Operand, Activation4d and Plain,
 * and set it through Output, Bind and Activation. An operator must come after those that make its
 * inputs, or Name fails. Unsupported operators and layouts end in a ModelError.
 */
#include "onnx_export.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include <onnx/onnx_pb.h>

namespace kuvo3::models {
namespace {

// The node forms below depend on this number: at opset 11 Pad takes its pads as an input tensor,
// while ReduceMean still takes its axes as an attribute. Changing it means checking every operator
// that is emitted.
constexpr int kOpset = 11;

// Fused activations, as the option tables number them.
constexpr int kActNone = 0, kActRelu = 1, kActReluN1To1 = 2, kActRelu6 = 3, kActTanh = 4;
// Padding kinds.
constexpr int kPaddingSame = 0;

// Entry i is the source axis that lands at position i, so {1, 8, 9, 3} becomes {1, 3, 8, 9}.
// Searching the list for a source axis gives its new position: axis 3 is found at index 1. Concat
// and Mean translate their axes that way.
const std::vector<int64_t> kToNchw = {0, 3, 1, 2};
// The inverse of kToNchw: it takes {1, 3, 8, 9} back to {1, 8, 9, 3}.
const std::vector<int64_t> kToNhwc = {0, 2, 3, 1};

std::vector<int64_t> Widen(const std::vector<int>& shape) { return {shape.begin(), shape.end()}; }

int64_t Product(const std::vector<int64_t>& shape) {
    // An empty shape gives 1, the element count of a scalar, and a zero dimension gives 0. The
    // int64_t start value keeps the running product in 64 bits.
    return std::accumulate(shape.begin(), shape.end(), int64_t{1}, std::multiplies<>());
}

std::vector<int64_t> Permuted(const std::vector<int64_t>& shape, const std::vector<int64_t>& perm) {
    std::vector<int64_t> out;
    for (int64_t axis : perm) out.push_back(shape[axis]);
    return out;
}

// A transpose that moves only dimensions of size one leaves the elements in place, so a reshape does instead.
bool KeepsOrder(const std::vector<int64_t>& shape, const std::vector<int64_t>& perm) {
    int64_t last = -1;
    for (int64_t axis : perm) {
        // Dimensions of size one do not affect element order, so only the others must appear in
        // rising order. With kToNchw, {1, 1, 1, 512} passes because axis 3 alone counts, while {1,
        // 7, 7, 3} fails when axis 1 follows axis 3.
        if (shape[axis] == 1) continue;
        if (axis < last) return false;
        last = axis;
    }
    return true;
}

// Reorders the elements of a row-major tensor by `perm` (output dimension i is input dimension perm[i]).
std::vector<float> Transposed(const std::vector<float>& values, const std::vector<int64_t>& shape,
                              const std::vector<int64_t>& perm) {
    // The rank must be at least one, because rank - 1 below is unsigned; both callers pass four
    // dimensions. The shape must also account for exactly as many elements as `values` holds.
    const size_t rank = shape.size();
    std::vector<int64_t> inStride(rank, 1);
    // Strides are built from the last axis backwards: {1, 2, 2, 3} gives {12, 6, 3, 1}.
    for (size_t d = rank - 1; d > 0; --d) inStride[d - 1] = inStride[d] * shape[d];
    const auto outShape = Permuted(shape, perm);
    std::vector<float> out(values.size());
    std::vector<int64_t> index(rank, 0);
    for (size_t i = 0; i < out.size(); ++i) {
        int64_t source = 0;
        // Each output index advances by the stride of the input axis it came from. For {1, 2, 2,
        // 3} and kToNchw, output element 1 has index {0, 0, 0, 1}, and perm[3] is 2 with stride 3,
        // so it reads values[3], the first channel of the next column.
        for (size_t d = 0; d < rank; ++d) source += index[d] * inStride[perm[d]];
        out[i] = values[source];
        // Counts `index` up like an odometer, last axis fastest: an axis that reaches its size
        // goes back to zero and carries into the one before it.
        for (size_t d = rank; d-- > 0;) {
            if (++index[d] < outShape[d]) break;
            index[d] = 0;
        }
    }
    return out;
}

// Pads of a SAME or VALID window along one axis: {begin, end}.
std::pair<int64_t, int64_t> WindowPads(int padding, int64_t in, int64_t kernel, int64_t stride, int64_t dilation) {
    // Any kind other than SAME is handled as VALID, which has no padding.
    if (padding != kPaddingSame) return {0, 0};
    // SAME fixes the output size at the input size divided by the stride, rounded up; the padding
    // is whatever the windows then need beyond the input.
    const int64_t out = (in + stride - 1) / stride;
    // For an input of 224, a kernel of 3, stride 2 and dilation 1, the output is 112 and the total
    // 111 * 2 + 2 + 1 - 224 = 1. The result is {0, 1}, as an odd pad goes to the end. The lower
    // bound of zero matters when the stride exceeds the kernel and the windows leave input cells
    // unused.
    const int64_t total = std::max<int64_t>((out - 1) * stride + (kernel - 1) * dilation + 1 - in, 0);
    return {total / 2, total - total / 2};
}

class Converter {
public:
    Converter(const TfModel& model, const std::string& graphName) : model_(model), tensors_(model.tensors) {
        proto_.set_ir_version(6);
        proto_.set_producer_name("kuvo3 model_convert");
        auto* opset = proto_.add_opset_import();
        opset->set_domain("");
        opset->set_version(kOpset);
        graph_ = proto_.mutable_graph();
        graph_->set_name(graphName);
        names_.resize(tensors_.size());
        nchw_.resize(tensors_.size(), false);
        scale_.resize(tensors_.size(), 1.0f);
        consumers_.resize(tensors_.size());
        // The uses are gathered before any operator is converted, because Activation has to know
        // the later readers of a tensor while it emits the operator that makes it. A negative
        // input index marks an absent optional input and has no tensor to record.
        for (const TfOperator& oper : model.operators) {
            for (size_t k = 0; k < oper.inputs.size(); ++k) {
                if (oper.inputs[k] >= 0) consumers_[oper.inputs[k]].push_back({oper.code, static_cast<int>(k)});
            }
        }
        // A graph output counts as a use with a code that OnlyWeighted does not accept, so a value
        // that leaves the graph keeps its full scale.
        for (int index : model.outputs) consumers_[index].push_back({-1, 0});
    }

    OnnxModel Run() {
        OnnxModel result;
        for (int index : model_.inputs) {
            const auto& tensor = tensors_[index];
            auto shape = Widen(tensor.shape);
            // A four-dimensional input is declared channels-first, so whoever runs the model must
            // feed it that way: {1, 224, 224, 3} in the source is reported as {1, 3, 224, 224}.
            // Inputs of other ranks keep their shape.
            if (shape.size() == 4) {
                shape = Permuted(shape, kToNchw);
                nchw_[index] = true;
            }
            names_[index] = tensor.name;
            AddValueInfo(graph_->add_input(), tensor.name, shape);
            result.inputs.push_back({tensor.name, shape});
        }
        for (const TfOperator& oper : model_.operators) {
            current_ = &oper;
            // The handlers fetch required operands with at(), so an operator with too few of them
            // throws std::out_of_range, which becomes a ModelError naming the operator.
            try {
                Convert(oper);
            } catch (const std::out_of_range&) {
                Fail("an operator that lacks an input or an output");
            }
        }
        for (int index : model_.outputs) {
            const auto& tensor = tensors_[index];
            const auto shape = Widen(tensor.shape);
            // The test reads the working copy, so it also catches an output that Fold has made
            // constant.
            if (tensor.constant) Fail("a constant graph output");
            const std::string plain = Plain(index);
            // Computed values carry generated names, so an Identity node gives the result the
            // source's own name. Plain has already undone the channels-first layout, which is why
            // the declared shape is not permuted here, unlike that of an input.
            Node("Identity", {plain}, {tensor.name});
            AddValueInfo(graph_->add_output(), tensor.name, shape);
            result.outputs.push_back({tensor.name, shape});
        }
        result.nodeCount = graph_->node_size();
        result.bytes = proto_.SerializeAsString();
        return result;
    }

private:
    void Convert(const TfOperator& oper) {
        switch (oper.code) {
            case op::Dequantize:
            case op::Densify: return Fold(oper);
            case op::Conv2d: return Conv(oper, false);
            case op::DepthwiseConv2d: return Conv(oper, true);
            case op::MaxPool2d: return Pool(oper, "MaxPool");
            case op::AveragePool2d: return Pool(oper, "AveragePool");
            case op::Add: return Binary(oper, "Add");
            case op::Mul: return Binary(oper, "Mul");
            case op::Sub: return Binary(oper, "Sub");
            case op::Relu: return Unary(oper, "Relu");
            case op::Logistic: return Unary(oper, "Sigmoid");
            case op::Tanh: return Unary(oper, "Tanh");
            case op::Relu6: {
                const int out = oper.outputs.at(0);
                const bool channelsFirst = Shape(out).size() == 4;
                // A standalone RELU6 goes through the same path as a fused one, so it too can
                // leave its factor of 6 to the weights that follow.
                Bind(out, Activation(Operand(oper.inputs.at(0), channelsFirst), kActRelu6, out), channelsFirst);
                return;
            }
            case op::PRelu: return PRelu(oper);
            case op::Pad: return Pad(oper);
            case op::Concatenation: return Concat(oper);
            case op::Reshape: return Reshape(oper);
            case op::ResizeBilinear: return Resize(oper);
            case op::DepthToSpace: return DepthToSpace(oper);
            case op::FullyConnected: return FullyConnected(oper);
            case op::Mean: return Mean(oper);
            default: Fail(oper.code == op::Custom ? "the custom operator " + oper.customCode : "this operator");
        }
    }

    [[noreturn]] void Fail(const std::string& what) const {
        std::string where;
        if (current_) {
            where = OperatorName(current_->code);
            if (!current_->outputs.empty()) where += " (output " + tensors_[current_->outputs[0]].name + ")";
            where += ": ";
        }
        throw ModelError(where + "cannot convert " + what);
    }

    // DEQUANTIZE and DENSIFY of a constant are done now: the reader has already widened and expanded the data.
    void Fold(const TfOperator& oper) {
        // Emits no node: the target simply becomes a constant in tensors_, and later operators
        // find it through Weights, Operand or Plain. This works only because the fold is converted
        // before the operators that read its result.
        const auto& source = tensors_[oper.inputs.at(0)];
        if (!source.constant) Fail("an operator on a computed tensor");
        auto& target = tensors_[oper.outputs.at(0)];
        if (Product(Widen(target.shape)) != Product(Widen(source.shape))) Fail("a result of another size");
        target.values = source.values;
        target.ints = source.ints;
        target.constant = true;
    }

    const std::vector<float>& Weights(int index) {
        // Integer constants are refused as well, since they leave `values` empty. The returned
        // reference points into tensors_, so callers must not change it; Scaled takes its argument
        // by value for that reason.
        if (index < 0 || !tensors_[index].constant || tensors_[index].values.empty()) Fail("computed weights");
        return tensors_[index].values;
    }

    std::vector<int64_t> Shape(int index) const { return Widen(tensors_[index].shape); }

    void Conv(const TfOperator& oper, bool depthwise) {
        const int input = oper.inputs.at(0), filter = oper.inputs.at(1);
        const int bias = oper.inputs.size() > 2 ? oper.inputs[2] : -1;
        const auto inShape = Shape(input), filterShape = Shape(filter);
        if (inShape.size() != 4 || filterShape.size() != 4) Fail("a convolution that is not two-dimensional");
        const auto& o = oper.options;
        // The depthwise option table has one more field, the depth multiplier, ahead of the
        // activation. Activation and dilations therefore sit at 4, 5 and 6 instead of 3, 4 and 5.
        const int actField = depthwise ? 4 : 3;
        const int64_t strideW = o.Get(1, 1), strideH = o.Get(2, 1);
        const int64_t dilationW = o.Get(depthwise ? 5 : 4, 1), dilationH = o.Get(depthwise ? 6 : 5, 1);
        const int64_t kernelH = filterShape[1], kernelW = filterShape[2];
        // This check has to come before WindowPads, which divides by the stride.
        if (std::min({strideW, strideH, dilationW, dilationH, kernelH, kernelW}) < 1) Fail("an empty window or step");
        // The input shape is still the source's, so height is dimension 1 and width dimension 2.
        const auto [top, bottom] = WindowPads(o.Get(0), inShape[1], kernelH, strideH, dilationH);
        const auto [left, right] = WindowPads(o.Get(0), inShape[2], kernelW, strideW, dilationW);

        // The file keeps filters as O x KH x KW x I, and depthwise ones as 1 x KH x KW x (C * M).
        std::vector<int64_t> perm = depthwise ? std::vector<int64_t>{3, 0, 1, 2} : std::vector<int64_t>{0, 3, 1, 2};
        // The weights are multiplied by the factor that the input still lacks, then reordered to
        // the layout ONNX expects, output channels first. A depthwise filter of {1, 3, 3, 32}
        // becomes {32, 1, 3, 3}.
        const auto weights = Transposed(Scaled(Weights(filter), input), filterShape, perm);
        std::vector<std::string> inputs = {Activation4d(input), Initializer(weights, Permuted(filterShape, perm))};
        // The bias is not scaled. With an input stored as x / 6 and weights 6w, the product is
        // already w * x at full size, and the bias is added to that.
        if (bias >= 0) inputs.push_back(Initializer(Weights(bias), Shape(bias)));

        const std::string raw = Temporary();
        auto* node = Node("Conv", inputs, {raw});
        Ints(node, "kernel_shape", {kernelH, kernelW});
        Ints(node, "strides", {strideH, strideW});
        Ints(node, "dilations", {dilationH, dilationW});
        // ONNX lists the begins of all axes before the ends, hence top, left, bottom, right.
        Ints(node, "pads", {top, left, bottom, right});
        // One group per input channel makes the convolution depthwise. A depth multiplier needs no
        // handling of its own, because it shows in the filter count: 32 channels with multiplier 2
        // give 64 filters in 32 groups.
        if (depthwise) Int(node, "group", inShape[3]);
        const int out = oper.outputs.at(0);
        // `raw` comes out channels-first, and passing `out` lets a RELU6 leave its factor to the
        // readers of this tensor.
        Bind(out, Activation(raw, static_cast<int>(o.Get(actField)), out), true);
    }

    void Pool(const TfOperator& oper, const char* type) {
        const int input = oper.inputs.at(0);
        const auto inShape = Shape(input);
        const auto& o = oper.options;
        const int64_t strideW = o.Get(1, 1), strideH = o.Get(2, 1), kernelW = o.Get(3, 1), kernelH = o.Get(4, 1);
        if (inShape.size() != 4) Fail("a pool that is not two-dimensional");
        if (std::min({strideW, strideH, kernelW, kernelH}) < 1) Fail("an empty window or step");
        const auto [top, bottom] = WindowPads(o.Get(0), inShape[1], kernelH, strideH, 1);
        const auto [left, right] = WindowPads(o.Get(0), inShape[2], kernelW, strideW, 1);
        const std::string raw = Temporary();
        auto* node = Node(type, {Activation4d(input)}, {raw});
        Ints(node, "kernel_shape", {kernelH, kernelW});
        Ints(node, "strides", {strideH, strideW});
        Ints(node, "pads", {top, left, bottom, right});
        // Averages divide by the number of real cells under the window, so padding does not pull
        // border values towards zero. MaxPool has no such attribute.
        if (std::string(type) == "AveragePool") Int(node, "count_include_pad", 0);
        const int out = oper.outputs.at(0);
        Bind(out, Activation(raw, static_cast<int>(o.Get(5)), out), true);
    }

    void Binary(const TfOperator& oper, const char* type) {
        const int a = oper.inputs.at(0), b = oper.inputs.at(1), out = oper.outputs.at(0);
        // The rank of the result decides the layout for both operands. A computed operand of lower
        // rank next to a four-dimensional result is refused by Operand, while a constant one is
        // stretched to fit.
        const bool channelsFirst = Shape(out).size() == 4;
        const std::string raw = Temporary();
        Node(type, {Operand(a, channelsFirst), Operand(b, channelsFirst)}, {raw});
        Bind(out, Activation(raw, static_cast<int>(oper.options.Get(0)), out), channelsFirst);
    }

    void Unary(const TfOperator& oper, const char* type) {
        const int input = oper.inputs.at(0), out = oper.outputs.at(0);
        const bool channelsFirst = Shape(out).size() == 4;
        // The input needs no correction by scale_, because a tensor read by an operator like this
        // one does not pass OnlyWeighted and so keeps its full values.
        Node(type, {Operand(input, channelsFirst)}, {Output(out, channelsFirst)});
    }

    void PRelu(const TfOperator& oper) {
        const int input = oper.inputs.at(0), out = oper.outputs.at(0);
        const bool channelsFirst = Shape(out).size() == 4;
        // The slopes are usually a constant of shape {1, 1, C}, which Operand turns into {1, C, 1,
        // 1} so that they line up with the channels.
        Node("PRelu", {Operand(input, channelsFirst), Operand(oper.inputs.at(1), channelsFirst)},
             {Output(out, channelsFirst)});
    }

    void Pad(const TfOperator& oper) {
        const int input = oper.inputs.at(0), out = oper.outputs.at(0);
        const auto& paddings = tensors_[oper.inputs.at(1)];
        if (!paddings.constant) Fail("computed paddings");
        const size_t rank = tensors_[input].shape.size();
        // The source stores one (before, after) pair per dimension, so the count must be twice the
        // rank; the indexing below relies on it.
        if (paddings.ints.size() != 2 * rank) Fail("paddings that do not match the rank");
        const bool channelsFirst = rank == 4;
        std::vector<int64_t> begins, ends;
        for (size_t d = 0; d < rank; ++d) {
            // Position d of the ONNX tensor takes the pair of the source axis that moved there.
            // Source pairs (0,0), (1,2), (3,4), (0,0) give begins 0, 0, 1, 3 and ends 0, 0, 2, 4.
            const size_t axis = channelsFirst ? kToNchw[d] : d;
            begins.push_back(paddings.ints[2 * axis]);
            ends.push_back(paddings.ints[2 * axis + 1]);
        }
        // ONNX wants all begins followed by all ends, not pairs.
        begins.insert(begins.end(), ends.begin(), ends.end());
        auto* node = Node("Pad", {Operand(input, channelsFirst), IntInitializer(begins)}, {Output(out, channelsFirst)});
        String(node, "mode", "constant");
    }

    void Concat(const TfOperator& oper) {
        const int out = oper.outputs.at(0);
        const int64_t rank = static_cast<int64_t>(Shape(out).size());
        int64_t axis = oper.options.Get(0);
        // A negative axis counts from the end and must be resolved before it is translated: -1 at
        // rank 4 becomes 3, the source's channel axis, which is position 1 in the channels-first
        // result.
        if (axis < 0) axis += rank;
        if (axis < 0 || axis >= rank) Fail("an axis out of range");
        const bool channelsFirst = rank == 4;
        if (channelsFirst) axis = std::find(kToNchw.begin(), kToNchw.end(), axis) - kToNchw.begin();
        std::vector<std::string> inputs;
        for (int input : oper.inputs) inputs.push_back(Operand(input, channelsFirst));
        const std::string raw = Temporary();
        Int(Node("Concat", inputs, {raw}), "axis", axis);
        Bind(out, Activation(raw, static_cast<int>(oper.options.Get(1)), out), channelsFirst);
    }

    void Reshape(const TfOperator& oper) {
        const int out = oper.outputs.at(0);
        // The target shape is taken from the output tensor, not from the operator's shape operand.
        // The input has to be in source order first, because reshaping channels-first data would
        // group other elements together.
        Reshaped(Plain(oper.inputs.at(0)), Shape(out), out);
    }

    // Gives `out` the elements of `plain` (in source order) with the source shape `shape`.
    void Reshaped(const std::string& plain, const std::vector<int64_t>& shape, int out) {
        // A negative size stands for a dimension that is not fixed, and the shape is written into
        // the graph as a constant.
        if (std::any_of(shape.begin(), shape.end(), [](int64_t size) { return size < 0; })) Fail("unknown shapes");
        if (shape.size() != 4) {
            Node("Reshape", {plain, IntInitializer(shape)}, {Output(out, false)});
            return;
        }
        // A four-dimensional result is formed in the source's layout first and only then turned
        // channels-first, so that each element ends up at its source position.
        const std::string nhwc = Temporary();
        Node("Reshape", {plain, IntInitializer(shape)}, {nhwc});
        Transpose(nhwc, shape, kToNchw, Output(out, true));
    }

    void Resize(const TfOperator& oper) {
        const int input = oper.inputs.at(0), out = oper.outputs.at(0);
        const auto inShape = Shape(input), outShape = Shape(out);
        if (inShape.size() != 4 || outShape.size() != 4) Fail("a resize that is not two-dimensional");
        const float scaleH = static_cast<float>(outShape[1]) / inShape[1];
        const float scaleW = static_cast<float>(outShape[2]) / inShape[2];
        const bool alignCorners = oper.options.Get(2) != 0, halfPixel = oper.options.Get(3) != 0;
        // The second input is the region of interest, which these coordinate modes ignore, so it
        // is an empty tensor. The scales follow the channels-first order, with batch and channels
        // left at 1.
        auto* node =
            Node("Resize", {Activation4d(input), Initializer({}, {0}), Initializer({1, 1, scaleH, scaleW}, {4})},
                 {Output(out, true)});
        String(node, "mode", "linear");
        // Aligned corners win if both flags are set. Enlarging 2 cells to 4, output cell 3 reads
        // from position 1 with align_corners, 1.25 with half_pixel and 1.5 with asymmetric.
        String(node, "coordinate_transformation_mode",
               alignCorners ? "align_corners"
               : halfPixel  ? "half_pixel"
                            : "asymmetric");
    }

    void DepthToSpace(const TfOperator& oper) {
        const int input = oper.inputs.at(0), out = oper.outputs.at(0);
        // The source moves channel blocks in the order (row in block, column in block, channel): the DCR order.
        if (oper.options.Get(0) < 1) Fail("a block size below one");
        auto* node = Node("DepthToSpace", {Activation4d(input)}, {Output(out, true)});
        Int(node, "blocksize", oper.options.Get(0));
        String(node, "mode", "DCR");
    }

    void FullyConnected(const TfOperator& oper) {
        const int input = oper.inputs.at(0), filter = oper.inputs.at(1), out = oper.outputs.at(0);
        const int bias = oper.inputs.size() > 2 ? oper.inputs[2] : -1;
        const auto filterShape = Shape(filter);
        if (filterShape.size() != 2) Fail("weights that are not a matrix");
        const int64_t depth = filterShape[1];
        if (depth < 1) Fail("empty weights");
        // The input is flattened to rows as long as the weights are deep, whatever its rank: {1,
        // 7, 7, 10} with depth 490 gives one row. Plain restores the source order first, since the
        // weights were laid out for channels-last elements.
        const int64_t rows = Product(Shape(input)) / depth;
        const std::string flat = Temporary();
        Node("Reshape", {Plain(input), IntInitializer({rows, depth})}, {flat});
        std::vector<std::string> inputs = {flat, Initializer(Scaled(Weights(filter), input), filterShape)};
        if (bias >= 0) inputs.push_back(Initializer(Weights(bias), Shape(bias)));
        const std::string product = Temporary();
        // The filter is stored as units x depth, so Gemm transposes it and the weights need no
        // reordering.
        Int(Node("Gemm", inputs, {product}), "transB", 1);
        // No result tensor is passed, so a RELU6 here is multiplied back to its full range at once
        // and leaves no factor behind.
        const std::string activated = Activation(product, static_cast<int>(oper.options.Get(0)));
        const auto outShape = Shape(out);
        // Gemm yields rows x units. Any other declared shape, such as {1, 1, units}, needs a
        // further reshape.
        if (outShape == std::vector<int64_t>{rows, filterShape[0]}) {
            Bind(out, activated, false);
        } else {
            Reshaped(activated, outShape, out);
        }
    }

    void Mean(const TfOperator& oper) {
        const int input = oper.inputs.at(0), out = oper.outputs.at(0);
        const auto& axesTensor = tensors_[oper.inputs.at(1)];
        if (!axesTensor.constant) Fail("computed axes");
        const auto inShape = Shape(input);
        const bool channelsFirst = inShape.size() == 4;
        std::vector<int64_t> axes;
        for (int32_t axis : axesTensor.ints) {
            int64_t a = axis < 0 ? axis + static_cast<int64_t>(inShape.size()) : axis;
            if (a < 0 || a >= static_cast<int64_t>(inShape.size())) Fail("an axis out of range");
            // Source axes 1 and 2, height and width, become 2 and 3 in the channels-first tensor.
            if (channelsFirst) a = std::find(kToNchw.begin(), kToNchw.end(), a) - kToNchw.begin();
            axes.push_back(a);
        }
        // Kept dimensions leave a channels-first result, which is then brought to the source's shape.
        const std::string reduced = Temporary();
        auto* node = Node("ReduceMean", {Operand(input, channelsFirst)}, {reduced});
        Ints(node, "axes", axes);
        Int(node, "keepdims", 1);
        if (!channelsFirst) {
            Reshaped(reduced, Shape(out), out);
            return;
        }
        auto keptShape = inShape;
        // Works on the source's axis order, unlike `axes`, which is already translated. Negative
        // axes count from 4 because only four-dimensional inputs get this far.
        for (int32_t axis : axesTensor.ints) keptShape[axis < 0 ? axis + 4 : axis] = 1;
        const std::string plain = Temporary();
        // Averaging {1, 7, 7, 320} over height and width leaves {1, 320, 1, 1} here. Transpose
        // sees that only unit dimensions move and emits a reshape, and Reshaped then gives the
        // output its declared shape, for instance {1, 320}.
        Transpose(reduced, Permuted(keptShape, kToNchw), kToNhwc, plain);
        Reshaped(plain, Shape(out), out);
    }

    // --- Layout ---

    // The ONNX name of a computed four-dimensional tensor, channels-first.
    std::string Activation4d(int index) {
        if (index < 0 || tensors_[index].constant) Fail("a constant where a computed tensor was expected");
        if (tensors_[index].shape.size() != 4 || !nchw_[index]) Fail("a tensor that is not four-dimensional");
        return Name(index);
    }

    // An operand of an element-wise operator whose result is channels-first when `channelsFirst`. A constant is
    // stretched to the result's rank the way broadcasting aligns it (from the last dimension) and reordered.
    std::string Operand(int index, bool channelsFirst) {
        const auto& tensor = tensors_[index];
        if (!tensor.constant) {
            // A computed operand is not converted on the fly: its layout must already match that
            // of the result.
            if (channelsFirst != nchw_[index]) Fail("operands of different layouts");
            return Name(index);
        }
        auto shape = Shape(index);
        if (!channelsFirst) return Initializer(tensor.values, shape);
        if (shape.size() > 4) Fail("a constant of more than four dimensions");
        // A slope or bias of shape {1, 1, 32} becomes {1, 1, 1, 32} and then {1, 32, 1, 1}.
        // Padding on the left keeps the last dimension as the channels.
        shape.insert(shape.begin(), 4 - shape.size(), 1);
        return Initializer(Transposed(tensor.values, shape, kToNchw), Permuted(shape, kToNchw));
    }

    // The tensor in the source's element order and shape, whatever its layout here.
    std::string Plain(int index) {
        if (tensors_[index].constant) return Initializer(tensors_[index].values, Shape(index));
        if (!nchw_[index]) return Name(index);
        const std::string plain = Temporary();
        // Shape gives the source's sizes, while Transpose wants those of the tensor as it is
        // stored now, hence the permutation first.
        Transpose(Name(index), Permuted(Shape(index), kToNchw), kToNhwc, plain);
        return plain;
    }

    void Transpose(const std::string& input, const std::vector<int64_t>& shape, const std::vector<int64_t>& perm,
                   const std::string& output) {
        // `shape` describes `input` before the move. The reshape form gives the same elements in
        // the same order, so readers of `output` see no difference.
        if (KeepsOrder(shape, perm)) {
            Node("Reshape", {input, IntInitializer(Permuted(shape, perm))}, {output});
        } else {
            Ints(Node("Transpose", {input}, {output}), "perm", perm);
        }
    }

    // The name of `input` after a fused activation. `result` is the tensor that the activated value becomes, if
    // it is one of the source's.
    std::string Activation(const std::string& input, int activation, int result = -1) {
        // Without an activation no node is added, and the caller binds its result directly to
        // `input`.
        if (activation == kActNone) return input;
        const std::string output = Temporary();
        switch (activation) {
            case kActRelu: Node("Relu", {input}, {output}); break;
            case kActRelu6: {
                // OpenCV reads Clip only in its older form, with the bounds as attributes; a hard sigmoid of x / 6
                // is the same clamp, divided by 6. Where only convolutions take the result, they take the factor
                // into their weights, and the clamp runs fused with the convolution before it.
                auto* clamp = Node("HardSigmoid", {input}, {output});
                Float(clamp, "alpha", 1.0f / 6.0f);
                Float(clamp, "beta", 0.0f);
                if (result >= 0 && OnlyWeighted(result)) {
                    // From here on the tensor holds a sixth of its source value, and each operator
                    // that reads it must pass its weights through Scaled.
                    scale_[result] = 6.0f;
                    return output;
                }
                const std::string scaled = Temporary();
                Node("Mul", {output, Initializer({6}, {})}, {scaled});
                return scaled;
            }
            case kActReluN1To1: Node("Clip", {input, Initializer({-1}, {}), Initializer({1}, {})}, {output}); break;
            case kActTanh: Node("Tanh", {input}, {output}); break;
            default: Fail("a fused activation of kind " + std::to_string(activation));
        }
        return output;
    }

    // --- Graph building ---

    std::string Name(int index) {
        // An empty name means that no operator has produced the tensor yet, which is how operators
        // out of order are noticed.
        if (names_[index].empty()) Fail("a tensor that is used before it is made");
        return names_[index];
    }

    std::string Output(int index, bool channelsFirst) {
        if (!names_[index].empty()) Fail("a tensor made twice");
        // The prefixes t, k and c keep generated names of tensors, temporaries and initializers
        // apart.
        names_[index] = "t" + std::to_string(index);
        // Tensors of other ranks have no channels-first form, so the flag stays false for them
        // even when the caller asks for it.
        nchw_[index] = channelsFirst && tensors_[index].shape.size() == 4;
        return names_[index];
    }

    // Whether every use of the tensor is as the data of an operator with weights, which can take a factor.
    bool OnlyWeighted(int index) const {
        // Slot 0 is the data input; a tensor used as filter or bias does not qualify. A tensor
        // without any use passes, as nobody reads it. An operator code added here must also have
        // its handler apply Scaled.
        return std::all_of(consumers_[index].begin(), consumers_[index].end(), [](const std::pair<int, int>& use) {
            const auto [code, slot] = use;
            return slot == 0 && (code == op::Conv2d || code == op::DepthwiseConv2d || code == op::FullyConnected);
        });
    }

    // The weights of an operator on `input`, times the factor that its producer left out.
    std::vector<float> Scaled(std::vector<float> weights, int input) const {
        if (scale_[input] != 1.0f) {
            for (float& weight : weights) weight *= scale_[input];
        }
        return weights;
    }

    // Gives a tensor the name of a value that is already computed.
    void Bind(int index, const std::string& name, bool channelsFirst) {
        // Each tensor gets its value once; a second one would silently redirect the operators
        // converted later.
        if (!names_[index].empty()) Fail("a tensor made twice");
        names_[index] = name;
        nchw_[index] = channelsFirst && tensors_[index].shape.size() == 4;
    }

    std::string Temporary() { return "k" + std::to_string(temporaries_++); }

    onnx::NodeProto* Node(const std::string& type, const std::vector<std::string>& inputs,
                          const std::vector<std::string>& outputs) {
        auto* node = graph_->add_node();
        node->set_op_type(type);
        // The count already includes the new node, so numbering starts at 1 and the names stay
        // unique across types.
        node->set_name(type + "_" + std::to_string(graph_->node_size()));
        for (const auto& input : inputs) node->add_input(input);
        for (const auto& output : outputs) node->add_output(output);
        return node;
    }

    std::string Initializer(const std::vector<float>& values, const std::vector<int64_t>& shape) {
        auto* tensor = graph_->add_initializer();
        tensor->set_name("c" + std::to_string(graph_->initializer_size()));
        tensor->set_data_type(onnx::TensorProto::FLOAT);
        for (int64_t size : shape) tensor->add_dims(size);
        // The bytes are copied as they lie in memory, and ONNX defines raw_data as little-endian,
        // so the host must be too. Each call adds a new initializer, even for values that are
        // already stored. An empty shape makes a scalar, as for the factor 6.
        tensor->set_raw_data(values.data(), values.size() * sizeof(float));
        return tensor->name();
    }

    std::string IntInitializer(const std::vector<int64_t>& values) {
        auto* tensor = graph_->add_initializer();
        tensor->set_name("c" + std::to_string(graph_->initializer_size()));
        tensor->set_data_type(onnx::TensorProto::INT64);
        // The result is a one-dimensional INT64 tensor, the form in which Reshape and Pad take
        // their shape and pads.
        tensor->add_dims(static_cast<int64_t>(values.size()));
        tensor->set_raw_data(values.data(), values.size() * sizeof(int64_t));
        return tensor->name();
    }

    static void Int(onnx::NodeProto* node, const char* name, int64_t value) {
        auto* attribute = node->add_attribute();
        attribute->set_name(name);
        // The type has to be set along with the value, since it tells a reader which value field
        // of the attribute counts. The three setters below do the same.
        attribute->set_type(onnx::AttributeProto::INT);
        attribute->set_i(value);
    }

    static void Float(onnx::NodeProto* node, const char* name, float value) {
        auto* attribute = node->add_attribute();
        attribute->set_name(name);
        attribute->set_type(onnx::AttributeProto::FLOAT);
        attribute->set_f(value);
    }

    static void Ints(onnx::NodeProto* node, const char* name, const std::vector<int64_t>& values) {
        auto* attribute = node->add_attribute();
        attribute->set_name(name);
        attribute->set_type(onnx::AttributeProto::INTS);
        for (int64_t value : values) attribute->add_ints(value);
    }

    static void String(onnx::NodeProto* node, const char* name, const std::string& value) {
        auto* attribute = node->add_attribute();
        attribute->set_name(name);
        attribute->set_type(onnx::AttributeProto::STRING);
        attribute->set_s(value);
    }

    static void AddValueInfo(onnx::ValueInfoProto* info, const std::string& name, const std::vector<int64_t>& shape) {
        info->set_name(name);
        auto* type = info->mutable_type()->mutable_tensor_type();
        // Graph inputs and outputs are all declared as floats with fixed sizes.
        type->set_elem_type(onnx::TensorProto::FLOAT);
        for (int64_t size : shape) type->mutable_shape()->add_dim()->set_dim_value(size);
    }

    // Held by reference, so the model must outlive the Converter.
    const TfModel& model_;
    std::vector<TfTensor> tensors_;  // a copy, which folding fills in
    // Per tensor, the ONNX name of its value; empty until it has been made. Constants stay unnamed
    // and get an initializer at each use.
    std::vector<std::string> names_;
    // Per tensor, whether the value is stored channels-first; true only at rank four.
    std::vector<bool> nchw_;
    std::vector<float> scale_;  // a factor by which a tensor's value here falls short of the source's
    std::vector<std::vector<std::pair<int, int>>> consumers_;  // per tensor: (operator code, input slot); -1: output
    onnx::ModelProto proto_;
    // Points into proto_, so a Converter must not be copied or moved.
    onnx::GraphProto* graph_;
    // The operator being converted, which Fail names in its message; null before the first one.
    const TfOperator* current_ = nullptr;
    int temporaries_ = 0;
};

}  // namespace

OnnxModel ConvertToOnnx(const TfModel& model, const std::string& graphName) {
    // A Converter serves one conversion: its graph, names and folded constants stay filled after
    // Run, so each call starts with a new one.
    return Converter(model, graphName).Run();
}

}  // namespace kuvo3::models
