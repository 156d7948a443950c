// The channel box's limit area, display layers and animation layers, driven by taps and typing.

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/world/world.h"
#include "scene/actors/archive_actor.h"
#include "scene/display_layers/display_layer_com.h"
#include "ui/panels/channel_box/channel_box_test.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/animation_layer_button.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// ---- Limits

class ChannelBoxLimits : public ChannelBoxTest {
protected:
    // The prop has to exist and be selected before the box opens on it. The tap then switches to
    // the limit area; a second tap on the same button leads back to the main rows.
    ChannelBoxLimits() {
        prop = AddProp();
        Select({prop->index});
        Open();
        TapInBox("限制变换");
    }

    static ChannelBoxLimitArea& Limits() { return *Main().limitArea; }
    static ChannelBoxButtonLimitButtons& LimitRow(const std::string& name) { return *Limits().Row(name); }

    Ref<ArchiveProp> prop;
};

TEST_F(ChannelBoxLimits, ListsOnlyTheNineTransformChannels) {
    ASSERT_TRUE(Limits().IsShowing());
    std::vector<std::string> names;
    for (const auto& [name, row] : Limits().buttonDic) names.push_back(name);
    // The order counts as well: walking buttonDic must give move, rotate and scale, each by X, Y
    // and Z.
    EXPECT_THAT(names, ElementsAre("位移X", "位移Y", "位移Z", "旋转X", "旋转Y", "旋转Z", "缩放X", "缩放Y", "缩放Z"));
    // The rows behind stay, and the buttons that act on them are off.
    EXPECT_EQ(Main().buttonDic.size(), 10u);
    EXPECT_FALSE(Main().resetButtons);
}

// A typed value past a limit that is on reaches the object as the limit, and the cell shows it.
TEST_F(ChannelBoxLimits, AValueTypedPastTheMaximumIsSentAsTheMaximum) {
    ChannelBoxButtonLimitButtons& row = LimitRow("旋转X");
    // Marks the end of the queue, so that ChannelEdits(from) returns just what was queued after
    // this point. The tests below take a new mark before each step they want to check.
    size_t from = queued.size();
    TapAt(CentreOf(*row.max));
    std::vector<pb::EditChannelBoxNode> edits = ChannelEdits(from);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].opertype(), pb::EditChannelBoxNode::SetIsLimitMax);
    EXPECT_EQ(edits[0].caxis(), pb::RotateX);
    EXPECT_TRUE(edits[0].optbool());

    from = queued.size();
    // The number goes out as a limit of its own kind of operation, apart from the switch that
    // turned the limit on.
    TypeInto(*row.maxValue, "90");
    edits = ChannelEdits(from);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].opertype(), pb::EditChannelBoxNode::SetLimitMaxValue);
    EXPECT_FLOAT_EQ(edits[0].optvalue(), 90);
    // 50 ms later the value cell has the range read back.
    RunSeconds(0.1);
    ASSERT_TRUE(row.value->isLimitMax);
    EXPECT_FLOAT_EQ(row.value->maxValue, 90);

    from = queued.size();
    // 120 lies above the maximum of 90, so 90 is what the cell sends and what it shows, as
    // "90.00". The object is not left to do the clamping.
    TypeInto(*row.value, "120");
    edits = ChannelEdits(from);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].opertype(), pb::EditChannelBoxNode::SetCurValue);
    EXPECT_FLOAT_EQ(edits[0].optvalue(), 90);
    EXPECT_EQ(row.value->inputField->GetText(), "90.00");
    // The edit is only queued by the typing; a few frames let it run before the object's angle is
    // read.
    RunFrames(3);
    EXPECT_NEAR(prop->GetTransform().LocalEulerAngles().x, 90, 0.01f);

    // The main rows hold the same limit.
    TapInBox("限制变换");
    Tap("旋转X");
    // The object already stands at 90, so it is first moved to 30; otherwise the clamped 120 would
    // change nothing that could be seen. The mark is taken after that edit has run.
    TypeInto(*Row("旋转X")->value, "30");
    RunFrames(3);
    from = queued.size();
    TypeInto(*Row("旋转X")->value, "120");
    edits = ChannelEdits(from);
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_FLOAT_EQ(edits[0].optvalue(), 90);
    EXPECT_EQ(Shown(*Row("旋转X")->value), "90.00");

    // Typed a key at a time, "1" and "12" are passed on as they stand, and "120" ends at the limit, on the object as
    // in the cell.
    TypeInto(*Row("旋转X")->value, "30");
    RunFrames(3);
    from = queued.size();
    TypeKeyByKeyInto(*Row("旋转X")->value, "120");
    RunFrames(3);
    edits = ChannelEdits(from);
    ASSERT_FALSE(edits.empty());
    // How many edits the separate keys produce is left open. What counts is the last one, since it
    // decides where the object ends.
    EXPECT_FLOAT_EQ(edits.back().optvalue(), 90);
    EXPECT_EQ(Shown(*Row("旋转X")->value), "90.00");
    EXPECT_NEAR(prop->GetTransform().LocalEulerAngles().x, 90, 0.01f);
}

