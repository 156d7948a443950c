// The outliner, opened from the top menu: its rows for the scene's objects and a scene model's parts, their selection
// and folding, and the commands that its action buttons queue.

#include "ui/panels/outliner/over_view.h"

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/input/input.h"
#include "scene/archive/archive_base.h"
#include "scene/props/archive_prop.h"
#include "scene/scene_models/archive_scene.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/views/left_bar.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Fixture that works the panel as a user would: commands add the objects, taps go by label, and
// the results are read from the queued commands, the posted events and the panel's own rows. Rows
// of ordinary objects are keyed by entity index in archiveButtons; the parts of a scene model form
// a list under the model's index in sceneButtons.
class Outliner : public CoordinatorTest {
protected:
    Outliner() {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        TakeErrors();
    }

    // Fetched from the manager on each call and dereferenced without a check, so the manager must
    // already hold its outliner.
    static OverView& Panel() { return *Manager()->overView; }

    /// Adds a prop of the starter library and returns its entity index.
    int AddProp(const std::string& id = "pro_box") {
        // The index is given out only when the command runs, so the count is taken first and
        // frames run until it grows.
        const size_t before = Props().size();
        pb::AddProp prop;
        prop.set_id(id);
        prop.set_path((Resources::InstallFolder() / ("library/pro/" + id + ".kvb")).string());
        Queue(prop);
        RunUntil([before] { return Props().size() > before; }, "the prop");
        // Props sorts its result, so this is the highest index. It belongs to the new prop as long
        // as indexes grow with each addition.
        return Props().back();
    }
    static std::vector<int> Props() {
        std::vector<int> indexes;
        Ring::Get().Execute<ArchiveProp>([&](ArchiveProp& prop) { indexes.push_back(prop.index); });
        std::ranges::sort(indexes);
        return indexes;
    }
    // Selects from outside the panel: the command goes into the queue directly, and the event then
    // tells the panel to take over the new selection.
    void Select(int index) {
        pb::SelectObject select;
        select.set_object(index);
        Queue(select);
        RunFrames(2);
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
    }
    /// The tree as it shows: one "label@depth" per visible row, top to bottom, with "*" for a selected row.
    static std::vector<std::string> Tree() {
        std::vector<std::pair<float, std::string>> rows;
        const auto add = [&](const Ref<OverViewButton>& row) {
            if (!row || !row->GetObject().IsActive()) return;
            const RectTransform& rect = *row->GetObject().GetComponent<RectTransform>();
            rows.emplace_back(
                -rect.AnchoredPosition().y,
                fmt::format("{}@{}{}", row->text->GetText(), std::lround((rect.AnchoredPosition().x - 2.71f) / 40.78f),
                            row->isSelected ? "*" : ""));
        };
        for (const auto& [key, row] : Panel().archiveButtons) add(row);
        for (const auto& [key, parts] : Panel().sceneButtons) std::ranges::for_each(parts, add);
        std::ranges::sort(rows);
        std::vector<std::string> labels;
        for (auto& [y, label] : rows) labels.push_back(std::move(label));
        return labels;
    }
    // Searches both button columns by object name and passes over buttons whose list of names is
    // empty. An unknown label fails the test and yields None.
    static ButtonState StateOf(std::string_view label) {
        for (const auto* list : {&Panel().topButtons, &Panel().leftButtons}) {
            for (const Ref<CommonButton>& button : *list) {
                if (button->button && button->button->names.size() && button->GetObject().name == label) {
                    return button->CurrentState();
                }
            }
        }
        ADD_FAILURE() << "No button " << label;
        return ButtonState::None;
    }
    // Callers take the count of QueuedMethods first and pass it here to get just the later
    // commands. The min keeps the start inside the list: a `from` beyond its end gives an empty
    // result, not an invalid iterator.
    std::vector<std::string> QueuedSince(size_t from) const {
        const std::vector<std::string> methods = QueuedMethods();
        return {methods.begin() + static_cast<std::ptrdiff_t>(std::min(from, methods.size())), methods.end()};
    }
    /// Which of the buttons with that label is the panel's, where the menus show one of the same label too.
    static int NthInPanel(std::string_view label) {
        // Climbs from each control with that label through its parents until it meets the panel.
        // The result counts from 1, as Tap expects: a match at position 2 of the list gives 3.
        const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(label);
        for (size_t i = 0; i < found.size(); ++i) {
            for (Ref<Transform> at = &found[i]->GetTransform(); at; at = at->Parent()) {
                if (at == Ref<Transform>(&Panel().GetTransform())) return static_cast<int>(i) + 1;
            }
        }
        throw Error("The outliner shows no {}", label);
    }
    void TapInPanel(std::string_view label) { Tap(label, NthInPanel(label)); }
    // Reads the text the row shows, so the tests need not know what name a new prop was given.
    // There must be a row for the index.
    static std::string Label(int index) { return Panel().archiveButtons.at(index)->text->GetText(); }

