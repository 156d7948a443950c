// The only file that sees the library that runs networks. It is built into a module of its own, which the engine
// opens when it first tracks a picture.

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include "platform/tracking/network.h"

namespace platform::tracking {

namespace {

class OpenCvNetwork final : public Network {
public:
    // `outputs_` reads the names from the member `net_`, as the parameter has been moved from by
    // then; `net_` must stay declared first.
    explicit OpenCvNetwork(cv::dnn::Net net) : net_(std::move(net)), outputs_(net_.getUnconnectedOutLayersNames()) {}

    std::vector<Tensor> Run(std::span<const float> input, std::span<const int> shape) override {
        // The blob only borrows the input, which the caller keeps until the run ends.
        const cv::Mat blob(static_cast<int>(shape.size()), shape.data(), CV_32F, const_cast<float*>(input.data()));
        // A shape of 1, 256, 256, 3 needs 196608 values; with fewer, the network would read past
        // the end of the input.
        if (blob.total() != input.size()) throw std::invalid_argument("The input does not have the shape given");
        net_.setInput(blob);
        std::vector<cv::Mat> results;
        // Results come back in the order of the names asked for, so `results[i]` belongs to
        // `outputs_[i]`.
        net_.forward(results, outputs_);
        std::vector<Tensor> tensors;
        for (size_t i = 0; i < results.size(); ++i) {
            // The copy below runs straight through the values, which needs a matrix without gaps;
            // a clone has none.
            cv::Mat result = results[i].isContinuous() ? results[i] : results[i].clone();
            if (result.type() != CV_32F) result.convertTo(result, CV_32F);
            Tensor& tensor = tensors.emplace_back();
            tensor.name = outputs_[i];
            tensor.shape.assign(result.size.p, result.size.p + result.dims);
            const auto* values = result.ptr<float>();
            tensor.values.assign(values, values + result.total());
        }
        return tensors;
    }

private:
    cv::dnn::Net net_;
    std::vector<std::string> outputs_;
};

}  // namespace

}  // namespace platform::tracking

// The caller owns the network. Failures come back as text in `error`, which must not be null.
// `cv::Exception` is caught ahead of its base `std::exception`, to take its bare message when it
// has one.
extern "C" __attribute__((visibility("default"))) platform::tracking::Network* Kuvo3OpenNetwork(const char* file,
                                                                                                int threads,
                                                                                                std::string* error) {
    try {
        // OpenCV keeps this count for the whole process, so the latest call sets it for networks
        // already open too.
        cv::setNumThreads(threads);
        cv::dnn::Net net = cv::dnn::readNetFromONNX(file);
        if (net.empty()) throw std::runtime_error("it holds no layers");
        net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        return new platform::tracking::OpenCvNetwork(std::move(net));
    } catch (const cv::Exception& failure) {
        *error = failure.err.empty() ? failure.what() : failure.err;
    } catch (const std::exception& failure) {
        *error = failure.what();
    }
    return nullptr;
}