TEST_F(ChannelBoxLimits, ATapOnALimitValueInSingleModeSwitchesNothing) {
    const size_t from = queued.size();
    const Ref<ChannelBoxLimitValue> cell = LimitRow("位移Y").maxValue;
    TapAt(CentreOf(*cell));
    // A key press is a down followed by an up. Leaving the cell by Escape types no value, so an
    // edit found afterwards could come from the tap alone.
    Input::FeedKey(Key::Escape, true);
    Input::FeedKey(Key::Escape, false);
    RunFrames(2);
    EXPECT_TRUE(ChannelEdits(from).empty());
}

TEST_F(ChannelBoxLimits, AScaleRowsLowerSwitchShowsItsFloorAndStaysOn) {
    ChannelBoxButtonLimitButtons& scale = LimitRow("缩放X");
    // A scale row has its lower limit on from the start, without a tap.
    ASSERT_TRUE(scale.min->isSelected);
    const size_t from = queued.size();
    TapAt(CentreOf(*scale.min));
    EXPECT_TRUE(scale.min->isSelected);
    // The refused tap must not queue a command either, or the object would lose the limit while
    // the button still showed it.
    EXPECT_TRUE(ChannelEdits(from).empty());
    TypeInto(*scale.value, "-2");
    // The floor for scale is 0.01, so -2 is raised to it as soon as it is entered.
    EXPECT_EQ(scale.value->inputField->GetText(), "0.01");

    ChannelBoxButtonLimitButtons& move = LimitRow("位移X");
    // The same switch on a move row works as usual, which shows that the locked one is special to
    // scale.
    TapAt(CentreOf(*move.min));
    EXPECT_TRUE(move.min->isSelected);
    const std::vector<pb::EditChannelBoxNode> sent = ChannelEdits(from);
    ASSERT_FALSE(sent.empty());
    // The mark dates from before the scale row was used, so the typed scale value may be in the
    // list too; the last edit is the one from this tap.
    EXPECT_EQ(sent.back().opertype(), pb::EditChannelBoxNode::SetIsLimitMin);
}

TEST_F(ChannelBoxLimits, InMultiModeOneTypedNumberGoesToEveryChosenCellAndTheSwitchesComeBack) {
    ChannelBoxButtonLimitButtons& x = LimitRow("位移X");
    ChannelBoxButtonLimitButtons& y = LimitRow("位移Y");
    // Switched on now so that there is a state to hide in multi mode and to bring back at the end.
    TapAt(CentreOf(*x.max));  // on, in single mode
    ASSERT_TRUE(x.max->isSelected);

    TapInBox("多选");
    ASSERT_TRUE(Limits().isMultiSelect);
    EXPECT_FALSE(x.max->isSelected);
    TapAt(CentreOf(*x.maxValue));
    TapAt(CentreOf(*y.maxValue));
    TapAt(CentreOf(*y.value));  // chosen last, so it takes the typing
    const size_t from = queued.size();
    // Fed straight to the cell that has the focus, because another tap on it would unchoose it.
    Input::FeedText("10");
    RunFrames();
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(2);
    const std::vector<pb::EditChannelBoxNode> edits = ChannelEdits(from);
    // One edit for each chosen cell. They go by row and, within a row, the value before its
    // maximum: X maximum, Y value, Y maximum, although Y's maximum was tapped before its value.
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].opertype(), pb::EditChannelBoxNode::SetLimitMaxValue);
    EXPECT_EQ(edits[0].caxis(), pb::MoveX);
    EXPECT_EQ(edits[1].opertype(), pb::EditChannelBoxNode::SetCurValue);
    EXPECT_EQ(edits[1].caxis(), pb::MoveY);
    EXPECT_EQ(edits[2].opertype(), pb::EditChannelBoxNode::SetLimitMaxValue);
    EXPECT_EQ(edits[2].caxis(), pb::MoveY);
    EXPECT_EQ(x.maxValue->inputField->GetText(), "10.00");
    EXPECT_EQ(y.maxValue->inputField->GetText(), "10.00");
    EXPECT_EQ(y.value->inputField->GetText(), "10.00");

    // A tap on a chosen cell unchooses it; a row leaves the list with its last chosen cell.
    TapAt(CentreOf(*y.maxValue));
    EXPECT_FALSE(y.maxValue->isSelected);
    // Row Y stays because its value cell is still chosen. X had just its maximum chosen, so the
    // next tap takes that row out.
    EXPECT_THAT(Limits().multiSelectedNameList, ElementsAre("位移X", "位移Y"));
    TapAt(CentreOf(*x.maxValue));
    EXPECT_FALSE(x.maxValue->isSelected);
    EXPECT_THAT(Limits().multiSelectedNameList, ElementsAre("位移Y"));

    TapInBox("多选");
    // Leaving multi mode restores what was set in single mode: X's maximum was on and Y's had not
    // been switched.
    EXPECT_TRUE(x.max->isSelected);
    EXPECT_FALSE(y.max->isSelected);
}

