// The position pages driven by taps and typing on a selected box: the lock row of each mode, the display, pivot and
// magnet rows, and aligning to an object tapped in the view.

#include "ui/pages/position/position_pages.h"

#include <gmock/gmock.h>

#include "core/events/model_event.h"
#include "devtools/host/ui_probe.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "render/wireframe/wire_frame_eff.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/page_test.h"
#include "ui/widgets/composites/text_widgets.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Short names for the two states of a toggle, so that a whole row of states can be compared in one
// ElementsAre.
constexpr ButtonState kOff = ButtonState::UnSelected, kOn = ButtonState::Selected;

// Every test here starts with one box selected and the position category open, so row 1 already
// shows the subcategories. Tapping the category again closes it, which some tests do on purpose
// and others guard against by looking for a row 1 button first.
class PositionPages : public PageTest {
protected:
    // The box is selected before the category is opened, because the rows of the category act on
    // the selection.
    PositionPages() {
        box = AddBox();
        Select(box);
        TapCategory("位置");
    }

    /// Taps a button of the position category row, which lies just above row 0.
    void TapSubCategory(std::string_view label) { TapRow(1, label); }

    // Counts each pivot switch queued since the queue was last cleared, so a test clears the queue
    // once and then watches the number grow.
    std::vector<pb::EditSublineInfo> PivotSwitches() const { return All<pb::EditSublineInfo>(); }

    // Looks the object up anew on each call and gives null when the index has no entity. The tests
    // use the result without a check, so the index must belong to an object still in the scene.
    Ref<ArchiveBase> Find(int index) const {
        const Ref<GoEntity> entity = Ring::Get().GetGoEntity(index);
        return entity ? entity->GetObject().GetComponent<ArchiveBase>() : nullptr;
    }

    // The index of the selected box, not a reference to it. Find turns it into the object when a
    // test needs one.
    int box = 0;
};

TEST_F(PositionPages, TheCategoryRowHangsUnderTheSelectionsRow) {
    // The position row is row 1, so the rows opened from it are read as row 2 and their own
    // choices as row 3 throughout these tests.
    EXPECT_EQ(KuvoLab::BottomMenuPositionInfo::optIndex(), 1);
    EXPECT_THAT(Labels(1), ElementsAre("位置", "显示", "对齐", "轴心", "磁力", "限制", "角度限制"));
    TapSubCategory("位置");
    EXPECT_THAT(Labels(2),
                ElementsAre("位移", "旋转", "缩放", "重置位移", "重置旋转", "重置缩放", "重置全部", "等比缩放"));
}

TEST_F(PositionPages, ALockedRotationShowsLockedAndCannotBeTypedOrSet) {
    TapSubCategory("位置");
    TapRow(2, "旋转");
    // Three cells for each axis in the order X, Y, Z: lock, value, key. Cells 0 to 2 belong to X,
    // 3 to 5 to Y and 6 to 8 to Z.
    EXPECT_THAT(Labels(3), ElementsAre("锁定", "0", "key", "锁定", "0", "key", "锁定", "0", "key"));

    queued.clear();
    // The last argument picks among cells with the same label, counted from 1. The second lock is
    // that of Y, which the RotateY in the message confirms.
    TapRow(3, "锁定", 2);
    const auto lock = LastQueued<pb::EditChannelBoxNode>();
    EXPECT_EQ(lock.opertype(), pb::EditChannelBoxNode::SetAxisLock);
    EXPECT_EQ(lock.caxis(), pb::RotateY);
    EXPECT_EQ(lock.optvalue(), 0);
    EXPECT_TRUE(lock.optbool());
    RunSeconds(0.1);
    // Only the cells of Y differ: its lock is on and its value box is disabled, while its key
    // button stays enabled. X and Z keep an open input.
    EXPECT_THAT(States(3), ElementsAre(kOff, ButtonState::Input, ButtonState::Enable, kOn, ButtonState::Disable,
                                       ButtonState::Enable, kOff, ButtonState::Input, ButtonState::Enable));

    queued.clear();
    // The box is found by the text it shows, and the first "0" in the row is that of X, so the 30
    // goes to RotateX.
    FillRow(3, "0", "30");
    const auto typed = LastQueued<pb::EditChannelBoxNode>();
    EXPECT_EQ(typed.opertype(), pb::EditChannelBoxNode::SetCurValue);
    EXPECT_EQ(typed.caxis(), pb::RotateX);
    EXPECT_EQ(typed.optvalue(), 30);
    RunSeconds(0.1);

    // The channel box's own path refuses the locked axis too.
    pb::EditChannelBoxNode setY;
    // This message goes round the disabled input box. The angles read at the end are 30, 0, 0: the
    // 30 typed for X arrived, and the 45 for the locked Y did not.
    setY.set_opertype(pb::EditChannelBoxNode::SetCurValue);
    setY.set_caxis(pb::RotateY);
    setY.set_optvalue(45);
    Queue(setY);
    RunFrames(2);
    EXPECT_THAT(Find(box)->GetTransform().LocalEulerAngles(), IsNear(Vec3{30, 0, 0}, 0.01f));
}

