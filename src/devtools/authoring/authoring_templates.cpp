// The templates of the authoring views: each a floating panel of one column of rows that grows with the sections
// that are open.

#include "devtools/authoring/authoring_templates.h"

#include "devtools/authoring/face_edit_view.h"
#include "devtools/authoring/preposign_edit_view.h"
#include "devtools/authoring/scene_edit_view.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/pickers/item_lists.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

/// A window as high as what it scrolls, but no higher than the room between its top and the bottom menu's first row,
/// which stays within reach.
class FittedWindow final : public Layout {
public:
    // The column that gives the window its size. While it is empty, SizeSelf leaves the rect
    // alone.
    Ref<RectTransform> content;

    void SizeSelf(int axis) override {
        if (!content) return;
        float length = content->Size()[axis];
        if (axis == 1) {
            const Vec2 parent = GetRect().ParentRect().Size();
            // The window hangs from its parent's top, so its y is negative and adding it takes off
            // the space above. With a parent 1000 high, a y of -150 and a row band of 100, the
            // room is 750, and a column of 900 is cut to that.
            const float room = parent.y + GetRect().AnchoredPosition().y - Style::RowBand(parent);
            // The floor of 64 is the height of one row and keeps the window usable when the room
            // is tiny or negative. A column lower than the limit keeps its own height.
            length = std::min(length, std::max(room, 64.0f));
        }
        GetRect().SetSize(axis, length);
    }
    // Adds values that SizeSelf works from, so that opening a section, resizing the parent or
    // moving the window gives a new state.
    void AddState(Hasher& state) const override {
        if (content) state.Add(content->Size().x, content->Size().y);
        state.Add(GetRect().ParentRect().Size().y, GetRect().AnchoredPosition().y);
    }
};

namespace {

using TemplateParts::AddPressCell;
using TemplateParts::AddSwitch;
using TemplateParts::RectOf;

constexpr float kWidth = 600;
// The width left for rows once the column's padding of one gap is taken off at both sides.
constexpr float kInner = kWidth - 2 * Style::kGap;
constexpr float kRow = 64;
constexpr float kSpacing = 10;
// As an anchor or a pivot this is the upper left corner, since y points up. Offsets down from it
// are therefore negative.
constexpr Vec2 kTopLeft{0, 1};

/// A column that is as high as what it holds.
SceneObject& Column(SceneObject& object, float width, float pad = 0) {
    const Ref<LinearLayout> layout = object.AddComponent<LinearLayout>();
    layout->direction = LinearLayout::Direction::Vertical;
    layout->spacing = kSpacing;
    layout->padding = Padding{pad, pad, pad, pad};
    // The fitter takes over the height, so the kRow set below is only a starting value; the width
    // stays as given.
    object.AddComponent<SizeFitter>()->fitHeight = true;
    RectOf(object).SetSizeDelta({width, kRow});
    return object;
}

/// The panel below the top rows: its frame, which the column leaves alone, and its title; the rows follow in the
/// column.
SceneObject& Panel(SceneObject& root, std::string title) {
    // At the left, as the template editor: the save panel that opens them lies at the right.
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors(kTopLeft);
    rect.SetPivot(kTopLeft);
    rect.SetAnchoredPosition({Style::kGap, -Style::kBelowTopRows});
    Column(root, kWidth, Style::kGap);
    Style::AddPanelFrame(root);
    // The parts of the frame are children of the same object as the rows, and only their names
    // tell them apart. A part with another name would be stacked as a row.
    for (const char* part : {"Shadow", "Ring", "Body"}) {
        for (const Ref<Transform>& child : root.GetTransform().Children()) {
            if (child->GetObject().name == part) child->GetObject().AddComponent<LayoutHint>()->ignored = true;
        }
    }
    SceneObject& header = Style::AddRect(root, "title", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, kRow});
    Style::AddLabel(header, std::move(title), Style::kTitleSize);
    return root;
}

// The position stays at zero because the column that holds the row places it.
SceneObject& Row(SceneObject& parent, std::string name) {
    return Style::AddRect(parent, std::move(name), kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, kRow});
}

