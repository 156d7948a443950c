// The templates of the editor's edge bars: the left tool bar and the bars of AR placement.

#include "ui/views/bar_templates.h"

#include <cmath>

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/views/ar_right_bar.h"
#include "ui/views/bottom_bar.h"
#include "ui/views/left_bar.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

// Every cell is square, so this one number sets the width of a column and the height of a row in
// all the strips built here.
constexpr float kBarCell = 76;  // A cell of an edge bar: an icon over a short label.
constexpr float kBarGap = 8;
// The distance from one cell's corner to the next one's. Column 2 begins at 8 + 2 * 84 = 176 and
// ends at 252, so a strip of three columns, 260 wide, keeps the same gap of 8 at its right edge.
constexpr float kPitch = kBarCell + kBarGap;
constexpr int kBarLabelSize = 16;
constexpr float kRowHeight = 56;

/// A cell at a column and row of a bar, counted from its top left: a rounded background, an icon and a label under it.
/// Without a label the icon fills the cell.
SceneObject& AddCell(SceneObject& strip, std::string name, int column, int row, std::string_view icon,
                     std::string label = {}) {
    // The cell hangs from the strip's top left corner, and y grows upwards, so lower rows have
    // more negative offsets: row 0 stands at -8 and row 1 at -92. Neither column nor row is
    // checked against the size of the strip.
    SceneObject& object =
        Style::AddRect(strip, std::move(name), {0, 1}, {0, 1}, {0, 1},
                       {kBarGap + kPitch * static_cast<float>(column), -kBarGap - kPitch * static_cast<float>(row)},
                       {kBarCell, kBarCell});
    Style::AddCellBackground(object, ButtonDefines::unSelectAColor);
    // With a label the icon gives up the lowest 36 percent of the cell; without one its rectangle
    // covers the whole cell and the glyph is drawn larger.
    SceneObject& glyph =
        Style::AddRect(object, "icon", {0, label.empty() ? 0.0f : 0.36f}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Style::AddIcon(glyph, icon, label.empty() ? Style::kIconSize + 4 : Style::kIconSize - 6);
    if (!label.empty()) {
        // The child exists only when there is a caption. Code that looks up "label" on a cell
        // depends on both this name and a label that is not empty.
        SceneObject& caption = Style::AddRect(object, "label", {0, 0.04f}, {1, 0.42f}, {0.5f, 0.5f}, {}, {});
        // The caption lies over the cell, so it must let the pointer through for presses to reach
        // the button or toggle on the cell itself.
        Style::AddLabel(caption, std::move(label), kBarLabelSize).catchesPointer = false;
    }
    return object;
}

/// A toggle on a cell, marked in the accent while it is on.
Ref<Toggle> AddToggle(SceneObject& cell) {
    // The mark is a child of its own and not a change of the cell's background, so the background
    // colour stays as it was set whichever state the toggle is in.
    SceneObject& on = Style::AddFill(cell, "on");
    on.GetTransform().SetSiblingIndex(1);
    const Ref<RawImage> mark = on.AddComponent<RawImage>();
    // The accent is copied field by field to replace its alpha: at 0.45 the cell still shows
    // through the mark.
    mark->color = Color{Style::kAccent.r, Style::kAccent.g, Style::kAccent.b, 0.45f};
    mark->cornerRadius = Style::kCellRadius;
    mark->catchesPointer = false;
    const Ref<Toggle> toggle = cell.AddComponent<Toggle>();
    toggle->SetMark(mark);
    return toggle;
}

// For cells whose object is not needed afterwards. A caller that must add children or read the
// caption uses AddCell and AddToggle separately, as the play cell does.
Ref<Toggle> AddToggleCell(SceneObject& strip, std::string name, int column, int row, std::string_view icon,
                          std::string label = {}) {
    return AddToggle(AddCell(strip, std::move(name), column, row, icon, std::move(label)));
}

// The button sits on the cell's own object, so the whole square takes the press and not just the
// icon.
Ref<Button> AddButtonCell(SceneObject& strip, std::string name, int column, int row, std::string_view icon,
                          std::string label = {}) {
    return AddCell(strip, std::move(name), column, row, icon, std::move(label)).AddComponent<Button>();
}

/// A framed panel of `columns` by `rows` cells.
SceneObject& AddStrip(SceneObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, int columns,
                      int rows) {
    // One gap more than the cells' pitches closes the frame evenly: 3 columns by 6 rows give 260
    // by 512.
    SceneObject& strip =
        Style::AddRect(parent, std::move(name), anchor, anchor, pivot, position,
                       {kBarGap + kPitch * static_cast<float>(columns), kBarGap + kPitch * static_cast<float>(rows)});
    Style::AddPanelFrame(strip);
    return strip;
}

/// A pop-out panel beside the bar, shown while `opener` is on.
SceneObject& AddPopOut(SceneObject& strip, std::string name, float top, Vec2 size, const Ref<Toggle>& opener) {
    // The panel's top left corner is tied to the strip's top right corner, 12 to the right, so it
    // follows the edge when the strip changes its width. `top` is negative to go down and normally
    // equals the y of the opener's row.
    SceneObject& panel = Style::AddRect(strip, std::move(name), {1, 1}, {1, 1}, {0, 1}, {12, top}, size);
    Style::AddPanelFrame(panel);
    // Hidden to match an opener that starts off. The handler below reacts to changes only, so an
    // opener that is on from the start would need its panel shown separately.
    panel.SetActive(false);
    // The handler holds a reference of its own, since `panel` is a local name that ends with this
    // function, and tests it before each use.
    opener->changed.Add([shown = Ref<SceneObject>(panel)](bool isOn) {
        if (shown) shown->SetActive(isOn);
    });
    return panel;
}

/// A label as a heading inside a pop-out.
void AddHeading(SceneObject& panel, std::string text, float top) {
    // The heading spans the panel's width and is 40 high. The fixed offsets in the selection
    // pop-out count on that height.
    SceneObject& heading = Style::AddRect(panel, "heading", {0, 1}, {1, 1}, {0.5f, 1}, {0, top}, {0, 40});
    Style::AddLabel(heading, std::move(text), kBarLabelSize + 2, {0.06f, 0.5f}).color = Style::kDimTextColor;
}

/// A text-only toggle of a pop-out, `width` wide, at a position from the panel's top left.
Ref<Toggle> AddTextToggle(SceneObject& parent, std::string name, std::string label, Vec2 position, float width) {
    // Wide and low, unlike the square cells, so positions inside a pop-out come from the caller
    // and not from the bar's pitch.
    SceneObject& cell = Style::AddRect(parent, std::move(name), {0, 1}, {0, 1}, {0, 1}, position, {width, kRowHeight});
    Style::AddCellBackground(cell, ButtonDefines::unSelectAColor);
    SceneObject& caption = Style::AddFill(cell, "label");
    Style::AddLabel(caption, std::move(label), kBarLabelSize + 2).catchesPointer = false;
    return AddToggle(cell);
}

// Pairs the value kept beside each toggle with the caption shown on it, so the two cannot drift
// apart when the table is reordered.
struct KindCell {
    pb::SetSelectionType::SelectionType type;
    const char* label;
};

// The first entry stands for every kind; it is never sent.
constexpr KindCell kKinds[] = {
    {pb::SetSelectionType::All, "所有"},       {pb::SetSelectionType::Actor, "角色"},
    {pb::SetSelectionType::Prop, "道具"},      {pb::SetSelectionType::Camera, "摄像机"},
    {pb::SetSelectionType::Light, "灯光"},     {pb::SetSelectionType::Scene, "场景"},
    {pb::SetSelectionType::Group, "组"},       {pb::SetSelectionType::Constraint, "约束"},
    {pb::SetSelectionType::Quad, "面片"},      {pb::SetSelectionType::Adsorb, "吸附"},
    {pb::SetSelectionType::Locator, "定位器"}, {pb::SetSelectionType::Effect, "特效"},
    {pb::SetSelectionType::Path, "路径"},      {pb::SetSelectionType::Note3D, "注释"},
    {pb::SetSelectionType::Ctrl, "控制器"},    {pb::SetSelectionType::Prefab, "预制体"},
    {pb::SetSelectionType::Ambient, "环境光"}, {pb::SetSelectionType::Wind, "风"},
    {pb::SetSelectionType::Point3D, "点"},
};

// The order matters: the index becomes part of the object's name and the position in
// `selectModeTog`.
constexpr const char* kModes[] = {"单选", "多选", "套索", "全部"};
// The index is the position in `shortcutTogs`, and the first entry is the one that starts on.
// Seven entries fill a row of four and a row of three.
constexpr const char* kSides[] = {"透视", "前", "后", "顶", "左", "右", "底"};

// `panel.selectModeParent` must be set already, because the pop-out binds itself to that toggle.
void BuildSelectionPopOut(SceneObject& strip, LeftPanel& panel) {
    constexpr int kColumns = 4;
    constexpr float kWidth = 110, kPad = 12;
    // Rounds up so that a partly filled last row still gets its space: 19 kinds in 4 columns give
    // (19 + 3) / 4 = 5 rows.
    const int kindRows = (static_cast<int>(std::size(kKinds)) + kColumns - 1) / kColumns;
    // From the top: heading, row of modes, two pads, heading, rows of kinds, pad. With 5 rows that
    // is 40 + 56 + 24 + 40 + 320 + 12 = 492. A change to the offsets used below has to be repeated
    // here.
    const float height = 40 + kRowHeight + 2 * kPad + 40 + static_cast<float>(kindRows) * (kRowHeight + kBarGap) + kPad;
    // Three pitches down is the top of row 3, where the opener stands. The width is 24 + 4 * 110 +
    // 3 * 8 = 488.
    SceneObject& popOut =
        AddPopOut(strip, "selectModePanel", -kBarGap - kPitch * 3,
                  {kPad * 2 + kColumns * kWidth + (kColumns - 1) * kBarGap, height}, panel.selectModeParent);
    AddHeading(popOut, "选择模式", -4);
    SceneObject& modes = Style::AddRect(popOut, "modes", {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {0, kRowHeight});
    const Ref<ToggleGroup> group = modes.AddComponent<ToggleGroup>();
    for (size_t i = 0; i < std::size(kModes); ++i) {
        const Ref<Toggle> toggle = AddTextToggle(modes, fmt::format("selectMode{}", i), kModes[i],
                                                 {kPad + static_cast<float>(i) * (kWidth + kBarGap), 0}, kWidth);
        // The modes exclude each other through the group. The kinds further down get no group, so
        // several of them can be on together.
        toggle->SetGroup(group);
        panel.selectModeTog.push_back(toggle);
    }
    AddHeading(popOut, "可选类型", -40 - kRowHeight - kPad);
    // Its top is at -148: the second heading starts at -108 and is 40 high.
    SceneObject& kinds = Style::AddRect(popOut, "kinds", {0, 1}, {1, 1}, {0.5f, 1}, {0, -80 - kRowHeight - kPad},
                                        {0, static_cast<float>(kindRows) * (kRowHeight + kBarGap)});
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        // Fills row by row: entry 7 falls in column 3 of row 1, at x = 12 + 3 * 118 = 366 and y =
        // -64.
        const float x = kPad + static_cast<float>(i % kColumns) * (kWidth + kBarGap);
        // The quotient is unsigned, so it is turned into a float before the minus sign; negating
        // it first would wrap round to a huge number.
        const float y = -static_cast<float>(i / kColumns) * (kRowHeight + kBarGap);
        // The name follows the enum value and not the index, as in "sType_Actor", so moving an
        // entry in the table does not rename its object.
        const std::string name = fmt::format("sType_{}", pb::SetSelectionType::SelectionType_Name(kKinds[i].type));
        panel.sTypeTogs.push_back({AddTextToggle(kinds, name, kKinds[i].label, {x, y}, kWidth), kKinds[i].type});
    }
}

// `panel.viewTog` must be set before this runs. The panel is given no height, since the fitter
// works it out from the stacked children.
void BuildViewPopOut(SceneObject& strip, LeftPanel& panel) {
    constexpr float kWidth = 300, kPad = 12;
    // A column that grows with the list and shrinks when the fixed sides hide.
    SceneObject& popOut = AddPopOut(strip, "viewPanel", -kBarGap - kPitch, {kWidth + 2 * kPad, 0}, panel.viewTog);
    // The frame's own layers fill the column; only the list and the sides are stacked.
    for (const Ref<Transform>& frame : popOut.GetTransform().Children()) {
        // This must happen before the heading, the list and the sides are added: the children are
        // still just the frame's layers here, and a later pass would take the real content out of
        // the stack too.
        frame->GetObject().AddComponent<LayoutHint>()->ignored = true;
    }
    const Ref<LinearLayout> column = popOut.AddComponent<LinearLayout>();
    column->direction = LinearLayout::Direction::Vertical;
    column->spacing = kBarGap;
    column->padding = {kPad, kPad, 4, kPad};
    column->fillAcross = true;
    popOut.AddComponent<SizeFitter>()->fitHeight = true;
    AddHeading(popOut, "视图", 0);

    // The list has a layout and a fitter of its own, so its height follows its rows, and the outer
    // column then follows the list.
    SceneObject& list = Style::AddRect(popOut, "viewLayout", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {kWidth, 0});
    const Ref<LinearLayout> layout = list.AddComponent<LinearLayout>();
    layout->direction = LinearLayout::Direction::Vertical;
    layout->spacing = 6;
    list.AddComponent<SizeFitter>()->fitHeight = true;
    // The one row made here is the pattern given to DynamicLayout as `btnItem`, with the list as
    // its parent. Its children are told apart by name, "selectbg" and "btnTe".
    SceneObject& item = Style::AddRect(list, "item", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {kWidth, kRowHeight});
    Style::AddCellBackground(item, ButtonDefines::click1Color);
    item.AddComponent<Button>();
    SceneObject& selected = Style::AddFill(item, "selectbg");
    Style::AddCellBackground(selected, Style::kAccent);
    // The highlight covers the whole row and would otherwise take the presses meant for the row's
    // button.
    selected.GetComponent<Picture>()->catchesPointer = false;
    SceneObject& caption = Style::AddFill(item, "btnTe", 14);
    Style::AddLabel(caption, "", Style::kTextSize, {0, 0.5f}).catchesPointer = false;
    const Ref<DynamicLayout> views = list.AddComponent<DynamicLayout>();
    views->btnParent = list.GetTransform();
    views->btnItem = item;
    panel.viewLayout = views;

    // The fixed sides of the free view, two levels below their group.
    constexpr float kSidesHeight = 2 * kRowHeight + kBarGap;
    // The heading and both rows of sides share one object, so hiding it removes them from the
    // column in one step. Its height is 40 + 120 = 160.
    SceneObject& group =
        Style::AddRect(popOut, "shortcutGroup", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {kWidth, 40 + kSidesHeight});
    AddHeading(group, "固定视角", 0);
    SceneObject& sides = Style::AddRect(group, "sides", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kSidesHeight});
    const Ref<ToggleGroup> sideGroup = sides.AddComponent<ToggleGroup>();
    // Four toggles and three gaps fill the width exactly: (300 - 24) / 4 = 69.
    constexpr float kSideWidth = (kWidth - 3 * kBarGap) / 4;
    for (size_t i = 0; i < std::size(kSides); ++i) {
        const Vec2 at{static_cast<float>(i % 4) * (kSideWidth + kBarGap),
                      -static_cast<float>(i / 4) * (kRowHeight + kBarGap)};
        const Ref<Toggle> toggle = AddTextToggle(sides, fmt::format("side{}", i), kSides[i], at, kSideWidth);
        toggle->SetGroup(sideGroup);
        panel.shortcutTogs.push_back(toggle);
    }
    // Done after every side has joined the group, so the perspective view is the one marked at the
    // start.
    panel.shortcutTogs[0]->SetOnSilently(true);
}

