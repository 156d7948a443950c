/*
 * Builds small TFLite graphs in memory, converts them to ONNX and checks what OpenCV computes from
 * the result. Each operator case fills a TfLiteWriter, whose bytes are read back into a model.
 * That one model feeds both the converter and the plain evaluator, and their outputs are compared
 * on the same random inputs. Since both sides rely on the reader, separate tests hold it to values
 * written out by hand. The rest feed it text, cut files and flipped bytes, and check error
 * messages and the shapes of the exported graph.
 */
#include <cmath>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support.h"
#include "tflite_writer.h"
#include "tools/model_convert/onnx_export.h"
#include "tools/model_convert/tflite_model.h"

namespace kuvo3::models::testing {
namespace {

using ::testing::HasSubstr;

// Option fields as the file lays them out: {id, width, value}.
constexpr int kSame = 0, kValid = 1, kRelu = 1, kRelu6 = 3;

// The count has to match the shape the values fill, as 108 does for {4, 3, 3, 3}. The fixed seed
// gives a case the same weights on each run.
std::vector<float> Weights(int count, unsigned seed) { return Random({count}, seed).values; }

// The float16 bits of a value that float16 holds exactly (a normal number).
uint16_t Half(float value) {
    // Zero has no leading one bit. The formula below would turn its exponent of 0 into 14 << 10,
    // which are the bits of 0.5.
    if (value == 0) return 0;
    int exponent;
    const float mantissa = std::frexp(std::abs(value), &exponent);  // value = mantissa * 2^exponent, 0.5 <= m < 1
    // The mask drops the leading one, which float16 implies. For 1.5, frexp gives 0.75 and
    // exponent 1: 15 << 10 is 0x3c00, 0.75 * 2048 is 0x600 and leaves 0x200, together 0x3e00.
    const auto bits = static_cast<uint16_t>(((exponent + 14) << 10) | (static_cast<int>(mantissa * 2048) & 0x3ff));
    return value < 0 ? bits | 0x8000 : bits;
}

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores only.
struct OperatorCase {
    const char* name;
    std::function<void(TfLiteWriter&)> build;
};

// Each graph takes one channels-last input and is checked against the plain evaluator of the source graph.
const OperatorCase kOperatorCases[] = {
    {"ConvSameStride2WithRelu6",
     [](TfLiteWriter& g) {
         // SAME padding at stride 2 gives ceil(7 / 2) = 4 rows and columns. The filter's shape is
         // outputs, rows, columns, inputs.
         const int in = g.Input({1, 7, 7, 3}), out = g.Computed({1, 4, 4, 4});
         g.Op(op::Conv2d, {in, g.Constant({4, 3, 3, 3}, Weights(108, 1)), g.Constant({4}, Weights(4, 2))}, {out},
              {{0, 1, kSame}, {1, 4, 2}, {2, 4, 2}, {3, 1, kRelu6}});
         g.Output(out);
     }},
    {"Relu6TakenOnlyByConvolutions",
     [](TfLiteWriter& g) {
         // Both consumers of the clamped tensor are convolutions, one plain and one depthwise, and
         // it is not an output of the graph itself.
         const int in = g.Input({1, 5, 5, 2}), clamped = g.Computed({1, 5, 5, 3});
         const int a = g.Computed({1, 5, 5, 2}), b = g.Computed({1, 5, 5, 3});
         // The biases pull the channels apart: 4 pushes towards the upper limit of 6, -1 towards
         // the lower limit of 0.
         g.Op(op::Conv2d, {in, g.Constant({3, 1, 1, 2}, Weights(6, 14)), g.Constant({3}, {4.0f, 0.5f, -1.0f})},
              {clamped}, {{0, 1, kSame}, {1, 4, 1}, {2, 4, 1}, {3, 1, kRelu6}});
         g.Op(op::Conv2d, {clamped, g.Constant({2, 1, 1, 3}, Weights(6, 15)), g.Constant({2}, Weights(2, 16))}, {a},
              {{0, 1, kSame}, {1, 4, 1}, {2, 4, 1}});
         // An input of -1 stands for a bias that is left out.
         g.Op(op::DepthwiseConv2d, {clamped, g.Constant({1, 3, 3, 3}, Weights(27, 17)), -1}, {b},
              {{0, 1, kSame}, {1, 4, 1}, {2, 4, 1}, {3, 4, 1}});
         g.Output(a);
         g.Output(b);
     }},
    {"ConvValidDilatedWithoutBias",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 9, 8, 2}), out = g.Computed({1, 5, 4, 3});
         // Dilation 2 (fields 4 and 5) stretches the 3-wide kernel over 5 cells, so without
         // padding 9 rows leave 5 and 8 columns leave 4.
         g.Op(op::Conv2d, {in, g.Constant({3, 3, 3, 2}, Weights(54, 3)), -1}, {out},
              {{0, 1, kValid}, {1, 4, 1}, {2, 4, 1}, {4, 4, 2}, {5, 4, 2}});
         g.Output(out);
     }},
    {"DepthwiseSame",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 6, 5, 4}), out = g.Computed({1, 6, 5, 4});
         g.Op(op::DepthwiseConv2d, {in, g.Constant({1, 3, 3, 4}, Weights(36, 4)), g.Constant({4}, Weights(4, 5))},
              {out}, {{0, 1, kSame}, {1, 4, 1}, {2, 4, 1}, {3, 4, 1}});
         g.Output(out);
     }},
    {"DepthwiseMultiplierTwoStride2WithRelu",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 6, 6, 2}), out = g.Computed({1, 3, 3, 4});
         // Two input channels times the multiplier in field 3 make the 4 outputs. The padding is
         // uneven: 3 steps of 2 under a 5-wide kernel need 2 * 2 + 5 - 6 = 3 cells, 1 before and 2
         // after.
         g.Op(op::DepthwiseConv2d, {in, g.Constant({1, 5, 5, 4}, Weights(100, 6)), g.Constant({4}, Weights(4, 7))},
              {out}, {{0, 1, kSame}, {1, 4, 2}, {2, 4, 2}, {3, 4, 2}, {4, 1, kRelu}});
         g.Output(out);
     }},
    {"MaxPoolSameOnAnOddSize",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 5, 5, 3}), out = g.Computed({1, 3, 3, 3});
         // Three windows of 2 at stride 2 cover 6 cells of 5, so a single row and column of
         // padding is needed, and it goes at the end.
         g.Op(op::MaxPool2d, {in}, {out}, {{0, 1, kSame}, {1, 4, 2}, {2, 4, 2}, {3, 4, 2}, {4, 4, 2}});
         g.Output(out);
     }},
    {"AveragePoolSameLeavesPaddingOut",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 4, 5, 2}), out = g.Computed({1, 4, 5, 2});
         // A corner window of 3 x 3 covers only 4 real cells, and its sum is divided by 4, not 9.
         g.Op(op::AveragePool2d, {in}, {out}, {{0, 1, kSame}, {1, 4, 1}, {2, 4, 1}, {3, 4, 3}, {4, 4, 3}});
         g.Output(out);
     }},
    {"AddBroadcastsAChannelConstantThenRelu",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 4, 4, 3}), out = g.Computed({1, 4, 4, 3});
         // A shape of {3} lines up with the last axis, which is the channels here but no longer is
         // once the graph is channels-first.
         g.Op(op::Add, {in, g.Constant({3}, {0.5f, -0.25f, 2.0f})}, {out}, {{0, 1, kRelu}});
         g.Output(out);
     }},
    {"MulAndAddOfComputedTensors",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 3, 4, 2}), gate = g.Computed({1, 3, 4, 2});
         const int product = g.Computed({1, 3, 4, 2}), out = g.Computed({1, 3, 4, 2});
         g.Op(op::Logistic, {in}, {gate});
         g.Op(op::Mul, {in, gate}, {product});
         g.Op(op::Add, {product, in}, {out});
         g.Output(out);
     }},
    {"PReluWithAChannelSlope",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 4, 3, 3}), out = g.Computed({1, 4, 3, 3});
         // The slope of -0.5 turns negative inputs positive, so a slope applied to the wrong
         // channel shows.
         g.Op(op::PRelu, {in, g.Constant({1, 1, 3}, {0.1f, -0.5f, 2.0f})}, {out});
         g.Output(out);
     }},
    {"PadRowsColumnsAndChannels",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 3, 3, 2}), out = g.Computed({1, 6, 4, 5});
         // The pairs are cells before and after each axis: 3 + 1 + 2 = 6 rows, 3 + 0 + 1 = 4
         // columns, 2 + 0 + 3 = 5 channels. Unequal sides reveal a swapped order.
         g.Op(op::Pad, {in, g.Ints({4, 2}, {0, 0, 1, 2, 0, 1, 0, 3})}, {out});
         g.Output(out);
     }},
    {"ConcatenateChannels",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 3, 3, 2}), positive = g.Computed({1, 3, 3, 2}), out = g.Computed({1, 3, 3, 4});
         g.Op(op::Relu, {in}, {positive});
         // Axis -1 means the channels only while they come last; channels-first data has to be
         // joined along axis 1.
         g.Op(op::Concatenation, {in, positive}, {out}, {{0, 4, -1}});
         g.Output(out);
     }},
    {"DetectorHeadsReshapedAndJoined",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 4, 4, 6}), narrow = g.Computed({1, 4, 4, 3});
         const int a = g.Computed({1, 32, 3}), b = g.Computed({1, 16, 3}), out = g.Computed({1, 48, 3});
         g.Op(op::Conv2d, {in, g.Constant({3, 1, 1, 6}, Weights(18, 8)), -1}, {narrow},
              {{0, 1, kSame}, {1, 4, 1}, {2, 4, 1}});
         // Each cell's 6 channels become two rows of 3, so 16 cells give 32 rows. This holds only
         // in channels-last order: channels-first data must be transposed before it is reshaped.
         g.Op(op::Reshape, {in, g.Ints({3}, {1, 32, 3})}, {a}, {}, {1, 32, 3});
         g.Op(op::Reshape, {narrow}, {b}, {}, {1, 16, 3});
         g.Op(op::Concatenation, {a, b}, {out}, {{0, 4, 1}});
         g.Output(out);
     }},
    {"ResizeBilinearWithHalfPixelCentres",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 3, 4, 2}), out = g.Computed({1, 6, 8, 2});
         // Field 3 turns on half-pixel centres: output row 0 samples the input at 0.5 * 3 / 6 -
         // 0.5 = -0.25, which is held to the first row.
         g.Op(op::ResizeBilinear, {in, g.Ints({2}, {6, 8})}, {out}, {{3, 1, 1}});
         g.Output(out);
     }},
    {"DepthToSpace",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 3, 2, 8}), out = g.Computed({1, 6, 4, 2});
         // Each 2 x 2 block takes 4 of the 8 channels per output channel. Channels 0 and 1 fill
         // its first cell, 2 and 3 the cell to the right.
         g.Op(op::DepthToSpace, {in}, {out}, {{0, 4, 2}});
         g.Output(out);
     }},
    {"FullyConnectedFlattensChannelsLast",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 2, 3, 4}), out = g.Computed({1, 5});
         // Each row of weights expects the 2 * 3 * 4 = 24 inputs by row, then column, then
         // channel, so the order of flattening changes the result.
         g.Op(op::FullyConnected, {in, g.Constant({5, 24}, Weights(120, 9)), g.Constant({5}, Weights(5, 10))}, {out});
         g.Output(out);
     }},
    {"MeanOverRowsAndColumns",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 4, 5, 6}), out = g.Computed({1, 6});
         g.Op(op::Mean, {in, g.Ints({2}, {1, 2})}, {out});
         g.Output(out);
     }},
    {"MeanOverColumnsKeepingDimensions",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 4, 5, 6}), out = g.Computed({1, 4, 1, 6});
         g.Op(op::Mean, {in, g.Ints({1}, {2})}, {out}, {{0, 1, 1}});
         g.Output(out);
     }},
    {"Relu6AndTanh",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 2, 3, 4}), clamped = g.Computed({1, 2, 3, 4}), out = g.Computed({1, 2, 3, 4});
         const int scaled = g.Computed({1, 2, 3, 4});
         // With the factor 8, an input above 0.75 passes the upper limit of 6.
         g.Op(op::Mul, {in, g.Constant({}, {8.0f})}, {scaled});
         g.Op(op::Relu6, {scaled}, {clamped});
         g.Op(op::Tanh, {clamped}, {out});
         // The clamped tensor is an output and also feeds Tanh, so it must keep its own value in
         // the converted graph.
         g.Output(clamped);
         g.Output(out);
     }},
    {"Float16WeightsThroughDequantize",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 3, 3, 2}), filter = g.Computed({2, 1, 1, 2}), out = g.Computed({1, 3, 3, 2});
         g.Op(op::Dequantize, {g.Half({2, 1, 1, 2}, {Half(0.5f), Half(-1.25f), Half(2.0f), Half(0.375f)})}, {filter});
         g.Op(op::Conv2d, {in, filter, -1}, {out}, {{0, 1, kSame}, {1, 4, 1}, {2, 4, 1}});
         g.Output(out);
     }},
    {"SparseFloat16WeightsThroughDensify",
     [](TfLiteWriter& g) {
         const int in = g.Input({1, 2, 2, 3}), half = g.Computed({2, 1, 1, 3}), filter = g.Computed({2, 1, 1, 3});
         const int out = g.Computed({1, 2, 2, 2});
         // Only the last axis is sparse. Its segments {0, 2, 3} give the first filter two entries
         // at columns 0 and 2 and the second one at column 1: {1.5, 0, -2} and {0, 0.25, 0}.
         const int sparse = g.Sparse({2, 1, 1, 3}, {Half(1.5f), Half(-2.0f), Half(0.25f)}, {0, 1, 2, 3}, {},
                                     {{true, 2}, {true, 1}, {true, 1}, {false, 0, {0, 2, 3}, {0, 2, 1}}});
         g.Op(op::Densify, {sparse}, {half});
         g.Op(op::Dequantize, {half}, {filter});
         g.Op(op::Conv2d, {in, filter, -1}, {out}, {{0, 1, kSame}, {1, 4, 1}, {2, 4, 1}});
         g.Output(out);
     }},
};

