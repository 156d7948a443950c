// A figure, a prop and a scene made, edited and taken apart with nothing but the menus: the bottom menu adds them, the
// outliner picks them, the top row and the position page work on them, and the scene's history takes every edit it
// records (lock, hide, move, group, ungroup) back in turn. Adding, copying, replacing and deleting are the host's to
// take back: the history keeps no step for them, so the scene is emptied by the delete row instead of by undo.

#include <gmock/gmock.h>

#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "platform/canvas/text.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/widgets/list_rows/list_row_buttons.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;

class MenuScene : public BottomMenuTest {
protected:
    static KuvoLab::OverView& Outliner() { return *Manager()->overView; }

    /// Taps a folder or a tab and waits for the row below `row` to come.
    void Open(std::string_view label, int row) {
        Tap(label);
        RunUntil([row] { return bool(Bar().BottomRow(row + 1)); }, label);
        RunFrames(1);
    }
    /// Taps the item and waits until the scene holds one more object of that kind.
    void AddFrom(std::string_view label, pb::NodeType kind) {
        const size_t before = Of(kind).size();
        Tap(label);
        RunUntil([before, kind] { return Of(kind).size() > before; }, label);
        RunFrames(3);
    }
    /// The objects of that kind, hidden ones too, oldest first.
    static std::vector<Ref<ArchiveBase>> Of(pb::NodeType kind) {
        std::vector<Ref<ArchiveBase>> found;
        for (const Ref<ArchiveBase>& archive : SceneObject::FindAll<ArchiveBase>(Inactive::Include)) {
            if (archive->nodeType == kind) found.push_back(archive);
        }
        std::ranges::sort(found, {}, [](const Ref<ArchiveBase>& archive) { return archive->index; });
        return found;
    }
    /// What the user made: every figure, prop, scene and group, as "kind index".
    static std::vector<std::string> Made() {
        std::vector<std::string> made;
        for (const pb::NodeType kind : {pb::Actor, pb::Prop, pb::Scene, pb::Group}) {
            for (const Ref<ArchiveBase>& archive : Of(kind)) {
                made.push_back(fmt::format("{} {}", pb::NodeType_Name(kind), archive->index));
            }
        }
        return made;
    }

    /// Picks the object in the outliner, opening it first when it is closed.
    void Pick(const ArchiveBase& object) {
        if (!Manager()->overView || !Outliner().IsShowing()) Tap("大纲");
        RunFrames(2);
        // The tree rebuilds itself once a second: a row is tapped where it shows after the latest change of the scene.
        EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
        RunFrames(1);
        Tap(Outliner().archiveButtons.at(object.index)->text->GetText());
        RunUntil(
            [&object] {
                const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
                return selected && selected->id == object.index;
            },
            "the pick");
        RunFrames(3);
    }
    /// Taps the button of top row 0 with that label: the outliner may show one of the same name.
    void TapTop(std::string_view label) {
        const std::vector<Ref<SceneObject>> found = KuvoLab::UiProbe::Find(label);
        const Ref<ButtonGroup> top = Bar().TopRow(0);
        ASSERT_TRUE(top);
        const auto inTop = std::ranges::find_if(found, [&top](const Ref<SceneObject>& object) {
            return object->GetTransform().IsChildOf(top->GetTransform());
        });
        ASSERT_NE(inTop, found.end()) << "top row 0 has no " << label;
        Tap(label, static_cast<int>(inTop - found.begin()) + 1);
        RunFrames(3);
    }
    void Tapped(std::string_view label) {
        Tap(label);
        RunFrames(3);
    }
    /// Types into the field of the bottom rows with that id, found among the fields that show the same text.
    void FillField(std::string_view id, std::string_view text) {
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            const Ref<ButtonGroup> group = Bar().BottomRow(row);
            if (!group || !group->combinesList) continue;
            for (const Ref<BaseButtonCombine>& combine : *group->combinesList) {
                const Ref<TripleButton> triple = combine->GetObject().GetComponent<TripleButton>();
                const Ref<CommonButton> field = triple ? triple->button2 : nullptr;
                if (!field || field->refreshID != id) continue;
                const std::string shown = field->GetName();
                const std::vector<Ref<SceneObject>> same = KuvoLab::UiProbe::Find(shown);
                const auto at = std::ranges::find_if(
                    same, [&field](const Ref<SceneObject>& object) { return &*object == &field->GetObject(); });
                ASSERT_NE(at, same.end()) << id << " is not on the screen";
                Fill(shown, text, static_cast<int>(at - same.begin()) + 1);
                return;
            }
        }
        FAIL() << "no field " << id;
    }
    void Undo() {
        Tap("撤销");
        RunFrames(3);
    }
    /// Deletes the object with the top row's delete row.
    void Delete(const ArchiveBase& object) {
        Pick(object);
        TapTop("删除");
        Tapped("删除自己");
    }
};

