/*
 * Builds the bone-limit panel and keeps its sliders, the shared limit table and the IK overlay in
 * step. A click on a list row posts that row's record, and Refresh answers by filling the sliders
 * and remembering the values. Slider moves, confirming and cancelling then write through _angle
 * into LimitJointAngle's table and end in Notify, so a bone must be picked first. The row number 0
 * to 4 is the common thread: it names the slider's object, picks the limit and indexes history.
 */
#include "ui/panels/bone_limits/angle_view.h"

#include "common/tools/log_tools.h"
#include "core/events/event_manager.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/scene/fields.h"
#include "ui/editor_keys.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"
#include "viewport/bones/opt_model_ik_com.h"

namespace KuvoLab {

namespace {

// Maps a row number to its limit, in the order of kLimitNames, as a reference that callers can
// write through. Anything outside 0 to 3 lands on twistLimit, so a doubtful number has to be
// checked before the call, as OnSlider does.
float& Limit(BoneLimitInfo& info, int index) {
    switch (index) {
        case 0: return info.upLimit;
        case 1: return info.leftLimit;
        case 2: return info.downLimit;
        case 3: return info.rightLimit;
        default: return info.twistLimit;
    }
}

// Takes the record by value because Limit needs one it could change; Refresh has just a const one.
float LimitOf(BoneLimitInfo info, int index) { return Limit(info, index); }

}  // namespace

// ---- View

void AngleView::Init() {
    for (int i = 0; i < 5; ++i) {
        const Ref<Transform> row = sliderPtr ? sliderPtr->Find(std::to_string(i)) : nullptr;
        const Ref<Transform> property = row ? row->Find("property") : nullptr;
        if (const Ref<Text> label = property ? property->GetObject().GetComponent<Text>() : nullptr) {
            label->SetText(kLimitNames[i]);
        }
        if (const Ref<Slider> slider = SliderAt(i)) {
            // The handler passes the slider itself, since OnSlider finds the row from the name of
            // the slider's object.
            slider->changed.Add([this, slider = slider](float) { OnSlider(*slider); });
        }
    }
}

void AngleView::BindEvent() { EventManager::AddEventListener(ON_SELECT_ANGLE_ITEM, this, &AngleView::Refresh); }

void AngleView::OnDestroy() { EventManager::RemoveEventListener(ON_SELECT_ANGLE_ITEM, this, &AngleView::Refresh); }

void AngleView::Dipose() {
    EventManager::RemoveEventListener(ON_SELECT_ANGLE_ITEM, this, &AngleView::Refresh);
    BaseView::Dipose();
}

Ref<Slider> AngleView::SliderAt(int index) const {
    const Ref<Transform> row = sliderPtr ? sliderPtr->Find(std::to_string(index)) : nullptr;
    return row ? row->GetObject().GetComponent<Slider>() : nullptr;
}

void AngleView::OnShow() {
    BaseView::OnShow();
    LogTools::ShowError([this] {
        EventManager::Post(UIEvent::CLOSE_ALL_TOGGLE);
        dict = LimitJointAngle::GetBoneLimitInfo();
        if (dict->empty()) {
            LogTools::Log("骨骼限制配置为空");
            // This leaves the lambda, not OnShow, so the two switches below are still set up when
            // the table is empty.
            return;
        }
        if (list) list->SetItemCount(static_cast<int>(dict->size()));
        // With no bone picked, the sliders stay hidden until Refresh shows them, and confirming or
        // cancelling does nothing.
        _angle.reset();
        if (sliderPtr) sliderPtr->GetObject().SetActive(false);
        if (title) title->SetText("");
        history.clear();
    });
    const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>();
    if (isLimitSwitch) {
        isLimitSwitch->SetOnSilently(overlay && overlay->UseRotateLimits());
        // The view can be shown many times; clearing first keeps one handler here instead of one
        // more for each showing.
        isLimitSwitch->changed.Clear();
        isLimitSwitch->changed.Add([](bool isOn) {
            if (const Ref<OptModelIkCom> bones = World::Com<OptModelIkCom>()) bones->SetUseRotateLimits(isOn);
        });
    }
    if (isAutoChangeCtrlTog) isAutoChangeCtrlTog->SetOnSilently(PreferenceSettingCom::Values().isAutoChangeCtrl);
}

void AngleView::OnHide() {
    BaseView::OnHide();
    dict.reset();
    if (list) list->SetItemCount(0);
}

void AngleView::Refresh(const BoneLimitInfo& info, const std::string& label) {
    LogTools::ShowError([&] {
        // history is rebuilt from empty so that its positions match the rows: with upLimit 40,
        // slider "0" shows 40 and history[0] holds 40. If the slider then goes to 75, the table
        // gets 75 and OnCancel writes 40 back.
        history.clear();
        if (sliderPtr) sliderPtr->GetObject().SetActive(true);
        for (int i = 0; i < 5; ++i) {
            const float value = LimitOf(info, i);
            // _angle still names the bone picked before at this point. A change event from here
            // would make OnSlider write the new bone's value into the old bone's record, hence the
            // silent call.
            if (const Ref<Slider> slider = SliderAt(i)) slider->SetValueSilently(value);
            history.push_back(value);
        }
        _angle = info.path;
        if (title) title->SetText(label);
    });
}

void AngleView::Notify() const {
    // Needs _angle to be set; the three callers return early without it. With no overlay component
    // the table still keeps the edit.
    if (const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>()) overlay->UpdateBoneLimitInfo(*_angle);
}

void AngleView::OnSlider(const Slider& slider) {
    if (!_angle) return LogTools::LogError("配置为空 ");
    // A name that isn't a number gives -1, which the range check below turns away before Limit
    // could take it for twistLimit.
    const int index = platform::TryParse<int>(slider.GetObject().name).value_or(-1);
    BoneLimitInfo& info = LimitJointAngle::GetBoneLimitInfo()[*_angle];
    if (index >= 0 && index < 5) Limit(info, index) = slider.Value();
    Notify();
}

void AngleView::OnConfirm() {
    if (!_angle) return;
    BoneLimitInfo& info = LimitJointAngle::GetBoneLimitInfo()[*_angle];
    for (int i = 0; i < 5; ++i) {
        if (const Ref<Slider> slider = SliderAt(i)) Limit(info, i) = slider->Value();
    }
    Notify();
}

void AngleView::OnCancel() {
    if (!_angle) return;
    BoneLimitInfo& info = LimitJointAngle::GetBoneLimitInfo()[*_angle];
    for (int i = 0; i < 5 && i < static_cast<int>(history.size()); ++i) {
        Limit(info, i) = history[i];
        // Silent, so that the five resets don't each run OnSlider; the single Notify below reports
        // them together.
        if (const Ref<Slider> slider = SliderAt(i)) slider->SetValueSilently(history[i]);
    }
    Notify();
}

// ---- Rows

void AngleCell::onUpdateItem(int index) {
    LogTools::ShowError([&] {
        const std::map<BonePath, BoneLimitInfo>& table = LimitJointAngle::GetBoneLimitInfo();
        auto entry = table.begin();
        // Rows follow the key order of the map. Capping the step keeps advance from running past
        // the end: in a table of 20, index 20 stops at end() and throws, and -1 becomes a huge
        // size_t, is cut to 20 and throws as well.
        std::advance(entry, std::min<size_t>(static_cast<size_t>(index), table.size()));
        if (entry == table.end()) throw Error("There is no bone limit number {}", index);
        if (text) text->SetText(EnumName(entry->first));
        angle = entry->second;
        // Refresh takes _angle from info.path, so the copy is given the key under which it was
        // found.
        angle.path = entry->first;
        if (!button) return;
        // A recycled row comes through here again with another index, and without Clear a click
        // would post more than once.
        button->clicked.Clear();
        button->clicked.Add(this, &AngleCell::OnClick);
    });
}

void AngleCell::Describe(Fields& fields) {
    fields("text", text);
    fields("button", button);
}

void AngleCell::OnClick() { EventManager::Post(AngleView::ON_SELECT_ANGLE_ITEM, angle, text ? text->GetText() : ""); }

// ---- Template

namespace {

using TemplateParts::RectOf;

Text& AddText(SceneObject& object, std::string text, Vec2 alignment = {0.5f, 0.5f}) {
    Text& label = Style::AddLabel(object, std::move(text), Style::kTextSize, alignment);
    label.catchesPointer = false;
    label.wrap = false;
    return label;
}

Ref<Button> AddCell(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 position) {
    SceneObject& cell = Style::AddRect(parent, std::move(name), anchor, anchor, anchor, position, {150, 64});
    Style::AddCellBackground(cell, ButtonDefines::click1Color);
    AddText(Style::AddFill(cell, "label"), std::move(label));
    return cell.AddComponent<Button>();
}

Ref<Toggle> AddSwitch(SceneObject& parent, std::string name, std::string label, Vec2 position) {
    SceneObject& cell = Style::AddRect(parent, std::move(name), {0, 1}, {0, 1}, {0, 1}, position, {250, 64});
    Style::AddCellBackground(cell, ButtonDefines::click1Color);
    SceneObject& on = Style::AddFill(cell, "on");
    Style::AddCellBackground(on, Style::kAccent);
    on.GetComponent<Picture>()->catchesPointer = false;
    AddText(Style::AddFill(cell, "label"), std::move(label));
    const Ref<Toggle> toggle = cell.AddComponent<Toggle>();
    toggle->SetMark(on.GetComponent<Picture>());
    return toggle;
}

// The list of bones on the left; the switches, the bone's title and its five sliders on the right.
void BuildAngleView(SceneObject& root) {
    constexpr float kPad = 16, kRow = 64, kListWidth = 300;
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({900, 860});
    Style::AddPanelFrame(root);
    AngleView& view = *root.AddComponent<AngleView>();
    const Ref<AngleView> self = view;

    RecyclingList& list =
        TemplateParts::AddRecyclingList(root, "list", {0, 0}, {0, 1}, {kPad, kPad}, {kPad + kListWidth, -kPad});
    SceneObject& window = list.GetObject();
    SceneObject& row = Style::AddRect(window, "angleRow", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, kRow});
    Style::AddCellBackground(row, ButtonDefines::click1Color);
    AngleCell& cell = *row.AddComponent<AngleCell>();
    cell.button = row.AddComponent<Button>();
    cell.text = AddText(Style::AddFill(row, "text", 14), "", {0, 0.5f});
    row.SetActive(false);
    list.rowTemplate = row;
    view.list = list;

