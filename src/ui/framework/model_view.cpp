/*
 * Turns clicks and slider moves into changes of the current model's materials, clips and
 * background, and sends post-processing values out as events. ModelView fills the material rows
 * from ModModel and names each row by its index; choosing a row parses that name back and hands
 * the material to MatPanel, which wires its controls to it. MatPanel writes colours live: opening
 * the window stores the old colour, picking overwrites it, confirming keeps the result and closing
 * puts the old one back. Clip choice relies on the selector listing the clips in the player's
 * order.
 */
#include "ui/framework/model_view.h"

#include <cmath>
#include <utility>

#include "common/models/mod_model.h"
#include "common/tools/color_picker.h"
#include "common/tools/log_tools.h"
#include "core/events/event_manager.h"
#include "core/events/render_events.h"
#include "core/events/triggers.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/base/text.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/graphics/material.h"
#include "ui/editor_keys.h"
#include "viewport/grid/scene_line.h"

namespace KuvoLab {

namespace {

/// The emission property is written with its red, green and blue scaled by two to the power of the exponent.
Color Brightened(Color color, float exponent) {
    // An exponent of 0 leaves the colour as it is; 2 gives a factor of 4, so a channel of 0.5
    // becomes 2. Results above 1 are kept, not clamped, and alpha is set to 1 whatever came in.
    const float factor = std::exp2(exponent);
    return {color.r * factor, color.g * factor, color.b * factor, 1};
}

void ShowMap(const Ref<RawImage>& image, const Material& material, const char* property) {
    if (!image) return;
    image->texture = material.GetTexture(property);
    // White shows the texture in its own colours; a slot without a texture becomes a dark grey
    // square.
    image->color = image->texture ? kWhite : Color{0.2f, 0.2f, 0.2f, 1};
}

void Place(const Ref<Slider>& slider, float value) {
    if (!slider) return;
    // The handlers still hold the material shown before, so they go before the slider takes the
    // new value. SetMaterial adds new ones afterwards, which means that a slider placed here must
    // be wired again to have an effect.
    slider->changed.Clear();
    slider->SetValueSilently(value);
}

void ForEachGrid(const std::function<void(SceneLine&)>& visit) {
    Ring::Get().Execute<SceneLine>([&](SceneLine& line) { visit(line); });
}

/// The background's two colours, from the first grid of the scene; white without one.
std::pair<Color, Color> BackgroundColors() {
    std::pair<Color, Color> colors{kWhite, kWhite};
    bool found = false;
    ForEachGrid([&](SceneLine& line) {
        // The visitor cannot end the walk early, so the flag makes it pass over every grid after
        // the first.
        if (found) return;
        colors = {line.skStartColor, line.skEndColor};
        found = true;
    });
    return colors;
}

void SetBackground(int which, Color color) {
    // Writes to every grid, while BackgroundColors reads only the first: 0 selects the upper
    // colour, any other number the ground colour.
    ForEachGrid([&](SceneLine& line) { (which == 0 ? line.skStartColor : line.skEndColor) = color; });
}

}  // namespace

// An object whose name does not parse gives the same result as one named "0", so controls that
// must be told apart need names that are numbers.
int NumberInName(const SceneObject& object) { return platform::TryParse<int>(object.name).value_or(0); }

// ---- Selector

void HorizontalSelector::OnCreate() {
    const Ref<HorizontalSelector> self = this;
    if (previous)
        previous->clicked.Add([self] {
            // The handler holds a reference to the selector and tests it at each click, so a click
            // does nothing once that reference is empty.
            if (self) self->Step(-1);
        });
    if (next)
        next->clicked.Add([self] {
            if (self) self->Step(1);
        });
    ShowTitle();
}

void HorizontalSelector::AddItem(std::string itemTitle) {
    items_.push_back(std::move(itemTitle));
    // Only the first item moves the index, from -1 to 0. Adding and clearing items do not raise
    // `changed`; that is left to Step.
    if (index_ < 0) index_ = 0;
    ShowTitle();
}

void HorizontalSelector::ClearItems() {
    items_.clear();
    // The index is -1 exactly while the list is empty. ShowTitle depends on this, since it uses
    // any other index on the items without a range check.
    index_ = -1;
    ShowTitle();
}

void HorizontalSelector::Step(int by) {
    if (items_.empty()) return;
    const int count = static_cast<int>(items_.size());
    // The remainder of a negative number is negative in C++, so the count is added before a second
    // remainder. With 3 items, stepping back from 0 gives -1, then 2; stepping on from 2 gives 0,
    // then 3, then 0.
    index_ = ((index_ + by) % count + count) % count;
    ShowTitle();
    changed.Raise(index_);
}

void HorizontalSelector::ShowTitle() {
    if (title) title->SetText(index_ < 0 ? std::string() : items_[static_cast<std::size_t>(index_)]);
}

// ---- Material panel

void MatPanel::OnCreate() {
    const Ref<MatPanel> self = this;
    if (_emissionToggle)
        _emissionToggle->changed.Add([self](bool) {
            if (self) self->ToggleEmission();
        });
}

void MatPanel::SetMaterial(Shared<Material> material) {
    // Dropping the key first ends any colour edit in progress, so a late OnPickColor cannot write
    // to the new material. This happens for a null material too, which otherwise leaves the
    // controls and _currentMat as they were.
    targetColorKey.clear();
    if (_colorWindow) _colorWindow->GetObject().SetActive(false);
    if (!material) return;
    Material& shown = *material;
    ShowMap(_baseMap, shown, "_BaseMap");
    ShowMap(_metalicMap, shown, "_MetallicGlossMap");
    ShowMap(_normalMap, shown, "_BumpMap");
    ShowMap(_emissionMap, shown, "_EmissionMap");
    if (_baseColor) _baseColor->color = shown.GetColor("_BaseColor");
    if (_emissionColor) _emissionColor->color = shown.GetColor("_EmissionColor");
    // Set silently, because ToggleEmission would act on the material still held in _currentMat
    // and, when switched on, remove its emission map.
    if (_emissionToggle) _emissionToggle->SetOnSilently(shown.HasKeyword("_EMISSION"));
    Place(_metalValue, shown.GetFloat("_Metallic"));
    Place(_smoothValue, shown.GetFloat("_Smoothness"));
    Place(_normalScale, shown.GetFloat("_BumpScale"));
    // The exponent is not read back from the material: a colour that was brightened earlier shows
    // as it is stored, with the slider at 0, a factor of 1.
    Place(_hdrSlider, 0);

    const Ref<MatPanel> self = this;
    if (_emissionMap) {
        EventManager::AddTrigger(TriggerType::Click, &_emissionMap->GetTransform(), [material](const UiEvent&) {
            material->SetTexture("_EmissionMap", nullptr);
            material->SetKeyword("_EMISSION", false);
            // Emission lights the scene in real time again.
            material->SetKeyword("_EMISSION", true);
        });
    }
    if (_metalicMap) {
        EventManager::AddTrigger(TriggerType::Click, &_metalicMap->GetTransform(), [material](const UiEvent&) {
            material->SetTexture("_MetallicGlossMap", nullptr);
            material->SetKeyword("_METALLICSPECGLOSSMAP", false);
            material->SetFloat("_Metallic", 0);
            material->SetFloat("_Smoothness", 0.5f);
        });
    }
    const auto write = [material](const Ref<Slider>& slider, const char* property) {
        // The handler keeps the bare pointer to the property name, so the name must outlive it;
        // the string literals passed below do.
        if (slider) slider->changed.Add([material, property](float value) { material->SetFloat(property, value); });
    };
    write(_normalScale, "_BumpScale");
    write(_metalValue, "_Metallic");
    write(_smoothValue, "_Smoothness");
    if (_hdrSlider) {
        _hdrSlider->changed.Add([self, material](float value) {
            if (!self) return;
            // Scaling starts from the picked colour, not from the material's current one, so
            // repeated slider moves do not multiply up: 1 and then 2 gives a factor of 4, not 8.
            const Color picked = self->picker ? self->picker->pickedColor : kWhite;
            self->currentColor = Brightened(picked, value);
            material->SetColor("_EmissionColor", self->currentColor);
        });
    }
    if (_baseColor) baseMapBtn = _baseColor->GetObject().GetComponent<Button>();
    if (_emissionColor) emissionBtn = _emissionColor->GetObject().GetComponent<Button>();
    if (baseMapBtn) {
        // SetMaterial runs for each material chosen, so the earlier handler is removed first;
        // otherwise one click would open the window several times.
        baseMapBtn->clicked.Clear();
        baseMapBtn->clicked.Add([self] {
            if (self) self->OpenColor(self->_baseColor, "_BaseColor");
        });
    }
    if (emissionBtn) {
        emissionBtn->clicked.Clear();
        emissionBtn->clicked.Add([self] {
            if (self) self->OpenColor(self->_emissionColor, "_EmissionColor");
        });
    }
    // Moved only at the end: the handlers above copy the pointer, and `shown` refers to the object
    // it owns.
    _currentMat = std::move(material);
}

// Starts an edit of one property. The swatch's colour is stored for OnCloseColor to restore, and
// the key set at the end is what lets OnPickColor write.
void MatPanel::OpenColor(const Ref<Picture>& swatch, const char* property) {
    if (_hdrSlider) _hdrSlider->SetValueSilently(0);
    if (_colorWindow) _colorWindow->GetObject().SetActive(true);
    oldColor = swatch ? swatch->color : kWhite;
    if (picker) picker->pickedColor = oldColor;
    targetColorKey = property;
}

void MatPanel::ToggleEmission() {
    if (!_currentMat || !_emissionToggle) return;
    if (!_emissionToggle->IsOn()) {
        _currentMat->SetKeyword("_EMISSION", false);
        return;
    }
    // Turning emission on also removes its map, which leaves the emission colour without a
    // texture.
    _currentMat->SetKeyword("_EMISSION", true);
    _currentMat->SetTexture("_EmissionMap", nullptr);
}

void MatPanel::OnPickColor() {
    if (targetColorKey.empty() || !_currentMat) return;
    Color color = picker ? picker->pickedColor : kWhite;
    const float exponent = _hdrSlider ? _hdrSlider->Value() : 0;
    // The HDR slider applies to whichever property is being edited; OpenColor put it at 0, so the
    // picked colour goes in unscaled until the slider is moved.
    if (exponent != 0) color = Brightened(color, exponent);
    currentColor = color;
    _currentMat->SetColor(targetColorKey, color);
}

void MatPanel::OnConfirmColor() {
    if (_colorWindow) _colorWindow->GetObject().SetActive(false);
    targetColorKey.clear();
    // OnPickColor has already written the colour, so confirming writes nothing. Showing the
    // material again refreshes the swatches, from which the next OpenColor takes its old colour.
    SetMaterial(_currentMat);
}

void MatPanel::OnCloseColor() {
    // The key tells whether an edit is still open: after a confirmation it is empty, and closing
    // then leaves the material alone.
    if (!targetColorKey.empty() && _currentMat) _currentMat->SetColor(targetColorKey, oldColor);
    oldColor = kWhite;
    if (_colorWindow) _colorWindow->GetObject().SetActive(false);
    targetColorKey.clear();
}

// ---- Model view

void ModelView::BindEvent() {
    EventManager::AddEventListener(UIEvent::UPDATE_MAT_VIEW, this, &ModelView::UpdateMatView);
}

void ModelView::OnDestroy() {
    // Must name the same event and method as BindEvent, or the event manager would keep a listener
    // on a destroyed view.
    EventManager::RemoveEventListener(UIEvent::UPDATE_MAT_VIEW, this, &ModelView::UpdateMatView);
}

void ModelView::ShowCC3(const Ref<Toggle>& toggle) {
    const bool on = toggle && toggle->IsOn();
    if (cc3) cc3->SetActive(on);
    // Switching the sample off leaves ModModel with no model here, not with the one it held
    // before.
    ModModel::Instance()._model = on ? cc3 : Ref<SceneObject>();
}

void ModelView::ShowFloatWindow(const Ref<Toggle>& toggle) {
    EventManager::Post(UIEvent::SHOW_FLOAT_WINDOW, toggle && toggle->IsOn());
}

void ModelView::OnDisableScroll(const Ref<ScrollView>& scroll) {
    if (scroll) scroll->SetEnabled(false);
}

void ModelView::OnEnableScroll(const Ref<ScrollView>& scroll) {
    if (scroll) scroll->SetEnabled(true);
}

void ModelView::UpdateMatView() {
    LogTools::Log("更新材质球");
    const std::vector<Shared<Material>> materials = ModModel::Instance().GetMatList();
    if (!matList) return;
    const Ref<ModelView> self = this;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const int index = static_cast<int>(i);
        Ref<SceneObject> row;
        // Existing rows are reused and only missing ones are cloned from the first, so the list
        // grows to the largest count it has shown. With 5 rows and 3 materials, rows 3 and 4 are
        // hidden at the end.
        if (index < matList->ChildCount()) {
            row = &matList->Child(index).GetObject();
        } else {
            if (matList->ChildCount() == 0) throw Error("The material list has no row to copy");
            row = matList->Child(0).GetObject().Clone(matList);
            row->GetTransform().SetLocalPosition({});
            row->GetTransform().SetLocalRotation(Quat{});
        }
        row->SetActive(true);
        // OnSelectMaterial finds the material through this name, so it must stay the plain index.
        row->name = std::to_string(index);
        const std::vector<Ref<Text>> labels = row->GetTransform().GetComponentsInChildren<Text>(Inactive::Include);
        for (std::size_t l = 0; l < labels.size() && l < 2; ++l)
            labels[l]->SetText(materials[i] ? materials[i]->name : "");
        if (const Ref<Toggle> toggle = row->GetTransform().GetComponentInChildren<Toggle>(Inactive::Include)) {
            // A reused row still has the handler of the last refresh; without this, one choice
            // would set the material more than once.
            toggle->changed.Clear();
            toggle->changed.Add([self, toggle](bool on) {
                if (self && on) self->OnSelectMaterial(toggle);
            });
        }
    }
    for (int i = static_cast<int>(materials.size()); i < matList->ChildCount(); ++i)
        matList->Child(i).GetObject().SetActive(false);
}

