// The face changing view: its top row, the texture cells of a part, the replace type and the shape sliders.

#include "ui/panels/actor_changing/face_changing_view.h"

#include <gmock/gmock.h>

#include "actor/face/face_changing_com.h"
#include "platform/canvas/rect_transform.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/posing/posing_test.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using Replace = FaceChangingView::FaceReplaceType;

// As with the cloth view, a test begins once the figure's package is in, because the parts in the
// top row depend on it.
class FaceChanging : public PosingTest {
protected:
    void SetUp() override {
        figure = AddFigure();
        const Ref<SceneObject> object =
            Resources::Instantiate(BaseView::TemplatePath("FaceChangingView"), EditorLayer(KVUILayer::UI));
        view = object->GetComponent<FaceChangingView>();
        ASSERT_TRUE(view) << BaseView::TemplatePath("FaceChangingView") << " carries no FaceChangingView";
        RunUntil([this] { return view->curFaceInfo.has_value(); }, "the figure's facial package");
        RunFrames(2);
    }
    // An empty button appears as "_", so a test can see at which place a filler stands, not merely
    // which labels exist.
    std::vector<std::string> TopRow() const {
        std::vector<std::string> labels;
        for (const Ref<CommonButton>& button :
             view->driveButtons->buttonList.value_or(std::vector<Ref<CommonButton>>{})) {
            if (button) labels.push_back(button->Type() == ButtonType::EmptyButton ? "_" : button->GetName());
        }
        return labels;
    }
    // The parameter names the action and stays the same while the label on the button changes:
    // "替换类型" is passed whether the button reads "替换贴图" or "替换变形".
    void Mode(const char* parameter) {
        view->OnBtnClick3(true, std::string(parameter));
        RunFrames(2);
    }

    int figure = 0;
    Ref<FaceChangingView> view;
};

TEST_F(FaceChanging, TheTopRowFillsSixPlacesBeforeTheReplaceAndModeButtons) {
    for (const char* place : {"driveButtons", "texPanel/content", "blendShapePanel/content"}) {
        EXPECT_TRUE(view->GetTransform().Find(place))
            << BaseView::TemplatePath("FaceChangingView") << " lacks " << place;
    }
    EXPECT_TRUE(view->texPanel->IsActive());
    EXPECT_FALSE(view->blendShapePanel->IsActive());
    // Three parts plus three fillers make the six places, so the two buttons behind them keep
    // positions seven and eight.
    EXPECT_THAT(TopRow(), ElementsAre("瞳孔", "眉毛", "脸颊", "_", "_", "_", "替换贴图", "调整参数"));

    // The replace type cycles, and so does its label.
    Mode("替换类型");
    // The order is texture, shape, everything, then texture again; three presses come back to the
    // start.
    EXPECT_EQ(view->replaceType, Replace::Blendshape);
    EXPECT_THAT(TopRow(), testing::Contains("替换变形"));
    Mode("替换类型");
    EXPECT_THAT(TopRow(), testing::Contains("替换全部"));
    Mode("替换类型");
    EXPECT_EQ(view->replaceType, Replace::Texture);
    EXPECT_THAT(TopRow(), testing::Contains("替换贴图"));
}

TEST_F(FaceChanging, APartShowsItsItemsAndAClickMovesTheMark) {
    Tap("瞳孔");
    RunUntil([this] { return view->btns.size() == 4; }, "the iris cells");
    RunFrames(2);
    EXPECT_THAT(view->btns, testing::Contains(testing::Key("iris_silver")));
    Tap("iris_green");
    RunFrames(2);
    EXPECT_EQ(view->curFace, "iris_green");
    EXPECT_TRUE(view->btns.at("iris_green")->isSelected);
    // Only one cell carries the mark: choosing amber must clear green as well as mark itself.
    Tap("iris_amber");
    RunFrames(2);
    EXPECT_FALSE(view->btns.at("iris_green")->isSelected);
    EXPECT_TRUE(view->btns.at("iris_amber")->isSelected);
    // A part switched on again rebuilds the cells of that part.
    Tap("眉毛");
    // Both conditions are needed. A list that has been emptied but not yet refilled also lacks the
    // iris cell, and would end the wait too early.
    RunUntil([this] { return !view->btns.contains("iris_amber") && !view->btns.empty(); }, "the brow cells");
}

TEST_F(FaceChanging, ShapeModeShowsOneSliderPerCellAndKeysOnlyWhileTheViewShows) {
    // The shapes are entered by hand under the selected part, so the slider count does not depend
    // on the figure: three names give three sliders and three slider heights of content.
    view->curSelectedType = "眉毛";
    view->faceShapeDic["眉毛"] = {"browUp", "browDown", "browIn"};
    Mode("调整参数");
    EXPECT_FALSE(view->texPanel->IsActive());
    EXPECT_TRUE(view->blendShapePanel->IsActive());
    // The label names the mode the next press leads to, so it reads "调整贴图" while the sliders show
    // and "调整参数" while the textures do.
    EXPECT_THAT(TopRow(), testing::Contains("调整贴图"));
    EXPECT_EQ(view->sliders.size(), 3u);
    EXPECT_FLOAT_EQ(view->blendShapeContent->SizeDelta().y, 3 * FaceChangingView::kSliderHeight);

    view->GetObject().SetActive(false);
    // Switching modes may have posted events already; only those of the next call are to count.
    posted.clear();
    view->OnKey(view->sliderNames.begin()->first, 40);
    EXPECT_FALSE(Heard("TIME_LINE_PANEL_REFRESH"));
    view->GetObject().SetActive(true);
    // The same slider and value as before, so the view being active is the only difference between
    // silence and a refresh.
    view->OnKey(view->sliderNames.begin()->first, 40);
    EXPECT_TRUE(Heard("TIME_LINE_PANEL_REFRESH"));

    Mode("调整参数");
    EXPECT_TRUE(view->texPanel->IsActive());
    EXPECT_THAT(TopRow(), testing::Contains("调整参数"));
    // With neither panel active the mode button changes nothing.
    view->texPanel->SetActive(false);
    Mode("调整参数");
    EXPECT_FALSE(view->texPanel->IsActive());
    EXPECT_FALSE(view->blendShapePanel->IsActive());
}

}  // namespace
}  // namespace Kuvo3