TEST_F(PositionPages, AFiguresRotationLocksInTheThirdRow) {
    const int figure = AddFigure();
    Select(figure);
    // Selecting the figure may leave the category open or closed. A tap on an open category would
    // close it, so it is tapped only when its row is not there.
    if (!Button(1, "位置")) TapCategory("位置");
    TapSubCategory("位置");
    TapRow(2, "旋转");
    // The cells are read by number below, so the test stops here if the row does not hold all
    // nine.
    ASSERT_EQ(Labels(3).size(), 9u);
    queued.clear();
    TapRow(3, "锁定", 2);
    EXPECT_EQ(LastQueued<pb::EditChannelBoxNode>().caxis(), pb::RotateY);
    RunSeconds(0.1);
    EXPECT_EQ(States(3)[3], kOn);
    EXPECT_EQ(States(3)[4], ButtonState::Disable);
    FillRow(3, "0", "30");
    EXPECT_EQ(LastQueued<pb::EditChannelBoxNode>().caxis(), pb::RotateX);
    EXPECT_EQ(LastQueued<pb::EditChannelBoxNode>().optvalue(), 30);
}

TEST_F(PositionPages, TheLockRowFollowsChannelBoxDragsAndGizmoDragsOfTheFirstObject) {
    TapSubCategory("位置");
    TapRow(2, "位移");
    pb::EditChannelBoxNode move;
    move.set_opertype(pb::EditChannelBoxNode::SetCurValue);
    move.set_caxis(pb::MoveX);
    move.set_optvalue(2);
    Queue(move);
    RunFrames(2);
    // Cell 1 is the value of X. The queued move has already been carried out, but the row keeps
    // its old text until the update event is posted.
    EXPECT_EQ(Labels(3)[1], "0") << "nothing told the row yet";
    EventManager::Post(EventKey<>{KuvoLab::BMPositionLockInfo::updateUIValue});
    // No frame runs between the post and this check, so the row must take the new value while the
    // event is being handled.
    EXPECT_EQ(Labels(3)[1], "2");

    // The gizmo moves the object itself and reports each step.
    Transform& moved = Find(box)->GetTransform();
    // Writing to the transform sends no message and tells the row nothing. The raise that follows
    // is what makes the row read the new position, as a drag of the gizmo would.
    moved.SetLocalPosition({3, 0, 0});
    World::Com<ModelSublineCom>()->onInOpt.Raise(Ref<Transform>(moved), Vec3{1, 0, 0});
    RunFrames(1);
    EXPECT_EQ(Labels(3)[1], "3");

    // Switching the mode off stops the following: a drag no longer brings the row back.
    TapRow(2, "位移");
    // The mode button is a toggle, so a second tap removes row 3. The check stands before the next
    // drag so that an empty row afterwards means the drag did not bring it back.
    ASSERT_TRUE(Labels(3).empty());
    moved.SetLocalPosition({4, 0, 0});
    World::Com<ModelSublineCom>()->onInOpt.Raise(Ref<Transform>(moved), Vec3{1, 0, 0});
    EXPECT_TRUE(Labels(3).empty());
}

