/*
 * Drives the view group of the camera's function page and checks the edits it queues, the state
 * they leave on the camera and what the rows then show. The fixture opens the view functions,
 * whose groups stand in row 4 and whose controls appear in row 5. Edits are queued first and reach
 * the camera as frames run, so tests run frames before they read the camera back. The keyed tests
 * set and key a control at frames 0 and 24 and seek between them: switches must hold the first
 * key, distances must lie strictly between both.
 */
#include "platform/rendering/camera.h"
#include "ui/pages/camera_menu/function_page_keys.h"
#include "ui/pages/camera_menu/function_page_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::BMCameraFunctionViewInfo;
using KuvoLab::ButtonDefines;
using testing::ElementsAre;
using testing::IsEmpty;

class ViewFunctionsPage : public FunctionPageTest {
protected:
    ViewFunctionsPage() {
        OpenFunctions();
        Tap("视图");
    }
    // Opens a group in row 4 and then empties the queue, so that a later look at the queued edits
    // finds just what the test did inside the group.
    void OpenGroup(std::string_view group) {
        TapIn(4, group);
        queued.clear();
    }
    // Posts text straight to the page's input event, with the field's label as payload. No input
    // button is involved, so a test can send text such as "inf" or an empty string in one piece.
    static void PostInput(const std::string& text, const char* field) {
        EventManager::Post(KuvoLab::PageRows::Texts("BMCameraFunctionViewInfo_viewFastEvtKey_inputKey"), text,
                           std::any(std::string(field)));
    }
};

TEST_F(ViewFunctionsPage, ATypedNearPlaneLeavesTheFarOneAndOneUndoBringsItBack) {
    EXPECT_THAT(Labels(4), ElementsAre("快捷", "显示", "安全框", "网格", "截面"));
    OpenGroup("截面");
    // An input's label reads value, lowest, highest: the far plane stands at 50 in a range of 0 to
    // 100.
    EXPECT_EQ(LabelOf(5, ButtonType::InputButton, 1), "0/0/100");
    EXPECT_EQ(LabelOf(5, ButtonType::InputButton, 2), "50/0/100");
    EXPECT_EQ(LabelOf(5, ButtonType::InputButton, 3), "0.3/0.01/1");

    // Each typed character sends an edit of its own, hence first 8 and then 80 in the queue.
    TypeInto(5, ButtonType::InputButton, 1, {"8", "0"});
    RunFrames(2);
    // A near plane of 8 m lies far before the far one at 300 m, which stays where it was.
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetNearPlan 8", "SetNearPlan 80"));
    EXPECT_EQ(LabelOf(5, ButtonType::InputButton, 2), "50/0/100");
    // Near 80 above far 50 is no conflict, as the two rows have different scales: 80 stands for
    // about 8 m and 50 for 300 m. Comparing the row numbers would wrongly push one plane away.
    EXPECT_EQ(std::pair(camera->CameraNear(), camera->CameraFar()), std::pair(80.0f, 50.0f));
    EXPECT_NEAR(camera->CurCamera()->nearPlane, 8.002, 1e-3);
    EXPECT_NEAR(camera->CurCamera()->farPlane, 300, 1e-3);
    EndEdit();
    RunFrames(2);

    // One undo goes from 80 back to 0 and not to the 8 in between, so both keystrokes count as a
    // single step.
    Undo();
    EXPECT_EQ(std::pair(camera->CameraNear(), camera->CameraFar()), std::pair(0.0f, 50.0f));
    EXPECT_NEAR(camera->CurCamera()->farPlane, 300, 1e-3);
}

