/*
 * Chooses a camera, then checks the current camera node, the queued selection, the labels of row 2
 * and the order of the posted events.
 */
#include "ui/camera_menu/camera_page_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class CameraList : public CameraPageTest {};

TEST_F(CameraList, ChoosingACameraSelectsItAndShowsItsCategoriesThenTellsTheOutlinerAndTimeline) {
    ChooseCamera();
    // Stops the test here on a null node, which the next line dereferences.
    ASSERT_TRUE(KuvoLab::BMCameraInfo::curCameraNode);
    EXPECT_EQ(KuvoLab::BMCameraInfo::curCameraNode->index, e2);
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), e2);
    EXPECT_THAT(Labels(2),
                ElementsAre("功能", "镜头", "调色", "特效", "滤镜", "关系", "位置", "动画", ".", ".", ".", "."));
    EXPECT_EQ(KuvoLab::BottomMenuInfo::camUIIndex, 0);
    const auto select = std::ranges::find(posted, "ON_OVER_VIEW_UPDATE_SELECT");
    ASSERT_NE(select, posted.end());
    // Searching from the selection update onward means a timeline refresh posted only before it
    // fails.
    EXPECT_NE(std::find(select, posted.end(), "TIME_LINE_PANEL_REFRESH"), posted.end());
}

}  // namespace
}  // namespace Kuvo3