// The value inputs take digits only; text that reaches the page otherwise is refused.
TEST_F(PositionPages, TextThatIsNoNumberIsRefusedWithATip) {
    TapSubCategory("位置");
    TapRow(2, "位移");
    queued.clear();
    // Posts the text straight to the page under the name of the X box, past the input widget and
    // its filter. The page itself must refuse it, with a tip and without queuing an edit.
    EventManager::Post(KuvoLab::PageRows::Texts(KuvoLab::BMPositionLockInfo::inputKey), std::string("abc"),
                       std::any(std::string("inputX")));
    EXPECT_EQ(LastMessage(), "请输入数字");
    EXPECT_THAT(All<pb::EditChannelBoxNode>(), IsEmpty());
}

TEST_F(PositionPages, ResetsNeedASelection) {
    TapSubCategory("位置");
    queued.clear();
    TapRow(2, "重置全部");
    EXPECT_EQ(LastQueued<pb::EditCurSelectNodes>().opertype(), pb::EditCurSelectNodes::ResetAll);

    // Deselecting takes the rows away; a click that was already on its way finds nothing to reset.
    Deselect();
    queued.clear();
    // With the rows gone there is no button left to tap, so the click is posted as the event a
    // button would send. The page has to check the selection itself before it queues a reset.
    EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::BMPositionLockInfo::evtKey), true,
                       std::any(std::string("重置全部")));
    EXPECT_EQ(LastMessage(), "当前未选中物体，请检查");
    EXPECT_THAT(All<pb::EditCurSelectNodes>(), IsEmpty());
}

TEST_F(PositionPages, HidingShowsInTheRowAndTheSwitchFollows) {
    TapSubCategory("显示");
    EXPECT_THAT(Labels(2), ElementsAre("关闭/开启", "1/0/1", "key", "阴影投射", "显示效果"));
    queued.clear();
    Tap("关闭/开启");
    const auto hide = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(hide.opertype(), pb::EditCurSelectNodes::SetActive);
    // SetActive carries the wanted state, so false hides the box.
    EXPECT_FALSE(hide.optbool());
    EXPECT_EQ(hide.optindex(), 0);
    RunSeconds(0.1);
    EXPECT_FALSE(Find(box)->GetObject().IsActive());
    EXPECT_EQ(StateOf(2, "关闭/开启"), kOff);
    // The first number in the label follows the selection: 1 while the box is shown, 0 once it is
    // hidden.
    EXPECT_TRUE(Button(2, "0/0/1"));

    Tap("显示效果");
    EXPECT_THAT(Labels(3), ElementsAre("材质", "线框", "材质线框", "Xray", "边界框"));
    EXPECT_EQ(StateOf(3, "材质"), kOn);
    queued.clear();
    Tap("线框");
    EXPECT_EQ(LastQueued<pb::EditCurSelectNodes>().opertype(), pb::EditCurSelectNodes::SetVisualEffect);
    // The effect is sent as a number. The 1 for the wireframe matches the place of its button in
    // the row, counted from 0.
    EXPECT_EQ(LastQueued<pb::EditCurSelectNodes>().optvalue(), 1);
}

TEST_F(PositionPages, TypingIntoTheDisplaySwitchHidesAndShowsTheSelection) {
    TapSubCategory("显示");
    FillRow(2, "1/0/1", "0");
    EXPECT_FALSE(LastQueued<pb::EditCurSelectNodes>().optbool());
    RunSeconds(0.1);
    EXPECT_FALSE(Find(box)->GetObject().IsActive());
    EXPECT_EQ(StateOf(2, "关闭/开启"), kOff);
    // The next fill looks the box up by its text, which is now "0/0/1", so the test cannot go on
    // unless the label has changed.
    ASSERT_TRUE(Button(2, "0/0/1"));

    FillRow(2, "0/0/1", "1");
    RunSeconds(0.1);
    EXPECT_TRUE(Find(box)->GetObject().IsActive());
    EXPECT_EQ(StateOf(2, "关闭/开启"), kOn);
    EXPECT_TRUE(Button(2, "1/0/1"));
}

