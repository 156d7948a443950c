/*
 * Drives the posing control panel with taps, drags and posted events, then checks the panel's
 * views, the traffic collected in `queued` and `posted`, and the rig itself as read back through
 * IKFKControlCom. The ControlPanel fixture adds a figure and opens the panel before a test body
 * runs, so a body starts with that figure bound and the IK view showing. Both traffic lists keep
 * growing, so a test clears them before a step whose messages it compares as a whole list. View
 * changes take effect only after a short wait, which is why time is run between a request and its
 * check. The longer tests at the end take a pose through undo, redo, saving and loading, and one
 * test on CoordinatorTest checks the templates without any figure.
 */
#include <chrono>

#include <fmt/chrono.h>

#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/keys/anim_com.h"
#include "common/utils/names.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/world.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/humanoid/animator.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "posing/control/ikfk_control_com.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/lights/archive_light.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_eye_view.h"
#include "ui/posing/control_panel_face_mix_view.h"
#include "ui/posing/control_panel_fk_view.h"
#include "ui/posing/control_panel_hand_view.h"
#include "ui/posing/control_panel_ik_view.h"
#include "ui/posing/control_panel_motion_capture_view.h"
#include "ui/posing/posing_test.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using KuvoLab::ControlPanelMainView;

class ControlPanel : public PosingTest {
protected:
    // The figure comes before the panel, so the panel finds something to bind as it opens. Tests
    // that need the unbound state have to deselect or delete her first.
    ControlPanel() {
        figure = AddFigure();
        panel = OpenPanel();
    }

    /// The labels of a side group's buttons, left to right.
    static std::vector<std::string> Labels(const Ref<KuvoLab::ButtonGroup>& group) {
        // A missing group or one without a list reads as no buttons, so a failed expectation
        // prints an empty list where a null dereference would end the run.
        std::vector<std::string> labels;
        if (!group || !group->buttonList) return labels;
        for (const Ref<KuvoLab::CommonButton>& button : *group->buttonList) labels.push_back(button->GetName());
        return labels;
    }
    // The group and its list must exist here, unlike in Labels. The first button of that name
    // decides, and an unknown label gives None, so a mistyped label fails a comparison with
    // Disable or UnSelected and cannot pass unnoticed.
    static ButtonState StateOf(const Ref<KuvoLab::ButtonGroup>& group, std::string_view name) {
        for (const Ref<KuvoLab::CommonButton>& button : *group->buttonList) {
            if (button->GetName() == name) return button->CurrentState();
        }
        return ButtonState::None;
    }

    // The index that AddFigure returned. It is compared with curActor()->index and is written into
    // the expected command strings.
    int figure = 0;
    Ref<ControlPanelMainView> panel;
};

TEST_F(ControlPanel, BindsTheSelectedFigureAndLetsGoOfItForAnythingElse) {
    ASSERT_TRUE(panel);
    EXPECT_EQ(ControlPanelMainView::curActor()->index, figure);
    EXPECT_TRUE(panel->iKView->GetObject().IsActive());
    EXPECT_TRUE(panel->textField->GetObject().IsActive());
    // The figure as the library names her, numbered as the outliner numbers her, and not the name of her object.
    EXPECT_EQ(panel->textField->title->GetText(), fmt::format("基础素体#{}", figure));
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("LeftHand"));

    // Cleared here so that the checks below see only what letting go of the figure causes, not the
    // traffic of adding her and opening the panel.
    queued.clear();
    posted.clear();
    Queue(Msg<pb::CreateLight>(R"({"lType": "Point"})"));
    // The light is made by a queued command and is not there when Queue returns. Its index can be
    // read only once the entity exists.
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveLight>()); }, "the light");
    Select(Ring::Get().GetGoEntityCom<ArchiveLight>()->index);
    EXPECT_FALSE(ControlPanelMainView::curActor());
    EXPECT_FALSE(panel->iKView->GetObject().IsActive());
    EXPECT_FALSE(panel->textField->GetObject().IsActive());
    EXPECT_TRUE(Heard("CLOSE_MOCAP"));
    // An entry reads type, name, index and flag. The two spaces enclose an empty name, where
    // "Select fkSpine 0 true" has one. The exact list also proves that letting go sends this one
    // operation and no other.
    EXPECT_THAT(IKFKOperations(), ElementsAre("MultiSelect  0 false"));
    // Without a figure the drawers have nothing to show.
    EXPECT_EQ(StateOf(panel->leftGroup, "控制选取"), ButtonState::Disable);
    EXPECT_EQ(StateOf(panel->leftGroup, "躯干捕捉"), ButtonState::Disable);

    Select(figure);
    EXPECT_EQ(ControlPanelMainView::curActor()->index, figure);
    EXPECT_TRUE(panel->iKView->GetObject().IsActive());
    EXPECT_EQ(StateOf(panel->leftGroup, "控制选取"), ButtonState::UnSelected);
}

// A figure deleted by taps while her panel is open: the panel lets go of her, and binds the next one added.
TEST_F(ControlPanel, AFigureDeletedWhilePanelIsOpenLeavesItUnboundAndQuiet) {
    Tap("删除");
    Tap("删除自己");
    RunSeconds(0.2);
    // The entity itself must be gone before the panel is looked at. With the figure still there,
    // the checks below would pass for a mere deselection.
    ASSERT_FALSE(Ring::Get().GetGoEntity(figure));
    EXPECT_FALSE(ControlPanelMainView::curActor());
    EXPECT_FALSE(panel->iKView->GetObject().IsActive());
    EXPECT_FALSE(panel->textField->GetObject().IsActive()) << "her name goes with her";
    for (const char* label : {"操作", "IKFK显示", "控制显示", "控制选取", "躯干捕捉", "躯干控制"})
        EXPECT_EQ(StateOf(panel->leftGroup, label), ButtonState::Disable) << label;

    // A figure added next binds it again.
    const int next = AddFigure();
    RunSeconds(0.2);
    ASSERT_TRUE(ControlPanelMainView::curActor());
    EXPECT_EQ(ControlPanelMainView::curActor()->index, next);
    EXPECT_TRUE(panel->iKView->GetObject().IsActive());
}

