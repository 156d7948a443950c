/*
 * Builds the preferences panel in code and ties its controls to the settings. The registered
 * builder creates every toggle and the button and stores them in the view's public fields; Init
 * then reads the current settings into the switches and attaches the listeners, skipping a field
 * that is null. Only the bone limit reaches another component directly, and the orientation button
 * queues a protocol message; the other toggles just write to the log.
 */
#include "ui/panels/preferences/preferences_view.h"

#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/world.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "ui/widgets/style/style.h"
#include "viewport/bones/opt_model_ik_com.h"

namespace KuvoLab {

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

void PreferencesView::Init() {
    // The switches start from the settings, and only then are they wired, so that this sends nothing.
    const Ref<OptModelIkCom> bones = World::Com<OptModelIkCom>();
    // Without the bones component the limit counts as off, so the "off" toggle of the pair is the
    // one lit.
    const bool limits = bones && bones->UseRotateLimits();
    const bool autoChange = PreferenceSettingCom::Values().isAutoChangeCtrl;
    if (boneLimitOnTog) boneLimitOnTog->SetOnSilently(limits);
    if (boneLimitOffTog) boneLimitOffTog->SetOnSilently(!limits);
    if (autoChangeOnTog) autoChangeOnTog->SetOnSilently(autoChange);
    if (autoChangeOffTog) autoChangeOffTog->SetOnSilently(!autoChange);
    // Filled before the magnet listeners are made below, since each of them copies its label from
    // here.
    for (size_t i = 0; i < des.size(); ++i) des[i] = kMagnetLabels[i];

    // Only the "on" toggle of the pair is wired: it reports true when chosen and false when its
    // partner takes over, so one listener covers both.
    if (boneLimitOnTog) {
        boneLimitOnTog->changed.Add([](bool isOn) {
            Log("骨骼限制 {}", TrueFalse(isOn));
            // Looked up at each change rather than kept from Init, so a component that has come or
            // gone since is handled.
            if (const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>()) overlay->SetUseRotateLimits(isOn);
        });
    }
    const std::pair<Ref<Toggle>, const char*> told[] = {
        {autoChangeOnTog, "自动切换 "}, {autoSelect, "新建自动选中 "}, {autoBox, "新建自动框显 "}};
    for (const auto& [toggle, line] : told) {
        // The captured pointer is to a string literal, so it stays valid after the local array is
        // gone.
        if (toggle) toggle->changed.Add([line = line](bool isOn) { Log("{}{}", line, TrueFalse(isOn)); });
    }
    const std::array<Ref<Toggle>, 7> magnets = MagnetToggles();
    for (size_t i = 0; i < magnets.size(); ++i) {
        if (!magnets[i]) continue;
        // The label is captured as its own string, so the listener does not reach back into the
        // view.
        magnets[i]->changed.Add([label = des[i]](bool isOn) {
            if (isOn) Log("磁力控制：{}", label);
        });
    }
    if (changeOriBtn) changeOriBtn->clicked.Add(this, &PreferencesView::OnChangeOrientation);
}

void PreferencesView::OnChangeOrientation() {
    Log("横竖屏切换：{}", ToString(Screen::Get().Orientation()));
    pb::SetScreenOrientation request;
    // The choice follows isPortrait, not the orientation logged above: it starts true, so the
    // first click asks for Landscape and the second for Portrait.
    request.set_oritype(isPortrait ? pb::SetScreenOrientation::Landscape : pb::SetScreenOrientation::Portrait);
    ProtocalTools::QueueProtocal(pb::Command::SetScreenOrientation, request);
    // Flipped as soon as the request is queued, without waiting for an answer. The panel is only
    // deactivated below, so the value carries over to the next click.
    isPortrait = !isPortrait;
    GetObject().SetActive(false);
}

// ---- Template

namespace {

constexpr float kRow = 64, kGap = 10, kWidth = 250;

// The position is that of the cell's top left corner, measured from the parent's top left, so
// lower rows have a negative y.
Ref<Toggle> AddToggle(SceneObject& parent, std::string name, std::string label, Vec2 position) {
    SceneObject& cell = Style::AddRect(parent, std::move(name), {0, 1}, {0, 1}, {0, 1}, position, {kWidth, kRow});
    Style::AddCellBackground(cell, ButtonDefines::click1Color);
    SceneObject& on = Style::AddFill(cell, "on");
    Style::AddCellBackground(on, Style::kAccent);
    // The mark and the label cover the whole cell; they let the pointer through so that the Toggle
    // on the cell gets the tap.
    on.GetComponent<Picture>()->catchesPointer = false;
    Style::AddLabel(Style::AddFill(cell, "label"), std::move(label), Style::kTextSize).catchesPointer = false;
    const Ref<Toggle> toggle = cell.AddComponent<Toggle>();
    toggle->SetMark(on.GetComponent<Picture>());
    return toggle;
}

/// A pair of toggles of which one is on: the setting on, and off.
std::pair<Ref<Toggle>, Ref<Toggle>> AddPair(SceneObject& parent, const std::string& name, const std::string& label,
                                            float y) {
    SceneObject& group = Style::AddRect(parent, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {0, kRow});
    const Ref<ToggleGroup> pair = group.AddComponent<ToggleGroup>();
    Style::AddLabel(Style::AddRect(group, "title", {0, 0}, {0, 1}, {0, 0.5f}, {24, 0}, {200, 0}), label,
                    Style::kTextSize, {0, 0.5f})
        .catchesPointer = false;
    const Ref<Toggle> on = AddToggle(group, name + "OnTog", "开", {240, 0});
    // Starts at 240 + 250 + 10 = 500 and ends at 750, inside the panel's width of 800.
    const Ref<Toggle> off = AddToggle(group, name + "OffTog", "关", {240 + kWidth + kGap, 0});
    on->SetGroup(pair);
    off->SetGroup(pair);
    return {on, off};
}

void BuildPreferencesView(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({800, 900});
    Style::AddPanelFrame(root);
    PreferencesView& view = *root.AddComponent<PreferencesView>();
    SceneObject& title = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, 72});
    Style::AddLabel(title, "偏好设置", Style::kTitleSize).catchesPointer = false;

