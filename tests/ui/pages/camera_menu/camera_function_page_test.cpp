/*
 * Exercises the mask, note and type pages that open from row 3 of the camera's function menu. Taps
 * and typing queue commands, which the fixture unpacks into tuples or short strings for
 * comparison, and after some frames the results are read from the camera node, the rows and the
 * main view. The keyframe tests set a key at frame 0, change the values, set another at frame 24
 * and look at frame 12 in between. Frames must run after a tap before the node or the picture is
 * checked.
 */
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "ui/pages/camera_menu/function_page_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::BMCamFunctionInfo;
using KuvoLab::ButtonDefines;
using testing::ElementsAre;

class CameraFunctionPage : public FunctionPageTest {
protected:
    CameraFunctionPage() { OpenFunctions(); }

    // Unpacks the queued mask commands, oldest first, as camera number, width, height, opacity and
    // on or off.
    std::vector<std::tuple<int, int, int, float, bool>> Masks() const {
        std::vector<std::tuple<int, int, int, float, bool>> masks;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::SetCameraHollowOutMask) continue;
            const auto mask = Unpack<pb::CameraHollowOutMask>(command.details());
            masks.emplace_back(mask.index(), mask.w(), mask.h(), mask.opacity(), mask.ison());
        }
        return masks;
    }
    // Writes each queued note command as operation, camera number, note title and quoted text, so
    // typing "h" into note 1 of camera 2 reads: Edit 2 1 "h".
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::OperNote3D) continue;
            const auto note = Unpack<pb::OperNote3D>(command.details());
            notes.push_back(fmt::format("{} {} {} \"{}\"", pb::OperNote3D::OperType_Name(note.opertype()),
                                        note.cameraindex(), note.title(), note.des()));
        }
        return notes;
    }
    std::string NoteText(const std::string& title) {
        for (const auto& entry : camera->cameraNode().notes()) {
            if (entry.key() == title) return entry.value().text();
        }
        return "<none>";
    }
};

TEST_F(CameraFunctionPage, TheMaskRowSendsTheWholeMaskAndTheMainViewShowsIt) {
    TapIn(3, "遮罩门");
    Tap("16:9");
    Tap("关/开");
    // Each command carries the complete mask, so the tap on the ratio repeats the opacity of 85
    // and the off state, and the toggle repeats the 16 by 9.
    EXPECT_THAT(Masks(), ElementsAre(std::tuple(2, 16, 9, 85.0f, false), std::tuple(2, 16, 9, 85.0f, true)));
    TypeInto(4, ButtonType::ValueButton, 1, {"40"});
    EndEdit();
    RunFrames(2);
    Tap("横向/纵向");
    // Turning the mask swaps its sides, 16 by 9 to 9 by 16, and keeps the typed opacity and the on
    // state.
    EXPECT_THAT(Masks(), ElementsAre(std::tuple(2, 16, 9, 40.0f, true), std::tuple(2, 9, 16, 40.0f, true)));
    RunFrames(2);
    const LayersComponent& layers = *World::Com<LayerCom>()->layers;
    EXPECT_TRUE(layers.hollowOutImage->GetObject().IsActive()) << "c_2 is the view camera";
    TapIn(4, "关/开");
    RunFrames(2);
    EXPECT_FALSE(layers.hollowOutImage->GetObject().IsActive());
}

TEST_F(CameraFunctionPage, ARatioKeepsTheWayThatTheStoredMaskStands) {
    // The size is put on the node before the page opens, so the row has to work out both its ratio
    // and its direction from the stored numbers.
    camera->cameraNode().set_maskwidth(9);
    camera->cameraNode().set_maskheight(16);
    TapIn(3, "遮罩门");
    EXPECT_EQ(StateOf(4, "横向/纵向"), ButtonState::Selected);
    EXPECT_EQ(StateOf(4, "16:9"), ButtonState::Selected);
    Tap("4:3");
    Tap("横向/纵向");
    Tap("5:4");
    // While the mask stands upright, 4:3 is sent as 3 by 4. The turn makes it 4 by 3, and from
    // then on 5:4 is sent lying, as 5 by 4.
    EXPECT_THAT(Masks(), ElementsAre(std::tuple(2, 3, 4, 85.0f, false), std::tuple(2, 4, 3, 85.0f, false),
                                     std::tuple(2, 5, 4, 85.0f, false)));
}

