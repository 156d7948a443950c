// The templates of the control panel's widgets: text buttons for the corner grids, round and square handles for the
// views' diagrams, and slider rows.

#include "ui/posing/control_panel_templates.h"

#include <cmath>

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/posing/control_panel_base_view.h"
#include "ui/posing/control_panel_dynamic_view.h"
#include "ui/posing/control_panel_eye_view.h"
#include "ui/posing/control_panel_face_mix_view.h"
#include "ui/posing/control_panel_fk_view.h"
#include "ui/posing/control_panel_foot_view.h"
#include "ui/posing/control_panel_hand_view.h"
#include "ui/posing/control_panel_head_view.h"
#include "ui/posing/control_panel_ik_view.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/posing/control_panel_motion_capture_view.h"
#include "ui/posing/control_panel_mouth_view.h"
#include "ui/posing/control_panel_pose_mix_view.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/buttons/common_slider.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using namespace Style;

constexpr Vec2 kCentre{0.5f, 0.5f};

// A grid button is wide enough for the longest label of the grids, "保存默认动作", and a comfortable target.
constexpr Vec2 kTextButtonSize{168, 56};
constexpr float kDiagramLabelWidth = 150;
constexpr float kHandleSize = 56;
constexpr float kQuadSize = 64;
constexpr int kButtonTextSize = 20;

RectTransform& RootRect(SceneObject& root, Vec2 size) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors(kCentre);
    rect.SetPivot(kCentre);
    rect.SetSizeDelta(size);
    return rect;
}

Ref<Picture> Patch(SceneObject& object, Color color, float radius) {
    AddCellBackground(object, color, radius);
    return object.GetComponent<Picture>();
}

/// The hover layer of a button, off until the mouse comes over it.
Ref<Picture> AddHover(SceneObject& root, float radius) {
    const Ref<Picture> hover = Patch(AddFill(root, "Hover"), kHoverColor, radius);
    hover->catchesPointer = false;
    hover->SetEnabled(false);
    return hover;
}

/// The arrow that shows where a held handle is being dragged; hidden until the drag moves.
Ref<SceneObject> AddArrow(SceneObject& root, float size) {
    SceneObject& arrow = AddRect(root, "arrow", kCentre, kCentre, kCentre, {}, {size * 2, size * 2});
    SceneObject& glyph = AddRect(arrow, "glyph", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {size, size});
    Text& icon = AddIcon(glyph, "arrow_upward", static_cast<int>(size * 0.7f), ButtonDefines::cFFB000);
    icon.catchesPointer = false;
    arrow.SetActive(false);
    return arrow;
}

void BuildTextButton(SceneObject& root) {
    RootRect(root, kTextButtonSize);
    ControlPanelButton& button = *root.AddComponent<ControlPanelButton>();
    SceneObject& bg = AddFill(root, "bg");
    Patch(bg, ButtonDefines::unSelectAColor, kCellRadius);
    button.bg = bg;
    button.hover = AddHover(root, kCellRadius);
    SceneObject& label = AddFill(root, "Text", 6);
    button.text = AddLabel(label, "", kButtonTextSize);
    button.text->catchesPointer = false;
    // The extension mark: a dot at the right edge that turns white while the toggle's group is open.
    SceneObject& mark = AddRect(root, "extend", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-6, 0}, {10, 10});
    button.circelBackground = Patch(mark, ButtonDefines::storageColor, 5);
    button.circelBackground->catchesPointer = false;
    mark.SetActive(false);
}

void BuildCircleButton(SceneObject& root) {
    RootRect(root, {kHandleSize, kHandleSize});
    ControlPanelCircleButton& button = *root.AddComponent<ControlPanelCircleButton>();
    SceneObject& outside = AddFill(root, "outsideCircle", -3);
    Patch(outside, kRingColor, kHandleSize / 2 + 3)->catchesPointer = false;
    SceneObject& bg = AddFill(root, "bg", 4);
    Patch(bg, ControlPanelBaseButton::unSelectedColor, kHandleSize / 2 - 4);
    SceneObject& inside = AddRect(root, "insideCircle", kCentre, kCentre, kCentre, {}, {14, 14});
    Patch(inside, kTextColor, 7)->catchesPointer = false;
    button.outsideCircle = outside;
    button.bg = bg;
    button.insideCircle = inside;
    button.hover = AddHover(root, kHandleSize / 2);
    button.arrow = AddArrow(root, kHandleSize);
}

