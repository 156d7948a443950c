// The light slider panel: its template, the choice of a light by a toggle, and sliders that show a light's values
// without writing them back.

#include "ui/panels/light_sliders/light_panel.h"

#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/slider.h"
#include "platform/rendering/light.h"
#include "scene/lights/archive_light.h"
#include "ui/coordinator/coordinator_test.h"

namespace Kuvo3 {
namespace {

// Puts the panel's template beside a light of the running scene and moves its controls in code. A
// toggle chooses the light; from then on the sliders and the switch act on that light, and the
// tests read the result from the light itself.
class LightPanelTest : public CoordinatorTest {
protected:
    LightPanelTest() {
        panel = Resources::Instantiate(LightPanel::templatePath)->GetComponent<LightPanel>();
        // Takes the first light found; its `lightIndex`, not its place in the list, names the
        // toggle that chooses it.
        sun = Ring::Get().Collect<ArchiveLight>().front();
    }
    Ref<Toggle> ToggleOf(int number) const {
        return panel->GetTransform().Find("lights/" + std::to_string(number))->GetComponent<Toggle>();
    }

    Ref<LightPanel> panel;
    Ref<ArchiveLight> sun;
};

TEST_F(LightPanelTest, TheTemplateHoldsNumberedTogglesThreeSlidersAndASwitch) {
    ASSERT_TRUE(panel);
    for (int number = 0; number < 4; ++number) EXPECT_TRUE(ToggleOf(number)) << "toggle " << number;
    EXPECT_TRUE(panel->x && panel->y && panel->indensity && panel->switchBtn);
}

TEST_F(LightPanelTest, ChoosingALightShowsItsValuesAndTheSlidersTurnOnlyTheirOwnAxis) {
    Light& light = *sun->thisLight;
    // The two angles differ from each other and from zero, so sliders with swapped axes would
    // show.
    light.GetTransform().SetLocalEulerAngles({30, 40, 0});
    light.intensity = 1.5f;
    ToggleOf(0)->SetOn(true);  // No light has the number 0.
    // -1 stands for no choice, and a number without a light leaves it so.
    EXPECT_EQ(panel->currentLight, -1);

    ToggleOf(sun->lightIndex)->SetOn(true);
    ASSERT_EQ(panel->target.Get(), &light);
    EXPECT_NEAR(panel->x->Value(), 30, 1e-3);
    EXPECT_NEAR(panel->y->Value(), 40, 1e-3);
    EXPECT_FLOAT_EQ(panel->indensity->Value(), 1.5f);
    EXPECT_NEAR(light.GetTransform().LocalEulerAngles().x, 30, 1e-3) << "choosing writes nothing back";

    // Unlike the choice, a slider moved now does write: y goes from 40 to 90 while x must stay at
    // 30.
    panel->y->SetValue(90);
    EXPECT_NEAR(light.GetTransform().LocalEulerAngles().x, 30, 1e-3);
    EXPECT_NEAR(light.GetTransform().LocalEulerAngles().y, 90, 1e-3);
    panel->indensity->SetValue(3);
    EXPECT_FLOAT_EQ(light.intensity, 3);
    // Sets the opposite of the present state, so the switch has something to change whether the
    // light starts on or off.
    panel->switchBtn->SetOn(!light.IsEnabled());
    EXPECT_EQ(light.IsEnabled(), panel->switchBtn->IsOn());

    // Switching a toggle off chooses nothing.
    ToggleOf(sun->lightIndex)->SetOn(false);
    // A toggle going off is ignored, so the panel keeps its light until another is chosen.
    EXPECT_EQ(panel->currentLight, sun->lightIndex);
}

}  // namespace
}  // namespace Kuvo3