    std::vector<std::string> tips;
};

TEST_F(Outliner, ShowsEveryObjectButTheFreeViewAndMarksItsTopMenuButton) {
    const int box = AddProp();
    // Collects the states sent to the top menu for the outliner's own button: the last is 4 once
    // the panel is open and 5 once it is closed.
    std::vector<int> top;
    EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP,
                                   [&](const int&, const std::string& label, const ButtonParams& state) {
                                       if (label == "大纲") top.push_back(static_cast<int>(state.beginState));
                                   });
    Tap("大纲");
    ASSERT_TRUE(Panel().IsShowing());
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.back(), 4);
    // The free view "c_0" gets no row, but it takes a place in the walk.
    for (const auto& [key, row] : Panel().archiveButtons) EXPECT_NE(row->text->GetText(), "默认视图");
    EXPECT_TRUE(Panel().archiveButtons.contains(box));
    // A row's index is therefore its place in the walk, not its place among the visible rows.
    EXPECT_GT(Panel().archiveButtons.at(box)->index, 0);
    // Nothing is selected yet, so the actions that need an object are disabled.
    for (const std::string_view label : {"动画开启", "阴影开启", "着色", "删除", "重置"}) {
        EXPECT_EQ(StateOf(label), ButtonState::Disable) << label;
    }

    TapInPanel("关闭");
    EXPECT_FALSE(Panel().IsShowing());
    EXPECT_EQ(top.back(), 5);
    for (const Ref<LeftPanel>& bar : SceneObject::FindAll<LeftPanel>(Inactive::Include)) {
        EXPECT_FALSE(bar->daGaneTog->IsOn());
    }
}

TEST_F(Outliner, ARowTapSelectsItsObjectAndATapOnAnotherMovesTheSelection) {
    const int first = AddProp();
    const int second = AddProp("pro_chair");
    Tap("大纲");
    // Counted after the props were added and the panel opened, so that only the commands of the
    // row taps are compared.
    const size_t before = QueuedMethods().size();
    posted.clear();

    Tap(Label(first));
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), first);
    EXPECT_EQ(Panel().currentSelect, first);
    // The command and currentSelect are there right after the tap, but the two refresh events are
    // given a moment to follow.
    RunSeconds(0.1);
    EXPECT_TRUE(Heard("CHANNEL_BOX_UPDATE_SELECT"));
    EXPECT_TRUE(Heard("TIME_LINE_PANEL_REFRESH"));
    EXPECT_EQ(StateOf("删除"), ButtonState::Enable);

    Tap(Label(second));
    // Moving the selection takes two commands, the old object's release first and then the new
    // object's selection; the list below checks that order.
    EXPECT_EQ(LastQueued<pb::UnSelectObject>().object(), first);
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), second);
    EXPECT_THAT(QueuedSince(before), ElementsAre("SelectObject", "UnSelectObject", "SelectObject"));

    // A tap on the selected plain row takes it out of the selection.
    Tap(Label(second));
    EXPECT_EQ(LastQueued<pb::UnSelectObject>().object(), second);
    // The value -1 stands for no selected object.
    EXPECT_EQ(Panel().currentSelect, -1);
}

TEST_F(Outliner, AfterAnUndoEmptiedTheSelectionARowTapOnlySelects) {
    const int first = AddProp();
    const int second = AddProp("pro_chair");
    Tap("大纲");
    Tap(Label(first));
    RunSeconds(0.1);
    Tap("撤销");
    RunFrames(2);
    ASSERT_TRUE(World::Com<ObjSelectCom>()->selectTranList.empty());
    // The undo changed the selection without the panel. This event makes it drop currentSelect;
    // with the old index kept, the next tap would also queue an UnSelectObject for an object that
    // is no longer selected.
    EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
    EXPECT_EQ(Panel().currentSelect, -1);

    const size_t before = QueuedMethods().size();
    Tap(Label(second));
    EXPECT_THAT(QueuedSince(before), ElementsAre("SelectObject"));
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), second);
}