// The order is fixed by dependencies: first the cells and their starting states, then the
// pop-outs, which need their openers, then the handlers, and last the link from the bar to its
// panel.
void BuildLeftBar(SceneObject& root) {
    constexpr int kColumns = 3, kRows = 6;
    root.AddComponent<RectTransform>()->Stretch();
    const Ref<LeftBar> bar = root.AddComponent<LeftBar>();

    SceneObject& strip = AddStrip(root, "LeftPanel", {0, 1}, {0, 1}, {0, -Style::kBelowTopRows}, kColumns, kRows);
    // No hook runs while the template is built, so the panel binds itself only once every field below is set.
    const Ref<LeftPanel> made = strip.AddComponent<LeftPanel>();
    LeftPanel& panel = *made;
    SceneObject& ik = AddCell(strip, "btnIk", 0, 0, "gesture", "混合");
    panel.btnIk = ik.AddComponent<Button>();
    // The caption is kept beside the button so that the panel can rewrite it later. The lookup
    // works because this cell was given a label.
    panel.ikText = ik.GetTransform().Find("label")->GetObject().GetComponent<Text>();
    SceneObject& coord = AddCell(strip, "btnCoord", 1, 0, "language", "本地坐标");
    panel.btnCoord = coord.AddComponent<Button>();
    panel.coordText = coord.GetTransform().Find("label")->GetObject().GetComponent<Text>();

    // With a selection the gizmo's modes stand here; with none, the view, the mini view and the selection rules.
    SceneObject& modes = Style::AddFill(strip, "gizmoModes");
    // The three modes hang from a common child, so they can be shown or hidden as one. They use
    // the strip's own grid and take the same places in column 0, rows 1 to 3, as the view, mini
    // view and selection toggles.
    const Ref<ToggleGroup> modeGroup = modes.AddComponent<ToggleGroup>();
    panel.moveTog = AddToggleCell(modes, "moveTog", 0, 1, "open_with", "移动");
    panel.rotateTog = AddToggleCell(modes, "rotateTog", 0, 2, "3d_rotation", "旋转");
    panel.scaleTog = AddToggleCell(modes, "scaleTog", 0, 3, "aspect_ratio", "缩放");
    // Moving, rotating and scaling exclude one another, and moving is the one that starts on.
    for (const Ref<Toggle>& toggle : {panel.moveTog, panel.rotateTog, panel.scaleTog}) toggle->SetGroup(modeGroup);
    panel.moveTog->SetOnSilently(true);
    // This toggle and `selectModeParent` open the two pop-outs, whose heights are worked out from
    // rows 1 and 3. Moving either cell means changing the offset in its pop-out's builder as well.
    panel.viewTog = AddToggleCell(strip, "viewTog", 0, 1, "videocam", "视图");
    panel.miniTog = AddToggleCell(strip, "miniTog", 0, 2, "picture_in_picture", "小窗");
    panel.selectModeParent = AddToggleCell(strip, "selectModeParent", 0, 3, "highlight_alt", "选择");
    // Each gizmo mode's own space: on is the target's axes.
    panel.moveSelectTog = AddToggleCell(strip, "moveSelectTog", 1, 1, "gps_fixed", "移动局部");
    panel.rotateSelectTog = AddToggleCell(strip, "rotateSelectTog", 1, 2, "gps_fixed", "旋转局部");
    panel.scaleSelectTog = AddToggleCell(strip, "scaleSelectTog", 1, 3, "gps_fixed", "缩放局部");
    // Rotating and scaling start in the target's own axes, while moving is left off and so starts
    // outside them.
    panel.rotateSelectTog->SetOnSilently(true);
    panel.scaleSelectTog->SetOnSilently(true);

    panel.selectAllBtn = AddButtonCell(strip, "selectAllBtn", 2, 0, "select_all", "全选");
    panel.boxShowBtn = AddButtonCell(strip, "boxShowBtn", 2, 1, "filter_center_focus", "框显");
    // The outliner and the channel box have their named buttons in the top row; here they are icons alone.
    panel.daGaneTog = AddToggleCell(strip, "daGaneTog", 2, 2, "account_tree");
    panel.chanelTog = AddToggleCell(strip, "chanelTog", 2, 3, "tune");
    panel.undoBtn = AddButtonCell(strip, "undoBtn", 0, 4, "undo", "撤销");
    panel.redoBtn = AddButtonCell(strip, "redoBtn", 1, 4, "redo", "重做");
    // Built in two steps because the cell is still needed as the parent of the small bar below.
    SceneObject& play = AddCell(strip, "playTog", 2, 4, "play_arrow", "播放");
    panel.playTog = AddToggle(play);
    // A strip 36 wide and 4 high, centred 4 above the cell's lower edge. It starts hidden and is
    // separate from the toggle's own mark.
    SceneObject& playing = Style::AddRect(play, "select", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 4}, {36, 4});
    Style::AddCellBackground(playing, Style::kAccent, 2);
    playing.GetComponent<Picture>()->catchesPointer = false;
    playing.SetActive(false);
    panel.switchLockIkTog = AddToggleCell(strip, "switchLockIkTog", 0, 5, "lock", "锁定IK");
    panel.switchSkinTog = AddToggleCell(strip, "switchSkinTog", 1, 5, "accessibility", "蒙皮");
    // Set before the handler for this toggle is attached, so the starting state cannot call into
    // the panel.
    panel.switchSkinTog->SetOnSilently(true);
    panel.switchOutlineTog = AddToggleCell(strip, "switchOutlineTog", 2, 5, "border_outer", "描边");
    // The camera's own history; kept for a layout that shows it.
    AddButtonCell(strip, "UndoCameraBtn", 2, 5, "undo", "镜头撤销");
    AddButtonCell(strip, "RedoCameraBtn", 2, 5, "redo", "镜头重做");

    // Both builders read toggles from `panel`, so they come after the cells that fill those
    // fields.
    BuildSelectionPopOut(strip, panel);
    BuildViewPopOut(strip, panel);

    // Each handler copies this reference and tests it before the call, so it does not rely on the
    // local `made`.
    const Ref<LeftPanel> kept = made;
    // The toggles that the template binds itself.
    made->switchLockIkTog->changed.Add([kept](bool) {
        if (kept) kept->OnSwitchLockIK();
    });
    made->switchSkinTog->changed.Add([kept](bool) {
        if (kept) kept->OnSwitchSkin();
    });
    made->switchOutlineTog->changed.Add([kept](bool) {
        if (kept) kept->OnOutlineTogChange();
    });
    // The bar receives the panel once all its fields and handlers are in place.
    bar->leftPanel = made;
}