// Two switches are requested inside one waiting period. Only the later one may take effect, while
// the choice of hand that comes with the first one is applied at once and is kept.
TEST_F(ControlPanel, ASwitchWaitsAndTheLastRequestWins) {
    Tap("切换至右手掌");
    EXPECT_TRUE(panel->handView->IsRightHand()) << "the hand is chosen before the switch";
    Tap("FK模式");  // Within the same 50 ms.
    EXPECT_EQ(panel->curView, Ref<KuvoLab::ControlPanelBaseView>(panel->iKView)) << "nothing switches at once";
    // More than twice the 50 ms wait, so the switch is due even if the wait is counted from the
    // second tap.
    RunSeconds(0.12);
    EXPECT_EQ(panel->curView, Ref<KuvoLab::ControlPanelBaseView>(panel->fKView));
    // The first request is dropped, not carried out before the second: its view is closed as well
    // as the one that was showing.
    EXPECT_FALSE(panel->handView->GetObject().IsActive());
    EXPECT_FALSE(panel->iKView->GetObject().IsActive());
    EXPECT_TRUE(panel->fKView->GetObject().IsActive());
}

// Each case names the one channel its button uses. The mirror operations go out as events and the
// default pose operations as queued commands that carry the figure's index.
TEST_F(ControlPanel, SharedOperationsGoToTheRigAndTheQueue) {
    struct Case {
        const char* label;
        std::string heard;    // An event that the rig hears, or none.
        std::string command;  // "Type index" of the queued operation, or none.
    };
    const Case cases[] = {
        {"镜像动作全身", "MIRROR_FULLBODY", {}},
        {"镜像动作左至右", "MIRROR_LEFT2RIGHT", {}},
        {"保存默认动作", {}, fmt::format("SavePose  {} false", figure)},
        {"读取默认动作", {}, fmt::format("LoadPose  {} false", figure)},
    };
    for (const Case& c : cases) {
        queued.clear();
        posted.clear();
        TapAndSettle(c.label);
        if (!c.heard.empty()) {
            EXPECT_TRUE(Heard(c.heard)) << c.label;
        }
        // An empty command is a claim of its own: the button must queue no IK/FK operation at all.
        // An empty `heard`, in contrast, is simply not checked.
        if (c.command.empty()) {
            EXPECT_THAT(IKFKOperations(), IsEmpty()) << c.label;
        } else {
            EXPECT_THAT(IKFKOperations(), ElementsAre(c.command)) << c.label;
        }
    }
    queued.clear();
    TapAndSettle("操作");
    TapAndSettle("复制动作");
    TapAndSettle("粘贴动作");
    std::vector<std::string> copies;
    for (const pb::Command& command : queued) {
        // Other commands may share the queue, so only the copy operations are picked out, in the
        // order in which they were sent.
        if (command.main() == pb::Command::CopyObject)
            copies.push_back(pb::CopyObject::OperType_Name(Unpack<pb::CopyObject>(command.details()).opertype()));
    }
    EXPECT_THAT(copies, ElementsAre("CopyPoseInBody", "Paste"));
}

// Follows one slot through saving, picking, deleting and reuse. The rule throughout is that the
// delete button works only while quickSelectIndex names a slot picked by hand, and -1 stands for
// no pick.
TEST_F(ControlPanel, QuickSelectionsAreSavedAppliedAndDeletedOnlyAsPicked) {
    TapAndSettle("多选");
    TapAndSettle("LeftHand");
    TapAndSettle("RightHand");
    // Labels and control names differ: the button "LeftHand" selects the control "ikLeftHand". The
    // same two names must come back from the saved slot below.
    EXPECT_THAT(World::Com<IKFKControlCom>()->GetSelectedIKFKNames(), ElementsAre("ikLeftHand", "ikRightHand"));
    TapAndSettle("控制选取");
    EXPECT_THAT(Labels(panel->leftSelectGroup), ElementsAre("删除选取", "保存选取"));
    // The drawer opens beside the tab column, on the screen.
    const Rect drawer = panel->leftSelectGroup->GetRect().WorldRect();
    const Rect column = panel->leftGroup->GetComponent<RectTransform>()->WorldRect();
    EXPECT_GE(drawer.x, 0);
    EXPECT_LE(drawer.Max().x, Screen::Get().size.x);
    // Either side of the column will do, with one unit of overlap allowed for rounding. For a
    // column from 100 to 180, a drawer that ends at 101 or starts at 179 passes, and one from 150
    // to 250 fails.
    EXPECT_TRUE(drawer.Max().x <= column.x + 1 || drawer.x >= column.Max().x - 1);
    queued.clear();
    TapAndSettle("保存选取");
    EXPECT_THAT(IKFKOperations(), ElementsAre("SaveSelection  0 false"));
    EXPECT_THAT(Labels(panel->leftSelectGroup), ElementsAre("快捷\n选取1", "删除选取", "保存选取"));
    EXPECT_EQ(StateOf(panel->leftSelectGroup, "删除选取"), ButtonState::Disable) << "nothing picked yet";
    EXPECT_THAT(World::Com<IKFKControlCom>()->GetIKFKQuickSelectData()[0].ikfkname(),
                ElementsAre("ikLeftHand", "ikRightHand"));

    queued.clear();
    TapAndSettle("快捷\n选取1");
    TapAndSettle("删除选取");
    // Deleting sends one command for the picked slot and drops the pick in the same step, so index
    // 0 cannot stay behind and point at whatever is saved there next.
    EXPECT_THAT(IKFKOperations(), ElementsAre("QuickSelect  0 false", "DeleteSelection  0 false"));
    EXPECT_EQ(panel->quickSelectIndex, -1);
    // A data refresh rebuilds the button states, and this one must not bring the deleted pick
    // back.
    EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_DATA);
    EXPECT_EQ(StateOf(panel->leftSelectGroup, "删除选取"), ButtonState::Disable);

    // A set saved into the freed slot is not deleted by a second tap nobody aimed at it.
    TapAndSettle("保存选取");
    EXPECT_EQ(StateOf(panel->leftSelectGroup, "删除选取"), ButtonState::Disable);

    // Slots belong to their figure: a picked slot is forgotten when another figure is bound.
    TapAndSettle("快捷\n选取1");
    // The pick is confirmed first, so that the -1 after the next figure is a real change and not a
    // leftover of the deletion.
    EXPECT_EQ(panel->quickSelectIndex, 0);
    AddFigure("ch_mannequin");
    EXPECT_EQ(panel->quickSelectIndex, -1);
    EXPECT_EQ(panel->quickDisplayIndex, -1);
    // The open drawer shows the new figure's slots, which it has none of yet.
    EXPECT_THAT(Labels(panel->leftSelectGroup), ElementsAre("删除选取", "保存选取"));
}

