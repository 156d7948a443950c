// The templates of the lab view and of its sub-panels. The lab view is a block of tab rows and buttons at the bottom
// of the screen, which folds away to one show button; each tab of its top row opens its sub-panel above the block.

#include <functional>
#include <string>
#include <vector>

#include "common/models/data_model.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/panels/download/resource_panel.h"
#include "ui/panels/lab_panels/assist_panel.h"
#include "ui/panels/lab_panels/kuvo_lab_view.h"
#include "ui/panels/lab_panels/lab_panels.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kRow = 64;
constexpr float kStep = kRow + 10;
constexpr float kCol = 150;
constexpr int kColumns = 4;
constexpr float kPad = 12;
// Four columns of 150 and five gaps of 12 make 660. `ColumnX` puts the centres at 87, 249, 411 and
// 573, which leaves 12 free at both edges.
constexpr float kWidth = kColumns * kCol + (kColumns + 1) * kPad;

/// The centre of column `i` of a row, from the left edge.
float ColumnX(int i) { return kPad + kCol / 2 + static_cast<float>(i) * (kCol + kPad); }

/// A tab: a rounded cell whose accent shows while it is on, and its label.
Toggle& AddTab(SceneObject& parent, std::string name, std::string label, Vec2 position, Vec2 size = {kCol, kRow}) {
    // Anchored to the parent's top left corner with the pivot in the middle: `position` is the
    // tab's centre, and y is negative going down.
    SceneObject& object = Style::AddRect(parent, std::move(name), {0, 1}, {0, 1}, {0.5f, 0.5f}, position, size);
    Style::AddCellBackground(object, ButtonDefines::click1Color);
    // The mark is added before the label, so the label is drawn over it. Neither catches the
    // pointer, which leaves the press to the cell that carries the toggle.
    SceneObject& mark = Style::AddFill(object, "mark");
    Style::AddCellBackground(mark, Style::kAccent);
    const Ref<RawImage> markImage = mark.GetComponent<RawImage>();
    markImage->catchesPointer = false;
    Style::AddLabel(Style::AddFill(object, "label", 4), std::move(label), Style::kTextSize).catchesPointer = false;
    Toggle& toggle = *object.AddComponent<Toggle>();
    toggle.SetMark(markImage);
    // The group is looked for among the tab's parents, so a `ToggleGroup` has to be on one of them
    // before the tab is made. The builders below keep to that order.
    toggle.JoinGroupInParents();
    return toggle;
}

// Uses the same corner and the same centre position as `AddTab`, so tabs and buttons can share the
// column and row offsets.
Button& AddPress(SceneObject& parent, std::string name, std::string label, Vec2 position, Vec2 size = {kCol, kRow}) {
    return TemplateParts::AddPressCell(parent, std::move(name), std::move(label), {0, 1}, position, size);
}

/// A row of tabs in one group that lets all of them be off; returns the group.
ToggleGroup& AddTabRow(SceneObject& parent, std::string name, float top, int rows) {
    SceneObject& row = Style::AddRect(parent, std::move(name), {0, 1}, {1, 1}, {0.5f, 1}, {0, top},
                                      {0, static_cast<float>(rows) * kStep});
    ToggleGroup& group = *row.AddComponent<ToggleGroup>();
    // With this, pressing the tab that is on switches it off and so closes what it opened.
    group.allowAllOff = true;
    return group;
}

/// The frame of a sub-panel: as wide as the lab view, `rows` rows of controls under its title.
void PanelFrame(SceneObject& root, std::string title, int rows) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    // Anchor and pivot are both at the bottom centre, so a panel grows upward from its parent's
    // lower edge, however many rows it has.
    rect->SetAnchors({0.5f, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({kWidth, Style::kCell + static_cast<float>(rows) * kStep + kPad});
    Style::AddPanelFrame(root);
    Style::AddLabel(Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, Style::kCell}),
                    std::move(title), Style::kTitleSize);
}

