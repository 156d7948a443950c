/*
 * Edits the selected light, `curNode`, through a list of lights, sliders, toggles and a colour
 * picker. `OnCreate` binds the controls and wires them to handlers that write straight into the
 * light returned by `Current`. Picking a row in the list only queues a `SelectObject` message; the
 * panel follows when `UPDATE_LIGHT_UI` reaches `OnSelectLight`, which rebuilds the list and then
 * calls `UpdateSelectUI`. That method sets the controls silently, so showing a light does not
 * write back to it. Creating, copying and deleting are left to `LightCom`.
 */
#include "ui/panels/lab_light/light_panel.h"

#include <string>
#include <string_view>
#include <utility>

#include "animation/curves/channel_table.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/render_events.h"
#include "messages/Operation.pb.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/rendering/light.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "ui/editor_keys.h"
#include "ui/widgets/colour/kuvo_color_picker.h"
#include "ui/widgets/pickers/item_lists.h"

namespace KuvoLab {

namespace {

std::string Shown(float value) { return fmt::format("{}", value); }

void Show(const Ref<Text>& label, float value) {
    if (label) label->SetText(Shown(value));
}

// Moving the slider silently keeps its `changed` handlers from running; they would write a value
// recomputed from the position into the light that is just being shown.
void Place(const Ref<Slider>& slider, float position) {
    if (slider) slider->SetValueSilently(position);
}

/// The range of a light setting's slider, as its channel's row gives it.
const ChannelRange& RangeOf(ANIM_CHANEL chanel) {
    // A channel without a range in its row is a mistake in the table or in the caller, so it
    // throws instead of inventing limits.
    const std::optional<ChannelRange>& range = ChannelRowOf(chanel).range;
    if (!range) throw Error("{} has no slider", ChanelName(chanel));
    return *range;
}

// The panel's range slider gives more range towards its end, where the light pages' one is a slider of fall-off.
const ChannelRange& Intensity() { return RangeOf(ANIM_CHANEL::light_intensity); }
// `PositionOf` and `ValueAt` must both use this upward range; if one used the plain range, the
// knob would jump when the light is shown again.
ChannelRange Range() { return RangeOf(ANIM_CHANEL::light_range).Upward(); }
const ChannelRange& InnerAngle() { return RangeOf(ANIM_CHANEL::light_inner_angle); }
const ChannelRange& ShadowStrength() { return RangeOf(ANIM_CHANEL::light_shadow_strength); }

bool IsDirectional(const Light& light) { return light.type == LightType::Directional; }

/// A slider row is the slider's parent: the panel shows or hides the whole row.
void ShowRow(const Ref<Slider>& slider, bool shown) {
    if (!slider) return;
    if (const Ref<Transform> row = slider->GetTransform().Parent()) row->GetObject().SetActive(shown);
}

}  // namespace

void LightPanel::OnCreate() {
    Bind(lightLayout, "lightLayout");
    Bind(newBtn1, "newBtn1");
    Bind(newBtn2, "newBtn2");
    Bind(newBtn3, "newBtn3");
    Bind(copyBtn, "copyBtn");
    Bind(deleteBtn, "deleteBtn");
    Bind(colorBtn, "colorBtn");
    Bind(colorImg, "colorBtn/colorImg");
    Bind(activeTog, "activeTog");
    Bind(cookieTog, "cookieTog");
    Bind(cookieRaw, "cookieRaw");
    Bind(shadowTog1, "shadows/shadowTog1");
    Bind(shadowTog2, "shadows/shadowTog2");
    Bind(shadowTog3, "shadows/shadowTog3");
    // `rows` and `names` run in parallel: entry 2 binds `angleMinSlider` to
    // "sliders/angleMin/slider" and `angleMinTe` to "sliders/angleMin/value". A new slider needs
    // an entry at the same position in both.
    const std::pair<Ref<Slider>*, Ref<Text>*> rows[] = {
        {&intensitySlider, &intensityTe}, {&rangeSlider, &rangeTe},       {&angleMinSlider, &angleMinTe},
        {&angleMaxSlider, &angleMaxTe},   {&strengthSlider, &strengthTe}, {&cookieSlider, &cookieTe}};
    const char* const names[] = {"intensity", "range", "angleMin", "angleMax", "strength", "cookie"};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        Bind(*rows[i].first, "sliders/" + std::string(names[i]) + "/slider");
        Bind(*rows[i].second, "sliders/" + std::string(names[i]) + "/value");
    }
    const Ref<LightPanel> self = this;
    // A control that was not bound is skipped here and in the two helpers below, so a template may
    // leave one out and the rest still works.
    const auto click = [self](const Ref<Button>& button, auto handler) {
        if (button) button->clicked.Add([self, handler] { handler(*self); });
    };
    // The number is the `KVLightType` value that `OnNewBtnClick` casts to, not just the button's
    // position.
    click(newBtn1, [](LightPanel& panel) { panel.OnNewBtnClick(0); });
    click(newBtn2, [](LightPanel& panel) { panel.OnNewBtnClick(1); });
    click(newBtn3, [](LightPanel& panel) { panel.OnNewBtnClick(2); });
    click(copyBtn, [](LightPanel& panel) { panel.OnCopyBtnClick(); });
    click(deleteBtn, [](LightPanel& panel) { panel.OnDeleteBtnClick(); });
    click(colorBtn, [](LightPanel& panel) { panel.OnColorBtnClick(); });
    const auto toggle = [self](const Ref<Toggle>& control, void (LightPanel::*handler)(bool)) {
        if (control) control->changed.Add([self, handler](bool isOn) { ((*self).*handler)(isOn); });
    };
    toggle(activeTog, &LightPanel::OnActiveTogChange);
    toggle(cookieTog, &LightPanel::OnCookieTogChange);
    // The three shadow toggles share one handler, which looks at the toggles themselves to find
    // the chosen mode.
    toggle(shadowTog1, &LightPanel::OnShadownTogChange);
    toggle(shadowTog2, &LightPanel::OnShadownTogChange);
    toggle(shadowTog3, &LightPanel::OnShadownTogChange);
    const auto slide = [self](const Ref<Slider>& control, void (LightPanel::*handler)(float)) {
        if (control) control->changed.Add([self, handler](float v) { ((*self).*handler)(v); });
    };
    slide(intensitySlider, &LightPanel::OnIntensitySliderChange);
    slide(rangeSlider, &LightPanel::OnRangeSliderChange);
    slide(angleMinSlider, &LightPanel::OnAngleMinSliderChange);
    slide(angleMaxSlider, &LightPanel::OnAngleMaxSliderChange);
    slide(cookieSlider, &LightPanel::OnCookieSizeSliderChange);
    slide(strengthSlider, &LightPanel::OnShadowSliderChange);
    BaseSimpleView::OnCreate();
    // Comes last because it may select the first light at once, which needs the controls bound.
    UpdateLightList();
}

