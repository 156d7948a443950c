// The light pages driven by taps and typing: a new light from the list, its category row, lighting values, type,
// layers, shadows and effects, and the ambient light; and the working copies that follow undo and the timeline.

#include "ui/pages/light/light_pages.h"

#include "animation/curves/animation_curve_data.h"
#include "animation/keys/anim_com.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "devtools/host/ui_probe.h"
#include "platform/rendering/light.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using KuvoLab::BMAmbientLightInfo;
using KuvoLab::BMLightInfo;
using testing::ElementsAre;

class LightTest : public BottomPageTest {
protected:
    void Undo() {
        Send<pb::OperHistory>(R"({"operType": "Last"})");
        RunFrames(2);
    }
    /// The value keyed on that channel's curve of the object at frame 0; none without such a key.
    static std::optional<float> KeyedAtZero(const SceneObject& object, const std::string& chanel) {
        const Ref<AnimCom> animation = object.GetComponentInChildren<AnimCom>(Inactive::Include);
        if (!animation) return std::nullopt;
        for (auto& [layer, keys] : animation->animationLayers) {
            for (auto node = keys.node_dict.begin(); node != keys.node_dict.end(); ++node) {
                const AnimationCurveData* data = node.value().GetCurveData(chanel);
                if (data && data->keyMap.contains(0)) return data->keyMap.at(0).value();
            }
        }
        return std::nullopt;
    }
    /// Taps the nth button labelled "key" of a bottom row, in reading order.
    void TapKey(int row, size_t nth) {
        std::vector<Ref<KuvoLab::CommonButton>> keys;
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(row)) {
            if (button->GetName() == "key") keys.push_back(button);
        }
        ASSERT_GT(keys.size(), nth);
        KuvoLab::UiProbe::FeedTap(keys[nth]->GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(2);
    }
};

class LightPages : public LightTest {
protected:
    /// "灯光" › "新建" › the kind, then the new light chosen from the list.
    Ref<ArchiveLight> NewLight(const char* kind) {
        Tap("灯光");
        Tap("新建");
        Tap(kind);
        RunSeconds(0.1);
        const Ref<ArchiveLight> light = Ring::Get().Collect<ArchiveLight>().back();
        // A new light is selected, and the list shows it chosen.
        if (StateOf(1, light->GetObject().name) != ButtonState::Selected) Tap(light->GetObject().name);
        RunFrames(2);
        return light;
    }
    pb::LightNode Sent() const { return LastQueued<pb::EditLightNode>().node(); }
};

TEST_F(LightPages, ANewPointLightIsListedChosenAndLitAsTyped) {
    Tap("灯光");
    Tap("新建");
    EXPECT_THAT(Labels(2), ElementsAre("平行光", "聚光", "点光"));
    queued.clear();
    Tap("点光");
    EXPECT_EQ(LastQueued<pb::CreateLight>().ltype(), pb::Point);
    RunSeconds(0.1);
    const Ref<ArchiveLight> light = Ring::Get().Collect<ArchiveLight>().back();
    const std::string name = "point_" + std::to_string(light->lightIndex);
    EXPECT_EQ(Labels(1).back(), name);
    EXPECT_THAT(Labels(2), ElementsAre("类型", "照明", "阴影", "效果", "关联", "关系", "位置"))
        << "the new one is chosen";

    // Choosing the sun selects it first, and a directional light has no effects.
    const Ref<ArchiveLight> sun = Ring::Get().Collect<ArchiveLight>().front();
    Tap("dir_1");
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), sun->index);
    EXPECT_EQ(LastQueued<pb::SelectObject>().ntype(), pb::Light);
    EXPECT_THAT(Labels(2), ElementsAre("类型", "照明", "阴影", "关联", "关系", "位置"));
    Tap(name);
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), light->index);
    EXPECT_THAT(Labels(2), ElementsAre("类型", "照明", "阴影", "效果", "关联", "关系", "位置"));

    Tap("照明");
    EXPECT_THAT(Labels(4), ElementsAre("衰减", "70", "key"));
    Fill("4", "50");
    EXPECT_EQ(Sent().lightindex(), light->lightIndex);
    EXPECT_EQ(Sent().intensity(), 50);
    RunFrames(2);
    EXPECT_FLOAT_EQ(light->thisLight->intensity, 10);
}

