// The timeline's templates: the panel with its rows, ruler and track area, a ruler tick, a clip bar, a track row, a
// clip box and the two marks of a sub-track row.

#include "ui/timeline/time_line_templates.h"

#include "platform/assets/resources.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "ui/timeline/time_line.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/timeline/time_line_view_new.h"
#include "ui/timeline/track/time_line_track.h"
#include "ui/timeline/track/time_line_track_elements.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using namespace Style;

// Distance from one row to the next: one cell and the gap after it. Rows in this template sit at
// kGap, kGap + kRow and kGap + 2 * kRow, so a change here moves them and the areas below them
// together.
constexpr float kRow = kCell + kGap;
// Height of the text line above the ruler strip. With kRulerStrip it makes 40 + 96 = 136, the
// height BuildTimeLine gives the ruler and the inset it leaves above the editors.
constexpr float kRulerText = 40;
constexpr float kRulerStrip = 96;
constexpr Color kStripColor{0.13f, 0.13f, 0.14f, 1};
constexpr Color kTickColor{1, 1, 1, 0.55f};

RectTransform& RectOf(SceneObject& object) { return *object.GetOrAddComponent<RectTransform>(); }

// `top` is counted downwards from the parent's upper edge, so it goes into the offsets negated.
// The row ends up kCell high, spans the parent's width less kGap on both sides, and takes its
// button behaviour from the instantiated template.
Ref<ButtonGroup> AddRow(SceneObject& parent, std::string name, float top) {
    const Ref<SceneObject> row = Resources::Instantiate("Prefab/UIPrefabs/ButtonGroup", parent.GetTransform());
    row->name = std::move(name);
    RectTransform& rect = RectOf(*row);
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0, 1});
    rect.SetOffsets({kGap, -top - kCell}, {-kGap, -top});
    return row->GetComponent<ButtonGroup>();
}

// One anchor serves as both anchor corners and as the pivot, and its x also aligns the text. A
// text with anchor x = 1 and x = -kGap therefore ends kGap inside the right edge and grows
// leftwards as its string gets longer.
Text& AddRulerText(SceneObject& parent, std::string name, Vec2 anchor, float x, Color color = kTextColor) {
    SceneObject& object = AddRect(parent, std::move(name), anchor, anchor, anchor, {x, 0}, {120, kRulerText});
    Text& text = AddLabel(object, "0", kSmallTextSize, {anchor.x, 0.5f});
    text.color = color;
    text.catchesPointer = false;
    return text;
}