// The panel listens only while enabled, so a selection made in the meantime does not reach it.
// Each listener added here needs its counterpart in `OnDisable`.
void LightPanel::OnEnable() {
    EventManager::AddEventListener(LIGHT_EVENT::UPDATE_LIGHT_UI, this, &LightPanel::OnSelectLight);
    EventManager::AddEventListener(UIEvent::ON_GET_TEXTURE, this, &LightPanel::OnGetTexture);
}

void LightPanel::OnDisable() {
    EventManager::RemoveEventListener(LIGHT_EVENT::UPDATE_LIGHT_UI, this, &LightPanel::OnSelectLight);
    EventManager::RemoveEventListener(UIEvent::ON_GET_TEXTURE, this, &LightPanel::OnGetTexture);
    VerticalLayoutView::SetHide();
}

// Null when nothing is selected or the selected node has no light, so the handlers check the
// result before they write.
Ref<Light> LightPanel::Current() const { return curNode ? curNode->thisLight : nullptr; }

// Tells whether the selected light is the directional one with the lowest index. With directional
// lights 0 and 4, it is true for 0 and false for 4, so copying and deleting are refused for 0
// only.
bool LightPanel::IsMainDirectional() const {
    if (!curNode || curNode->GetKVLightType() != pb::KVLightType::Directional) return false;
    // The scene's own sun is its first directional light: light ids count up from there and are never reused.
    for (const Ref<ArchiveLight>& light : World::Com<LightCom>()->GetLightIds()) {
        if (light && light->GetKVLightType() == pb::KVLightType::Directional &&
            light->lightIndex < curNode->lightIndex) {
            return false;
        }
    }
    return true;
}