void BuildQuadButton(SceneObject& root) {
    RootRect(root, {kQuadSize, kQuadSize});
    ControlPanelQuadButton& button = *root.AddComponent<ControlPanelQuadButton>();
    SceneObject& bg = AddFill(root, "bg");
    Patch(bg, ControlPanelBaseButton::unSelectedColor, kCellRadius);
    button.bg = bg;
    button.hover = AddHover(root, kCellRadius);
    SceneObject& label = AddFill(root, "Text");
    button.text = AddLabel(label, "", 38);
    button.text->catchesPointer = false;
    label.SetActive(false);
    button.arrow = AddArrow(root, kQuadSize);
}

// A slider row: selection toggle, title, slider, typed value and key button, left to right.
constexpr float kRowWidth = 700;
constexpr float kRowHeight = 64;
constexpr float kTravel = 130;

void BuildSliderRow(SceneObject& root) {
    RectTransform& rect = RootRect(root, {kRowWidth, kRowHeight});
    rect.SetAnchors({0, 1});
    rect.SetPivot({0, 1});
    ControlPanelSlider& row = *root.AddComponent<ControlPanelSlider>();
    row.height = kRowHeight;

    SceneObject& toggle = AddRect(root, "selectTog", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {4, 0}, {48, 48});
    Patch(toggle, ButtonDefines::unSelectAColor, 24);
    SceneObject& on = AddFill(toggle, "on", 12);
    const Ref<Picture> mark = Patch(on, kAccent, 12);
    mark->catchesPointer = false;
    row.selectTog = toggle.AddComponent<Toggle>();
    row.selectTog->SetMark(mark);

    SceneObject& title = AddRect(root, "title", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {60, 0}, {140, kRowHeight});
    row.title = AddLabel(title, "", kButtonTextSize, {0, 0.5f});

    const Ref<SceneObject> sliderObject = Resources::Instantiate("Prefab/UIPrefabs/CommonSlider", root.GetTransform());
    sliderObject->name = "slider";
    RectTransform& sliderRect = *sliderObject->GetComponent<RectTransform>();
    // The knob moves about the slider's pivot, so that sits in the middle of the track.
    sliderRect.SetAnchors({0, 0.5f});
    sliderRect.SetPivot({0.5f, 0.5f});
    sliderRect.SetAnchoredPosition({204 + kTravel + 16, 0});
    sliderRect.SetSizeDelta({2 * kTravel + 32, kMinTarget});
    if (const Ref<Transform> track = sliderObject->GetTransform().Find("Track"))
        track->GetObject().GetComponent<RectTransform>()->SetSizeDelta({2 * kTravel, 6});
    row.slider = sliderObject->GetComponent<CommonSlider>();
    row.slider->minPosX = -kTravel;
    row.slider->maxPosX = kTravel;

    TextInput& value = TemplateParts::AddInput(root, "value", {0, 0.5f}, {0, 0.5f}, {504, 0}, {110, 48});
    value.content = TextInput::Content::Decimal;
    row.value = value;

    SceneObject& key = AddRect(root, "keyBtn", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {626, 0}, {64, 48});
    ControlPanelKeyButton& keyBtn = *key.AddComponent<ControlPanelKeyButton>();
    SceneObject& keyBg = AddFill(key, "bg");
    Patch(keyBg, ButtonDefines::enableColor, kCellRadius);
    keyBtn.bg = keyBg;
    SceneObject& keyMark = AddRect(key, "mark", kCentre, kCentre, kCentre, {}, {30, 30});
    keyBtn.circelBackground = Patch(keyMark, ButtonDefines::unSelectAColor, 15);
    keyBtn.circelBackground->catchesPointer = false;
    SceneObject& keyText = AddFill(key, "Text");
    keyBtn.textField = AddLabel(keyText, "", kButtonTextSize);
    keyBtn.textField->catchesPointer = false;
    keyBtn.text = keyBtn.textField;
    keyBtn.hover = AddHover(key, kCellRadius);
    row.keyBtn = keyBtn;
}

SceneObject& AddCopy(SceneObject& center, std::string_view path, const std::string& name, Vec2 position) {
    const Ref<SceneObject> object = Resources::Instantiate(path, center.GetTransform());
    object->name = name;
    RectTransform& rect = *object->GetComponent<RectTransform>();
    rect.SetAnchors(kCentre);
    rect.SetPivot(kCentre);
    rect.SetAnchoredPosition(position);
    return *object;
}

