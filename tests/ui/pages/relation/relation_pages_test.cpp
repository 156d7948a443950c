// The relation pages driven as an illustrator does: a parent or a constraint source tapped in the view, weights typed,
// attachments made in one tap, and what a tap that binds nothing leaves behind.

#include "ui/pages/relation/relation_pages.h"

#include "animation/keys/anim_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "devtools/host/ui_probe.h"
#include "platform/assets/resources.h"
#include "platform/canvas/text.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/camera.h"
#include "posing/constraints/constraint_com.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_com.h"
#include "scene/paths/archive_path.h"
#include "scene/paths/path_com.h"
#include "scene/props/archive_prop.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/page_selection.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Two boxes, the first selected and the relation row open, so a test can go straight to a page and
// tap the second box as parent, source or target.
class RelationPages : public BottomPageTest {
protected:
    // The taps need both boxes in place. The selection is awaited before the relation row is
    // opened, because a tap in the view only counts after a delay and the row belongs to the
    // selected object.
    RelationPages() {
        a = AddBox({0, 0, 0});
        b = AddBox({0, 1.05f, 0});  // Above the first, half its size, both in a phone's view.
        b->GetTransform().SetLocalScale(Vec3{0.5f, 0.5f, 0.5f});
        TapObject(*a);
        RunUntil([this] { return Selected() == a->index; }, "the first box's selection");
        RunFrames(2);
        Tap("关系");
    }

    // Adding is queued, so the props are counted first and frames run until there is one more. The
    // new box is then taken from the end of the collection and placed.
    Ref<ArchiveProp> AddBox(Vec3 at) {
        const int before = static_cast<int>(Ring::Get().Collect<ArchiveProp>().size());
        pb::AddProp prop;
        prop.set_id("pro_box");
        prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
        Queue(prop);
        RunUntil([before] { return std::ssize(Ring::Get().Collect<ArchiveProp>()) > before; }, "the box");
        RunFrames(2);
        const Ref<ArchiveProp> box = Ring::Get().Collect<ArchiveProp>().back();
        box->GetTransform().SetPosition(at);
        RunFrames(1);
        return box;
    }
    // The index of the selected object, or -1 with no selection, which matches no box.
    static int Selected() {
        const Ref<GoEntity> target = Ring::Get().GetGoEntity<SelectedTarget>();
        return target ? target->id : -1;
    }
    // Projects a point of the scene onto the screen and taps there. Whatever lies in front of that
    // point takes the tap.
    void TapAt(Vec3 world) {
        const Vec3 point = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(world);
        KuvoLab::UiProbe::FeedTap({point.x, point.y});
        // The view waits to tell a tap from a double tap.
        RunSeconds(0.4);
    }
    // Aims at the middle of a box that stands on its position and is one unit high before scaling.
    // The first box is tapped at height 0.5, the second at 1.05 + 0.25 = 1.3. Only the local scale
    // counts, so a scaled parent would shift the aim.
    void TapObject(const ArchiveBase& object) {
        const Transform& at = object.GetTransform();
        TapAt(at.Position() + Vec3{0, 0.5f * at.LocalScale().y, 0});
    }
    // Looks at the last binding message alone. A test that has already seen a pick end must clear
    // the queue first, or the old message would answer for the new one.
    bool EndedFinding() const { return LastQueued<pb::BindObject>().opertype() == pb::BindObject::EndBind; }
    std::vector<std::string> Sent() const { return QueuedMethods(); }

