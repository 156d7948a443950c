// Hosts and stored scenes depend on these bytes.

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "messages/Animation.pb.h"
#include "messages/ClientLayerOperate.pb.h"
#include "messages/Command.pb.h"
#include "messages/KuvoAIArchive.pb.h"
#include "messages/KuvoCreateArchive.pb.h"
#include "messages/Operation.pb.h"
#include "messages/QuadLayerLinked.pb.h"
#include "messages/equality.h"
#include "messages/json.h"
#include "messages/ordered_map.h"
#include "messages/unpack.h"
#include "messages/wire_bytes.h"

namespace Kuvo3 {
namespace {

namespace protobuf = google::protobuf;

// Checks both directions: the message read from JSON must serialize to exactly these bytes, and
// the bytes must parse back to an equal message.
template <typename T>
void ExpectEncoding(std::string_view json, const std::string& bytes) {
    SCOPED_TRACE(json);
    const T message = FromJson<T>(json);
    EXPECT_EQ(message.SerializeAsString(), bytes);
    EXPECT_TRUE(MessagesEqual(Parse<T>(bytes), message));
}

TEST(WireFormat, CommandHoldsItsMethodAndPackedPayload) {
    pb::EditCreateSettings settings;
    settings.set_optvalue(45216);
    pb::Command command;
    command.set_main(pb::Command::EditCreateSettings);
    command.mutable_details()->PackFrom(settings);

    // 08 51 is field 1 with method 81, and 12 34 opens a payload of 52 bytes: 2 + 44 for the URL,
    // 2 + 4 for the value. In that value 45216 takes three varint bytes, A0 E1 02, low seven bits
    // first.
    EXPECT_EQ(command.SerializeAsString(),
              Hex("08 51 12 34 0A 2C") + "type.googleapis.com/kuvo3.EditCreateSettings" + Hex("12 04 10 A0 E1 02"));
}

TEST(WireFormat, KnownMessagesHaveKnownBytes) {
    // A field that holds its default, here the enum's zero value, is not written, so the message
    // is empty. A submessage that is set but empty, as in NodeTransform below, does leave its tag
    // and a zero length.
    ExpectEncoding<pb::Command>(R"({"main": "Unknow"})", "");
    ExpectEncoding<pb::GroupExt>(R"({"childs": [1, 2, 300]})", Hex("0A 04 01 02 AC 02"));
    ExpectEncoding<pb::KeyFrameList>(R"({"keys": [0, 24, 48]})", Hex("0A 03 00 18 30"));
    ExpectEncoding<pb::NodeTransform>(R"({"position": {}})", Hex("12 00"));
    ExpectEncoding<pb::LightNode>(R"({"lType": "Point", "hideShadows": true})", Hex("80 01 02 C8 01 01"));
    // The signed fields in this case and the next two use zigzag encoding, which maps -1 to 1, 1
    // to 2, -2 to 3 and 2 to 4. With plain varints -1 would take ten bytes.
    ExpectEncoding<pb::KuvoCreateArchive>(R"({"createUserUID": -1})", Hex("30 01"));
    ExpectEncoding<pb::KuvoAIArchive>(R"({"consistency": true, "refWeight": 1})", Hex("80 01 01 B0 01 02"));
    ExpectEncoding<pb::KuvoAIArchive>(R"({"createTime": "-2", "updateTime": "2"})", Hex("28 03 30 04"));
    // Empty elements of a repeated field keep their place, as 12 00 here and 0A 00 in the next
    // case.
    ExpectEncoding<pb::QuadLayerLinked>(R"({"quadBottomLayer": ["", "a"]})", Hex("12 00 12 01 61"));
    ExpectEncoding<pb::ClientLayerOperateSaveData>(R"({"operateList": [{"operateType": "COLOR_TAG"}, {}]})",
                                                   Hex("0A 02 08 0A 0A 00"));
    // Entries keep the order in which they were given, b before a, and an empty value is still
    // written as 12 00.
    ExpectEncoding<pb::KuvoCreateArchive>(
        R"({"functionLimitations": [{"key": "b", "value": {"layerUUID": ["x"]}}, {"key": "a", "value": {}}]})",
        Hex("7A 08 0A 01 62 12 03 0A 01 78  7A 05 0A 01 61 12 00"));
    // An Any inside an Any: the lengths nest as 94 for details, 43 for its value and 39 for msg.
    // The width 1 is a little-endian float, 00 00 80 3F.
    ExpectEncoding<pb::Command>(
        R"({"main": "EditCameraPostEffects", "details": {"@type": "type.googleapis.com/kuvo3.EditCameraPostEffects",
            "cameraIndex": 3, "msg": {"@type": "type.googleapis.com/kuvo3.Size", "width": 1}}})",
        Hex("08 3E 12 5E 0A 2F") + "type.googleapis.com/kuvo3.EditCameraPostEffects" + Hex("12 2B 08 03 22 27 0A 1E") +
            "type.googleapis.com/kuvo3.Size" + Hex("12 05 0D 00 00 80 3F"));
}

