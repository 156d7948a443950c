// The lab's light panel: it shows the first light untouched, maps its sliders onto the light's ranges, keeps the main
// directional light, and selects a listed light through a command.

#include "ui/panels/lab_light/light_panel.h"

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/graphics/texture.h"
#include "platform/rendering/light.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/widgets/pickers/item_lists.h"

namespace Kuvo3 {
namespace {

using testing::Contains;

class LabLights : public CoordinatorTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(Lights().empty()) << "the scene has no light";
        first = Lights().front();
        // Taken before the panel exists, so that the first test can tell whether opening it
        // changed the light.
        before = Values(*first->thisLight);
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        panel = BaseView::CreateView<LightPanel>(false, KVUILayer::UI);
        ASSERT_TRUE(panel) << BaseView::TemplatePath("LightPanel") << " carries no LightPanel";
        panel->OnShow();
        RunFrames(2);
    }
    struct LightValues {
        float intensity, range, spotAngle, innerSpotAngle, shadowStrength, cookieSize;
        LightShadows shadows;
        Color color;
        bool enabled;
        // Compares each member exactly, without tolerance: the checks ask whether the light was
        // left alone, not whether it is close.
        bool operator==(const LightValues&) const = default;
    };
    static LightValues Values(const Light& light) {
        return {light.intensity,  light.range,   light.spotAngle, light.innerSpotAngle, light.shadowStrength,
                light.cookieSize, light.shadows, light.color,     light.IsEnabled()};
    }
    static std::vector<Ref<ArchiveLight>> Lights() { return World::Com<LightCom>()->GetLightIds(); }
    /// Adds a light of that kind and shows it, as the selection of a light does.
    Ref<ArchiveLight> Show(pb::KVLightType type) {
        World::Com<LightCom>()->CreateLightObj(type);
        RunFrames(2);
        const Ref<ArchiveLight> light = Lights().back();
        EventManager::Post(LIGHT_EVENT::UPDATE_LIGHT_UI, light);
        return light;
    }

    Ref<ArchiveLight> first;
    LightValues before{};
    Ref<LightPanel> panel;
    std::vector<std::string> tips;
};

TEST_F(LabLights, OpeningShowsTheFirstLightAndLeavesItUntouched) {
    for (const char* control :
         {"lightLayout", "newBtn1", "newBtn2", "newBtn3", "copyBtn", "deleteBtn", "colorBtn", "activeTog", "cookieTog",
          "cookieRaw", "shadows/shadowTog1", "sliders/intensity/slider", "sliders/range/value",
          "sliders/angleMin/slider", "sliders/angleMax/slider", "sliders/strength/slider", "sliders/cookie/slider"}) {
        EXPECT_TRUE(panel->FindChild(control)) << BaseView::TemplatePath("LightPanel") << " lacks " << control;
    }
    EXPECT_EQ(panel->curNode, first);
    EXPECT_TRUE(Values(*first->thisLight) == before);
    EXPECT_EQ(panel->activeTog->IsOn(), before.enabled);
    // The text must match the default formatting of the number, so a fixed number of decimals in
    // the panel would fail here.
    EXPECT_EQ(panel->intensityTe->GetText(), fmt::format("{}", before.intensity));
}

TEST_F(LabLights, SlidersMapOntoEachKindOfLightSRange) {
    const Ref<ArchiveLight> spot = Show(pb::KVLightType::Spot);
    ASSERT_EQ(panel->curNode, spot);
    Light& light = *spot->thisLight;
    // The handlers take slider positions from 0 to 100, not light values. For a spot, 100 stands
    // for an intensity of 20, and the 150 below is held at the same limit.
    panel->OnIntensitySliderChange(100);
    EXPECT_FLOAT_EQ(light.intensity, 20);
    panel->OnIntensitySliderChange(150);
    EXPECT_FLOAT_EQ(light.intensity, 20);
    // The ends of the angle sliders do not match their positions: 0 gives an inner angle of 1, and
    // 100 gives an outer angle of 178. The label shows the angle, not the position.
    panel->OnAngleMinSliderChange(0);
    EXPECT_FLOAT_EQ(light.innerSpotAngle, 1);
    panel->OnAngleMaxSliderChange(100);
    EXPECT_FLOAT_EQ(light.spotAngle, 178);
    EXPECT_EQ(panel->angleMaxTe->GetText(), "178");
    // A position below the slider's start is held at 0, so the range cannot become negative.
    panel->OnRangeSliderChange(-5);
    EXPECT_FLOAT_EQ(light.range, 0);
    // The spot shows its angle rows; a directional light shows the cookie size instead of the range.
    EXPECT_TRUE(panel->FindChild("sliders/angleMin")->GetObject().IsActive());
    EXPECT_FALSE(panel->FindChild("sliders/cookie")->GetObject().IsActive());

    panel->UpdateSelectUI(first);
    // The first light comes from the scene, so its kind is checked first. The same position, 100,
    // gives a directional light 4 where the spot got 20.
    if (first->GetKVLightType() == pb::KVLightType::Directional) {
        panel->OnIntensitySliderChange(100);
        EXPECT_FLOAT_EQ(first->thisLight->intensity, 4);
        EXPECT_FALSE(panel->FindChild("sliders/range")->GetObject().IsActive());
        EXPECT_TRUE(panel->FindChild("sliders/cookie")->GetObject().IsActive());
    }
}