    /// Every button of a row, those of bindings and titled triples too, in row order.
    static std::vector<Ref<KuvoLab::CommonButton>> Cells(int row) {
        // Plain buttons come first, then those inside composites. A missing row gives an empty
        // list, and composites of other kinds are passed over, so a label that cannot be found may
        // belong to one of those.
        std::vector<Ref<KuvoLab::CommonButton>> cells;
        const Ref<KuvoLab::ButtonGroup> group = Row(row);
        if (!group) return cells;
        if (group->buttonList) cells = *group->buttonList;
        if (!group->combinesList) return cells;
        for (const Ref<KuvoLab::BaseButtonCombine>& combine : *group->combinesList) {
            if (const auto list = combine.As<KuvoLab::ButtonListCombine>()) {
                cells.insert(cells.end(), list->buttons.begin(), list->buttons.end());
            } else if (const auto binding = combine.As<KuvoLab::BindingButton>()) {
                cells.push_back(binding->bindButton);
                cells.push_back(binding->unbindButton);
            } else if (const auto triple = combine.As<KuvoLab::TripleButton>()) {
                for (const auto& button : {triple->button1, triple->button2, triple->button3}) cells.push_back(button);
            }
        }
        return cells;
    }
    static std::vector<std::string> Names(int row) {
        std::vector<std::string> names;
        for (const auto& cell : Cells(row)) names.push_back(cell->GetName());
        return names;
    }
    // Gives the state of the first button with the label. Labels such as "key" and "100" can occur
    // twice in a row, and the later ones are not reached this way.
    static ButtonState State(int row, std::string_view label) {
        for (const auto& cell : Cells(row)) {
            if (cell->GetName() == label) return cell->CurrentState();
        }
        throw Error("Row {} has no button {}", row, label);
    }

    // The boxes themselves, unlike an index, do not outlast the scene: after a load these
    // references are empty.
    Ref<ArchiveProp> a, b;
};

TEST_F(RelationPages, AParentTappedInTheViewTakesTheSelection) {
    Tap("子父");
    EXPECT_THAT(Names(2), ElementsAre("指定父亲", "解除"));
    // Without a parent there is nothing to release, so the button is disabled until a binding
    // exists and again after the undo.
    EXPECT_EQ(State(2, "解除"), ButtonState::Disable);
    queued.clear();
    Tap("指定父亲");
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::StartBindEntity);

    TapObject(*b);
    const auto edit = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(edit.opertype(), pb::EditCurSelectNodes::BindParent);
    // The message names only the new parent. The child is the current selection, the first box.
    EXPECT_EQ(edit.optvalue(), b->index);
    EXPECT_TRUE(EndedFinding());
    RunFrames(2);
    EXPECT_TRUE(a->GetTransform().IsChildOf(b->GetTransform()));
    const auto binding = (*Row(2)->combinesList).front().As<KuvoLab::BindingButton>();
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->textArea->GetText(), "pro_box") << "the parent's asset";
    EXPECT_EQ(State(2, "解除"), ButtonState::UnSelected);

    // An undo of the binding shows the row as the box stands again.
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    RunFrames(2);
    EXPECT_FALSE(a->GetTransform().IsChildOf(b->GetTransform()));
    EXPECT_EQ(State(2, "解除"), ButtonState::Disable);
}

// A pick that cannot bind ends cleanly: the page says why, the viewport leaves its find mode, and nothing is sent.
TEST_F(RelationPages, ATapThatFindsNothingToBindEndsThePick) {
    Tap("子父");
    // Each case has a name for the trace, an action that ends the pick without a binding, and part
    // of the sentence the page must say.
    const struct {
        const char* what;
        std::function<void()> tap;
        const char* said;
    } cases[] = {
        {"empty space",
         [this] {
             // Well to the left of both boxes, which stand at x = 0, and above them.
             TapAt({-2.5f, 3.5f, 0});
         },
         "没有点中物体"},
        {"the object itself", [this] { TapObject(*a); }, "不能选择自身"},
        {"an object deleted since",
         [this] {
             // A deleted object cannot be tapped, so the result of the pick is posted by hand,
             // with an index that none of the few objects here has.
             pb::BindObject gone;
             gone.set_opertype(pb::BindObject::BindResult);
             gone.set_bindindex(9999);
             EventManager::Post(UIEvent::ON_3D_FIND_OBJ_RESULT, gone);
             RunFrames(2);
         },
         "所选物体已不存在"},
    };
    for (const auto& [what, tap, said] : cases) {
        SCOPED_TRACE(what);
        Tap("指定父亲");
        // Cleared after the pick has started, so the start message is not counted. The tap may
        // then send one message only, the one that ends the pick.
        queued.clear();
        feedback.clear();
        tap();
        EXPECT_THAT(Sent(), ElementsAre("BindObject"));
        EXPECT_TRUE(EndedFinding());
        EXPECT_THAT(LastFeedback(), HasSubstr(said));
        EXPECT_FALSE(a->GetTransform().Parent() && a->GetTransform().IsChildOf(b->GetTransform()));
        EXPECT_EQ(State(2, "指定父亲"), ButtonState::UnSelected) << "the row shows the box as it stands";
        // A tap that fails to bind is still used up by the pick and must not change the selection.
        EXPECT_EQ(Selected(), a->index);
    }
}