void ModelView::OnSelectMaterial(const Ref<Toggle>& toggle) {
    if (!toggle || !matPanel) return;
    // The toggle has to be a direct child of the row, because the index is read from its parent's
    // name: row "2" selects the third material. The range check covers a list that has shrunk
    // since the rows were filled.
    const Ref<Transform> row = toggle->GetTransform().Parent();
    if (!row) return;
    const std::vector<Shared<Material>>& materials = ModModel::Instance().GetMatList();
    const int index = NumberInName(row->GetObject());
    if (index < 0 || static_cast<std::size_t>(index) >= materials.size()) return;
    matPanel->SetMaterial(materials[static_cast<std::size_t>(index)]);
}

void ModelView::OpenImporter(const Ref<Toggle>& toggle) {
    EventManager::Post(UIEvent::SHOW_STARTVIEW, toggle && toggle->IsOn());
}

void ModelView::OpenSceneSetting(const Ref<Toggle>& toggle) {
    if (scenePanel) scenePanel->GetObject().SetActive(toggle && toggle->IsOn());
}

void ModelView::OpenMatSetting(const Ref<Toggle>& toggle) {
    const bool on = toggle && toggle->IsOn();
    if (on && !ModModel::Instance().GetCurrentModel()) {
        // Without a current model the panel stays shut and the toggle goes back silently, so that
        // its own change does not call in here again. Switching off needs no model.
        toggle->SetOnSilently(false);
        return;
    }
    UpdateMatView();
    if (matPanel) matPanel->GetObject().SetActive(on);
}

