#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::tracking {

/// One of a network's results: its values, row after row.
struct Tensor {
    std::string name;
    std::vector<int> shape;
    std::vector<float> values;
};

/// A trained network read from an ONNX file. Used by one thread at a time.
class Network {
public:
    virtual ~Network() = default;

    /// Runs the network on one input of that shape; gives all its outputs. Throws when the input does not fit.
    virtual std::vector<Tensor> Run(std::span<const float> input, std::span<const int> shape) = 0;
};

/// Reads a network. The library that runs networks is loaded on first use: it brings a dozen others, which every
/// start of the engine would otherwise pay for. `threads` is how many of the processor's cores each run may use.
/// Throws an error that names the file when it is missing or cannot be read.
std::unique_ptr<Network> OpenNetwork(const std::filesystem::path& file, int threads);

/// The module that holds the network runner: `lib/kuvo3_networks.so` in the engine's installation.
std::filesystem::path NetworkRunnerFile();

}  // namespace platform::tracking

/// What the network runner's module exports. Gives null and sets `error` when the file cannot be read.
extern "C" platform::tracking::Network* Kuvo3OpenNetwork(const char* file, int threads, std::string* error);