/// The top of the content of a sub-panel, row `row`.
float RowY(int row) { return -Style::kCell - kRow / 2 - static_cast<float>(row) * kStep; }

/// The tab `name` of a panel shows the resource list of `type` below its row, and lists the cached files of that kind
/// as it goes on.
void AddResourceTab(SceneObject& root, std::string name, std::string label, int column, RES_TYPE type) {
    // `RowY` gives the centre of a row: half a row below the title for row 0, and 74 lower for
    // each further one. `name` is copied here and not moved, since the list's name is made from it
    // below.
    Toggle& tab = AddTab(root, name, std::move(label), {ColumnX(column), RowY(0)});
    const Ref<SceneObject> list = Resources::Instantiate(BaseView::TemplatePath("ResourcePanel"), root.GetTransform());
    list->name = name + "List";
    RectTransform& rect = *list->GetComponent<RectTransform>();
    rect.SetAnchors({0.5f, 1});
    rect.SetPivot({0.5f, 1});
    // The list starts 12 under the tab's lower edge. The lists of a panel's tabs all lie in this
    // same place, and the tabs' group keeps it to one showing at a time.
    rect.SetAnchoredPosition({0, RowY(0) - kRow / 2 - kPad});
    rect.SetSizeDelta({kWidth - 2 * kPad, 3 * kStep});
    const Ref<ResourcePanel> panel = list->GetComponent<ResourcePanel>();
    // One template serves all kinds of resource; this field is what sets the lists apart.
    panel->res_type = type;
    list->SetActive(false);
    // The folder is scanned before the list is shown and updated, so files cached since the last
    // time are counted in. `UpdateView` also runs as the tab goes off, and gets the toggle to tell
    // the two cases apart.
    tab.changed.Add([panel, list, toggle = Ref<Toggle>(&tab)](bool isOn) {
        if (isOn) DataModel::Instance().ScanLocalDir();
        list->SetActive(isOn);
        panel->UpdateView(toggle);
    });
}

void BuildActorPanel(SceneObject& root) {
    // Of the four rows one is for the tabs and three are for the list, which is 3 * 74 = 222 high.
    PanelFrame(root, "角色", 4);
    // Put on the root ahead of the tabs, which look for their group as they are made.
    root.AddComponent<ToggleGroup>()->allowAllOff = true;
    AddResourceTab(root, "actorTog", "人物", 0, RES_TYPE::actor);
    AddResourceTab(root, "objTog", "道具", 1, RES_TYPE::obj);
    AddResourceTab(root, "poseTog", "动作", 2, RES_TYPE::pose);
    AddResourceTab(root, "animTog", "动画", 3, RES_TYPE::anim);
    root.AddComponent<ActorPanel>();
}

void BuildScenePanel(SceneObject& root) {
    PanelFrame(root, "场景", 4);
    root.AddComponent<ToggleGroup>()->allowAllOff = true;
    AddResourceTab(root, "sceneTog", "场景", 0, RES_TYPE::scene);
    AddResourceTab(root, "textureTog", "贴图", 1, RES_TYPE::texture);
    AddResourceTab(root, "matTog", "材质", 2, RES_TYPE::mat);
    root.AddComponent<ScenePanel>();
}

/// A swatch that is pressed: a picture with a button, inside a light frame that shows even the darkest colour.
Picture& AddSwatch(SceneObject& parent, std::string name, Vec2 position) {
    // The frame's name is built while `name` still holds its text; it is moved away further down.
    SceneObject& frame = Style::AddRect(parent, name + "Frame", {0, 1}, {0, 1}, {0.5f, 0.5f}, position, {kCol, kRow});
    Style::AddCellBackground(frame, {1, 1, 1, 0.35f});
    frame.GetComponent<Picture>()->catchesPointer = false;
    SceneObject& object = Style::AddFill(frame, std::move(name), 3);
    // The swatch is inset by 3, and its corner radius is smaller by the same 3, so the frame looks
    // equally wide around the corners.
    Style::AddCellBackground(object, {1, 1, 1, 1}, Style::kCellRadius - 3);
    // Sits on the same object as the picture, which is where `AssistPanel::OnCreate` looks for it.
    object.AddComponent<Button>();
    return *object.GetComponent<Picture>();
}