// Rereads the lights from `LightCom` and rebuilds the list's names. `curNode` is kept if it is
// set; otherwise the first light becomes the current one.
void LightPanel::UpdateLightList() {
    const Ref<LightCom> lights = World::Com<LightCom>();
    lightNodes = lights ? lights->GetLightIds() : std::vector<Ref<ArchiveLight>>{};
    std::vector<std::string> names;
    // A null light still gets an empty name, because a row's `dataId` is used as an index into
    // `lightNodes` and skipping one would shift all rows after it.
    for (const Ref<ArchiveLight>& light : lightNodes) names.push_back(light ? light->GetObject().name : std::string());
    if (lightLayout) {
        const Ref<LightPanel> self = this;
        lightLayout->SetStrArr(names, [self](const VerticalItem& item) {
            // The index is checked at click time against the list as it is then, which may have
            // become shorter since the rows were made.
            if (!self || item.dataId < 0 || static_cast<std::size_t>(item.dataId) >= self->lightNodes.size()) return;
            const Ref<ArchiveLight>& light = self->lightNodes[static_cast<std::size_t>(item.dataId)];
            if (!light) return;
            // `curNode` is not touched here: the selection goes out as a message, and the panel
            // changes when the light event comes back.
            pb::SelectObject select;
            select.set_object(light->curNode().object());
            select.set_ntype(pb::NodeType::Light);
            ProtocalTools::QueueProtocal(pb::Command::SelectObject, select);
        });
        // Without a current light the first name is highlighted, in step with the fallback below
        // that makes the first light current.
        if (!names.empty()) lightLayout->SetSelectItem(curNode ? curNode->GetObject().name : names.front());
    }
    if (!curNode && !lightNodes.empty()) UpdateSelectUI(lightNodes.front());
}

// Makes `light` the current one and brings every bound control in line with it. For a null light
// the selection is cleared, but the controls keep what they last showed.
void LightPanel::UpdateSelectUI(const Ref<ArchiveLight>& light) {
    curNode = light;
    const Ref<Light> shown = Current();
    if (!shown) return;
    if (activeTog) activeTog->SetOnSilently(shown->IsEnabled());
    if (colorImg) colorImg->color = shown->color;
    // The sliders stand where they would give the light's values; the labels show the values.
    Place(intensitySlider, Intensity().PositionOf(shown->intensity, IsDirectional(*shown)));
    Show(intensityTe, shown->intensity);
    Place(angleMinSlider, InnerAngle().PositionOf(shown->innerSpotAngle));
    Show(angleMinTe, shown->innerSpotAngle);
    Place(angleMaxSlider, kOuterAngleSlider.PositionOf(shown->spotAngle));
    Show(angleMaxTe, shown->spotAngle);
    Place(rangeSlider, Range().PositionOf(shown->range));
    Show(rangeTe, shown->range);
    Place(strengthSlider, ShadowStrength().PositionOf(shown->shadowStrength));
    Show(strengthTe, shown->shadowStrength);
    Place(cookieSlider, kCookieSizeSlider.PositionOf(shown->cookieSize));
    Show(cookieTe, shown->cookieSize);
    // The three comparisons exclude each other, so at most one toggle is on; set silently, they do
    // not run the shared handler halfway through.
    if (shadowTog1) shadowTog1->SetOnSilently(shown->shadows == LightShadows::None);
    if (shadowTog2) shadowTog2->SetOnSilently(shown->shadows == LightShadows::Hard);
    if (shadowTog3) shadowTog3->SetOnSilently(shown->shadows == LightShadows::Soft);
    if (cookieTog) cookieTog->SetOnSilently(shown->cookie != nullptr);
    // For a light without a cookie the picture keeps its last texture, which `OnCookieTogChange`
    // can then give to this light.
    if (cookieRaw && shown->cookie) {
        cookieRaw->texture = shown->cookie;
        cookieRaw->color = kWhite;
    }

    // Only rows that matter to the type are shown: a spot light has both angles and the range, a
    // directional light the cookie size, and other types just the range. Intensity and shadow
    // strength stay visible for all of them.
    ShowRow(angleMinSlider, shown->type == LightType::Spot);
    ShowRow(angleMaxSlider, shown->type == LightType::Spot);
    ShowRow(rangeSlider, shown->type != LightType::Directional);
    ShowRow(cookieSlider, shown->type == LightType::Directional);
    // `light` can be dereferenced here, because `shown` comes from it and a null light has already
    // returned above.
    if (lightLayout) lightLayout->SetSelectItem(light->GetObject().name);
}

void LightPanel::OnNewBtnClick(int index) {
    Log("新建{}", index);
    // Index 1 is the directional type, which this panel refuses to create; 0 and 2 pass on to
    // `LightCom`.
    if (index == 1) return EventManager::Tips("不能新建平行光", true);
    World::Com<LightCom>()->CreateLightObj(static_cast<pb::KVLightType>(index));
}

void LightPanel::OnCopyBtnClick() {
    EventManager::Tips("复制", true);
    if (!curNode) return;
    if (IsMainDirectional()) return EventManager::Tips("不能复制平行光", true);
    World::Com<LightCom>()->CopyLight(curNode->lightIndex);
}

void LightPanel::OnDeleteBtnClick() {
    EventManager::Tips("删除", true);
    // With no selection there is nothing to delete, and `curNode` is dereferenced below.
    if (!curNode) return;
    if (IsMainDirectional()) return EventManager::Tips("不能删除平行光", true);
    World::Com<LightCom>()->DeleteLight(curNode->GetObject().name);
}

