// The channel box's window, its three areas and the rows of their lists.

#include "ui/panels/channel_box/channel_box_templates.h"

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/panels/channel_box/channel_box_animation_layer_area.h"
#include "ui/panels/channel_box/channel_box_display_layer_area.h"
#include "ui/panels/channel_box/channel_box_limit_area.h"
#include "ui/panels/channel_box/channel_box_main_area.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float W = Style::kCell;
constexpr float S = Style::kGap;
constexpr Vec2 kPanelSize{720, 1000};
constexpr float kRowHeight = 72;  // A row's cells; rows lie 78.83 apart.
constexpr float kTopRow = W + 2 * S;
constexpr float kColumn = W + 2 * S;
constexpr Vec2 kTopLeft{0, 1};

RectTransform& RectOf(SceneObject& object) { return *object.GetOrAddComponent<RectTransform>(); }

RawImage& AddBackground(SceneObject& object, Color color, float radius = Style::kCellRadius) {
    Style::AddCellBackground(object, color, radius);
    return *object.GetComponent<RawImage>();
}

/// A cell of a row: a rounded background and its label, at `x` from the row's left edge.
SceneObject& AddCell(SceneObject& row, std::string name, float x, float width,
                     Color color = ButtonDefines::unSelectAColor) {
    SceneObject& cell =
        Style::AddRect(row, std::move(name), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, kRowHeight});
    AddBackground(cell, color);
    return cell;
}

Text& AddCellLabel(SceneObject& cell, std::string text) {
    SceneObject& label = Style::AddFill(cell, "text", 4);
    Text& shown = Style::AddLabel(label, std::move(text));
    shown.catchesPointer = false;
    shown.bestFit = Text::SizeRange{20, Style::kTextSize};
    return shown;
}

/// The input of a number cell: on a child that covers the cell, switched off until the cell is chosen.
TextInput& AddCellInput(SceneObject& cell) {
    SceneObject& field = Style::AddFill(cell, "input");
    SceneObject& labelObject = Style::AddFill(field, "Text", 6);
    Text& label = Style::AddLabel(labelObject, "");
    label.bestFit = Text::SizeRange{20, Style::kTextSize};
    // The label takes the pointer for the input while it is on, and for the cell while it is off.
    const Ref<TextInput> input = field.AddComponent<TextInput>();
    input->label = label;
    input->SetInteractable(false);
    input->SetEnabled(false);
    return *input;
}

/// A kit row held in place: the rectangle masks and never scrolls, and the content starts at its left edge or, for a
/// column, at its top.
Ref<ButtonGroup> AddButtonGroup(SceneObject& area, std::string name, bool column) {
    SceneObject& root = Style::AddRect(area, std::move(name), {0, 0}, {0, 0}, {0, 0}, {}, {});
    root.AddComponent<RectMask>();
    SceneObject& content = column ? Style::AddRect(root, "Content", {0, 1}, {0, 1}, {0, 1}, {}, {kColumn, 0})
                                  : Style::AddRect(root, "Content", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {S, W});
    ScrollView& scroll = *root.AddComponent<ScrollView>();
    scroll.content = RectOf(content);
    scroll.horizontal = !column;
    scroll.vertical = column;
    scroll.SetEnabled(false);
    root.AddComponent<ButtonGrid>()->sortType =
        column ? ButtonGrid::SortType::Vertical : ButtonGrid::SortType::Horizontal;
    root.AddComponent<ToggleGroup>()->allowAllOff = true;
    const Ref<ButtonGroup> group = root.AddComponent<ButtonGroup>();
    // Set here too, for an area that is hidden until it first shows.
    group->scrollRect = scroll;
    group->grid = root.GetComponent<ButtonGrid>();
    group->content = RectOf(content);
    group->group = root.GetComponent<ToggleGroup>();
    group->isScrollAble = false;
    return group;
}

Ref<ButtonGroup> AddTopRow(SceneObject& area) {
    const Ref<ButtonGroup> row = AddButtonGroup(area, "topGroup", false);
    RectTransform& rect = RectOf(row->GetObject());
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0, 1});
    rect.SetOffsets({S, -S - W}, {-S, -S});
    return row;
}

