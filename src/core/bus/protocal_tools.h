#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/prelude.h"
#include "messages/Command.pb.h"
#include "messages/Painting.pb.h"
#include "messages/Resources.pb.h"
#include "messages/unpack.h"
#include "platform/math/color.h"
#include "platform/math/shapes.h"

/// Sends commands, reads and writes message files, and gives each engine value its one form as a message.
namespace Kuvo3::ProtocalTools {

// ---- Commands

/// The bytes of a `Command`, with or without a payload. Bytes of its texts that are not valid UTF-8 are replaced.
std::string PackCmd(pb::Command::Method method, const google::protobuf::Message& message);
std::string PackCmd(pb::Command::Method method);

/// Replies to the host or notifies it. Never fails: see `NativeBridge::SendProtocal`.
void SendProtocal(pb::Command::Method method, const google::protobuf::Message& message);
void SendProtocal(pb::Command::Method method);

/// Queues a command for the engine's own handlers, exactly as if the host had sent it.
void QueueProtocal(pb::Command::Method method, const google::protobuf::Message& message);
void QueueProtocal(pb::Command::Method method);

Any Pack(const google::protobuf::Message& message);

// ---- Files, which hold one serialized message and nothing else

/// Replaces the file as a whole; its folder must exist. A failure is logged and leaves the earlier file as it was.
[[nodiscard]] bool WriteMsgToFile(const std::filesystem::path& path, const google::protobuf::Message& message);

/// The largest message file that is read: scenes, object templates and the other records that the engine keeps. The
/// largest scenes met hold a few megabytes, and each is read whole into memory.
inline constexpr uint64_t kLargestMessageFile = uint64_t{256} << 20;

/// False, with an error in the log, for a file that is missing, unreadable, larger than `kLargestMessageFile` or no
/// such message.
[[nodiscard]] bool ReadMsgFromFile(const std::filesystem::path& path, google::protobuf::Message& message);

template <class T>
std::optional<T> ReadMsgFromFile(const std::filesystem::path& path) {
    T message;
    if (!ReadMsgFromFile(path, message)) return std::nullopt;
    return message;
}

/// Throws when the bytes are no `T`.
template <class T>
T Decode(std::string_view bytes) {
    return Parse<T>(bytes);
}

// ---- Vectors and transforms. An absent `Position` reads as zero.

Vec3 StructToVector3(const pb::Position& position);
Quat StructToQuaternion(const pb::Position& rotation);
pb::Position Vector3ToStruct(Vec3 v);
pb::Position QuaternionToStruct(Quat q);

pb::NodeTransform ArchiveLocalTransform(const Transform& node);
pb::NodeTransform ArchiveWorldTransform(const Transform& node);
/// The rest placement of one bone of an avatar's skeleton.
pb::NodeTransform ArchiveSkeletonBone(const Placement& bone);

/// Changes nothing unless the message has all of position, rotation and scale.
void SetLocalTransform(const pb::NodeTransform& message, Transform& node);

// ---- Poses

pb::Frame ArchiveFrame(std::span<const pb::NodeTransform> nodes);
pb::PoseLibItem ArchivePoseLibItem(std::string name, pb::Frame frame);
/// Throws when two items have the same name.
pb::PoseLib ArchivePoseLib(std::string name, std::span<const pb::PoseLibItem> items);

// ---- Colours

Color Color256ToColor(const pb::Color256& color);
std::array<float, 4> Color256ToFloat01(const pb::Color256& color);
/// Keeps the channels at 0 to 255, which is how camera backgrounds carry them.
Color Color256ToColor32(const pb::Color256& color);
/// Multiplies by 255 and truncates, without clamping.
pb::Color256 Color32ToColor256(Color color);

// ---- Painting layers

/// The box around the layer's mask polygon; an empty rectangle when it has no point.
Rect MaskToRect(const pb::KuvoLayer2D& layer);

/// Visits the layer and then those below it, depth first.
void ForeachNodes(const pb::KuvoLayer2D& root, const std::function<void(const pb::KuvoLayer2D&)>& action);

}  // namespace Kuvo3::ProtocalTools
