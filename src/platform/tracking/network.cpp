/*
 * Opens networks through a separate module, loaded on the first call that finds its network file
 * present; the raw pointer that the module returns becomes the caller's `unique_ptr`.
 */
#include "platform/tracking/network.h"

#include "platform/assets/resources.h"
#include "platform/base/error.h"
#include "platform/base/loaded_library.h"

namespace platform::tracking {

namespace {

struct Runner : LoadedLibrary {
    Runner() : LoadedLibrary({NetworkRunnerFile().c_str()}) {}
    KUVO3_LIBRARY_FUNCTION(Kuvo3OpenNetwork)
};

}  // namespace

// An install folder `/a/b/c` gives `/a/lib/kuvo3_networks.so`.
std::filesystem::path NetworkRunnerFile() {
    return Resources::InstallFolder().parent_path().parent_path() / "lib/kuvo3_networks.so";
}

std::unique_ptr<Network> OpenNetwork(const std::filesystem::path& file, int threads) {
    if (!std::filesystem::is_regular_file(file)) throw Error("The network {} is missing", file.string());
    // If loading throws, the static stays unset and the next call tries again.
    static const Runner runner;
    std::string error;
    std::unique_ptr<Network> network(runner.Kuvo3OpenNetwork(file.c_str(), threads, &error));
    if (!network) throw Error("The network {} cannot be read: {}", file.string(), error);
    return network;
}

}  // namespace platform::tracking