// The panel: the tab column on the left, the name above, the sub-views filling the rest.
constexpr Vec2 kPanelSize{900, 860};
constexpr float kTabColumn = kCell + 20;
constexpr float kNameHeight = 52;

template <class View>
Ref<View> AddView(SceneObject& views, std::string_view name) {
    SceneObject& object = AddFill(views, std::string(name));
    View::BuildTemplate(object);
    return object.GetComponent<View>();
}

void BuildControlPanel(SceneObject& root) {
    // The panel places itself for the screen's orientation as it shows.
    RootRect(root, kPanelSize);
    AddPanelFrame(root);
    ControlPanelMainView& panel = *root.AddComponent<ControlPanelMainView>();

    // The content hangs from the panel's top at its drawn height. A window too low for it makes the panel lower, and
    // the content then scrolls up and down inside it, clipped to its height only, so that the cards that hang at its
    // sides stay in sight. The panel switches the clip and the scroll on only then.
    SceneObject& main = AddRect(root, "ControlPanelMain", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kPanelSize.y});
    root.AddComponent<RectMask>()->clipsSides = false;
    const Ref<ScrollView> scroll = root.AddComponent<ScrollView>();
    scroll->content = main.GetComponent<RectTransform>();
    scroll->horizontal = false;
    scroll->edges = ScrollView::Edges::Hard;
    // The tabs stand in a column from the bottom up, "关闭" lowest.
    const Ref<SceneObject> column = Resources::Instantiate("Prefab/UIPrefabs/ButtonGroup", main.GetTransform());
    column->name = "leftGroup";
    RectTransform& columnRect = *column->GetComponent<RectTransform>();
    columnRect.SetAnchors({0, 0});
    columnRect.SetPivot({0, 0});
    columnRect.SetAnchoredPosition({10, 14});
    columnRect.SetSizeDelta({kCell, 9 * (kCell + kGap) + kGap});
    // The column is laid out to fit; nothing of it scrolls out of sight.
    if (const Ref<Transform> viewport = column->GetTransform().Find("Viewport"))
        viewport->GetObject().GetComponent<RectMask>()->SetEnabled(false);
    column->GetComponent<ButtonGrid>()->sortType = ButtonGrid::SortType::Vertical;
    panel.leftGroup = column->GetComponent<ButtonGroup>();

    const Ref<SceneObject> name = Resources::Instantiate("Prefab/UIPrefabs/TextField", main.GetTransform());
    name->name = "textField";
    RectTransform& nameRect = *name->GetComponent<RectTransform>();
    nameRect.SetAnchors({0, 1});
    nameRect.SetPivot({0, 1});
    nameRect.SetAnchoredPosition({kTabColumn + 8, -4});
    nameRect.SetSizeDelta({420, kNameHeight - 8});
    panel.textField = name->GetComponent<TextField>();

    SceneObject& views = AddFill(main, "views");
    RectTransform& viewsRect = *views.GetComponent<RectTransform>();
    viewsRect.SetOffsets({kTabColumn + 6, 10}, {-10, -kNameHeight});
    panel.iKView = AddView<ControlPanelIKView>(views, "ControlPanelIKView");
    panel.fKView = AddView<ControlPanelFKView>(views, "ControlPanelFKView");
    panel.poseView = AddView<ControlPanelPoseMixView>(views, "ControlPanelPoseMixView");
    panel.handView = AddView<ControlPanelHandView>(views, "ControlPanelHandView");
    panel.headView = AddView<ControlPanelHeadView>(views, "ControlPanelHeadView");
    panel.footView = AddView<ControlPanelFootView>(views, "ControlPanelFootView");
    panel.mouthView = AddView<ControlPanelMouthView>(views, "ControlPanelMouthView");
    panel.eyeView = AddView<ControlPanelEyeView>(views, "ControlPanelEyeView");
    panel.faceMixView = AddView<ControlPanelFaceMixView>(views, "ControlPanelFaceMixView");
    panel.motionCaptureMixViewNew =
        AddView<ControlPanelMotionCaptureViewNew>(views, "ControlPanelMotionCaptureViewNew");

    // A card of its own beside the panel, which places it with itself.
    ControlPanelDynamicView::BuildTemplate(*SceneObject::Create("DynamicView", main.GetTransform()));
}