void LightPanel::OnActiveTogChange(bool isOn) {
    Log("灯光开关{}", isOn ? "True" : "False");
    if (const Ref<Light> light = Current()) light->SetEnabled(isOn);
}

void LightPanel::OnColorBtnClick() {
    Log("颜色设置");
    const Ref<LightPanel> self = this;
    // The light is looked up on each pick, not when the picker opens: if the selection changes
    // while the picker is open, the colour goes to the newly selected light.
    ColorUiTools::KuvoColorPickerView::SetShow([self](Color color) {
        if (!self) return;
        if (const Ref<Light> light = self->Current()) light->color = color;
        if (self->colorImg) self->colorImg->color = color;
    });
}

void LightPanel::OnIntensitySliderChange(float v) {
    const Ref<Light> light = Current();
    if (!light) return;
    light->intensity = Intensity().ValueAt(v, IsDirectional(*light));
    Show(intensityTe, v);
}

void LightPanel::OnRangeSliderChange(float v) {
    const Ref<Light> light = Current();
    if (!light) return;
    light->range = Range().ValueAt(v);
    Show(rangeTe, v);
}

void LightPanel::OnAngleMinSliderChange(float v) {
    const Ref<Light> light = Current();
    if (!light) return;
    light->innerSpotAngle = InnerAngle().ValueAt(v);
    // Reads the angle back from the light, so the label shows degrees and not the slider's
    // position.
    Show(angleMinTe, light->innerSpotAngle);
}

void LightPanel::OnAngleMaxSliderChange(float v) {
    const Ref<Light> light = Current();
    if (!light) return;
    light->spotAngle = kOuterAngleSlider.ValueAt(v);
    Show(angleMaxTe, light->spotAngle);
}

void LightPanel::OnCookieSizeSliderChange(float v) {
    const Ref<Light> light = Current();
    if (!light) return;
    light->cookieSize = kCookieSizeSlider.ValueAt(v);
    Show(cookieTe, v);
}

void LightPanel::OnShadowSliderChange(float v) {
    const Ref<Light> light = Current();
    if (!light) return;
    // The light keeps its shadow strength from 0 to 1, as the other sliders' values, not the slider's position.
    light->shadowStrength = ShadowStrength().ValueAt(v);
    Show(strengthTe, v);
}

void LightPanel::OnCookieTogChange(bool isOn) {
    const Ref<Light> light = Current();
    if (!light) return;
    // The picture holds the texture on offer. Switching off takes it from the light only, so
    // switching on again restores it; with no texture in the picture, the light gets none either
    // way.
    const Shared<Texture> offered = cookieRaw ? cookieRaw->texture : nullptr;
    light->cookie = isOn ? offered : nullptr;
}

// The argument is ignored, since it tells only that some toggle changed. The first toggle found on
// decides, in the order none, hard, soft; if none of them is on, the light keeps its mode.
void LightPanel::OnShadownTogChange(bool) {
    const Ref<Light> light = Current();
    if (!light) return;
    if (shadowTog1 && shadowTog1->IsOn()) {
        light->shadows = LightShadows::None;
    } else if (shadowTog2 && shadowTog2->IsOn()) {
        light->shadows = LightShadows::Hard;
    } else if (shadowTog3 && shadowTog3->IsOn()) {
        light->shadows = LightShadows::Soft;
    }
}

void LightPanel::OnSelectLight(const Ref<ArchiveLight>& light) {
    // The list is rebuilt first, so that a newly made light already has a row when
    // `UpdateSelectUI` highlights it by name. It also lets the light of the event win over the
    // first-light fallback.
    UpdateLightList();
    UpdateSelectUI(light);
}

// The texture is put into the picture even while the cookie is off, so a later `OnCookieTogChange`
// can apply it; the light itself changes only if the toggle is on.
void LightPanel::OnGetTexture(const Shared<Texture>& texture) {
    if (cookieRaw) {
        cookieRaw->texture = texture;
        cookieRaw->color = kWhite;
    }
    if (cookieTog && cookieTog->IsOn()) {
        if (const Ref<Light> light = Current()) light->cookie = texture;
    }
}

// The slider's object name says which bloom setting it drives: "2" posts number 2, and a name that
// is no number posts 0. The current light is not involved.
void LightPanel::SetBloom(const Ref<Slider>& slider) {
    if (!slider) return;
    const int number = platform::TryParse<int>(slider->GetObject().name).value_or(0);
    EventManager::Post(VOLUME_EVENT::SET_BLOOM, slider->Value(), number);
}

}  // namespace KuvoLab
