/*
 * Opens shared libraries and looks up functions in them by name, throwing at the first thing that
 * is missing.
 */
#include "platform/base/loaded_library.h"

#include <dlfcn.h>

#include "platform/base/error.h"

namespace platform {

LoadedLibrary::LoadedLibrary(std::initializer_list<const char*> files) {
    for (const char* file : files) {
        handles_.push_back(dlopen(file, RTLD_LAZY | RTLD_LOCAL));
        if (!handles_.back()) throw Error("A library that the engine needs is not installed: {}", dlerror());
    }
}

// A library also answers for those that it depends on.
void* LoadedLibrary::Find(const char* function) const {
    // Searched in the order they were given: the first library that has the name wins.
    for (void* handle : handles_) {
        if (void* address = dlsym(handle, function)) return address;
    }
    throw Error("An installed library is too old: it lacks {}", function);
}

}  // namespace platform
