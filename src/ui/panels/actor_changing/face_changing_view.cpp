/*
 * Changes the face of the selected actor part by part, in one of two panels: texture cells or
 * blend shape sliders. A refresh takes the actor and loads its face list asynchronously, from
 * which come the part toggles and the shape names of each part. Which panel is active decides what
 * the centre draws, so panels must be switched before the centre is rebuilt. The replace type
 * decides whether clicking a cell changes the texture, resets the part's shapes, or does both.
 * Slider moves go to the posing component, and the key event of a slider writes an animation key.
 */
#include "ui/panels/actor_changing/face_changing_view.h"

#include <algorithm>

#include "actor/rig/morph/morph_component.h"
#include "animation/curves/anim_chanel.h"
#include "animation/keys/anim_com.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "posing/control/ikfk_control_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/rows/view_rows.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

constexpr int kPlaces = 6;  // The part toggles and blank places before the two mode buttons.

// Needs a parameter stored as exactly `std::string`; anything else, a string literal included,
// ends in the error.
std::string TextOf(const std::any& param) {
    if (const std::string* text = std::any_cast<std::string>(&param)) return *text;
    throw Error("A control of the face changing view posted no text");
}

ButtonParams ModeButton(std::string label, std::string parameter, const std::string& key) {
    ButtonParams button;
    button.name = std::move(label);
    button.type = ButtonType::SingleToggle;
    button.beginState = ButtonState::UnSelected;
    // Copied here and moved on the next line; the other order would post an empty text. The action
    // and the refresh id are the same string, so `OnBtnClick3` can relabel a button by the action
    // it received.
    button.eventParms = parameter;
    button.refreshID = std::move(parameter);
    button.newEvent = key;
    return button;
}

/// A relabelling: the button keeps its kind and events and shows unselected.
ButtonParams Relabel(std::string label) {
    ButtonParams button;
    button.name = std::move(label);
    button.beginState = ButtonState::UnSelected;
    return button;
}

// A panel that the template lacks counts as not shown, so callers need no null test of their own.
bool IsActive(const Ref<SceneObject>& panel) { return panel && panel->IsActive(); }

}  // namespace

std::string_view FaceChangingView::ReplaceLabel(FaceReplaceType type) {
    switch (type) {
        case FaceReplaceType::Texture: return "替换贴图";
        case FaceReplaceType::Blendshape: return "替换变形";
        case FaceReplaceType::Both: return "替换全部";
    }
    // Reached only by a value outside the enum, which a cast from `int` could produce.
    throw Error("There is no replace type {}", static_cast<int>(type));
}

void FaceChangingView::OnCreate() {
    eventKey = std::string(kEventKey);
    ControlPanelBaseView::OnCreate();
    EventManager::AddEventListener(EventKey<std::any>{eventKey2}, this, &FaceChangingView::OnBtnClick2);
    EventManager::AddEventListener(EventKey<bool, std::any>{eventKey3}, this, &FaceChangingView::OnBtnClick3);
    EventManager::AddEventListener(EventKey<std::string, float>{keyBtnKey}, this, &FaceChangingView::OnKey);
    EventManager::AddEventListener(EventKey<float, std::any>{valueKey}, this, &FaceChangingView::OnValueChange);
    if (!driveButtons) driveButtons = MakeRowIn(GetTransform().Find("driveButtons"));
    // Fills a panel and its content area only where they are still unset. A name that isn't found
    // leaves them null, and the code below copes with that.
    const auto take = [this](Ref<SceneObject>& panel, Ref<RectTransform>& content, std::string_view name) {
        if (const Ref<Transform> found = GetTransform().Find(name); found && !panel) panel = found->GetObject();
        if (const Ref<Transform> area = GetTransform().Find(std::string(name) + "/content"); area && !content) {
            content = area->GetObject().GetComponent<RectTransform>();
        }
    };
    take(texPanel, texContent, "texPanel");
    take(blendShapePanel, blendShapeContent, "blendShapePanel");
    // Comes after the panels are looked up, because both the centre and the second mode button
    // depend on which panel is active.
    Refresh();
}