void ModelView::OpenAminSetting(const Ref<Toggle>& toggle) {
    if (ModModel::Instance().GetCurrentModel()) OnUpdateAnim(toggle && toggle->IsOn());
}

void ModelView::OnUpdateAnim(bool isShow) {
    if (animPanel) animPanel->GetObject().SetActive(isShow);
    if (!selector) return;
    // The selector is rebuilt in the order of the player's states, since OnChangeAnimation uses
    // its index directly on them. The slider's range comes from the first clip, the one that
    // OnAnimSlider samples.
    selector->ClearItems();
    const Ref<ClipPlayer> player = ModModel::Instance().GetAnimation();
    if (!player) return;
    for (const ClipState& state : player->States()) selector->AddItem(state.name);
    if (animSlider && !player->States().empty() && player->States().front().clip)
        animSlider->SetRange(0, player->States().front().clip->Length());
}

void ModelView::OnPlayerAnim(const Ref<Toggle>& toggle) {
    const Ref<ClipPlayer> player = ModModel::Instance().GetAnimation();
    if (!player) return;
    if (!toggle || !toggle->IsOn()) return player->Stop();
    // The clip last chosen in the selector has precedence; until one is chosen, the first state
    // plays.
    if (!currentAnimString.empty()) return player->Play(currentAnimString);
    if (!player->States().empty()) player->Play(player->States().front().name);
}

