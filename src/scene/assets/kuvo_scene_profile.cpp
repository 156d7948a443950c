/*
 * Turns the numbers of both sky enums into resource names through one table, and lists the
 * profile's fields for Describe. SkyBoxType indexes the table directly, while ReflectHDRType skips
 * the two plain skies, so a sky added to the table must go into the enums at the matching
 * position.
 */
#include "scene/assets/kuvo_scene_profile.h"

#include "platform/rendering/environment.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {
namespace {

// clang-format off
constexpr std::string_view kSkyNames[] = {
    "None", "Custom", "white", "pink", "cayley_interior_1k", "sunset_in_the_chalk_quarry_2k", "dusk", "indoor_day",
    "indoor_night", "nature", "outdoor_day", "outdoor_night", "outdoor_night_1", "skylight",
};
// clang-format on
constexpr size_t kFirstBuiltIn = 2;
constexpr size_t kPlainSkies = 2;  // "white" and "pink" have nothing to reflect.

std::string_view SkyName(size_t number) { return number < std::size(kSkyNames) ? kSkyNames[number] : ""; }

}  // namespace

// Through unsigned, a negative number becomes a huge one and fails the range check in SkyName like
// any other unknown value.
std::string_view KuvoSceneProfile::NameOf(SkyBoxType type) { return SkyName(static_cast<unsigned>(type)); }

std::string_view KuvoSceneProfile::NameOf(ReflectHDRType type) {
    const size_t number = static_cast<unsigned>(type);
    // `None` and `Custom` keep their numbers. From there on the shift applies: cayley_interior_1k
    // is 2 in this enum and 2 + 2 = 4 in the table.
    return SkyName(number < kFirstBuiltIn ? number : number + kPlainSkies);
}

std::span<const std::string_view> KuvoSceneProfile::BuiltInSkies() {
    return std::span(kSkyNames).subspan(kFirstBuiltIn);
}

void KuvoSceneProfile::Describe(Fields& fields) {
    fields("skyBoxType", skyBoxType);
    fields("skybox", skybox);
    fields("reflectHDRType", reflectHDRType);
    fields("reflectHDRTex", reflectHDRTex);
    fields("isAmbientColorOn", isAmbientColorOn);
    fields("isMainLightOn", isMainLightOn);
    fields("isGradientBgOn", isGradientBgOn);
    fields("ambientMode", ambientMode);
    fields("ambientColor", ambientColor);
    fields("skyColor", skyColor);
    fields("equatorColor", equatorColor);
    fields("groundColor", groundColor);
    fields("skyIntensityMul", skyIntensityMul);
}

}  // namespace Kuvo3