// Every pick toggle of the relation pages calls its pick off when it is switched off again: the view leaves its find
// mode, and the next tap binds nothing.
TEST_F(RelationPages, APickToggleSwitchedOffAgainBindsNothing) {
    // The constraint page has a row of kinds between itself and its pick button. The other two
    // offer the pick at once and leave the middle entry null.
    const struct {
        const char* page;
        const char* sub;
        const char* pick;
    } cases[] = {{"子父", nullptr, "指定父亲"}, {"约束", "位移约束", "指定约束"}, {"目标", nullptr, "指定目标"}};
    for (const auto& [page, sub, pick] : cases) {
        SCOPED_TRACE(pick);
        Tap(page);
        if (sub) Tap(sub);
        Tap(pick);
        // Removes the messages from starting the pick, so that the end checked below comes from
        // switching the toggle off.
        queued.clear();
        Tap(pick);
        EXPECT_TRUE(EndedFinding());
        queued.clear();
        TapObject(*b);
        // A parent would be sent as the first kind of message, a constraint or an aim as the
        // second. Both are ruled out on every page.
        EXPECT_THAT(Sent(), testing::Not(testing::Contains("EditCurSelectNodes")));
        EXPECT_THAT(Sent(), testing::Not(testing::Contains("EditConstraintNode")));
        RunFrames(2);
        EXPECT_FALSE(a->GetTransform().IsChildOf(b->GetTransform()));
        // Back to the box and the relation row for the next page.
        TapObject(*a);
        RunUntil([this] { return Selected() == a->index; }, "the first box's selection");
        // Selecting the box again may leave the relation row open or closed, and a tap on an open
        // one would close it.
        if (Matches(page).empty()) Tap("关系");
    }
}

TEST_F(RelationPages, APositionConstraintTakesATappedSourceAndItsWeightAsTyped) {
    Tap("约束");
    EXPECT_THAT(Names(2), ElementsAre("父子约束", "位移约束", "旋转约束", "缩放约束"));
    Tap("位移约束");
    EXPECT_THAT(Names(3), ElementsAre("指定约束"));
    Tap("指定约束");
    EXPECT_EQ(LastQueued<pb::BindObject>().opertype(), pb::BindObject::StartBindConstraint);
    TapObject(*b);
    const auto add = LastQueued<pb::EditConstraintNode>();
    EXPECT_EQ(add.opertype(), pb::EditConstraintNode::AddSlider);
    // The target is the object being constrained, the first box. The source it follows is named
    // inside the slider by cstindex.
    EXPECT_EQ(add.targetindex(), a->index);
    EXPECT_EQ(add.csttype(), pb::CstPos);
    ASSERT_EQ(add.node().sliders_size(), 1);
    EXPECT_EQ(add.node().sliders(0).cstindex(), b->index);
    // A new source starts at full weight, on a scale up to 100.
    EXPECT_EQ(add.node().sliders(0).value(), 100);

    RunSeconds(0.1);
    // From the main switch to the first "100" the cells belong to the whole constraint; the
    // release, key and second "100" belong to its one source.
    EXPECT_THAT(Names(3), ElementsAre("指定约束", "总开关", "key总权", "100", "解除", "key", "100"));
    // The box keeps its distance from the source, so the test compares how far it moves, not where
    // it stands: 0.3 along x for both.
    const Vec3 before = a->GetTransform().Position();
    b->GetTransform().SetPosition(b->GetTransform().Position() + Vec3{0.3f, 0, 0});
    RunFrames(2);
    EXPECT_NEAR(a->GetTransform().Position().x - before.x, 0.3f, 1e-3) << "the box follows its source";

    // The third argument picks the second "100", the weight of the source. The first is the total
    // weight, which is sent differently from a slider value.
    Fill("100", "40", 2);
    const auto weight = LastQueued<pb::EditConstraintNode>();
    EXPECT_EQ(weight.opertype(), pb::EditConstraintNode::SetWeight);
    EXPECT_EQ(weight.node().sliders(0).value(), 40);

    // Undoing the weight and the source takes the constraint away.
    for (int i = 0; i < 2; ++i) Send<pb::OperHistory>(R"({"operType": "Last"})");
    RunFrames(2);
    // Two edits were made, the source and then its weight, so two undos lead back to no
    // constraint. The empty bone name with ArchiveBase asks for a constraint on the object as a
    // whole.
    EXPECT_FALSE(World::Com<ConstraintCom>()->GetConstraint(a->index, pb::CstPos, "", pb::ArchiveBase));
}

