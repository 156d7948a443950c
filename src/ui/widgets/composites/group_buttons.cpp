/*
 * Lays out buttons as a titled row, a titled column, a free run or a fixed set of three, and
 * refreshes those that match a name, index, kind or id. Create instantiates the template and hands
 * the records to Init, which makes or fills the buttons. In the list widgets Init fills `buttons`
 * in record order and then sizes the root from it; refreshes and the selection index use the same
 * list. TripleButton works on its three fixed fields instead.
 */
#include "ui/widgets/composites/group_buttons.h"

#include <algorithm>

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

constexpr float W = ButtonDefines::buttionWidth;
constexpr float S = ButtonDefines::buttionSpace;

// Passes over an empty reference and a button whose own `button` is empty. `matches` is worked out
// before the call, so the tests below have to check for an empty reference themselves.
void RefreshIf(const Ref<CommonButton>& button, bool matches, const ButtonParams& parms) {
    if (button && button->button && matches) button->Refesh(parms);
}

bool NameIs(const Ref<CommonButton>& button, const std::string& name) { return button && button->GetName() == name; }
bool TypeIs(const Ref<CommonButton>& button, ButtonType type) {
    return button && TemplateParts::KindOf(*button) == type;
}
bool IdIs(const Ref<CommonButton>& button, const std::string& id) { return button && button->refreshID == id; }

/// Gives the widget's own rectangle the size of what it holds.
void FitRoot(Component& widget, float width, float height, Vec2 pivot) {
    if (const Ref<RectTransform> rect = widget.GetComponent<RectTransform>()) {
        rect->SetPivot(pivot);
        rect->SetSizeDelta({width, height});
    }
}

}  // namespace

// ---- ButtonListCombine

void ButtonListCombine::OnCreate() { group = GetObject().GetComponent<ToggleGroup>(); }

void ButtonListCombine::KeepOneOn(const ButtonParams& parms) {
    // One GroupToggle2 record settles this for the whole widget; records of other kinds leave the
    // setting alone.
    if (parms.type == ButtonType::GroupToggle2 && group) group->allowAllOff = false;
}

void ButtonListCombine::Clear() {
    // The list keeps its entries, so indexes still hold after a clear.
    for (const Ref<CommonButton>& button : buttons) {
        if (button) button->Clear();
    }
}

void ButtonListCombine::RefeshButton(const std::string& btnName, const ButtonParams& parms) {
    for (const Ref<CommonButton>& button : buttons) RefreshIf(button, NameIs(button, btnName), parms);
}

void ButtonListCombine::RefeshButtonByIndex(int index, const ButtonParams& parms) {
    // An index outside the list gives an empty reference, which RefreshIf ignores.
    RefreshIf(GetButton(index), true, parms);
}

void ButtonListCombine::RefeshButtonByType(ButtonType type, const ButtonParams& parms) {
    for (const Ref<CommonButton>& button : buttons) RefreshIf(button, TypeIs(button, type), parms);
}

void ButtonListCombine::RefeshButtonByID(const std::string& id, const ButtonParams& parms) {
    for (const Ref<CommonButton>& button : buttons) RefreshIf(button, IdIs(button, id), parms);
}

int ButtonListCombine::GetCurSeletedButtonIndex() const {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] && buttons[i]->IsSelected()) return static_cast<int>(i);
    }
    return -1;
}

Ref<CommonButton> ButtonListCombine::GetButton(int index) const {
    // The size is cast to int so that the comparison stays signed.
    if (index < 0 || index >= static_cast<int>(buttons.size())) return nullptr;
    return buttons[index];
}

void ButtonListCombine::Show() { GetObject().SetActive(true); }
void ButtonListCombine::Hide() { GetObject().SetActive(false); }

// ---- GroupButton

Ref<GroupButton> GroupButton::Create(const std::string& title, std::span<const ButtonParams> parms, bool,
                                     std::span<const std::string>, std::span<const std::any>) {
    const Ref<GroupButton> widget = InstantiateCombine<GroupButton>("GroupButton");
    widget->Init(title, parms);
    return widget;
}

