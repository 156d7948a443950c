/*
 * Provides a built-in look as if it were a data file: the settings are written as JSON, turned
 * into a `KuvoFilter` message and registered under `kLookPresetPath` in serialised form.
 */
#include "scene/archive/look_preset.h"

#include "core/bus/protocal_tools.h"
#include "messages/json.h"
#include "platform/assets/data_file.h"
#include "platform/assets/resources.h"

namespace Kuvo3 {
namespace {

// A warm key light from above, cool shadows, and corners that fall off a little.
constexpr std::string_view kLook = R"({
    "dirLightNode": {
        "lType": "Directional", "active": true, "color": {"r": 255, "g": 232, "b": 200, "a": 255},
        "intensity": 40, "shadows": "Soft", "shadowStrength": 85,
        "spotAngle": 30, "innerSpotAngle": 20, "cookieSize": 50, "cullingMask": -1
    },
    "volumeList": [{"key": 6, "value": {
        "@type": "type.googleapis.com/kuvo3.CameraVignette", "isOn": true,
        "centerX": {"sValue": 50}, "centerY": {"sValue": 50}, "color": {"sColor": {"a": 255}},
        "intensity": {"isOn": true, "sValue": 28}, "smoothness": {"isOn": true, "sValue": 45}
    }}],
    "giSettings": [
        {"key": "AmbientMode", "strValue": "Trilight"},
        {"key": "AmbientColor", "colorValue": {"r": 140, "g": 160, "b": 200, "a": 255}},
        {"key": "AmbientEquatorColor", "colorValue": {"r": 120, "g": 120, "b": 135, "a": 255}},
        {"key": "AmbientGroundColor", "colorValue": {"r": 90, "g": 76, "b": 64, "a": 255}}
    ]
})";

// The keys in `kLook` have to match the message's fields. The light's direction is added in code,
// since it is stored as a quaternion and is easier to change as the angles 42, 205 and 0. The
// bytes are binary protobuf, not JSON, so a reader has to parse them as `KuvoFilter`.
Shared<DataFile> MakeLook() {
    pb::KuvoFilter look;
    FromJson(kLook, look);
    *look.mutable_dirlightrotation() = ProtocalTools::QuaternionToStruct(Quat::Euler({42, 205, 0}));
    return MakeShared<DataFile>(look.SerializeAsString());
}

}  // namespace

// Hands over the function, not a finished file; each call of it builds a new one.
void RegisterLookPreset() { Resources::Register<DataFile>(kLookPresetPath, MakeLook); }

}  // namespace Kuvo3