// A figure as the source: the first tap on her shows her bones and says so, the next picks the bone under the pointer.
TEST_F(RelationPages, AFigureBecomesASourceByTheBoneTappedOnHerSecond) {
    pb::AddActor add;
    add.set_id("ch_mannequin");
    add.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
    Queue(add);
    RunUntil([] { return !Ring::Get().Collect<ArchiveActor>().empty(); }, "the figure");
    RunFrames(3);
    const Ref<ArchiveActor> figure = Ring::Get().Collect<ArchiveActor>().back();
    // Beside the boxes, so that the tap on her chest does not hit one of them.
    figure->GetTransform().SetPosition({0.9f, 0, 0});
    RunFrames(2);
    // The constraint goes onto the selection, so the first box must still be selected after the
    // figure was added.
    ASSERT_EQ(Selected(), a->index);
    Tap("约束");
    Tap("位移约束");
    Tap("指定约束");
    queued.clear();
    feedback.clear();
    const Vec3 chest = figure->GetTransform().Position() + Vec3{0, 1.3f, 0};
    TapAt(chest);
    EXPECT_THAT(Sent(), testing::Not(testing::Contains("EditConstraintNode"))) << "the first tap picks no source";
    EXPECT_THAT(LastFeedback(), HasSubstr("骨骼"));
    TapAt(chest);
    const auto bound = LastQueued<pb::EditConstraintNode>();
    EXPECT_EQ(bound.opertype(), pb::EditConstraintNode::AddSlider);
    ASSERT_EQ(bound.node().sliders_size(), 1);
    EXPECT_EQ(bound.node().sliders(0).cstindex(), figure->index);
    // Only that some bone was picked is checked, since which one lies under the point depends on
    // the figure.
    EXPECT_FALSE(bound.node().sliders(0).bonename().empty());
    TakeErrors();
}

TEST_F(RelationPages, AKeyedWeightShowsOnItsKeyButtonAndPlaysOnTheTimeline) {
    Tap("约束");
    Tap("位移约束");
    Tap("指定约束");
    TapObject(*b);
    RunSeconds(0.1);
    Tap("key", 1);
    RunFrames(2);
    // Posted by hand so that the key buttons look again for a key at the current frame.
    EventManager::Post(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT);
    // The list needs a name of its own: find_if returns an iterator into it, and a temporary would
    // be gone before the iterator is used.
    const std::vector<Ref<KuvoLab::CommonButton>> buttons = Cells(3);
    const auto key = std::ranges::find_if(buttons, [](const auto& button) { return button->GetName() == "key"; });
    ASSERT_NE(key, buttons.end());
    // A button's look is the table of views it points to, so comparing the two addresses tells
    // whether it shows a key at this frame.
    EXPECT_EQ((*key)->button->buttonViews, &KuvoLab::ButtonDefines::buttonViewCurKey);
}

