/*
 * Lists the simulated bones of the panel's figure and lets the user pick them and tune the cloth
 * behind them. Buttons post events that carry the parameter text given to them at creation, and
 * the handlers compare that text to choose an action, so the texts here double as keys. Picking a
 * bone marks its button, looks for its cloth, opens or closes the settings accordingly and queues
 * a message about the selection. The listeners are registered only while the view is enabled, and
 * the rows are rebuilt on each enabling after the start.
 */
#include "ui/posing/control_panel_dynamic_view.h"

#include <algorithm>
#include <cmath>

#include "actor/rig/fk/fk_componet.h"
#include "animation/keys/anim_com.h"
#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/cloth/bone_cloth.h"
#include "scene/actors/archive_actor.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

using Kuvo3::KuvoUtils::ToLerp;
using Kuvo3::KuvoUtils::ToOneHundredInt;

constexpr EventKey<bool, std::any> kClick{ControlPanelDynamicView::eventKey};
constexpr EventKey<int, std::any> kValue{ControlPanelDynamicView::valueKey};
constexpr EventKey<bool, std::any> kBone{ControlPanelDynamicView::boneKey};

constexpr float kGap = 2.71f;

// One range each way: a setting shown is a setting that, entered again, stays as it was.
constexpr float kGravityMin = 1, kGravityMax = 20;
constexpr float kDampingMax = 0.3f;
// The direction is a vector in whole units: down is (0, -1, 0), so the range runs below zero.
constexpr int kDirectionRange = 100;

// The label serves as both caption and event parameter, so `OnBtnClick` has to test for exactly
// the same text. It is copied into `name` first and moved into `eventParms` afterwards; the other
// order would leave the caption with a moved-from string.
ButtonParams Toggle(std::string label, bool on) {
    ButtonParams parms;
    parms.name = label;
    parms.type = ButtonType::SingleToggle;
    parms.beginState = on ? ButtonState::Selected : ButtonState::Enable;
    parms.buttonViews = &ButtonDefines::mainUIToggleColor;
    parms.eventParms = std::move(label);
    parms.newEvent = std::string(ControlPanelDynamicView::eventKey);
    return parms;
}

// Here the parameter and the shown text differ: `parameter` is what `OnValueChange` compares,
// while `text` packs the current value and its limits, such as "40/0/100".
ButtonParams Value(std::string parameter, const std::string& text) {
    ButtonParams parms;
    parms.name = text;
    parms.type = ButtonType::ValueButton;
    parms.beginState = ButtonState::Enable;
    parms.eventParms = std::move(parameter);
    parms.newEvent = std::string(ControlPanelDynamicView::valueKey);
    return parms;
}

std::string Percent(int value) { return fmt::format("{}/0/100", value); }
// The shown value is rounded to a whole number, so a component of -0.98 appears as "-1/-100/100".
// The stored vector keeps its fraction until a new value is entered.
std::string Direction(float value) {
    return fmt::format("{}/{}/{}", RoundToInt(value), -kDirectionRange, kDirectionRange);
}

}  // namespace

void ControlPanelDynamicView::OnStart() {
    started = true;
    UpdateUI();
}

void ControlPanelDynamicView::OnEnable() {
    // On its first activation the rows below are not made yet: the start, in the next frame, fills them.
    if (started) UpdateUI();
    EventManager::AddEventListener(kClick, this, &ControlPanelDynamicView::OnBtnClick);
    EventManager::AddEventListener(kValue, this, &ControlPanelDynamicView::OnValueChange);
    EventManager::AddEventListener(kBone, this, &ControlPanelDynamicView::OnBoneClick);
}

void ControlPanelDynamicView::OnDisable() {
    EventManager::RemoveEventListener(kClick, this, &ControlPanelDynamicView::OnBtnClick);
    EventManager::RemoveEventListener(kValue, this, &ControlPanelDynamicView::OnValueChange);
    EventManager::RemoveEventListener(kBone, this, &ControlPanelDynamicView::OnBoneClick);
}

// The rig is looked up before the two rebuilds because both read it. Inactive children count too,
// so a rig that is switched off is still found.
void ControlPanelDynamicView::UpdateUI() {
    curActor = ControlPanelMainView::curActor();
    if (!curActor) return;
    fKComponet = curActor->GetComponentInChildren<FKComponet>(Inactive::Include);
    UpdateTopRect();
    UpdateLeftRect();
}