// Covers both directions of the toggle: a foot that starts blended is switched off, a hand that
// starts unblended is switched on. The button and its command depend on the current control, so
// the test also ends with none.
TEST_F(ControlPanel, TheIKBlendToggleShowsAndSetsTheCurrentControlsWeight) {
    TapAndSettle("LeftFoot");
    EXPECT_EQ(panel->iKView->curSelectedName, "LeftFoot");
    // The size is asserted before the index is used, because the grid is empty when no control is
    // current.
    ASSERT_EQ(panel->iKView->leftDownGrid->buttons.size(), 1u);
    EXPECT_EQ(panel->iKView->leftDownGrid->buttons[0]->curState, ButtonState::Selected)
        << "a fresh figure's feet blend";
    queued.clear();
    posted.clear();
    TapAndSettle("IK融合");
    const auto weight = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(weight.opertype(), pb::EditCurSelectNodes::SetIKWeight);
    // The command carries the new value, the opposite of what the button showed: Selected before
    // the tap gives false here, and UnSelected gives true for the hand further down.
    EXPECT_FALSE(weight.optbool());
    const auto channel = std::ranges::find(posted, "CHANNEL_BOX_UPDATE_DATA");
    ASSERT_NE(channel, posted.end());
    // The search starts at the channel box event, not at the beginning of the list. A record
    // posted only before it, as in RECORD_FRAME, CHANNEL_BOX_UPDATE_DATA, is not found and fails
    // the test.
    EXPECT_NE(std::find(channel, posted.end(), "RECORD_FRAME"), posted.end()) << "the record follows the channel box";

    TapAndSettle("LeftHand");
    ASSERT_EQ(panel->iKView->leftDownGrid->buttons.size(), 1u);
    EXPECT_EQ(panel->iKView->leftDownGrid->buttons[0]->curState, ButtonState::UnSelected) << "its hands do not";
    TapAndSettle("IK融合");
    EXPECT_TRUE(LastQueued<pb::EditCurSelectNodes>().optbool());

    // Without a current control there is nothing to blend.
    TapAndSettle("LeftHand");
    // The second tap on the same control released it, which leaves no name and takes the blend
    // button out of the grid.
    EXPECT_TRUE(panel->iKView->curSelectedName.empty());
    EXPECT_TRUE(panel->iKView->leftDownGrid->buttons.empty());
}

TEST_F(ControlPanel, TheBoneListShowsEveryBoneAndSelectsWhatIsTapped) {
    TapAndSettle("FK模式");
    TapAndSettle("FK骨骼列表");
    const Ref<KuvoLab::ControlPanelFKView> fk = panel->fKView;
    EXPECT_EQ(fk->boneButtonDic.size(), 64u);
    // This fixes the order of the dictionary and not just its contents: the root of the skeleton
    // must be the first entry met.
    EXPECT_EQ(fk->boneButtonDic.begin()->first, "Hips");
    EXPECT_FALSE(panel->textField->GetObject().IsActive()) << "the name gives the list its room";
    queued.clear();
    TapAndSettle("Spine");
    EXPECT_THAT(IKFKOperations(), ElementsAre("Select fkSpine 0 true"));
    EXPECT_EQ(fk->boneButtonDic.at("Spine")->curState, ButtonState::Selected);

    // Folding a row hides its subtree; unfolding shows its children and leaves deeper folds as they were.
    fk->boneButtonDic.at("Spine1")->isExtended = false;
    // The row's own flag was changed by hand just above, and this call applies the fold to the
    // rows below it. Neck and LeftHand both lie in that subtree, so both must vanish.
    fk->ShowOrHideChilds("Spine1", false);
    EXPECT_FALSE(fk->boneButtonDic.at("Neck")->GetObject().IsActive());
    EXPECT_FALSE(fk->boneButtonDic.at("LeftHand")->GetObject().IsActive());
    fk->ShowOrHideChilds("Spine1", true);
    // The test never sets isExtended back to true, so it is the argument of the call that brings
    // the direct child back.
    EXPECT_TRUE(fk->boneButtonDic.at("Spine2")->GetObject().IsActive());

    // Each group switch changes its own bit of the show state only.
    const int before = World::Com<IKFKControlCom>()->GetFkShowState();
    // The state is a bit mask in which the body is 2 and the hair 4. Switching the hair on gives 2
    // | 4 = 6, and switching the body off then leaves 6 - 2 = 4. A switch that overwrote the whole
    // value would give 4 and then 0 or 2.
    EXPECT_EQ(before, 2) << "only the body's handles show at first";
    TapAndSettle("FK骨骼列表");
    TapAndSettle("头发");
    EXPECT_EQ(World::Com<IKFKControlCom>()->GetFkShowState(), 6);
    TapAndSettle("身躯");
    EXPECT_EQ(World::Com<IKFKControlCom>()->GetFkShowState(), 4);
}

