/*
 * Builds a panel of constraint sections and runs the source list in each one. A section keeps its
 * sources in nodeList, and UpdateShow is the single step that turns that list into slider rows, so
 * whatever changes the list ends by calling it. Add, remove, the switch and a slider drag then
 * call saveEvt, which InitConstraint points at SaveConstraint. The builder at the end must fill a
 * section's widgets before Init runs, because Init hooks up just the widgets it finds.
 */
#include "ui/panels/constraint/constraint_panel.h"

#include "core/world/go_entity.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "scene/archive/archive_base.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/page_selection.h"
#include "ui/widgets/pickers/object_pickers.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

// ---- A section

void ConstraintPanel::ConstraintItem::Init(std::function<void()> save) {
    // Called once per section: each call would add one more handler to the buttons and the switch,
    // and a single press would then act twice.
    saveEvt = std::move(save);
    // The template row is hidden and its parent remembered here, since UpdateShow clones the row
    // and places the copies under that same parent.
    if (slider) {
        slider->GetObject().SetActive(false);
        sliderParent = slider->GetTransform().Parent();
    }
    if (addBtn) {
        addBtn->clicked.Add([this] {
            // The choice arrives later through the callback, while curIndex is read at the moment
            // of the press.
            SelectTransformView::SetShow(
                [this](ArchiveBase& chosen) {
                    // A new source starts at full weight, 100, the top of the slider's range. It
                    // keeps the chosen object's index and name, and choosing the same object twice
                    // gives two entries.
                    pb::ConstraintSlider source;
                    source.set_value(100);
                    source.set_cstindex(chosen.index);
                    source.set_cstname(chosen.GetObject().name);
                    AddConstraint(source);
                    if (saveEvt) saveEvt();
                },
                curIndex);
        });
    }
    if (removeBtn) {
        // Removes every source of the section at once, not a single row.
        removeBtn->clicked.Add([this] {
            ClearConstraint();
            if (saveEvt) saveEvt();
        });
    }
    if (enableTog) {
        enableTog->changed.Add([this](bool) {
            if (saveEvt) saveEvt();
        });
    }
}

// Loads a section from a message, or empties it and switches it off when the pointer is null. The
// sliders are copied into nodeList, so later edits change that copy and neither the message nor
// node.
void ConstraintPanel::ConstraintItem::SetShow(const pb::ConstraintNode* shown, int index) {
    node = shown ? std::optional(*shown) : std::nullopt;
    curIndex = index;
    nodeList.clear();
    if (shown) nodeList.assign(shown->sliders().begin(), shown->sliders().end());
    // Set silently, because the changed handler would otherwise report a save just for showing the
    // data.
    if (enableTog) enableTog->SetOnSilently(shown && shown->ison());
    UpdateShow();
}

void ConstraintPanel::ConstraintItem::AddConstraint(const pb::ConstraintSlider& source) {
    nodeList.push_back(source);
    UpdateShow();
}

// Empties the list without calling saveEvt, so OnShowConstraint can reset the sections without a
// save. The remove button calls saveEvt itself.
void ConstraintPanel::ConstraintItem::ClearConstraint() {
    nodeList.clear();
    UpdateShow();
}

// Matches the rows to nodeList: it clones rows that are lacking, refills those in use and hides
// the surplus. With 2 sources and 5 rows the loop runs 5 times, fills rows 0 and 1 and hides rows
// 2 to 4.
void ConstraintPanel::ConstraintItem::UpdateShow() {
    const size_t n = nodeList.size(), m = sliderList.size();
    // Nothing to show and nothing to hide, so a section whose widgets are not set yet can be
    // cleared too.
    if (n == 0 && m == 0) return;
    for (size_t i = 0; i < std::max(n, m); ++i) {
        if (i >= sliderList.size()) {
            if (!slider || !sliderParent) return;
            const Ref<SceneObject> copy = slider->GetObject().Clone(sliderParent);
            sliderList.push_back(copy->GetComponent<Slider>());
        }
        const Ref<Slider> row = sliderList[i];
        if (!row) continue;
        // A fresh clone copies the hidden template, so it has to be switched on here as well as a
        // reused row.
        row->GetObject().SetActive(i < n);
        if (i >= n) continue;
        const Ref<Transform> name = row->GetTransform().Find("nameTe");
        const Ref<Transform> value = row->GetTransform().Find("valueTe");
        if (name) name->GetComponent<Text>()->SetText(nodeList[i].cstname());
        if (value) value->GetComponent<Text>()->SetText(PageRows::Decimal(nodeList[i].value()));
        // A reused row still carries the handler of its last use. It is dropped before the value
        // is set, and exactly one new handler is added afterwards.
        row->changed.Clear();
        row->SetValueSilently(nodeList[i].value());
        row->changed.Add([this, i, value](float weight) {
            // The row's position ties it to its source, so a report for a position that the list
            // no longer has is ignored.
            if (i >= nodeList.size()) return;
            nodeList[i].set_value(weight);
            if (value) value->GetComponent<Text>()->SetText(PageRows::Decimal(weight));
            if (saveEvt) saveEvt();
        });
    }
}

// ---- The panel

void ConstraintPanel::InitConstraint() {
    // The save callback holds a Ref to the panel and does nothing when that Ref is empty.
    for (ConstraintItem* item : {&moveCst, &rotateCst, &scaleCst, &parentCst, &aimCst}) {
        item->Init([self = Ref<ConstraintPanel>(*this)] {
            if (self) self->SaveConstraint();
        });
    }
}

void ConstraintPanel::OnShowConstraint() {
    for (ConstraintItem* item : {&moveCst, &rotateCst, &scaleCst, &parentCst, &aimCst}) item->ClearConstraint();
    if (const Ref<GoEntity> target = PageRows::SelectedTargetEntity()) {
        curTartget = target->GetComponent<ArchiveBase>();
    }
}

