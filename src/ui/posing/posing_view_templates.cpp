// The templates of the posing views: the diagrams of the hand, the foot, the face and the body, the slider lists of
// the drive modes and the face mix, the cloth view, and the two floating panels of drives and morphs.

#include "ui/posing/posing_view_templates.h"

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "ui/posing/control_panel_dynamic_view.h"
#include "ui/posing/control_panel_face_mix_view.h"
#include "ui/posing/control_panel_foot_view.h"
#include "ui/posing/control_panel_hand_view.h"
#include "ui/posing/control_panel_head_view.h"
#include "ui/posing/control_panel_mouth_view.h"
#include "ui/posing/control_panel_pose_mix_view.h"
#include "ui/posing/control_panel_templates.h"
#include "ui/posing/diy_mix_view.h"
#include "ui/posing/drive_panel.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using namespace Style;

// Slider rows stand one below the other, this far apart from top to top.
constexpr float kRowPitch = 92.369995f;
constexpr float kRowHeight = 64;
constexpr float kListWidth = 720;

/// A list that scrolls up and down: a masked viewport and its content, on which rows stack from the top. Returns
/// the content.
SceneObject& AddList(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                     Vec2 size) {
    SceneObject& viewport = AddRect(parent, std::move(name), anchorMin, anchorMax, pivot, position, size);
    // Clear, but it takes the drags that scroll the list between the rows and below them.
    AddCellBackground(viewport, Color{0, 0, 0, 0});
    viewport.AddComponent<RectMask>();
    SceneObject& content = AddRect(viewport, "content", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 0});
    LinearLayout& layout = *content.AddComponent<LinearLayout>();
    layout.direction = LinearLayout::Direction::Vertical;
    layout.spacing = kRowPitch - kRowHeight;
    layout.alignment = {0.5f, 1};
    ScrollView& scroll = *viewport.AddComponent<ScrollView>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.viewport = viewport.GetComponent<RectTransform>();
    scroll.horizontal = false;
    scroll.vertical = true;
    return content;
}

RectTransform& RectOf(SceneObject& object) { return *object.GetComponent<RectTransform>(); }