// The pads are crossed: the left pad aims the right eye and the right pad the left one, while the
// bool of GetEyeCtrlAngle is true for the left eye. With synchGaze on, one pad moves both.
TEST_F(ControlPanel, TheEyePadsStopAtTheirEdgesAndAimBothEyesTogether) {
    TapAndSettle("躯干控制");
    // The wrapping in std::string matters. std::any keeps the exact type it is given, so a bare
    // literal would be held as const char* and a cast to std::string would fail.
    EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string("切换眼睛控制")));
    RunSeconds(0.12);
    const Ref<KuvoLab::ControlPanelEyeView> eyes = panel->eyeView;
    ASSERT_TRUE(eyes->GetObject().IsActive());
    ASSERT_TRUE(eyes->fKComponet && eyes->fKComponet->hasEye);
    const Rect pad = eyes->leftEyeRect->Parent()->WorldRect();
    // The first step stays on the pad and the second goes beyond its edge, which is half a width
    // from the centre. The finger therefore leaves the pad during the drag, and the dot has to
    // stay behind.
    FingerDrag(pad.Center(), {{pad.width * 0.25f, 0}, {pad.width, 0}});
    EXPECT_NEAR(eyes->leftEyeRect->AnchoredPosition().x, eyes->maxDis, 1e-3) << "the dot stops on the edge";
    // An angle runs from 0 to 1 on each axis: 0.5 is the centred dot, 1 is the dot at +maxDis and
    // 0 the dot at -maxDis.
    EXPECT_NEAR(eyes->fKComponet->GetEyeCtrlAngle(false).x, 1, 1e-4) << "the left pad turns the right eye";
    EXPECT_NEAR(eyes->fKComponet->GetEyeCtrlAngle(true).x, 1, 1e-4) << "and, gazing together, the left one";
    EXPECT_NEAR(eyes->rightEyeRect->AnchoredPosition().x, eyes->maxDis, 1e-3);

    // Apart, a pad aims its own eye only.
    Tap("同步视线");
    EXPECT_FALSE(eyes->fKComponet->synchGaze);
    const Rect other = eyes->rightEyeRect->Parent()->WorldRect();
    // Two full widths and heights in one step overshoot both axes at once, so each axis has to be
    // clamped by itself to reach exactly 0.
    FingerDrag(other.Center(), {{-other.width * 2, -other.height * 2}});
    EXPECT_NEAR(eyes->fKComponet->GetEyeCtrlAngle(true).x, 0, 1e-4);
    EXPECT_NEAR(eyes->fKComponet->GetEyeCtrlAngle(true).y, 0, 1e-4) << "a corner clamps both axes";
    // Still at 1 from the first drag, which shows that the right pad left the right eye alone.
    EXPECT_NEAR(eyes->fKComponet->GetEyeCtrlAngle(false).x, 1, 1e-4);

    Tap("重置");
    EXPECT_NEAR(eyes->fKComponet->GetEyeCtrlAngle(true).x, 0.5f, 1e-4);
    // The two checks cover both eyes: the angle above belongs to the left eye, while this pad
    // shows the right one. The pads are still apart here, so the reset cannot rely on one eye
    // following the other.
    EXPECT_THAT(eyes->leftEyeRect->AnchoredPosition(), IsNear(Vec2{0, 0}));
}

