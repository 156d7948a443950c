/*
 * Tests the keys of channels that are not transforms, such as lights, cameras, constraints, hands
 * and feet. Values go in as a list of std::any, and the tests compare the curves that come out by
 * name, value and tangent mode. Two further tests key a light and seek the timeline to see the
 * values arrive in its node and its platform light. The current frame lives in the shared
 * AnimModel, so a test that depends on it sets it before keying. The last test checks that the
 * names in the rig's link tables parse as enumerators.
 */
#include <any>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actor/rig/fk/fk_componet.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/vocabulary/bone_path.h"
#include "platform/rendering/light.h"
#include "scene/lights/archive_light.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;
using Mode = pb::KuvoKeyframe::TangentMode;

class ExtraKeys : public SceneTest {
protected:
    Ref<ArchiveBase> prop = AddProp();
    // Members are initialised in the order of their declaration, so this has to stay below the
    // prop whose transform it uses.
    Ref<AnimCom> animation = AnimCom::CheckAnimation(prop->GetTransform());

    // Dereferences the result at once, so GetNode has to find a node here; the table test checks
    // that it does even after a call that wrote no key.
    AnimationNode& Node() { return *animation->GetNode(0, prop->GetTransform()); }

    /// The keys of the prop's base layer at the current frame, by key name: value and mode.
    std::map<std::string, std::pair<float, Mode>> Keys() {
        std::map<std::string, std::pair<float, Mode>> keys;
        for (const auto& [name, curve] : Node().curves) {
            // A name appears once in the result: with keys at several frames the last one visited
            // would win, and a curve without keys adds nothing. The table test clears the
            // animation before each call, so one key per curve is what it sees.
            for (const auto& [frame, key] : curve.keyMap) keys[name] = {key.value(), key.tangentmode()};
        }
        return keys;
    }
};

// One call and its outcome. The text labels a failure, the values are passed on as they stand, and
// an empty key map means that the call must write nothing.
struct ExtraCase {
    const char* what;
    ANIM_CHANEL chanel;
    std::vector<std::any> values;
    std::map<std::string, std::pair<float, Mode>> keys;
};

