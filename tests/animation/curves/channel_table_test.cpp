/*
 * Checks the table that describes animation channels: the stored names and numbers, the curve
 * keys, the labels, the slider ranges and the steps that key, read and apply a value. Several
 * tests walk all the rows, so a new row is covered without a test of its own. The scene tests take
 * values in the form a panel sends, key them at the model's current timeline frame, and compare
 * the resulting curves, light record and light with what the row declares.
 */
#include "animation/curves/channel_table.h"

#include <any>
#include <set>

#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "animation/keys/channel_steps.h"
#include "animation/tools/anim_tools.h"
#include "common/models/anim_model.h"
#include "messages/Common.pb.h"
#include "platform/rendering/light.h"
#include "scene/lights/archive_light.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

// Files hold these names and numbers, so renaming or renumbering a channel would break the lookup
// of what is already saved.
TEST(ChannelTable, KeepsTheNamesAndNumbersThatFilesStore) {
    // As saved scenes and motions spell them, misspellings included.
    const std::pair<int, std::string_view> stored[] = {
        {0, "ALL"},
        {1, "localPositionX"},
        {14, "m_Enabled"},
        {16, "light_intensity"},
        {30, "light_shaodw_color_r"},
        {35, "light_shaow_map"},
        {43, "ambient_clolr_r"},
        {72, "foot_spead"},
        {108, "set_actor_is_rudude_bone"},
        {115, "set_actor_eye_pos_z"},
    };
    for (const auto& [number, name] : stored) {
        EXPECT_EQ(ChanelName(static_cast<ANIM_CHANEL>(number)), name);
        EXPECT_EQ(ChanelNamed(name), static_cast<ANIM_CHANEL>(number));
    }
    std::set<std::string_view> names;
    for (const ChannelRow& row : ChannelRows()) {
        // A set refuses a repeated name, which exposes two rows sharing one. The round trip below
        // does the same for curve keys: with a shared key, one of the two rows would get the
        // other's channel back.
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " names two channels";
        EXPECT_EQ(ChanelOfKey(ChannelKey(row.chanel)), row.chanel) << row.name;
    }
    // The count is the first number past the table. Asking for its name gives an empty string,
    // whereas asking for the row of a number outside the table throws.
    EXPECT_EQ(ChanelName(static_cast<ANIM_CHANEL>(kAnimChanelCount)), "");
    EXPECT_THROW(ChannelRowOf(static_cast<ANIM_CHANEL>(-1)), Error);
}

TEST(ChannelTable, ASliderRangeMapsItsEndsAndClampsBeyondThem) {
    const ChannelRange cone{1, 178};
    // The third number replaces the upper end for a directional light: position 50 gives 10 on the
    // 0 to 20 range, but 2 on 0 to 4.
    const ChannelRange intensity{0, 20, 4};
    // The last flag reverses the slider, so position 0 gives 9 and position 70 gives 9 * (1 - 0.7)
    // = 2.7.
    const ChannelRange fallOff{0, 9, 0, true};
    // Positions run from 0 to 100 and are clamped first, so -20 and 140 land on the ends of the
    // range. For the cone, 50 gives 1 + 177 * 0.5 = 89.5.
    const struct {
        const ChannelRange& range;
        float position;
        bool directional;
        float value;
    } cases[] = {
        {cone, 0, false, 1},      {cone, 100, false, 178},    {cone, 50, false, 89.5f}, {cone, -20, false, 1},
        {cone, 140, false, 178},  {intensity, 50, false, 10}, {intensity, 50, true, 2}, {fallOff, 0, false, 9},
        {fallOff, 100, false, 0}, {fallOff, 70, false, 2.7f},
    };
    for (const auto& each : cases) {
        EXPECT_FLOAT_EQ(each.range.ValueAt(each.position, each.directional), each.value)
            << each.position << (each.directional ? " directional" : "");
    }
}

TEST(ChannelTable, EveryCurveWithALabelShowsIt) {
    for (const ChannelRow& row : ChannelRows()) {
        const std::string key = ChannelKey(row.chanel);
        // A row with no label shows its curve key instead, so a curve is never listed blank.
        EXPECT_EQ(ChannelLabel(key), row.label.empty() ? key : std::string(row.label)) << row.name;
    }
    EXPECT_EQ(ChannelLabel("localEulerAngles.y"), "旋转Y");
    EXPECT_EQ(ChannelLabel("light_relative_path"), "关系路径");
    // A key with parameters appended matches no label and comes back unchanged.
    EXPECT_EQ(ChannelLabel("relative_constraint_weight&3&0"), "relative_constraint_weight&3&0");
}

class KeyedRows : public SceneTest {
protected:
    Ref<ArchiveBase> prop = AddProp();

    /// The values that a panel sends for one number, in the form that the row's key step reads.
    static std::vector<std::any> PanelValues(const ChannelRow& row, float value) {
        using namespace ChannelSteps;
        // The list is wrapped in a single std::any, so the step receives one argument that is
        // itself a list. PartsOfValues below is the opposite case, with a separate std::any for
        // each part.
        if (row.key == FirstOfList || row.key == SwitchOfList) return {std::vector<float>{value}};
        if (row.key == PartsOfList) return {std::vector<float>(row.parts.size(), value)};
        if (row.key == PartsOfValues) return std::vector<std::any>(row.parts.size(), std::any(value));
        return {value};
    }
};