// The sliders run over positions of 0 to 100: a light shown puts each at the position of its value, and a drag hands
// the light values within its ranges, a shadow strength of at most 1 among them.
TEST_F(LabLights, ASliderStandsAtTheLightsPositionAndTheShadowSliderGivesAStrengthWithinOne) {
    const Ref<ArchiveLight> spot = Show(pb::KVLightType::Spot);
    RunFrames(2);
    Light& light = *spot->thisLight;
    // A strength of 0.25 must put its slider at 25, the last pair in the table below.
    light.shadowStrength = 0.25f;
    const LightValues shown = Values(light);
    panel->UpdateSelectUI(spot);
    // Placing the sliders must not count as moving them, or merely showing a light would write
    // rounded or limited values back to it.
    EXPECT_TRUE(Values(light) == shown);
    // A new spot light stands at 20 on the intensity slider, where the light shines at 4, and its cone at 30 and 20.
    const pb::LightNode record = spot->GetLightData();
    ASSERT_EQ(record.intensity(), 20);
    for (const auto& [slider, position] : {std::pair{panel->intensitySlider, record.intensity()},
                                           {panel->angleMaxSlider, record.spotangle()},
                                           {panel->angleMinSlider, record.innerspotangle()},
                                           {panel->strengthSlider, 25.0f}}) {
        EXPECT_FLOAT_EQ(slider->Value(), position) << slider->GetTransform().Parent()->GetObject().name;
    }

    const Rect strength = panel->strengthSlider->GetComponent<RectTransform>()->WorldRect();
    // The drag starts in the middle and covers the full width, so it ends half a width past the
    // slider's end and the value has to stop at 100.
    FingerDrag(strength.Center(), {{strength.width, 0}});
    EXPECT_FLOAT_EQ(panel->strengthSlider->Value(), 100);
    EXPECT_FLOAT_EQ(light.shadowStrength, 1);
    EXPECT_EQ(spot->GetLightData().shadowstrength(), 100) << "the record reads the top of its slider back";
    // A quarter of the width left of the middle is about position 25, a strength near 0.25. The
    // wide bounds avoid depending on the exact pixel.
    FingerDrag(strength.Center(), {{-strength.width / 4, 0}});
    EXPECT_GT(light.shadowStrength, 0.05f);
    EXPECT_LT(light.shadowStrength, 0.5f);
}

TEST_F(LabLights, TheMainDirectionalLightIsKeptAndNoDirectionalLightIsMade) {
    // The refusals below apply to the scene's main light, so the test has no meaning if the first
    // light is of another kind.
    ASSERT_EQ(first->GetKVLightType(), pb::KVLightType::Directional);
    const std::size_t count = Lights().size();
    Tap("复制");
    Tap("删除");
    Tap("新建平行光");
    EXPECT_EQ(Lights().size(), count);
    // Each refused tap explains itself with its own tip: a directional light cannot be copied,
    // deleted or created.
    EXPECT_THAT(tips, Contains("不能复制平行光"));
    EXPECT_THAT(tips, Contains("不能删除平行光"));
    EXPECT_THAT(tips, Contains("不能新建平行光"));

    Tap("新建点光");
    EXPECT_EQ(Lights().size(), count + 1);
    const Ref<ArchiveLight> point = Lights().back();
    EventManager::Post(LIGHT_EVENT::UPDATE_LIGHT_UI, point);
    // From here the count goes up by one with each copy and down by one with each deletion, always
    // for the panel's current light. The frames in between let the change take effect before it is
    // counted.
    panel->OnCopyBtnClick();
    RunFrames(2);
    EXPECT_EQ(Lights().size(), count + 2);
    panel->OnDeleteBtnClick();
    RunFrames(2);
    EXPECT_EQ(Lights().size(), count + 1);

    // A second sun is no main light: it can be copied and deleted.
    Show(pb::KVLightType::Directional);
    panel->OnCopyBtnClick();
    RunFrames(2);
    EXPECT_EQ(Lights().size(), count + 3);
    panel->OnDeleteBtnClick();
    RunFrames(2);
    EXPECT_EQ(Lights().size(), count + 2);
}

TEST_F(LabLights, ShadowsFollowTheFirstSwitchOnAndAnEmptyCookieRemovesTheLightSCookie) {
    const Ref<ArchiveLight> spot = Show(pb::KVLightType::Spot);
    Light& light = *spot->thisLight;
    // Set silently, so the light has not been told yet. When the second switch then goes on, both
    // are on and the first one decides: no shadows. Once the first goes off, the second is left
    // and gives hard shadows.
    panel->shadowTog1->SetOnSilently(true);
    panel->shadowTog2->SetOn(true);
    EXPECT_EQ(light.shadows, LightShadows::None);
    panel->shadowTog1->SetOn(false);
    EXPECT_EQ(light.shadows, LightShadows::Hard);

    light.cookie = MakeShared<Texture2D>(Image(2, 2));
    panel->cookieRaw->texture = nullptr;
    // Switched off first, so that switching it on is a real change whatever state it was in.
    panel->cookieTog->SetOn(false);
    panel->cookieTog->SetOn(true);
    EXPECT_EQ(light.cookie, nullptr);
    const Shared<Texture> offered = MakeShared<Texture2D>(Image(2, 2));
    EventManager::Post(UIEvent::ON_GET_TEXTURE, offered);
    // The same texture object is expected, not a copy, and it is taken while the cookie switch is
    // on.
    EXPECT_EQ(light.cookie, offered);
}

TEST_F(LabLights, APickInTheListSelectsThatLightThroughACommand) {
    const std::string name = first->GetObject().name;
    Tap(name);
    // The pick is checked by the command it queues: it must name the light's own node and carry
    // the type Light.
    const auto select = LastQueued<pb::SelectObject>();
    EXPECT_EQ(select.object(), first->curNode().object());
    EXPECT_EQ(select.ntype(), pb::NodeType::Light);
}

}  // namespace
}  // namespace Kuvo3