void GroupButton::Init(const std::string& title, std::span<const ButtonParams> parms) {
    if (text) text->SetText(title);
    buttons.clear();
    const size_t n = parms.size();
    for (size_t i = 0; i < n; ++i) {
        const Ref<CommonButton> button = CopyOfSample(bgRect->GetTransform(), parms[i]);
        buttons.push_back(button);
        KeepOneOn(parms[i]);
        // The title has cell 0, so button i goes to cell i + 1, whose centre is (i + 1.5) * (W +
        // S) - S / 2. The fixed 5 equals S / 2 when S is 10, so a change of buttionSpace has to be
        // matched here.
        button->GetRect()->SetAnchoredPosition({(static_cast<float>(i) + 1.5f) * (W + S) - 5, 0});
    }
    bgRect->SetSizeDelta({W * static_cast<float>(n + 1) + S * static_cast<float>(n), W});
    sampleButton->SetActive(false);
    // GetWidth counts the `buttons` list, so this has to follow the loop. Three buttons give 4 * W
    // + 3 * S, the same width as the background.
    FitRoot(*this, GetWidth(), GetHeight(), {0, 0.5f});
}

Ref<CommonButton> GroupButton::CopyOfSample(Ref<Transform> parent, const ButtonParams& parms) {
    // A fresh button of the kit, set where the pattern is anchored.
    const Ref<CommonButton> button = CommonButton::Create(std::move(parent), parms);
    const RectTransform& pattern = *sampleButton->GetComponent<RectTransform>();
    // Takes over anchors and pivot; the caller sets the position, which is measured from those
    // anchors.
    RectTransform& rect = *button->GetRect();
    rect.SetAnchors(pattern.AnchorMin(), pattern.AnchorMax());
    rect.SetPivot(pattern.Pivot());
    return button;
}

float GroupButton::GetWidth() {
    const auto n = static_cast<float>(buttons.size());
    return W * (n + 1) + S * n;
}

// ---- GroupButtonVert

Ref<GroupButtonVert> GroupButtonVert::Create(const std::string& title, std::span<const ButtonParams> parms, bool,
                                             std::span<const std::string>, std::span<const std::any>) {
    const Ref<GroupButtonVert> widget = InstantiateCombine<GroupButtonVert>("GroupButtonVert");
    widget->Init(title, parms);
    return widget;
}

void GroupButtonVert::Init(const std::string& title, std::span<const ButtonParams> parms) {
    if (text) text->SetText(title);
    buttons.clear();
    const size_t n = parms.size();
    for (size_t i = 0; i < n; ++i) {
        // Hung from the widget and not from the background, which is moved and resized below.
        const Ref<CommonButton> button = CopyOfSample(GetTransform(), parms[i]);
        buttons.push_back(button);
        KeepOneOn(parms[i]);
        button->GetRect()->SetAnchoredPosition({W / 2, (W + S) * static_cast<float>(i)});
    }
    const auto count = static_cast<float>(n);
    if (text) text->GetRect().SetAnchoredPosition({W / 2, (W + S) * count});
    // With the pivot on the top edge, this is the top of the title when S is 10, and the height
    // reaches down to -W / 2, the bottom of the first cell. For two buttons the top is then 2.5 *
    // W + 2 * S and the height 3 * W + 2 * S.
    bgRect->SetAnchoredPosition({W / 2, (W + S) * (count + 0.5f) - 5});
    bgRect->SetPivot({0.5f, 1});
    bgRect->SetSizeDelta({W, S * count + W * (count + 1)});
    sampleButton->SetActive(false);
    // The widget's origin, where a row places it, is the middle of the first cell; the column rises from there, and
    // the widget's rectangle runs from the bottom of the first cell to the top of the title.
    const float height = (W + S) * count + W;
    // With no buttons the height is W and the fraction 0.5; each further button lowers it, as W /
    // 2 stays the same while the height grows by W + S.
    const Vec2 origin{0, W / 2 / height};
    FitRoot(*this, W, height, origin);
    // The positions above are reckoned from the middle of the first cell, but the pattern is
    // anchored at the bottom left corner. Without this step the column would sit W / 2 too low.
    for (const Ref<CommonButton>& button : buttons) button->GetRect()->SetAnchors(origin);
    if (text) text->GetRect().SetAnchors(origin);
    bgRect->SetAnchors(origin);
}