// Ties the tip to the file on disk: a first save, a save whose name is already taken, and a save
// whose folder cannot be made.
TEST_F(ControlPanel, SavingACapturedPoseSaysSavedOnlyWhenTheFileIsWritten) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& tip) { tips.push_back(tip); });
    TapAndSettle("躯干捕捉");
    TapAndSettle("保存动作");
    const std::filesystem::path poses = DataFolder() / "self" / "Pose";
    ASSERT_TRUE(std::filesystem::is_directory(poses));
    // A default-constructed directory_iterator is the end of the walk, so this distance is the
    // number of entries in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(poses), {}), 1);
    EXPECT_THAT(tips, ElementsAre("已保存"));

    // A pose taken in a second that already has one is kept beside it. Both this second's and the next one's names
    // are taken first, so the save meets one of them whenever it runs.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    std::vector<std::filesystem::path> taken;
    for (const auto second : {now, now + std::chrono::seconds(1)}) {
        // The name must have the same form as the one the save builds, down to the second.
        // Otherwise the two would never meet and the test would pass without trying a clash.
        taken.push_back(ArchiveCom::ItemFile(pb::SaveKuvoPose::Pose, fmt::format("动作捕捉{:%Y%m%d%H%M%S}", second)));
        WriteFile(taken.back(), "kept");
    }
    // Counted after the two files were placed, so exactly one more entry means that the save
    // neither replaced a file nor gave up.
    const auto before = std::distance(std::filesystem::directory_iterator(poses), {});
    TapAndSettle("保存动作");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(poses), {}), before + 1);
    for (const std::filesystem::path& file : taken) EXPECT_EQ(ReadTextFile(file), "kept");

    // A hand pose goes among the hands; where the folder cannot be made, nothing is claimed.
    tips.clear();
    TapAndSettle("手势捕捉");
    std::filesystem::remove_all(DataFolder() / "self" / "LeftHand");
    // A plain file now stands where the folder should be, so creating the folder must fail.
    // remove_all accepts a missing path, so it does not matter whether an earlier save made the
    // folder.
    WriteFile(DataFolder() / "self" / "LeftHand", "not a folder");
    TapAndSettle("保存动作");
    EXPECT_THAT(tips, ElementsAre("保存失败"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Cannot create the folder")));
}

// Three saves with different hands captured: the right one only, none, then both. The files are
// counted per folder and add up over the test.
TEST_F(ControlPanel, TheHandKindSavesTheHandsThatAreCaptured) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& tip) { tips.push_back(tip); });
    // A folder that does not exist counts as 0. The check has to come first, because
    // directory_iterator throws on a missing path.
    const auto count = [&](const char* kind) {
        const std::filesystem::path folder = DataFolder() / "self" / kind;
        return std::filesystem::is_directory(folder) ? std::distance(std::filesystem::directory_iterator(folder), {})
                                                     : 0;
    };
    TapAndSettle("躯干捕捉");
    TapAndSettle("手势捕捉");
    TapAndSettle("左手");
    TapAndSettle("双手");
    TapAndSettle("保存动作");
    EXPECT_EQ(count("RightHand"), 1) << "only the right hand is captured";
    EXPECT_EQ(count("LeftHand"), 0);

    TapAndSettle("右手");
    TapAndSettle("保存动作");
    EXPECT_EQ(count("RightHand") + count("LeftHand"), 1) << "no hand captured, nothing saved";

    TapAndSettle("双手");
    TapAndSettle("保存动作");
    // One more than after the first save, and the left folder goes from 0 to 1, so this save wrote
    // one file for each hand.
    EXPECT_EQ(count("RightHand"), 2);
    EXPECT_EQ(count("LeftHand"), 1);
    // One tip per save, even for the last one with its two files. A save without a captured hand
    // says so and does not claim success.
    EXPECT_THAT(tips, ElementsAre("已保存", "没有捕捉的手", "已保存"));
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

using ControlPanelTemplates = CoordinatorTest;