void ModelView::OnChangeAnimation() {
    const Ref<ClipPlayer> player = ModModel::Instance().GetAnimation();
    if (!player || !selector) return;
    const int index = selector->Index();
    // An empty selector reports -1, which ends here.
    if (index < 0 || static_cast<std::size_t>(index) >= player->States().size()) return;
    currentAnimString = player->States()[static_cast<std::size_t>(index)].name;
    player->Play(currentAnimString);
}

void ModelView::OnAnimSlider() {
    const Ref<ClipPlayer> player = ModModel::Instance().GetAnimation();
    const Ref<SceneObject> model = ModModel::Instance().GetCurrentModel();
    if (!player || !model || !animSlider || player->States().empty() || !player->States().front().clip) return;
    player->Sample(*player->States().front().clip, animSlider->Value());
}

void ModelView::SwitchBackground(const Ref<Toggle>& toggle) {
    const bool on = toggle && toggle->IsOn();
    ForEachGrid([on](SceneLine& line) { line.showSk = on; });
    const auto [up, ground] = BackgroundColors();
    const auto paint = [](const Ref<Button>& button, Color color) {
        if (!button) return;
        if (const Ref<Picture> image = button->GetObject().GetComponent<Picture>()) image->color = color;
    };
    paint(bgUpBtn, up);
    paint(bgGroundBtn, ground);
    const Ref<ModelView> self = this;
    // The colours are read again at each opening, not taken from the time of the switch, so the
    // stored old colour is the one in the scene just before the edit. Target 0 fills oldColor1, 1
    // fills oldColor2.
    const auto open = [self](int target) {
        if (!self) return;
        const auto [first, second] = BackgroundColors();
        self->bgTarget = target;
        (target == 0 ? self->oldColor1 : self->oldColor2) = target == 0 ? first : second;
        if (self->ColorWindow) self->ColorWindow->GetObject().SetActive(true);
        if (self->ColorPicker) self->ColorPicker->pickedColor = target == 0 ? first : second;
    };
    if (bgUpBtn) {
        bgUpBtn->clicked.Clear();
        bgUpBtn->clicked.Add([open] { open(0); });
    }
    if (bgGroundBtn) {
        bgGroundBtn->clicked.Clear();
        bgGroundBtn->clicked.Add([self, open] {
            // An upper colour that was being edited and not confirmed goes back first.
            if (self) SetBackground(0, self->oldColor1);
            open(1);
        });
    }
}

