/*
 * Turns engine values into messages and back, packs commands for the bridge and stores messages as
 * files. Sent and queued commands are built by the same `PackCmd` overloads and differ only in the
 * `NativeBridge` function that takes the bytes. Reading and writing files share `ParseFile`, so
 * bytes that would not parse again never replace a file. The file functions turn exceptions into a
 * log entry and `false`, while `ArchivePoseLib` lets its own reach the caller.
 */
#include "core/bus/protocal_tools.h"

#include <climits>

#include <google/protobuf/io/coded_stream.h>

#include "core/bus/native_bridge.h"
#include "core/bus/valid_text.h"
#include "messages/ordered_map.h"
#include "platform/io/files.h"
#include "platform/io/path_text.h"

namespace Kuvo3::ProtocalTools {
namespace {

/// How deep the messages of a file may nest. Scenes nest a message for each object attached to another, and files
/// made before attaching was bounded can be deeper than a reader lets messages nest by default.
constexpr int kDeepestInFile = 400;

// On failure the message is emptied before the throw, so a caller that catches the error holds no
// half-read content. Whatever the message held before is lost either way.
void ParseFile(std::string_view bytes, google::protobuf::Message& message) {
    // The stream counts in `int`, so a larger size is capped here to keep the cast from going
    // negative. The range test below then refuses such input instead of parsing its first part.
    google::protobuf::io::CodedInputStream stream(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                  static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX)));
    stream.SetRecursionLimit(kDeepestInFile);
    // A parse can succeed and still stop early at an end-group tag, which is why the stream is
    // also asked whether it consumed everything.
    if (!std::in_range<int>(bytes.size()) || !message.ParseFromCodedStream(&stream) ||
        !stream.ConsumedEntireMessage()) {
        message.Clear();
        throw MessageError("The " + std::to_string(bytes.size()) + " bytes are not a valid " + message.GetTypeName() +
                           ": they are cut short, malformed, nested too deep or hold text that is not UTF-8");
    }
    NormalizeMaps(message);
}

}  // namespace

// The payload travels in an `Any`, already serialized, so its texts are repaired in the finished
// bytes and not in the `Command` object.
std::string PackCmd(pb::Command::Method method, const google::protobuf::Message& message) {
    pb::Command command;
    command.set_main(method);
    command.mutable_details()->PackFrom(message);
    std::string bytes = command.SerializeAsString();
    // Texts come from files, servers and libraries' messages that quote them; one bad byte and no host could read it.
    if (MakeTextValid(bytes, *pb::Command::descriptor())) {
        LogWarning("A {} quoted bytes that are not UTF-8, which are replaced", pb::Command::Method_Name(method));
    }
    return bytes;
}

// Only the method is set, so there is no text to repair and `details` stays absent.
std::string PackCmd(pb::Command::Method method) {
    pb::Command command;
    command.set_main(method);
    return command.SerializeAsString();
}

void SendProtocal(pb::Command::Method method, const google::protobuf::Message& message) {
    NativeBridge::SendProtocal(PackCmd(method, message));
}

void SendProtocal(pb::Command::Method method) { NativeBridge::SendProtocal(PackCmd(method)); }

// The handlers run when a later frame drains the queue, not within this call.
void QueueProtocal(pb::Command::Method method, const google::protobuf::Message& message) {
    NativeBridge::RecvProtocal(PackCmd(method, message));
}

void QueueProtocal(pb::Command::Method method) { NativeBridge::RecvProtocal(PackCmd(method)); }

Any Pack(const google::protobuf::Message& message) {
    Any packed;
    packed.PackFrom(message);
    return packed;
}

bool WriteMsgToFile(const std::filesystem::path& path, const google::protobuf::Message& message) {
    if (HoldsNul(path.native())) {
        LogError("Cannot write {}: the path holds a NUL character", ShownPath(path.native()));
        return false;
    }
    try {
        std::string bytes;
        if (!message.SerializeToString(&bytes)) throw Error("{} is too large to be stored", path.string());
        // Text that is not UTF-8 is written without complaint but never read again, so it must not replace a good file.
        try {
            // Parses into a fresh message of the same type, which is then dropped; only the
            // absence of an error counts. This also refuses messages nested deeper than
            // `kDeepestInFile`.
            ParseFile(bytes, *NewMessage(*message.GetDescriptor()));
        } catch (const MessageError&) {
            throw Error("{} was not written, because it could not be read back", path.string());
        }
        WriteFile(path, bytes);
        return true;
    } catch (const std::exception& failure) {
        LogError("{}", failure.what());
        return false;
    }
}

// A path that is refused or names no regular file leaves `message` untouched; bytes that fail to
// parse leave it empty.
bool ReadMsgFromFile(const std::filesystem::path& path, google::protobuf::Message& message) {
    // Cut short at its NUL, the path would name another file.
    if (HoldsNul(path.native())) {
        LogError("Cannot read {}: the path holds a NUL character", ShownPath(path.native()));
        return false;
    }
    // This test stands outside the `try`, so it uses the overload that does not throw for file
    // system errors. Such an error gives `false` and is logged as a file not found.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        LogError("Cant Find {}", path.string());
        return false;
    }
    try {
        ParseFile(AsText(ReadFile(path, kLargestMessageFile)), message);
        return true;
    } catch (const std::exception& failure) {
        LogError("{}: {}", path.string(), failure.what());
        return false;
    }
}

