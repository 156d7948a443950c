// The editor's lists that can hold more rows than they show, each opened as a person opens it with more than fits, and
// pushed up by a finger until its last row is in sight. A list whose content has no height of its own has no travel:
// the drag moves it a little and it springs back. The hand's drive column, the face mix tabs and the pickers' columns
// are walked to their ends by their own tests, which also check what the drag leaves alone.

#include "actor/cloth/cloth_changing_com.h"
#include "actor/editing/edit_mode_com.h"
#include "core/events/event_manager.h"
#include "core/scenes/scene_com.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/posing/control_panel_dynamic_view.h"
#include "ui/posing/control_panel_fk_view.h"
#include "ui/posing/diy_mix_view.h"
#include "ui/posing/drive_panel.h"
#include "ui/posing/posing_view_test.h"

namespace Kuvo3 {
namespace {

class LongLists : public PosingViewTest {
public:
    // Each opens its list as a person does, with more rows than it shows, and returns the list.
    Ref<ScrollView> DrivePanel() {
        AddFigure();
        EventManager::Post(UIEvent::SHOW_DRIVE_PANEL, true);
        RunFrames(3);
        return ScrollOf(Manager()->drivePanel->center);
    }
    Ref<ScrollView> ExpressionMorphs() { return MorphGroup("脸部表情"); }
    Ref<ScrollView> BoneList() {
        AddFigure();
        for (const char* label : {"控制面板", "FK模式", "FK骨骼列表"}) {
            Tap(label);
            RunSeconds(0.2);
        }
        return Manager()->controlPanel->fKView->fkbonesScroll;
    }
    /// The swinging bones of the base body's skirt and hair.
    Ref<ScrollView> ClothBones() {
        World::Com<AssetsCom>()->LoadAsset("cloth_ch_vriod_002", LibraryPath("cloth/cloth_ch_vriod_002"));
        const Ref<ArchiveActor> figure = AddFigure();
        World::Com<ClothChangingCom>()->ChangeCloth(figure->index, "pleated_skirt");
        RunFrames(2);
        const Ref<ControlPanelDynamicView> view = Open<ControlPanelDynamicView>();
        view->GetObject().SetActive(true);
        RunFrames(2);
        return view->scrollRect;
    }
    /// The outliner's tree of a scene of many props.
    Ref<ScrollView> Outliner() {
        for (int i = 0; i < 24; ++i) AddProp();
        Tap("大纲");
        RunFrames(3);
        return ScrollOf(Manager()->overView->rightArea);
    }
    /// The saved scenes of the artwork, and its clips, each made by a tap of the panel's own button.
    Ref<ScrollView> SavedScenes() {
        return ArtworkRows("保存读取", "另存", [] { return Manager()->saveLoadView; });
    }
    Ref<ScrollView> Clips() {
        return ArtworkRows("总览", "新建", [] { return Manager()->clipsView; });
    }

protected:
    template <class Panel>
    Ref<ScrollView> ArtworkRows(const char* toggle, const char* add, Panel panel) {
        RunUntil([] { return !SceneCom::Get()->IsLoading(); }, "the first scene");
        Tap(toggle);
        for (int i = 0; i < 14; ++i) Tap(add);
        RunFrames(2);
        return ScrollOf(panel()->rightArea);
    }
    /// The scroll view that moves this content: the nearest above it.
    static Ref<ScrollView> ScrollOf(const Ref<RectTransform>& content) {
        for (Ref<Transform> at = content->GetTransform().Parent(); at; at = at->Parent()) {
            if (const Ref<ScrollView> scroll = at->GetObject().GetComponent<ScrollView>()) return scroll;
        }
        return nullptr;
    }
    /// The lowest row of the list that shows: the one that a finger pushing the list up brings in last.
    static Ref<RectTransform> LastRow(const ScrollView& scroll) {
        Ref<RectTransform> last;
        for (const Ref<Transform>& child : scroll.content->GetTransform().Children()) {
            if (!child->GetObject().IsActive()) continue;
            const Ref<RectTransform> row = child->GetObject().GetComponent<RectTransform>();
            if (row && (!last || row->WorldRect().y < last->WorldRect().y)) last = row;
        }
        return last;
    }
    void AddProp() {
        const size_t before = Ring::Get().Collect<ArchiveProp>().size();
        pb::AddProp prop;
        prop.set_id("pro_box");
        prop.set_path(LibraryPath("pro/pro_box"));
        Queue(prop);
        RunUntil([before] { return Ring::Get().Collect<ArchiveProp>().size() > before; }, "the prop");
    }
    /// The morph panel of the figure in the edit mode, on one group of its sliders.
    Ref<ScrollView> MorphGroup(const std::string& group) {
        World::Com<EditModeCom>()->curActor = AddFigure();
        EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, true, group);
        RunFrames(3);
        return ScrollOf(Manager()->diyMixView->dirveContent);
    }
};

struct LongList {
    const char* name;
    /// Opens the list with more rows than it shows, and returns its scroll view.
    Ref<ScrollView> (LongLists::*open)();
};

const LongList kLists[] = {
    {"DrivePanel", &LongLists::DrivePanel}, {"ExpressionMorphs", &LongLists::ExpressionMorphs},
    {"FKBones", &LongLists::BoneList},      {"ClothBones", &LongLists::ClothBones},
    {"Outliner", &LongLists::Outliner},     {"SavedScenes", &LongLists::SavedScenes},
    {"Clips", &LongLists::Clips},
};

class EveryLongList : public LongLists, public testing::WithParamInterface<LongList> {};

TEST_P(EveryLongList, ReachesItsLastRowByADrag) {
    const Ref<ScrollView> scroll = (this->*GetParam().open)();
    ASSERT_TRUE(scroll);
    // A list without a viewport of its own clips to its own rectangle.
    const RectTransform& window = scroll->viewport ? *scroll->viewport : *scroll->GetComponent<RectTransform>();
    const Ref<RectTransform> last = LastRow(*scroll);
    ASSERT_TRUE(last);
    scroll->SetNormalizedPosition(1, 1);
    RunFrames(2);
    ASSERT_FALSE(Inside(*last, window)) << "the list shows every row, so there is nothing to scroll";
    DragToTheEnd(window);
    EXPECT_TRUE(Inside(*last, window));
}

INSTANTIATE_TEST_SUITE_P(Editor, EveryLongList, testing::ValuesIn(kLists),
                         [](const testing::TestParamInfo<LongList>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Kuvo3
