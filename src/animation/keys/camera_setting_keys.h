#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/prelude.h"
#include "messages/Operation.pb.h"

namespace google::protobuf {
class Message;
}

namespace Kuvo3 {

class ArchiveCamera;

/// How a camera key's value becomes the field's.
enum class CameraKeyKind {
    Switch,       ///< On for exactly 1.
    WholeSwitch,  ///< On when the value truncates to 1.
    Whole,        ///< Truncated toward zero.
    Float,
};

/// One camera setting that keys can drive: a field of a post effect's message, by its path of field names.
struct CameraEffectKey {
    pb::EditCameraPostEffects::MsgType effect;
    std::string path;
    CameraKeyKind kind;
};

/// Every post-effect key of a camera, by key name. Keying writes through it and reading a key's present value reads
/// through it, so the two cannot disagree.
const std::unordered_map<std::string_view, CameraEffectKey>& CameraEffectKeys();

/// The keys that a camera answers from its own record rather than from an effect.
std::span<const std::string_view> CameraOwnSettingKeys();

/// Whether a key of that camera setting holds its value until the next key: a flag or a choice has nothing between
/// two of its values, so a key of one is stepped however it is made.
bool IsSteppedCameraKey(std::string_view name);

/// The camera's settings of that effect, or the effect's defaults when it has none.
std::unique_ptr<google::protobuf::Message> CameraEffectSettings(ArchiveCamera& camera,
                                                                pb::EditCameraPostEffects::MsgType effect);

/// The number in the field at the end of the path; an unset message reads as its defaults.
float ReadCameraField(const google::protobuf::Message& settings, std::string_view path);

/// Writes the value into the field at the end of the path, making the messages on the way.
void WriteCameraField(google::protobuf::Message& settings, std::string_view path, CameraKeyKind kind, float value);

}  // namespace Kuvo3
