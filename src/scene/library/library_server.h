#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Kuvo3 {

/// A content server inside the engine, so that the library works without a network and through the same client.
///
/// It listens on a free loopback port, on threads of its own, for as long as it lives. Its address ends in a random
/// path, which keeps other programs on the device away from what the user has saved.
class LibraryServer {
public:
    /// Serves the packages in `library`, and its icons from "icon" there. What clients upload is kept in `store`.
    /// Throws when it cannot listen.
    LibraryServer(const std::filesystem::path& library, const std::filesystem::path& store);
    ~LibraryServer();

    /// Without a closing slash.
    const std::string& Address() const;

private:
    class Service;
    std::unique_ptr<Service> service_;
};

}  // namespace Kuvo3