// The class does not depend on which side is longer: 16:9 and 9:16 both give 1. A size of 0 by 0
// falls in class 0 together with 1:1.
TEST(MaskRatios, EveryStoredSizeFallsInTheClassOfItsRatio) {
    const std::tuple<int, int, int> sizes[] = {{1, 1, 0}, {16, 9, 1}, {9, 16, 1}, {5, 4, 2}, {4, 5, 2},
                                               {7, 5, 3}, {5, 7, 3},  {4, 3, 4},  {3, 4, 4}, {0, 0, 0}};
    for (const auto& [w, h, ratioClass] : sizes) {
        EXPECT_EQ(BMCamFunctionInfo::RatioClass(w, h), ratioClass) << w << ":" << h;
    }
}

TEST_F(CameraFunctionPage, NotesAreMadeChosenWrittenAndDeletedAndAWrittenTextIsOneUndoStep) {
    TapIn(3, "3D注解");
    EXPECT_EQ(StateOf(4, "删除注解"), ButtonState::Disable);
    Tap("新建注解");
    RunSeconds(0.1);
    EXPECT_EQ(StateOf(5, "注解1"), ButtonState::Selected);
    EXPECT_EQ(StateOf(4, "删除注解"), ButtonState::Enable);

    const Ref<KuvoLab::BaseButtonCombine> box = (*Row(4)->combinesList)[1];
    KuvoLab::UiProbe::FeedTap(
        box.As<KuvoLab::TextArea>()->textArea->GetComponent<RectTransform>()->WorldRect().Center());
    RunFrames(3);
    // Each character sends an Edit with the whole text so far, first "h" and then "hi", yet the
    // undo below must treat the two as one step.
    Type("h");
    Type("i");
    RunFrames(2);
    EXPECT_EQ(NoteText("1"), "hi");
    Tap("刷新注解");
    RunFrames(2);
    // The notes are camera 2's, which the commands name by its number.
    EXPECT_THAT(Notes(), ElementsAre("Create 2 1 \"\"", "Edit 2 1 \"h\"", "Edit 2 1 \"hi\"", "Refresh 2 1 \"\""));
    Undo();  // The viewpoint.
    Undo();
    EXPECT_EQ(NoteText("1"), "") << "the whole text in one step";
    Undo();
    EXPECT_EQ(NoteText("1"), "<none>");
    // Three steps were undone: the viewpoint, the text and the creation. Two steps forward bring
    // back the creation and the text, but not the viewpoint.
    Send(Msg<pb::OperHistory>(R"({"operType": "Next"})"));
    Send(Msg<pb::OperHistory>(R"({"operType": "Next"})"));
    EXPECT_EQ(NoteText("1"), "hi");

    queued.clear();
    Tap("删除注解");
    RunSeconds(0.1);
    EXPECT_THAT(Notes(), ElementsAre("Del 2 1 \"\""));
    EXPECT_EQ(StateOf(4, "刷新注解"), ButtonState::Disable);
    EXPECT_EQ(StateOf(4, "删除注解"), ButtonState::Disable);
}