// A prop hidden, switched to its lines and shown again shows its lines alone.
TEST_F(PositionPages, AHiddenPropSwitchedToWireframeShowsItsLinesWhenShownAgain) {
    // Collected before the wireframe exists, so the list holds the prop's own renderers. It must
    // not be empty, or the loop over it at the end would check nothing.
    const auto own = Find(box)->GetComponentsInChildren<MeshRenderer>();
    ASSERT_FALSE(own.empty());
    TapSubCategory("显示");
    Tap("关闭/开启");
    RunSeconds(0.1);
    Tap("显示效果");
    Tap("线框");
    RunSeconds(0.2);
    Tap("关闭/开启");
    RunSeconds(0.2);

    ASSERT_TRUE(Find(box)->GetObject().IsActive());
    const Ref<WireFrameEff> lines = Find(box)->GetComponent<WireFrameEff>();
    ASSERT_TRUE(lines);
    // The effect keeps one line copy for each renderer of the prop. After hiding, switching and
    // showing again, each copy must be active and each own renderer disabled, or the surface would
    // be drawn along with the lines.
    ASSERT_EQ(lines->objs.size(), own.size());
    for (const Ref<SceneObject>& copy : lines->objs) EXPECT_TRUE(copy->IsActiveInHierarchy());
    for (const Ref<MeshRenderer>& renderer : own) EXPECT_FALSE(renderer->IsEnabled());
}

TEST_F(PositionPages, AdjustingThePivotEndsOnceWhenTheMenuIsLeft) {
    TapSubCategory("轴心");
    // A box is no group: no automatic pivot.
    EXPECT_THAT(Labels(2), ElementsAre("调整轴心", "磁力轴心", "重置轴心", "磁力类型"));
    queued.clear();
    Tap("调整轴心");
    ASSERT_EQ(PivotSwitches().size(), 1u);
    EXPECT_TRUE(PivotSwitches()[0].optbool());

    // Rows from 3 up change nothing; leaving the category removes from row 1.
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 3);
    EXPECT_EQ(PivotSwitches().size(), 1u);
    // The first tap closes the category, which switches the pivot mode off, and the second opens
    // it again. Together they add one message, so the count goes from 1 to 2.
    TapCategory("位置");
    TapCategory("位置");
    ASSERT_EQ(PivotSwitches().size(), 2u);
    EXPECT_FALSE(PivotSwitches()[1].optbool());
    // Closes the category once more. The pivot mode is already off, so no further switch may be
    // queued.
    TapCategory("位置");
    EXPECT_EQ(PivotSwitches().size(), 2u);
}

TEST_F(PositionPages, ThePivotShortcutShowsTheModeItIsAboutToSet) {
    TapSubCategory("轴心");
    // The mode to show is passed in. Nothing has switched the pivot mode on here, so the button
    // can only have turned on because of the argument.
    KuvoLab::BottomMenuPositionInfo::RefreshMainBomUIPos(true);
    RunFrames(1);
    EXPECT_EQ(StateOf(2, "调整轴心"), kOn);
}

TEST_F(PositionPages, EachMagnetRowShowsItsOwnTypeAndPathsStayOff) {
    // The pivot magnet is given its type before any row is opened. The object magnet has a type of
    // its own, and the test checks that neither row shows or sets the type of the other.
    pb::EditCurSelectNodes axisType;
    axisType.set_opertype(pb::EditCurSelectNodes::SetMagnetismAxisType);
    axisType.set_optvalue(pb::TranInfo::Locator);
    Queue(axisType);
    RunFrames(2);

    TapSubCategory("磁力");
    Tap("磁力类型");
    EXPECT_THAT(Labels(3), ElementsAre("网格", "顶点", "路径", "定位器", "控制器"));
    EXPECT_EQ(StateOf(3, "路径"), ButtonState::Disable);
    EXPECT_EQ(StateOf(3, "定位器"), kOff);
    queued.clear();
    Tap("顶点");
    EXPECT_EQ(LastQueued<pb::EditCurSelectNodes>().opertype(), pb::EditCurSelectNodes::SetMagnetismType);
    EXPECT_EQ(LastQueued<pb::EditCurSelectNodes>().optvalue(), pb::TranInfo::Vertex);

    TapSubCategory("轴心");
    Tap("磁力类型");
    // Vertex was chosen in the object magnet's row just before, yet the pivot's row still shows
    // the locator set at the start.
    EXPECT_EQ(StateOf(3, "定位器"), kOn);
    EXPECT_EQ(StateOf(3, "路径"), ButtonState::Disable);
}