// ---- Display layers

class ChannelBoxDisplayLayers : public ChannelBoxTest {
protected:
    // Both props are selected before the box opens, since the layer in the first test is made from
    // the selection.
    ChannelBoxDisplayLayers() {
        first = AddProp();
        second = AddProp();
        Select({first->index, second->index});
        Open();
        TapInBox("通道盒");
    }

    static ChannelBoxDisplayLayerArea& Layers() { return *Box()->displayLayerArea; }

    Ref<ArchiveProp> first, second;
};

TEST_F(ChannelBoxDisplayLayers, ALayerMadeOfTheSelectionHidesBothPropsFromItsShowCell) {
    EXPECT_TRUE(Layers().buttonDic.empty());
    size_t from = queued.size();
    TapInBox("选定新建");
    std::vector<pb::DisplayLayerOperation> sent = QueuedOf<pb::DisplayLayerOperation>(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opertype(), pb::DisplayLayerOperation::CreateSelected);
    // The panel does not pick an id: it sends 0, and the layer that comes back is "1".
    EXPECT_EQ(sent[0].layerid(), 0);
    EXPECT_FALSE(sent[0].ison());
    // The new layer takes its row as soon as its command has run, with no need to show the area again.
    RunSeconds(0.1);
    const Ref<ChannelBoxDisplayLayerButtons> row = Layers().Row("1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lockToggle->text->GetText(), "解锁");
    EXPECT_EQ(row->showToggle->text->GetText(), "显示");
    EXPECT_EQ(row->borderBtn->GetName(), "着色");

    from = queued.size();
    TapAt(CentreOf(*row->showToggle));
    sent = QueuedOf<pb::DisplayLayerOperation>(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].layerid(), 1);
    EXPECT_EQ(sent[0].opertype(), pb::DisplayLayerOperation::Show);
    // Hiding is the Show operation with ison false, not an operation of its own.
    EXPECT_FALSE(sent[0].ison());
    // The text changes with the tap, before the command has run; the props become inactive a few
    // frames later.
    EXPECT_EQ(row->showToggle->text->GetText(), "隐藏");
    RunFrames(3);
    EXPECT_FALSE(first->GetObject().IsActive());
    EXPECT_FALSE(second->GetObject().IsActive());

    // The border cell flips between its two texts and says which it takes.
    from = queued.size();
    TapAt(CentreOf(*row->borderBtn));
    sent = QueuedOf<pb::DisplayLayerOperation>(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opertype(), pb::DisplayLayerOperation::ChangeBorderType);
    // True stands for the change from 着色 to 法线. The second tap, further down, sends false for the
    // way back.
    EXPECT_TRUE(sent[0].ison());
    EXPECT_EQ(row->borderBtn->GetName(), "法线");
    // A rebuilt row reads the border from the layer.
    RunFrames(3);
    TapInBox("显示层");
    TapInBox("动画层");
    TapInBox("通道盒");
    // Fetched again because the earlier pointer may belong to a row that was replaced. If the new
    // row started from 着色 instead of the layer's state, the next tap would send true a second
    // time.
    const Ref<ChannelBoxDisplayLayerButtons> rebuilt = Layers().Row("1");
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(rebuilt->borderBtn->GetName(), "法线");
    from = queued.size();
    TapAt(CentreOf(*rebuilt->borderBtn));
    sent = QueuedOf<pb::DisplayLayerOperation>(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].ison());
    EXPECT_EQ(rebuilt->borderBtn->GetName(), "着色");
}

