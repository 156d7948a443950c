/*
 * Checks how an Any is turned back into a message, both by a type known at compile time and by the
 * type its URL names. Packed builds the Any by hand, so that a URL and bytes that no serializer
 * would pair can be tried.
 */
#include "messages/unpack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "messages/Common.pb.h"
#include "messages/wire_bytes.h"

namespace Kuvo3 {
namespace {

using testing::HasSubstr;
using testing::StrEq;
using testing::ThrowsMessage;

google::protobuf::Any Packed(const std::string& url, const std::string& hex = "") {
    google::protobuf::Any any;
    any.set_type_url(url);
    any.set_value(Hex(hex));
    return any;
}

TEST(Unpack, ComparesOnlyTheNameAfterTheLastSlash) {
    // The bytes give field 1 twice, first packed (0A 01 07) and then as a plain varint (08 09). A
    // parser must accept both forms and join them into 7, 9.
    const auto any = Packed("example.org/types/kuvo3.GroupExt", "0A 01 07 08 09");
    EXPECT_THAT(Unpack<pb::GroupExt>(any).childs(), testing::ElementsAre(7, 9));
    EXPECT_EQ(UnpackByTypeUrl(any)->ShortDebugString(), "childs: 7 childs: 9");
}

TEST(Unpack, NamesBothTypesWhenTheyDiffer) {
    // A matching ending is not enough: after the slash, the third URL names not.kuvo3.GroupExt.
    // The second has the right name but no slash.
    for (const std::string url : {"type.googleapis.com/kuvo3.LightExt", "kuvo3.GroupExt", "a/not.kuvo3.GroupExt", ""}) {
        EXPECT_THAT([&] { Unpack<pb::GroupExt>(Packed(url)); },
                    ThrowsMessage<MessageError>(
                        StrEq("Full type name for GroupExt is kuvo3.GroupExt; Any message's type url is " + url)));
    }
    EXPECT_THAT([] { UnpackByTypeUrl(Packed("a/kuvo3.Nothing")); },
                ThrowsMessage<MessageError>(HasSubstr("a/kuvo3.Nothing")));
}

TEST(Unpack, RefusesMalformedBytes) {
    // Cut short, field number 0, no such wire type, a stray end of group, and a path in Shift-JIS.
    for (const char* hex : {"0A 05 61", "00 01", "0F", "0C", "0A 02 82 A0"}) {
        const auto any = Packed("a/kuvo3.NodeTransform", hex);
        EXPECT_THAT([&] { Unpack<pb::NodeTransform>(any); },
                    ThrowsMessage<MessageError>(HasSubstr("not a valid kuvo3.NodeTransform")))
            << hex;
        EXPECT_THROW(UnpackByTypeUrl(any), MessageError) << hex;
    }
}

}  // namespace
}  // namespace Kuvo3