// Each kind shows its own lighting values, and only lights with a cone or a point have effects.
// With automatic placement on, a new light never lands on another, the scene's own light or the one made before it,
// where only one of the two could be tapped: it steps along the row by the placement's spacing. Off, as it starts, a
// new light stands where it is made, as figures and props do.
TEST_F(LightPages, NewLightsStandClearOfTheLightsThereAreOnlyWithAutomaticPlacement) {
    ASSERT_GE(Ring::Get().Collect<ArchiveLight>().size(), 1u) << "the scene's own light";
    CreationPreferences& preferences = PreferenceSettingCom::Values();
    preferences.autoRankValue = 1.9f;
    for (const bool isAutoRank : {false, true}) {
        preferences.isAutoRank = isAutoRank;
        const std::vector<Ref<ArchiveLight>> there = Ring::Get().Collect<ArchiveLight>();
        std::vector<Ref<ArchiveLight>> added;
        for (int i = 0; i < 2; ++i) {
            Send<pb::CreateLight>(R"({"lType": "Point"})");
            RunSeconds(0.1);
            added.push_back(Ring::Get().Collect<ArchiveLight>().back());
        }
        ASSERT_EQ(Ring::Get().Collect<ArchiveLight>().size(), there.size() + 2) << isAutoRank;
        const Vec3 first = added[0]->GetTransform().Position(), second = added[1]->GetTransform().Position();
        if (!isAutoRank) {
            EXPECT_EQ(first, second) << "both stand where a new point light is made";
            continue;
        }
        std::vector<Ref<ArchiveLight>> others = there;
        others.push_back(added[0]);
        for (const Ref<ArchiveLight>& other : others) {
            EXPECT_GE(Distance(other->GetTransform().Position(), second), 1.9f) << other->GetObject().name;
            if (other != added[0]) {
                EXPECT_GE(Distance(other->GetTransform().Position(), first), 1.9f) << other->GetObject().name;
            }
        }
    }
}

TEST_F(LightPages, TheTypeButtonTurnsAPointLightIntoTheSunAndTheListFollowsItsName) {
    const Ref<ArchiveLight> light = NewLight("点光");
    Tap("类型");
    queued.clear();
    Tap("点光");
    EXPECT_EQ(Sent().ltype(), pb::Directional);
    RunSeconds(0.1);
    EXPECT_EQ(Labels(3).front(), "平行光");
    EXPECT_THAT(Labels(2), ElementsAre("类型", "照明", "阴影", "关联", "关系", "位置"));
    EXPECT_EQ(Labels(1).back(), "dir_" + std::to_string(light->lightIndex));
    EXPECT_NEAR(light->thisLight->intensity, 0.16f, 1e-4);
}

// Beside each on/off switch the page shows the state as 1 or 0; a light that is on never reads 0.
TEST_F(LightPages, TheStateBesideALightsSwitchReadsAsTheLightIs) {
    // What a cell shows: the number in its input where it has one up, else its label.
    const auto shown = [](const KuvoLab::CommonButton& cell) {
        const Ref<TextInput>& input = cell.view->inputField;
        return input && input->GetObject().IsActive() ? input->GetText() : cell.view->GetText();
    };
    // The cell right of the switch, in reading order.
    const auto readout = [&] {
        const std::vector<KuvoLab::UiProbe::Pressable> pressables = KuvoLab::UiProbe::Pressables();
        for (auto at = pressables.begin(); at != pressables.end(); ++at) {
            if (at->element.label != "开关") continue;
            for (auto next = at + 1; next != pressables.end(); ++next) {
                if (const auto cell = next->object->GetComponent<KuvoLab::CommonButton>()) return shown(*cell);
            }
        }
        return std::string("none");
    };
    const Ref<ArchiveLight> light = NewLight("点光");
    ASSERT_TRUE(light->curNode().active());
    for (const char* category : {"类型", "照明"}) {
        Tap(category);
        EXPECT_EQ(readout(), "1") << category;
    }
    Tap("开关");
    RunSeconds(0.1);
    ASSERT_FALSE(light->curNode().active());
    Tap("照明");
    Tap("照明");
    EXPECT_EQ(readout(), "0");
}