TEST_F(Outliner, TheObjectActionsQueueTheirCommandsAndTellTheMenus) {
    const int box = AddProp();
    Tap("大纲");
    Tap(Label(box));
    RunFrames(3);
    EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
    // The button reads Selected while the box is visible, so the tap below asks for SetActive with
    // false.
    EXPECT_EQ(StateOf("隐藏/显示"), ButtonState::Selected);

    std::vector<std::string> refreshes;
    // Builds one listener per menu. Each entry reads side, row, label, state and name, so an empty
    // name leaves a trailing space in the expected strings.
    const auto note = [&](const char* side) {
        return [&refreshes, side](const int& row, const std::string& label, const ButtonParams& state) {
            refreshes.push_back(
                fmt::format("{} {} {} {} {}", side, row, label, static_cast<int>(state.beginState), state.name));
        };
    };
    EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, note("top"));
    EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, note("bottom"));

    posted.clear();
    TapInPanel("隐藏/显示");
    const pb::EditCurSelectNodes hide = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(hide.opertype(), pb::EditCurSelectNodes::SetActive);
    EXPECT_FALSE(hide.optbool());
    // One tap refreshes a button in the top menu and two in the bottom one, in this order.
    EXPECT_THAT(refreshes, ElementsAre("top 0 隐藏/显示 5 ", "bottom 2 关闭/开启 5 ", "bottom 2 1/0/1 0 0/0/1"));
    EXPECT_TRUE(Heard("CHANNEL_BOX_UPDATE_DATA"));

    refreshes.clear();
    posted.clear();
    TapInPanel("解锁/锁定");
    const pb::EditCurSelectNodes lock = LastQueued<pb::EditCurSelectNodes>();
    EXPECT_EQ(lock.opertype(), pb::EditCurSelectNodes::SetLock);
    EXPECT_TRUE(lock.optbool());
    EXPECT_THAT(refreshes, ElementsAre("top 0 解锁/锁定 4 "));
    // This event comes late: it is absent right after the tap and heard once a tenth of a second
    // has passed.
    EXPECT_FALSE(Heard("MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE"));
    RunSeconds(0.1);
    EXPECT_TRUE(Heard("MAIN_UI_ON_UPDATE_BOTTOM_LOCK_STATE"));

    struct Case {
        const char* label;
        pb::Command::Method method;
    };
    for (const Case& c : {Case{"粘贴", pb::Command::CopyObject}, Case{"重置", pb::Command::EditCurSelectNodes},
                          Case{"打组", pb::Command::EditGroup}}) {
        TapInPanel(c.label);
        EXPECT_EQ(LastQueued(c.method).main(), c.method) << c.label;
    }
    // The loop compared only the kind of command. Reset shares EditCurSelectNodes with hiding and
    // locking, so only the operation type tells them apart.
    EXPECT_EQ(LastQueued<pb::CopyObject>().opertype(), pb::CopyObject::PasteProperty);
    EXPECT_EQ(LastQueued<pb::EditCurSelectNodes>().opertype(), pb::EditCurSelectNodes::ResetAll);

    TapInPanel("复制");
    // The copy button offers two choices, and the command comes from the choice. The second is
    // tapped without pressing the copy button again.
    Tap("复制自身");
    EXPECT_EQ(LastQueued<pb::CopyObject>().opertype(), pb::CopyObject::CopySelf);
    Tap("复制属性");
    EXPECT_EQ(LastQueued<pb::CopyObject>().opertype(), pb::CopyObject::CopyProperty);
}

TEST_F(Outliner, APressHeldWhileTheTreeRebuildsItselfStillActs) {
    const int box = AddProp();
    Tap("大纲");
    Tap(Label(box));
    RunFrames(3);
    // The tree rebuilds itself every second: a finger that is down on a button then is still on it when it lifts.
    for (const auto& [label, method] : {std::pair{"解锁/锁定", "EditCurSelectNodes"}, {"删除", "DelObject"}}) {
        const size_t before = QueuedMethods().size();
        // Located once, before the press, so both touches fall on the same spot even if the
        // rebuild changes the tree in between.
        const Vec2 at = KuvoLab::UiProbe::Locate(label, NthInPanel(label));
        Input::FeedTouch(0, TouchPhase::Began, at);
        // Holding for refreshTime plus a tenth of a second puts a rebuild between press and
        // release. If the rebuild replaced the pressed button, the release would meet another
        // object and no click would follow.
        RunSeconds(Panel().refreshTime + 0.1f);
        Input::FeedTouch(0, TouchPhase::Ended, at);
        RunFrames(2);
        // Locking is tried before deleting, because deleting takes away the object that both
        // buttons need.
        EXPECT_THAT(QueuedSince(before), testing::Contains(method)) << label;
    }
}

