// The cloth changing view dresses the selected figure part by part and writes a worn item's fitting pose inside the
// cloth tree only; the actor view's buttons ask for the selection to go, hide or be copied, and its constraint switch
// opens the constraint panel.

#include "ui/panels/actor_changing/cloth_changing_view.h"

#include <gmock/gmock.h>

#include "actor/cloth/cloth_changing_com.h"
#include "core/events/ui_event.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/panels/constraint/constraint_panel.h"
#include "ui/posing/posing_test.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Each test starts with one figure in the scene and a view that already holds its cloth package.
// The tests read and set the view's own members directly, so renaming or retyping one of them
// breaks this fixture's users as well.
class ClothChanging : public PosingTest {
protected:
    // Nothing here hands the figure's index to the view. The view has to pick the figure up by
    // itself, which the first test checks through curAr.
    void SetUp() override {
        figure = AddFigure();
        const Ref<SceneObject> object =
            Resources::Instantiate(BaseView::TemplatePath("ClothChangingView"), EditorLayer(KVUILayer::UI));
        view = object->GetComponent<ClothChangingView>();
        // A fatal failure inside SetUp keeps the test body from running, so no test goes on with a
        // null view.
        ASSERT_TRUE(view) << BaseView::TemplatePath("ClothChangingView") << " carries no ClothChangingView";
        // The package arrives some frames after the view exists. Until then curClothInfo is unset,
        // and the rows built from it cannot be checked.
        RunUntil([this] { return view->curClothInfo.has_value(); }, "the figure's cloth package");
        RunFrames(2);
    }
    // Gives the names in row order. A row whose list was never set counts as empty, and null
    // entries are skipped, so the result can be shorter than the list itself.
    static std::vector<std::string> Labels(const Ref<ButtonGroup>& row) {
        std::vector<std::string> labels;
        for (const Ref<CommonButton>& button : row->buttonList.value_or(std::vector<Ref<CommonButton>>{})) {
            if (button) labels.push_back(button->GetName());
        }
        return labels;
    }
    // Asks the cloth component and not the view, so a check of what is worn does not depend on
    // which cell the view has marked.
    std::string Worn(const std::string& part) const {
        return World::Com<ClothChangingCom>()->GetCurClothIdByType(figure, part);
    }
    /// Switches a part on and waits for its item cells.
    void ChoosePart(const std::string& part, std::size_t cells) {
        // The expected count includes the "none" cell: a part with a single item, such as the
        // skirt's, needs 2.
        Tap(part);
        RunUntil([&] { return view->btns.size() == cells; }, "the item cells");
        RunFrames(2);
    }

    int figure = 0;
    Ref<ClothChangingView> view;
};

TEST_F(ClothChanging, TheTopRowListsTheFigureSPartsAndThePartShowsNoneFirstThenItsItems) {
    for (const char* place : {"driveButtons", "savePoseButtons", "savePoseButtons2", "window/dirveContent"}) {
        EXPECT_TRUE(view->GetTransform().Find(place))
            << BaseView::TemplatePath("ClothChangingView") << " lacks " << place;
    }
    // The index agrees although SetUp passed none, so the view took the figure from the scene.
    EXPECT_EQ(view->curAr->index, figure);
    EXPECT_THAT(Labels(view->driveButtons), ElementsAre("服装上装", "服装下装", "服装鞋子", "发型整体"));
    EXPECT_THAT(Labels(view->savePoseButtons), ElementsAre("保存Pose", "部位"));

    ChoosePart("服装下装", 2);
    EXPECT_TRUE(view->btns.contains("none"));
    EXPECT_TRUE(view->btns.contains("pleated_skirt"));
    // Two cells take one row more than half their number: 410 × 2.
    EXPECT_EQ(view->dirveContent->SizeDelta().y, 820);

    // Cells are tapped by the same text that keys them in btns, and the component reports that
    // text as the worn id.
    Tap("pleated_skirt");
    RunFrames(3);
    EXPECT_EQ(Worn("服装下装"), "pleated_skirt");
    EXPECT_TRUE(view->btns.at("pleated_skirt")->isSelected);
    // Taking a garment off leaves the id "none" on the part, so "none" has to be treated as a worn
    // value like the item ids.
    Tap("none");
    RunFrames(3);
    EXPECT_EQ(Worn("服装下装"), "none");

    // A part switched on again rebuilds its cells, marking the item worn.
    Tap("pleated_skirt");
    RunFrames(3);
    // The detour over the shoes replaces the skirt's cells. The mark checked at the end therefore
    // sits on a newly built cell and comes from what the figure wears, not from the earlier tap.
    ChoosePart("服装鞋子", 2);
    ChoosePart("服装下装", 2);
    EXPECT_TRUE(view->btns.at("pleated_skirt")->isSelected);
}