// Guards the names and links that the panel's template must provide. Views and parts are found by
// path, so renaming or moving an object in the template breaks this test first.
TEST_F(ControlPanelTemplates, ThePanelHoldsItsViewsTabsAndDrawersParts) {
    const Ref<SceneObject> root = Resources::Instantiate(KuvoLab::ControlPanelMainView::templatePath);
    const Ref<KuvoLab::ControlPanelMainView> panel = root->GetComponent<KuvoLab::ControlPanelMainView>();
    ASSERT_TRUE(panel);
    // Uses EXPECT and names the path, so a single run lists every missing child instead of
    // stopping at the first.
    const auto expectChild = [&](std::string_view path) {
        EXPECT_TRUE(root->GetTransform().Find(path))
            << KuvoLab::ControlPanelMainView::templatePath << " has no child " << path;
    };
    for (const char* path : {"ControlPanelMain", "ControlPanelMain/DynamicView", "ControlPanelMain/leftGroup",
                             "ControlPanelMain/textField"})
        expectChild(path);
    EXPECT_TRUE(panel->iKView && panel->fKView && panel->poseView && panel->handView && panel->headView &&
                panel->footView && panel->mouthView && panel->eyeView && panel->faceMixView &&
                panel->motionCaptureMixViewNew && panel->leftGroup && panel->textField);

    // Every view has its ring of grids around its centre; some have parts of their own.
    const std::string views = "ControlPanelMain/views/";
    for (const char* view : {"ControlPanelIKView", "ControlPanelFKView", "ControlPanelEyeView",
                             "ControlPanelMotionCaptureViewNew", "ControlPanelHandView", "ControlPanelFootView",
                             "ControlPanelHeadView", "ControlPanelMouthView", "ControlPanelPoseMixView"}) {
        // Nine views with five parts each make 45 paths, for example
        // ControlPanelMain/views/ControlPanelIKView/round/leftup.
        for (const char* part : {"round/leftup", "round/leftdown", "round/rightup", "round/rightdown", "center"})
            expectChild(views + view + "/" + part);
    }
    for (const char* part :
         {"ControlPanelIKView/center/LeftHand", "ControlPanelIKView/center/半身", "ControlPanelIKView/center/钉子",
          "ControlPanelFKView/center/LeftForeArm", "ControlPanelFKView/fkbonesView/Viewport/Content",
          "ControlPanelEyeView/right/lookatCameraTog", "ControlPanelEyeView/right/synchGazeTog",
          "ControlPanelEyeView/right/toFaceBtn", "ControlPanelEyeView/right/resetBtn",
          "ControlPanelEyeView/right/rightKeyBtn", "ControlPanelEyeView/right/leftEyeBg/leftEyeRect",
          "ControlPanelEyeView/right/rightEyeBg/rightEyeRect", "ControlPanelMotionCaptureViewNew/center/preview/image",
          "ControlPanelMotionCaptureViewNew/center/固定位置", "ControlPanelMotionCaptureViewNew/center/全身"})
        expectChild(views + part);

    const Ref<SceneObject> viewer = Resources::Instantiate(KuvoLab::MotionCaptureViewer::templatePath);
    const Ref<KuvoLab::MotionCaptureViewer> shown = viewer->GetComponent<KuvoLab::MotionCaptureViewer>();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->image);
    EXPECT_TRUE(viewer->GetTransform().Find("image")) << KuvoLab::MotionCaptureViewer::templatePath << " has no image";
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST_F(ControlPanel, PlaybackKeepsTheEyePadsOnTheFiguresGaze) {
    TapAndSettle("躯干控制");
    EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string("切换眼睛控制")));
    RunSeconds(0.12);
    const Ref<KuvoLab::ControlPanelEyeView> eyes = panel->eyeView;
    ASSERT_TRUE(eyes->fKComponet);
    // Something other than the pads turns the eyes, as a keyed frame does.
    eyes->fKComponet->SetEyeCtrlAngle(true, 0, 1);
    // Nobody touches the pads and no refresh is posted, so playing is what has to bring the dots
    // in line with the eyes.
    KuvoPlayUtils::Play();
    RunFrames(6);
    KuvoPlayUtils::Pause();
    // The left eye was set to x 0 and y 1, and the right pad shows it: 0 puts the dot at -maxDis
    // and 1 at +maxDis.
    EXPECT_THAT(eyes->rightEyeRect->AnchoredPosition(), IsNear(Vec2{-eyes->maxDis, eyes->maxDis}));
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// A tap on a figure in the view reaches the panel through the selection that the host hears.
TEST_F(ControlPanel, AFigurePickedInTheViewIsBound) {
    // The fixture starts with the figure selected, so she has to be let go of first. Otherwise the
    // tap on her below would prove nothing.
    KuvoLab::UiProbe::FeedTap({900, 1600});
    RunUntil([] { return !Ring::Get().GetGoEntity<SelectedTarget>(); }, "the deselection");
    RunFrames(4);
    EXPECT_FALSE(ControlPanelMainView::curActor());
    const Ref<Transform> chest = Figures().back()->Rig()->GetBindingNode(BonePath::Spine1);
    ASSERT_TRUE(chest);
    // The tap point is projected from the chest bone through the main camera, so it keeps hitting
    // her body if the camera or her stance changes.
    const Vec3 onScreen = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(chest->Position());
    posted.clear();
    KuvoLab::UiProbe::FeedTap({onScreen.x, onScreen.y});
    RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the figure's selection");
    RunFrames(4);
    EXPECT_TRUE(Heard("CONTROL_PANEL_REFESH"));
    ASSERT_TRUE(ControlPanelMainView::curActor());
    EXPECT_EQ(ControlPanelMainView::curActor()->index, figure);
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// The key button colours itself by whether a key exists at the current frame, and one tap must key
// both eyes.
TEST_F(ControlPanel, KeyingTheEyesRecordsTheirAimAtTheCurrentFrame) {
    TapAndSettle("躯干控制");
    EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string("切换眼睛控制")));
    RunSeconds(0.12);
    const Ref<KuvoLab::ControlPanelEyeView> eyes = panel->eyeView;
    const Rect pad = eyes->leftEyeRect->Parent()->WorldRect();
    FingerDrag(pad.Center(), {{pad.width * 0.25f, pad.height * 0.25f}});
    const Vec2 aim = eyes->fKComponet->GetEyeCtrlAngle(true);
    EXPECT_EQ(eyes->rightKeyImage->color, ButtonDefines::enableColor) << "nothing keyed yet";
    posted.clear();
    Tap("K帧");
    RunSeconds(0.12);
    EXPECT_TRUE(Heard("TIME_LINE_PANEL_REFRESH"));
    EXPECT_EQ(eyes->rightKeyImage->color, ButtonDefines::cFF4963) << "a key at the current frame";
    const Ref<AnimCom> animation = eyes->fKComponet->GetComponentInParent<AnimCom>();
    ASSERT_TRUE(animation);
    const Ref<Transform> leftEye = eyes->fKComponet->leftEye->eye;
    // Keys are looked up by frame, property name and the eye's own transform. One angle key on the
    // left eye and one position key on the right eye together show that both eyes and both kinds
    // were recorded.
    EXPECT_TRUE(animation->GetKeyIsInAnimFrame(0, "set_actor_eye_angle_lx", leftEye).second);
    EXPECT_TRUE(animation->GetKeyIsInAnimFrame(0, "set_actor_eye_pos_z", eyes->fKComponet->rightEye->eye).second);
    // 0.5 is the centred gaze, so this makes sure that the keyed aim was really turned away from
    // rest.
    EXPECT_GT(aim.x, 0.5f);
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// The FK view is chosen before closing because the panel first opens on the IK view. Finding FK
// again therefore shows that the view was remembered and not reset.
TEST_F(ControlPanel, ClosingAndOpeningAgainShowsTheSameViewForTheSameFigure) {
    TapAndSettle("FK模式");
    posted.clear();
    TapAndSettle("关闭");
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_TRUE(Heard("MAIN_UI_REFRESH_BUTTON_TOP"));
    EXPECT_TRUE(Heard("CLOSE_MOCAP"));
    TapAndSettle("控制面板");
    ASSERT_TRUE(panel->IsShowing());
    EXPECT_TRUE(panel->fKView->GetObject().IsActive());
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("多选"));
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

/// Holds the panel's handle of that label past the wait, drags it by `step` a frame at a time, and lifts.
void HoldAndDragHandle(std::string_view label, Vec2 step, int frames, const std::function<void(int)>& run) {
    Vec2 at = KuvoLab::UiProbe::Locate(label);
    Input::FeedTouch(0, TouchPhase::Began, at);
    // The finger rests for 20 frames before it moves, because a handle is taken up only after a
    // hold.
    run(20);
    for (int i = 0; i < frames; ++i) {
        // The position is advanced and fed in one expression, once a frame, so the whole travel is
        // step times frames: {-8, 5} over 10 frames is {-80, 50}. The lift reuses the last
        // position and adds no movement.
        Input::FeedTouch(0, TouchPhase::Moved, at += step);
        run(1);
    }
    Input::FeedTouch(0, TouchPhase::Ended, at);
    run(4);
}