// The display switches of the type row each send their own line of the light, and its key keeps the type as the page
// has it.
TEST_F(LightPages, TheTypeRowShowsItsLinesAndKeysTheType) {
    const Ref<ArchiveLight> light = NewLight("聚光");
    const bool range = light->curNode().isshowrangesubline();
    const bool fill = light->curNode().isshowrangesublinefillcolor();
    Tap("类型");
    Tap("显示", 2);  // The type row's, below the top row's "隐藏/显示".
    Tap("功能");
    EXPECT_THAT(Labels(5), ElementsAre("光照区域", "填充颜色"));
    Tap("光照区域");
    EXPECT_EQ(Sent().isshowrangesubline(), !range);
    EXPECT_EQ(Sent().isshowrangesublinefillcolor(), fill);
    Tap("填充颜色");
    EXPECT_EQ(Sent().isshowrangesubline(), !range);
    EXPECT_EQ(Sent().isshowrangesublinefillcolor(), !fill);
    Tap("功能");
    EXPECT_THAT(Labels(5), testing::IsEmpty()) << "the lines' switches go with their button";

    RunSeconds(0.1);
    TapKey(3, 0);
    EXPECT_EQ(KeyedAtZero(light->GetObject(), "light_type"), static_cast<float>(pb::Spot));
}

// A pick on the board sends the light's colour until the board says it closed; a pick of another board's kind, or one
// without a colour, sends nothing.
TEST_F(LightPages, TheColourBoardsPicksColourTheLightUntilItCloses) {
    NewLight("点光");
    Tap("照明");
    Tap("编辑");
    queued.clear();
    KuvoLab::PostColorBoard({std::string("color2"), Color{1, 1, 1, 1}});
    KuvoLab::PostColorBoard({std::string("取色")});
    EXPECT_THAT(QueuedMethods(), testing::IsEmpty());
    KuvoLab::PostColorBoard({std::string("取色"), Color{1, 0.2f, 0, 1}});
    ASSERT_THAT(QueuedMethods(), ElementsAre("EditLightNode"));
    EXPECT_EQ(Sent().color().r(), 255);
    EXPECT_EQ(Sent().color().g(), 51);
    EXPECT_EQ(Sent().color().b(), 0);

    KuvoLab::PostColorBoard({std::string("关闭")});
    queued.clear();
    KuvoLab::PostColorBoard({std::string("取色"), Color{0, 0, 1, 1}});
    EXPECT_THAT(QueuedMethods(), testing::IsEmpty());
}

TEST_F(LightPages, ALayerToggleClearsOnlyItsOwnBit) {
    NewLight("点光");
    Tap("关联");
    EXPECT_THAT(Labels(3), ElementsAre("角色", "道具", "面片", "特效", "摄像机", "灯光", "路径", "定位器"));
    Tap("角色");
    EXPECT_EQ(Sent().cullingmask(), -257);
    Tap("定位器");
    EXPECT_EQ(Sent().cullingmask(), -257 & ~(1 << 15));
}