TEST_F(Outliner, MultiSelectIsAskedForOnceAndFollowsTheModeSetElsewhere) {
    const int box = AddProp();
    Tap("大纲");
    Tap(Label(box));
    const size_t before = QueuedMethods().size();
    TapInPanel("多选");
    EXPECT_THAT(QueuedSince(before), ElementsAre("SetSelectionMode"));
    EXPECT_EQ(LastQueued<pb::SetSelectionMode>().mode(), pb::SetSelectionMode::Multi);
    EXPECT_TRUE(Panel().isMultiSelect);
    // Pasting and ungrouping are disabled while several objects may be selected.
    EXPECT_EQ(StateOf("粘贴"), ButtonState::Disable);
    EXPECT_EQ(StateOf("解开"), ButtonState::Disable);

    TapInPanel("多选");
    EXPECT_FALSE(Panel().isMultiSelect);
    const size_t after = QueuedMethods().size();
    // These modes arrive by event, as if set elsewhere. The panel counts both as multi-select but
    // must only follow: the unchanged queue below shows that it sends no mode command back.
    for (const auto mode : {pb::SetSelectionMode::Lasso, pb::SetSelectionMode::All}) {
        EventManager::Post(MODEL_EVENT::UPDATE_SELECT_MODE, mode);
        EXPECT_TRUE(Panel().isMultiSelect);
        EventManager::Post(MODEL_EVENT::UPDATE_SELECT_MODE, pb::SetSelectionMode::Single);
    }
    EXPECT_EQ(QueuedMethods().size(), after);
}

TEST_F(Outliner, AGroupShowsItsMembersIndentedAndFoldsThemAway) {
    const int first = AddProp();
    const int second = AddProp("pro_chair");
    Tap("大纲");
    pb::SetSelectionMode multi;
    multi.set_mode(pb::SetSelectionMode::Multi);
    Queue(multi);
    Select(first);
    Select(second);
    // Grouped in single mode, the new group becomes the selection.
    multi.set_mode(pb::SetSelectionMode::Single);
    Queue(multi);
    RunFrames(2);
    // Going back to single mode must keep both props selected, or there would be nothing to group.
    ASSERT_EQ(World::Com<ObjSelectCom>()->selectTranList.size(), 2u);
    TapInPanel("打组");
    EXPECT_EQ(LastQueued<pb::EditGroup>().opertype(), pb::EditGroup::CreateBySelect);

    // The next periodic rebuild finds the group, selected, with its members one level in.
    RunSeconds(1.2);
    // The new group's index is not known beforehand, so it is found by the state of its row; -1
    // remains if no row has it.
    int group = -1;
    for (const auto& [key, row] : Panel().archiveButtons) {
        if (row->groupState == 1) group = key;
    }
    ASSERT_NE(group, -1);
    const OverViewButton& groupRow = *Panel().archiveButtons.at(group);
    EXPECT_TRUE(groupRow.isSelected);
    EXPECT_TRUE(groupRow.circel->IsActive());
    const RectTransform& member = *Panel().archiveButtons.at(first)->GetObject().GetComponent<RectTransform>();
    // One level of indent: 2.71 for the left edge plus 40.78 for one step gives 43.49.
    EXPECT_NEAR(member.AnchoredPosition().x, 43.49f, 0.01f);

    // An object added after the group stands below it.
    const int outside = AddProp("pro_table");
    // Asks for the new prop's row now, without waiting for the periodic rebuild.
    EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
    RunFrames();
    const RectTransform& below = *Panel().archiveButtons.at(outside)->GetObject().GetComponent<RectTransform>();
    const float y = below.AnchoredPosition().y;
    // A tap on this row folds the group, whereas a tap on a selected plain row would deselect it.
    Tap(Label(group));
    EXPECT_FALSE(Panel().archiveButtons.at(first)->GetObject().IsActive());
    EXPECT_FALSE(Panel().archiveButtons.at(second)->GetObject().IsActive());
    // Two hidden members of 84.27 each make 168.54. Rows further down have a smaller y, so moving
    // up gives a positive difference.
    EXPECT_NEAR(below.AnchoredPosition().y - y, 168.54f, 0.01f);
    Tap(Label(group));
    EXPECT_TRUE(Panel().archiveButtons.at(first)->GetObject().IsActive());
    EXPECT_NEAR(below.AnchoredPosition().y, y, 0.01f);

    TapInPanel("解开");
    EXPECT_EQ(LastQueued<pb::EditGroup>().opertype(), pb::EditGroup::Remove);
}

