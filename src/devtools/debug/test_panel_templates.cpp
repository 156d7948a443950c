/*
 * Builds three developer panels in code and registers their builders under the views' template
 * paths. Each builder adds its view component first, has BuildPanel frame the root and size it for
 * a number of rows, then fills it with cells placed by row index. The cells are stored in the
 * view's fields, and their click handlers are attached either here or, for the test panel, by the
 * view's own Init. A builder's row count has to agree with the cells it adds, since nothing here
 * checks it.
 */
#include "devtools/debug/test_panel_templates.h"

#include "devtools/debug/debug_panels.h"
#include "devtools/debug/kuvo3_test_uicb.h"
#include "devtools/debug/test_panel.h"
#include "devtools/debug/test_scene_panel.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

using namespace DebugPanels;

namespace {

// Anchors run from 0 to 1 starting at the bottom left, so y = 1 is the top edge.
constexpr Vec2 kTopLeft{0, 1};

/// A panel at the left or the right of the screen, below the top rows, with a title, a button that hides it and room
/// for `rows` cells.
void BuildPanel(SceneObject& root, BaseView& view, std::string title, int rows, bool atRight) {
    RectTransform& rect = TemplateParts::RectOf(root);
    // One corner serves as both anchor and pivot, so the offset below is measured from that screen
    // corner to the same corner of the panel; at the right, x is negative to move inwards.
    const Vec2 corner = atRight ? Vec2{1, 1} : kTopLeft;
    rect.SetAnchors(corner);
    rect.SetPivot(corner);
    rect.SetAnchoredPosition({atRight ? -kPad : kPad, -Style::kBelowTopRows});
    // The height is the title bar, the rows and one pad below them: five rows give kHeader + 5 *
    // kRow + kPad.
    rect.SetSizeDelta({kWidth, kHeader + static_cast<float>(rows) * kRow + kPad});
    Style::AddPanelFrame(root);
    SceneObject& header = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kHeader});
    Style::AddLabel(header, std::move(title), Style::kTitleSize).catchesPointer = false;
    SceneObject& close =
        Style::AddRect(header, "closeBtn", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-4, 0}, {kHeader - 4, kHeader - 4});
    // The icon lets the pointer through, so that the press reaches the button on the object behind
    // it.
    Style::AddIcon(Style::AddFill(close, "icon"), "close").catchesPointer = false;
    close.AddComponent<Button>()->clicked.Add([view = Ref<BaseView>(view)] {
        if (view) view->OnHide();
    });
}

/// The cell of row `row`, which acts as a button.
Ref<Button> AddCell(SceneObject& root, std::string name, std::string label, int row) {
    // The centre of the row, measured down from the panel's top edge: row 0 lies half a row below
    // the title bar, row 2 at -kHeader - 2.5 * kRow. Cells are 8 units lower than a row, which
    // leaves that gap between neighbours.
    const Vec2 position{0, -kHeader - kRow / 2 - static_cast<float>(row) * kRow};
    return TemplateParts::AddPressCell(root, std::move(name), std::move(label), {0.5f, 1}, position,
                                       {kWidth - 2 * kPad, kRow - 8});
}

// Fills a drop-down that the view owns, so `drop` must be a field of the view and not a temporary.
// The handler receives just an int, so reordering the options means checking that handler as well.
void AddDropDown(SceneObject& root, Kuvo3TestUICB::DropDown& drop, std::string name, std::string title,
                 std::vector<std::string> options, int row, std::function<void(int)> changed) {
    drop.button = AddCell(root, std::move(name), "", row);
    drop.label = drop.button->GetObject().GetComponentInChildren<Text>(Inactive::Include);
    drop.title = std::move(title);
    drop.options = std::move(options);
    drop.changed = std::move(changed);
}