TEST_F(ExtraKeys, EachChannelWritesItsKeysFromItsPanelsValues) {
    using V = std::vector<float>;
    // The type inside each std::any matters as much as its value: V{...} is a single value holding
    // a list, while loose numbers are separate values. Flags pick the side, true giving
    // "r_foot_back" and false "l_hand_open". Constraint keys are put together from the other
    // values around the weight: {3, 0, 0.5, "Head", 1} becomes
    // "relative_constraint_weight&3&0&Head&1" with the value 0.5. A list of 0.7 for the light's
    // switch gives 0, as only exactly 1 counts as on.
    const ExtraCase cases[] = {
        {"light colour",
         light_color,
         {V{1, 0.5f, 0, 1}},
         {{"light_color_r", {1, pb::KuvoKeyframe::AUTO}},
          {"light_color_g", {0.5f, pb::KuvoKeyframe::AUTO}},
          {"light_color_b", {0, pb::KuvoKeyframe::AUTO}},
          {"light_color_a", {1, pb::KuvoKeyframe::AUTO}}}},
        {"a switch is on only at exactly 1", light_enable, {V{0.7f}}, {{"light_enable", {0, pb::KuvoKeyframe::STEP}}}},
        {"a camera setting",
         set_cameraNode_value,
         {std::string("SafeBoxMinBox"), 1},
         {{"SafeBoxMinBox", {1, pb::KuvoKeyframe::AUTO}}}},
        {"a camera switch steps",
         set_cameraNode_value,
         {std::string("DofSwitch"), 1.0f},
         {{"DofSwitch", {1, pb::KuvoKeyframe::STEP}}}},
        {"a camera colour",
         set_cameraNode_value,
         {std::string("Tint"), 0.1f, 0.2f, 0.3f},
         {{"Tint_R", {0.1f, pb::KuvoKeyframe::AUTO}},
          {"Tint_G", {0.2f, pb::KuvoKeyframe::AUTO}},
          {"Tint_B", {0.3f, pb::KuvoKeyframe::AUTO}}}},
        {"a constraint weight",
         relative_constraint_weight,
         {3, 0, 0.5f},
         {{"relative_constraint_weight&3&0", {0.5f, pb::KuvoKeyframe::AUTO}}}},
        {"a constraint weight on a bone",
         relative_constraint_weight,
         {3, 0, 0.5f, std::string("Head"), 1},
         {{"relative_constraint_weight&3&0&Head&1", {0.5f, pb::KuvoKeyframe::AUTO}}}},
        {"a foot side", foot_back, {true, 0.3f}, {{"r_foot_back", {0.3f, pb::KuvoKeyframe::AUTO}}}},
        {"a hand side", hand_open, {false, 0.5f}, {{"l_hand_open", {0.5f, pb::KuvoKeyframe::AUTO}}}},
        {"the ambient light runs straight",
         ambient_angle,
         {90.0f},
         {{"ambient_angle", {90, pb::KuvoKeyframe::LINEAR}}}},
        {"a blend shape",
         set_blendshape_value,
         {std::string("face"), std::string("Blink"), 0.75f},
         {{"set_blendshape_value&Blink", {0.75f, pb::KuvoKeyframe::AUTO}}}},
        {"a shadow colour from four numbers",
         light_shadow_color,
         {0.1f, 0.2f, 0.3f, 1.0f},
         {{"light_shaodw_color_r", {0.1f, pb::KuvoKeyframe::AUTO}},
          {"light_shaodw_color_g", {0.2f, pb::KuvoKeyframe::AUTO}},
          {"light_shadow_color_b", {0.3f, pb::KuvoKeyframe::AUTO}},
          {"light_shadow_color_a", {1, pb::KuvoKeyframe::AUTO}}}},
        {"a light's type steps", light_type, {V{2}}, {{"light_type", {2, pb::KuvoKeyframe::STEP}}}},
        {"a constraint's weight",
         relative_limit_pos,
         {0.25f},
         {{"relative_limit_pos", {0.25f, pb::KuvoKeyframe::AUTO}}}},
        {"a transform channel is no extra channel", localPositionX, {1.0f}, {}},
        {"a list where a number belongs", light_color, {1.0f}, {}},
        {"too few values", foot_back, {true}, {}},
        {"a number where a flag belongs", hand_open, {1.0f, 0.5f}, {}},
    };
    // Four rows expect no keys, yet only three errors are counted after the loop, so a row without
    // keys is not always an error.
    for (const ExtraCase& each : cases) {
        // Drops the previous row's keys, which would otherwise show up in this row's comparison.
        animation->DeleteAnim();
        animation->OnAddExtrakey(0, prop->GetTransform(), nullptr, each.chanel, each.values);
        EXPECT_EQ(Keys(), each.keys) << each.what;
        // The node must be there even for the rows that write no key.
        EXPECT_TRUE(animation->GetNode(0, prop->GetTransform())) << each.what;
    }
    // Each bad call is logged.
    EXPECT_EQ(TakeErrors().size(), 3u);
}

TEST_F(ExtraKeys, KeysGoToTheCurrentFrameInTheModeThatTheCurveEditorChose) {
    AnimModel::Instance().TimeLine_Frame = 7;
    // Set to something other than AUTO, so that a channel that follows the editor can be told from
    // one that brings its own mode.
    animation->oldTangentMode = AnimTangentMode::STEP;
    const std::any values[] = {0.5f};
    animation->OnAddExtrakey(0, prop->GetTransform(), nullptr, path_value, values);
    animation->OnAddExtrakey(0, prop->GetTransform(), nullptr, light_shaow_map, values);
    // Looking up frame 7 with at() checks the frame too: a key written elsewhere would make it
    // throw.
    EXPECT_EQ(Node().curves.at("path_value").keyMap.at(7).tangentmode(), pb::KuvoKeyframe::STEP);
    // This one keeps the mode that it asks for.
    EXPECT_EQ(Node().curves.at("light_shaow_map").keyMap.at(7).tangentmode(), pb::KuvoKeyframe::AUTO);
}

TEST_F(ExtraKeys, ALightsKeyedIntensityPlaysBetweenItsKeys) {
    const Ref<ArchiveLight> light = Find<ArchiveLight>(3);
    // Stops the test here, since the light is dereferenced from now on.
    ASSERT_TRUE(light);
    for (const auto& [frame, intensity] : {std::pair{0, 30.0f}, {24, 70.0f}}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        const std::any values[] = {std::vector<float>{intensity}};
        // The static call takes just the transform; the component that holds the keys is fetched
        // afterwards with CheckAnimation.
        AnimCom::AddExtraKey(0, light->GetTransform(), nullptr, light_intensity, values);
    }
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(light->GetTransform());
    EXPECT_EQ(keys->GetNode(0, light->GetTransform())->curves.at("light_intensity").type, "Light");
    AnimCom::Seek(12);
    // Frame 12 lies halfway between the keys at 0 and 24, so the intensity is (30 + 70) / 2 = 50.
    EXPECT_FLOAT_EQ(light->curNode().intensity(), 50);
}