// An undone edit must not come back with the next one: the working copy is read again after the undo.
TEST_F(LightPages, TheEditAfterAnUndoStartsFromTheUndoneValues) {
    const Ref<ArchiveLight> light = NewLight("点光");
    Tap("照明");
    Fill("4", "50");
    RunSeconds(0.1);
    Undo();
    ASSERT_EQ(light->curNode().intensity(), 4);
    Fill("70", "30", 1);
    EXPECT_EQ(Sent().range(), 30);
    EXPECT_EQ(Sent().intensity(), 4) << "the undone intensity came back";
}

// A drag across the intensity streams the light's values to it, and the whole drag is one step of the history.
TEST_F(LightPages, ADragOfTheIntensityIsUndoneAndRedoneWhole) {
    const Ref<ArchiveLight> light = NewLight("点光");
    Tap("照明");
    queued.clear();
    Drag("4", std::vector<Vec2>(10, Vec2{60, 0}));
    RunSeconds(0.1);
    ASSERT_GT(std::ranges::count(queued, pb::Command::EditLightNode, &pb::Command::main), 2);
    const float dragged = light->curNode().intensity();
    ASSERT_GT(dragged, 4);

    Undo();
    EXPECT_EQ(light->curNode().intensity(), 4);
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_EQ(light->curNode().intensity(), dragged);
}

// A step of the timeline samples the keyed intensity into the light; the next edit must keep the sampled value.
TEST_F(LightPages, TheEditAfterATimelineStepKeepsTheKeyedValueThere) {
    const Ref<ArchiveLight> light = NewLight("点光");
    Tap("照明");
    const auto tapIntensityKey = [this] {
        std::vector<Ref<KuvoLab::CommonButton>> keys;
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(3)) {
            if (button->GetName() == "key") keys.push_back(button);
        }
        ASSERT_FALSE(keys.empty());
        KuvoLab::UiProbe::FeedTap(keys.back()->GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(2);
    };
    const auto shows = [this](std::string_view label) {
        return std::ranges::any_of(Buttons(3), [label](const auto& button) { return button->GetName() == label; });
    };
    tapIntensityKey();  // Intensity 4 at frame 0.
    AnimCom::Seek(20);
    RunFrames(2);
    Fill("4", "50");
    RunSeconds(0.1);
    tapIntensityKey();  // 50 at frame 20.
    AnimCom::Seek(0);
    RunFrames(2);
    EventManager::Post(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT);
    ASSERT_EQ(light->curNode().intensity(), 4);
    EXPECT_TRUE(shows("4/0/100") && !shows("50/0/100")) << "the shown intensity follows the frame";
    Fill("70", "30", 1);
    EXPECT_EQ(Sent().range(), 30);
    EXPECT_EQ(Sent().intensity(), 4) << "the intensity of frame 20 was sent back at frame 0";
}

// Every value cell that a spot light shows edits its own field of the record, its key button keys what the light then
// holds, and an undo shows the value before in the cell again.
TEST_F(LightPages, EachValueCellSendsItsFieldAndItsKeyKeysWhatTheLightHolds) {
    const Ref<ArchiveLight> light = NewLight("聚光");
    pb::LightNode distinct = light->curNode();
    distinct.set_intensity(11);
    distinct.set_spotangle(33);
    distinct.set_innerspotangle(22);
    distinct.set_shadowstrength(44);
    light->UpdateLightNode(distinct);
    struct Cell {
        const char* category;
        int row;
        size_t key;  ///< Which key button of the row is the cell's.
        const char* shown;
        const char* typed;
        float (pb::LightNode::*field)() const;
        const char* chanel;
    };
    const Cell cells[] = {
        {"照明", 3, 1, "11", "45", &pb::LightNode::intensity, "light_intensity"},
        {"照明", 4, 0, "33", "60", &pb::LightNode::spotangle, "light_outer_angle"},
        {"照明", 4, 1, "22", "35", &pb::LightNode::innerspotangle, "light_inner_angle"},
        {"阴影", 3, 1, "44", "70", &pb::LightNode::shadowstrength, "light_shadow_strength"},
    };
    std::string_view open;
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.chanel);
        if (open != cell.category) Tap(open = cell.category);
        // A dragged cell shows its value twice, in its label and in its input: the input is the second.
        Fill(cell.shown, cell.typed, cell.row == 3 && open == "照明" ? 0 : 1);
        EXPECT_EQ((Sent().*cell.field)(), std::stof(cell.typed));
        RunSeconds(0.1);
        TapKey(cell.row, cell.key);
        EXPECT_EQ(KeyedAtZero(light->GetObject(), cell.chanel), std::stof(cell.typed));
        Undo();
        RunSeconds(0.1);
        EXPECT_EQ((light->curNode().*cell.field)(), std::stof(cell.shown));
        const std::vector<std::string> labels = Labels(cell.row);
        EXPECT_TRUE(std::ranges::any_of(labels, [&](const std::string& label) {
            return label.starts_with(cell.shown);
        })) << "the cell shows the undone value";
    }
}