void BuildKuvo3TestUICB(SceneObject& root) {
    using Operation = void (Kuvo3TestUICB::*)();
    struct Entry {
        const char* name;
        const char* label;
        Operation operation;
    };
    // The table's order is the order on the panel. A new entry needs no other change, as the
    // panel's height is taken from the table's size.
    static constexpr Entry kButtons[] = {
        {"openPaintingBtn", "打开画布", &Kuvo3TestUICB::OnOpenPainting},
        {"loadAssetBtn", "加载资源", &Kuvo3TestUICB::OnClickLoadAsset},
        {"loadSceneBtn", "读取临时场景", &Kuvo3TestUICB::OnClickLoadKuvoScene},
        {"saveSceneBtn", "保存临时场景", &Kuvo3TestUICB::OnClickSaveKuvoScene},
        {"addActorBtn", "快速添加角色", &Kuvo3TestUICB::OnClickAddActorQuick},
        {"playPoseBtn", "播放测试姿势", &Kuvo3TestUICB::OnClickPlayPose},
        {"delTargetBtn", "删除选中", &Kuvo3TestUICB::OnClickDelCurTarget},
        {"captureBtn", "截图到临时文件", &Kuvo3TestUICB::OnClickCapture},
        {"viewModeBtn", "切换视图模式", &Kuvo3TestUICB::OnClickOpenPting},
    };
    // Has to match the number of AddDropDown calls below. With nine buttons the panel gets 13
    // rows: one drop-down in row 0, the buttons in rows 1 to 9, and three drop-downs in rows 10 to
    // 12.
    constexpr int kDrops = 4;
    const Ref<Kuvo3TestUICB> view = root.AddComponent<Kuvo3TestUICB>();
    BuildPanel(root, *view, "测试按钮", static_cast<int>(std::size(kButtons)) + kDrops, false);
    int row = 0;
    AddDropDown(root, view->sceneDrop, "initSceneDrop", "初始场景", {"0", "1", "2"}, row++,
                [view](int index) { view->OnInitSceneSelected(index); });
    for (const Entry& entry : kButtons) {
        const Ref<Button> button = AddCell(root, entry.name, entry.label, row++);
        // The member pointer is copied into the handler, which then calls it on the view.
        button->clicked.Add([view, operation = entry.operation] { ((*view).*operation)(); });
        view->buttons.push_back(button);
    }
    AddDropDown(root, view->sublineDrop, "sublineDrop", "操作", {"移动", "旋转", "缩放"}, row++,
                [view](int index) { view->OnSublineTogChange(index); });
    AddDropDown(root, view->ikfkDrop, "ikfkDrop", "骨骼", {"FK", "IK", "FK+IK"}, row++,
                [view](int index) { view->OnIKFKTogChange(index); });
    AddDropDown(root, view->spaceDrop, "spaceDrop", "空间", {"全局", "局部"}, row++,
                [view](int index) { view->OnSpaceTogChange(index); });
}

void BuildTestPanel(SceneObject& root) {
    const Ref<TestPanel> view = root.AddComponent<TestPanel>();
    BuildPanel(root, *view, "测试面板", 5, true);
    // TestPanel::Init throws if any of the first four buttons is unset, so they must be assigned
    // before it runs.
    view->focusBtn = AddCell(root, "focusBtn", "分格聚焦", 0);
    view->getNormal2DBtn = AddCell(root, "getNormal2DBtn", "漫画测试页", 1);
    view->getManga2DBtn = AddCell(root, "getManga2DBtn", "插画测试页", 2);
    view->shotBtn = AddCell(root, "shotBtn", "截图", 3);
    view->scenesBtn = AddCell(root, "scenesBtn", "测试场景", 4);
}

// Two columns, each cell a test scene; a scene that is up shows its cell selected.
void BuildTestScenePanel(SceneObject& root) {
    const Ref<TestScenePanel> view = root.AddComponent<TestScenePanel>();
    const std::vector<std::string> labels = TestScenePanel::Labels();
    // Rounds up, so an odd last scene gets a row of its own: 7 labels make 4 rows.
    const int rows = static_cast<int>(labels.size() + 1) / 2;
    BuildPanel(root, *view, "测试场景", rows, false);
    // Must follow BuildPanel, which sets the width for a single column; the height it worked out
    // is kept.
    TemplateParts::RectOf(root).SetSizeDelta({2 * kWidth, TemplateParts::RectOf(root).SizeDelta().y});
    for (size_t i = 0; i < labels.size(); ++i) {
        const std::string& label = labels[i];
        // Fills left to right, then down: label 5 goes to column 1 of row 2. The columns are
        // centred half a kWidth to either side of the panel's middle.
        const int column = static_cast<int>(i) % 2, row = static_cast<int>(i) / 2;
        const Vec2 position{(static_cast<float>(column) - 0.5f) * kWidth,
                            -kHeader - kRow / 2 - static_cast<float>(row) * kRow};
        const Ref<Button> button = TemplateParts::AddPressCell(root, fmt::format("scene{}", i), label, {0.5f, 1},
                                                               position, {kWidth - 2 * kPad, kRow - 8});
        // The label is captured by copy, as the list it comes from ends with this function.
        button->clicked.Add([view, label] { view->Toggle(label); });
        view->scenes.push_back({.label = label, .button = button});
    }
}

}  // namespace

void RegisterDebugTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("Kuvo3TestUICB"), BuildKuvo3TestUICB);
    Resources::RegisterTemplate(BaseView::TemplatePath("TestPanel"), BuildTestPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("TestScenePanel"), BuildTestScenePanel);
}

}  // namespace KuvoLab