/// An input across a row that shows what it is for while it is empty.
TextInput& Input(SceneObject& parent, std::string name, std::string hint) {
    TextInput& input = TemplateParts::AddInput(parent, std::move(name), kTopLeft, kTopLeft, {0, 0}, {kInner, kRow});
    SceneObject& shown = Style::AddFill(input.GetObject(), "hint", 8);
    Text& text = Style::AddLabel(shown, std::move(hint), Style::kTextSize, {0, 0.5f});
    text.color = Style::kDimTextColor;
    // The hint covers the input, so it lets the pointer through to the field beneath.
    text.catchesPointer = false;
    input.placeholder = &text;
    return input;
}

/// Buttons side by side across a row, by name and label.
template <size_t N>
SceneObject& Buttons(SceneObject& parent, std::string name, const std::pair<const char*, const char*> (&buttons)[N]) {
    SceneObject& row = Row(parent, std::move(name));
    // N buttons share the row less the N - 1 gaps between them, and each is placed by its centre.
    // If kGap is 12, kInner is 576, and three buttons are (576 - 24) / 3 = 184 wide with centres
    // at 92, 288 and 484, so the last one ends at the row's edge.
    const float width = (kInner - (N - 1) * Style::kGap) / N;
    for (size_t i = 0; i < N; ++i) {
        const float centre = width / 2 + static_cast<float>(i) * (width + Style::kGap);
        AddPressCell(row, buttons[i].first, buttons[i].second, {0, 0.5f}, {centre, 0}, {width, kRow});
    }
    return row;
}

void BuildFaceEditView(SceneObject& root) {
    Panel(root, "表情工具");
    Input(root, "preIdInput", "表情名称");
    // The name saveSceneBtn is labelled for saving an expression here and for saving the scene in
    // BuildSceneEditView. Such names are unique only within a panel.
    Buttons(root, "faceButtons", {{"saveSceneBtn", "保存表情"}});
    Input(root, "driveIdInput", "驱动名称");
    Buttons(root, "driveButtons", {{"saveDriveBtn", "混合变形"}, {"saveFingerBtn", "手指"}, {"saveToeBtn", "脚趾"}});
    // The view is added last in each builder, when the inputs and buttons are already in place
    // under their names.
    root.AddComponent<FaceEditView>();
}

void BuildSceneEditView(SceneObject& root) {
    Panel(root, "场景工具");
    Input(root, "preIdInput", "场景ID");
    Input(root, "preNameInput", "场景名称");
    Buttons(root, "buttons", {{"saveSceneBtn", "保存场景"}, {"saveSkBtn", "保存着色"}, {"clearBtn", "清空场景"}});
    root.AddComponent<SceneEditView>();
}