/// A row of the kit's buttons, as made in code, placed at the top of `parent`.
Ref<ButtonGroup> AddButtonRow(SceneObject& parent, std::string name, Vec2 position) {
    const Ref<SceneObject> row = Resources::Instantiate("Prefab/UIPrefabs/ButtonGroup", parent.GetTransform());
    row->name = std::move(name);
    RectTransform& rect = RectOf(*row);
    rect.SetAnchors({0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition(position);
    return row->GetComponent<ButtonGroup>();
}

/// The corner grids and the centre of a sub-view. A grid lays its buttons out to the right of its pivot, so those of
/// the right corners start one grid's width in from the edge.
SceneObject& AddFrame(SceneObject& view) {
    SceneObject& center = AddSubViewFrame(view);
    for (const char* corner : {"round/rightup", "round/rightdown"}) {
        RectTransform& grid = *view.GetTransform().Find(corner)->GetObject().GetComponent<RectTransform>();
        grid.SetAnchoredPosition({-grid.SizeDelta().x, 0});
    }
    return center;
}

// ---- Hand and foot

/// The frame of a limb: the corner grids, and the diagram that the other side mirrors ("right/normal/center"), with
/// the way back to the body and the switch to the other side above it, between the top corners.
SceneObject& AddLimbFrame(SceneObject& view, const std::string& toOtherSide) {
    AddFrame(view);
    SceneObject& right = AddFill(view, "right");
    SceneObject& normal = AddFill(right, "normal");
    SceneObject& center = AddRect(normal, "center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {560, 680});
    AddTextHandle(center, "切换至躯干", {-90, 300});
    AddTextHandle(center, toOtherSide, {90, 300});
    return center;
}

/// The drive mode's column of sliders over the diagram; hidden until the mode is on.
Ref<SceneObject> AddDrivePanel(SceneObject& view, Ref<Transform>& content) {
    // Between the mode buttons at the top and the switches at the bottom, so that both stay in reach.
    constexpr float kTop = 2 * 56 + 3 * 2.71f + 8, kBottom = 56 + 2 * 2.71f + 8;
    SceneObject& panel =
        AddRect(view, "drivePanel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (kBottom - kTop) / 2}, {0, -kTop - kBottom});
    AddCellBackground(panel, kPanelColor, kPanelRadius);
    SceneObject& list = AddList(panel, "list", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * kGap, -2 * kGap});
    // The view only adds the sliders, so the column is as tall as they are and a hand's ten scroll in a short panel.
    list.AddComponent<SizeFitter>()->fitHeight = true;
    content = list.GetTransform();
    panel.SetActive(false);
    return panel;
}

template <class View>
View& FinishLimb(SceneObject& view, SceneObject& center) {
    Ref<Transform> content;
    const Ref<SceneObject> drive = AddDrivePanel(view, content);
    View& limb = *view.AddComponent<View>();
    limb.round = view.GetTransform().Find("round")->GetObject().GetComponent<RectTransform>();
    limb.center = center.GetComponent<RectTransform>();
    limb.drivePanel = drive;
    limb.drivePanelCenter = content;
    return limb;
}

/// A joint of a hand or foot: a square handle, which shows when the figure lacks it, small enough for the joints
/// of one finger to stand apart.
void AddJoint(SceneObject& center, const std::string& name, Vec2 position) {
    SceneObject& joint = AddQuadHandle(center, name, position);
    RectOf(joint).SetSizeDelta({48, 48});
}

}  // namespace

void ControlPanelHandView::BuildTemplate(SceneObject& view) {
    SceneObject& center = AddLimbFrame(view, std::string(kTraits.sideParameter));
    // The right hand from above, its palm at the bottom: the thumb slants out to the left, the fingers stand up side
    // by side from their root joint to their tip, and each finger's IK control sits above its tip.
    AddJoint(center, "Root", {0, -250});
    constexpr struct {
        const char* name;
        float x, y, dx, dy;
    } kFingers[] = {
        {"Thumb", -120, -200, -28, 52}, {"Index", -96, -110, 0, 56}, {"Middle", -32, -95, 0, 56},
        {"Ring", 32, -105, 0, 56},      {"Pincky", 96, -130, 0, 54},
    };
    for (int finger = 0; finger < 5; ++finger) {
        const auto& f = kFingers[finger];
        for (int joint = 1; joint <= 4; ++joint) {
            const float step = static_cast<float>(joint - 1);
            AddJoint(center, fmt::format("{}{}", f.name, joint), {f.x + f.dx * step, f.y + f.dy * step});
        }
        AddCircleHandle(center, fmt::format("Finger{}", finger), {f.x + f.dx * 4.3f, f.y + f.dy * 4.3f});
    }
    // The finger mapping's limits are taken from the pose the hand has now.
    AddTextHandle(center, "保存最小", {-90, -330});
    AddTextHandle(center, "保存最大", {90, -330});
    FinishLimb<ControlPanelHandView>(view, center);
}

void ControlPanelFootView::BuildTemplate(SceneObject& view) {
    SceneObject& center = AddLimbFrame(view, std::string(kTraits.sideParameter));
    // The left foot from above: the heel at the bottom, the big toe on the right, each toe from its root joint out.
    AddJoint(center, "Heel", {0, -300});
    AddJoint(center, "Foot", {0, -220});
    AddJoint(center, "ToeBase", {0, -120});
    constexpr struct {
        const char* name;
        float x, y;
    } kToes[] = {
        {"Index", 128, -40}, {"Middle", 64, -30}, {"Ring", 0, -35}, {"Pincky", -64, -50}, {"ExtraFinger", -128, -70}};
    for (const auto& toe : kToes) {
        for (int joint = 1; joint <= 4; ++joint) {
            AddJoint(center, fmt::format("{}{}", toe.name, joint), {toe.x, toe.y + 56 * static_cast<float>(joint - 1)});
        }
    }
    FinishLimb<ControlPanelFootView>(view, center);
}

// ---- Head and mouth

namespace {

/// The face's points from the front: brows, eyes, nose, mouth, cheeks and chin.
constexpr Vec2 kFacePoints[] = {
    {-160, 200}, {-60, 215}, {60, 215}, {160, 200}, {-140, 115}, {-55, 115}, {55, 115}, {140, 115},
    {0, 30},     {-95, -70}, {0, -45},  {95, -70},  {0, -125},   {-215, 0},  {215, 0},  {0, -230},
};

template <class View>
void BuildFaceView(SceneObject& view) {
    SceneObject& center = AddFrame(view);
    SceneObject& face = AddRect(center, "face", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {540, 600});
    for (int point = 0; point < static_cast<int>(std::size(kFacePoints)); ++point) {
        AddQuadHandle(face, std::to_string(point + 1), kFacePoints[point]);
    }
    View& points = *view.AddComponent<View>();
    points.round = view.GetTransform().Find("round")->GetObject().GetComponent<RectTransform>();
    points.center = center.GetComponent<RectTransform>();
}

}  // namespace

void ControlPanelHeadView::BuildTemplate(SceneObject& view) { BuildFaceView<ControlPanelHeadView>(view); }
void ControlPanelMouthView::BuildTemplate(SceneObject& view) { BuildFaceView<ControlPanelMouthView>(view); }

// ---- Pose mix

void ControlPanelPoseMixView::BuildTemplate(SceneObject& view) {
    SceneObject& center = AddFrame(view);
    // The figure from the front, its right side on the left.
    constexpr struct {
        const char* name;
        Vec2 at;
    } kControls[] = {
        {"Head", {0, 250}},          {"Spine", {0, 110}},
        {"Body", {0, -10}},          {"RightShoulder", {-90, 170}},
        {"LeftShoulder", {90, 170}}, {"RightArmBend", {-170, 60}},
        {"LeftArmBend", {170, 60}},  {"RightHand", {-230, -60}},
        {"LeftHand", {230, -60}},    {"RightFoot", {-70, -270}},
        {"LeftFoot", {70, -270}},
    };
    for (const auto& control : kControls) AddCircleHandle(center, control.name, control.at);
    ControlPanelPoseMixView& mix = *view.AddComponent<ControlPanelPoseMixView>();
    mix.round = view.GetTransform().Find("round")->GetObject().GetComponent<RectTransform>();
    mix.center = center.GetComponent<RectTransform>();
}

// ---- Face mix

void ControlPanelFaceMixView::BuildTemplate(SceneObject& view) {
    view.AddComponent<RectTransform>()->Stretch();
    // As tall as the view, so that the list scrolls inside the panel rather than running out of it.
    SceneObject& body =
        AddRect(view, "body", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {kListWidth + 2 * kGap, -2 * kGap});
    const Ref<ButtonGroup> tabs = AddButtonRow(body, "tabs", {kGap, -kGap});
    const Ref<ButtonGroup> all = AddButtonRow(body, "all", {kGap, -2 * kGap - kCell});
    SceneObject& content = AddList(body, "list", {0, 0}, {1, 1}, {0.5f, 1}, {0, -2 * (kCell + kGap) - kGap},
                                   {-2 * kGap, -2 * (kCell + kGap) - 2 * kGap});
    ControlPanelFaceMixView& mix = *view.AddComponent<ControlPanelFaceMixView>();
    mix.driveButtons = tabs;
    mix.driveButtons1 = all;
    mix.dirveContent = content.GetComponent<RectTransform>();
}

// ---- Cloth

namespace {

// The cloth card: its switches on top, the bone list below them and, while a cloth is picked, its settings under
// a shorter list, each row as wide as a settings row. Short enough, then, to stand above the panel on a phone held
// upright, clear of the tool column.
constexpr float kSettingsRowWidth = 795.36f;
constexpr float kLongBoneList = 300;
constexpr float kShortBoneList = 160;
constexpr float kSettingsHeight = 3 * kCell + 4 * kGap;
constexpr float kClothCardWidth = kSettingsRowWidth + 4 * kGap;
// Without the settings, as wide as its four switches.
constexpr float kClothCardNarrow = 4 * kCell + 5 * kGap;
constexpr float kBoneListTop = kCell + 2 * kGap;

}  // namespace

void ControlPanelDynamicView::BuildTemplate(SceneObject& view) {
    RectTransform& rect = *view.GetOrAddComponent<RectTransform>();
    rect.SetAnchors({0, 1});
    rect.SetPivot({1, 1});
    AddPanelFrame(view);
    const Ref<ButtonGroup> top = AddButtonRow(view, "top", {kGap, -kGap});
    SceneObject& list =
        AddRect(view, "bones", {0, 1}, {1, 1}, {0.5f, 1}, {0, -kBoneListTop}, {-2 * kGap, kLongBoneList});
    AddCellBackground(list, kPanelColor, kPanelRadius);
    list.AddComponent<RectMask>();
    SceneObject& center = AddRect(list, "content", {0, 1}, {1, 1}, {0, 1}, {}, {0, 0});
    ScrollView& scroll = *list.AddComponent<ScrollView>();
    scroll.content = center.GetComponent<RectTransform>();
    scroll.viewport = list.GetComponent<RectTransform>();
    scroll.horizontal = false;

    SceneObject& extraRoot =
        AddRect(view, "extraRoot", {0, 1}, {0, 1}, {0, 1}, {}, {kSettingsRowWidth + 2 * kGap, kSettingsHeight});
    AddCellBackground(extraRoot, kPanelColor, kPanelRadius);
    SceneObject& extra = AddFill(extraRoot, "extra", kGap);

    ControlPanelDynamicView& dynamic = *view.AddComponent<ControlPanelDynamicView>();
    dynamic.topGroup = top;
    dynamic.center = center.GetComponent<RectTransform>();
    dynamic.extra = extra.GetComponent<RectTransform>();
    dynamic.extraRoot = extraRoot.GetComponent<RectTransform>();
    dynamic.scrollRect = list.GetComponent<ScrollView>();
    dynamic.withoutSettings = {{kClothCardNarrow, kBoneListTop + kLongBoneList + kGap}, kLongBoneList};
    dynamic.withSettings = {{kClothCardWidth, kBoneListTop + kShortBoneList + kSettingsHeight + 2 * kGap},
                            kShortBoneList};
    dynamic.ShowOrHideExtra(false);
    // It starts hidden: the panel shows it beside its current view when asked, once its rows exist.
    view.SetActive(false);
}

// ---- The floating panels

namespace {

/// The frame of a floating panel on the right, with its title.
SceneObject& AddPanel(SceneObject& root, std::string_view title, Vec2 size) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    // Clear of the right column of view buttons.
    rect.SetAnchors({1, 0.5f});
    rect.SetPivot({1, 0.5f});
    rect.SetAnchoredPosition({-140, 0});
    rect.SetSizeDelta(size);
    AddPanelFrame(root);
    SceneObject& header = AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kCell});
    AddLabel(header, std::string(title), kTitleSize);
    return root;
}