void ConstraintPanel::SaveConstraint() { Log("SaveConstraint"); }

// ---- Template

namespace {

constexpr float kPad = 12, kRow = 56, kWidth = 620;
// One section is the title row, a gap and space for four slider rows: 56 + 12 + 4 * 60 = 308.
constexpr float kSection = kRow + kPad + 4 * (kRow + 4);

// A labelled cell placed from its parent's top left. The label lets the pointer through, so a
// press reaches the cell, where the caller puts the Button or Toggle.
SceneObject& Cell(SceneObject& parent, std::string name, std::string label, Vec2 position, Vec2 size) {
    SceneObject& cell = Style::AddRect(parent, std::move(name), {0, 1}, {0, 1}, {0, 1}, position, size);
    Style::AddCellBackground(cell, ButtonDefines::click1Color);
    Style::AddLabel(Style::AddFill(cell, "label"), std::move(label)).catchesPointer = false;
    return cell;
}

// Builds one section `top` units below the root's top edge and stores its widgets in item. The top
// row runs title 0 to 180, switch 190 to 310, add 320 to 440, remove 450 to 570, within a section
// 620 - 24 = 596 wide.
void BuildSection(SceneObject& root, ConstraintPanel::ConstraintItem& item, std::string name, std::string title,
                  float top) {
    SceneObject& section =
        Style::AddRect(root, std::move(name), {0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * kPad, kSection});
    Style::AddLabel(Style::AddRect(section, "title", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {180, kRow}), std::move(title),
                    Style::kTextSize, {0, 0.5f})
        .catchesPointer = false;

    SceneObject& toggle = Cell(section, "enableTog", "开关", {190, 0}, {120, kRow});
    SceneObject& on = Style::AddFill(toggle, "on");
    Style::AddCellBackground(on, Style::kAccent);
    on.GetComponent<Picture>()->catchesPointer = false;
    on.GetTransform().SetSiblingIndex(1);
    item.enableTog = toggle.AddComponent<Toggle>();
    item.enableTog->SetMark(on.GetComponent<Picture>());
    item.addBtn = Cell(section, "addBtn", "添加", {320, 0}, {120, kRow}).AddComponent<Button>();
    item.removeBtn = Cell(section, "removeBtn", "移除", {450, 0}, {120, kRow}).AddComponent<Button>();

    SceneObject& rows =
        Style::AddRect(section, "sliders", {0, 1}, {1, 1}, {0.5f, 1}, {0, -(kRow + 4)}, {0, 4 * (kRow + 4)});
    LinearLayout& column = *rows.AddComponent<LinearLayout>();
    column.direction = LinearLayout::Direction::Vertical;
    column.spacing = 4;
    // The template row that UpdateShow clones. The children "nameTe" and "valueTe" are looked up
    // by name there, so renaming them here leaves the texts unfilled.
    SceneObject& row = Style::AddRect(rows, "slider", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kRow});
    Style::AddLabel(Style::AddRect(row, "nameTe", {0, 0}, {0.3f, 1}, {0.5f, 0.5f}, {}, {}), "", Style::kTextSize,
                    {0, 0.5f})
        .catchesPointer = false;
    SceneObject& track = Style::AddRect(row, "track", {0.32f, 0.5f}, {0.84f, 0.5f}, {0.5f, 0.5f}, {}, {0, 12});
    Style::AddCellBackground(track, ButtonDefines::click1Color, 6);
    SceneObject& knob = Style::AddRect(track, "handle", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {}, {44, 44});
    Style::AddCellBackground(knob, Style::kTextColor, 22);
    Style::AddLabel(Style::AddRect(row, "valueTe", {0.86f, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}), "").catchesPointer =
        false;
    item.slider = row.AddComponent<Slider>();
    item.slider->handle = knob.GetComponent<RectTransform>();
    // The same scale as the weights in nodeList, which go into the slider unconverted.
    item.slider->SetRange(0, 100);
}

void BuildConstraintPanel(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    // Five sections with a gap after each and one above the first: 5 * (308 + 12) + 12 = 1612.
    rect->SetSizeDelta({kWidth, 5 * (kSection + kPad) + kPad});
    Style::AddPanelFrame(root);
    ConstraintPanel& panel = *root.AddComponent<ConstraintPanel>();
    // Each entry pairs a pointer to a ConstraintPanel member with its object name and title, so a
    // single loop can fill the separate fields.
    const struct {
        ConstraintPanel::ConstraintItem ConstraintPanel::*item;
        const char* name;
        const char* title;
    } sections[] = {{&ConstraintPanel::moveCst, "moveCst", "位移约束"},
                    {&ConstraintPanel::rotateCst, "rotateCst", "旋转约束"},
                    {&ConstraintPanel::scaleCst, "scaleCst", "缩放约束"},
                    {&ConstraintPanel::parentCst, "parentCst", "父子约束"},
                    {&ConstraintPanel::aimCst, "aimCst", "目标约束"}};
    float top = kPad;
    for (const auto& section : sections) {
        BuildSection(root, panel.*section.item, section.name, section.title, top);
        // The tops come out as 12, 332, 652, 972 and 1292, and the last section ends at 1600, 12
        // above the panel's bottom.
        top += kSection + kPad;
    }
    // Has to follow the loop: before it the sections have no widgets, and Init would skip them
    // all.
    panel.InitConstraint();
}

}  // namespace

void RegisterConstraintPanelTemplate() {
    Resources::RegisterTemplate(ConstraintPanel::templatePath, BuildConstraintPanel);
}

}  // namespace KuvoLab
