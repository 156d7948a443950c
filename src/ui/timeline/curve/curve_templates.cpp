// The curve editor's frame and the small widgets that it makes by the hundred.

#include "ui/timeline/curve/curve_templates.h"

#include "platform/assets/resources.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "ui/timeline/curve/curve_drawer.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr Vec2 kLeftMiddle{0, 0.5f};
// The list is as wide as puts the plot's playhead in the middle of the editor, under the ruler's.
constexpr float kLeftWidth = TimeLineCurve::originwidth - 2 * TimeLineCurve::offsetX;
constexpr float kBarHeight = Style::kCell + Style::kGap;
constexpr Color kGridColor{1, 1, 1, 0.08f};
constexpr Color kLabelColor{1, 1, 1, 0.45f};

RectTransform& RectOf(SceneObject& object) { return *object.GetOrAddComponent<RectTransform>(); }

RawImage& AddImage(SceneObject& object, Color color) {
    const Ref<RawImage> image = object.AddComponent<RawImage>();
    image->color = color;
    return *image;
}

void BuildCurveEditor(SceneObject& root) {
    // As tall as the area it is put in, and as wide as the list and a plot window of the width that keeps the plot's
    // frames under the ruler's.
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0}, {0.5f, 1});
    rect.SetPivot({0.5f, 0.5f});
    constexpr float kWidth = kLeftWidth + TimeLineCurve::originwidth;
    rect.SetOffsets({-kWidth / 2, 0}, {kWidth / 2, 0});
    const Ref<TimeLineCurve> curve = root.AddComponent<TimeLineCurve>();

    // The list of rows, scrolled up and down by itself.
    SceneObject& left =
        Style::AddRect(root, "leftView", {0, 1}, {0, 1}, {0, 1}, {}, {kLeftWidth, TimeLineCurve::originHeight});
    AddImage(left, Color{0, 0, 0, 0.25f});
    left.AddComponent<RectMask>();
    SceneObject& leftArea = Style::AddRect(left, "leftArea", {0, 1}, {1, 1}, {0, 1}, {}, {0, 0});
    ScrollView& leftScroll = *left.AddComponent<ScrollView>();
    leftScroll.content = RectOf(leftArea);
    leftScroll.horizontal = false;
    leftScroll.inertia = false;
    leftScroll.edges = ScrollView::Edges::Hard;
    curve->leftArea = RectOf(leftArea);

    // The plot: a masked window over the grid, which scrolls both ways. It neither glides nor overshoots, so that the
    // frame under the playhead is the frame that the finger left there.
    SceneObject& rightMain = Style::AddRect(root, "rightMain", {0, 0}, {0, 1}, {0, 1}, {}, {});
    RectOf(rightMain).SetOffsets({kLeftWidth, 2 * kBarHeight}, {kLeftWidth + TimeLineCurve::originwidth, 0});
    AddImage(rightMain, Color{0, 0, 0, 0.35f});
    rightMain.AddComponent<RectMask>();
    SceneObject& rightArea = Style::AddRect(rightMain, "rightArea", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {},
                                            {TimeLineCurve::originwidth, TimeLineCurve::originHeight});
    ScrollView& scroll = *rightMain.AddComponent<ScrollView>();
    scroll.content = RectOf(rightArea);
    scroll.inertia = false;
    scroll.edges = ScrollView::Edges::Hard;
    curve->rightMain = RectOf(rightMain);
    curve->rightArea = RectOf(rightArea);
    curve->scrollRect = scroll;
    SceneObject& center =
        Style::AddRect(rightArea, "center", kLeftMiddle, kLeftMiddle, kLeftMiddle, {TimeLineCurve::offsetX, 0}, {0, 0});
    curve->center = RectOf(center);
    // Grid lines first, then the curves over them, then the keys over the curves.
    SceneObject& drawer = Style::AddRect(rightArea, "drawer", {0, 0}, {1, 1}, kLeftMiddle, {}, {});
    curve->drawer = drawer.AddComponent<TimeLineCurveDrawer>();
    curve->drawer->catchesPointer = false;
    curve->pointsArea = RectOf(Style::AddRect(rightArea, "points", {0, 0}, {1, 1}, kLeftMiddle, {}, {}));

    // The playhead stays in the middle of the window while the grid moves under it.
    SceneObject& playhead =
        Style::AddRect(rightMain, "playhead", {0, 0}, {0, 1}, {0.5f, 0.5f}, {TimeLineCurve::offsetX, 0}, {3, 0});
    AddImage(playhead, Style::kAccent).catchesPointer = false;

    Style::AddRect(root, "bottomBtns", {0, 0}, {1, 0}, {0, 0}, {0, kBarHeight}, {0, kBarHeight});
    Style::AddRect(root, "bottomBtns2", {0, 0}, {1, 0}, {0, 0}, {}, {0, kBarHeight});
}