TEST_F(PositionPages, AnUndoneEditShowsAgainInTheRows) {
    TapSubCategory("显示");
    Tap("阴影投射");
    RunFrames(2);
    // The state after the tap is kept, and the undo has to bring the button to a different one.
    // That way the test need not know whether the box cast a shadow to begin with.
    const ButtonState after = StateOf(2, "阴影投射");
    Queue(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
    RunFrames(2);
    // The test posts the end of the undo itself, with the command that was undone, before it reads
    // the row again.
    EventManager::Post(MODEL_EVENT::OnUndoFinish, pb::Command::EditCurSelectNodes);
    EXPECT_NE(StateOf(2, "阴影投射"), after);
}

// ---- Aligning

class AlignPage : public PositionPages {
protected:
    // The base has already opened the category for the first box. That box is selected again after
    // the target is added, so it is the one that gets aligned, and the category is tapped only if
    // its row is not showing.
    AlignPage() {
        target = AddBox();
        // Straight ahead of the view, where a tap finds it.
        const Transform& eye = World::Com<LayerCom>()->mainCamera()->GetTransform();
        Find(target)->GetTransform().SetPosition(eye.Position() + 4.0f * eye.Forward());
        Select(box);
        if (!Button(1, "对齐")) TapCategory("位置");
    }

    /// Taps the unbind half of the binding widget, which aligns.
    void TapAlign() {
        // Searches row 2 for the binding widget and taps the middle of its second button. The
        // throw makes a test fail when the widget is missing instead of going on without a tap.
        for (const Ref<BaseButtonCombine>& combine : *Bar().BottomRow(2)->combinesList) {
            if (const auto binding = combine.As<KuvoLab::BindingButton>()) {
                KuvoLab::UiProbe::FeedTap(binding->unbindButton->GetComponent<RectTransform>()->WorldRect().Center());
                RunFrames(2);
                return;
            }
        }
        throw Error("Row 2 holds no binding widget");
    }
    // The name shown in the binding widget, empty while nothing is bound.
    std::string BoundName() {
        for (const Ref<BaseButtonCombine>& combine : *Bar().BottomRow(2)->combinesList) {
            if (const auto binding = combine.As<KuvoLab::BindingButton>()) return binding->textArea->GetText();
        }
        throw Error("Row 2 holds no binding widget");
    }

    /// Taps the object in the main view.
    void TapInView(int index) {
        // The position is projected through the main camera on each call, so an object may be
        // moved between two taps.
        const Vec3 where =
            World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(Find(index)->GetTransform().Position());
        TapViewAt({where.x, where.y});
    }
    /// A tap in the view counts once the wait for a second tap has passed.
    void TapViewAt(Vec2 point) {
        KuvoLab::UiProbe::FeedTap(point);
        RunSeconds(0.6);
    }

    // The index of the second box. One test deletes that box, after which Find gives null for it.
    int target = 0;
};

TEST_F(AlignPage, ATappedTargetIsBoundAndAlignedAlongXOnly) {
    queued.clear();
    TapSubCategory("对齐");
    // Opening the page drops any earlier binding, so it starts with an empty name.
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::UnBind);
    EXPECT_THAT(Labels(2), ElementsAre("对齐对象", "对齐", "对齐方式"));
    EXPECT_EQ(BoundName(), "");

    Tap("对齐对象");
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::StartBindEntity);
    queued.clear();
    TapInView(target);
    // One pick sends one bind with the index of the tapped box. Nothing is moved yet; that waits
    // for the align button.
    const auto binds = All<pb::EditCurSelectNodes>();
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].opertype(), pb::EditCurSelectNodes::BindAlign);
    EXPECT_EQ(binds[0].optvalue(), target);
    EXPECT_NE(BoundName(), "");
    EXPECT_EQ(StateOf(2, "对齐对象"), KuvoLab::ButtonState::Selected) << "the view still waits for a pick";

    queued.clear();
    TapAlign();
    const auto aligns = All<pb::EditCurSelectNodes>();
    // One message for the one switch that is on when the page opens, that of X.
    ASSERT_EQ(aligns.size(), 1u);
    EXPECT_EQ(aligns[0].opertype(), pb::EditCurSelectNodes::AlignX);
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::EndBind);
    EXPECT_EQ(StateOf(2, "对齐对象"), KuvoLab::ButtonState::UnSelected) << "and no longer waits";
    RunFrames(2);
    const Vec3 to = Find(target)->GetTransform().Position();
    const Vec3 now = Find(box)->GetTransform().Position();
    EXPECT_NEAR(now.x, to.x, 1e-4);
    EXPECT_NEAR(now.z, 0, 1e-4) << "only X was switched on";
}