// Builds two levels where the other panels have one: root is the framed window, and LeftPanel
// inside it is the column that scrolls. Most rows belong to sections, each a switch and an object
// that the switch shows or hides; closed sections take no room, so the column's height changes as
// they open.
void BuildPreposignEditView(SceneObject& root) {
    // The panel scrolls what does not fit below its top once its sections are open.
    RectTransform& rect = *root.AddComponent<RectTransform>();
    rect.SetAnchors(kTopLeft);
    rect.SetPivot(kTopLeft);
    rect.SetAnchoredPosition({Style::kGap, -Style::kBelowTopRows});
    // Only a first size, since FittedWindow later copies the column's width and limits its height.
    rect.SetSizeDelta({kWidth, kRow});
    // The frame needs no LayoutHint here, because root itself carries no LinearLayout that would
    // stack its parts.
    Style::AddPanelFrame(root);
    // Clips the rows that are scrolled beyond the window.
    root.AddComponent<RectMask>();
    SceneObject& left = Column(Style::AddRect(root, "LeftPanel", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kWidth, 0}),
                               kWidth, Style::kGap);
    Style::AddLabel(Row(left, "title"), "模板工具", Style::kTitleSize);
    const Ref<FittedWindow> fit = root.AddComponent<FittedWindow>();
    // The window and the scroll view share one content: the first takes its size from it, the
    // second moves it. While the column fits the room, both are equally high and nothing is left
    // to scroll.
    fit->content = RectOf(left);
    const Ref<ScrollView> scroll = root.AddComponent<ScrollView>();
    scroll->content = RectOf(left);
    scroll->horizontal = false;
    scroll->edges = ScrollView::Edges::Hard;

    // Each section's switch comes first among its siblings, so that an input finds the switch of its section.
    const auto section = [](std::string toggleName, std::string label, SceneObject& parent,
                            std::string sectionName) -> std::pair<Toggle*, SceneObject*> {
        // The position is the middle of a first row, measured from the parent's upper left corner:
        // half the inner width across and 32 down.
        Toggle& toggle = AddSwitch(parent, std::move(toggleName), std::move(label), kTopLeft, {kInner / 2, -kRow / 2},
                                   {kInner, kRow});
        SceneObject& content = Column(
            Style::AddRect(parent, std::move(sectionName), kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, 0}), kInner);
        // Stays hidden until the switch reports a change, since the listener below runs only then.
        content.SetActive(false);
        // The listener outlives this function, so it holds a Ref of its own instead of the local
        // reference, and tests it in case the content has been destroyed by then.
        toggle.changed.Add([shown = Ref<SceneObject>(content)](bool isOn) {
            if (shown) shown->SetActive(isOn);
        });
        return {&toggle, &content};
    };

    // The template.
    // The template: its switch at "LeftPanel/NewPreTog", its fields in "LeftPanel/NewPre" below it.
    Toggle& newPreTog = AddSwitch(left, "NewPreTog", "模板信息", kTopLeft, {kInner / 2, -kRow / 2}, {kInner, kRow});
    SceneObject& newPre =
        Column(Style::AddRect(left, "NewPre", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, 0}), kInner);
    // One level more than section builds: the fields sit in this inner column, while the switch
    // shows or hides NewPre as a whole.
    SceneObject& preContent =
        Column(Style::AddRect(newPre, "content", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, 0}), kInner);
    Input(preContent, "preIdInput", "模板ID");
    Input(preContent, "preNameInput", "模板名称");
    Buttons(preContent, "preButtons",
            {{"addPreBtn", "新建模板"}, {"changePreIDBtn", "修改ID"}, {"changePreNameBtn", "修改名称"}});
    newPre.SetActive(false);
    newPreTog.changed.Add([shown = Ref<SceneObject>(newPre)](bool isOn) {
        if (shown) shown->SetActive(isOn);
    });

    // The current frame.
    SceneObject& frame =
        Column(Style::AddRect(left, "Frame", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, 0}), kInner);
    // Frame itself stays active because it also holds the switch; only its content is hidden.
    const auto [frameTog, frameContent] = section("FrameTog", "分镜编辑", frame, "content");
    (void)frameTog;
    Input(*frameContent, "frameNameInput", "分镜名称");
    Buttons(*frameContent, "frameButtons", {{"addFrameBtn", "添加分镜"}, {"changeFrameNameBtn", "修改分镜名"}});
    Buttons(*frameContent, "frameTools",
            {{"saveFrameBtn", "覆盖分镜"}, {"clearFrameBtn", "清空分镜"}, {"deleteBtn", "删除分镜"}});
    SceneObject& types = Row(*frameContent, "fTypeDrop");
    const Ref<OptionRow> options = types.AddComponent<OptionRow>();
    const char* labels[] = {"静态分镜", "注解分镜", "动画分镜", "互动分镜"};
    // The same sum as in Buttons, for four cells: with a gap of 12 each is (576 - 36) / 4 = 135
    // wide, and the centres lie at 67.5, 214.5, 361.5 and 508.5.
    const float width = (kInner - 3 * Style::kGap) / 4;
    for (int i = 0; i < 4; ++i) {
        SceneObject& cell =
            Style::AddRect(types, std::to_string(i), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f},
                           {width / 2 + static_cast<float>(i) * (width + Style::kGap), 0}, {width, kRow});
        Style::AddCellBackground(cell, ButtonDefines::click1Color);
        SceneObject& on = Style::AddFill(cell, "on");
        Style::AddCellBackground(on, Style::kAccent);
        // With the fill and the label out of the way, the pointer meets the cell's own background,
        // on the object that carries the Toggle.
        on.GetComponent<RawImage>()->catchesPointer = false;
        Style::AddLabel(Style::AddFill(cell, "label", 4), labels[i], Style::kSmallTextSize).catchesPointer = false;
        const Ref<Toggle> toggle = cell.AddComponent<Toggle>();
        toggle->SetMark(on.GetComponent<RawImage>());
        // Pushed in the order of labels, so that an option's position, its cell's name ("0" to
        // "3") and its label agree. Reordering the labels changes which type each index stands
        // for.
        options->options.push_back(toggle);
    }
    // Called after the loop, when all four toggles are in the list.
    options->Bind();

    // The frame list.
    Toggle& listTog = AddSwitch(left, "frameListTog", "分镜列表", kTopLeft, {kInner / 2, -kRow / 2}, {kInner, kRow});
    SceneObject& list = Style::AddRect(left, "viewLayout", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, 0});
    SceneObject& column =
        Column(Style::AddRect(list, "btnParent", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, 0}), kInner);
    list.AddComponent<SizeFitter>()->fitHeight = true;
    {
        // As in Column, the fitter is paired with a layout on the same object, so the list's
        // height follows btnParent. Without it the list would keep the height of 0 it was made
        // with.
        const Ref<LinearLayout> wrap = list.AddComponent<LinearLayout>();
        wrap->direction = LinearLayout::Direction::Vertical;
    }
    // The one row built here has an empty label and is handed to DynamicLayout below, together
    // with the column it stands in.
    SceneObject& item = Style::AddRect(column, "btnItem", kTopLeft, kTopLeft, kTopLeft, {0, 0}, {kInner, kRow});
    Style::AddCellBackground(item, ButtonDefines::click1Color);
    item.AddComponent<Button>();
    SceneObject& selected = Style::AddFill(item, "selectbg");
    Style::AddCellBackground(selected, Style::kAccent);
    selected.GetComponent<RawImage>()->catchesPointer = false;
    Style::AddLabel(Style::AddFill(item, "btnTe", 12), "", Style::kTextSize, {0, 0.5f}).catchesPointer = false;
    const Ref<DynamicLayout> layout = list.AddComponent<DynamicLayout>();
    layout->btnParent = column.GetTransform();
    layout->btnItem = item;
    list.SetActive(false);
    listTog.changed.Add([shown = Ref<SceneObject>(list)](bool isOn) {
        if (shown) shown->SetActive(isOn);
    });

    // The origin index of the selected object.
    Toggle& indexTog = AddSwitch(left, "indexTog", "原点序号", kTopLeft, {kInner / 2, -kRow / 2}, {kInner, kRow});
    SceneObject& index = Row(left, "Index");
    TemplateParts::AddInput(index, "indexInput", {0, 0.5f}, {0, 0.5f}, {0, 0}, {kInner * 0.6f, kRow});
    // Anchored to the right edge, the button takes what the input leaves, less one gap. With
    // kInner 576 and a gap of 12, the input ends at 345.6; the button is 218.4 wide with its
    // centre 109.2 from the edge, so it spans 357.6 to 576.
    AddPressCell(index, "changeIndexBtn", "修改序号", {1, 0.5f}, {-kInner * 0.2f + Style::kGap / 2, 0},
                 {kInner * 0.4f - Style::kGap, kRow});
    index.SetActive(false);
    indexTog.changed.Add([shown = Ref<SceneObject>(index)](bool isOn) {
        if (shown) shown->SetActive(isOn);
    });

    // The page ratio.
    Input(Row(left, "Ratio"), "infMask", "比例 (如 16:9)");
    // With a gap of 12, six buttons are (576 - 60) / 6 = 86 wide each, which leaves room for short
    // labels only.
    Buttons(left, "RatioButtons",
            {{"btnAuto", "Auto"},
             {"btn169", "16:9"},
             {"btn916", "9:16"},
             {"btn43", "4:3"},
             {"btn34", "3:4"},
             {"btn11", "1:1"}});

    // Like the ratio rows, this one belongs to no switch and stays in the column whichever
    // sections are open.
    Buttons(left, "Tools",
            {{"saveCfBtn", "保存配置"},
             {"loadCfBtn", "读取配置"},
             {"clearLimitBtn", "解除锁定"},
             {"saveCstBtn", "保存约束"}});
    root.AddComponent<PreposignEditView>();
}

}  // namespace

// Hands over the builders as functions that fill the root they are given, each under the path that
// BaseView::TemplatePath makes from the view's name.
void RegisterAuthoringTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("FaceEditView"), BuildFaceEditView);
    Resources::RegisterTemplate(BaseView::TemplatePath("PreposignEditView"), BuildPreposignEditView);
    Resources::RegisterTemplate(BaseView::TemplatePath("SceneEditView"), BuildSceneEditView);
}

}  // namespace KuvoLab