void BuildDrivePanel(SceneObject& root) {
    AddPanel(root, "驱动", {kListWidth + 4 * kGap, 1000});
    const Ref<ButtonGroup> close = AddButtonRow(root, "leftBtnGroup", {kGap, -kCell - kGap});
    SceneObject& content = AddList(root, "list", {0, 0}, {1, 1}, {0.5f, 1}, {0, -2 * kCell - 2 * kGap},
                                   {-2 * kGap, -2 * kCell - 3 * kGap});
    DrivePanel& panel = *root.AddComponent<DrivePanel>();
    panel.leftBtnGroup = close;
    panel.center = content.GetComponent<RectTransform>();
}

/// An icon button of the morph panel's bottom right corner.
SceneObject& AddIconButton(SceneObject& parent, std::string name, std::string_view icon, Vec2 position) {
    SceneObject& button = AddRect(parent, std::move(name), {1, 0}, {1, 0}, {1, 0}, position, {kCell, kCell});
    AddCellBackground(button, ButtonDefines::unSelectAColor);
    SceneObject& glyph = AddFill(button, "icon");
    AddIcon(glyph, icon).catchesPointer = false;
    button.AddComponent<Button>();
    return button;
}

void BuildDiyMixView(SceneObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    // The list fills the panel below its tab strip; the buttons sit in a bar at the bottom.
    SceneObject& main = AddRect(root, "ControlPanelMain", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-140, 0},
                                {800 + 4 * kGap, 914 + 10 + kCell + 3 * kGap});
    AddPanelFrame(main);
    SceneObject& close2 = AddRect(main, "closeBtn2", {0, 0}, {0, 0}, {0, 0}, {kGap, kGap}, {200, kCell});
    AddCellBackground(close2, ButtonDefines::unSelectAColor);
    AddLabel(close2, "关闭").catchesPointer = false;
    close2.AddComponent<Button>();
    AddIconButton(main, "closeBtn", "close", {-kGap, kGap});
    AddIconButton(main, "rebind", "restart_alt", {-2 * kGap - kCell, kGap});

    // The tab strip: a row that holds the hidden pattern of a tab and the tabs made from it.
    SceneObject& strip = AddRect(main, "top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-2 * kGap, kCell});
    SceneObject& row = AddFill(strip, "row");
    LinearLayout& layout = *row.AddComponent<LinearLayout>();
    layout.spacing = kGap;
    // Exactly one tab is on: the one whose group the list shows.
    row.AddComponent<ToggleGroup>();
    SceneObject& tab = AddRect(row, "topItemPre", {0, 1}, {0, 1}, {0, 1}, {}, {140, kCell});
    AddCellBackground(tab, ButtonDefines::unSelectAColor);
    SceneObject& on = AddFill(tab, "on");
    AddCellBackground(on, kAccent);
    on.GetComponent<Picture>()->catchesPointer = false;
    SceneObject& label = AddFill(tab, "desTe");
    AddLabel(label, "").catchesPointer = false;
    Toggle& toggle = *tab.AddComponent<Toggle>();
    toggle.SetMark(on.GetComponent<Picture>());

    SceneObject& content = AddList(main, "list", {0.5f, 1}, {0.5f, 1}, {0, 1}, {-400, -10}, {800, 914});
    DiyMixView& view = *root.AddComponent<DiyMixView>();
    view.topItemPre = tab.GetComponent<RectTransform>();
    view.dirveContent = content.GetComponent<RectTransform>();
}

}  // namespace

void RegisterPosingPanelTemplates() {
    Resources::RegisterTemplate(DrivePanel::templatePath, BuildDrivePanel);
    Resources::RegisterTemplate(DiyMixView::templatePath, BuildDiyMixView);
}

}  // namespace KuvoLab