TEST_F(ChannelBoxDisplayLayers, InMultiModeTheLayerButtonsActOnEveryChosenLayer) {
    // The wait lets each command run and its row appear before the next tap, giving layers "1",
    // "2" and "3".
    for (int i = 0; i < 3; ++i) {
        TapInBox("新建");
        RunSeconds(0.1);
    }
    ASSERT_EQ(Layers().buttonDic.size(), 3u);
    TapInBox("多选");
    // Chosen in descending order, so that the checks can tell the order of choosing from the order
    // of ids.
    TapAt(CentreOf(*Layers().Row("3")->nameToggle));
    TapAt(CentreOf(*Layers().Row("1")->nameToggle));
    size_t from = queued.size();
    TapInBox("选定全部");
    std::vector<pb::DisplayLayerOperation> sent = QueuedOf<pb::DisplayLayerOperation>(from);
    // One command for layer 0 goes first, followed by one for each chosen layer: 1 + 2 = 3. The
    // chosen ones come in the order of the taps, 3 and then 1.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].layerid(), 0);
    EXPECT_TRUE(sent[0].ison());
    EXPECT_EQ(sent[1].layerid(), 3);
    EXPECT_EQ(sent[2].layerid(), 1);
    EXPECT_TRUE(sent[2].ison());
    from = queued.size();
    TapInBox("删除层");
    sent = QueuedOf<pb::DisplayLayerOperation>(from);
    // Deleting sends no leading command for layer 0, so two chosen layers make two commands.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].opertype(), pb::DisplayLayerOperation::Delete);
    EXPECT_EQ(sent[0].layerid(), 3);
    EXPECT_EQ(sent[1].layerid(), 1);
    // The deleted layers leave the list, so that no later tap can act on them.
    RunSeconds(0.1);
    std::vector<std::string> left;
    for (const auto& [id, each] : Layers().buttonDic) left.push_back(id);
    EXPECT_THAT(left, ElementsAre("2"));
}

TEST_F(ChannelBoxDisplayLayers, InMultiModeUnchoosingEveryLayerTurnsOffSelectAll) {
    TapInBox("新建");
    RunFrames(2);
    TapInBox("显示层");
    TapInBox("动画层");
    TapInBox("通道盒");
    // Looks the button up again at each call, so the state is the current one. If no button has
    // the name it throws, which fails the test instead of reading past the end of the column.
    const auto selectAll = [] {
        const auto& column = *Layers().leftGroup->buttonList;
        const auto button =
            std::ranges::find_if(column, [](const auto& each) { return each->GetName() == "选定全部"; });
        if (button == column.end()) throw std::runtime_error("no 选定全部");
        return (*button)->CurrentState();
    };
    TapInBox("多选");
    TapAt(CentreOf(*Layers().Row("1")->nameToggle));
    EXPECT_EQ(selectAll(), ButtonState::Enable);
    // The same tap that chose the layer unchooses it. With no layer left, the name must be cleared
    // as well, so that the button has nothing to act on.
    TapAt(CentreOf(*Layers().Row("1")->nameToggle));
    EXPECT_FALSE(Layers().curSelectedName);
    EXPECT_EQ(selectAll(), ButtonState::Disable);
    const size_t from = queued.size();
    TapInBox("选定全部");
    // The disabled button must also swallow the tap, not just look disabled.
    EXPECT_TRUE(QueuedOf<pb::DisplayLayerOperation>(from).empty());
}

// ---- Animation layers

class ChannelBoxAnimationLayers : public ChannelBoxTest {
protected:
    // The figure is loaded through a queued command, so its actor has to be waited for before it
    // can be selected by index. Errors reported up to this point are taken out, so that they do
    // not mix with those of a test.
    ChannelBoxAnimationLayers() {
        pb::AddActor figure;
        figure.set_id("ch_mannequin");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
        Queue(figure);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        Select({actor->index});
        Open();
        TapInBox("通道盒");
        TapInBox("显示层");
        TakeErrors();
    }

    static ChannelBoxAnimationLayerArea& Layers() { return *Box()->animationLayerArea; }
    // Returns a reference to the component's own list, so a test can overwrite it as well as read
    // it.
    static std::vector<int>& Editing() { return World::Com<AnimationCom>()->editingLayers; }

