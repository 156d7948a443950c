// The models made by the build, held to the source models they come from and tried on a render of the starter
// library's base body, kept beside this file: the picture "three-quarter run" that posing_bench's
// PoseFromRenderedFigures/base_body leaves, at a third of its 1080 by 1920, with KUVO3_POSE_RENDERS set. Skips when the
// models are not there.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "support.h"
#include "tools/model_convert/tflite_model.h"

namespace kuvo3::models::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kModels = KUVO3_MODELS_DIR;
const fs::path kSources = KUVO3_MODEL_SOURCES_DIR;
const fs::path kRenders = KUVO3_RENDERS_DIR;

nlohmann::json Manifest() {
    std::ifstream file(kModels / "manifest.json");
    return nlohmann::json::parse(file);
}

class RealModels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kModels / "manifest.json")) GTEST_SKIP() << "no models in " << kModels << ": build them first";
    }
};

TEST_F(RealModels, EveryModelLoadsAndRunsInOpenCvWithTheShapesOfTheManifest) {
    const auto manifest = Manifest();
    ASSERT_EQ(manifest["models"].size(), 9u);
    for (const auto& [name, model] : manifest["models"].items()) {
        SCOPED_TRACE(name);
        cv::dnn::Net net = cv::dnn::readNetFromONNX((kModels / model["file"].get<std::string>()).string());
        const auto inputShape = model["inputs"][0]["shape"].get<std::vector<int>>();
        net.setInput(cv::Mat(static_cast<int>(inputShape.size()), inputShape.data(), CV_32F, cv::Scalar(0.5)));
        std::vector<cv::String> names;
        for (const auto& output : model["outputs"]) names.push_back(output["name"].get<std::string>());
        std::vector<cv::Mat> outs;
        net.forward(outs, names);
        ASSERT_EQ(outs.size(), names.size());
        for (size_t i = 0; i < outs.size(); ++i) {
            size_t count = 1;
            for (int size : model["outputs"][i]["shape"].get<std::vector<int>>()) count *= size;
            EXPECT_EQ(outs[i].total(), count) << names[i];
            EXPECT_TRUE(cv::checkRange(outs[i])) << names[i] << " holds a NaN or an infinity";
        }
    }
}