TEST_F(MenuScene, AFigureAPropAndASceneAreMadeEditedAndTakenApartThroughTheMenus) {
    ASSERT_THAT(Made(), IsEmpty());

    // Made with the adding pages: the scene brings a group that holds its own figure.
    Tap("添加角色");
    Open("已购", 1);
    AddFrom("关节人偶", pb::Actor);
    TapCategory("添加道具");
    Open("已购", 1);
    AddFrom("立方体", pb::Prop);
    TapCategory("添加场景");
    Open("已购", 1);
    Open(Labels(2).front(), 2);
    AddFrom(Labels(3).front(), pb::Group);
    TapCategory("添加场景");
    const Ref<ArchiveBase> figure = Of(pb::Actor).front();
    const Ref<ArchiveBase> prop = Of(pb::Prop).front();
    const Ref<ArchiveBase> scene = Of(pb::Group).front();
    ASSERT_EQ(Of(pb::Actor).size(), 2u);
    ASSERT_EQ(Of(pb::Group).size(), 1u);

    // What the edits below change, as one line: the figure locked and hidden, the prop's place, and the groups.
    const auto state = [&] {
        return fmt::format("locked {} hidden {} prop at {:.1f} groups {}", figure->tranInfo->islock(),
                           !figure->tranInfo->active(), prop->GetTransform().Position().x, Of(pb::Group).size());
    };
    std::vector<std::string> states{state()};

    Pick(*figure);
    TapTop("解锁/锁定");
    EXPECT_TRUE(figure->tranInfo->islock());
    states.push_back(state());
    TapTop("隐藏/显示");
    EXPECT_FALSE(figure->tranInfo->active());
    states.push_back(state());
    Pick(*prop);
    TapCategory("位置");
    Tap("位置", 1);  // The page's own row, above the category.
    Tapped("位移");
    FillField("位置_X轴输入值", "2");
    RunFrames(3);
    EXPECT_FLOAT_EQ(prop->GetTransform().Position().x, 2);
    states.push_back(state());
    TapCategory("位置");
    TapTop("打组");
    EXPECT_EQ(Of(pb::Group).size(), 2u);
    states.push_back(state());
    Pick(*scene);
    TapTop("解组");
    EXPECT_FALSE(scene);
    states.push_back(state());

    // Each undo takes back the latest edit that is left; picks are steps too, which change none of these.
    std::vector<std::string> undone{state()};
    for (int step = 0; step < 20 && World::Com<OperStackCom>()->GetOptLastOperCommit(); ++step) {
        Undo();
        if (state() != undone.back()) undone.push_back(state());
    }
    EXPECT_THAT(undone, ElementsAreArray(states.rbegin(), states.rend()));

    // Copied and pasted, replaced, and deleted: an empty scene again.
    Pick(*prop);
    TapTop("复制");
    Tapped("复制自己");
    RunUntil([] { return Of(pb::Prop).size() == 2; }, "the copy");
    TapTop("粘贴");
    EXPECT_EQ(LastQueued<pb::CopyObject>().opertype(), pb::CopyObject::Paste);

    Pick(*figure);
    Tapped("动作");
    TapTop("替换角色");
    Open("已购", 1);
    Tap("基础素体");
    RunUntil([&figure] { return !figure; }, "the replacement");
    RunFrames(5);
    ASSERT_EQ(Of(pb::Actor).size(), 2u);

    for (int left = 10; left > 0 && !Made().empty(); --left) {
        const std::vector<Ref<ArchiveBase>> groups = Of(pb::Group), props = Of(pb::Prop), actors = Of(pb::Actor);
        Delete(groups.size() ? *groups.front() : props.size() ? *props.front() : *actors.front());
    }
    EXPECT_THAT(Made(), IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
