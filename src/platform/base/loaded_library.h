#pragma once

#include <initializer_list>
#include <vector>

namespace platform {

/// Shared libraries that are opened when they are first needed, and stay open. Linking a library that brings dozens
/// of others would make every start of the engine pay for them. A table of functions derives from this:
///
///     struct Functions : LoadedLibrary {
///         Functions() : LoadedLibrary({"libcurl.so.4"}) {}
///         KUVO3_LIBRARY_FUNCTION(curl_easy_init)
///     };
class LoadedLibrary {
protected:
    /// Both throw an error that names what is missing.
    explicit LoadedLibrary(std::initializer_list<const char*> files);
    void* Find(const char* function) const;

private:
    std::vector<void*> handles_;
};

#define KUVO3_LIBRARY_FUNCTION(name) decltype(&::name) const name = reinterpret_cast<decltype(&::name)>(Find(#name));

}  // namespace platform