    std::vector<std::string> ShownLayers() const {
        std::vector<std::string> names;
        for (const Ref<AnimationLayerButton>& row : Layers().buttons) {
            // Rows that are switched off can remain in buttons with their old data, so the ones
            // that are not active have to be left out.
            if (row->GetObject().IsActive()) names.push_back(row->curData.name());
        }
        return names;
    }

    Ref<ArchiveActor> actor;
};

TEST_F(ChannelBoxAnimationLayers, ANewLayerIsChosenAndItsWeightKeyedAtTheCurrentFrame) {
    EXPECT_THAT(ShownLayers(), ElementsAre("基础动画层", "基础片段层"));
    // Layer 0, the base layer, is chosen without a tap.
    EXPECT_THAT(Editing(), ElementsAre(0));
    ASSERT_TRUE(Layers().curData);
    EXPECT_EQ(Layers().curData->index(), 0);

    size_t from = queued.size();
    TapInBox("新建");
    const std::vector<pb::AnimationLayerOperation> created = QueuedOf<pb::AnimationLayerOperation>(from);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].opertype(), pb::AnimationLayerOperation::Create);
    EXPECT_EQ(created[0].objindex(), actor->index);
    RunSeconds(0.1);
    ASSERT_EQ(ShownLayers().size(), 3u);
    // A new layer is listed above the older ones, so it is found at the front.
    EXPECT_EQ(ShownLayers().front(), "动画层1");

    TapAt(CentreOf(*Layers().buttons.front()->nameTex));
    // The tap replaces the choice: layer 1 is in the list and the base layer is no longer.
    EXPECT_THAT(Editing(), ElementsAre(1));
    // Must be set before the key is made, because the key goes to the frame that is current then;
    // the weight is read back at the same frame 12 below.
    AnimModel::Instance().TimeLine_Frame = 12;
    // The weight button of the left column, rather than a layer row's "100".
    std::vector<Ref<SceneObject>> weight;
    for (const Ref<SceneObject>& object : KuvoLab::UiProbe::Find("100")) {
        if (object->GetTransform().IsChildOf(Layers().leftGroup->GetTransform())) weight.push_back(object);
    }
    ASSERT_FALSE(weight.empty());
    TapAt(CentreOf(*weight.front()->GetComponent<RectTransform>()));
    Input::FeedText("40");
    RunFrames();
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(2);
    // Marked after the typing, so the one command counted is the key itself, carrying layer 1 and
    // the typed weight of 40.
    from = queued.size();
    TapInBox("当前Key");
    const std::vector<pb::AnimationLayerOperation> keyed = QueuedOf<pb::AnimationLayerOperation>(from);
    ASSERT_EQ(keyed.size(), 1u);
    EXPECT_EQ(keyed[0].opertype(), pb::AnimationLayerOperation::SetWeight);
    EXPECT_EQ(keyed[0].layerindex(), 1);
    EXPECT_EQ(keyed[0].operint(), 40);
    RunSeconds(0.1);
    EXPECT_EQ(World::Com<AnimationCom>()->GetLayerWeight(actor->index, 1, 12), 40);
    EXPECT_EQ(Layers().curValue, 40);
}

// Whatever empties the chosen layers, keys still go somewhere: into the base layer.
TEST_F(ChannelBoxAnimationLayers, TheChosenLayersNeverEndEmpty) {
    Editing() = {7};  // a layer the object lacks
    Layers().RefreshRight();
    // The refresh drops 7, which the figure does not have, and falls back to layer 0 when that
    // leaves the list empty.
    EXPECT_THAT(Editing(), ElementsAre(0));

    Select({});
    // With no object selected the list still holds layer 0, even though no rows are shown and the
    // object index is -1.
    EXPECT_THAT(Editing(), ElementsAre(0));
    EXPECT_EQ(Layers().curObjIndex, -1);
    EXPECT_THAT(ShownLayers(), IsEmpty());
}