// Builds one handle of the frame range: a 56 wide grip as high as the strip, with an icon at its
// foot and a line above it. Only the grip takes the pointer, so a press on the icon or the line
// lands on the handle itself.
Ref<RectTransform> AddArrow(SceneObject& frames, std::string name, std::string_view icon) {
    SceneObject& arrow = AddRect(frames, std::move(name), {0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {56, 0});
    RawImage& grip = *arrow.AddComponent<RawImage>();
    // Almost clear, yet still an image that takes presses. It makes the whole 56 units grabbable,
    // not just the 3 unit line.
    grip.color = {1, 1, 1, 0.01f};
    SceneObject& glyph = AddRect(arrow, "glyph", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {48, 48});
    AddIcon(glyph, icon, 44, TimeLineController::yellow).catchesPointer = false;
    // Anchored from 0.4 to 1 of the height: in a 96 high strip the line runs from 38.4 to the top
    // and meets the 48 high icon below it.
    SceneObject& line = AddRect(arrow, "line", {0.5f, 0.4f}, {0.5f, 1}, {0.5f, 0.5f}, {}, {3, 0});
    RawImage& mark = *line.AddComponent<RawImage>();
    mark.color = TimeLineController::yellow;
    mark.catchesPointer = false;
    // Handles start hidden. The returned transform is kept by the ruler, which is how they can be
    // reached while inactive.
    arrow.SetActive(false);
    return arrow.GetComponent<RectTransform>();
}

// Builds the ruler inside `area` and hands each part to its TimeLineController, then hands the
// controller to the panel. Text line on top, scrolled strip below it; the strip object is at once
// background, clipping mask, controller and scroll view.
void BuildRuler(SceneObject& area, TimeLine& panel) {
    // The texts: begin and end of the range on the left, the current frame and the length in the middle, the play
    // range on the right.
    SceneObject& texts = AddRect(area, "texts", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kRulerText});
    // Starts kRulerText below the top, directly under the texts, and is 2 * kGap narrower than the
    // area, which leaves kGap on either side.
    SceneObject& strip =
        AddRect(area, "TimeLineController", {0, 1}, {1, 1}, {0.5f, 1}, {0, -kRulerText}, {-2 * kGap, kRulerStrip});
    AddCellBackground(strip, kStripColor, kCellRadius);
    // Content is moved under the strip while scrolling, so the mask has to cut off what lies
    // outside the strip's rectangle.
    strip.AddComponent<RectMask>();
    TimeLineController& ruler = *strip.AddComponent<TimeLineController>();
    ruler.bg = strip.GetComponent<RectTransform>();
    // The three left texts start 40 apart although each rectangle is 120 wide. The rectangles
    // overlap, so the strings have to stay short to be read side by side.
    ruler.leftTime1 = AddRulerText(texts, "leftTime1", {0, 0.5f}, kGap);
    ruler.leftTime2 = AddRulerText(texts, "leftTime2", {0, 0.5f}, kGap + 80, kDimTextColor);
    ruler.rangeDash = AddRulerText(texts, "rangeDash", {0, 0.5f}, kGap + 40, kDimTextColor);
    ruler.rangeDash->SetText("–");
    // Centred 70 to either side of the middle: with 120 wide rectangles they cover -130 to -10 and
    // 10 to 130, which leaves 20 between them.
    ruler.curframeText = AddRulerText(texts, "curframeText", {0.5f, 0.5f}, -70);
    ruler.totaltime = AddRulerText(texts, "totaltime", {0.5f, 0.5f}, 70, kDimTextColor);
    // The right group is placed from the right edge inwards: rightTime2 outermost at -kGap, then
    // the dash, then rightTime1 at -kGap - 80.
    ruler.rightTime1 = AddRulerText(texts, "rightTime1", {1, 0.5f}, -kGap - 80, kDimTextColor);
    ruler.playDash = AddRulerText(texts, "playDash", {1, 0.5f}, -kGap - 40, kDimTextColor);
    ruler.playDash->SetText("–");
    ruler.rightTime2 = AddRulerText(texts, "rightTime2", {1, 0.5f}, -kGap);

    // The scrolled strip: `frames` starts half the visible width in, so that the frame under the mark is the one the
    // scroll position names.
    SceneObject& content = AddRect(strip, "mainArea", {0, 0}, {0, 1}, {0, 0.5f}, {}, {0, 0});
    // Content and frames get no width and no shift in this builder. Ticks, range shade and handles
    // belong under `frames`, because they have to scroll with it.
    SceneObject& frames = AddRect(content, "frames", {0, 0}, {0, 1}, {0, 0.5f}, {}, {0, 0});
    ruler.mainArea = content.GetComponent<RectTransform>();
    ruler.frames = frames.GetComponent<RectTransform>();
    SceneObject& range = AddRect(frames, "multiSelectArea", {0, 0}, {0, 1}, {0.5f, 0.5f}, {}, {0, 0});
    RawImage& shade = *range.AddComponent<RawImage>();
    shade.color = {1, 0.92f, 0.0157f, 0.16f};
    shade.catchesPointer = false;
    range.SetActive(false);
    ruler.multiSelectArea = range.GetComponent<RectTransform>();
    // The icons point inwards: the left handle shows a right chevron and the right one a left
    // chevron, so together they enclose the range.
    ruler.leftArrow = AddArrow(frames, "leftArrow", "chevron_right");
    ruler.rightArrow = AddArrow(frames, "rightArrow", "chevron_left");
    ruler.centerArrow = AddArrow(frames, "centerArrow", "unfold_more");

    // A child of the strip and not of the scrolled content, so it stays in the middle while the
    // frames move beneath it.
    SceneObject& mark = AddRect(strip, "singleSelecter", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {4, 0});
    RawImage& line = *mark.AddComponent<RawImage>();
    line.color = kAccent;
    line.catchesPointer = false;
    ruler.singleSelecter = mark.GetComponent<RectTransform>();

    ScrollView& scroll = *strip.AddComponent<ScrollView>();
    scroll.content = ruler.mainArea;
    scroll.horizontal = true;
    scroll.vertical = false;
    // Without inertia and with hard edges, the scroll position does not run on after the drag or
    // overshoot its ends, so the frame under the mark stays the one the user left there.
    scroll.inertia = false;
    scroll.edges = ScrollView::Edges::Hard;
    ruler.scrollRect = &scroll;
    panel.controller = &ruler;
}

