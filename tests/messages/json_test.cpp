/*
 * Checks ToJson against exact texts, FromJson on partial, repeated and faulty input, and then both
 * together on every top-level message of six schema files. For that round trip Fill sets the
 * fields through reflection, so a field added to one of these schemas is covered without a change
 * here.
 */
#include "messages/json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "messages/Command.pb.h"
#include "messages/KuvoAIArchive.pb.h"
#include "messages/KuvoCreateArchive.pb.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "messages/equality.h"
#include "messages/unpack.h"

namespace Kuvo3 {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Json, KeepsTheSchemasNamesAndShowsDefaults) {
    EXPECT_EQ(ToJson(pb::KuvoContent()), R"({"name":"","only_id":"","points":[],"baseData":[]})");

    // A value without a name in the enum is written as its number, so it is not lost.
    pb::Command command;
    command.set_main(static_cast<pb::Command::Method>(200));
    EXPECT_EQ(ToJson(command), R"({"main":200})");

    pb::KuvoContent content;
    // One Any lies inside another, and each must show its type and the defaults of its content.
    content.add_basedata()->mutable_data()->PackFrom(pb::Size());
    command.set_main(pb::Command::Unknow);
    command.mutable_details()->PackFrom(content);
    EXPECT_EQ(ToJson(command),
              R"({"main":"Unknow","details":{"@type":"type.googleapis.com/kuvo3.KuvoContent","name":"","only_id":"",)"
              R"("points":[],"baseData":[{"index":0,)"
              R"("data":{"@type":"type.googleapis.com/kuvo3.Size","width":0,"height":0}}]}})");
}

TEST(Json, ReadingReplacesTheMessageAndMergesRepeatedKeys) {
    pb::FaceAnimData data;
    // The old name has to be gone after reading, although the JSON does not mention it. Key 2
    // comes twice: the later 0.5 takes the place of the first entry, ahead of key 0, whose missing
    // value reads as 0.
    data.set_blendshapename("stale");
    FromJson(R"({"weights": [{"key": 2, "value": 1}, {"key": 0}, {"key": 2, "value": 0.5}]})", data);
    EXPECT_EQ(ToJson(data), R"({"blendShapeName":"","weights":[{"key":2,"value":0.5},{"key":0,"value":0}]})");
}

TEST(Json, ErrorsNameTheFault) {
    // In turn: an unknown field, an unknown enum name, an unknown type, a wrong value inside an
    // Any, and a text that breaks off, where the message type is all there is to name.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"mian": 1})", "mian"},
        {R"({"main": "AddActress"})", "AddActress"},
        {R"({"details": {"@type": "type.googleapis.com/kuvo3.Nothing"}})", "kuvo3.Nothing"},
        {R"({"details": {"@type": "type.googleapis.com/kuvo3.Size", "width": "wide"}})", "wide"},
        {R"({"main": )", "not a valid kuvo3.Command"},
    };
    for (const auto& [json, fault] : cases) {
        const std::string_view text = json;
        EXPECT_THAT([&] { FromJson<pb::Command>(text); }, ThrowsMessage<MessageError>(HasSubstr(fault))) << json;
    }

    pb::Command command;
    // Writing fails as well when the packed type is unknown, since its bytes cannot be turned into
    // fields.
    command.mutable_details()->set_type_url("type.googleapis.com/kuvo3.Nothing");
    command.mutable_details()->set_value("x");
    EXPECT_THAT([&] { ToJson(command); }, ThrowsMessage<MessageError>(HasSubstr("kuvo3.Nothing")));
}

/// Gives each field a value of its own, and each list one element.
void Fill(Message& message, int depth) {
    using R = google::protobuf::Reflection;
    const R& reflection = *message.GetReflection();
    // Filled like other messages, an Any would get a made-up type name, which ToJson refuses. This
    // comes before the depth check, so an Any at the lowest level is packed too.
    if (auto* any = dynamic_cast<google::protobuf::Any*>(&message)) {
        any->PackFrom(FromJson<pb::KuvoContent>(R"({"only_id": "packed"})"));
        return;
    }
    // The depth ends the descent in messages that contain their own type. At 0 a message is left
    // empty, but it is still present in its parent.
    for (int i = 0; depth > 0 && i < message.GetDescriptor()->field_count(); ++i) {
        const FieldDescriptor* field = message.GetDescriptor()->field(i);
        // The setter and the adder of one type have the same signature, so either can be picked at
        // run time and called through one expression.
        const auto put = [&](auto set, auto add, auto value) {
            (reflection.*(field->is_repeated() ? add : set))(&message, field, value);
        };
        switch (field->cpp_type()) {
            // The values depend on the index of the field, -1 for the first and -2 for the second,
            // so two fields that changed places would be noticed.
            case FieldDescriptor::CPPTYPE_INT32: put(&R::SetInt32, &R::AddInt32, -1 - i); break;
            // These lie far above 2^53, so passing through a double would alter them.
            case FieldDescriptor::CPPTYPE_INT64: put(&R::SetInt64, &R::AddInt64, INT64_MAX - i); break;
            // A third comes back bit for bit only if enough digits are written.
            case FieldDescriptor::CPPTYPE_FLOAT: put(&R::SetFloat, &R::AddFloat, (i + 1) / 3.0f); break;
            case FieldDescriptor::CPPTYPE_BOOL: put(&R::SetBool, &R::AddBool, true); break;
            case FieldDescriptor::CPPTYPE_ENUM: put(&R::SetEnumValue, &R::AddEnumValue, 1); break;
            case FieldDescriptor::CPPTYPE_STRING: put(&R::SetString, &R::AddString, "角色" + field->name()); break;
            case FieldDescriptor::CPPTYPE_MESSAGE:
                Fill(field->is_repeated() ? *reflection.AddMessage(&message, field)
                                          : *reflection.MutableMessage(&message, field),
                     depth - 1);
                break;
            // A field of a type not handled above fails the test, so it cannot slip through
            // unfilled.
            default: ADD_FAILURE() << "Cannot fill " << field->full_name();
        }
    }
}

// Field names that begin with a capital or hold an underscore are easily lost on the way.
TEST(Json, EveryMessageSurvivesTheRoundTrip) {
    for (const auto* sample :
         {pb::Size::descriptor(), pb::KuvoScene::descriptor(), pb::DelObject::descriptor(),
          pb::OpenPainting::descriptor(), pb::KuvoAIArchive::descriptor(), pb::KuvoCreateArchive::descriptor()}) {
        // Each sample only leads to its file, whose messages are then all taken.
        for (int i = 0; i < sample->file()->message_type_count(); ++i) {
            const auto& type = *sample->file()->message_type(i);
            const auto written = NewMessage(type), read = NewMessage(type);
            // Three levels get values; messages below them stay empty.
            Fill(*written, 3);
            FromJson(ToJson(*written), *read);
            EXPECT_TRUE(MessagesEqual(*written, *read)) << type.name();
        }
    }
}

}  // namespace
}  // namespace Kuvo3