// Text typed with no note chosen would go to none: the box takes typing only while a note of the camera is chosen.
TEST_F(CameraFunctionPage, TheDetailsTakeTypingOnlyWhileANoteIsChosen) {
    TapIn(3, "3D注解");
    for (int i = 0; i < 2; ++i) {
        Tap("新建注解");
        RunSeconds(0.1);
    }
    EXPECT_EQ(StateOf(5, "注解2"), ButtonState::Selected);
    // Looks the text box up in row 4 on each call instead of keeping it, as the row may have been
    // rebuilt since the last one.
    const auto typeIntoTheBox = [&] {
        const Ref<KuvoLab::BaseButtonCombine> box = (*Row(4)->combinesList)[1];
        KuvoLab::UiProbe::FeedTap(
            box.As<KuvoLab::TextArea>()->textArea->GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(3);
        Type("x");
        RunFrames(2);
    };
    Tap("删除注解");
    RunSeconds(0.1);
    EXPECT_EQ(NoteText("2"), "<none>");
    // Deleting the chosen note 2 must not pass the choice on to note 1.
    EXPECT_EQ(StateOf(5, "注解1"), ButtonState::UnSelected) << "no note is chosen";
    queued.clear();
    typeIntoTheBox();
    EXPECT_THAT(Notes(), testing::IsEmpty()) << "nothing is written to a note that is gone";

    Tap("注解1");
    RunSeconds(0.1);
    typeIntoTheBox();
    EXPECT_EQ(NoteText("1"), "x");
}

TEST_F(CameraFunctionPage, KeyedTypeAndMaskValuesPlayBackAndTheRowFollows) {
    TapIn(3, "遮罩门");
    Tap("16:9");
    Tap("关/开");
    RunFrames(2);
    for (const char* id : {"遮罩门开关key", "遮罩门尺寸key"}) {
        EXPECT_EQ(LooksOf(4, id), &ButtonDefines::buttonViewNotKey);
    }
    TapIn(4, "Key", 1);
    TapIn(4, "Key", 2);
    // The third Key button is reached by scrolling the row, and the row is scrolled back before
    // the toggles are tapped.
    ScrollRow(4, "5:4");
    TapIn(4, "Key", 3);
    EXPECT_EQ(LooksOf(4, "遮罩门尺寸key"), &ButtonDefines::buttonViewCurKey) << "at once";
    // One Key button covers the size, but width and height are two curves and both need a key at
    // the frame.
    EXPECT_EQ(KeyAt("MaskWidth", 0)->value(), 16);
    EXPECT_EQ(KeyAt("MaskHeight", 0)->value(), 9);

    Seek(24);
    ScrollRow(4, "5:4", false);
    Tap("关/开");
    Tap("4:3");
    TypeInto(4, ButtonType::ValueButton, 1, {"25"});
    EndEdit();
    RunFrames(2);
    ScrollRow(4, "5:4");
    for (const int nth : {1, 2, 3}) TapIn(4, "Key", nth);
    EXPECT_EQ(KeyAt("MaskIsOn", 24)->value(), 0);
    // A stepped key holds its value until the next key, which suits a flag that has no values in
    // between.
    EXPECT_EQ(KeyAt("MaskIsOn", 24)->tangentmode(), pb::KuvoKeyframe::STEP);

    ScrollRow(4, "5:4", false);
    // Frame 12 is reached once forwards from 0 and once backwards from 30. Both ways must give the
    // values keyed at frame 0, whatever the node held before.
    for (const int from : {0, 30}) {
        Seek(from);
        Seek(12);
        const pb::CameraNode& node = camera->cameraNode();
        EXPECT_TRUE(node.maskison()) << "from " << from;
        EXPECT_EQ(std::pair(node.maskwidth(), node.maskheight()), std::pair(16, 9)) << "from " << from;
        EXPECT_EQ(StateOf(4, "关/开"), ButtonState::Selected) << "from " << from;
        EXPECT_EQ(StateOf(4, "16:9"), ButtonState::Selected) << "from " << from;
    }
    // Unlike the switch and the size, the opacity runs smoothly from 85 at frame 0 to 25 at frame
    // 24, so halfway it lies strictly between them.
    EXPECT_GT(camera->cameraNode().maskopacity(), 25);
    EXPECT_LT(camera->cameraNode().maskopacity(), 85);

    TapIn(3, "类型");
    EXPECT_THAT(Labels(4), ElementsAre("标准/目标相机", "Key", "侧向倾斜", "Key"));
    queued.clear();
    Tap("标准/目标相机");
    EXPECT_EQ(NodeEdits().back().opertype(), pb::EditCameraNode::SetIsTarget);
    EXPECT_TRUE(NodeEdits().back().optbool());
}

TEST_F(CameraFunctionPage, TheCameraTypeAndSideTiltHoldBetweenTheirKeys) {
    TapIn(3, "类型");
    // Each case gives the toggle's label, the number of its Key button in row 4, a curve name that
    // serves to mark failures, and a reader for the flag on the node.
    const std::tuple<const char*, int, const char*, bool (*)(const pb::CameraNode&)> cases[] = {
        {"标准/目标相机", 1, "IsTargetCamera", [](const pb::CameraNode& n) { return n.istargetcamera(); }},
        {"侧向倾斜", 2, "CanLateralTilt", [](const pb::CameraNode& n) { return n.canlateraltilt(); }},
    };
    for (const auto& [toggle, key, curve, flag] : cases) {
        SCOPED_TRACE(curve);
        Seek(0);
        const bool before = flag(camera->cameraNode());
        TapIn(4, "Key", key);
        Seek(24);
        TapIn(4, toggle);
        RunFrames(2);
        // Without a real change between the two keys, the check at frame 12 would pass for a flag
        // that never moved.
        ASSERT_NE(flag(camera->cameraNode()), before);
        TapIn(4, "Key", key);
        Seek(12);
        EXPECT_EQ(flag(camera->cameraNode()), before);
        EXPECT_EQ(StateOf(4, toggle), before ? ButtonState::Selected : ButtonState::UnSelected) << "the row follows";
    }
}

}  // namespace
}  // namespace Kuvo3