Ref<ButtonGroup> AddLeftColumn(SceneObject& area) {
    const Ref<ButtonGroup> column = AddButtonGroup(area, "leftGroup", true);
    RectTransform& rect = RectOf(column->GetObject());
    rect.SetAnchors({0, 0}, {0, 1});
    rect.SetPivot({0, 1});
    rect.SetOffsets({S, S}, {S + kColumn, -kTopRow - S});
    return column;
}

/// The list of an area: a masked view that scrolls its rows up and down; `area` takes it as its own.
SceneObject& AddList(SceneObject& parent, std::string name, ChannelBoxAreaBase& area) {
    SceneObject& list = Style::AddRect(parent, std::move(name), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    RectOf(list).SetOffsets({2 * S + kColumn, S}, {-S, -kTopRow - S});
    // Clear, but it takes the drags that scroll the list, between the rows and below them.
    AddBackground(list, kClear);
    list.AddComponent<RectMask>();
    SceneObject& content = Style::AddRect(list, "content", {0, 1}, {1, 1}, {0, 1}, {}, {0, 0});
    // Opaque behind the rows alone, so that they read the same over any scene, and a list without rows shows the
    // panel rather than a black well.
    AddBackground(content, Color{Style::kBarColor.r, Style::kBarColor.g, Style::kBarColor.b, 1}).catchesPointer = false;
    ScrollView& scroll = *list.AddComponent<ScrollView>();
    scroll.content = RectOf(content);
    scroll.horizontal = false;
    scroll.vertical = true;
    area.content = RectOf(content);
    area.scrollRect = scroll;
    return list;
}

template <class Area>
Ref<Area> AddArea(SceneObject& root, std::string name) {
    SceneObject& object = Style::AddFill(root, std::move(name));
    const Ref<Area> area = object.AddComponent<Area>();
    area->area = RectOf(object);
    area->topGroup = AddTopRow(object);
    area->leftGroup = AddLeftColumn(object);
    AddList(object, "scrollRect", *area);
    return area;
}

void BuildChannelBox(SceneObject& root) {
    RectTransform& rect = RectOf(root);
    rect.SetAnchors({1, 0.5f});
    rect.SetPivot({1, 0.5f});
    rect.SetAnchoredPosition({-ChannelBoxView::kRightGap, 0});
    rect.SetSizeDelta(kPanelSize);
    Style::AddPanelFrame(root);
    const Ref<ChannelBoxView> view = root.AddComponent<ChannelBoxView>();
    view->rect = rect;

    view->mainArea = AddArea<ChannelBoxMainArea>(root, "mainArea");
    // The limits lie over the main area's rows, and leave its top row and left column in place.
    SceneObject& limitObject = Style::AddFill(view->mainArea->GetObject(), "limitArea");
    const Ref<ChannelBoxLimitArea> limitArea = limitObject.AddComponent<ChannelBoxLimitArea>();
    SceneObject& limits = AddList(limitObject, "scrollRect", *limitArea);
    limitArea->area = RectOf(limitObject);
    // The panel's own colour over the whole list, as it covers the main rows.
    for (SceneObject* cover : {&limits, &limitArea->content->GetObject()}) {
        cover->GetComponent<RawImage>()->color = Style::kPanelColor;
    }
    limitObject.SetActive(false);
    view->mainArea->limitArea = limitArea;

    view->displayLayerArea = AddArea<ChannelBoxDisplayLayerArea>(root, "displayLayerArea");
    view->displayLayerArea->GetObject().SetActive(false);
    view->animationLayerArea = AddArea<ChannelBoxAnimationLayerArea>(root, "animationLayerArea");
    view->animationLayerArea->GetObject().SetActive(false);
}

/// A row's own rectangle, placed by its area from the content's top left.
void SizeRow(SceneObject& root, float width) {
    RectTransform& rect = RectOf(root);
    rect.SetAnchors(kTopLeft);
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({width, kRowHeight});
}

void BuildButtonCombine(SceneObject& root) {
    SizeRow(root, 582);
    const Ref<ChannelBoxButtonCombine> row = root.AddComponent<ChannelBoxButtonCombine>();

    SceneObject& name = AddCell(root, "toggle", 0, 160);
    row->toggle = name.AddComponent<ChannelBoxToggle>();
    row->toggle->bg = name.GetComponent<RawImage>();
    row->toggle->text = AddCellLabel(name, "");

    SceneObject& number = AddCell(root, "value", 166, 180);
    row->value = number.AddComponent<ChannelBoxValue>();
    row->value->bg = number.GetComponent<RawImage>();
    row->value->inputField = AddCellInput(number);

    SceneObject& marker = AddCell(root, "tips", 352, 140);
    row->tips = marker.AddComponent<ChannelBoxTips>();
    row->tips->bg = marker.GetComponent<RawImage>();
    row->tips->text = AddCellLabel(marker, "");
    row->tips->bg->catchesPointer = false;

    SceneObject& multi = AddCell(root, "btn", 498, 84, ButtonDefines::unSelectAColor);
    row->btn = multi.AddComponent<ChannelBoxButton>();
    row->btn->bg = multi.GetComponent<RawImage>();
    TextInput& input = AddCellInput(multi);
    input.SetEnabled(true);
    input.SetInteractable(true);
    input.content = TextInput::Content::Free;
    row->btn->inputField = input;
    // Taps reach the button, which opens the input itself.
    input.label->catchesPointer = false;
    Text& zero = Style::AddLabel(Style::AddFill(input.GetObject(), "Placeholder", 6), "0");
    zero.color = Style::kDimTextColor;
    zero.catchesPointer = false;
    input.placeholder = zero;
    multi.SetActive(false);
}

void BuildLimitButtons(SceneObject& root) {
    SizeRow(root, 574);
    const Ref<ChannelBoxButtonLimitButtons> row = root.AddComponent<ChannelBoxButtonLimitButtons>();
    SceneObject& name = AddCell(root, "text", 0, 90, Style::kBarColor);
    row->text = name.AddComponent<ChannelBoxText>();
    row->text->bg = name.GetComponent<RawImage>();
    row->text->text = AddCellLabel(name, "");

    const auto number = [&](std::string cellName, float x, float width) {
        SceneObject& cell = AddCell(root, std::move(cellName), x, width);
        const Ref<ChannelBoxLimitValue> value = cell.AddComponent<ChannelBoxLimitValue>();
        value->bg = cell.GetComponent<RawImage>();
        value->inputField = AddCellInput(cell);
        return value;
    };
    const auto toggle = [&](std::string cellName, float x) {
        SceneObject& cell = AddCell(root, std::move(cellName), x, 80);
        const Ref<ChannelBoxToggle> cellToggle = cell.AddComponent<ChannelBoxToggle>();
        cellToggle->bg = cell.GetComponent<RawImage>();
        cellToggle->text = AddCellLabel(cell, "");
        return cellToggle;
    };
    row->value = number("value", 94, 104);
    row->max = toggle("max", 202);
    row->maxValue = number("maxValue", 286, 100);
    row->min = toggle("min", 390);
    row->minValue = number("minValue", 474, 100);
}

void BuildDisplayLayerButtons(SceneObject& root) {
    SizeRow(root, 530);
    const Ref<ChannelBoxDisplayLayerButtons> row = root.AddComponent<ChannelBoxDisplayLayerButtons>();
    const auto toggle = [&](std::string cellName, float x, float width) {
        SceneObject& cell = AddCell(root, std::move(cellName), x, width);
        const Ref<ChannelBoxToggle> cellToggle = cell.AddComponent<ChannelBoxToggle>();
        cellToggle->bg = cell.GetComponent<RawImage>();
        cellToggle->text = AddCellLabel(cell, "");
        return cellToggle;
    };
    row->nameToggle = toggle("nameToggle", 0, 176);
    row->lockToggle = toggle("lockToggle", 182, 112);
    row->showToggle = toggle("showToggle", 300, 112);
    SceneObject& border = AddCell(root, "borderBtn", 418, 112);
    row->borderBtn = border.AddComponent<ChannelBoxText>();
    row->borderBtn->bg = border.GetComponent<RawImage>();
    row->borderBtn->text = AddCellLabel(border, std::string(ChannelBoxDisplayLayerButtons::kShade));
}

}  // namespace

void RegisterChannelBoxTemplates() {
    Resources::RegisterTemplate(ChannelBoxView::templatePath, BuildChannelBox);
    Resources::RegisterTemplate(ChannelBoxButtonCombine::templatePath, BuildButtonCombine);
    Resources::RegisterTemplate(ChannelBoxButtonLimitButtons::templatePath, BuildLimitButtons);
    Resources::RegisterTemplate(ChannelBoxDisplayLayerButtons::templatePath, BuildDisplayLayerButtons);
}

}  // namespace KuvoLab