TEST_F(ChannelBoxAnimationLayers, ATypedLayerNameIsKeptAsItIsUnlessItIsEmptyOrTooLong) {
    struct Case {
        std::string typed;
        std::optional<std::string> sent;  ///< None when it is refused.
    };
    // Slashes and dots pass, since these names are not held to the rules for file names. Spaces at
    // the ends are cut off, so "   " counts as empty. The limit is 32 characters, not bytes: the
    // last name has 3 x 10 + 2 = 32 characters, 96 bytes in UTF-8, and passes, while 33 letters
    // are refused.
    const Case cases[] = {
        {"手臂", "手臂"},
        {"a/b\\c", "a/b\\c"},
        {"..", ".."},
        {"  腿  ", "腿"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {std::string(33, 'x'), std::nullopt},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二",
         "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二"},
    };
    // All cases rename this one row, the base layer, so each starts from the name that the case
    // before left.
    const Ref<AnimationLayerButton> base = Layers().buttons.front();
    for (const Case& each : cases) {
        tips.clear();
        const size_t from = queued.size();
        TapAt(CentreOf(*base->textField));
        ASSERT_TRUE(base->textField->IsEditing()) << each.typed;
        // Feeding an empty text would type nothing and leave the old name in place; Backspace is
        // what empties the field.
        if (each.typed.empty()) {
            Input::FeedKey(Key::Backspace, true);
            Input::FeedKey(Key::Backspace, false);
        } else {
            Input::FeedText(each.typed);
        }
        RunFrames();
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
        const std::vector<pb::AnimationLayerOperation> sent = QueuedOf<pb::AnimationLayerOperation>(from);
        if (each.sent) {
            ASSERT_EQ(sent.size(), 1u) << each.typed;
            EXPECT_EQ(sent[0].opertype(), pb::AnimationLayerOperation::SetName);
            EXPECT_EQ(sent[0].operstr(), *each.sent);
            EXPECT_THAT(tips, IsEmpty()) << each.typed;
        } else {
            // A refusal queues nothing and gives exactly one tip, and the field goes back to the
            // name the layer holds.
            EXPECT_THAT(sent, IsEmpty()) << each.typed;
            EXPECT_EQ(tips.size(), 1u) << each.typed;
            EXPECT_EQ(base->textField->GetText(), base->curData.name()) << each.typed;
            EXPECT_FALSE(base->curData.name().empty());
        }
    }
}

// The rows that the user made, named, switched off and locked are listed again once the scene is opened again.
TEST_F(ChannelBoxAnimationLayers, TheLayerRowsComeBackWithTheSavedScene) {
    TapInBox("新建");
    RunSeconds(0.1);
    TapInBox("新建");
    RunSeconds(0.1);
    ASSERT_EQ(ShownLayers().size(), 4u);
    // The newest layer is the top row.
    const Ref<AnimationLayerButton> second = Layers().buttons.at(0), first = Layers().buttons.at(1);
    // Gives the two new layers different states: the newer one is switched off, the older one
    // locked and renamed. Rows mixed up on loading would then show in the comparison.
    TapAt(CentreOf(*second->activeTex));
    TapAt(CentreOf(*first->lockTex));
    TapAt(CentreOf(*first->nameTex));
    TypeInto(*first->textField, "手臂");
    RunSeconds(0.1);
    const auto rows = [this] {
        std::vector<std::string> shown;
        for (const Ref<AnimationLayerButton>& row : Layers().buttons) {
            // Compares rows by the JSON of all their data, so a further field that is lost in the
            // scene file is noticed without being listed here.
            if (row->GetObject().IsActive()) shown.push_back(ToJson(row->curData));
        }
        return shown;
    };
    const std::vector<std::string> before = rows();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_THAT(ShownLayers(), ElementsAre("动画层2", "手臂", "基础动画层", "基础片段层"));
    EXPECT_FALSE(second->curData.isactive());
    EXPECT_TRUE(first->curData.islock());

    const std::string path = dataFolder.Path() / "layers.scene";
    pb::SaveKuvoScene save;
    save.set_path(path);
    // Waits for the reply to the save, so that the file is complete before it is loaded; an
    // errcode of 0 is success.
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    pb::LoadKuvoScene load;
    load.set_path(path);
    Send(load);
    RunUntil(
        [this] {
            // Sending returns before the scene is loaded, so the test watches the received
            // commands for the one that reports the end.
            return std::ranges::find(received, pb::Command::LoadKuvoSceneFinished, &pb::Command::main) !=
                   received.end();
        },
        "the end of the load");
    RunSeconds(0.5);
    TakeErrors();
    // Loading replaces the scene, so the actor is looked up again and selected by its own index
    // instead of through the fixture's older reference.
    const Ref<ArchiveActor> reopened = Ring::Get().GetGoEntityCom<ArchiveActor>();
    ASSERT_TRUE(reopened);
    Select({reopened->index});
    // Opens the box just when it is closed, so the test works whether or not the load left it
    // open.
    if (!Box()->IsShowing()) Open();
    Layers().RefreshRight();
    RunSeconds(0.1);
    // Order, names and the off and lock states must all match, because the two lists are compared
    // element by element.
    EXPECT_EQ(rows(), before);
}

}  // namespace
}  // namespace Kuvo3