TEST_F(LightPages, TheShadowTypeGoesRoundAndThePointLightHasNoPattern) {
    NewLight("点光");
    Tap("阴影");
    const std::string first = Labels(3).front();
    for (const char* expected : {"硬阴影", "软阴影", "关闭阴影"}) {
        Tap(Labels(3).front());
        RunFrames(2);
        EXPECT_EQ(BMLightInfo::ShadowLabel(Sent().shadows()), expected);
    }
    EXPECT_EQ(first, "关闭阴影");
    for (const std::string& label : Labels(3)) EXPECT_NE(label, "纹理选择");
}

TEST_F(LightPages, ThePatternRowMarksTheLightsCookieAndAChoiceLeavesTheSwitchAlone) {
    NewLight("聚光");
    Tap("阴影");
    Tap("纹理选择");
    EXPECT_EQ(Labels(4).size(), 10u);
    Tap("纹理3");
    EXPECT_EQ(Sent().cookiepath(), "4Hor");
    EXPECT_FALSE(Sent().coolieactive());
}

TEST_F(LightPages, AFlareOfAnotherKindTakesItsFirstPictureAndOpensItsInputs) {
    const Ref<ArchiveLight> light = NewLight("点光");
    Tap("效果");
    EXPECT_THAT(Labels(3), ElementsAre("灯光雾", "辉光", "光晕", "光斑"));
    Tap("辉光");
    EXPECT_EQ(StateOf(4, "1"), ButtonState::Disable) << "a kind that is not on leaves its inputs shut";
    queued.clear();
    Tap("关/开");
    const auto flare = LastQueued<pb::EditLightLensFlare>();
    EXPECT_EQ(flare.lightindex(), light->lightIndex);
    EXPECT_EQ(flare.lensflare().type(), pb::KVLightLensFlare::Glow);
    EXPECT_TRUE(flare.lensflare().islenflareon());
    EXPECT_EQ(flare.lensflare().lensflaretexturename(), "Soft");
    EXPECT_THAT(QueuedMethods(), ElementsAre("EditLightLensFlare")) << "no undo step, no whole record";
    RunSeconds(0.1);
    EXPECT_EQ(StateOf(4, "Soft"), ButtonState::UnSelected);
}

TEST_F(LightPages, TheShadowDistanceIsTheSkysAndSendsNoLightEdit) {
    NewLight("聚光");
    Tap("阴影");
    queued.clear();
    Fill("10", "30", 1);
    EXPECT_THAT(QueuedMethods(), ElementsAre("EditAmbientLight"));
    const auto edit = LastQueued<pb::EditAmbientLight>();
    EXPECT_EQ(edit.opertype(), pb::EditAmbientLight::SetMaxShadowDis);
    EXPECT_EQ(edit.node().maxshadowdis(), 30);
}