TEST_F(ViewFunctionsPage, TypedDistancesAreHeldToTheCamerasRangeAndTextThatIsNoNumberIsRefused) {
    OpenGroup("截面");
    // None of these may queue anything, not even a limited value. "1x" begins with a digit and
    // must still be refused as a whole, and "NaN" and "inf" are refused although C's number
    // parsing accepts them.
    for (const char* text : {"NaN", "", "-", "inf", "1x"}) PostInput(text, "近截面");
    EXPECT_THAT(queued, IsEmpty());
    PostInput("500", "远截面");
    PostInput("-3", "透视距离");
    RunFrames(2);
    // Numbers out of range are moved to the nearest end: 500 becomes the far plane's highest, 100,
    // and -3 becomes the cull distance's lowest, 0.01.
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetFarPlan 100", "SetCullDistance 0.01"));
    EXPECT_EQ(camera->CameraFar(), 100);

    queued.clear();
    // Written on the node directly, so the near plane adds no edit of its own to the queue.
    camera->cameraNode().set_near(30);
    PostInput("10", "远截面");  // 220 m, beyond a near plane of 3 m, which stays.
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetFarPlan 10"));
}

TEST_F(ViewFunctionsPage, SafeFramesAndGridAxesSendTheirWholeBitSet) {
    OpenGroup("安全框");
    EXPECT_THAT(Labels(5), ElementsAre("小框", "Key", "大框", "Key", "网格", "Key"));
    TapIn(5, "小框");
    RunFrames(2);
    TapIn(5, "大框");
    RunFrames(2);
    TapIn(5, "小框");
    RunFrames(2);
    // The small frame is bit 1 and the large one bit 2. The sent set goes from 2 to 2 + 4 = 6, and
    // switching the small one off leaves 4; sending just the tapped bit would lose the other
    // frame.
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetSafeBoxStatu 2", "SetSafeBoxStatu 6", "SetSafeBoxStatu 4"));

    OpenGroup("网格");
    EXPECT_EQ(StateOf(5, "X轴开关"), ButtonState::Selected);
    EXPECT_EQ(StateOf(5, "Y轴开关"), ButtonState::UnSelected);
    TapIn(5, "Y轴开关");
    // The X axis is already on as bit 0, so adding Y as bit 1 sends 1 + 2 = 3.
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetGridState 3"));
}

TEST_F(ViewFunctionsPage, AnUndoneSafeFrameSwitchShowsOffAgain) {
    OpenGroup("安全框");
    TapIn(5, "大框");
    RunFrames(2);
    ASSERT_EQ(camera->CameraSafeBoxState(), 4);
    EXPECT_EQ(StateOf(5, "大框"), ButtonState::Selected);

    Undo();
    EXPECT_EQ(camera->CameraSafeBoxState(), 0);
    EXPECT_EQ(StateOf(5, "大框"), ButtonState::UnSelected);
    EXPECT_EQ(StateOf(5, "小框"), ButtonState::UnSelected);
}

TEST_F(ViewFunctionsPage, ViewToolsTurnFrameAndStepTheCurrentCamera) {
    OpenGroup("快捷");
    Tap("快捷视图");
    Tap("前视图");
    Tap("右视图");
    // Picks the shortcut view requests out of the queue, in order, as pairs of side and target
    // camera, and passes over other commands.
    const auto sides = [this] {
        std::vector<std::pair<int, int>> found;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::SetCameraShortcutViewType) continue;
            const auto request = Unpack<pb::SetCameraShortcutViewType>(command.details());
            found.emplace_back(request.stype(), request.targetindex());
        }
        return found;
    };
    EXPECT_THAT(sides(), ElementsAre(std::pair(1, 2), std::pair(5, 2)));

    Tap("框显视图");
    using Box = pb::UpdateBoxShow;
    const std::pair<const char*, Box::ShowType> kFramings[] = {{"框显全部", Box::All},
                                                               {"框显选定", Box::Select},
                                                               {"框显脸部", Box::Face},
                                                               {"框显左手", Box::LeftHand},
                                                               {"框显右手", Box::RightHand}};
    for (const auto& [label, type] : kFramings) {
        Tap(label);
        const auto framing = LastQueued<Box>();
        // Each framing names the camera as c_2 and keeps the index at -1, whichever part it
        // frames.
        EXPECT_EQ(std::tuple(framing.stype(), framing.cname(), framing.index()), std::tuple(type, "c_2", -1)) << label;
    }

    Tap("锁定菜单");
    EXPECT_TRUE(Manager()->_labView->isMenuLocked);
    Tap("锁定菜单");
    EXPECT_FALSE(Manager()->_labView->isMenuLocked);
}