void BuildRow(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({kLeftWidth - 6, TimeLineCurve::rowHeight - 6});
    Style::AddCellBackground(root, ButtonDefines::unSelectAColor);
    SceneObject& marker = Style::AddRect(root, "circel", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {8, 0}, {18, 18});
    Style::AddCellBackground(marker, ButtonDefines::storageColor, 9);
    SceneObject& label = Style::AddRect(root, "text", {0, 0}, {1, 1}, {0, 0.5f}, {30, 0}, {-44, 0});
    Text& text = Style::AddLabel(label, "", Style::kTextSize, {0, 0.5f});
    text.catchesPointer = false;
    text.wrap = false;
    text.bestFit = Text::SizeRange{Style::kSmallTextSize, Style::kTextSize};
    SceneObject& dot = Style::AddRect(root, "point", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {11, 0}, {12, 12});
    Style::AddCellBackground(dot, kWhite, 6);
    dot.GetComponent<RawImage>()->catchesPointer = false;
    root.AddComponent<TimeLineButton>();
}

// A key is drawn small but hit over a much larger square, so that a finger finds it.
void BuildKeyPoint(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors(kLeftMiddle);
    rect.SetPivot({0.5f, 0.5f});
    // About 7 mm on a phone.
    rect.SetSizeDelta({112, 112});
    AddImage(root, Color{0, 0, 0, 0});
    SceneObject& ring = Style::AddRect(root, "circel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {26, 26});
    Style::AddCellBackground(ring, kWhite, 13);
    ring.GetComponent<RawImage>()->catchesPointer = false;
    SceneObject& fill = Style::AddRect(root, "bg", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {16, 16});
    Style::AddCellBackground(fill, kWhite, 8);
    fill.GetComponent<RawImage>()->catchesPointer = false;
    root.AddComponent<TimeLineCurveElement>();
}

/// One handle: a pivot at the key, an arm along its direction and a grip at the arm's end.
void AddHandle(SceneObject& root, std::string name, float direction) {
    SceneObject& pivot = Style::AddRect(root, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {0, 0});
    const float length = TimeLineCurveController::kHandleLength;
    SceneObject& arm = Style::AddRect(pivot, "arm", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                      {direction * length / 2, 0}, {length, 3});
    AddImage(arm, Color{1, 1, 1, 0.7f}).catchesPointer = false;
    SceneObject& grip =
        Style::AddRect(arm, direction > 0 ? "rightCircel" : "leftCircel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                       {direction * length / 2, 0}, {Style::kMinTarget * 1.4f, Style::kMinTarget * 1.4f});
    AddImage(grip, Color{0, 0, 0, 0});
    SceneObject& knob = Style::AddRect(grip, "knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {22, 22});
    Style::AddCellBackground(knob, TimeLineCurveElement::kSelectedRing, 11);
    knob.GetComponent<RawImage>()->catchesPointer = false;
}

void BuildHandles(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0.5f});
    rect.SetSizeDelta({0, 0});
    AddHandle(root, "right", 1);
    AddHandle(root, "left", -1);
    root.AddComponent<TimeLineCurveController>();
}

void AddGridLabel(SceneObject& line, Vec2 anchor, Vec2 pivot) {
    SceneObject& label = Style::AddRect(line, "valueText", anchor, anchor, pivot, {}, {90, 36});
    Text& text = Style::AddLabel(label, "", Style::kSmallTextSize, pivot);
    text.color = kLabelColor;
    text.wrap = false;
    text.catchesPointer = false;
}

void BuildGridRow(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors(kLeftMiddle);
    rect.SetPivot(kLeftMiddle);
    rect.SetSizeDelta({0, 1});
    AddImage(root, kGridColor).catchesPointer = false;
    AddGridLabel(root, kLeftMiddle, {0, 0});
    root.AddComponent<TimeLineCurveRow>();
}

void BuildGridColumn(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors(kLeftMiddle);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({1, 0});
    AddImage(root, kGridColor).catchesPointer = false;
    AddGridLabel(root, {0.5f, 0}, {0.5f, 0});
    root.AddComponent<TimeLineCurveCol>();
}

}  // namespace

void RegisterCurveTemplates() {
    Resources::RegisterTemplate(TimeLineCurve::templatePath, BuildCurveEditor);
    Resources::RegisterTemplate(TimeLineButton::templatePath, BuildRow);
    Resources::RegisterTemplate(TimeLineCurveElement::templatePath, BuildKeyPoint);
    Resources::RegisterTemplate(TimeLineCurveController::templatePath, BuildHandles);
    Resources::RegisterTemplate(TimeLineCurveRow::templatePath, BuildGridRow);
    Resources::RegisterTemplate(TimeLineCurveCol::templatePath, BuildGridColumn);
}

}  // namespace KuvoLab