void FaceChangingView::OnDestroy() {
    EventManager::RemoveEventListener(EventKey<std::any>{eventKey2}, this, &FaceChangingView::OnBtnClick2);
    EventManager::RemoveEventListener(EventKey<bool, std::any>{eventKey3}, this, &FaceChangingView::OnBtnClick3);
    EventManager::RemoveEventListener(EventKey<std::string, float>{keyBtnKey}, this, &FaceChangingView::OnKey);
    EventManager::RemoveEventListener(EventKey<float, std::any>{valueKey}, this, &FaceChangingView::OnValueChange);
    ControlPanelBaseView::OnDestroy();
}

void FaceChangingView::Refresh() {
    // With several selected actors the last one visited stays; with none selected the former actor
    // is kept.
    Ring::Get().Execute<ArchiveActor, SelectedTarget>([this](ArchiveActor& actor, SelectedTarget&) { curAr = &actor; });
    if (!curAr) return;
    LoadTopRow();
    RefreshCenter();
}

void FaceChangingView::LoadTopRow() {
    // One load at a time: a call while one is running returns here, and the callback opens the
    // gate again.
    if (std::exchange(downLoading, true)) return;
    const Ref<FaceChangingView> view = this;
    const std::string actorId = curAr->id;
    LabAssetsTools::CheckFacialLoad(actorId, [view, actorId] {
        if (!view) return;
        view->downLoading = false;
        view->curFaceInfo = World::Com<FaceChangingCom>()->GetFaceInfosByID("facial_" + actorId);
        // Emptied first, so shapes of the former list can't remain under a part that the new one
        // also names.
        view->faceShapeDic.clear();
        std::vector<std::string> parts;
        for (const FaceInfo& item : *view->curFaceInfo) {
            if (std::ranges::find(parts, item.part) == parts.end()) parts.push_back(item.part);
            // The first item of a part that lists any shapes supplies them for the whole part. If
            // item 1 lists none, item 2 lists X and Y and item 3 lists Z, the part gets X and Y.
            if (!view->faceShapeDic.contains(item.part) && !item.blendShapeParameters.empty()) {
                view->faceShapeDic[item.part] = item.blendShapeParameters;
            }
        }
        view->FillTopRow(parts);
    });
}

void FaceChangingView::FillTopRow(const std::vector<std::string>& parts) {
    std::vector<ButtonParams> row;
    for (const std::string& part : parts) {
        ButtonParams button;
        button.name = part;
        button.type = ButtonType::GroupToggle2;
        button.beginState = curSelectedType == part ? ButtonState::Selected : ButtonState::UnSelected;
        button.eventParms = part;
        button.newEvent = eventKey;
        row.push_back(std::move(button));
    }
    // Pads the row so that the mode buttons keep their position: 4 parts get 2 blanks, and the
    // mode buttons are the 7th and 8th. With 6 parts or more there is no blank, and they follow
    // the last part directly.
    for (int i = static_cast<int>(parts.size()); i < kPlaces; ++i) {
        ButtonParams blank;
        blank.type = ButtonType::EmptyButton;
        blank.beginState = ButtonState::Disable;
        row.push_back(blank);
    }
    row.push_back(ModeButton(std::string(ReplaceLabel(replaceType)), "替换类型", eventKey3));
    // The label names the panel a press leads to, not the one on show. Both variants post "调整参数",
    // so one branch of `OnBtnClick3` serves both directions. With neither panel active the button
    // is left out.
    if (IsActive(texPanel)) {
        row.push_back(ModeButton("调整参数", "调整参数", eventKey3));
    } else if (IsActive(blendShapePanel)) {
        row.push_back(ModeButton("调整贴图", "调整参数", eventKey3));
    }
    FillRow(*driveButtons, row);
}