TEST(WireFormat, UnknownFieldsAndMethodsComeBackUnchanged) {
    // Methods 36 and 200 are unassigned, and Command has no field 3 or 9.
    for (const char* text : {"08 24", "08 C8 01", "08 04 18 07 4A 02 68 69"}) {
        EXPECT_EQ(Parse<pb::Command>(Hex(text)).SerializeAsString(), Hex(text)) << text;
    }
    // Field 3 comes first in the input but last in the output, since unknown fields are written
    // after the known ones. The copy shows that they survive copying as well.
    const auto light = Parse<pb::LightNode>(Hex("18 05 80 01 02"));
    EXPECT_EQ(pb::LightNode(light).SerializeAsString(), Hex("80 01 02 18 05"));
}

TEST(WireFormat, MapsAreExchangedWithASchemaThatHasRealMaps) {
    // The other side declares field 5 as a true map, while this side reads it as a repeated list
    // of entries. Both have the same wire form, and the differing field names do not matter
    // because only numbers are sent.
    protobuf::FileDescriptorProto schema;
    ASSERT_TRUE(protobuf::TextFormat::ParseFromString(R"(
        name: "host.proto" syntax: "proto3"
        message_type {
            name: "Frame"
            field { name: "drives" number: 5 label: LABEL_REPEATED type_name: "DrivesEntry" }
            nested_type {
                name: "DrivesEntry" options { map_entry: true }
                field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
                field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
            }
        })",
                                                      &schema));
    // The message depends on its factory and descriptor pool, so the pool and factory are declared
    // first and destroyed last.
    protobuf::DescriptorPool pool;
    const protobuf::Descriptor* type = pool.BuildFile(schema)->message_type(0);
    ASSERT_TRUE(type->field(0)->is_map());
    protobuf::DynamicMessageFactory factory;
    const std::unique_ptr<protobuf::Message> theirs(factory.GetPrototype(type)->New());
    ASSERT_TRUE(protobuf::TextFormat::ParseFromString(
        R"(drives {key: "fist" value: 70} drives {key: "" value: -1} drives {key: "toe" value: 0})", theirs.get()));

    auto ours = Parse<pb::Frame>(theirs->SerializeAsString());
    ASSERT_EQ(ours.handandfootdrives_size(), 3);
    // Looked up by key, because a real map may serialize its entries in any order.
    EXPECT_EQ(MapAt(ours.handandfootdrives(), "fist"), 70);
    EXPECT_EQ(MapAt(ours.handandfootdrives(), ""), -1);
    EXPECT_EQ(MapAt(ours.handandfootdrives(), "toe"), 0);

    MapSet(*ours.mutable_handandfootdrives(), "fist", 5);
    ASSERT_TRUE(theirs->ParseFromString(ours.SerializeAsString()));
    // The text form of a map is sorted by key, which makes the comparison stable.
    EXPECT_EQ(theirs->ShortDebugString(),
              R"(drives { key: "" value: -1 } drives { key: "fist" value: 5 } drives { key: "toe" value: 0 })");
}

}  // namespace
}  // namespace Kuvo3
