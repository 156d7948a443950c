/*
 * Merges the profiles of the running volumes, in the order they started, into one engine-local
 * profile.
 */
#include "platform/post/volume.h"

#include "platform/scene/fields.h"

namespace platform {
namespace {

struct Stack {
    VolumeProfile blend;
};

}  // namespace

void Volume::Describe(Fields& fields) { fields("profile", profile); }

const VolumeProfile& VolumeStack::Blend() {
    VolumeProfile& blend = EngineLocal<Stack>().blend;
    // Otherwise the settings of stopped volumes would stay in the blend.
    blend.Clear();
    for (const Ref<Volume>& volume : Volume::Running()) {
        if (volume->profile) blend.Overlay(*volume->profile);
    }
    return blend;
}

}  // namespace platform