// The weight keyed in the editor plays on the timeline, and the constraint and its keys come back with the scene.
TEST_F(RelationPages, AConstraintMadeHereIsSavedLoadedAndPlayedOnTheTimeline) {
    Tap("约束");
    Tap("位移约束");
    Tap("指定约束");
    TapObject(*b);
    RunSeconds(0.1);
    Tap("key总权");  // Full weight at frame 0.
    AnimCom::Seek(20);
    RunFrames(2);
    // The first "100" is the total weight, the value that the total key button records.
    Fill("100", "0", 1);
    RunSeconds(0.1);
    Tap("key总权");  // None at frame 20.
    RunFrames(2);

    // Moves the timeline before it reads, so each call leaves the scene at the frame asked for.
    // The -1 in place of a slider number asks for the total weight.
    const auto weightAt = [](int target, float frame) {
        AnimCom::Seek(frame);
        return World::Com<ConstraintCom>()->GetConstraintWeight(target, pb::CstPos, -1, "", pb::ArchiveBase);
    };
    EXPECT_FLOAT_EQ(weightAt(a->index, 0), 100);
    // Halfway between the keys 100 at frame 0 and 0 at frame 20.
    EXPECT_FLOAT_EQ(weightAt(a->index, 10), 50);
    EXPECT_FLOAT_EQ(weightAt(a->index, 20), 0);

    pb::SaveKuvoScene save;
    save.set_path((home / "relation.scene").string());
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    // Copied before the load, because the boxes are replaced and the references to them become
    // empty. The indices stay the same in the loaded scene and find the constraint again.
    const int boxIndex = a->index, sourceIndex = b->index;
    pb::LoadKuvoScene load;
    load.set_path(save.path());
    Send(load);
    RunSeconds(0.5);
    ASSERT_FALSE(a) << "the scene was loaded anew";
    const auto node = World::Com<ConstraintCom>()->GetConstraint(boxIndex, pb::CstPos, "", pb::ArchiveBase);
    ASSERT_TRUE(node);
    ASSERT_EQ(node->sliders_size(), 1);
    EXPECT_EQ(node->sliders(0).cstindex(), sourceIndex);
    EXPECT_FLOAT_EQ(weightAt(boxIndex, 0), 100);
    EXPECT_FLOAT_EQ(weightAt(boxIndex, 20), 0);
}

TEST_F(RelationPages, AnObjectRidesAChosenPathAndGoesBackWhenReleased) {
    Send(Msg<pb::OperPath>(R"({"operType": "Create"})"));
    const Ref<ArchivePath> path = Ring::Get().Find<ArchivePath>(World::Com<PathCom>()->createIndex);
    ASSERT_TRUE(path);
    // A straight path from x = -1 to x = 1 at z = -1, so its middle is 0, 0, -1, away from where
    // the box stands.
    path->AddPoint({-1, 0, -1});
    path->AddPoint({1, 0, -1});
    // Ends the drawing of the path. Until then a tap in the view could add a point instead of
    // selecting the box.
    pb::OperPath stop;
    stop.set_opertype(pb::OperPath::SetAddPoint);
    stop.set_index(path->index);
    Send(stop);
    TapObject(*a);
    RunUntil([this] { return Selected() == a->index; }, "the box again");
    if (Matches("路径").empty()) Tap("关系");

    Tap("路径");
    EXPECT_THAT(Names(2), ElementsAre("指定路径"));
    Tap("指定路径");
    // Row 3 lists the paths of the scene. There is one, so its label is taken from the row and
    // need not be known here.
    const std::vector<std::string> paths = Names(3);
    ASSERT_EQ(paths.size(), 1u);
    queued.clear();
    Tap(paths.front());
    const auto bind = LastQueued<pb::OperPath>();
    EXPECT_EQ(bind.opertype(), pb::OperPath::SetAnimTarget);
    EXPECT_EQ(bind.index(), path->index);
    // The path is the object being edited, and the box rides it as the target in the bind data, at
    // full weight.
    EXPECT_EQ(bind.binddata().tindex(), a->index);
    EXPECT_TRUE(bind.binddata().weightison());
    EXPECT_EQ(bind.binddata().weight(), 100);
    EXPECT_EQ(LastFeedback(), "指定路径成功：" + std::to_string(path->index));
    RunSeconds(0.1);
    EXPECT_THAT(Names(2), ElementsAre("指定路径", "解除", "开关", "100", "key", "0", "key", "切换对象"));

    // The first "0" is the place along the path in percent, so 50 puts the box in its middle.
    Fill("0", "50", 1);
    EXPECT_EQ(LastQueued<pb::OperPath>().binddata().pre(), 50);
    RunFrames(2);
    EXPECT_LT(Distance(a->GetTransform().Position(), Vec3{0, 0, -1}), 0.05f) << "half way along the path";
    Tap("解除");
    EXPECT_EQ(LastQueued<pb::OperPath>().opertype(), pb::OperPath::RemoveAnimTarget);
    RunSeconds(0.1);
    // The place from before the binding is restored, not the last one on the path.
    EXPECT_LT(Distance(a->GetTransform().Position(), Vec3{0, 0, 0}), 1e-3f) << "back where it stood";
    EXPECT_THAT(Names(2), ElementsAre("指定路径"));
}

