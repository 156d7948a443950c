/*
 * Checks MessagesEqual on pairs of messages, most of them written in text format and parsed by
 * Equal, the last ones built from raw wire bytes. The pairs pin down where it is strict, as with
 * the bits of a float or the order of a list, and where it is lenient, as with the order of map
 * entries.
 */
#include "messages/equality.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include "messages/Painting.pb.h"
#include "messages/Resources.pb.h"
#include "messages/unpack.h"
#include "messages/wire_bytes.h"

namespace Kuvo3 {
namespace {

/// Reads the text format, which leaves repeated map keys as they are.
template <typename T>
bool Equal(const std::string& first, const std::string& second) {
    // A text that does not parse is reported, yet the comparison still runs on what was read. Both
    // directions are compared, so a check that walks only the fields of its first argument shows
    // up even where the expected result is right one way round.
    T a, b;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(first, &a));
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(second, &b));
    EXPECT_EQ(MessagesEqual(a, b), MessagesEqual(b, a));
    return MessagesEqual(a, b);
}

// NaN equals itself here, unlike with the == of floats, and -0.0 differs from 0 and from an unset
// field, whose value is 0. 1.0000001 parses to the float right after 1, so no tolerance is
// allowed.
TEST(MessagesEqual, ComparesFloatsByTheirBits) {
    EXPECT_TRUE(Equal<pb::KuvoLayer2D>("opacity: nan mask: [nan, 1]", "opacity: nan mask: [nan, 1]"));
    EXPECT_FALSE(Equal<pb::KuvoLayer2D>("opacity: -0.0", ""));
    EXPECT_FALSE(Equal<pb::KuvoLayer2D>("mask: [1, -0.0]", "mask: [1, 0]"));
    EXPECT_FALSE(Equal<pb::KuvoLayer2D>("opacity: 1", "opacity: 1.0000001"));
}

TEST(MessagesEqual, NoticesAnyDifference) {
    for (const char* change : {"path: 'a'", "blendMode: 1", "shape: 77", "visible: true", "bgColor {}", "nodes {}"}) {
        // The change sits one level down, so it is found only if child messages are compared too.
        // An empty bgColor differs from a missing one by its presence alone.
        const std::string layer = std::string("nodes {") + change + "}";
        EXPECT_TRUE(Equal<pb::KuvoLayer2D>(layer, layer)) << change;
        EXPECT_FALSE(Equal<pb::KuvoLayer2D>(layer, "nodes {}")) << change;
    }
    EXPECT_FALSE(Equal<pb::GroupExt>("childs: [1, 2]", "childs: [2, 1]"));
    // Both are empty, so only their types can tell them apart.
    EXPECT_FALSE(MessagesEqual(pb::Size(), pb::Position()));
}

TEST(MessagesEqual, ComparesMapsByKey) {
    const std::string one = "frames {key: 1 value {time: 1}}", two = "frames {key: 2 value {time: 2}}";
    const std::string stale = "frames {key: 1 value {time: 9}}";
    EXPECT_TRUE(Equal<pb::KuvoCurve>(one + two, two + one));
    // Key 1 appears twice and its later value counts: time 1 replaces the stale 9, which leaves
    // the same two entries. With the stale one last, as below, the result is 9 and differs.
    EXPECT_TRUE(Equal<pb::KuvoCurve>(stale + two + one, one + two));
    EXPECT_TRUE(Equal<pb::KuvoCurve>("frames {key: 1}", "frames {key: 1 value {}}"));
    EXPECT_FALSE(Equal<pb::KuvoCurve>(one + stale, one));
    EXPECT_FALSE(Equal<pb::KuvoCurve>(one + two, one));
    // Both have one entry, so comparing the sizes would not be enough.
    EXPECT_FALSE(Equal<pb::KuvoCurve>("frames {key: 1}", "frames {key: 2}"));
}

TEST(MessagesEqual, LooksInsideAnAny) {
    const auto packed = [](const std::string& type, const std::string& text) {
        return "ext {[type.googleapis.com/kuvo3." + type + "] {" + text + "}}";
    };
    const std::string one = "frames {key: 1}", two = "frames {key: 2}";
    // The packed bytes differ in the order of the entries, so comparing them as they stand would
    // fail; the content has to be unpacked first.
    EXPECT_TRUE(Equal<pb::ArchiveNode>(packed("KuvoCurve", one + two), packed("KuvoCurve", two + one)));
    EXPECT_FALSE(Equal<pb::ArchiveNode>(packed("KuvoCurve", one), packed("KuvoCurve", two)));
    EXPECT_FALSE(Equal<pb::ArchiveNode>(packed("Size", ""), packed("Position", "")));

    // This type is not in the schemas and cannot be unpacked, which leaves its bytes to be
    // compared.
    const std::string foreign = "ext {type_url: 'a/b.C' value: 'x'}";
    EXPECT_TRUE(Equal<pb::ArchiveNode>(foreign, foreign));
    EXPECT_FALSE(Equal<pb::ArchiveNode>(foreign, "ext {type_url: 'a/b.C' value: 'y'}"));
}

TEST(MessagesEqual, ComparesUnknownFieldsNumberByNumber) {
    const auto size = [](const char* hex) { return Parse<pb::Size>(Hex(hex)); };
    // 18 01 is field 3 with the value 1, and 20 02 is field 4 with the value 2. The order between
    // two numbers does not matter, but the order of the values under one number does.
    EXPECT_TRUE(MessagesEqual(size("18 01 20 02"), size("20 02 18 01")));
    EXPECT_FALSE(MessagesEqual(size("18 01 18 02"), size("18 02 18 01")));
    EXPECT_FALSE(MessagesEqual(size("18 01"), size("")));
}

}  // namespace
}  // namespace Kuvo3