void FaceChangingView::OnBtnClick(bool isOn, const std::any& param) {
    // The toggle that goes off is ignored; the part counts from the one that goes on.
    if (!isOn) return;
    curSelectedType = TextOf(param);
    RefreshCenter();
}

void FaceChangingView::RefreshCenter() {
    const std::string part = curSelectedType.value_or("");
    // Only the active panel is rebuilt. The other keeps its old contents until it is switched to,
    // which calls this method again.
    if (IsActive(texPanel)) {
        for (auto& [id, cell] : btns) {
            if (cell) cell->GetObject().Destroy();
        }
        btns.clear();
        if (!curFaceInfo || !curAr || !texContent) return;
        // Read from the actor's state before the icons are requested, since the callbacks compare
        // their id with it to set the highlight.
        curFace = World::Com<FaceChangingCom>()->GetCurFaceIdByType(curAr->index, part);
        const Ref<FaceChangingView> view = this;
        for (const FaceInfo& item : *curFaceInfo) {
            if (item.part != part) continue;
            // The callback needs its own copy, because `item` belongs to a list that a later load
            // replaces.
            const std::string id = item.id;
            LabAssetsTools::GetIcon("icon/facialTex/facial_" + curAr->id + "/" + item.path + ".png",
                                    [view, id](const std::string&, const Bytes& png) {
                                        if (!view || !view->texContent) return;
                                        const Ref<ClothChangingViewButton> cell = ClothChangingViewButton::Create(
                                            view->texContent->GetTransform(), id, view->eventKey2, id);
                                        // A missing or unreadable icon costs only the picture; the
                                        // cell is still added and can be clicked.
                                        if (!png.empty()) {
                                            try {
                                                cell->SetImage(MakeShared<Texture2D>(DecodeImage(png, "a face icon")));
                                            } catch (const Error& failure) {
                                                LogWarning("The face {} shows no icon: {}", id, failure.what());
                                            }
                                        }
                                        // A cell already stored under this id is destroyed first,
                                        // so a repeated id leaves one cell, the latest.
                                        if (const Ref<ClothChangingViewButton> old = view->btns[id]) {
                                            old->GetObject().Destroy();
                                        }
                                        view->btns[id] = cell;
                                        if (id == view->curFace) cell->OnSelected();
                                    });
        }
        return;
    }
    if (!IsActive(blendShapePanel)) return;
    for (auto& [cell, slider] : sliders) {
        if (slider) slider->GetObject().Destroy();
    }
    // Both maps are cleared together: `sliderNames` leads from a label to a key of `sliders`, and
    // a stale label would let `OnKey` write a key for a shape that isn't shown.
    sliders.clear();
    sliderNames.clear();
    const auto shapes = faceShapeDic.find(part);
    // A part without shapes, or no chosen part with an entry, leaves the panel without sliders.
    if (shapes == faceShapeDic.end() || !blendShapeContent) return;
    const Ref<AssetsCom> assets = World::Com<AssetsCom>();
    const Ref<IKFKControlCom> posing = World::Com<IKFKControlCom>();
    for (const std::string& cell : shapes->second) {
        const std::string label = assets->GetFaceTextTranslateByKey(cell, false);
        const float value = posing->GetShapeValue(cell);
        ButtonParams parms;
        // Label and present value are joined by a slash: a shape labelled "Smile" at 30 gives
        // "Smile/30".
        parms.name = fmt::format("{}/{}", label, value);
        // The untranslated cell name travels with the slider's event, and `OnValueChange` uses it
        // to address both slider and shape.
        parms.eventParms = cell;
        parms.newEvent = valueKey;
        const Ref<ControlPanelSlider> slider =
            ControlPanelSlider::Create(blendShapeContent->GetTransform(), parms, "", "", 0, 0, 100);
        slider->keyEvent = keyBtnKey;
        sliders[cell] = slider;
        // The key event reports the label and not the cell, hence this way back. Labels within a
        // part have to differ: a second cell with the same label takes over the entry.
        sliderNames[label] = cell;
    }
    blendShapeContent->SetSizeDelta(
        {blendShapeContent->SizeDelta().x, static_cast<float>(sliders.size()) * kSliderHeight});
}