TEST_F(AlignPage, WithEverySwitchOffNothingIsAlignedAndTheWaitingEnds) {
    TapSubCategory("对齐");
    TapRow(2, "对齐方式");
    EXPECT_THAT(Labels(3), ElementsAre("对齐X", "对齐Y", "对齐Z", "对齐旋转"));
    // X is the only switch on at the start, so this tap leaves all four off.
    Tap("对齐X");
    Tap("对齐对象");
    queued.clear();
    TapAlign();
    EXPECT_THAT(All<pb::EditCurSelectNodes>(), IsEmpty());
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::EndBind);
}

TEST_F(AlignPage, TappingTheSelectionItselfOrEmptySpaceBindsNothing) {
    // The selection alone stands before the view.
    const Transform& eye = World::Com<LayerCom>()->mainCamera()->GetTransform();
    // Moves the target far off, so that neither tap below can land on it.
    Find(target)->GetTransform().SetPosition({60, -20, 60});
    Find(box)->GetTransform().SetPosition(eye.Position() + 4.0f * eye.Forward());
    TapSubCategory("对齐");
    Tap("对齐对象");
    queued.clear();
    messages.clear();
    TapInView(box);
    EXPECT_THAT(All<pb::EditCurSelectNodes>(), IsEmpty());
    EXPECT_EQ(LastMessage(), "不能选择自身，已退出指定");
    // Both misses end the waiting, and the page says so; the next tap selects again.
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::EndBind);
    EXPECT_EQ(StateOf(2, "对齐对象"), KuvoLab::ButtonState::UnSelected);
    // The pick has to be started again, since the tap on the box itself ended the first one.
    Tap("对齐对象");
    queued.clear();
    // A place to the left and above the middle, away from the box straight ahead. On a screen of
    // 1000 by 2000 it is the point 150, 600.
    TapViewAt({Screen::Get().size.x * 0.15f, Screen::Get().size.y * 0.3f});
    EXPECT_THAT(All<pb::EditCurSelectNodes>(), IsEmpty());
    EXPECT_EQ(LastMessage(), "没有点中物体，已退出指定");
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::EndBind);
    EXPECT_EQ(BoundName(), "");
}

TEST_F(AlignPage, ATargetDeletedSinceItWasTappedIsNotAlignedTo) {
    TapSubCategory("对齐");
    Tap("对齐对象");
    TapInView(target);
    pb::DelObject del;
    del.set_object(target);
    Queue(del);
    RunFrames(3);
    // Deleting rebuilds the rows, which ends the waiting; an align that was already on its way finds no target.
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::EndBind);
    queued.clear();
    EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::BMPosAlignInfo::subEvtKey), true,
                       std::any(std::string("对齐")));
    EXPECT_THAT(All<pb::EditCurSelectNodes>(), IsEmpty());
    EXPECT_EQ(LastMessage(), "对齐对象已不在场景中");
}

}  // namespace
}  // namespace Kuvo3