    const float left = 2 * kPad + kListWidth;
    SceneObject& side = Style::AddRect(root, "side", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    RectOf(side).SetOffsets({left, kPad}, {-kPad, -kPad});
    view.isLimitSwitch = AddSwitch(side, "isLimitSwitch", "骨骼限制", {0, 0});
    view.isAutoChangeCtrlTog = AddSwitch(side, "isAutoChangeCtrlTog", "自动切换", {266, 0});
    SceneObject& title = Style::AddRect(side, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -kRow - kPad}, {0, kRow});
    view.title = AddText(title, "", {0, 0.5f});

    SceneObject& sliders =
        Style::AddRect(side, "sliderPtr", {0, 1}, {1, 1}, {0.5f, 1}, {0, -2 * (kRow + kPad)}, {0, 5 * (kRow + 8)});
    for (int i = 0; i < 5; ++i) {
        // The name is the link to the view: SliderAt finds the row by it and OnSlider parses it
        // back. Each row starts 72 units below the one before, so row 4 is at -288 and ends at
        // -352, inside the 360 of its parent.
        SceneObject& sliderRow = Style::AddRect(sliders, std::to_string(i), {0, 1}, {1, 1}, {0.5f, 1},
                                                {0, -static_cast<float>(i) * (kRow + 8)}, {0, kRow});
        SceneObject& property = Style::AddRect(sliderRow, "property", {0, 0}, {0.34f, 1}, {0.5f, 0.5f}, {}, {});
        AddText(property, "", {0, 0.5f});
        SceneObject& track = Style::AddRect(sliderRow, "track", {0.36f, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {}, {0, 12});
        Style::AddCellBackground(track, ButtonDefines::click1Color, 6);
        SceneObject& knob = Style::AddRect(track, "handle", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {}, {44, 44});
        Style::AddCellBackground(knob, Style::kTextColor, 22);
        // The slider sits on the row, which its index names; the track is the knob's parent.
        const Ref<Slider> slider = sliderRow.AddComponent<Slider>();
        slider->handle = RectOf(knob);
        slider->SetRange(0, 180);
    }
    view.sliderPtr = sliders.GetTransform();

    // Both buttons hang from the lower right corner; 166 is the cancel button's width of 150 plus
    // a gap of 16.
    AddCell(side, "confirmBtn", "确定", {1, 0}, {-166, 0})->clicked.Add([self] {
        if (self) self->OnConfirm();
    });
    AddCell(side, "cancelBtn", "取消", {1, 0}, {0, 0})->clicked.Add([self] {
        if (self) self->OnCancel();
    });
}

}  // namespace

void RegisterAngleViewTemplate() { Resources::RegisterTemplate(BaseView::TemplatePath("AngleView"), BuildAngleView); }

}  // namespace KuvoLab
