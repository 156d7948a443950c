/*
 * Checks how the filter page picks the family to open from the camera's stored filter path, and
 * how the path and the on/off switch reach the view. Choosing a filter and switching it on are
 * separate node edits: the path is stored either way, but the view leaves the camera's own volume
 * profile only while the switch is on. `FilterEdits` reads what was queued, and `Shown` what the
 * view uses once frames have run.
 */
#include "platform/post/volume.h"
#include "ui/pages/camera_menu/camera_page_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class FilterPage : public CameraPageTest {
protected:
    FilterPage() { ChooseCamera(); }

    /// What the view's post-processing shows.
    static Shared<VolumeProfile> Shown() {
        Shared<VolumeProfile> shown;
        // Each volume visited overwrites the result, so the last one counts; with none visited the
        // result stays null.
        Ring::Get().Execute<Volume>([&](Volume& volume) { shown = volume.profile; });
        return shown;
    }
    std::vector<std::string> FilterEdits() const {
        std::vector<std::string> edits;
        for (const pb::EditCameraNode& edit : NodeEdits()) {
            if (edit.opertype() == pb::EditCameraNode::SetFilter) edits.push_back(edit.optstr());
            if (edit.opertype() == pb::EditCameraNode::SetFilterIsOn) edits.push_back(edit.optbool() ? "on" : "off");
        }
        return edits;
    }
};

TEST_F(FilterPage, OpensOnTheFamilyOfTheFilterInUseAndMovingTheChoiceSendsBothKeysThenTheSwitchShowsIt) {
    Tap("滤镜");
    EXPECT_THAT(Labels(3), ElementsAre("滤镜开关", "千禧", "卡通", "复古", "电影", "胶片", "质感", "黑白"));
    EXPECT_EQ(StateOf(3, "电影"), ButtonState::Selected);
    EXPECT_EQ(StateOf(3, "滤镜开关"), ButtonState::UnSelected);
    EXPECT_THAT(Labels(4), ElementsAre("巴厘岛", "港湾", "月夜"));
    EXPECT_EQ(StateOf(4, "巴厘岛"), ButtonState::Selected);

    Tap("港湾");
    // The filter losing the selection sends its key first and the new one sends its key second, so
    // the order matters: the last path run is the one the camera keeps.
    EXPECT_THAT(FilterEdits(), ElementsAre("Film/Bali", "Film/Harbour"));
    RunFrames(2);
    EXPECT_EQ(camera->cameraNode().filterpath(), "Film/Harbour");
    // Chosen while the switch is off, the filter is stored but not shown.
    EXPECT_EQ(Shown(), camera->volumeProfile);

    Tap("滤镜开关");
    EXPECT_THAT(FilterEdits(), ElementsAre("Film/Bali", "Film/Harbour", "on"));
    RunFrames(2);
    EXPECT_TRUE(camera->cameraNode().filterison());
    // Without this, a null profile would pass the inequality below.
    ASSERT_TRUE(Shown());
    EXPECT_NE(Shown(), camera->volumeProfile);

    // Off again keeps the path, so on brings the same filter back.
    Tap("滤镜开关");
    RunFrames(2);
    EXPECT_EQ(Shown(), camera->volumeProfile);
    EXPECT_EQ(camera->cameraNode().filterpath(), "Film/Harbour");
}

TEST_F(FilterPage, AFamilyOfAnotherPathOpensOnlyWhenTappedAndAnEmptyPathOpensNone) {
    // Written straight to the node, with no command, so it must happen before the tap that opens
    // the page.
    camera->cameraNode().set_filterpath("Toon/Ink");
    Tap("滤镜");
    EXPECT_EQ(StateOf(3, "卡通"), ButtonState::Selected);
    EXPECT_EQ(StateOf(3, "电影"), ButtonState::UnSelected);
    EXPECT_THAT(Labels(4), ElementsAre("勾线", "晨光"));
    EXPECT_EQ(StateOf(4, "勾线"), ButtonState::Selected);
    Tap("黑白");
    EXPECT_EQ(StateOf(4, Labels(4).front()), ButtonState::UnSelected);

    Tap("滤镜");  // closes the page
    camera->cameraNode().set_filterpath("");
    Tap("滤镜");
    EXPECT_THAT(Labels(4), IsEmpty());
    EXPECT_THAT(FilterEdits(), IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