void ModelView::OnOpenBGColorPicker(const PickerRef&) {
    if (!ColorPicker) return;
    // The colour comes from the view's own picker, not from the argument, and is painted on the
    // grids at once.
    SetBackground(bgTarget == 1 ? 1 : 0, ColorPicker->pickedColor);
}

void ModelView::OnChangeBgColor(bool isChange) {
    if (isChange) {
        // The grids already carry the picked colours, so keeping them only means recording them as
        // the pair that a later restore writes.
        std::tie(oldColor1, oldColor2) = BackgroundColors();
    } else {
        SetBackground(0, oldColor1);
        SetBackground(1, oldColor2);
    }
    if (ColorWindow) ColorWindow->GetObject().SetActive(false);
}

void ModelView::SwitchGridLine(const Ref<Toggle>& toggle) {
    const bool on = toggle && toggle->IsOn();
    ForEachGrid([on](SceneLine& line) { line.showXYZLine = on; });
}

void ModelView::SetGrain(const Ref<Slider>& slider) {
    if (slider) EventManager::Post(VOLUME_EVENT::SET_GRAIN, slider->Value());
}

void ModelView::SetCa(const Ref<Slider>& slider) {
    if (slider) EventManager::Post(VOLUME_EVENT::SET_CHROMATIC, slider->Value());
}