// ---- ManyButton

Ref<ManyButton> ManyButton::Create(std::span<const ButtonParams> parms, int curRow, std::span<const std::string> events,
                                   std::span<const std::any> parameters, bool isHor) {
    const Ref<ManyButton> widget = InstantiateCombine<ManyButton>("ManyButton");
    widget->SetRow(curRow);
    widget->Init(parms, events, parameters, isHor);
    return widget;
}

void ManyButton::Init(std::span<const ButtonParams> parms, std::span<const std::string> events,
                      std::span<const std::any> parameters, bool isHor) {
    buttons.clear();
    for (size_t i = 0; i < parms.size(); ++i) {
        const Ref<CommonButton> button = CommonButton::Create(GetTransform(), parms[i], events, parameters);
        buttons.push_back(button);
        KeepOneOn(parms[i]);
        const float d = (W + S) * static_cast<float>(i);
        button->GetRect()->SetAnchoredPosition(isHor ? Vec2{d, 0} : Vec2{0, d});
    }
    // The run starts at the widget's left edge, where a row places it.
    const float length = std::max(GetWidth(), W);
    FitRoot(*this, isHor ? length : W, isHor ? GetHeight() : length, {0, 0.5f});
}

float ManyButton::GetWidth() {
    const auto n = static_cast<float>(buttons.size());
    return W * n + S * (n - 1);
}

// ---- TripleButton

Ref<TripleButton> TripleButton::Create(const std::string& titleText, int curRow,
                                       std::span<const ButtonParams> buttonParams) {
    const Ref<TripleButton> widget = InstantiateCombine<TripleButton>("TripleButton");
    widget->Init(titleText, curRow, buttonParams);
    return widget;
}

void TripleButton::Init(const std::string& title, int row, std::span<const ButtonParams> buttonParams,
                        std::span<const std::string> events, std::span<const std::any> parameters) {
    // Any other count is logged and posted as an immediate command, and the title, row and buttons
    // keep what they had.
    if (buttonParams.size() != 3) {
        LogError("{}", kCountError);
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string(kCountError));
        return;
    }
    if (titleText) titleText->SetText(title);
    SetRow(row);
    // Buttons() copies the references, not the buttons, so Init reaches the widget's own ones.
    const auto all = Buttons();
    for (size_t i = 0; i < 3; ++i) {
        if (all[i]) all[i]->Init(buttonParams[i], events, parameters);
    }
}

void TripleButton::RefeshButton(const std::string& btnName, const ButtonParams& parms) {
    for (const Ref<CommonButton>& button : Buttons()) RefreshIf(button, NameIs(button, btnName), parms);
}

void TripleButton::RefeshButtonByIndex(int index, const ButtonParams& parms) {
    // Indexing a std::array checks no bounds, so the range is tested before the element is taken.
    if (index >= 0 && index < 3) RefreshIf(Buttons()[static_cast<size_t>(index)], true, parms);
}

void TripleButton::RefeshButtonByType(ButtonType type, const ButtonParams& parms) {
    for (const Ref<CommonButton>& button : Buttons()) RefreshIf(button, TypeIs(button, type), parms);
}

void TripleButton::RefeshButtonByID(const std::string& id, const ButtonParams& parms) {
    for (const Ref<CommonButton>& button : Buttons()) RefreshIf(button, IdIs(button, id), parms);
}

}  // namespace KuvoLab
