/*
 * Runs a TFLite graph by walking its operators once, in stored order, with every tensor's value
 * kept in one table indexed by tensor number. Constants fill the table when the evaluator is
 * built, the caller's inputs go in next, and each step then reads its operands from the table and
 * writes its result back there, so an operator must come after the ones that feed it. Output
 * shapes are taken from the model's own tensor list and never worked out from the operands. Images
 * are laid out batch, height, width, channel throughout, and sums that pile up many terms are kept
 * in double and rounded to float once at the end.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace kuvo3::models::testing {
namespace {

size_t Count(const std::vector<int>& shape) {
    // The size_t seed keeps the product in size_t rather than int, and makes an empty shape count
    // as one element, which Concat relies on when its axis is the first or the last.
    return std::accumulate(shape.begin(), shape.end(), size_t{1}, [](size_t a, int b) { return a * b; });
}

// The codes are those of TFLite's fused activation field. Code 0 means none and falls to the
// default, which returns the value unchanged, as does any code without a case here.
float Activate(float value, int64_t activation) {
    switch (activation) {
        case 1: return std::max(value, 0.0f);
        case 2: return std::clamp(value, -1.0f, 1.0f);
        case 3: return std::clamp(value, 0.0f, 6.0f);
        case 4: return std::tanh(value);
        default: return value;
    }
}

// Where a window starts along one axis, before the first input element: SAME padding centres the window.
int PadBefore(int64_t padding, int in, int out, int kernel, int stride, int dilation) {
    // Only 0 is treated as SAME; any other code pads nothing, so the first window starts on the
    // first element.
    if (padding != 0) return 0;
    // The total is what the last window needs beyond the input, and an odd one leaves its extra
    // element after the input. For in 224, out 112, kernel 3, stride 2 it is 222 + 2 + 1 - 224 =
    // 1, so 0 goes before. The max covers strides that leave input unused, where the difference is
    // negative.
    const int total = std::max((out - 1) * stride + (kernel - 1) * dilation + 1 - in, 0);
    return total / 2;
}

// Element `index` of an output of shape `out`, read from `in` of a shape that broadcasts to it.
size_t BroadcastIndex(size_t index, const std::vector<int>& out, const std::vector<int>& in) {
    size_t source = 0, stride = 1;
    // Peels coordinates off from the last dimension, so shapes line up at their right ends. With
    // out {2, 3} and in {3}, index 4 has coordinates 1 and 1: the last adds 1 to the source, the
    // first has no counterpart in the input and is dropped, and the result is 1.
    for (size_t d = out.size(); d-- > 0;) {
        const size_t coordinate = index % out[d];
        index /= out[d];
        const long inDim = static_cast<long>(d) - static_cast<long>(out.size() - in.size());
        if (inDim >= 0) {
            // A dimension of size 1 is repeated along the output, so its coordinate must not move
            // the source index.
            if (in[inDim] != 1) source += coordinate * stride;
            stride *= in[inDim];
        }
    }
    return source;
}

// Holds the state of one evaluation. It keeps a reference to the model, which must outlive it, and
// its table is sized once in the constructor, so references handed out by In and Out stay valid
// while an operator runs.
class Evaluator {
public:
    explicit Evaluator(const TfModel& model) : model_(model), values_(model.tensors.size()) {
        for (size_t i = 0; i < model.tensors.size(); ++i) {
            // Only the float values go into the table. Integer constants such as paddings and axes
            // are read straight from the model by Pad and Mean.
            if (model.tensors[i].constant) values_[i] = {model.tensors[i].shape, model.tensors[i].values};
        }
    }

    std::vector<Tensor> Run(const std::vector<Tensor>& inputs) {
        // Too few inputs throw from at(); surplus ones are ignored.
        for (size_t i = 0; i < model_.inputs.size(); ++i) values_[model_.inputs[i]] = inputs.at(i);
        for (const TfOperator& oper : model_.operators) Step(oper);
        std::vector<Tensor> outputs;
        for (int index : model_.outputs) outputs.push_back(values_[index]);
        return outputs;
    }

private:
    const Tensor& In(const TfOperator& oper, size_t i) { return values_[oper.inputs.at(i)]; }

    // Gives the operator's first output its declared shape and fills it with zeros, which Pad
    // counts on for its border. Because the old content is wiped, an operator's output must be a
    // different tensor from its inputs.
    Tensor& Out(const TfOperator& oper) {
        Tensor& out = values_[oper.outputs.at(0)];
        out.shape = model_.tensors[oper.outputs[0]].shape;
        out.values.assign(Count(out.shape), 0.0f);
        return out;
    }

    void Step(const TfOperator& oper) {
        const auto& o = oper.options;
        switch (oper.code) {
            case op::Dequantize:
            case op::Densify:
                // The values pass through untouched under the output's shape: they are taken to be
                // plain dense floats in the table already.
                values_[oper.outputs[0]] = {model_.tensors[oper.outputs[0]].shape, In(oper, 0).values};
                return;
            case op::Conv2d: return Conv(oper, false, o.Get(1, 1), o.Get(2, 1), o.Get(4, 1), o.Get(5, 1), o.Get(3));
            case op::DepthwiseConv2d:
                // The depthwise options carry a depth multiplier in field 3, which pushes the
                // activation and the dilations one field further than in Conv2d. Conv works the
                // multiplier out from the channel counts instead. In both tables the width comes
                // before the height.
                return Conv(oper, true, o.Get(1, 1), o.Get(2, 1), o.Get(5, 1), o.Get(6, 1), o.Get(4));
            case op::MaxPool2d: return Pool(oper, true);
            case op::AveragePool2d: return Pool(oper, false);
            case op::Add: return Binary(oper, [](float a, float b) { return a + b; });
            case op::Sub: return Binary(oper, [](float a, float b) { return a - b; });
            case op::Mul: return Binary(oper, [](float a, float b) { return a * b; });
            case op::PRelu: return Binary(oper, [](float x, float alpha) { return x >= 0 ? x : alpha * x; });
            case op::Relu: return Unary(oper, [](float x) { return std::max(x, 0.0f); });
            case op::Relu6: return Unary(oper, [](float x) { return std::clamp(x, 0.0f, 6.0f); });
            case op::Logistic: return Unary(oper, [](float x) { return 1.0f / (1.0f + std::exp(-x)); });
            case op::Tanh: return Unary(oper, [](float x) { return std::tanh(x); });
            case op::Reshape: {
                Tensor& out = Out(oper);
                // Reshaping keeps the element order, so only the shape set by Out differs. The
                // target shape is the output tensor's, and a shape operand is not read.
                out.values = In(oper, 0).values;
                return;
            }
            case op::Pad: return Pad(oper);
            case op::Concatenation: return Concat(oper);
            case op::ResizeBilinear: return Resize(oper);
            case op::DepthToSpace: return DepthToSpace(oper);
            case op::FullyConnected: return FullyConnected(oper);
            case op::Mean: return Mean(oper);
            default: throw std::runtime_error("the reference has no " + OperatorName(oper.code));
        }
    }

    // Serves both kinds of convolution, which share the window walk and differ only in the
    // weights' layout: {outputs, height, width, inputs} for the full one, {1, height, width,
    // outputs} for the depthwise one.
    void Conv(const TfOperator& oper, bool depthwise, int strideW, int strideH, int dilationW, int dilationH,
              int64_t activation) {
        const Tensor &x = In(oper, 0), &w = In(oper, 1);
        // The bias may be left out in two ways: by a shorter input list or by a negative tensor
        // index, which must not be used to look into the table.
        const Tensor* bias = oper.inputs.size() > 2 && oper.inputs[2] >= 0 ? &In(oper, 2) : nullptr;
        Tensor& out = Out(oper);
        const int H = x.shape[1], W = x.shape[2], C = x.shape[3];
        const int OH = out.shape[1], OW = out.shape[2], OC = out.shape[3];
        const int KH = w.shape[1], KW = w.shape[2];
        const int top = PadBefore(oper.options.Get(0), H, OH, KH, strideH, dilationH);
        const int left = PadBefore(oper.options.Get(0), W, OW, KW, strideW, dilationW);
        const int multiplier = depthwise ? OC / C : 1;
        for (int n = 0; n < x.shape[0]; ++n)
            for (int oy = 0; oy < OH; ++oy)
                for (int ox = 0; ox < OW; ++ox)
                    for (int oc = 0; oc < OC; ++oc) {
                        double sum = bias ? bias->values[oc] : 0.0;
                        for (int ky = 0; ky < KH; ++ky) {
                            const int iy = oy * strideH - top + ky * dilationH;
                            // Positions outside the image are skipped, which equals padding with
                            // zeros since they would add nothing to the sum.
                            if (iy < 0 || iy >= H) continue;
                            for (int kx = 0; kx < KW; ++kx) {
                                const int ix = ox * strideW - left + kx * dilationW;
                                if (ix < 0 || ix >= W) continue;
                                const float* pixel = &x.values[((size_t(n) * H + iy) * W + ix) * C];
                                if (depthwise) {
                                    // Each input channel feeds `multiplier` outputs in a row: with
                                    // 4 channels in and 8 out the multiplier is 2, and output 5
                                    // reads channel 2.
                                    sum += pixel[oc / multiplier] * w.values[(size_t(ky) * KW + kx) * OC + oc];
                                } else {
                                    const float* filter = &w.values[((size_t(oc) * KH + ky) * KW + kx) * C];
                                    for (int c = 0; c < C; ++c) sum += pixel[c] * filter[c];
                                }
                            }
                        }
                        out.values[((size_t(n) * OH + oy) * OW + ox) * OC + oc] =
                            Activate(static_cast<float>(sum), activation);
                    }
    }

    void Pool(const TfOperator& oper, bool max) {
        const auto& o = oper.options;
        const int strideW = o.Get(1, 1), strideH = o.Get(2, 1), KW = o.Get(3, 1), KH = o.Get(4, 1);
        const Tensor& x = In(oper, 0);
        Tensor& out = Out(oper);
        const int H = x.shape[1], W = x.shape[2], C = x.shape[3], OH = out.shape[1], OW = out.shape[2];
        const int top = PadBefore(o.Get(0), H, OH, KH, strideH, 1), left = PadBefore(o.Get(0), W, OW, KW, strideW, 1);
        for (int n = 0; n < x.shape[0]; ++n)
            for (int oy = 0; oy < OH; ++oy)
                for (int ox = 0; ox < OW; ++ox)
                    for (int c = 0; c < C; ++c) {
                        // Starting from minus infinity lets a window of negative values keep its
                        // true maximum, where a start at 0 would hide it.
                        float best = -INFINITY;
                        double sum = 0;
                        int count = 0;
                        for (int ky = 0; ky < KH; ++ky)
                            for (int kx = 0; kx < KW; ++kx) {
                                const int iy = oy * strideH - top + ky, ix = ox * strideW - left + kx;
                                if (iy < 0 || iy >= H || ix < 0 || ix >= W) continue;
                                const float v = x.values[((size_t(n) * H + iy) * W + ix) * C + c];
                                best = std::max(best, v);
                                sum += v;
                                ++count;
                            }
                        // The average divides by the elements inside the image, not by the
                        // window's area: a 3 x 3 SAME window with stride 1 at a corner covers 4
                        // elements and is divided by 4, not 9.
                        out.values[((size_t(n) * OH + oy) * OW + ox) * C + c] =
                            Activate(max ? best : static_cast<float>(sum / count), o.Get(5));
                    }
    }

    template <typename F>
    void Binary(const TfOperator& oper, F f) {
        const Tensor &a = In(oper, 0), &b = In(oper, 1);
        Tensor& out = Out(oper);
        // PRelu has no fused activation, so the options are not consulted for it.
        const int64_t activation = oper.code == op::PRelu ? 0 : oper.options.Get(0);
        for (size_t i = 0; i < out.values.size(); ++i) {
            out.values[i] = Activate(
                f(a.values[BroadcastIndex(i, out.shape, a.shape)], b.values[BroadcastIndex(i, out.shape, b.shape)]),
                activation);
        }
    }

    template <typename F>
    void Unary(const TfOperator& oper, F f) {
        const Tensor& x = In(oper, 0);
        Tensor& out = Out(oper);
        for (size_t i = 0; i < out.values.size(); ++i) out.values[i] = f(x.values[i]);
    }

    void Pad(const TfOperator& oper) {
        const Tensor& x = In(oper, 0);
        const auto& pads = model_.tensors[oper.inputs.at(1)].ints;
        Tensor& out = Out(oper);
        const size_t rank = x.shape.size();
        for (size_t i = 0; i < x.values.size(); ++i) {
            size_t rest = i, target = 0, stride = 1;
            for (size_t d = rank; d-- > 0;) {
                const size_t coordinate = rest % x.shape[d];
                rest /= x.shape[d];
                // The paddings lie as before and after pairs, one pair per dimension, and only the
                // "before" one shifts an element; the "after" one is already in the output's
                // shape. Padding a {1, 2, 2, 1} image by 1 on each side gives {1, 4, 4, 1}, and
                // element 3, at row 1 and column 1, lands at 2 * 4 + 2 = 10.
                target += (coordinate + pads[2 * d]) * stride;
                stride *= out.shape[d];
            }
            out.values[target] = x.values[i];
        }
    }

    void Concat(const TfOperator& oper) {
        Tensor& out = Out(oper);
        const int rank = static_cast<int>(out.shape.size());
        int axis = static_cast<int>(oper.options.Get(0));
        // A negative axis counts from the end: -1 with four dimensions is 3.
        if (axis < 0) axis += rank;
        const size_t outer = Count({out.shape.begin(), out.shape.begin() + axis});
        const size_t inner = Count({out.shape.begin() + axis + 1, out.shape.end()});
        size_t offset = 0;
        for (size_t i = 0; i < oper.inputs.size(); ++i) {
            const Tensor& x = In(oper, i);
            const size_t run = x.shape[axis] * inner;
            for (size_t o = 0; o < outer; ++o) {
                // Each input lends one unbroken run per outer position, placed after the runs of
                // the inputs before it. Joining {1, 2, 2, 3} and {1, 2, 2, 1} on axis 3 gives 4
                // outer positions of 4 values; the second input has offset 3, so its element 1
                // goes to 1 * 4 + 3 = 7.
                std::copy_n(&x.values[o * run], run, &out.values[o * out.shape[axis] * inner + offset]);
            }
            offset += run;
        }
        const int64_t activation = oper.options.Get(1);
        for (float& v : out.values) v = Activate(v, activation);
    }

    void Resize(const TfOperator& oper) {
        const Tensor& x = In(oper, 0);
        Tensor& out = Out(oper);
        const bool alignCorners = oper.options.Get(2) != 0, halfPixel = oper.options.Get(3) != 0;
        const int H = x.shape[1], W = x.shape[2], C = x.shape[3], OH = out.shape[1], OW = out.shape[2];
        // Finds, for output position o on one axis, the two input positions to blend and the
        // weight t of the higher one. Going from 2 to 4 with half-pixel centres, o = 1 gives 1.5 *
        // 0.5 - 0.5 = 0.25, a quarter of the way from 0 to 1.
        const auto source = [&](int o, int in, int outSize, int* low, int* high, float* t) {
            // Aligned corners map the last output element exactly onto the last input element; the
            // check on outSize avoids a division by zero for a single output.
            const float scale = alignCorners && outSize > 1 ? float(in - 1) / (outSize - 1) : float(in) / outSize;
            float s = halfPixel ? (o + 0.5f) * scale - 0.5f : o * scale;
            // Half-pixel centres put the first outputs before element 0, at -0.25 when doubling,
            // and these take the edge value. At the far end low and high meet on the last element,
            // so t no longer matters.
            s = std::max(s, 0.0f);
            *low = std::min(static_cast<int>(std::floor(s)), in - 1);
            *high = std::min(*low + 1, in - 1);
            *t = s - *low;
        };
        for (int n = 0; n < x.shape[0]; ++n)
            for (int oy = 0; oy < OH; ++oy) {
                int y0, y1;
                float ty;
                source(oy, H, OH, &y0, &y1, &ty);
                for (int ox = 0; ox < OW; ++ox) {
                    int x0, x1;
                    float tx;
                    source(ox, W, OW, &x0, &x1, &tx);
                    for (int c = 0; c < C; ++c) {
                        const auto at = [&](int y, int xx) { return x.values[((size_t(n) * H + y) * W + xx) * C + c]; };
                        const float top = at(y0, x0) + (at(y0, x1) - at(y0, x0)) * tx;
                        const float bottom = at(y1, x0) + (at(y1, x1) - at(y1, x0)) * tx;
                        out.values[((size_t(n) * OH + oy) * OW + ox) * C + c] = top + (bottom - top) * ty;
                    }
                }
            }
    }

    void DepthToSpace(const TfOperator& oper) {
        const Tensor& x = In(oper, 0);
        Tensor& out = Out(oper);
        const int block = static_cast<int>(oper.options.Get(0));
        const int H = x.shape[1], W = x.shape[2], C = x.shape[3], OC = out.shape[3];
        for (int n = 0; n < x.shape[0]; ++n)
            for (int y = 0; y < H; ++y)
                for (int xx = 0; xx < W; ++xx)
                    for (int c = 0; c < C; ++c) {
                        // Channels are grouped by block row, then block column, then output
                        // channel. With block 2 and 2 output channels, channel 5 goes to row 1,
                        // column 0, channel 1 of its block.
                        const int i = c / (block * OC), j = (c / OC) % block, oc = c % OC;
                        const size_t target =
                            ((size_t(n) * H * block + y * block + i) * W * block + xx * block + j) * OC + oc;
                        out.values[target] = x.values[((size_t(n) * H + y) * W + xx) * C + c];
                    }
    }

    void FullyConnected(const TfOperator& oper) {
        const Tensor &x = In(oper, 0), &w = In(oper, 1);
        const Tensor* bias = oper.inputs.size() > 2 && oper.inputs[2] >= 0 ? &In(oper, 2) : nullptr;
        Tensor& out = Out(oper);
        // Weights are {units, depth}. The input's shape is ignored and its values are cut into
        // rows of `depth`, so an image can be fed without flattening it first.
        const size_t depth = w.shape[1], units = w.shape[0], rows = x.values.size() / depth;
        for (size_t r = 0; r < rows; ++r)
            for (size_t u = 0; u < units; ++u) {
                double sum = bias ? bias->values[u] : 0.0;
                for (size_t k = 0; k < depth; ++k) sum += x.values[r * depth + k] * w.values[u * depth + k];
                out.values[r * units + u] = Activate(static_cast<float>(sum), oper.options.Get(0));
            }
    }

    void Mean(const TfOperator& oper) {
        const Tensor& x = In(oper, 0);
        Tensor& out = Out(oper);
        std::vector<bool> reduced(x.shape.size(), false);
        for (int32_t axis : model_.tensors[oper.inputs.at(1)].ints) {
            // Negative axes wrap round in unsigned arithmetic to the right dimension: -1 with four
            // dimensions becomes 3.
            reduced[axis < 0 ? axis + x.shape.size() : axis] = true;
        }
        std::vector<double> sums(out.values.size(), 0.0);
        size_t perOutput = 1;
        for (size_t d = 0; d < x.shape.size(); ++d) perOutput *= reduced[d] ? x.shape[d] : 1;
        for (size_t i = 0; i < x.values.size(); ++i) {
            size_t rest = i, target = 0, stride = 1;
            for (size_t d = x.shape.size(); d-- > 0;) {
                const size_t coordinate = rest % x.shape[d];
                rest /= x.shape[d];
                // Only kept dimensions advance the stride, so the target is right whether the
                // output keeps the reduced dimensions as 1 or drops them. For {1, 2, 2, 3}
                // averaged over axes 1 and 2, element 7 is channel 1 and goes to sum 1, and each
                // sum is divided by 4.
                if (!reduced[d]) {
                    target += coordinate * stride;
                    stride *= x.shape[d];
                }
            }
            sums[target] += x.values[i];
        }
        for (size_t i = 0; i < sums.size(); ++i) out.values[i] = static_cast<float>(sums[i] / perOutput);
    }

    const TfModel& model_;
    // One slot per tensor of the model, under the same index. A slot stays empty until a constant,
    // an input or an operator fills it, and results are kept until the evaluator goes.
    std::vector<Tensor> values_;
};

}  // namespace

std::vector<Tensor> Evaluate(const TfModel& model, const std::vector<Tensor>& inputs) {
    return Evaluator(model).Run(inputs);
}

}  // namespace kuvo3::models::testing
