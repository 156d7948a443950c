/*
 * Turns described structs and enums into JSON text and back, and checks the text byte for byte.
 * Rig holds Joint, which holds Side, so one record takes nesting, a map, a fixed array and an
 * optional through the same calls. The later tests feed ParseRecord gaps and faults, and look at
 * the defaults or at the message that comes out.
 */
#include "platform/io/json.h"

#include "platform/base/ordered_map.h"
#include "support/fails_with.h"

namespace platform {
namespace {

enum class Side { Left, Right };
BOOST_DESCRIBE_ENUM(Side, Left, Right)

struct Joint {
    std::string name;
    Side side = Side::Left;
    float limit = 45;
    std::optional<Vec3> axis;
};
BOOST_DESCRIBE_STRUCT(Joint, (), (name, side, limit, axis))

struct Rig {
    std::vector<Joint> joints;
    OrderedMap<int, bool> locks;
    std::array<uint8_t, 2> range{};
};
BOOST_DESCRIBE_STRUCT(Rig, (), (joints, locks, range))

TEST(JsonRecords, AreWrittenInOrderAndReadBack) {
    // The second joint sets just its limit; the initialisers supply an empty name, Left and no
    // axis. JSON has no number for infinity, so it is written as a text.
    const Rig rig{{{"腕", Side::Right, 0.1f, Vec3{1, 2, 3}}, {.limit = INFINITY}}, {{9, true}, {2, false}}, {0, 255}};
    const std::string text = R"({"joints":[{"name":"腕","side":1,"limit":0.1,"axis":{"x":1.0,"y":2.0,"z":3.0}},)"
                             R"({"name":"","side":0,"limit":"Infinity","axis":null}],)"
                             R"("locks":{"9":true,"2":false},"range":[0,255]})";
    EXPECT_EQ(ToText(ToJson(rig)), text);
    // Comparing texts covers reading and writing at once. The key 9 stays ahead of 2 because the
    // map keeps the order of insertion.
    EXPECT_EQ(ToText(ToJson(ParseRecord<Rig>(text, "rig.json"))), text);
    EXPECT_EQ(ToJson(Side::Right, EnumForm::Name), "Right");

    constexpr float kLargest = std::numeric_limits<float>::max();
    EXPECT_EQ(ParseRecord<float>(ToText(ToJson(kLargest)), "a"), kLargest);
}

TEST(JsonRecords, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    // A null is accepted for a member that is no optional, and the bracket in the comment does not
    // open an array.
    const auto joint = ParseRecord<Joint>(R"({"side": "Right", /* [ */ "extra": [1], "name": null})", "a");
    EXPECT_EQ(joint.side, Side::Right);
    EXPECT_EQ(joint.limit, 45);
    EXPECT_FALSE(joint.axis);
}

TEST(JsonRecords, ErrorsNameTheSourceThePlaceAndTheFault) {
    // Each input is paired with a part of its message. 256 is one more than a uint8_t holds, and
    // one element does not fill an array of two.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"joints": [{}, {"limit": "wide"}]})", R"(joints[1].limit: expected a number in range but found "wide")"},
        {R"({"joints": [{"side": "Up"}]})", "joints[0].side: expected a known name"},
        {R"({"range": [1, 256]})", "range[1]: expected a whole number in range"},
        {R"({"range": [1.5, 2]})", "range[0]"},
        {R"({"range": [1]})", "expected 2 elements"},
        {"null", "expected an object"},
        {"{\n\"joints\": [", "line 2"},
        {"", "not valid JSON"},
        {std::string(100'000, '['), "nested"},
    };
    for (const auto& entry : cases) {
        EXPECT_THAT([&] { ParseRecord<Rig>(entry.first, "rig.json"); }, FailsWith("rig.json", entry.second));
    }
    // The brackets stand inside a text, after an escaped quote that does not end it, so they are
    // not nesting.
    EXPECT_NO_THROW(ParseJson("\"\\\"" + std::string(1000, '[') + '"', "brackets in a text"));
}

}  // namespace
}  // namespace platform
