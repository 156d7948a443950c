// The transform box on a phone: its nine rows, a held axis that stays where it was, typing into a row, and a panel
// without a target.

#include "ui/panels/transform_box/box_panel.h"

#include <gmock/gmock.h>

#include "animation/curves/animation_node.h"
#include "common/models/anim_model.h"
#include "common/utils/hierarchy.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "viewport/gizmo/ext_transform.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Checks that the box's nine rows and a prop's transform follow each other in both directions. The
// constructor queues a prop, waits for it, takes its transform as `target` and then instantiates
// the panel. Tests hand over the target through AnimModel's animTarget or SetSelectTarget, and run
// frames so that values pass between target and fields. Row 0 is position x, rows 3 to 5 are the
// angles about X, Y and Z, and row 7 is scale y.
class TransformBox : public CoordinatorTest {
protected:
    TransformBox() {
        pb::AddProp prop;
        prop.set_id("pro_box");
        prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
        Queue(prop);
        // The prop is only queued above, so its transform can be fetched only once the entity is
        // there.
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveProp>()); }, "the prop");
        target = Ring::Get().GetGoEntityCom<ArchiveProp>()->GetTransform();
        const Ref<SceneObject> object =
            Resources::Instantiate(BaseView::TemplatePath("BoxPanel"), EditorLayer(KVUILayer::UI));
        panel = object->GetComponent<BoxPanel>();
        RunFrames(2);
        TakeErrors();
    }
    // The AnimModel instance is shared and outlives the test; left set, it would hand this test's
    // target to the next one.
    ~TransformBox() override { AnimModel::Instance().animTarget = nullptr; }

    Vec2 CentreOf(const Component& component) {
        // Refreshed first, so that the rectangle read below reflects the current layout and the
        // tap lands on the control.
        Canvas::Of(component)->Refresh();
        return component.GetComponent<RectTransform>()->WorldRect().Center();
    }
    void TapAt(Vec2 point) {
        KuvoLab::UiProbe::FeedTap(point);
        RunFrames(2);
    }
    BoxDataPanel& Row(int index) { return *panel->dataPanels.at(index); }
    std::string Field(int index) { return Row(index).filed->GetText(); }

    Ref<BoxPanel> panel;
    Ref<Transform> target;
};