void ControlPanelDynamicView::UpdateTopRect() {
    if (!curActor || !topGroup) return;
    // The states are read afresh from the rig, the settings area and the multi-select flag, so the
    // row has to be rebuilt when one of them changes by another route. Without a rig the physics
    // toggle shows as off.
    std::vector<ButtonParams> row{
        Toggle("动力学开关", fKComponet && fKComponet->isOpenDynamics),
        Toggle("动力学配置", extra && extra->GetObject().IsActiveInHierarchy()),
        Toggle("多选", isMultiSelect),
    };
    // The key button appears only for a figure that carries an animation component. It reports on
    // the same event as the toggles, and `OnBtnClick` recognises it by its text.
    if (const Ref<AnimCom> animation = curActor->GetComponent<AnimCom>()) {
        row.push_back(KuvoUiUtils::CreateKeyBtn(animation.Get(), "set_actor_is_rudude_bone", std::string(eventKey),
                                                "动学Key", std::string("动学Key")));
    }
    topGroup->RefeshButtons(row);
}

void ControlPanelDynamicView::UpdateLeftRect() {
    // The old buttons go before the check for a rig, so a figure without one ends up with an empty
    // list and not with the bones of the previous figure.
    for (const auto& [name, button] : boneButtonDic) {
        if (button) button->GetObject().Destroy();
    }
    boneButtonDic.clear();
    if (!fKComponet || !center) return;
    int index = 0;
    // The rig reports bones with their depth. A bone at depth 0 gets the extending kind of toggle,
    // deeper ones a plain toggle; the bone's name is both caption and event parameter, which is
    // how `OnBoneClick` finds the button again.
    fKComponet->GetSimBonesData([&](const std::string& bone, int depth, bool) {
        ButtonParams parms;
        parms.name = bone;
        parms.type = depth == 0 ? ButtonType::ExtendToggle : ButtonType::SingleToggle;
        parms.beginState = ButtonState::UnSelected;
        parms.eventParms = bone;
        parms.newEvent = std::string(boneKey);
        const Ref<ControlPanelButton> button = ControlPanelButton::Create(center->GetTransform(), parms, index, depth);
        // A name met twice keeps its later button.
        if (const auto older = boneButtonDic.find(bone); older != boneButtonDic.end()) {
            older->second->GetObject().Destroy();
            boneButtonDic.erase(older);
        }
        boneButtonDic.emplace(bone, button);
        ++index;
    });
    // The layout runs after the last button is made, since it derives the content height from
    // them. The scroll then goes to the top, where a normalised y of 1 lies.
    ResizeBonesView();
    if (scrollRect) scrollRect->SetNormalizedPosition(Vec2{1, 1});
}

void ControlPanelDynamicView::ResizeBonesView() {
    int count = 0;
    float needed = 0;
    for (const auto& [name, button] : boneButtonDic) {
        // Hidden buttons do not advance `count`, so the visible ones close up.
        if (!button || !button->GetObject().IsActive()) continue;
        const float h = button->GetSize(false);
        RectTransform& rect = *button->GetObject().GetOrAddComponent<RectTransform>();
        rect.SetPivot({0, 1});
        rect.SetAnchors({0, 1});
        // With rows 80 high the first three tops lie at -2.71, -85.42 and -168.13. The step is
        // taken from the button's own height, so the rows have to be equally high to line up. Each
        // column indents by half a row height: column 2 starts at x 82.71.
        const float y = -(h + kGap) * static_cast<float>(count) - kGap;
        rect.SetAnchoredPosition({h * static_cast<float>(button->col) * 0.5f + kGap, y});
        ++count;
        // The last visible row decides the result: its depth, its height and 25 of spare room. For
        // the third row of height 80 that is 80 + 25 + 168.13 = 273.13.
        needed = h + 25 - y;
    }
    if (center) center->SetSizeDelta({center->SizeDelta().x, std::max(needed, center->Size().x)});
}