// Builds the track editor: a masked scroll window for the rows and three button rows at the foot,
// with the references stored in TimeLineTrack. The whole area starts hidden.
void BuildTrackArea(SceneObject& editors, TimeLine& panel) {
    // The rows fill the area above the main button row; the two extra rows open over the rows' foot.
    SceneObject& area = AddFill(editors, "TimeLineTrack");
    TimeLineTrack& track = *area.AddComponent<TimeLineTrack>();
    // The rows' window sits in the middle, under the ruler's current frame; the track view sizes it at each layout.
    SceneObject& view = AddRect(area, "scroll", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {});
    // The window is 2 * minBeginPosX wide around the middle. Its lower edge is at kRow + kGap,
    // because the main button row occupies kGap to kGap + kCell, which is kRow, and one more gap
    // follows.
    RectOf(view).SetOffsets({-TimeLineTrack::minBeginPosX, kRow + kGap}, {TimeLineTrack::minBeginPosX, 0});
    AddCellBackground(view, kStripColor, kCellRadius);
    view.AddComponent<RectMask>();
    // Anchor and pivot are the top left corner, so rows added later extend the content to the
    // right and downwards without moving its start.
    SceneObject& content = AddRect(view, "mainArea", {0, 1}, {0, 1}, {0, 1}, {}, {0, 0});
    ScrollView& scroll = *view.AddComponent<ScrollView>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.inertia = false;
    scroll.edges = ScrollView::Edges::Hard;
    scroll.vertical = true;
    track.scrollRect = &scroll;
    track.mask = view.GetComponent<RectTransform>();
    track.mainArea = content.GetComponent<RectTransform>();
    // AddRow places a row from the top, so the 0 passed here has no lasting effect: anchors, pivot
    // and offsets are all replaced to count from the foot of the area instead.
    const auto row = [&area](std::string name, float bottom) {
        const Ref<ButtonGroup> group = AddRow(area, std::move(name), 0);
        RectTransform& rect = group->GetRect();
        rect.SetAnchors({0, 0}, {1, 0});
        rect.SetPivot({0, 0});
        rect.SetOffsets({kGap, bottom}, {-kGap, bottom + kCell});
        return group;
    };
    track.buttons = row("buttons", kGap);
    // Its lower edge, kGap + kRow, equals the lower edge of the scroll window, so it covers the
    // window's lowest part when opened. The second extra row lies one kRow higher.
    track.extrabuttons = row("extrabuttons", kGap + kRow);
    track.extrabuttons2 = row("extrabuttons2", kGap + 2 * kRow);
    // The extra rows lie over the rows' foot, on a ground of their own.
    for (const Ref<ButtonGroup>& extra : {track.extrabuttons, track.extrabuttons2})
        AddCellBackground(extra->GetObject(), kPanelColor);
    track.extrabuttons->GetObject().SetActive(false);
    track.extrabuttons2->GetObject().SetActive(false);
    // Hidden last, after all the parts exist and are linked. Whoever opens the editor has to
    // activate this object.
    area.SetActive(false);
    panel.track = &track;
}