// `name` becomes the name of the cell's object, and `isToggle` decides which of the two controls
// is put on it.
struct ArControl {
    const char* name;
    const char* icon;
    const char* label;
    bool isToggle;
};

// The position in the table decides the place, two to a row: entry 3, "sizeTog", stands in column
// 1 of row 1.
constexpr ArControl kArControls[] = {
    {"quitBtn", "close", "退出AR", false},
    {"locatorBtn", "my_location", "定位", false},
    {"shotBtn", "photo_camera", "拍照", false},
    {"sizeTog", "fullscreen", "大小", true},
    {"videoTog", "fiber_manual_record", "录屏", true},
    {"shadowTog", "brightness_4", "阴影", true},
    {"dirTog", "face", "朝向", true},
    {"animTog", "directions_run", "动画", true},
    {"bgTog", "wallpaper", "背景", true},
};

void BuildArRightBar(SceneObject& root) {
    constexpr int kColumns = 2;
    // Rounded up: 9 controls give (9 + 1) / 2 = 5 rows, the last with a single cell. A longer
    // table makes the frame grow by itself.
    constexpr int kRows = (std::size(kArControls) + kColumns - 1) / kColumns;
    // The bar's own rectangle ends where the main view's column of buttons begins, so the strip that hugs its right
    // edge stands beside that column, hanging below the top rows as the side columns do.
    constexpr float kOverlayColumn = Style::kCell + 2 * Style::kGap + 8 + 12;
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->Stretch();
    // Moves only the right edge inwards; the other three stay at the parent's edges.
    rect->SetOffsets({0, 0}, {-kOverlayColumn, 0});
    SceneObject& strip = AddStrip(root, "parent", {1, 1}, {1, 1}, {0, -Style::kBelowTopRows}, kColumns, kRows);
    for (size_t i = 0; i < std::size(kArControls); ++i) {
        const ArControl& control = kArControls[i];
        SceneObject& cell = AddCell(strip, control.name, static_cast<int>(i % kColumns), static_cast<int>(i / kColumns),
                                    control.icon, control.label);
        if (control.isToggle) {
            AddToggle(cell);
        } else {
            cell.AddComponent<Button>();
        }
    }
    // No references are handed over here, unlike with LeftPanel, so the names from the table are
    // what tells the cells apart.
    root.AddComponent<ArRightBar>();
}

