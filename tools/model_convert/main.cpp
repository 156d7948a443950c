// Converts one TFLite model to ONNX and prints its inputs and outputs as JSON.
//
//   model_convert IN.tflite OUT.onnx
#include <fstream>
#include <iostream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "onnx_export.h"
#include "tflite_model.h"

namespace {

nlohmann::json Ports(const std::vector<kuvo3::models::Port>& ports) {
    // Starting from an explicit array makes an empty port list print as [] instead of null.
    auto list = nlohmann::json::array();
    for (const auto& port : ports) list.push_back({{"name", port.name}, {"shape", port.shape}});
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: model_convert IN.tflite OUT.onnx\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "model_convert: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    try {
        const auto model = kuvo3::models::ReadTfLite(file);
        const auto onnx = kuvo3::models::ConvertToOnnx(model, argv[1]);
        // The output is opened only after the conversion has succeeded, so a model that cannot be
        // converted leaves an existing file at this path untouched.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << onnx.bytes;
        // Flushing here brings out a failed open or a full disk before the ports are printed, so
        // JSON on standard output means that the bytes were handed over. The stream's failure
        // state carries over from the earlier steps.
        if (!out.flush()) {
            std::cerr << "model_convert: cannot write " << argv[2] << "\n";
            return 1;
        }
        std::cout << nlohmann::json{{"inputs", Ports(onnx.inputs)}, {"outputs", Ports(onnx.outputs)}}.dump() << "\n";
    } catch (const kuvo3::models::ModelError& error) {
        std::cerr << "model_convert: " << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
}