// Builds the panel root along the parent's lower edge: three button rows from the top, then a main
// area that holds the ruler with the track editor under it. The ruler and track builders take the
// panel because they store their components in it.
void BuildTimeLine(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetAnchoredPosition({0, TimeLine::kBottom});
    rect.SetSizeDelta({-2 * kGap, TimeLine::NormalHeight(false)});
    AddPanelFrame(root);
    TimeLine& panel = *root.AddComponent<TimeLine>();
    panel.group1 = AddRow(root, "group1", kGap);
    panel.group3 = AddRow(root, "group3", kGap + kRow);
    panel.extraGroup = AddRow(root, "extraGroup", kGap + 2 * kRow);
    panel.extraGroup->GetObject().SetActive(false);

    SceneObject& main = AddRect(root, "mainArea", {0, 0}, {1, 1}, {0.5f, 1}, {}, {});
    // The upper inset leaves room for all three rows, including the hidden extraGroup: that row
    // ends at kGap + 2 * kRow + kCell, which is 3 * kRow, and kGap is added below it.
    RectOf(main).SetOffsets({0, kGap}, {0, -(kGap + 3 * kRow)});
    panel.mainArea = main.GetComponent<RectTransform>();
    SceneObject& ruler = AddRect(main, "ruler", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kRulerText + kRulerStrip});
    BuildRuler(ruler, panel);
    SceneObject& editors = AddRect(main, "editors", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    RectOf(editors).SetOffsets({0, 0}, {0, -(kRulerText + kRulerStrip + kGap)});
    BuildTrackArea(editors, panel);
}

// Builds one ruler tick. The pivot is at its bottom centre, so the tick's x position is the middle
// of its line. Three lines of different length stand in the same place and the label starts
// hidden.
void BuildTick(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetSizeDelta({3, kRulerStrip});
    TimeLineElement& tick = *root.AddComponent<TimeLineElement>();
    const auto line = [&root](std::string name, float height) {
        // The lines share a foot 14 above the strip's lower edge and differ in height alone. The
        // 70 high one reaches 84 of the strip's 96.
        SceneObject& object = AddRect(root, std::move(name), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 14}, {3, height});
        RawImage& picture = *object.AddComponent<RawImage>();
        picture.color = kTickColor;
        picture.catchesPointer = false;
        return Ref<SceneObject>(&object);
    };
    tick.longLine = line("longLine", 70);
    tick.mediumLine = line("mediumLine", 44);
    tick.shortLine = line("shortLine", 22);
    SceneObject& label = AddRect(root, "label", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {80, 30});
    AddLabel(label, "", kSmallTextSize).catchesPointer = false;
    label.SetActive(false);
}

// A yellow bar with its pivot at the lower left: the position gives its start and the width its
// length. It is created with width 0, so it covers nothing until a width is set.
void BuildYellowLine(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({0, 4});
    rect.SetSizeDelta({0, TimeLineController::edgeSlack});
    RawImage& bar = *root.AddComponent<RawImage>();
    bar.color = TimeLineController::yellow;
    bar.cornerRadius = 4;
    bar.catchesPointer = false;
}

// Builds a track row: a faint full-size body and a 300 by 50 header at the left with fold icons
// and a name. The root has width 0 here and needs a width from whoever lays the rows out.
void BuildTrackElement(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 1});
    rect.SetPivot({0, 1});
    rect.SetSizeDelta({0, TimeLineTrackElementBase::rowHeight});
    // The row's body catches presses, so that a click anywhere on it selects it.
    RawImage& body = *root.AddComponent<RawImage>();
    body.color = {1, 1, 1, 0.03f};
    SceneObject& header = AddRect(root, "header", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {300, 50});
    TimeLineTrackView& view = *header.AddComponent<TimeLineTrackView>();
    AddCellBackground(header, TimeLineTrackView::unselectedColor, kCellRadius);
    // Reads the Picture that the call above has just put on the header, so it has to come after
    // AddCellBackground.
    view.bg = header.GetComponent<Picture>();
    // Stretched over the header with 56 taken off its width: it covers 48 to 292 of the 300, clear
    // of the icon on the left and 8 short of the right edge.
    SceneObject& label = AddRect(header, "text", {0, 0}, {1, 1}, {0, 0.5f}, {48, 0}, {-56, 0});
    view.text = &AddLabel(label, "", kSmallTextSize, {0, 0.5f});
    view.text->catchesPointer = false;
    // Both icons occupy the same square, 2 to 48 from the left, and both are active after
    // building. The view holds a reference to each so that one can be shown in place of the other.
    SceneObject& fold = AddRect(header, "stroage", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {2, 0}, {46, 46});
    AddIcon(fold, "expand_more", 34);
    SceneObject& unfold = AddRect(header, "extend", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {2, 0}, {46, 46});
    AddIcon(unfold, "chevron_right", 34);
    view.stroage = &fold;
    view.extend = &unfold;
}

