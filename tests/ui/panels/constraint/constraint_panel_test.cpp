// The constraint slider panel: its five sections, rows made once and reused, and a save step that changes nothing.

#include "ui/panels/constraint/constraint_panel.h"

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "ui/coordinator/coordinator_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::ConstraintPanel;

// Drives a constraint panel made straight from its template, calling its sections and raising its
// buttons' events in code rather than by taps. The first test checks what the template supplies to
// each section; the second follows one section through adding, editing, clearing and reuse,
// reading the captured log to count saves.
class ConstraintPanelTest : public CoordinatorTest {
protected:
    ConstraintPanelTest() {
        panel = Resources::Instantiate(ConstraintPanel::templatePath)->GetComponent<ConstraintPanel>();
    }
    static pb::ConstraintSlider Source(const char* name) {
        pb::ConstraintSlider source;
        source.set_cstname(name);
        source.set_value(100);
        return source;
    }
    // Counts active rows only, because cleared rows stay in sliderList and its size would not tell
    // how many are on show.
    static int Shown(const ConstraintPanel::ConstraintItem& item) {
        return static_cast<int>(
            std::ranges::count_if(item.sliderList, [](const Ref<Slider>& row) { return row->GetObject().IsActive(); }));
    }

    Ref<ConstraintPanel> panel;
};

TEST_F(ConstraintPanelTest, EachSectionHasItsSwitchButtonsAndAHiddenRow) {
    ASSERT_TRUE(panel);
    for (const ConstraintPanel::ConstraintItem* item :
         {&panel->moveCst, &panel->rotateCst, &panel->scaleCst, &panel->parentCst, &panel->aimCst}) {
        EXPECT_TRUE(item->enableTog && item->addBtn && item->removeBtn);
        ASSERT_TRUE(item->slider);
        EXPECT_FALSE(item->slider->GetObject().IsActive());
        EXPECT_TRUE(item->slider->GetTransform().Find("nameTe") && item->slider->GetTransform().Find("valueTe"));
    }
}

TEST_F(ConstraintPanelTest, RowsAreMadeOnceReusedAndEveryChangeOnlySaves) {
    ConstraintPanel::ConstraintItem& item = panel->moveCst;
    for (const char* name : {"a", "b", "c"}) item.AddConstraint(Source(name));
    EXPECT_EQ(Shown(item), 3);
    const Ref<Slider> first = item.sliderList.front();
    EXPECT_EQ(first->GetTransform().Find("nameTe")->GetComponent<Text>()->GetText(), "a");
    EXPECT_EQ(first->GetTransform().Find("valueTe")->GetComponent<Text>()->GetText(), "100");

    // Drops the lines logged so far, so that the count of two below covers only the slider change,
    // the remove click and the adding of "d".
    log.TakeLines();
    first->SetValue(40);
    // Moving the slider must reach both the section's stored node and the row's value text; row
    // and node share the front position.
    EXPECT_EQ(item.nodeList.front().value(), 40);
    EXPECT_EQ(first->GetTransform().Find("valueTe")->GetComponent<Text>()->GetText(), "40");
    item.removeBtn->clicked.Raise();
    EXPECT_EQ(Shown(item), 0);
    // One click hides all three rows but destroys none, so adding "d" takes the first row again
    // and the list stays at three.
    EXPECT_EQ(item.sliderList.size(), 3u);
    item.AddConstraint(Source("d"));
    EXPECT_EQ(item.sliderList.size(), 3u);
    EXPECT_EQ(item.sliderList.front(), first);
    const std::vector<std::string> logs = log.TakeLines();
    EXPECT_EQ(std::ranges::count(logs, std::string("SaveConstraint")), 2);

    // Showing the panel again starts every section empty.
    panel->GetObject().SetActive(false);
    // The row for "d" was still showing before the panel was switched off, so a count of zero
    // proves that reactivation cleared it.
    panel->GetObject().SetActive(true);
    EXPECT_EQ(Shown(item), 0);
}

}  // namespace
}  // namespace Kuvo3