TEST_F(ClothChanging, ThePartRowShowsTheChoicesAndThePoseSaveWritesTheWornItemSFile) {
    ChoosePart("服装下装", 2);
    Tap("pleated_skirt");
    RunFrames(3);
    // The handler gets the button's label as its argument, so this step needs no position on the
    // canvas. The save further down goes through the same handler with another label.
    view->OnBtnClick3(true, std::string("部位"));
    RunFrames(2);
    EXPECT_THAT(Labels(view->savePoseButtons2), ElementsAre("小圈", "头部", "脊柱", "身体", "左肩膀", "左上臂", "左手",
                                                            "右肩膀", "右上臂", "右手", "左脚", "右脚", ""));
    // The two taps end in different places: the head joins saveTypes, while the other choice only
    // sets isSaveRoot. That is why the list holds one entry after two taps.
    Tap("头部");
    Tap("小圈");
    EXPECT_THAT(view->saveTypes, ElementsAre(IKtype::Head));
    EXPECT_TRUE(view->isSaveRoot);
    // A second tap on a chosen part takes it out again, so the list must be empty here and not
    // hold the head twice.
    Tap("头部");
    EXPECT_TRUE(view->saveTypes.empty());
    // Puts a part back, so that the save does not run on the list just emptied.
    Tap("左手");

    view->OnBtnClick3(true, std::string("保存Pose"));
    // The file lies in the package's folder and bears the item's name, so each item of a package
    // keeps a pose of its own.
    const std::filesystem::path file = DataFolder() / "assets/cloth/cloth_ch_vriod_002/pleated_skirt.bytes";
    ASSERT_TRUE(std::filesystem::exists(file));
    pb::Frame frame;
    EXPECT_TRUE(frame.ParseFromString(ReadTextFile(file)));

    // An item click hides both rows again.
    Tap("none");
    EXPECT_FALSE(view->savePoseButtons->GetObject().IsActive());
    EXPECT_FALSE(view->savePoseButtons2->GetObject().IsActive());
}

TEST_F(ClothChanging, APoseFileThatAPackageNamesOutsideTheClothTreeIsRefusedWithATip) {
    // The part and the id given here must match the two selections set below, otherwise the save
    // would stop at the item lookup and never reach the path check.
    view->curClothInfo =
        std::vector<ClothInfo>{{.id = "evil", .name = "evil", .part = "服装上装", .path = "../../../outside"}};
    view->curSelectedType = "服装上装";
    view->curSelectedCloth = "evil";
    // Dropping the earlier events makes sure that the tip heard below comes from this save.
    posted.clear();
    EXPECT_EQ(view->SaveClothPose(), std::nullopt);
    EXPECT_TRUE(Heard("IMMEDIATE_COMMAND"));
    // The path climbs three folders. Counted from a package folder such as
    // assets/cloth/cloth_ch_vriod_002 it ends in the data folder, and counted from assets/cloth it
    // ends one level higher, so both places are checked.
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "outside.bytes"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder().parent_path() / "outside.bytes"));
    // Without an item of the chosen part and cloth, nothing is written.
    view->curSelectedCloth = "other";
    EXPECT_EQ(view->SaveClothPose(), std::nullopt);
}

TEST_F(ClothChanging, TheActorViewAsksForTheSelectionToGoHideOrBeCopied) {
    const Ref<BaseView> actorView = BaseView::CreateView("ActorView", false, KVUILayer::UI);
    ASSERT_TRUE(actorView) << BaseView::TemplatePath("ActorView") << " carries no ActorView";
    for (const char* child : {"replaceTog", "constrTog"}) EXPECT_TRUE(actorView->FindChild(child)) << child;
    actorView->OnShow();
    // The taps below go by screen position, so the cloth view is put out of the way before the
    // actor view's buttons are pressed.
    view->GetObject().SetActive(false);
    RunFrames(2);
    // The menu rows hold a "删除" of their own: press the view's buttons where they are.
    for (const char* button : {"btnDel", "btnShowHide", "btnCopy"}) {
        KuvoLab::UiProbe::FeedTap(
            actorView->FindChild(button)->GetObject().GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(2);
    }
    EXPECT_TRUE(Heard("DEL_OBJ"));
    EXPECT_TRUE(Heard("SHOW_HIDE_ACTOR"));
    EXPECT_TRUE(Heard("ON_COPY_OBJ"));
    actorView->OnHide();
    EXPECT_TRUE(Heard("OPEN_IK_CTRL"));
}

TEST_F(ClothChanging, TheConstraintSwitchOpensTheConstraintPanelEmptyAndTheViewShutsItWhenShownAgain) {
    const Ref<BaseView> actorView = BaseView::CreateView("ActorView", false, KVUILayer::UI);
    ASSERT_TRUE(actorView);
    actorView->OnShow();
    view->GetObject().SetActive(false);
    RunFrames(2);
    // The panel starts inactive, so the search has to include inactive objects to find it.
    const Ref<ConstraintPanel> panel =
        actorView->GetObject().GetComponentInChildren<ConstraintPanel>(Inactive::Include);
    ASSERT_TRUE(panel) << "the actor view holds no constraint panel";
    EXPECT_FALSE(panel->GetObject().IsActive());

    const auto tapSwitch = [&] {
        KuvoLab::UiProbe::FeedTap(
            actorView->FindChild("constrTog")->GetObject().GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(2);
    };
    tapSwitch();
    ASSERT_TRUE(panel->GetObject().IsActive());
    pb::ConstraintSlider source;
    source.set_cstname("Sphere");
    // Gives the aim section something to lose. Without it the empty list after the next showing
    // would prove nothing.
    panel->aimCst.AddConstraint(source);
    tapSwitch();
    EXPECT_FALSE(panel->GetObject().IsActive());
    // Every showing starts from empty sections, whatever was collected before.
    tapSwitch();
    EXPECT_TRUE(panel->aimCst.nodeList.empty());

    // Three taps have left the panel open, so it is this hiding and showing of the view that must
    // shut it.
    actorView->OnHide();
    actorView->OnShow();
    RunFrames(2);
    EXPECT_FALSE(panel->GetObject().IsActive());
}

}  // namespace
}  // namespace Kuvo3
