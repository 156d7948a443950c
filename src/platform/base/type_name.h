#pragma once

#include <string>
#include <typeinfo>

namespace platform {

/// The name of a type as it is written in source, without its namespaces: "MeshRenderer".
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace platform