void ControlPanelDynamicView::OnBtnClick(bool isOn, const std::any& param) {
    const std::string label = ParameterText(param);
    Log("OnValueChange {} {}", isOn, label);
    if (label == "多选") {
        SwitchMultiSelect(isOn);
    } else if (label == "动力学开关") {
        if (fKComponet) fKComponet->SetIsRududeBone(isOn);
    } else if (label == "动力学配置") {
        ShowOrHideExtra(isOn);
    } else if (label == "动学Key") {
        if (fKComponet) {
            // The key goes to the selected target, not to `curActor`, and its value is read from
            // that target's own rig: 1 when its physics is on, otherwise 0, also when it has no
            // rig.
            const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
            const Ref<FKComponet> selected =
                entity ? entity->GetComponentInChildren<FKComponet>(Inactive::Include) : nullptr;
            if (entity) {
                const std::any values[] = {selected && selected->isOpenDynamics ? 1.0f : 0.0f};
                AnimCom::AddExtraKey(0, entity->GetTransform(), nullptr, ANIM_CHANEL::set_actor_is_rudude_bone, values);
            }
        }
        // The timeline is told to refresh whether or not a key was written.
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    }
}

// Switching the mode in either direction starts from an empty selection. The buttons are cleared
// locally without a message for each bone; the mode change is the only message queued here.
void ControlPanelDynamicView::SwitchMultiSelect(bool isMulti) {
    isMultiSelect = isMulti;
    UnSelectedAllBtn();
    pb::IKFKOperation op;
    op.set_opertype(pb::IKFKOperation::MultiSelect);
    op.set_optbool(isMulti);
    ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, op);
}

// Clears marks and names only. `mag` and the visible settings stay as they are, so the user can go
// on tuning the last cloth.
void ControlPanelDynamicView::UnSelectedAllBtn() {
    multiSelectedList.clear();
    curSelectedBone.clear();
    for (const auto& [name, button] : boneButtonDic) OnBoneUnSelected(name);
}

void ControlPanelDynamicView::OnBoneSelected(const std::string& bone) {
    if (bone.empty()) return;
    if (const auto found = boneButtonDic.find(bone); found != boneButtonDic.end()) {
        found->second->SwitchState(ButtonState::Selected);
    }
    curSelectedBone = bone;
    // The direct lookup by name comes first; the search through root bones runs only when it finds
    // nothing. The first cloth with a matching root wins, and inactive cloths are searched as
    // well. When both fail, `mag` is null and the settings close.
    mag = fKComponet ? fKComponet->GetBoneClothByName(bone) : nullptr;
    // The list names bones, while a cloth is known by its garment: a root bone also stands for its cloth.
    if (!mag && curActor) {
        for (const Ref<BoneCloth>& cloth : curActor->GetComponentsInChildren<BoneCloth>(Inactive::Include)) {
            if (std::ranges::any_of(cloth->rootBones,
                                    [&](const Ref<Transform>& root) { return root && root->GetName() == bone; })) {
                mag = cloth;
                break;
            }
        }
    }
    ShowOrHideExtra(static_cast<bool>(mag));
}

// `OnSubBtnClick` passes `curSelectedBone` itself by reference, so the member has to be cleared
// last: clearing it earlier would empty `bone` before the lookup. The member is cleared whichever
// bone is named.
void ControlPanelDynamicView::OnBoneUnSelected(const std::string& bone) {
    if (bone.empty()) return;
    if (const auto found = boneButtonDic.find(bone); found != boneButtonDic.end()) {
        found->second->SwitchState(ButtonState::UnSelected);
    }
    curSelectedBone.clear();
}

void ControlPanelDynamicView::SendSelect(const std::string& bone, bool isOn) const {
    pb::IKFKOperation op;
    op.set_opertype(pb::IKFKOperation::Select);
    // The receiver gets the bone name with this prefix, while the list and its events use the bare
    // name.
    op.set_ikfkname("rudude" + bone);
    op.set_optbool(isOn);
    ProtocalTools::QueueProtocal(pb::Command::IKFKOperation, op);
}

void ControlPanelDynamicView::OnBoneClick(bool isOn, const std::any& bone) { OnSubBtnClick(isOn, ParameterText(bone)); }

