/*
 * Checks the helpers that treat a repeated list of key and value entries as a map which keeps its
 * order. DrivesNamed and Spell turn such lists from and into short strings, so that order,
 * duplicates and values show at a glance. The last test walks the schemas themselves and makes
 * sure that the helpers recognise each list of this shape.
 */
#include "messages/ordered_map.h"

#include <cctype>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "messages/Animation.pb.h"
#include "messages/ClientLayerOperate.pb.h"
#include "messages/Command.pb.h"
#include "messages/KuvoAIArchive.pb.h"
#include "messages/KuvoCreateArchive.pb.h"
#include "messages/Operation.pb.h"
#include "messages/Painting.pb.h"
#include "messages/QuadLayerLinked.pb.h"
#include "messages/Resources.pb.h"
#include "messages/map_reflection.h"
#include "messages/unpack.h"

namespace Kuvo3 {
namespace {

using Drives = google::protobuf::RepeatedPtrField<pb::Frame::HandAndFootDrivesEntry>;

/// One entry for each letter, with its position as the value.
Drives DrivesNamed(std::string_view letters) {
    // "aba" becomes a0, b1, a2: the value tells which of two equal keys was kept.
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
    // The list starts as c0 a1 b2 a3 d4 b5. Setting a puts 9 in its first place and drops a3,
    // while the new e goes to the end. The two entries of b are left alone until MapErase removes
    // both, which is why a second call finds nothing.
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
    // MapSet returns the entry itself and MapFind a pointer to it, so both changes land in the
    // list.
    MapSet(frames, 24, {}).mutable_value()->set_time(1);
    MapFind(frames, 24)->mutable_value()->set_weight(2);
    // The value handed over belongs to the list that is about to grow, and has to arrive
    // undamaged.
    MapSet(frames, 0, MapAt(frames, 24));
    // An empty value replaces the old one and is not merged into it: time and weight are gone, yet
    // the value is still written. The second entry prints no key because 0 is the default.
    MapSet(frames, 24, {});
    EXPECT_EQ(curve.ShortDebugString(), "frames { key: 24 value { } } frames { value { time: 1 weight: 2 } }");
    EXPECT_THROW(MapAt(frames, 1), MessageError);
}

TEST(OrderedMap, ParsingPutsTheLaterValueInTheEarlierPlaceAtAnyDepth) {
    // "abacbad" is a0 b1 a2 c3 b4 a5 d6 on the wire. Each key stays where it first came and takes
    // its last value, which gives a5 b4 c3 d6; "cba" shows that the keys are not sorted.
    const std::pair<const char*, const char*> cases[] = {
        {"abacbad", "a5b4c3d6"}, {"abb", "a0b2"}, {"cba", "c0b1a2"}, {"", ""}};
    for (const auto& [letters, expected] : cases) {
        pb::ArchiveNode root;
        *root.add_nodes()->add_nodes()->mutable_frame()->mutable_handandfootdrives() = DrivesNamed(letters);
        // The drives lie two nodes down, so the clean-up has to descend through lists and single
        // messages alike.
        const auto read = Parse<pb::ArchiveNode>(root.SerializeAsString());
        EXPECT_EQ(Spell(read.nodes(0).nodes(0).frame().handandfootdrives()), expected);
        // Looking for maps on the way must not create a frame that the file did not have.
        EXPECT_FALSE(read.has_frame());
    }
}

/// Each field that the helpers treat as a map, in every message of the schemas, nested ones included.
void CollectMaps(const google::protobuf::Descriptor& type, std::vector<std::string>& maps) {
    for (int i = 0; i < type.field_count(); ++i) {
        const auto& field = *type.field(i);
        const auto* entry = field.message_type();
        // The shape is judged without the helpers: a repeated message declared inside its owner,
        // with exactly a key numbered 1 and a value numbered 2, in that order.
        const bool keyAndValue = field.is_repeated() && entry && entry->containing_type() == &type &&
                                 entry->field_count() == 2 && entry->FindFieldByNumber(1) == entry->field(0) &&
                                 entry->field(0)->name() == "key" && entry->FindFieldByNumber(2) == entry->field(1) &&
                                 entry->field(1)->name() == "value";
        // An entry that the helpers would miss would keep stale duplicates and compare by order.
        EXPECT_EQ(IsMapField(field), keyAndValue) << field.full_name();
        if (!IsMapField(field)) continue;
        std::string name = field.name();
        // The entry is named after its field with a capital first letter, so indexMap needs
        // IndexMapEntry. The cast to unsigned char keeps toupper defined for any char.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        EXPECT_EQ(entry->name(), name + "Entry") << field.full_name();
        maps.push_back(field.full_name());
    }
    // Messages declared inside others are reached only this way, as a file lists just its
    // outermost ones.
    for (int i = 0; i < type.nested_type_count(); ++i) CollectMaps(*type.nested_type(i), maps);
}

TEST(OrderedMap, EveryMapOfTheSchemasHasItsEntryMessage) {
    std::vector<std::string> maps;
    for (const auto* type :
         {pb::KeyFrame::descriptor(), pb::ClientLayerOperate::descriptor(), pb::Command::descriptor(),
          pb::Size::descriptor(), pb::KuvoAIArchive::descriptor(), pb::KuvoCreateArchive::descriptor(),
          pb::SelectObject::descriptor(), pb::OpenPainting::descriptor(), pb::QuadLayerLinked::descriptor(),
          pb::AssetItem::descriptor()}) {
        const auto& schema = *type->file();
        for (int i = 0; i < schema.message_type_count(); ++i) CollectMaps(*schema.message_type(i), maps);
    }
    // 22 in the scene data, 22 in the archive, 2 among the operations and 1 in a drawing's record.
    EXPECT_EQ(maps.size(), 47u);
    // The total alone would not notice one map lost and another gained, so some are also asked for
    // by name.
    EXPECT_THAT(maps, testing::IsSupersetOf({"kuvo3.KuvoAnim.OriginSkeletonBoneData", "kuvo3.CameraNode.notes",
                                             "kuvo3.DIYFrame.frameAnimations", "kuvo3.CopyObject.indexMap",
                                             "kuvo3.KuvoCreateArchive.functionLimitations"}));
}

}  // namespace
}  // namespace Kuvo3