// A channel that a panel keys from one number, or from one for each part, writes exactly the curves of its row, in
// its row's mode; one that no panel keys writes none.
TEST_F(KeyedRows, EachRowKeysItsOwnCurvesInItsMode) {
    using namespace ChannelSteps;
    // These steps can be fed from plain numbers. Rows with another key step are skipped, but rows
    // with none still run, to prove that they write nothing.
    const std::set<KeyStep> plain = {FirstValue, FirstOfList, SwitchOfList, PartsOfList, PartsOfValues};
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(prop->GetTransform());
    AnimModel::Instance().TimeLine_Frame = 5;
    for (const ChannelRow& row : ChannelRows()) {
        if (row.key && !plain.contains(row.key)) continue;
        // Curves left by the previous row would otherwise be counted as written by this one.
        animation->DeleteAnim();
        animation->OnAddExtrakey(0, prop->GetTransform(), nullptr, row.chanel, PanelValues(row, 1));
        std::set<std::string> expected;
        if (row.key) {
            // A row with parts writes only the curves of its parts and none under its own key.
            if (row.parts.empty()) expected.insert(ChannelKey(row.chanel));
            for (const ANIM_CHANEL part : row.parts) expected.insert(ChannelKey(part));
        }
        std::set<std::string> written;
        for (const auto& [key, curve] : animation->GetNode(0, prop->GetTransform())->curves) {
            written.insert(key);
            ASSERT_TRUE(curve.keyMap.contains(5)) << key;
            EXPECT_EQ(static_cast<int>(curve.keyMap.at(5).tangentmode()), static_cast<int>(row.mode)) << key;
            // The bound type comes from the row of the curve's own channel, because a part has a
            // row apart from the one being keyed.
            EXPECT_EQ(curve.type, ChannelRowOf(curve.chanel).bound) << key;
        }
        EXPECT_EQ(written, expected) << row.name;
    }
}

// A light setting with a field and a range in its row is keyed from the light page's list, played between its keys
// onto the record and the light, read back for the next key, and labelled, with nothing else to add for it.
TEST_F(KeyedRows, ALightSliderRowIsKeyedPlayedAndReadBack) {
    const Ref<ArchiveLight> light = Find<ArchiveLight>(3);
    ASSERT_TRUE(light && light->thisLight);
    // The kind of light decides which upper end the range uses, so the expected values below
    // depend on it.
    const bool directional = light->thisLight->type == LightType::Directional;
    int sliders = 0;
    for (const ChannelRow& row : ChannelRows()) {
        // A store step marks the rows that are light sliders.
        if (!row.light.store) continue;
        ++sliders;
        ASSERT_TRUE(row.range && row.key && row.read && row.apply) << row.name;
        EXPECT_FALSE(row.label.empty()) << row.name;
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(light->GetTransform());
        animation->DeleteAnim();
        // Keys of 20 at frame 0 and 60 at frame 24 put the slider at 40 on frame 12, a value that
        // neither key holds, so a match there proves interpolation.
        for (const auto& [frame, position] : {std::pair{0, 20.0f}, {24, 60.0f}}) {
            AnimModel::Instance().TimeLine_Frame = frame;
            AnimCom::AddExtraKey(0, light->GetTransform(), nullptr, row.chanel, PanelValues(row, position));
        }
        AnimCom::Seek(12);
        // The record keeps the slider position while the light gets the mapped value: on a range
        // of 0 to 20, position 40 is stored as 40 and shown as 8. The seek applies both at once,
        // with no engine frame in between.
        EXPECT_FLOAT_EQ((light->curNode().*row.light.stored)(), 40) << row.name;
        EXPECT_FLOAT_EQ((*light->thisLight).*row.light.shown, row.range->ValueAt(40, directional)) << row.name;
        EXPECT_EQ(AnimTools::GetChannelValueNow(light->GetTransform(), row.chanel, ""), 40.0f) << row.name;
        EXPECT_EQ(KeyValuesNow(light->GetTransform(), row.chanel), std::vector<float>{40}) << row.name;
    }
    // Without this count the test would pass even if no row had a store step and the loop checked
    // nothing.
    EXPECT_GE(sliders, 5);
}

TEST_F(KeyedRows, AColourIsKeyedAsItsPartsStandNow) {
    const Ref<ArchiveLight> light = Find<ArchiveLight>(3);
    ASSERT_TRUE(light);
    // This reference edits the light's live record, so the next read sees the colour without any
    // key or seek.
    pb::Color256& colour = *light->curNode().mutable_color();
    colour.set_r(10), colour.set_g(20), colour.set_b(30), colour.set_a(255);
    EXPECT_EQ(KeyValuesNow(light->GetTransform(), light_color), (std::vector<float>{10, 20, 30, 255}));
    // Nothing on a prop reads as a light.
    EXPECT_TRUE(KeyValuesNow(prop->GetTransform(), light_color).empty());
    // A channel of one number also gives an empty list here, not a zero that could be keyed by
    // mistake.
    EXPECT_TRUE(KeyValuesNow(prop->GetTransform(), light_intensity).empty());
}

}  // namespace
}  // namespace Kuvo3
