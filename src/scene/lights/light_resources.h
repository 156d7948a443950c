#pragma once

#include <string>

#include "core/prelude.h"
#include "messages/Common.pb.h"

namespace Kuvo3 {

/// Registers the light template "kuvo3/light/light_prefab", the cookies under "LightCookie/", "ShadowFloor", and the
/// ".flare" files.
void RegisterLightResources();

/// The resource folder of a family of flares, with a closing slash.
inline std::string LensFlareFolder(pb::KVLightLensFlare::LensFlareType type) {
    return "Test/LensFlare/" + pb::KVLightLensFlare::LensFlareType_Name(type) + "/";
}

}  // namespace Kuvo3