TEST_F(Outliner, AScenePartIsSelectedHiddenAndDeletedByItsOwnCommands) {
    pb::AddScene scene;
    scene.set_id("bg_room");
    scene.set_path((Resources::InstallFolder() / "library/bg/bg_room.kvb").string());
    Queue(scene);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveScene>()); }, "the scene model");
    // The model's index is the key of its parts in the panel and also the sceneindex of their
    // commands.
    const int model = Ring::Get().GetGoEntityCom<ArchiveScene>()->index;
    Tap("大纲");
    ASSERT_TRUE(Panel().sceneButtons.contains(model));
    const std::vector<Ref<OverViewButton>>& parts = Panel().sceneButtons.at(model);
    ASSERT_GE(parts.size(), 2u);
    const OverViewButton& part = *parts.at(1);
    EXPECT_EQ(part.col, 2);

    Tap(part.text->GetText());
    // A part is addressed by the model's index together with its own child index; the operation
    // type says what to do, and the value says whether to select or release.
    const pb::SceneNodeOperation select = LastQueued<pb::SceneNodeOperation>();
    EXPECT_EQ(select.sceneindex(), model);
    EXPECT_EQ(select.childindex(), part.index);
    EXPECT_EQ(select.opertype(), pb::SceneNodeOperation::Select);
    EXPECT_TRUE(select.opervalue());
    EXPECT_EQ(Panel().curSelectdChild, part.index);

    // The left column follows the part's click at once.
    TapInPanel("解锁/锁定");
    EXPECT_EQ(LastQueued<pb::SceneNodeOperation>().opertype(), pb::SceneNodeOperation::SetIsLock);
    size_t before = QueuedMethods().size();
    TapInPanel("删除");
    // The exact list matters: a DelObject here would be aimed at an object of the scene and not at
    // the part.
    EXPECT_THAT(QueuedSince(before), ElementsAre("SceneNodeOperation"));
    EXPECT_EQ(LastQueued<pb::SceneNodeOperation>().opertype(), pb::SceneNodeOperation::Delete);

    // A prop picked in the view afterwards is what the column acts on, not the part picked before.
    const int prop = AddProp();
    Select(prop);
    // The selection came from outside the panel, so the update has to clear the remembered part.
    // Otherwise the delete below would still go to that part and not to the prop.
    EXPECT_EQ(Panel().curSelectdChild, -1);
    before = QueuedMethods().size();
    TapInPanel("删除");
    EXPECT_THAT(QueuedSince(before), ElementsAre("DelObject"));
}

TEST_F(Outliner, TheTemplateCarriesItsAreasAndATreeThatScrollsBothWays) {
    Tap("大纲");
    const OverView& panel = Panel();
    for (const auto& [name, area] : {std::pair{"topArea", panel.topArea}, std::pair{"leftArea", panel.leftArea},
                                     std::pair{"rightArea", panel.rightArea}}) {
        ASSERT_TRUE(area) << OverView::templatePath << " lacks " << name;
        // Compares the names as well, since a member bound to the wrong area would pass the null
        // check.
        EXPECT_EQ(area->GetObject().name, name);
    }
    EXPECT_EQ(panel.mainArea, panel.GetObject().GetComponent<RectTransform>());
    const Ref<ScrollView> scroll =
        panel.rightArea->GetTransform().Parent()->Parent()->GetObject().GetComponent<ScrollView>();
    ASSERT_TRUE(scroll) << OverView::templatePath << " lacks the scroll view two levels above rightArea";
    // The scroll view has to move the very area it holds as content. It scrolls both ways because
    // rows run downwards and each level of depth shifts them to the right.
    EXPECT_EQ(scroll->content, panel.rightArea);
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_TRUE(scroll->vertical);
}

}  // namespace
}  // namespace Kuvo3