void ControlPanelDynamicView::OnSubBtnClick(bool isOn, const std::string& bone) {
    if (!boneButtonDic.contains(bone)) return;
    if (isMultiSelect) {
        if (isOn) {
            multiSelectedList.push_back(bone);
            // Each bone switched on becomes the current one, so the settings follow the latest tap
            // while the earlier buttons stay marked.
            OnBoneSelected(bone);
            SendSelect(bone, true);
        } else {
            if (const auto at = std::ranges::find(multiSelectedList, bone); at != multiSelectedList.end()) {
                multiSelectedList.erase(at);
            }
            // The settings keep showing the cloth of the bone just switched off.
            OnBoneSelected(bone);
            SendSelect(bone, false);
            // This has to follow `OnBoneSelected`, which marks the button and makes the bone
            // current; in the other order the bone would stay marked after being switched off.
            OnBoneUnSelected(bone);
        }
        return;
    }
    // The rig drops its previous selection itself.
    OnBoneUnSelected(curSelectedBone);
    if (isOn) {
        OnBoneSelected(bone);
    } else {
        OnBoneUnSelected(bone);
    }
    SendSelect(bone, isOn);
}

// Follows a selection made elsewhere: it only marks buttons and scrolls, and queues no message, so
// the selection is not echoed back. Names without a button are skipped. With several names, the
// last one found decides the scroll position.
void ControlPanelDynamicView::UpdateSelect(const std::vector<std::string>& names) {
    UnSelectedAllBtn();
    for (const std::string& name : names) {
        Log("{}", name);
        const auto found = boneButtonDic.find(name);
        if (found == boneButtonDic.end()) continue;
        found->second->SwitchState(ButtonState::Selected);
        if (scrollRect && scrollRect->content && center) {
            // The button's offset becomes a fraction of the content height, measured from the top:
            // at y -250 in a content of 1000 the position is 1 - 0.25 = 0.75. The check on the
            // height keeps the division away from zero.
            const float height = scrollRect->content->Size().y;
            const RectTransform& rect = *found->second->GetObject().GetOrAddComponent<RectTransform>();
            if (height > 0)
                scrollRect->SetNormalizedPosition(Vec2{1, 1 - std::abs(rect.AnchoredPosition().y / height)});
        }
    }
}

void ControlPanelDynamicView::ShowOrHideExtra(bool isOn) {
    if (extraRoot) extraRoot->GetObject().SetActive(isOn);
    // The card grows for the settings, away from the panel, and gives the room back without them.
    const CardLayout& layout = isOn ? withSettings : withoutSettings;
    const Ref<RectTransform> rect = GetComponent<RectTransform>();
    const Ref<RectTransform> list = scrollRect ? scrollRect->viewport : nullptr;
    // A layout whose `listHeight` was never filled in is 0 and leaves the card's size alone; the
    // settings are still shown or hidden.
    if (rect && list && layout.listHeight > 0) {
        rect->SetSizeDelta(layout.size);
        list->SetSizeDelta({list->SizeDelta().x, layout.listHeight});
        if (extraRoot) {
            // The settings start one space below the list, so their place is worked out from the
            // new list height. With the list at y -100 and 300 high they start at -400 minus the
            // space.
            extraRoot->SetAnchoredPosition(
                {ButtonDefines::buttionSpace,
                 list->AnchoredPosition().y - layout.listHeight - ButtonDefines::buttionSpace});
        }
    }
    // The rows are filled only on opening. On closing they keep their contents, hidden along with
    // their root.
    if (isOn) UpdateCenterRect(true);
}

void ControlPanelDynamicView::PlaceBeside(bool portrait) {
    const Ref<RectTransform> rect = GetComponent<RectTransform>();
    if (!rect) return;
    if (portrait) {
        // Above the panel, from its right edge, where the phone's tool column leaves room.
        rect->SetAnchors({1, 1});
        rect->SetPivot({1, 0});
        rect->SetAnchoredPosition({0, ButtonDefines::buttionSpace});
    } else {
        // The anchor is the parent's top-left corner and the pivot this card's top-right, so the
        // card lies wholly to the left of the panel, top edges level, with one space between.
        rect->SetAnchors({0, 1});
        rect->SetPivot({1, 1});
        rect->SetAnchoredPosition({-ButtonDefines::buttionSpace, 0});
    }
}