    std::tie(view.boneLimitOnTog, view.boneLimitOffTog) = AddPair(root, "boneLimit", "骨骼限制", -88);
    std::tie(view.autoChangeOnTog, view.autoChangeOffTog) = AddPair(root, "autoChange", "自动切换", -88 - kRow - kGap);
    // The third row's top: -88 - 2 * (64 + 10) = -236.
    const float third = -88 - 2 * (kRow + kGap);
    view.autoSelect = AddToggle(root, "autoSelect", "新建自动选中", {24, third});
    view.autoBox = AddToggle(root, "autoBox", "新建自动框显", {24 + kWidth + kGap, third});

    // The magnet rules: one of seven, three to a row.
    SceneObject& magnets = Style::AddRect(root, "magnets", {0, 1}, {1, 1}, {0.5f, 1}, {0, third - kRow - 2 * kGap},
                                          {0, 3 * (kRow + kGap)});
    const Ref<ToggleGroup> group = magnets.AddComponent<ToggleGroup>();
    constexpr const char* kNames[] = {"m_notTog",     "m_gridTog",    "m_vertexTog", "m_ctrlTog",
                                      "m_locatorTog", "m_surfaceTog", "m_lineTog"};
    // Names, fields and kMagnetLabels share one order, which MagnetToggles() repeats; a change to
    // one must be made in all, or a toggle gets another's label.
    std::array<Ref<Toggle>*, 7> fields = {&view.m_notTog,     &view.m_gridTog,    &view.m_vertexTog, &view.m_ctrlTog,
                                          &view.m_locatorTog, &view.m_surfaceTog, &view.m_lineTog};
    for (size_t i = 0; i < fields.size(); ++i) {
        // The row comes from integer division before the cast: i = 4 gives column 1, row 1, so x =
        // 24 + 260 = 284 and y = -74.
        const Vec2 at{24 + static_cast<float>(i % 3) * (kWidth + kGap), -static_cast<float>(i / 3) * (kRow + kGap)};
        *fields[i] = AddToggle(magnets, kNames[i], PreferencesView::kMagnetLabels[i], at);
        (*fields[i])->SetGroup(group);
    }
    // Init sets no magnet toggle, so the group's starting choice is made here.
    view.m_notTog->SetOnSilently(true);

    SceneObject& turn = Style::AddRect(root, "changeOriBtn", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 24}, {320, kRow});
    Style::AddCellBackground(turn, ButtonDefines::click1Color);
    Style::AddLabel(Style::AddFill(turn, "label"), "横竖屏切换", Style::kTextSize).catchesPointer = false;
    view.changeOriBtn = turn.AddComponent<Button>();
}

}  // namespace

void RegisterPreferencesViewTemplate() {
    Resources::RegisterTemplate(BaseView::TemplatePath("PreferencesView"), BuildPreferencesView);
}

}  // namespace KuvoLab