TEST_F(RelationPages, AnAimTakesATappedTargetDirectlyBelowTheRelationRow) {
    Tap("目标");
    // An aim has no kinds to choose from, so its buttons appear in row 2, where the constraint
    // page shows its kinds.
    EXPECT_THAT(Names(2), ElementsAre("指定目标"));
    Tap("指定目标");
    TapObject(*b);
    const auto add = LastQueued<pb::EditConstraintNode>();
    EXPECT_EQ(add.csttype(), pb::CstAim);
    EXPECT_EQ(add.opertype(), pb::EditConstraintNode::AddSlider);
    EXPECT_EQ(add.targetindex(), a->index);
    RunSeconds(0.1);
    EXPECT_THAT(Names(2), ElementsAre("指定目标", "开关", "key总权", "100", "解除", "key", "100"));
    EXPECT_TRUE(World::Com<ConstraintCom>()->GetConstraint(a->index, pb::CstAim, "", pb::ArchiveBase));
}

// Adds a figure to the two boxes, as something to attach to and as the owner of bones. The first
// box is selected again at the end, as the tests of the base expect.
class AttachPage : public RelationPages {
protected:
    AttachPage() {
        pb::AddActor add;
        add.set_id("ch_mannequin");
        add.set_path((Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb").string());
        Send(add);
        // The figure is loaded over several frames, so the test waits for it and lets it settle
        // before keeping a reference.
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        RunFrames(3);
        actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        // Aside, out of the way of the taps on the boxes.
        actor->GetTransform().SetPosition({3, 0, 0});
        TapObject(*a);
        RunUntil([this] { return Selected() == a->index; }, "the box's selection");
    }

    /// The figure, then its left forearm's FK handle, as the host's IK/FK list picks it.
    void SelectTheLeftForearm() {
        // The figure is selected first, then one of its handles by name. Afterwards the first
        // selection is an FK handle and no longer the figure, which decides what the relation
        // pages bind.
        pb::SelectObject select;
        select.set_object(actor->index);
        Send(select);
        RunFrames(2);
        Send(Msg<pb::GetIKFKData>("{}"));
        Send(Msg<pb::IKFKOperation>(R"({"operType": "Select", "ikfkname": "fkLeftForeArm", "optBool": true})"));
        RunFrames(3);
    }

    Ref<ArchiveActor> actor;
};

TEST_F(AttachPage, AStarterPropAttachesToEachHandInTurn) {
    if (Matches("吸附").empty()) Tap("关系");
    Tap("吸附");
    EXPECT_EQ(State(3, "自动吸附"), ButtonState::UnSelected);
    queued.clear();
    Tap("自动吸附");
    RunSeconds(0.1);
    const auto add = LastQueued<pb::EditConstraintNode>();
    EXPECT_EQ(add.opertype(), pb::EditConstraintNode::AddSlider);
    // An attachment is an ordinary constraint with this mark, so it is added by the same message
    // as a source picked by hand.
    EXPECT_TRUE(add.node().isadsorb());
    ASSERT_EQ(add.node().sliders_size(), 1);
    EXPECT_EQ(add.node().sliders(0).cstindex(), actor->index);
    EXPECT_EQ(add.node().sliders(0).bonename(), "RightHand");
    RunFrames(3);
    const Ref<Transform> hand = actor->GetComponentInChildren<Animator>()->GetBone(HumanBone::RightHand);
    // The box itself must have moved to the hand, within 0.05.
    EXPECT_LT(Distance(a->GetTransform().Position(), hand->Position()), 0.05f);

    // Tapping the button again does not release the prop but moves on to the other hand. The bone
    // name in the last message tells the two taps apart.
    Tap("自动吸附");
    RunSeconds(0.1);
    EXPECT_THAT(QueuedMethods(), testing::Contains("EditConstraintNode"));
    EXPECT_EQ(LastQueued<pb::EditConstraintNode>().node().sliders(0).bonename(), "LeftHand");
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// A bone's weight keys lie on its handle, so its key buttons must read their looks there.
TEST_F(AttachPage, ABonesConstraintKeyShowsOnItsKeyButton) {
    SelectTheLeftForearm();
    // Guards the rest of the test: with the whole figure selected, the constraint would go onto
    // the figure and not onto the bone.
    const auto first = KuvoLab::PageRows::FirstSelection();
    ASSERT_TRUE(first && first->objType == ObjType::FK);

    // Chooses the kind of constraint by posting the click itself, so the button need not be found
    // on the screen first.
    EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::BMRelationConstraintInfo::evtKey), true,
                       std::any(std::string("旋转约束")));
    Tap("指定约束");
    TapObject(*b);
    const auto add = LastQueued<pb::EditConstraintNode>();
    // Three things name the owner: the index of the figure, the kind Fk and the bone. The handle
    // called fkLeftForeArm stands for the bone LeftLowerArm.
    EXPECT_EQ(add.tartrantype(), pb::Fk);
    EXPECT_EQ(add.targetbonename(), "LeftLowerArm");
    RunSeconds(0.1);
    Tap("key", 1);
    RunFrames(2);
    EventManager::Post(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT);
    const std::vector<Ref<KuvoLab::CommonButton>> buttons = Cells(3);
    const auto key = std::ranges::find_if(buttons, [](const auto& button) { return button->GetName() == "key"; });
    ASSERT_NE(key, buttons.end());
    EXPECT_EQ((*key)->button->buttonViews, &KuvoLab::ButtonDefines::buttonViewCurKey);
}

// The aim of a bone is the bone's own; the figure selected after it aims as a whole and shows none of the bone's.
TEST_F(AttachPage, AnAimMadeOnABoneStaysTheBonesWhenTheFigureIsSelectedAgain) {
    SelectTheLeftForearm();
    // Opens the aim page, with the relation row first if it is not showing. The page button is a
    // toggle, so calling this while the page is open closes it.
    const auto aim = [this] {
        if (Matches("目标").empty()) Tap("关系");
        Tap("目标");
    };
    aim();
    Tap("指定目标");
    TapObject(*b);
    const auto add = LastQueued<pb::EditConstraintNode>();
    EXPECT_EQ(add.csttype(), pb::CstAim);
    EXPECT_EQ(add.targetindex(), actor->index);
    EXPECT_EQ(add.tartrantype(), pb::Fk);
    EXPECT_EQ(add.targetbonename(), "LeftLowerArm");
    RunSeconds(0.2);
    // Stored under the figure's index together with the bone and its kind. The lookup at the end
    // uses the same index with no bone and must find nothing.
    EXPECT_TRUE(World::Com<ConstraintCom>()->GetConstraint(actor->index, pb::CstAim, "LeftLowerArm", pb::Fk));
    // Counted from the relation row's own index instead of being written as a fixed number, so the
    // test follows that row wherever it lies.
    const int row = KuvoLab::BottomMenuRelationInfo::optIndex() + 1;
    EXPECT_THAT(Names(row), ElementsAre("指定目标", "开关", "key总权", "100", "解除", "key", "100"));

    // Doubled braces stand for single ones in the format, so an index of 7 gives {"object": 7}.
    Send(Msg<pb::SelectObject>(fmt::format(R"({{"object": {}}})", actor->index)));
    RunFrames(3);
    ASSERT_TRUE(KuvoLab::PageRows::FirstSelection()->objType != ObjType::FK);
    // The page is still open from the bone: off, and on again for the figure.
    aim();
    // An empty row means the call before closed the page, so one more opens it for the figure.
    if (Names(row).empty()) aim();
    EXPECT_THAT(Names(row), ElementsAre("指定目标"));
    EXPECT_FALSE(World::Com<ConstraintCom>()->GetConstraint(actor->index, pb::CstAim, "", pb::ArchiveBase));
}

}  // namespace
}  // namespace Kuvo3