void ControlPanelDynamicView::UpdateCenterRect(bool isOn) {
    if (!extra) return;
    // The rows are made once, on the first call, and reused for every cloth afterwards. They start
    // 84.27 apart; the loop at the end moves the filled ones.
    if (centerBtns.empty()) {
        for (int row = 0; row < maxGroupNum; ++row) {
            const Ref<ButtonGroup> group =
                ButtonGroup::Create(extra->GetTransform(), std::span<const ButtonParams>{}, 0);
            group->GetRect().SetSizeDelta({795.36f, 81.56f});
            group->GetRect().SetAnchors({0, 1});
            group->GetRect().SetPivot({0, 1});
            group->GetRect().SetAnchoredPosition({0, -static_cast<float>(row) * (81.56f + kGap)});
            centerBtns.push_back(group);
        }
    }
    for (const Ref<ButtonGroup>& row : centerBtns) row->GetObject().SetActive(isOn);
    // Without a cloth the method stops here, so no row gets new contents.
    if (!isOn || !mag) return;

    std::vector<Ref<BaseButtonCombine>> btns;
    const auto add = [&btns](const std::string& title, ButtonParams parms) {
        const ButtonParams one[] = {std::move(parms)};
        btns.push_back(GroupButton::Create(title, one, true));
    };
    std::vector<bool> filled(centerBtns.size());
    // Hands the collected buttons to one row and empties the collection for the next. The row
    // number indexes `centerBtns`, so `maxGroupNum` has to stay above the highest number used
    // below, which is 3.
    const auto toGroup = [&](int row) {
        centerBtns[row]->RefeshButtons(btns);
        btns.clear();
        filled[row] = true;
    };
    const StrandSettings& settings = mag->settings;
    add("混合权重", Value("混合权重", Percent(ToOneHundredInt(mag->weight, 0, 1))));
    // The title and the parameter differ here: `OnValueChange` tests for the second text, so
    // changing the title alone does no harm, but changing the parameter has to be done in both
    // places.
    add("重力", Value("开始重力", Percent(ToOneHundredInt(settings.gravity, kGravityMin, kGravityMax))));
    toGroup(0);
    add("重力X", Value("重力X", Direction(settings.gravityDirection.x)));
    add("重力Y", Value("重力Y", Direction(settings.gravityDirection.y)));
    add("重力Z", Value("重力Z", Direction(settings.gravityDirection.z)));
    toGroup(1);
    add("开始阻力", Value("开始阻力", Percent(ToOneHundredInt(settings.damping, 0, kDampingMax))));
    toGroup(3);
    // The rows that hold settings stand one under the other; the empty ones give up their place.
    float y = 0;
    // Rows 0, 1 and 3 are filled, so they end up at y 0, -84.27 and -168.54; row 2 is hidden and
    // takes no room.
    for (size_t row = 0; row < centerBtns.size(); ++row) {
        centerBtns[row]->GetObject().SetActive(filled[row]);
        if (!filled[row]) continue;
        centerBtns[row]->GetRect().SetAnchoredPosition({0, y});
        y -= 81.56f + kGap;
    }
}

void ControlPanelDynamicView::OnValueChange(int value, const std::any& param) {
    const std::string label = ParameterText(param);
    Log("OnValueChange {} {}", value, label);
    // A value that arrives while no cloth is chosen is dropped.
    if (!mag) return;
    StrandSettings& settings = mag->settings;
    const float v = static_cast<float>(value);
    if (label == "混合权重") {
        mag->weight = ToLerp(value, 0, 1);
    } else if (label == "开始重力") {
        // The limits are the same constants that `UpdateCenterRect` uses to show the value.
        // Changing them on one side only would make a setting jump when it is entered again.
        settings.gravity = ToLerp(value, kGravityMin, kGravityMax);
    } else if (label == "重力X") {
        // Direction components are stored as the whole number entered, neither scaled nor
        // normalised, unlike the percentages around them.
        settings.gravityDirection.x = v;
    } else if (label == "重力Y") {
        settings.gravityDirection.y = v;
    } else if (label == "重力Z") {
        settings.gravityDirection.z = v;
    } else if (label == "开始阻力") {
        settings.damping = ToLerp(value, 0, kDampingMax);
    }
    // The cloth takes up changed settings by itself at its next step.
}

}  // namespace KuvoLab
