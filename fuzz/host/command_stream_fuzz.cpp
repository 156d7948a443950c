// The command stream of a host: any commands, with any payloads, queued into a live engine between frames.
//
// An input is a list of commands. Each is a method number (two bytes), a choice of payload type (one byte: 0 for the
// method's own, 255 for none, and n for that of the n-th method), and the payload's bytes (`InputWriter::Sized`).
// The method number 0xFFFF runs a frame instead.

#include "messages/json.h"
#include "messages/payload_types.h"
#include "messages/unpack.h"
#include "support/engine_session.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

namespace {

constexpr uint16_t kRunFrame = 0xFFFF;
constexpr uint8_t kOwnType = 0, kNoPayload = 255;

const google::protobuf::Descriptor* ChosenType(pb::Command::Method method, uint8_t choice) {
    if (choice == kOwnType) return PayloadType(method);
    const google::protobuf::EnumDescriptor& methods = *pb::Command::Method_descriptor();
    return PayloadType(static_cast<pb::Command::Method>(methods.value(choice % methods.value_count())->number()));
}

std::string Packed(pb::Command::Method method, uint8_t choice, ByteView payload) {
    pb::Command command;
    command.set_main(method);
    const google::protobuf::Descriptor* type = choice == kNoPayload ? nullptr : ChosenType(method, choice);
    if (type) {
        command.mutable_details()->set_type_url("type.googleapis.com/" + type->full_name());
        command.mutable_details()->set_value(std::string(platform::AsText(payload)));
    }
    return command.SerializeAsString();
}

/// Appends a command with its own payload, written as JSON.
void Add(InputWriter& input, pb::Command::Method method, std::string_view json = "{}") {
    const google::protobuf::Descriptor* type = PayloadType(method);
    input.U16(static_cast<uint16_t>(method)).Byte(type ? kOwnType : kNoPayload);
    std::string bytes;
    if (type) {
        const std::unique_ptr<google::protobuf::Message> payload(NewMessage(*type));
        FromJson(json, *payload);
        bytes = payload->SerializeAsString();
    }
    input.Sized(bytes);
}

}  // namespace

std::vector<Bytes> Seeds() {
    using M = pb::Command;
    std::vector<Bytes> seeds;

    // A short session: a figure, posed, selected, copied and undone, seen through a camera.
    InputWriter session;
    Add(session, M::AddActor, R"({"id": "ch_mannequin"})");
    session.U16(kRunFrame).Byte(0).Sized("");
    Add(session, M::PlayPose, R"({"id": "pose_basic", "type": "Body"})");
    Add(session, M::PlayPose, R"({"id": "face_basic", "type": "PoseFace"})");
    Add(session, M::CopyObject, R"({"operType": "CopySelf"})");
    Add(session, M::CopyObject, R"({"operType": "Paste"})");
    Add(session, M::OperHistory, R"({"operType": "Last"})");
    Add(session, M::OperHistory, R"({"operType": "Next"})");
    Add(session, M::SetViewMode, R"({"mode": "Camera"})");
    Add(session, M::EditCameraNode, R"({"cameraIndex": 1, "operType": "SetLensFov", "optValue": 33})");
    Add(session, M::DisplayLayerOperation, R"({"operType": "CreateSelected"})");
    Add(session, M::OperPath, R"({"operType": "Create"})");
    seeds.push_back(session.bytes);

    // Every method once with an empty payload of its own type, a dozen to an input.
    const google::protobuf::EnumDescriptor& methods = *pb::Command::Method_descriptor();
    InputWriter group;
    for (int i = 0; i < methods.value_count(); ++i) {
        Add(group, static_cast<M::Method>(methods.value(i)->number()));
        if (i % 12 == 11 || i + 1 == methods.value_count()) seeds.push_back(std::exchange(group.bytes, {}));
    }
    return seeds;
}

void Run(ByteView input) {
    EngineSession& engine = EngineSession::Get();
    engine.StartOver();
    InputReader commands(input);
    while (!commands.AtEnd()) {
        const uint16_t method = commands.U16();
        const uint8_t choice = commands.Byte();
        const ByteView payload = commands.Sized();
        if (method == kRunFrame) {
            engine.RunFrames(1);
        } else {
            engine.Send(Packed(static_cast<pb::Command::Method>(method), choice, payload));
        }
    }
    engine.RunFrames(3);
}

}  // namespace Kuvo3::fuzz
