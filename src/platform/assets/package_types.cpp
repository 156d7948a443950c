/*
 * Finds component types and resource codecs by class name, in maps that the constructor fills with
 * the platform's own types.
 */
#include "platform/assets/package_types.h"

#include "platform/base/engine_local.h"

namespace platform {

PackageTypes& PackageTypes::Get() { return EngineLocal<PackageTypes>(); }

PackageTypes::PackageTypes() { AddPlatformTypes(); }

const ComponentType* PackageTypes::FindComponent(const std::string& name) const {
    const auto found = components_.find(name);
    return found == components_.end() ? nullptr : found->second;
}

// The pointer leads into the map, so registering the same name again changes the codec behind it.
const ResourceCodec* PackageTypes::FindResource(const std::string& name) const {
    const auto found = resources_.find(name);
    return found == resources_.end() ? nullptr : &found->second;
}

}  // namespace platform