TfModel Source(const std::string& name) {
    std::ifstream file(kSources / (name + ".tflite"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    return ReadTfLite(bytes);
}

OnnxModel Built(const std::string& name) {
    const auto manifest = Manifest()["models"][name];
    std::ifstream file(kModels / manifest["file"].get<std::string>(), std::ios::binary);
    OnnxModel model{{std::istreambuf_iterator<char>(file), {}}};
    for (const auto& port : manifest["inputs"]) model.inputs.push_back({port["name"], port["shape"]});
    for (const auto& port : manifest["outputs"]) model.outputs.push_back({port["name"], port["shape"]});
    return model;
}

// All but the heavy pose model, which would take the plain evaluator as long as the rest together.
TEST_F(RealModels, ModelsComputeWhatTheirSourcesDo) {
    for (const char* name : {"pose_detector", "pose_landmarks_lite", "pose_landmarks_full", "palm_detector_lite",
                             "palm_detector_full", "hand_landmarks_lite", "hand_landmarks_full", "face_landmarks"}) {
        SCOPED_TRACE(name);
        const TfModel source = Source(name);
        Tensor input = Random(source.tensors[source.inputs[0]].shape, 5);
        for (float& value : input.values) value = value * 0.5f + 0.5f;
        const auto expected = Evaluate(source, {input});
        const auto actual = RunInOpenCv(Built(name), {input});
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            // The pose models' segmentation logits reach about 1000 after a deep decoder, where float32 sums
            // taken in another order part by more: that output alone is held to 5e-4.
            const bool segmentation = std::string(name).starts_with("pose_landmarks") && i == 2;
            EXPECT_LT(RelativeError(actual[i], expected[i]), segmentation ? 5e-4 : 1e-4) << "output " << i;
        }
    }
}

// The base body running, seen whole and three-quarter on, in a 360 x 640 render that the test widens to 800 x 640 with
// the render's grey backdrop, so that she is at its left; the box around her holds every pixel of her skin, hair and
// clothes.
const cv::Rect2f kRunner(60, 43, 231, 517);

struct Detection {
    float score;
    cv::Point2f hips, top;  // keypoints 0 and 1, in the picture's pixels
};

// The best detection of the pose detector on the picture, letterboxed into its square input.
Detection DetectPose(const cv::Mat& picture) {
    cv::dnn::Net net = cv::dnn::readNetFromONNX((kModels / "pose_detector.onnx").string());
    const int side = std::max(picture.cols, picture.rows);
    const cv::Point2f offset((side - picture.cols) / 2.0f, (side - picture.rows) / 2.0f);
    cv::Mat square(side, side, CV_8UC3, cv::Scalar::all(0));
    picture.copyTo(square(cv::Rect(cv::Point(offset), picture.size())));
    // The detector takes -1..1.
    cv::Mat blob = cv::dnn::blobFromImage(square, 2.0 / 255, cv::Size(224, 224), cv::Scalar(), true, false);
    blob -= 1.0;
    net.setInput(blob);
    std::vector<cv::Mat> outs;
    net.forward(outs, std::vector<cv::String>{"Identity", "Identity_1"});

    // Anchors sit at cell centres of the 28, 14 and 7 wide grids, 2, 2 and 6 to a cell, all of size 1.
    std::vector<cv::Point2f> anchors;
    for (const auto& [grid, perCell] : {std::pair{28, 2}, {14, 2}, {7, 6}})
        for (int y = 0; y < grid; ++y)
            for (int x = 0; x < grid; ++x)
                for (int k = 0; k < perCell; ++k) anchors.emplace_back((x + 0.5f) / grid, (y + 0.5f) / grid);
    EXPECT_EQ(anchors.size(), outs[1].total());
    const float* scores = outs[1].ptr<float>();
    const int best = static_cast<int>(std::max_element(scores, scores + anchors.size()) - scores);
    const float* box = outs[0].ptr<float>() + best * 12;
    const auto keypoint = [&](int k) {
        return cv::Point2f(box[4 + 2 * k] / 224 + anchors[best].x, box[5 + 2 * k] / 224 + anchors[best].y) * side -
               offset;
    };
    return {1.0f / (1.0f + std::exp(-scores[best])), keypoint(0), keypoint(1)};
}

TEST_F(RealModels, PictureOfARunnerGetsHerPoseOnHerBody) {
    const cv::Mat render = cv::imread((kRenders / "base body running.png").string());
    ASSERT_FALSE(render.empty());
    cv::Mat picture;
    cv::copyMakeBorder(render, picture, 0, 0, 0, 800 - render.cols, cv::BORDER_CONSTANT, cv::Scalar::all(71));

    const Detection detection = DetectPose(picture);
    EXPECT_GT(detection.score, 0.5f);
    EXPECT_TRUE(kRunner.contains(detection.hips)) << detection.hips;

    // A square on the hips, 2.5 times the hips-to-top distance wide, turned so that the top points up.
    const cv::Point2f up = detection.top - detection.hips;
    const float side = 2.5f * std::hypot(up.x, up.y), angle = std::atan2(up.x, -up.y);
    const float c = std::cos(angle) * side / 256, s = std::sin(angle) * side / 256;
    const cv::Matx23f cropToPicture(c, -s, detection.hips.x - 128 * (c - s), s, c, detection.hips.y - 128 * (s + c));
    cv::Mat crop;
    cv::warpAffine(picture, crop, cropToPicture, cv::Size(256, 256), cv::WARP_INVERSE_MAP | cv::INTER_LINEAR);

    cv::dnn::Net net = cv::dnn::readNetFromONNX((kModels / "pose_landmarks_full.onnx").string());
    net.setInput(cv::dnn::blobFromImage(crop, 1.0 / 255, cv::Size(256, 256), cv::Scalar(), true, false));
    std::vector<cv::Mat> outs;
    net.forward(outs, std::vector<cv::String>{"Identity", "Identity_1"});
    EXPECT_GT(outs[1].at<float>(0), 0.5f) << "the model sees no person in the crop";
    std::vector<cv::Point2f> joints;
    for (int i = 0; i < 33; ++i) {
        const float* point = outs[0].ptr<float>() + 5 * i;
        joints.push_back(cropToPicture * cv::Vec3f(point[0], point[1], 1));
    }

    cv::Mat drawn = picture.clone();
    cv::rectangle(drawn, kRunner, {0, 255, 0});
    for (const auto& [a, b] : {std::pair{11, 12},
                               {11, 13},
                               {13, 15},
                               {12, 14},
                               {14, 16},
                               {11, 23},
                               {12, 24},
                               {23, 24},
                               {23, 25},
                               {25, 27},
                               {24, 26},
                               {26, 28}})
        cv::line(drawn, joints[a], joints[b], {0, 255, 255}, 2);
    const fs::path drawing = fs::path(KUVO3_TEST_OUTPUT_DIR) / "pose_on_picture.png";
    fs::create_directories(drawing.parent_path());
    cv::imwrite(drawing.string(), drawn);

    const cv::Rect2f near(kRunner.x - 15, kRunner.y - 15, kRunner.width + 30, kRunner.height + 30);
    for (int joint = 11; joint <= 28; ++joint) EXPECT_TRUE(near.contains(joints[joint])) << "joint " << joint;
    const auto height = [&](int left) { return (joints[left].y + joints[left + 1].y) / 2; };
    EXPECT_LT(height(11), height(23)) << "shoulders above hips";
    EXPECT_LT(height(23), height(25)) << "hips above knees";
    EXPECT_LT(height(25), height(27)) << "knees above ankles";
}

}  // namespace
}  // namespace kuvo3::models::testing
