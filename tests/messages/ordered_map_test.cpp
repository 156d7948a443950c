#include "messages/ordered_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "messages/Resources.pb.h"
#include "messages/unpack.h"

namespace Kuvo3 {
namespace {

using Drives = google::protobuf::RepeatedPtrField<pb::Frame::HandAndFootDrivesItem>;

/// One entry for each letter, with its position as the value.
Drives DrivesNamed(std::string_view letters) {
    Drives drives;
    for (const char letter : letters) {
        auto* entry = drives.Add();
        entry->set_key(std::string(1, letter));
        entry->set_value(drives.size() - 1);
    }
    return drives;
}

std::string Spell(const Drives& drives) {
    std::string text;
    for (const auto& entry : drives) text += entry.key() + std::to_string(entry.value());
    return text;
}

TEST(OrderedMap, FindsTheLaterOfTwoEqualKeys) {
    const Drives drives = DrivesNamed("aba");
    EXPECT_EQ(MapAt(drives, "a"), 2);
    EXPECT_EQ(MapFind(drives, "c"), nullptr);
    EXPECT_THAT([&] { MapAt(drives, "c"); }, testing::ThrowsMessage<MessageError>(testing::HasSubstr("no key \"c\"")));
}

TEST(OrderedMap, SettingAndErasingKeepTheOrder) {
    Drives drives = DrivesNamed("cabadb");
    MapSet(drives, "a", 9);
    MapSet(drives, "e", 8);
    EXPECT_EQ(Spell(drives), "c0a9b2d4b5e8");
    EXPECT_TRUE(MapErase(drives, "b"));
    EXPECT_FALSE(MapErase(drives, "b"));
    EXPECT_EQ(Spell(drives), "c0a9d4e8");
}

TEST(OrderedMap, MessageValuesAreReplacedWholeAndAlwaysWritten) {
    pb::KuvoCurve curve;
    auto& frames = *curve.mutable_frames();
    MapSet(frames, 24, {}).mutable_value()->set_time(1);
    MapFind(frames, 24)->mutable_value()->set_weight(2);
    MapSet(frames, 0, MapAt(frames, 24));
    MapSet(frames, 24, {});
    EXPECT_EQ(curve.ShortDebugString(), "frames { key: 24 value { } } frames { value { time: 1 weight: 2 } }");
    EXPECT_THROW(MapAt(frames, 1), MessageError);
}

TEST(OrderedMap, ParsingPutsTheLaterValueInTheEarlierPlaceAtAnyDepth) {
    const std::pair<const char*, const char*> cases[] = {
        {"abacbad", "a5b4c3d6"}, {"abb", "a0b2"}, {"cba", "c0b1a2"}, {"", ""}};
    for (const auto& [letters, expected] : cases) {
        pb::ArchiveNode root;
        *root.add_nodes()->add_nodes()->mutable_frame()->mutable_handandfootdrives() = DrivesNamed(letters);
        const auto read = Parse<pb::ArchiveNode>(root.SerializeAsString());
        EXPECT_EQ(Spell(read.nodes(0).nodes(0).frame().handandfootdrives()), expected);
        EXPECT_FALSE(read.has_frame());
    }
}

}  // namespace
}  // namespace Kuvo3