void FaceChangingView::OnBtnClick2(const std::any& param) {
    if (!curAr) return;
    const std::string id = TextOf(param);
    // Done while `curFace` still holds the old id, which is the key to the cell to switch off.
    if (const auto previous = btns.find(curFace); previous != btns.end() && previous->second) {
        previous->second->OnUnSelected();
    }
    curFace = id;
    // The two tests overlap on purpose of the third type: `Texture` passes the first, `Blendshape`
    // the second, and `Both` passes both.
    if (replaceType != FaceReplaceType::Blendshape) World::Com<FaceChangingCom>()->ChangeFace(curAr->index, id);
    if (replaceType != FaceReplaceType::Texture) {
        const auto shapes = faceShapeDic.find(curSelectedType.value_or(""));
        const Ref<MorphComponent> morph = curAr->GetObject().GetComponentInChildren<MorphComponent>();
        if (shapes != faceShapeDic.end() && morph) {
            // Resets the shapes of the chosen part, so the result is the same whichever of its
            // cells was clicked.
            for (const std::string& cell : shapes->second) morph->ResetDefaultByCellName(cell);
        }
    }
    if (const auto clicked = btns.find(id); clicked != btns.end() && clicked->second) clicked->second->OnSelected();
}

// The on state is ignored because a press means "next" in either state; `Relabel` also sets the
// button back to unselected.
void FaceChangingView::OnBtnClick3(bool, const std::any& param) {
    const std::string action = TextOf(param);
    if (action == "调整参数") {
        if (IsActive(texPanel)) {
            // The panels are switched before `RefreshCenter`, which looks at the active one. The
            // other order would redraw the panel being left.
            if (blendShapePanel) blendShapePanel->SetActive(true);
            texPanel->SetActive(false);
            RefreshCenter();
            driveButtons->RefeshButtonByID("调整参数", Relabel("调整贴图"));
        } else if (IsActive(blendShapePanel)) {
            if (texPanel) texPanel->SetActive(true);
            blendShapePanel->SetActive(false);
            RefreshCenter();
            driveButtons->RefeshButtonByID("调整参数", Relabel("调整参数"));
        }
    } else if (action == "替换类型") {
        // Steps through the types in a circle: 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0. This
        // relies on the enumerators having the values 0 to 2; a new one needs a larger divisor and
        // a case in `ReplaceLabel`.
        replaceType = static_cast<FaceReplaceType>((static_cast<int>(replaceType) + 1) % 3);
        driveButtons->RefeshButtonByID("替换类型", Relabel(std::string(ReplaceLabel(replaceType))));
    }
}

void FaceChangingView::OnValueChange(float value, const std::any& cell) {
    const std::string name = TextOf(cell);
    // The slider may be gone after a change of part; the value still reaches the pose below.
    if (const auto found = sliders.find(name); found != sliders.end() && found->second) found->second->SetValue(value);
    World::Com<IKFKControlCom>()->SetShapeValue("FACE", name, value);
}

void FaceChangingView::OnKey(const std::string& label, float value) {
    // The listener stays registered while the view is hidden, so a key event arriving then is
    // dropped here.
    if (!GetObject().IsActiveInHierarchy()) return;
    const auto found = sliderNames.find(label);
    if (found == sliderNames.end()) return;
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    if (!selected) return;
    // The values repeat the arguments of `SetShapeValue`: group, cell, value. "FACE" is wrapped
    // because a bare literal would be stored as a `const char*` and not as a string.
    const std::any values[] = {std::string("FACE"), found->second, value};
    // The key goes to the object selected now, which need not be `curAr`, the actor of the last
    // refresh.
    AnimCom::AddExtraKey(0, selected->GetObject().GetTransform(), nullptr, ANIM_CHANEL::set_blendshape_value, values);
    // Posted after the key is added, so that a timeline redrawn on this event can already show it.
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

}  // namespace KuvoLab