void BuildAssistPanel(SceneObject& root) {
    PanelFrame(root, "辅助", 3);
    const Ref<AssistPanel> panel = root.AddComponent<AssistPanel>();
    panel->angleBtn = &AddPress(root, "angleBtn", "角度", {ColumnX(0), RowY(0)});
    panel->assistBtn = &AddPress(root, "assistBtn", "辅助", {ColumnX(1), RowY(0)});
    panel->locationBtn = &AddPress(root, "locationBtn", "定位器", {ColumnX(2), RowY(0)});
    panel->importImgBtn = &AddPress(root, "importImgBtn", "导入图片", {ColumnX(3), RowY(0)});
    // The two sky modes, one of them always on.
    SceneObject& modes =
        Style::AddRect(root, "skyModes", {0, 1}, {1, 1}, {0.5f, 1}, {0, RowY(1) + kRow / 2}, {0, 2 * kStep});
    // A group of its own that does not allow all off. The container's top is the upper edge of row
    // 1, so a tab at -32 lands on row 1 and one at -106 on row 2.
    modes.AddComponent<ToggleGroup>();
    Toggle& gradient = AddTab(modes, "gradientTog", "渐变", {ColumnX(0), -kRow / 2});
    panel->gradientTog = &gradient;
    panel->gradientImg1 = &AddSwatch(modes, "gradientImg1", {ColumnX(1), -kRow / 2});
    panel->gradientImg2 = &AddSwatch(modes, "gradientImg2", {ColumnX(2), -kRow / 2});
    Toggle& fill = AddTab(modes, "fillTog", "纯色", {ColumnX(0), -kRow / 2 - kStep});
    panel->fillTog = &fill;
    panel->fillImg = &AddSwatch(modes, "fillImg", {ColumnX(1), -kRow / 2 - kStep});
    // One mode has to be on from the start. It is set silently so that building the panel writes
    // no sky; `UpdateSky` picks the real mode from the scene when the panel is enabled.
    gradient.SetOnSilently(true);
}

void BuildSavePanel(SceneObject& root) {
    PanelFrame(root, "保存", 1);
    const Ref<SavePanel> panel = root.AddComponent<SavePanel>();
    AddPress(root, "saveBtn", "保存场景", {ColumnX(0), RowY(0)}).clicked.Add([panel] { panel->OnSaveClick(); });
    AddPress(root, "loadBtn", "读取场景", {ColumnX(1), RowY(0)}).clicked.Add([panel] { panel->OnLoadClick(); });
}

void BuildShotPanel(SceneObject& root) {
    PanelFrame(root, "截图", 1);
    const Ref<ShotPanel> panel = root.AddComponent<ShotPanel>();
    AddPress(root, "shotBtn", "截图", {ColumnX(0), RowY(0)}).clicked.Add([panel] { panel->SendShot(); });
    AddPress(root, "mangaBtn", "漫画", {ColumnX(1), RowY(0)}).clicked.Add([panel] { panel->SendOpenManga(); });
}

void BuildPaintPanel(SceneObject& root) {
    PanelFrame(root, "作品", 1);
    const Ref<PaintPanel> panel = root.AddComponent<PaintPanel>();
    // The index handed on counts from 0 while the label counts from 1: `painting0` reads 作品1 and
    // selects painting 0.
    for (int i = 0; i < kColumns; ++i) {
        AddPress(root, "painting" + std::to_string(i), "作品" + std::to_string(i + 1), {ColumnX(i), RowY(0)})
            .clicked.Add([panel, i] { panel->OnSelectPainting(i); });
    }
}