// Each channel writes its own part of the light, and the channels that act at once act in the curves' order.
TEST_F(ExtraKeys, ALightsKeyedSettingsShowWhenSampled) {
    const Ref<ArchiveLight> light = Find<ArchiveLight>(3);
    ASSERT_TRUE(light);
    using V = std::vector<float>;
    // The values use the scales of the light's node, not of the platform light: colours run to 255
    // and the shadow strength of 40 is a percentage. Most channels take a list, but the strength
    // takes a bare number.
    const std::pair<ANIM_CHANEL, std::vector<std::any>> keyed[] = {
        {light_fog_enable, {V{1}}},       {light_shadow_enabled, {V{2}}}, {light_color, {V{10, 20, 30, 255}}},
        {light_shadow_strength, {40.0f}}, {light_enable, {V{0}}},
    };
    AnimModel::Instance().TimeLine_Frame = 0;
    for (const auto& [chanel, values] : keyed) AnimCom::AddExtraKey(0, light->GetTransform(), nullptr, chanel, values);
    AnimCom::Seek(0);
    const pb::LightNode& node = light->curNode();
    EXPECT_TRUE(node.volumetic().isvolumeticon());
    // The keyed 2 selects soft shadows.
    EXPECT_EQ(node.shadows(), pb::LightNode::Soft);
    EXPECT_EQ((std::array{node.color().r(), node.color().g(), node.color().b()}), (std::array{10, 20, 30}));
    EXPECT_FLOAT_EQ(node.shadowstrength(), 40);
    EXPECT_FALSE(node.active());
    ASSERT_TRUE(light->thisLight);
    // The node keeps whole numbers up to 255, while the platform light takes fractions: a red of
    // 10 arrives as 10 / 255, about 0.039.
    EXPECT_NEAR(light->thisLight->color.r, 10 / 255.0f, 1e-3f);
    // The node's 40 arrives as 40 / 100 = 0.4. Both values reach the platform light although the
    // same sample switches the node off.
    EXPECT_FLOAT_EQ(light->thisLight->shadowStrength, 0.4f);
}

TEST_F(ExtraKeys, TheLinkTablesNameOnlyRealControlsAndBones) {
    const AnimModel::IKFKTable& controls = AnimModel::Instance().GetAnimIKFKConfig();
    // Every part that the animation has a control for, and every toe, names the bones keyed with it.
    using enum IKtype;
    for (const IKtype type : {Body,
                              Spine,
                              LeftFoot,
                              RightFoot,
                              LeftHand,
                              RightHand,
                              RightArmBend,
                              RightLegBend,
                              LeftLegBend,
                              LeftArmBend,
                              Head,
                              LeftShoulder,
                              RightShoulder,
                              Patpat,
                              LeftToe,
                              RightToe,
                              LeftHandFinger0,
                              LeftHandFinger4,
                              RightHandFinger0,
                              RightHandFinger4,
                              LeftFootFinger0,
                              LeftFootFinger4,
                              RightFootFinger0,
                              RightFootFinger4}) {
        // The table's keys are the enumerators' names as text, so renaming an enumerator without
        // its row fails here.
        EXPECT_TRUE(controls.contains(EnumName(type))) << EnumName(type);
    }
    for (const auto& [name, row] : controls) {
        // The rows hold names as plain strings that the compiler can't check, so a misspelt one
        // shows up only when it is parsed.
        EXPECT_TRUE(TryParseEnum<IKtype>(row.iktype)) << row.iktype;
        for (const std::string& bone : row.fktype) EXPECT_TRUE(TryParseEnum<BonePath>(bone)) << name << ": " << bone;
    }
    const auto& bones = FKComponet::GetFKIKConfig();
    EXPECT_FALSE(bones.contains(BonePath::None));
    // This table is keyed by the BonePath itself, so only the names in its two lists need parsing;
    // an empty list passes.
    for (const auto& [path, row] : bones) {
        for (const std::string& type : row.iktype)
            EXPECT_TRUE(TryParseEnum<IKtype>(type)) << row.fkpath << ": " << type;
        for (const std::string& bone : row.fktype)
            EXPECT_TRUE(TryParseEnum<BonePath>(bone)) << row.fkpath << ": " << bone;
    }
}

}  // namespace
}  // namespace Kuvo3
