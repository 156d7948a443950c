#include "platform/base/type_name.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace platform {

std::string TypeName(const std::type_info& type) {
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), &std::free);
    const std::string name = demangled ? demangled.get() : type.name();
    if (name.ends_with(')')) return name;  // A function type, whose scopes are those of its parameters.
    const size_t scope = name.rfind("::", name.find('<'));
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

}  // namespace platform