TEST_F(TransformBox, ItsOneTemplateRowBecomesNineNamedAndLabelledInOrder) {
    ASSERT_TRUE(panel && panel->content && panel->selectName);
    ASSERT_EQ(panel->dataPanels.size(), 9u);
    std::vector<std::string> names, labels;
    for (const Ref<BoxDataPanel>& row : panel->dataPanels) {
        names.push_back(row->GetObject().name);
        labels.push_back(row->labelName->GetText());
        EXPECT_TRUE(row->filed && row->toggle && row->BtnKey) << row->GetObject().name;
    }
    EXPECT_THAT(names, ElementsAreArray({"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_THAT(labels, ElementsAreArray(BoxPanel::kLabels));
    // A second Init must not build the rows again: the content still has nine children, not
    // eighteen.
    panel->Init();
    EXPECT_EQ(panel->content->ChildCount(), 9);
}

TEST_F(TransformBox, AHeldAngleStaysWhileTheOthersFollowTheTarget) {
    AnimModel::Instance().animTarget = target;
    RunFrames(2);
    EXPECT_EQ(Field(0), fmt::format("{}", target->LocalPosition().x));
    // Holds the Z angle while it is 0, the value that the checks below expect to find again.
    TapAt(CentreOf(*Row(5).toggle));
    ASSERT_TRUE(Row(5).toggle->IsOn());

    target->SetLocalEulerAngles({10, 20, 30});  // as a gizmo turns it
    RunFrames(2);
    // The hold acts on the target and not just on the display: of (10, 20, 30) the 10 and 20 get
    // through, while Z goes back to 0.
    const Vec3 angles = target->LocalEulerAngles();
    EXPECT_NEAR(angles.x, 10, 1e-3f);
    EXPECT_NEAR(angles.y, 20, 1e-3f);
    EXPECT_NEAR(angles.z, 0, 1e-3f);
    EXPECT_EQ(Field(5), "0");
}

TEST_F(TransformBox, ATypedValueIsAppliedAtTheEndOfTheEditAndNotOverwrittenMeanwhile) {
    AnimModel::Instance().animTarget = target;
    RunFrames(2);
    TapAt(CentreOf(*Row(0).filed));
    Input::FeedText("2.5");
    RunFrames();
    // Moves the target while the field is being edited. A row that went on following it would now
    // show 7 in place of the typed 2.5.
    target->SetLocalPosition({7, 0, 0});
    RunFrames(2);
    EXPECT_EQ(Field(0), "2.5");
    // Return ends the edit, and with it 2.5 replaces the 7 set meanwhile.
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(2);
    EXPECT_FLOAT_EQ(target->LocalPosition().x, 2.5f);
}

TEST_F(TransformBox, ACopiedRowTakesTypingIgnoresWhatIsNoNumberAndKeysItsOwnProperty) {
    AnimModel::Instance().animTarget = target;
    RunFrames(2);
    // Checks the field before Return, while it still shows the raw text, and then ends the edit so
    // that the caller can look at the target at once.
    const auto typeInto = [this](int row, const std::string& text) {
        TapAt(CentreOf(*Row(row).filed));
        Input::FeedText(text);
        RunFrames();
        EXPECT_EQ(Field(row), text);
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    };
    typeInto(7, "3");
    EXPECT_FLOAT_EQ(target->LocalScale().y, 3);
    typeInto(7, "-");  // a decimal field lets it through, yet it is no number
    EXPECT_FLOAT_EQ(target->LocalScale().y, 3);

    // Keeps the row pointers, so that the check can tell that the event carried row 7 itself and
    // not the row it was copied from.
    std::vector<BoxDataPanel*> keyed;
    EventManager::AddEventListener(AnimateEvent::ADD_CURVE,
                                   [&](const Ref<BoxDataPanel>& row) { keyed.push_back(row.Get()); });
    TapAt(CentreOf(*Row(7).BtnKey));
    EXPECT_THAT(keyed, IsEmpty());  // without an animation node there is nothing to key
    const AnimationNode node;
    panel->SetSelectTarget(target, &node);
    TapAt(CentreOf(*Row(7).BtnKey));
    EXPECT_THAT(keyed, ElementsAre(&Row(7)));
    EXPECT_EQ(Row(7).propertyName, BoxPanel::kKeys[7]);
}

TEST_F(TransformBox, AnglesTypedOneAfterAnotherAllStay) {
    AnimModel::Instance().animTarget = target;
    RunFrames(2);
    // 100 about X reads back as (80, 180, 180): the next angle typed must build on the 100, not on that reading.
    for (const auto& [row, text] : {std::pair{3, "100"}, {4, "45"}, {5, "400"}}) {
        TapAt(CentreOf(*Row(row).filed));
        Input::FeedText(text);
        RunFrames();
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }
    // Compares the rotations by the angle between them, since different Euler triples can describe
    // the same turn.
    EXPECT_LT(Angle(target->LocalRotation(), Quat::Euler({100, 45, 400})), 0.01f);
    // The inspector value keeps what was typed: the rotation alone cannot tell 400 degrees from
    // 40.
    EXPECT_EQ(ExtTransform::GetInspectorRotationValue(*target), (Vec3{100, 45, 400}));
}

TEST_F(TransformBox, AnAngleTypedAfterATurnElsewhereKeepsThatTurn) {
    AnimModel::Instance().animTarget = target;
    RunFrames(2);
    const auto type = [this](int row, const char* text) {
        TapAt(CentreOf(*Row(row).filed));
        Input::FeedText(text);
        RunFrames();
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    };
    type(3, "30");
    // Turned back by something other than the box, as an undo step or a key of an animation puts it.
    target->SetLocalRotation(Quat::Euler({0, 20, 0}));
    RunFrames(2);
    EXPECT_THAT(ExtTransform::GetInspectorRotationValue(*target), IsNear(Vec3{0, 20, 0}, 1e-3f));
    // Typing must build on the turn set from outside. Built on the angles typed before, it would
    // give (30, 0, 10) instead of (0, 20, 10).
    type(5, "10");
    EXPECT_LT(Angle(target->LocalRotation(), Quat::Euler({0, 20, 10})), 0.01f) << "not the 30 typed before";
}

TEST_F(TransformBox, ValuesShowAsPlainDecimals) {
    AnimModel::Instance().animTarget = target;
    // The first two values are the telling ones: a general format such as printf's %g would write
    // them with an exponent, as -1e-07 and 1e+10.
    const std::pair<float, const char*> cases[] = {
        {-1e-7f, "-0.0000001"}, {1e10f, "10000000000"}, {2.5f, "2.5"}, {0, "0"}, {-0.125f, "-0.125"}};
    for (const auto& [value, shown] : cases) {
        target->SetLocalPosition({value, 0, 0});
        RunFrames(2);
        EXPECT_EQ(Field(0), shown) << value;
    }
}

TEST_F(TransformBox, WithoutATargetEveryFieldEmptiesAndEveryHoldIsReleased) {
    AnimModel::Instance().animTarget = target;
    panel->SetSelectTarget(target, nullptr);
    RunFrames(2);
    EXPECT_EQ(panel->selectName->GetText(), target->GetName());
    // Holds one row beforehand, so that the release checked below has something to undo.
    Row(3).toggle->SetOn(true);
    // No frame runs between this call and the checks, so the call itself has to empty the fields
    // and release the holds.
    panel->SetSelectTarget(nullptr, nullptr);
    for (const Ref<BoxDataPanel>& row : panel->dataPanels) {
        EXPECT_EQ(row->filed->GetText(), "") << row->GetObject().name;
        EXPECT_FALSE(row->toggle->IsOn()) << row->GetObject().name;
    }
}

}  // namespace
}  // namespace Kuvo3
