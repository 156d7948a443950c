#include "ui/posing/control_panel_head_view.h"

#include "actor/face/actor_face_component.h"
#include "actor/rig/morph/morph_component.h"
#include "core/events/event_manager.h"
#include "platform/canvas/rect_transform.h"
#include "scene/actors/archive_actor.h"
#include "ui/posing/control_panel_mouth_view.h"
#include "ui/posing/posing_view_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::ButtonState;
using KuvoLab::ControlPanelHeadView;
using KuvoLab::ControlPanelMouthView;
using KuvoLab::MorphComponent;
using testing::ElementsAre;

class FacePoints : public PosingViewTest {
protected:
    FacePoints() {
        EventManager::AddEventListener(
            MorphComponent::UPDATE_MORPH,
            [this](const Vec2&, const std::vector<std::string>& names) { moved.push_back(names); });
        EventManager::AddEventListener(KuvoLab::ActorFaceComponent::SELECT_CTRL,
                                       [this](const int& point) { picked.push_back(point); });
    }

    /// Holds a picked point past the wait and drags it by a few steps.
    void DragPoint(const std::string& name) {
        std::vector<Vec2> steps(15, Vec2{});
        steps.insert(steps.end(), 3, Vec2{6, 4});
        Drag(name, steps);
    }

    std::vector<std::vector<std::string>> moved;
    std::vector<int> picked;
};

TEST_F(FacePoints, TheHeadPicksOnePointAtATimeOrSeveralThatMoveTogether) {
    AddFigure();
    const Ref<ControlPanelHeadView> head = Open<ControlPanelHeadView>();
    head->Show();
    head->Refresh();
    RunFrames(2);
    // The starter face moves shapes at every one of its sixteen points.
    for (int point = 1; point <= 16; ++point) {
        EXPECT_EQ(head->buttonDic.at(std::to_string(point))->curState, ButtonState::UnSelected) << point;
    }

    Tap("3");
    Tap("5");
    EXPECT_THAT(picked, ElementsAre(3, 5));
    EXPECT_EQ(head->buttonDic.at("3")->curState, ButtonState::UnSelected) << "a new pick clears the old one";
    EXPECT_THAT(head->multiSelectedList, ElementsAre("5"));
    DragPoint("5");
    ASSERT_FALSE(moved.empty());
    EXPECT_THAT(moved.back(), ElementsAre("5"));

    Tap("多选");
    Tap("3");
    Tap("7");
    moved.clear();
    DragPoint("3");
    ASSERT_FALSE(moved.empty());
    EXPECT_THAT(moved.back(), ElementsAre("3", "7"));
    EXPECT_TRUE(AllOf<pb::IKFKOperation>().empty()) << "the head's multi-select is its own";
}

TEST_F(FacePoints, TheMouthsMultiSelectIsSentAndKeepsItsMarks) {
    AddFigure();
    const Ref<ControlPanelMouthView> mouth = Open<ControlPanelMouthView>();
    mouth->Show();
    mouth->Refresh();
    RunFrames(2);
    Tap("12");
    Tap("多选");
    EXPECT_EQ(LastQueued<pb::IKFKOperation>().opertype(), pb::IKFKOperation::MultiSelect);
    EXPECT_TRUE(LastQueued<pb::IKFKOperation>().optbool());
    EXPECT_EQ(mouth->buttonDic.at("12")->curState, ButtonState::Selected);
    EXPECT_TRUE(picked.empty()) << "only the head edits the face's markers";
}

TEST_F(FacePoints, WithoutAFaceNoPointIsDisabledAndADragMovesNothing) {
    const Ref<ControlPanelHeadView> head = Open<ControlPanelHeadView>();
    head->Show();
    head->Refresh();
    RunFrames(2);
    EXPECT_TRUE(head->disableBtnDic.empty());
    Tap("1");
    EXPECT_EQ(head->buttonDic.at("1")->curState, ButtonState::Selected);
    DragPoint("1");
    // The offsets go out for the picked point, and with no face to take them nothing changes and nothing fails.
    ASSERT_FALSE(moved.empty());
    EXPECT_THAT(moved.back(), ElementsAre("1"));
    EXPECT_TRUE(queued.empty());
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(FacePoints, PointsThatMoveNoShapeAreDisabledWhileTheMarkersAreNotEdited) {
    const Ref<ArchiveActor> figure = AddFigure();
    const Ref<MorphComponent> morph = figure->GetComponentInChildren<MorphComponent>();
    const Ref<KuvoLab::ActorFaceComponent> face = figure->GetComponentInChildren<KuvoLab::ActorFaceComponent>();
    ASSERT_TRUE(morph && morph->configs && face);
    // A face whose fourth point moves nothing and which has fourteen points.
    morph->configs->points[3].horizontalShapes.clear();
    morph->configs->points[3].verticalShapes.clear();
    morph->configs->points.resize(14);
    std::vector<std::pair<bool, std::vector<int>>> edits;
    int saves = 0;
    EventManager::AddEventListener(
        KuvoLab::ActorFaceComponent::EDIT_CTRL,
        [&](const bool& on, const std::vector<int>& points) { edits.emplace_back(on, points); });
    EventManager::AddEventListener(KuvoLab::ActorFaceComponent::SAVE_CTRL, [&] { ++saves; });

    const Ref<ControlPanelHeadView> head = Open<ControlPanelHeadView>();
    head->Show();
    head->Refresh();
    RunFrames(2);
    const auto disabled = [&] {
        std::vector<std::string> names;
        for (int point = 1; point <= 16; ++point) {
            if (head->buttonDic.at(std::to_string(point))->curState == ButtonState::Disable)
                names.push_back(std::to_string(point));
        }
        return names;
    };
    EXPECT_THAT(disabled(), ElementsAre("4", "15", "16"));

    // Editing the markers: every point can be picked and moved to another vertex.
    Tap("显示控制器");
    EXPECT_TRUE(face->ctrlActive);
    Tap("5");
    Tap("编辑控制器");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_TRUE(edits[0].first);
    EXPECT_THAT(edits[0].second, ElementsAre(5));
    RunSeconds(0.1);
    EXPECT_TRUE(face->isEdit);
    EXPECT_TRUE(head->isEdit) << "the view takes the face's mode once it has applied it";
    EXPECT_TRUE(disabled().empty());

    // Saving ends the mode, and the points without shapes are disabled again.
    Tap("保存编辑");
    EXPECT_EQ(saves, 1);
    RunSeconds(0.1);
    EXPECT_FALSE(face->isEdit);
    EXPECT_FALSE(head->isEdit);
    EXPECT_THAT(disabled(), ElementsAre("4", "15", "16"));
    // Outside the mode it saves nothing.
    Tap("保存编辑");
    EXPECT_EQ(saves, 1);

    // With the markers hidden the face takes no edit, and the view shows it so: the switch off, and the points
    // without shapes still disabled.
    Tap("显示控制器");
    EXPECT_FALSE(face->ctrlActive);
    Tap("编辑控制器");
    RunSeconds(0.1);
    EXPECT_FALSE(face->isEdit);
    EXPECT_FALSE(head->isEdit);
    EXPECT_THAT(disabled(), ElementsAre("4", "15", "16"));
}

}  // namespace
}  // namespace Kuvo3