class ConvertedOperator : public ::testing::TestWithParam<OperatorCase> {};

TEST_P(ConvertedOperator, RunsInOpenCvAsTheSourceGraphComputes) {
    TfLiteWriter writer;
    GetParam().build(writer);
    const TfModel model = ReadTfLite(writer.Finish());
    const OnnxModel onnx = ConvertToOnnx(model, GetParam().name);
    std::vector<Tensor> inputs;
    for (int index : model.inputs) inputs.push_back(Random(model.tensors[index].shape, 11));

    // Both sides get the same tensors in the source's layout, and the shapes are compared in that
    // layout too.
    const auto expected = Evaluate(model, inputs);
    const auto actual = RunInOpenCv(onnx, inputs);
    // A differing count has to end the test here, as the loop indexes both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].shape, expected[i].shape) << "output " << i;
        EXPECT_LT(RelativeError(actual[i], expected[i]), 1e-5) << "output " << i;
    }
}

// The generator labels each test with its case's name instead of a number.
INSTANTIATE_TEST_SUITE_P(, ConvertedOperator, ::testing::ValuesIn(kOperatorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The evaluator shares the reader with the converter, so what the reader expands is checked against values
// worked out by hand.
TEST(ReadTfLite, WidensFloat16AndExpandsSparseTensors) {
    TfLiteWriter writer;
    // Raw bits are needed because Half cannot make subnormals such as 0x0001. The last value is
    // the largest finite float16.
    const int half = writer.Half({5}, {0x3c00, 0xc000, 0x3555, 0x0001, 0x7bff});
    // Rows are dense; each row's columns are listed: row 0 holds columns 0 and 2, row 1 holds column 1.
    const int rows = writer.Sparse({2, 3}, {Half(1.5f), Half(-2.0f), Half(0.25f)}, {0, 1}, {},
                                   {{true, 2}, {false, 0, {0, 2, 3}, {0, 2, 1}}});
    // 2 x 2 blocks of a 4 x 4 matrix: only the blocks on the diagonal are stored, each row-major.
    std::vector<uint16_t> blockValues;
    for (int i = 1; i <= 8; ++i) blockValues.push_back(Half(static_cast<float>(i)));
    // The last two levels are the rows and columns inside a block, and {0, 1} ties them to the
    // matrix axes they split. The 7 sits in block (1, 1) at inner row 1, column 0: matrix row 3,
    // column 2, element 14.
    const int blocks = writer.Sparse({4, 4}, blockValues, {0, 1, 2, 3}, {0, 1},
                                     {{true, 2}, {false, 0, {0, 1, 2}, {0, 1}}, {true, 2}, {true, 2}});
    const int in = writer.Input({1}), out = writer.Computed({1});
    // This operator only completes the graph. The tensors under test are not used by it, and are
    // read all the same.
    writer.Op(op::Relu, {in}, {out});
    writer.Output(out);

    const TfModel model = ReadTfLite(writer.Finish());
    EXPECT_THAT(model.tensors[half].values,
                ::testing::ElementsAre(1.0f, -2.0f, ::testing::FloatNear(0.33325f, 1e-5f),
                                       ::testing::FloatEq(std::ldexp(1.0f, -24)), 65504.0f));
    EXPECT_THAT(model.tensors[rows].values, ::testing::ElementsAre(1.5f, 0, -2.0f, 0, 0.25f, 0));
    EXPECT_THAT(model.tensors[blocks].values, ::testing::ElementsAre(1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 5, 6, 0, 0, 7, 8));
}

// The convolution leaves 2 x 2 x 3 values, which the reshape flattens to 12. The caller calls
// Finish to get the bytes.
TfLiteWriter SmallNetwork() {
    TfLiteWriter g;
    const int in = g.Input({1, 4, 4, 2}), conv = g.Computed({1, 2, 2, 3}), out = g.Computed({1, 12});
    g.Op(op::Conv2d, {in, g.Constant({3, 3, 3, 2}, Weights(54, 12)), g.Constant({3}, Weights(3, 13))}, {conv},
         {{0, 1, kSame}, {1, 4, 2}, {2, 4, 2}, {3, 1, kRelu}});
    g.Op(op::Reshape, {conv}, {out}, {}, {1, 12});
    g.Output(out);
    return g;
}

TEST(ReadTfLite, RefusesWhatIsNotAModel) {
    const std::string text = "this is not a model file at all";
    try {
        ReadTfLite(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        // Without this the test would pass if nothing were thrown.
        FAIL() << "read text as a model";
    } catch (const ModelError& error) {
        EXPECT_THAT(error.what(), HasSubstr("TFL3"));
    }
}

// Every cut and every flipped byte of a model is either read or refused with ModelError; none may crash (the
// sanitized build checks the reads) or throw anything else.
TEST(ReadTfLite, DamagedFilesAreRefusedNotFollowed) {
    const auto file = SmallNetwork().Finish();
    // Conversion is part of the attempt, as damage can get through the reader and surface only
    // there. Any other exception escapes and fails the test.
    const auto attempt = [](const std::vector<uint8_t>& bytes) {
        try {
            ConvertToOnnx(ReadTfLite(bytes), "damaged");
        } catch (const ModelError&) {
        }
    };
    // Starts with an empty file. A step of 7 moves the cut through all four offsets within a
    // 4-byte word: 0, 3, 2, 1.
    for (size_t length = 0; length < file.size(); length += 7) {
        // The copy ends at the cut, so a read beyond it leaves the buffer instead of finding the
        // rest of the file.
        attempt({file.begin(), file.begin() + length});
    }
    for (size_t i = 0; i < file.size(); ++i) {
        // The masks change the lowest bit, the highest bit and the whole byte, so offsets and
        // sizes shift slightly, jump far or are inverted.
        for (uint8_t flip : {0x01, 0x80, 0xff}) {
            // A fresh copy keeps the damage to one byte at a time.
            auto bytes = file;
            bytes[i] ^= flip;
            attempt(bytes);
        }
    }
}

TEST(ConvertToOnnx, NamesTheOperatorItCannotConvert) {
    TfLiteWriter g;
    const int in = g.Input({1, 2, 2, 1}), out = g.Computed({1, 2, 2, 1});
    g.Op(99, {in}, {out});
    g.Output(out);
    try {
        ConvertToOnnx(ReadTfLite(g.Finish()), "unknown");
        FAIL() << "converted an unknown operator";
    } catch (const ModelError& error) {
        // The message has to give both the operator's code and a tensor's name, so that the place
        // in a large graph can be found.
        EXPECT_THAT(error.what(), HasSubstr("operator 99"));
        EXPECT_THAT(error.what(), HasSubstr("tensor_1"));
    }
}

TEST(ConvertToOnnx, TakesChannelsFirstInputsAndKeepsTheSourceOutputs) {
    const OnnxModel onnx = ConvertToOnnx(ReadTfLite(SmallNetwork().Finish()), "small");
    ASSERT_EQ(onnx.inputs.size(), 1u);
    // The source declares {1, 4, 4, 2}; the 2 channels move ahead of the rows and columns.
    EXPECT_EQ(onnx.inputs[0].shape, (std::vector<int64_t>{1, 2, 4, 4}));
    ASSERT_EQ(onnx.outputs.size(), 1u);
    // The flat output has no channel axis to move, so its shape stays as the source has it.
    EXPECT_EQ(onnx.outputs[0].shape, (std::vector<int64_t>{1, 12}));
}

}  // namespace
}  // namespace kuvo3::models::testing