TEST_F(ControlPanel, AFigurePosedThroughThePanelUndoesAndKeepsItsPoseAndGazeThroughASaveAndAReload) {
    // The drag helper is a free function and cannot call the fixture's RunFrames, so it is handed
    // over as a callable.
    const auto run = [this](int frames) { RunFrames(frames); };
    // The control is looked up again at each call. A transform kept from the start would belong to
    // the old figure once the scene has been loaded.
    const auto handPlace = [] { return World::Com<IKFKControlCom>()->GetIkFkOptTran("ikLeftHand")->Position(); };
    const Vec3 rest = handPlace();
    TapAndSettle("LeftHand");
    HoldAndDragHandle("LeftHand", {-8, 5}, 10, run);
    const Vec3 posed = handPlace();
    EXPECT_GT(Length(posed - rest), 0.02f) << "the held handle moves the figure's hand";

    // A single undo has to take back all ten moves of the drag, down to a tenth of a millimetre.
    World::Com<OperStackCom>()->Undo();
    RunFrames(2);
    EXPECT_LT(Length(handPlace() - rest), 1e-4f) << "the drag is one step of the history";
    World::Com<OperStackCom>()->Redo();
    RunFrames(2);
    EXPECT_LT(Length(handPlace() - posed), 1e-4f);

    // The eyes, aimed on their pad.
    TapAndSettle("躯干控制");
    EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string("切换眼睛控制")));
    RunSeconds(0.12);
    const Rect pad = panel->eyeView->leftEyeRect->Parent()->WorldRect();
    FingerDrag(pad.Center(), {{pad.width * 0.2f, -pad.height * 0.3f}});
    const Vec2 gaze = panel->eyeView->fKComponet->GetEyeCtrlAngle(true);
    EXPECT_GT(gaze.x, 0.6f);

    const std::string path = (DataFolder() / "posed.scene").string();
    pb::SaveKuvoScene save;
    save.set_path(path);
    EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    pb::LoadKuvoScene load;
    load.set_path(path);
    Send(load);
    // The end of the load and the arrival of the figure in the world are awaited one after the
    // other, since the message alone does not show that the entity can be found.
    RunUntil([&] { return std::ranges::count(ReceivedMethods(), "LoadKuvoSceneFinished") == 1; }, "the load");
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    // Loading creates the figure anew, so she is found and selected by her new index, not by
    // `figure`.
    Select(Ring::Get().GetGoEntityCom<ArchiveActor>()->index);
    // handPlace and curFk both read through this component, so it is refreshed before either is
    // asked about the loaded figure.
    World::Com<IKFKControlCom>()->Refresh();
    EXPECT_LT(Length(handPlace() - posed), 1e-3f) << "the pose comes back with the scene";
    const Vec2 reloaded = World::Com<IKFKControlCom>()->curFk->GetEyeCtrlAngle(true);
    EXPECT_NEAR(reloaded.x, gaze.x, 1e-3f) << "and so does the gaze";
    EXPECT_NEAR(reloaded.y, gaze.y, 1e-3f);
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST_F(ControlPanel, AFigureWithoutBothEyesHasNoEyeControlsToDrive) {
    TapAndSettle("躯干控制");
    EventManager::Post(UIEvent::CONTROL_PANEL_MAIN_VIEW_EVENT, true, std::any(std::string("切换眼睛控制")));
    RunSeconds(0.12);
    const Ref<KuvoLab::ControlPanelEyeView> eyes = panel->eyeView;
    // The controls are there at first, so their absence below comes from the missing eyes and not
    // from a view that never opened.
    EXPECT_TRUE(eyes->synchGazeTog->GetObject().IsActive());
    // A model with one eye bone builds no gaze; the starter figures have both, so this one loses it.
    const Ref<FKComponet> fk = World::Com<IKFKControlCom>()->curFk;
    fk->hasEye = false;
    // Changing hasEye does not redraw the view. This event makes it read the flag again.
    EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_DATA);
    for (const char* label : {"重置", "同步视线", "看向镜头", "K帧"})
        EXPECT_THROW(KuvoLab::UiProbe::Locate(label), KuvoLab::UiProbeError) << label;
    EXPECT_FALSE(eyes->leftEyeRect->Parent()->GetObject().IsActive());
    EXPECT_NO_THROW(KuvoLab::UiProbe::Locate("返回表情")) << "the way back to the face stays";
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

/// What the panel changes on a figure: the local pose of every bone by name, and how much it smiles.
struct FigureState {
    // Keyed by bone name and not by transform, so that states taken from two different objects,
    // before and after a reload, can be compared.
    std::map<std::string, std::pair<Vec3, Quat>> bones;
    float smile = 0;
};

// The actor must have an Animator and a MorphComponent, active or not, since both are used without
// a check. Bones that the skeleton lacks are left out, which Difference then sees as a smaller
// count.
FigureState FigureStateOf(const ArchiveActor& actor) {
    FigureState state;
    const Ref<Animator> skeleton = actor.GetComponentInChildren<Animator>(Inactive::Include);
    for (int bone = 0; bone < static_cast<int>(HumanBone::LastBone); ++bone) {
        if (const Ref<Transform> at = skeleton->GetBone(static_cast<HumanBone>(bone))) {
            state.bones[at->GetObject().name] = {at->LocalPosition(), at->LocalRotation()};
        }
    }
    state.smile = actor.GetComponentInChildren<KuvoLab::MorphComponent>(Inactive::Include)->GetShapeValue("Smile");
    return state;
}

/// The first difference between two states beyond the tolerances, or nothing.
std::string Difference(const FigureState& a, const FigureState& b, float metres, float degrees) {
    // The smile has its own fixed tolerance of 0.01; the two passed in apply only to the bones.
    if (std::abs(a.smile - b.smile) > 0.01f) return fmt::format("the smile, {} and {}", a.smile, b.smile);
    // With equal counts, finding every name of `a` in `b` means that the two sets are the same, so
    // `b` need not be walked as well.
    if (a.bones.size() != b.bones.size()) return fmt::format("{} bones and {}", a.bones.size(), b.bones.size());
    for (const auto& [name, pose] : a.bones) {
        const auto other = b.bones.find(name);
        if (other == b.bones.end()) return "no bone " + name;
        if (Length(pose.first - other->second.first) > metres) return "the place of " + name;
        if (Angle(pose.second, other->second.second) > degrees) return "the turn of " + name;
    }
    return {};
}