TEST_F(ViewFunctionsPage, TheHistoryStepsBackAndForwardThroughTheCurrentCamerasOwnMoves) {
    OpenGroup("快捷");
    const auto where = [this] { return camera->GetTransform().Position(); };
    const Vec3 start = where();
    // A move of c_2, recorded in its own history as the view records one.
    const pb::ArchiveNode before = camera->Archive();
    camera->GetTransform().SetPosition(start + Vec3{2, 0, 0});
    World::Com<CameraCom>()->AddCameraCommit2(camera, before);
    const Vec3 moved = where();

    Tap("历史视图");
    Tap("上一角度");
    RunSeconds(0.5);
    // The recorded move is 2 long, so a tolerance of 0.01 clearly tells the two positions apart.
    EXPECT_LT(Length(where() - start), 0.01f);
    Tap("下一角度");
    RunSeconds(0.5);
    EXPECT_LT(Length(where() - moved), 0.01f);
}

TEST_F(ViewFunctionsPage, KeyedSwitchesStepAndKeyedDistancesPlayBetweenTheirKeys) {
    OpenGroup("显示");
    EXPECT_EQ(StateOf(5, "轴向立方"), ButtonState::Selected);
    EXPECT_EQ(LooksOf(5, "显示轴向立方key"), &ButtonDefines::buttonViewNotKey);
    // The row repeats the label Key, and the number picks one: the axis cube's is the second,
    // after that of the shooting area.
    TapIn(5, "Key", 2);
    EXPECT_EQ(LooksOf(5, "显示轴向立方key"), &ButtonDefines::buttonViewCurKey) << "at once";
    Seek(24);
    TapIn(5, "轴向立方");
    RunFrames(2);
    TapIn(5, "Key", 2);
    ASSERT_TRUE(KeyAt("IsShowAxisCube", 0) && KeyAt("IsShowAxisCube", 24));
    EXPECT_EQ(KeyAt("IsShowAxisCube", 24)->value(), 0);
    // Frame 12 is reached once from before and once from behind, since a switch that merely kept
    // its last state would pass from one side alone.
    for (const int from : {0, 30}) {
        Seek(from);
        Seek(12);
        EXPECT_TRUE(camera->cameraNode().isshowaxiscube()) << "from " << from;
        EXPECT_EQ(StateOf(5, "轴向立方"), ButtonState::Selected) << "the row follows the camera";
    }

    OpenGroup("截面");
    Seek(0);
    TypeInto(5, ButtonType::InputButton, 1, {"20"});
    EndEdit();
    TypeInto(5, ButtonType::InputButton, 2, {"60"});
    EndEdit();
    TypeInto(5, ButtonType::InputButton, 3, {"0.2"});
    EndEdit();
    RunFrames(2);
    // The keys are in the order of the inputs: near plane, far plane, cull distance.
    for (const int nth : {1, 2, 3}) TapAny(5, "Key", nth);
    Seek(24);
    TypeInto(5, ButtonType::InputButton, 1, {"40"});
    EndEdit();
    TypeInto(5, ButtonType::InputButton, 2, {"90"});
    EndEdit();
    TypeInto(5, ButtonType::InputButton, 3, {"0.6"});
    EndEdit();
    RunFrames(2);
    for (const int nth : {1, 2, 3}) TapAny(5, "Key", nth);
    ASSERT_TRUE(KeyAt("cam_near", 0) && KeyAt("cam_near", 24));
    EXPECT_EQ(KeyAt("cam_near", 24)->value(), 40);
    ASSERT_TRUE(KeyAt("cam_rear", 0) && KeyAt("cam_rear", 24));
    EXPECT_EQ(KeyAt("cam_rear", 24)->value(), 90);
    Seek(12);
    // Strict bounds on both sides fail if the curve stays on either key.
    EXPECT_GT(camera->CameraNear(), 20);
    EXPECT_LT(camera->CameraNear(), 40);
    EXPECT_GT(camera->CameraFar(), 60);
    EXPECT_LT(camera->CameraFar(), 90);
    EXPECT_GT(camera->cameraNode().culldistance(), 0.2f);
    EXPECT_LT(camera->cameraNode().culldistance(), 0.6f);
    EXPECT_EQ(LabelOf(5, ButtonType::InputButton, 1),
              fmt::format("{}/0/100", KuvoLab::FunctionPageKeys::TwoPlaces(camera->CameraNear())));
}