void ModelView::SetVa(const Ref<Slider>& slider) {
    // The slider counts in hundredths: 35 on a slider named "2" is posted as 0.35 with the number
    // 2. SetBloom does the same, while the setters for grain, colour and depth of field post the
    // value unscaled.
    if (slider) EventManager::Post(VOLUME_EVENT::SET_VIG, slider->Value() / 100, NumberInName(slider->GetObject()));
}

void ModelView::SetBloom(const Ref<Slider>& slider) {
    if (slider) EventManager::Post(VOLUME_EVENT::SET_BLOOM, slider->Value() / 100, NumberInName(slider->GetObject()));
}

void ModelView::SetColor(const Ref<Slider>& slider) {
    if (slider) EventManager::Post(VOLUME_EVENT::SET_COLOR_ADJUST, slider->Value(), NumberInName(slider->GetObject()));
}

void ModelView::SetDof(const Ref<Slider>& slider) {
    if (slider) EventManager::Post(VOLUME_EVENT::SET_DOF, slider->Value(), NumberInName(slider->GetObject()));
}

void ModelView::SetColorTone(const Ref<Slider>& slider) { SetDof(slider); }

void ModelView::OnColorPickerClick(const PickerRef& picker) {
    if (!picker) return;
    const Color color = picker->pickedColor;
    // Only red, green and blue are posted; the picker's alpha is dropped, and OnColorToneSlier has
    // an event of its own.
    EventManager::Post(VOLUME_EVENT::SET_COLOR_TONE, Vec3{color.r, color.g, color.b},
                       NumberInName(picker->GetObject()));
}

void ModelView::OnColorToneSlier(const Ref<Slider>& slider) {
    if (slider)
        EventManager::Post(VOLUME_EVENT::SET_COLOR_TONE_ALPHA, slider->Value(), NumberInName(slider->GetObject()));
}

void ModelView::OnColorToneSwitch(const Ref<Toggle>& toggle) {
    if (toggle)
        EventManager::Post(VOLUME_EVENT::SET_COLOR_TONE_TOGGLE, toggle->IsOn(), NumberInName(toggle->GetObject()));
}

void ModelView::SetOnVolume(int type) {
    // The number is cast without a check, so callers must pass a value of VOLUME_TYPE.
    EventManager::Post(VOLUME_EVENT::SWITCH_VOLUME, static_cast<VOLUME_TYPE>(type), true);
}

void ModelView::SetOffVolume(int type) {
    EventManager::Post(VOLUME_EVENT::SWITCH_VOLUME, static_cast<VOLUME_TYPE>(type), false);
}

}  // namespace KuvoLab