Vec3 StructToVector3(const pb::Position& position) { return {position.x(), position.y(), position.z()}; }

// An absent rotation gives 0, 0, 0, 0, which is not the identity 0, 0, 0, 1. `SetLocalTransform`
// checks for presence before it calls this.
Quat StructToQuaternion(const pb::Position& rotation) {
    return {rotation.x(), rotation.y(), rotation.z(), rotation.w()};
}

pb::Position Vector3ToStruct(Vec3 v) { return QuaternionToStruct({v.x, v.y, v.z, 0}); }

pb::Position QuaternionToStruct(Quat q) {
    // Adding zero turns -0 into 0, which the wire format leaves out: equal values are then stored as equal bytes.
    pb::Position message;
    message.set_x(q.x + 0.0f);
    message.set_y(q.y + 0.0f);
    message.set_z(q.z + 0.0f);
    message.set_w(q.w + 0.0f);
    return message;
}

pb::NodeTransform ArchiveLocalTransform(const Transform& node) { return ArchiveSkeletonBone(node.Local()); }

// The message does not record that its values are in world space, so its reader has to know.
pb::NodeTransform ArchiveWorldTransform(const Transform& node) {
    return ArchiveSkeletonBone({node.Position(), node.Rotation(), node.WorldScale()});
}

// Going through the `mutable_` accessors makes all three parts present even when their numbers are
// all zero. Without that, `SetLocalTransform` would ignore a bone that rests at 0, 0, 0.
pb::NodeTransform ArchiveSkeletonBone(const Placement& bone) {
    pb::NodeTransform message;
    *message.mutable_position() = Vector3ToStruct(bone.position);
    *message.mutable_rotation() = QuaternionToStruct(bone.rotation);
    *message.mutable_scale() = Vector3ToStruct(bone.scale);
    return message;
}

// Applying a partial message would read its missing parts as zero: without a scale, the node would
// shrink to nothing.
void SetLocalTransform(const pb::NodeTransform& message, Transform& node) {
    if (!message.has_position() || !message.has_rotation() || !message.has_scale()) return;
    node.SetLocal({StructToVector3(message.position()), StructToQuaternion(message.rotation()),
                   StructToVector3(message.scale())});
}

pb::Frame ArchiveFrame(std::span<const pb::NodeTransform> nodes) {
    pb::Frame frame;
    frame.mutable_nodes()->Add(nodes.begin(), nodes.end());
    return frame;
}

pb::PoseLibItem ArchivePoseLibItem(std::string name, pb::Frame frame) {
    pb::PoseLibItem item;
    item.set_name(std::move(name));
    *item.mutable_pose() = std::move(frame);
    return item;
}

pb::PoseLib ArchivePoseLib(std::string name, std::span<const pb::PoseLibItem> items) {
    pb::PoseLib library;
    library.set_name(std::move(name));
    for (const pb::PoseLibItem& item : items) {
        if (MapFind(library.list(), item.name())) {
            // `name` has been moved from by now, so the text takes it from the library.
            throw Error("The pose library \"{}\" would hold \"{}\" twice", library.name(), item.name());
        }
        MapSet(*library.mutable_list(), item.name(), item);
    }
    return library;
}

Color Color256ToColor(const pb::Color256& color) {
    return Color::FromBytes(color.r(), color.g(), color.b(), color.a());
}

// The binding follows the order of the members of `Color`, which must stay r, g, b, a.
std::array<float, 4> Color256ToFloat01(const pb::Color256& color) {
    const auto [r, g, b, a] = Color256ToColor(color);
    return {r, g, b, a};
}

Color Color256ToColor32(const pb::Color256& color) {
    return {static_cast<float>(color.r()), static_cast<float>(color.g()), static_cast<float>(color.b()),
            static_cast<float>(color.a())};
}

// Undoes `Color256ToColor`, not `Color256ToColor32`: a channel kept at 255 would come out as
// 65025. A channel of 0.5 gives 127.5, stored as 127.
pb::Color256 Color32ToColor256(Color color) {
    pb::Color256 message;
    message.set_r(ToInt(color.r * 255));
    message.set_g(ToInt(color.g * 255));
    message.set_b(ToInt(color.b * 255));
    message.set_a(ToInt(color.a * 255));
    return message;
}

// The mask is a flat list of x and y in turn, so the parity of the index picks the axis. For 3, 1,
// 7, 4, 5, 9 the box runs from (3, 1) to (7, 9).
Rect MaskToRect(const pb::KuvoLayer2D& layer) {
    const auto& mask = layer.mask();
    if (mask.size() < 2) return {};
    // Starting from the first point, not from zero, keeps the origin out of a box that does not
    // reach it.
    Vec2 low{mask[0], mask[1]}, high = low;
    for (int i = 0; i < mask.size(); ++i) {
        low[i % 2] = std::min(low[i % 2], mask[i]);
        high[i % 2] = std::max(high[i % 2], mask[i]);
    }
    return Rect::Between(low, high);
}

// A root A with children B and D, where B holds C, is visited as A, B, C, D. The recursion goes as
// deep as the layers nest.
void ForeachNodes(const pb::KuvoLayer2D& root, const std::function<void(const pb::KuvoLayer2D&)>& action) {
    action(root);
    for (const pb::KuvoLayer2D& child : root.nodes()) ForeachNodes(child, action);
}

}  // namespace Kuvo3::ProtocalTools