// With nothing selected the top row is the scene's: at start, with the lights' list open, and once a chosen light is
// let go, by the host or by deleting it, whose buttons would act on nothing.
TEST_F(LightPages, WithNothingSelectedTheTopRowIsTheScenesNotTheLights) {
    const auto scenesRow = [this](const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_THAT(Matches("替换灯光"), testing::IsEmpty());
        EXPECT_THAT(Matches("激活开关"), testing::IsEmpty());
        EXPECT_THAT(Matches("删除"), testing::IsEmpty());
        EXPECT_THAT(Matches("大纲"), testing::SizeIs(1));
    };
    scenesRow("at start");
    Tap("灯光");
    RunFrames(2);
    scenesRow("with the list of lights open");
    // Each light below is made from the category, opened afresh.
    const auto closeLights = [this] {
        if (StateOf(0, "灯光") == ButtonState::Selected) Tap("灯光");
        RunFrames(2);
    };
    closeLights();

    struct LetGo {
        const char* how;
        std::function<void()> act;
        bool deletes;
    };
    const LetGo ways[] = {
        {"deselected by the host", [this] { Deselect(); }, false},
        {"deleted from its top row",
         [this] {
             Tap("删除");
             Tap("删除自己");
             RunFrames(3);
         },
         true},
    };
    for (const LetGo& way : ways) {
        const Ref<ArchiveLight> light = NewLight("点光");
        ASSERT_THAT(Matches("替换灯光"), testing::SizeIs(1)) << way.how;
        way.act();
        ASSERT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>()) << way.how;
        scenesRow(way.how);
        EXPECT_EQ(bool(light), !way.deletes) << way.how;
        closeLights();
    }
}

class AmbientPage : public LightTest {
protected:
    Ref<ArchiveAmbient> OpenAmbient() {
        Tap("灯光");
        queued.clear();
        Tap("环境");
        RunFrames(2);
        return Ring::Get().GetGoEntityCom<ArchiveAmbient>();
    }
};

// The ambient light has no top row of its own: the light's, chosen before it, would delete the ambient light.
TEST_F(AmbientPage, ChosenAfterALightItLeavesNoneOfTheLightsTopRow) {
    Tap("灯光");
    Tap("dir_1");
    RunFrames(2);
    ASSERT_THAT(Matches("替换灯光"), testing::SizeIs(1));
    Tap("环境");
    RunFrames(2);
    const Ref<ArchiveAmbient> ambient = Ring::Get().GetGoEntityCom<ArchiveAmbient>();
    ASSERT_TRUE(ambient);
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), ambient->index);
    EXPECT_THAT(Matches("替换灯光"), testing::IsEmpty());
    EXPECT_THAT(Matches("删除"), testing::IsEmpty());
    EXPECT_THAT(Matches("大纲"), testing::SizeIs(1)) << "the scene's own top row";
    EXPECT_EQ(StateOf(2, "HDR"), ButtonState::Selected) << "the ambient light's page stays below";

    // The light chosen again brings its row back.
    Tap("dir_1");
    RunFrames(2);
    EXPECT_THAT(Matches("替换灯光"), testing::SizeIs(1));
    EXPECT_TRUE(ambient);
}

TEST_F(AmbientPage, AFillColourSendsOneTypeChangeAndTheAngleIsShownInDegrees) {
    const Ref<ArchiveAmbient> ambient = OpenAmbient();
    ASSERT_TRUE(ambient);
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), ambient->index);
    EXPECT_EQ(StateOf(2, "HDR"), ButtonState::Selected);

    queued.clear();
    Tap("填充色");
    EXPECT_THAT(QueuedMethods(), ElementsAre("EditAmbientLight"));
    const auto edit = LastQueued<pb::EditAmbientLight>();
    EXPECT_EQ(edit.opertype(), pb::EditAmbientLight::SetAmbType);
    EXPECT_EQ(edit.node().ambtype(), pb::AmbientLightNode::FillColor);
    EXPECT_THAT(Labels(3), ElementsAre("材质颜色", "编辑", "key"));

    Tap("HDR");
    const std::vector<std::string> row = Labels(3);
    ASSERT_GE(row.size(), 3u);
    EXPECT_EQ(row[2],
              KuvoLab::PageRows::Whole(BMAmbientLightInfo::AngleInDegrees(ambient->ambNode.hdrangle())) + "/0/360");
    Fill("0", "90");
    EXPECT_FLOAT_EQ(LastQueued<pb::EditAmbientLight>().node().hdrangle(), 25);
}