// Builds a clip box whose pivot is at its left middle, so x is the clip's start and the width its
// duration. Background and text hang on `center`, which fills the root and follows each change of
// width.
void BuildClipElement(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0.5f});
    rect.SetPivot({0, 0.5f});
    rect.SetSizeDelta({0, 48});
    SceneObject& center = AddFill(root, "center");
    AddCellBackground(center, TimeLineTrackView::unselectedColor, 8);
    TimeLineClipView& view = *root.AddComponent<TimeLineClipView>();
    view.bg = center.GetComponent<Picture>();
    SceneObject& label = AddFill(center, "text", 6);
    view.text = &AddLabel(label, "", kSmallTextSize);
    view.text->catchesPointer = false;
    // Each grip uses its edge as anchor and as pivot, so it lies inside the clip: on a 100 wide
    // clip they cover 0 to 22 and 78 to 100. Both start hidden.
    for (const auto& [name, anchor] : {std::pair{"left", 0.0f}, std::pair{"right", 1.0f}}) {
        SceneObject& grip = AddRect(root, name, {anchor, 0}, {anchor, 1}, {anchor, 0.5f}, {}, {22, 0});
        AddCellBackground(grip, kAccent, 6);
        grip.SetActive(false);
    }
}

// The pivot is the centre, so the mark's x position is the frame's own place and not its left
// edge. It takes no presses; those go to what lies beneath.
void BuildFrameMark(SceneObject& root) {
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({10, 36});
    RawImage& mark = *root.AddComponent<RawImage>();
    mark.color = TimeLineTrackView::selectedColor;
    mark.cornerRadius = 3;
    mark.catchesPointer = false;
}

void BuildWeightMark(SceneObject& root) {
    // A small dot on a finger-sized target.
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({kMinTarget, kMinTarget});
    // Fully transparent, but it is what gives the finger-sized square a surface to press; the
    // visible dot gives up the pointer.
    root.AddComponent<RawImage>()->color = {0, 0, 0, 0};
    SceneObject& dot = AddRect(root, "dot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {20, 20});
    RawImage& look = *dot.AddComponent<RawImage>();
    look.color = kAccent;
    // Half of the 20 unit side, which turns the square into a circle.
    look.cornerRadius = 10;
    look.catchesPointer = false;
}

}  // namespace

// Ties each template path to its builder. It has to run before the first of these paths is
// instantiated, since nothing else here makes them known.
void RegisterTimelineTemplates() {
    Resources::RegisterTemplate(TimeLine::templatePath, BuildTimeLine);
    Resources::RegisterTemplate(TimeLineElement::templatePath, BuildTick);
    Resources::RegisterTemplate(TimeLineController::yellowPrefabPath, BuildYellowLine);
    // This path is spelled out here, so it must match the text used where track rows are
    // instantiated, letter for letter.
    Resources::RegisterTemplate("Prefab/UIPrefabs/TimeLine/TimeLineTrackElement", BuildTrackElement);
    Resources::RegisterTemplate(TimeLineClipElementBase::templatePath, BuildClipElement);
    Resources::RegisterTemplate(TimeLineAnimaitonFrameElement::templatePath, BuildFrameMark);
    Resources::RegisterTemplate(TimeLineAnimaitonWeightElement::templatePath, BuildWeightMark);
    // That builder is local to its own source file, so it can only be registered through this
    // function.
    RegisterTimeLineViewNewTemplate();
}

}  // namespace KuvoLab