void BuildBottomBar(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    // Stretched along the lower edge. With the pivot on that edge, the 48 of height goes upwards
    // into the screen.
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetSizeDelta({0, 48});
    Style::AddCellBackground(root, Style::kBarColor, 0);
    // The version takes the left 30 percent and the message the rest, so the two lines cannot run
    // into the same rectangle at any width.
    SceneObject& version = Style::AddRect(root, "versionTe", {0, 0}, {0.3f, 1}, {0.5f, 0.5f}, {}, {});
    Text& versionText = Style::AddLabel(version, "", kBarLabelSize, {0.05f, 0.5f});
    versionText.color = Style::kDimTextColor;
    SceneObject& message = Style::AddRect(root, "cmdTe", {0.3f, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Text& messageText = Style::AddLabel(message, "", kBarLabelSize + 2, {0.02f, 0.5f});
    const Ref<BottomBar> bar = root.AddComponent<BottomBar>();
    // Both texts start empty, and BottomBar fills them through these two references.
    bar->versionTe = versionText;
    bar->cmdTe = messageText;
}

}  // namespace

// The builders have internal linkage, so other code reaches them only through the paths registered
// here.
void RegisterBarTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("LeftBar"), BuildLeftBar);
    Resources::RegisterTemplate(BaseView::TemplatePath("ArRightBar"), BuildArRightBar);
    Resources::RegisterTemplate(BaseView::TemplatePath("BottomBar"), BuildBottomBar);
}

}  // namespace KuvoLab