TEST_F(AmbientPage, TheColourBoardsPicksSetTheFillColourUntilItCloses) {
    OpenAmbient();
    Tap("填充色");
    Tap("编辑");
    queued.clear();
    KuvoLab::PostColorBoard({std::string("取色"), std::string("no colour")});
    EXPECT_THAT(QueuedMethods(), testing::IsEmpty());
    KuvoLab::PostColorBoard({std::string("取色"), Color{0, 0.2f, 1, 1}});
    ASSERT_THAT(QueuedMethods(), ElementsAre("EditAmbientLight"));
    const auto edit = LastQueued<pb::EditAmbientLight>();
    EXPECT_EQ(edit.opertype(), pb::EditAmbientLight::SetFillColor);
    EXPECT_EQ(edit.node().fillcolor().g(), 51);
    EXPECT_EQ(edit.node().fillcolor().b(), 255);

    KuvoLab::PostColorBoard({std::string("关闭")});
    queued.clear();
    KuvoLab::PostColorBoard({std::string("取色"), Color{1, 0, 0, 1}});
    EXPECT_THAT(QueuedMethods(), testing::IsEmpty());
}

// The picture's switch and its removal each send the one setting they change; the colour's key keys all three of its
// parts, from the stored colour.
TEST_F(AmbientPage, ThePictureRowSendsItsSettingsAndTheColourKeysEachPart) {
    const Ref<ArchiveAmbient> ambient = OpenAmbient();
    ASSERT_TRUE(ambient);
    Tap("图片");
    const bool shown = ambient->ambNode.isshowpicture();
    Tap("背景开关");
    EXPECT_EQ(LastQueued<pb::EditAmbientLight>().opertype(), pb::EditAmbientLight::SetIsShowPicture);
    EXPECT_EQ(LastQueued<pb::EditAmbientLight>().node().isshowpicture(), !shown);
    Tap("删除");
    EXPECT_EQ(LastQueued<pb::EditAmbientLight>().opertype(), pb::EditAmbientLight::SetPicturePath);
    EXPECT_EQ(LastQueued<pb::EditAmbientLight>().node().picturepath(), "");

    Tap("填充色");
    RunFrames(2);
    const pb::Color256 fill = ambient->ambNode.fillcolor();
    TapKey(3, 0);
    const SceneObject& object = ambient->GetObject();
    EXPECT_EQ(KeyedAtZero(object, "ambient_clolr_r"), static_cast<float>(fill.r()));
    EXPECT_EQ(KeyedAtZero(object, "ambient_clolr_g"), static_cast<float>(fill.g()));
    EXPECT_EQ(KeyedAtZero(object, "ambient_clolr_b"), static_cast<float>(fill.b()));
    EXPECT_EQ(KeyedAtZero(object, "ambient_scale"), std::nullopt) << "only the colour is keyed";
}

// The ambient light stores the whole record that it is sent, so a stale copy would store the undone type.
TEST_F(AmbientPage, TheEditAfterAnUndoKeepsTheUndoneType) {
    const Ref<ArchiveAmbient> ambient = OpenAmbient();
    Tap("填充色");
    RunFrames(2);
    Undo();
    ASSERT_EQ(ambient->ambNode.ambtype(), pb::AmbientLightNode::HDR);
    EventManager::Post(KuvoLab::PageRows::Values(BMAmbientLightInfo::inputKey), 40, std::any(std::string("亮度")));
    EXPECT_EQ(LastQueued<pb::EditAmbientLight>().node().ambtype(), pb::AmbientLightNode::HDR);
}

}  // namespace
}  // namespace Kuvo3