void BuildSettingPanel(SceneObject& root) {
    PanelFrame(root, "设置", 1);
    const Ref<SettingPanel> panel = root.AddComponent<SettingPanel>();
    // A single switch across the whole row: centred at 330 and 636 wide, which keeps the 12 at
    // both edges.
    Toggle& angle = TemplateParts::AddSwitch(root, "angleTog", "角度设置", {0, 1}, {kWidth / 2, RowY(0)},
                                             {kWidth - 2 * kPad, kRow});
    // The handler ignores the reported state and hands on the toggle itself.
    angle.changed.Add([panel, toggle = Ref<Toggle>(&angle)](bool) { panel->OpenAngleSetting(toggle); });
}

/// The sub-panels, in the order of their tabs.
struct SubPanel {
    const char* tab;
    const char* label;
    const char* view;
};
// The position in this list fixes the place of the tab. Two rows of four hold eight, so a ninth
// entry needs `kTopRows` raised.
constexpr SubPanel kSubPanels[] = {
    {"actorTab", "角色", "ActorPanel"},       {"sceneTab", "场景", "ScenePanel"},
    {"assistTab", "辅助工具", "AssistPanel"}, {"saveTab", "保存", "SavePanel"},
    {"shotTab", "截图", "ShotPanel"},         {"paintTab", "作品", "PaintPanel"},
    {"settingTab", "设置", "SettingPanel"},
};

