/*
 * Builds posing views and panels from their templates and checks that the children, buttons and
 * fields their code relies on are there. No test here adds a figure, so the checks cover the
 * structure of the templates and not what a figure fills in. Views go through Build, which shows
 * them inside a holder of the test's own; the drive and morph panels are instantiated straight
 * from their own template paths. Children are looked up by slash-separated path and exact
 * spelling, so a renamed node fails here.
 */
#include <functional>

#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "ui/posing/control_panel_dynamic_view.h"
#include "ui/posing/control_panel_face_mix_view.h"
#include "ui/posing/control_panel_foot_view.h"
#include "ui/posing/control_panel_hand_view.h"
#include "ui/posing/control_panel_head_view.h"
#include "ui/posing/control_panel_mouth_view.h"
#include "ui/posing/control_panel_pose_mix_view.h"
#include "ui/posing/diy_mix_view.h"
#include "ui/posing/drive_panel.h"
#include "ui/posing/posing_view_test.h"

namespace Kuvo3 {
namespace {

using namespace KuvoLab;

class PosingTemplates : public PosingViewTest {
protected:
    /// The children that the code finds by name, each of which must be there.
    static void ExpectChildren(const Transform& root, std::string_view what, std::initializer_list<std::string> names) {
        // EXPECT rather than ASSERT, so that one run reports every missing name and not just the
        // first. The cast only lets a const root be searched with Find.
        for (const std::string& name : names) {
            EXPECT_TRUE(const_cast<Transform&>(root).Find(name)) << what << " has no child " << name;
        }
    }
    template <class View>
    Ref<View> Build() {
        // gtest's ASSERT_ macros need a function that returns void, so a missing view is reported
        // with EXPECT and handed on as null.
        const Ref<View> view = Open<View>();
        EXPECT_TRUE(view) << TypeName<View>() << " is not on its template";
        return view;
    }
};

TEST_F(PosingTemplates, TheLimbViewsHoldTheirDiagramDrivePanelAndGrids) {
    std::vector<std::string> hand{"round/leftup",
                                  "round/leftdown",
                                  "round/rightup",
                                  "round/rightdown",
                                  "right/normal/center/Root",
                                  "right/normal/center/保存最小",
                                  "right/normal/center/保存最大",
                                  "right/normal/center/切换至躯干",
                                  "right/normal/center/切换至左手掌",
                                  "drivePanel/list/content"};
    // Joints count from 1 to 4, the Finger nodes below from 0 to 4. That makes 5 x 4 joints, 5
    // fingers and Root: 26, the number of control keys expected of the hand.
    for (const char* finger : {"Thumb", "Index", "Middle", "Ring", "Pincky"}) {
        for (int joint = 1; joint <= 4; ++joint) hand.push_back(fmt::format("right/normal/center/{}{}", finger, joint));
    }
    for (int finger = 0; finger < 5; ++finger) hand.push_back(fmt::format("right/normal/center/Finger{}", finger));
    std::vector<std::string> foot{"right/normal/center/Foot", "right/normal/center/Heel", "right/normal/center/ToeBase",
                                  "right/normal/center/切换至躯干", "right/normal/center/切换至左脚掌"};
    // 5 x 4 joints with Foot, Heel and ToeBase make the 23 control keys expected of the foot.
    for (const char* toe : {"Index", "Middle", "Ring", "Pincky", "ExtraFinger"}) {
        for (int joint = 1; joint <= 4; ++joint) foot.push_back(fmt::format("right/normal/center/{}{}", toe, joint));
    }
    // Takes the shared base class, so that hand and foot pass the same checks; typeid still names
    // the view's real class in a failure.
    const auto check = [&](ControlPanelLimbView& view, const std::vector<std::string>& names, size_t keys) {
        for (const std::string& name : names) {
            EXPECT_TRUE(view.GetTransform().Find(name)) << TypeName(typeid(view)) << " has no child " << name;
        }
        EXPECT_TRUE(view.round && view.center && view.drivePanel && view.drivePanelCenter);
        EXPECT_TRUE(view.leftUpGrid && view.leftDownGrid && view.rightUpGrid && view.rightDownGrid);
        EXPECT_FALSE(view.drivePanel->IsActive()) << "drive mode starts off";
        size_t controls = 0;
        // Only the keys that the view itself counts as controls are added up, not the size of the
        // whole map.
        for (const auto& [key, button] : view.buttonDic) controls += view.IsControlKey(key) ? 1 : 0;
        EXPECT_EQ(controls, keys);
    };
    check(*Build<ControlPanelHandView>(), hand, 26);
    check(*Build<ControlPanelFootView>(), foot, 23);
}

TEST_F(PosingTemplates, TheFaceViewsHoldSixteenPointsAndThePoseMixItsElevenControls) {
    for (const Ref<ControlPanelFacePointsView>& view :
         {Ref<ControlPanelFacePointsView>(Build<ControlPanelHeadView>()),
          Ref<ControlPanelFacePointsView>(Build<ControlPanelMouthView>())}) {
        // Sixteen entries, together with every name from 1 to 16, leave no room for a stray
        // button.
        EXPECT_EQ(view->buttonDic.size(), 16u);
        for (int point = 1; point <= 16; ++point) {
            EXPECT_TRUE(view->buttonDic.contains(std::to_string(point))) << point;
        }
        EXPECT_TRUE(view->rightUpGrid && view->rightDownGrid);
    }
    const Ref<ControlPanelPoseMixView> mix = Build<ControlPanelPoseMixView>();
    // The names come from the view's own list, so a control added there must get its button in the
    // template too.
    for (const std::string_view name : ControlPanelPoseMixView::mappingDic) {
        EXPECT_TRUE(mix->buttonDic.contains(std::string(name))) << name;
    }
}

TEST_F(PosingTemplates, TheListViewsAndPanelsCarryTheirRowsAndLists) {
    const Ref<ControlPanelFaceMixView> face = Build<ControlPanelFaceMixView>();
    EXPECT_TRUE(face->driveButtons && face->driveButtons1 && face->dirveContent);
    const Ref<ControlPanelDynamicView> cloth = Build<ControlPanelDynamicView>();
    EXPECT_TRUE(cloth->topGroup && cloth->center && cloth->extra && cloth->extraRoot && cloth->scrollRect);
    // Open finds the view all the same, as it searches inactive objects too.
    EXPECT_FALSE(cloth->GetObject().IsActive()) << "it starts hidden";

    const Ref<SceneObject> drives = Resources::Instantiate(DrivePanel::templatePath, nullptr);
    const Ref<DrivePanel> drivePanel = drives->GetComponent<DrivePanel>();
    ASSERT_TRUE(drivePanel);
    EXPECT_TRUE(drivePanel->center && drivePanel->leftBtnGroup);

    const Ref<SceneObject> morphs = Resources::Instantiate(DiyMixView::templatePath, nullptr);
    const Ref<DiyMixView> morphPanel = morphs->GetComponent<DiyMixView>();
    ASSERT_TRUE(morphPanel);
    EXPECT_TRUE(morphPanel->topItemPre && morphPanel->dirveContent);
    ExpectChildren(morphs->GetTransform(), DiyMixView::templatePath,
                   {"ControlPanelMain/closeBtn", "ControlPanelMain/closeBtn2", "ControlPanelMain/rebind",
                    "ControlPanelMain/top/row/topItemPre/desTe"});
}

}  // namespace
}  // namespace Kuvo3