// Builds a whole pose from the panel's own controls, proves that each change can be undone and
// redone, and then compares the loaded figure with the saved one bone by bone.
TEST_F(ControlPanel, AFigureSeatedWithCrossedHandsAHeadTurnAndASmileByThePanelAloneComesBackWithItsScene) {
    const Ref<ArchiveActor> actor = Figures().back();
    const auto run = [this](int frames) { RunFrames(frames); };
    const auto place = [](const char* control) {
        return World::Com<IKFKControlCom>()->GetIkFkOptTran(control)->Position();
    };
    // Each change is one step of the history: undone, the figure is as it was before; redone, as after.
    const auto step = [&](const char* what, const std::function<void()>& change) {
        SCOPED_TRACE(what);
        const FigureState before = FigureStateOf(*actor);
        change();
        const FigureState after = FigureStateOf(*actor);
        // A change has to exceed 1 mm, half a degree or 0.01 of smile to count. Undo and redo are
        // held to bounds ten times tighter for the bones, 0.1 mm and 0.05 degrees, so a
        // half-restored pose cannot pass.
        EXPECT_NE(Difference(before, after, 1e-3f, 0.5f), "") << what << " changed nothing";
        World::Com<OperStackCom>()->Undo();
        RunFrames(2);
        EXPECT_EQ(Difference(FigureStateOf(*actor), before, 1e-4f, 0.05f), "") << what << " undone";
        World::Com<OperStackCom>()->Redo();
        RunFrames(2);
        EXPECT_EQ(Difference(FigureStateOf(*actor), after, 1e-4f, 0.05f), "") << what << " redone";
    };
    // Read before anything moves, as the base for the checks that the hips drop while the left
    // foot stays.
    const Vec3 standing = place("ikBody"), foot = place("ikLeftFoot");

    step("sitting down", [&] {
        TapAndSettle("Body");
        HoldAndDragHandle("Body", {0, -10}, 30, run);
    });
    EXPECT_LT(place("ikBody").y, standing.y - 0.25f) << "the hips come down";
    EXPECT_LT(Length(place("ikLeftFoot") - foot), 0.02f) << "on the feet, which stay, so the knees bend";

    step("the left hand across", [&] {
        TapAndSettle("LeftHand");
        // 40 steps of 20 bring the hand 800 to the left on the screen, and the right hand goes as
        // far the other way. World x runs against screen x in this view, so crossed hands show as
        // the left one having the larger x.
        HoldAndDragHandle("LeftHand", {-20, 0}, 40, run);
    });
    step("the right hand across", [&] {
        TapAndSettle("RightHand");
        HoldAndDragHandle("RightHand", {20, 0}, 40, run);
    });
    EXPECT_GT(place("ikLeftHand").x, place("ikRightHand").x) << "the hands cross";

    TapAndSettle("FK模式");
    const Ref<Transform> head = World::Com<IKFKControlCom>()->GetIkFkOptTran("fkHead");
    // A copy of the rotation at rest. `head` stays live, so the turn can be measured against this
    // afterwards.
    const Quat facing = head->LocalRotation();
    step("the head turn", [&] {
        TapAndSettle("Head");
        HoldAndDragHandle("Head", {10, 0}, 10, run);
    });
    EXPECT_GT(Angle(facing, head->LocalRotation()), 15.0f);

    TapAndSettle("躯干控制");
    TapAndSettle("表情混合");
    TapAndSettle("预设");
    const Ref<KuvoLab::ControlPanelFaceMixView> faces = panel->faceMixView;
    ASSERT_TRUE(faces->sliders.contains("微笑"));
    // Several sliders can show the same text, so the text alone does not single out a field, and
    // Fill also gets the field's place counted from 1. An entry with two others before it in the
    // map gives 2 + 1 = 3.
    const int smile = static_cast<int>(std::distance(faces->sliders.begin(), faces->sliders.find("微笑"))) + 1;
    step("the smile", [&] { Fill(faces->sliders.at("微笑")->value->GetText(), "80", smile); });
    const FigureState posed = FigureStateOf(*actor);
    EXPECT_NEAR(posed.smile, 80, 0.5f);
    World::Com<OperStackCom>()->Undo();
    // No frame is run between the undo and this check, so the slider has to follow within the undo
    // itself.
    EXPECT_EQ(faces->sliders.at("微笑")->value->GetText(), "0.00") << "the slider shows what the undo restored";
    // Brings the smile back before the save. Without it the scene would be written with the undone
    // face and would differ from `posed`.
    World::Com<OperStackCom>()->Redo();
    RunFrames(2);

    const std::string path = (DataFolder() / "seated.scene").string();
    pb::SaveKuvoScene save;
    save.set_path(path);
    EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    pb::LoadKuvoScene load;
    load.set_path(path);
    Send(load);
    RunUntil([&] { return std::ranges::count(ReceivedMethods(), "LoadKuvoSceneFinished") == 1; }, "the load");
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    RunFrames(3);
    // The figure is fetched from the world again, because `actor` is the one from before the load.
    // The bounds are wider than for undo, as the pose has gone through a file.
    EXPECT_EQ(Difference(FigureStateOf(*Ring::Get().GetGoEntityCom<ArchiveActor>()), posed, 1e-3f, 0.1f), "");
}

}  // namespace
}  // namespace Kuvo3