void BuildKuvoLabView(SceneObject& root) {
    constexpr int kTopRows = 2;
    // Five rows in all: two of sub-panel tabs, one of bottom tabs and two of buttons, so 12 + 5 *
    // 74 = 382.
    const float height = kPad + (kTopRows + 3) * kStep;
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, 24});
    rect->SetSizeDelta({kWidth, height});
    const Ref<KuvoLabView> view = root.AddComponent<KuvoLabView>();

    // Above the block: the sub-panels, each one closed until its tab opens it.
    SceneObject& panels = Style::AddRect(root, "panels", {0, 1}, {1, 1}, {0.5f, 0}, {0, kPad}, {0, 0});
    // This holder has no height and lies 12 above the block. The sub-panels stand on it by their
    // lower edge and so open upward, clear of the tabs.
    view->panels = panels.GetTransform();

    SceneObject& main = Style::AddFill(root, "mainPanel");
    Style::AddPanelFrame(main);
    view->mainPanel = main.GetTransform();

    // `top` is the upper edge of the next row: -6 here, -154 after the two tab rows and -228 after
    // the bottom tabs.
    float top = -kPad / 2;
    ToggleGroup& topGroup = AddTabRow(main, "topGroup", top, kTopRows);
    view->topGroup = &topGroup;
    int i = 0;
    for (const SubPanel& sub : kSubPanels) {
        // All sub-panels are made together with the view, so their templates have to be registered
        // before the view is instantiated.
        const Ref<SceneObject> opened = Resources::Instantiate(BaseView::TemplatePath(sub.view), panels.GetTransform());
        opened->SetActive(false);
        // The remainder gives the column and the whole-number quotient the row: entry 5,
        // `paintTab`, goes to column 1 of the second row, at y = -32 - 74 = -106.
        Toggle& tab = AddTab(topGroup.GetObject(), sub.tab, sub.label,
                             {ColumnX(i % kColumns), -kRow / 2 - static_cast<float>(i / kColumns) * kStep});
        // Compared as a `string_view`, because `==` on two C strings would compare their
        // addresses.
        const bool isActor = std::string_view(sub.view) == "ActorPanel";
        tab.changed.Add([view, opened, isActor, toggle = Ref<Toggle>(&tab)](bool isOn) {
            // The actor panel, switched on so that it hears the lab, shows itself on the lab's request.
            if (isActor) {
                // Switched on before `BtnActor` posts its event, since the panel has to be active
                // to receive it. Going off, `BtnActor` posts nothing and the panel is closed right
                // after.
                if (isOn && opened) opened->SetActive(true);
                view->BtnActor(toggle);
                if (!isOn && opened) opened->SetActive(false);
            } else if (opened) {
                opened->SetActive(isOn);
            }
        });
        ++i;
    }
    top -= kTopRows * kStep;

    // A separate group from the top row, so a bottom tab can be on beside an open sub-panel.
    // Within the row, switching one tab on switches another off, and that one's handler runs with
    // false.
    ToggleGroup& btmGroup = AddTabRow(main, "btmGroup", top, 1);
    view->btmGroup = &btmGroup;
    SceneObject& bottom = btmGroup.GetObject();
    AddTab(bottom, "testTog", "测试", {ColumnX(0), -kRow / 2}).changed.Add([view](bool isOn) {
        view->OnTestTogValueChange(isOn);
    });
    AddTab(bottom, "effectTog", "添加特效", {ColumnX(1), -kRow / 2}).changed.Add([view](bool isOn) {
        view->OnAddEffectTogValueChange(isOn);
    });
    AddTab(bottom, "loadSceneTog", "载入场景", {ColumnX(2), -kRow / 2}).changed.Add([view](bool isOn) {
        view->OnEnterLoadScene(isOn);
    });
    AddTab(bottom, "runSceneTog", "运行场景", {ColumnX(3), -kRow / 2}).changed.Add([view](bool isOn) {
        view->OnChangeRunScene(isOn);
    });
    top -= kStep;

    // The centre of the first button row, -228 - 32 = -260; the second lies one step lower at
    // -334.
    const float buttons = top - kRow / 2;
    AddPress(main, "hideBtn", "收起", {ColumnX(0), buttons}).clicked.Add([view] { view->BtnHide(); });
    AddPress(main, "resetBtn", "重置", {ColumnX(1), buttons}).clicked.Add([view] { view->BtnReset(); });
    AddPress(main, "downBtn", "更新资源", {ColumnX(2), buttons}).clicked.Add([view] { view->BtnDown(); });
    AddPress(main, "planeBtn", "图片平面", {ColumnX(3), buttons}).clicked.Add([view] { view->BtnCreatePlane(); });
    const float more = buttons - kStep;
    AddPress(main, "animBtn", "动画视图", {ColumnX(0), more}).clicked.Add([view] { view->BtnAnimView(); });
    Button& ik = AddPress(main, "ikBtn", "新ik启用", {ColumnX(1), more});
    // The label is found once, inactive objects included, and kept by the handler, which has its
    // text changed at each press.
    ik.clicked.Add([view, label = Ref<Text>(ik.GetObject().GetComponentInChildren<Text>(Inactive::Include))] {
        view->OnChangeIK(label);
    });
    Toggle& leftBar = TemplateParts::AddSwitch(main, "leftBarTog", "左栏", {0, 1},
                                               {(ColumnX(2) + ColumnX(3)) / 2, more}, {2 * kCol + kPad, kRow}, true);
    leftBar.changed.Add([view](bool isOn) { view->OnLeftbarEnableTogChange(isOn); });

    // Folded away: only this, where the block's first button was.
    SceneObject& show = Style::AddRect(root, "btnShowUI", {0, 0}, {0, 0}, {0.5f, 0}, {ColumnX(0), 0}, {kCol, kRow});
    Style::AddCellBackground(show, ButtonDefines::click1Color);
    Style::AddLabel(show, "展开", Style::kTextSize).catchesPointer = false;
    // Hidden at first because the block starts unfolded; `BtnHide` and `Expand` then keep just one
    // of the two visible.
    show.SetActive(false);
    view->btnShowUI = show.GetTransform();
}

}  // namespace

// Ties the view names to their builders. `TemplatePath` is used here and where templates are
// instantiated, so the names must match those in `kSubPanels` exactly. The lab view's builder
// instantiates the seven others, so all of these have to be registered before the first lab view
// is made.
void RegisterLabPanelTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("ActorPanel"), BuildActorPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("ScenePanel"), BuildScenePanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("AssistPanel"), BuildAssistPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("SavePanel"), BuildSavePanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("ShotPanel"), BuildShotPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("PaintPanel"), BuildPaintPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("SettingPanel"), BuildSettingPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoLabView"), BuildKuvoLabView);
}

}  // namespace KuvoLab