void BuildCaptureViewer(SceneObject& root) {
    // Clear of the top rows, the orientation cube and the left bar, whose three columns end near 260.
    RectTransform& rect = RootRect(root, {360, 270});
    rect.SetAnchors({0, 1});
    rect.SetPivot({0, 1});
    rect.SetAnchoredPosition({280, -420});
    AddPanelFrame(root);
    AddIcon(AddFill(root, "placeholder"), "videocam", 64, kDimTextColor).catchesPointer = false;
    SceneObject& picture = AddFill(root, "image", 8);
    picture.SetActive(false);
    const Ref<RawImage> image = picture.AddComponent<RawImage>();
    image->color = Color{1, 1, 1, 1};
    image->catchesPointer = false;
    root.AddComponent<MotionCaptureViewer>()->image = image;
}

}  // namespace

SceneObject& AddSubViewFrame(SceneObject& view) {
    view.AddComponent<RectTransform>()->Stretch();
    SceneObject& round = AddFill(view, "round");
    const auto grid = [&](std::string name, Vec2 corner) {
        // A grid lays its buttons out from its own left edge, so the right ones stand one button in from the edge.
        const Vec2 inset{corner.x == 1 ? -kTextButtonSize.x : 0, 0};
        SceneObject& object = AddRect(round, std::move(name), corner, corner, corner, inset, kTextButtonSize);
        object.AddComponent<ControlPanelButtonGrid>();
    };
    grid("leftup", {0, 1});
    grid("leftdown", {0, 0});
    grid("rightup", {1, 1});
    grid("rightdown", {1, 0});
    return AddFill(view, "center");
}

void AddDiagramLine(SceneObject& center, Vec2 from, Vec2 to) {
    const Vec2 along = to - from;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    SceneObject& line = AddRect(center, "line", kCentre, kCentre, kCentre, (from + to) * 0.5f, {length, 6});
    line.GetTransform().SetLocalEulerAngles({0, 0, std::atan2(along.y, along.x) * 180 / 3.14159265f});
    Patch(line, Color{1, 1, 1, 0.16f}, 3)->catchesPointer = false;
}

SceneObject& AddCircleHandle(SceneObject& center, const std::string& name, Vec2 position) {
    return AddCopy(center, ControlPanelCircleButton::templatePath, name, position);
}

SceneObject& AddQuadHandle(SceneObject& center, const std::string& name, Vec2 position) {
    return AddCopy(center, ControlPanelQuadButton::templatePath, name, position);
}

SceneObject& AddTextHandle(SceneObject& center, const std::string& label, Vec2 position) {
    SceneObject& object = AddCopy(center, ControlPanelButton::templatePath, label, position);
    // Narrower than a corner's buttons, so that a diagram's labels stay clear of the corners and of the joints.
    object.GetComponent<RectTransform>()->SetSizeDelta({kDiagramLabelWidth, kTextButtonSize.y});
    object.GetComponent<ControlPanelButton>()->text->SetText(label);
    return object;
}

void AddBodyDiagram(SceneObject& center, std::span<const DiagramPlace> handles,
                    std::span<const std::pair<std::string_view, std::string_view>> links,
                    std::span<const DiagramPlace> texts) {
    const auto placeOf = [&](std::string_view name) {
        for (const DiagramPlace& handle : handles) {
            if (handle.name == name) return handle.position;
        }
        throw Error("The diagram links {}, which it has no handle for", name);
    };
    for (const auto& [from, to] : links) AddDiagramLine(center, placeOf(from), placeOf(to));
    for (const DiagramPlace& handle : handles) AddCircleHandle(center, std::string(handle.name), handle.position);
    for (const DiagramPlace& text : texts) AddTextHandle(center, std::string(text.name), text.position);
}

void RegisterControlPanelTemplates() {
    Resources::RegisterTemplate(ControlPanelButton::templatePath, BuildTextButton);
    Resources::RegisterTemplate(ControlPanelCircleButton::templatePath, BuildCircleButton);
    Resources::RegisterTemplate(ControlPanelQuadButton::templatePath, BuildQuadButton);
    Resources::RegisterTemplate(ControlPanelSlider::templatePath, BuildSliderRow);
    Resources::RegisterTemplate(ControlPanelMainView::templatePath, BuildControlPanel);
    Resources::RegisterTemplate(MotionCaptureViewer::templatePath, BuildCaptureViewer);
}

}  // namespace KuvoLab
