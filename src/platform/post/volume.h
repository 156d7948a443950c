#pragma once

#include "platform/post/volume_profile.h"
#include "platform/rendering/listed.h"

namespace platform {

/// While it runs, applies a profile to every camera that has post-processing on, wherever that camera is.
class Volume final : public Listed<Volume> {
public:
    Shared<VolumeProfile> profile;  ///< May be empty, and may be shared.

    void Describe(Fields& fields) override;
};

/// What the running volumes add up to, and the application's own switches.
namespace VolumeStack {

/// The profiles of the running volumes laid over each other, the one that began to run last on top. It holds only the
/// effects that are active in some profile, and a parameter that none overrides has its initial value. The next call
/// overwrites the result.
const VolumeProfile& Blend();

/// The stack's one override of a kind that the application defines. No volume touches it, and it outlasts scene loads.
template <std::derived_from<VolumeOverride> T>
T& Switch() {
    return EngineLocal<T>();
}

}  // namespace VolumeStack
}  // namespace platform