TEST_F(ViewFunctionsPage, EveryKeyedSwitchHoldsBetweenItsKeysAndPlaysIntoItsOwnFlag) {
    using Read = bool (*)(const pb::CameraNode&);
    // One switch: the group and label to tap, which Key of row 5 belongs to it, the curve its keys
    // go to, and how to read its flag from the camera.
    struct Case {
        const char* group;
        const char* toggle;
        int key;
        const char* curve;
        Read flag;
    };
    // The frames and axes share one number each, so their readers shift their own bit down and
    // mask it: a safe frame state of 4 has the large frame on, as 4 >> 2 & 1 is 1, and the small
    // one off, as 4 >> 1 & 1 is 0.
    const Case cases[] = {
        {"显示", "拍摄区域", 1, "IsShowRangeSubline", [](const pb::CameraNode& n) { return n.isshowrangesubline(); }},
        {"显示", "3D注解", 3, "IsShow3DText", [](const pb::CameraNode& n) { return n.isshow3dtext(); }},
        {"安全框", "小框", 1, "SafeBoxMinBox",
         [](const pb::CameraNode& n) { return (n.safeboxstate() >> 1 & 1) != 0; }},
        {"安全框", "大框", 2, "SafeBoxMaxBox",
         [](const pb::CameraNode& n) { return (n.safeboxstate() >> 2 & 1) != 0; }},
        {"安全框", "网格", 3, "SafeBoxGrid", [](const pb::CameraNode& n) { return (n.safeboxstate() >> 3 & 1) != 0; }},
        {"网格", "X轴开关", 1, "GridStateX", [](const pb::CameraNode& n) { return (n.gridstate() & 1) != 0; }},
        {"网格", "Y轴开关", 2, "GridStateY", [](const pb::CameraNode& n) { return (n.gridstate() >> 1 & 1) != 0; }},
        {"网格", "Z轴开关", 3, "GridStateZ", [](const pb::CameraNode& n) { return (n.gridstate() >> 2 & 1) != 0; }},
    };
    std::string_view open;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.curve);
        // Opens a group when the case's group differs from the last one, and remembers it in the
        // same expression.
        if (open != test.group) OpenGroup(open = test.group);
        Seek(0);
        // Read instead of assumed, as some switches start on, such as the X axis, and others off.
        const bool before = test.flag(camera->cameraNode());
        TapIn(5, "Key", test.key);
        Seek(24);
        TapIn(5, test.toggle);
        RunFrames(2);
        // If the tap changed nothing, both keys would hold the same value and the check at frame
        // 12 would prove nothing.
        ASSERT_NE(test.flag(camera->cameraNode()), before);
        TapIn(5, "Key", test.key);
        EXPECT_EQ(KeyAt(test.curve, 24)->tangentmode(), pb::KuvoKeyframe::STEP);
        Seek(12);
        EXPECT_EQ(test.flag(camera->cameraNode()), before);
        Seek(24);
        EXPECT_NE(test.flag(camera->cameraNode()), before);
    }
}

}  // namespace
}  // namespace Kuvo3
