#include "messages/payload_types.h"

#include <array>

#include "messages/Animation.pb.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "messages/Resources.pb.h"

namespace Kuvo3 {

using google::protobuf::Descriptor;

namespace {

using PayloadTable = std::array<const Descriptor*, pb::Command::Method_ARRAYSIZE>;

/// A method carries the message of its own name, if there is one.
PayloadTable BuildPayloadTable() {
    PayloadTable table{};
    // Each schema is reached through one of its classes, which also makes the linker keep it.
    for (const auto* schema : {pb::KeyFrame::descriptor()->file(), pb::SelectObject::descriptor()->file(),
                               pb::OpenPainting::descriptor()->file(), pb::LoadAsset::descriptor()->file()}) {
        for (int i = 0; i < schema->message_type_count(); ++i) {
            const Descriptor* type = schema->message_type(i);
            if (pb::Command::Method method; pb::Command::Method_Parse(type->name(), &method)) table[method] = type;
        }
    }
    table[pb::Command::SetCameraHollowOutMask] = pb::CameraHollowOutMask::descriptor();
    table[pb::Command::RecordSetData] = pb::RecordData::descriptor();
    return table;
}

}  // namespace

const Descriptor* PayloadType(pb::Command::Method method) {
    static const PayloadTable table = BuildPayloadTable();
    return pb::Command::Method_IsValid(method) ? table[method] : nullptr;
}

}  // namespace Kuvo3
