/*
 * Lists the drives of the selected object as sliders, plays a drive when its slider moves and keys
 * it on request. Refresh picks the object, RefreshCenter waits for its drive package, Rebuild
 * makes the sliders and UpdateData fills in stored values and key marks. Slider events then come
 * back by drive name and act on `curAr`, which therefore has to be set before the list is built.
 */
#include "ui/posing/drive_panel.h"

#include "animation/keys/anim_com.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/canvas/rect_transform.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/archive/archive_base.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

using Kuvo3::ActorDriverCom;
using Kuvo3::AnimCom;
using Kuvo3::ArchiveBase;

constexpr EventKey<float, std::any> kValue{DrivePanel::valueKey};
constexpr EventKey<bool, std::any> kClick{DrivePanel::eventKey};
constexpr EventKey<std::string, float> kKey{DrivePanel::keyEventKey};
// Height per slider in the scrolled content, equal to the row pitch of the template's list; ten
// drives need about 923.7.
constexpr float kRowHeight = 92.369995f;

}  // namespace

Ref<DrivePanel> DrivePanel::Create(Ref<Transform> parent) {
    const Ref<DrivePanel> panel = CreateFloatingPanel<DrivePanel>(templatePath, std::move(parent));
    panel->Init();
    panel->GetObject().SetActive(false);
    return panel;
}

// These listeners last from creation to destruction, so a hidden panel still receives events. That
// is why the key handlers test IsShowing. OnDestroy has to remove the same four.
void DrivePanel::OnCreate() {
    EventManager::AddEventListener(kValue, this, &DrivePanel::OnValueChange);
    EventManager::AddEventListener(kClick, this, &DrivePanel::OnBtnClick);
    EventManager::AddEventListener(kKey, this, &DrivePanel::OnKey);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this, &DrivePanel::UpdateKeyBtnState);
}

void DrivePanel::OnDestroy() {
    EventManager::RemoveEventListener(kValue, this, &DrivePanel::OnValueChange);
    EventManager::RemoveEventListener(kClick, this, &DrivePanel::OnBtnClick);
    EventManager::RemoveEventListener(kKey, this, &DrivePanel::OnKey);
    EventManager::RemoveEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this, &DrivePanel::UpdateKeyBtnState);
}

void DrivePanel::Init() {
    if (!leftBtnGroup) return;
    ButtonParams close;
    close.name = "关闭";
    close.type = ButtonType::SingleButton;
    close.beginState = ButtonState::Enable;
    // OnBtnClick recognises the button by this text, so the two must stay equal.
    close.eventParms = std::string("关闭");
    close.newEvent = std::string(eventKey);
    // The span points at the local `close` and is valid only during this call.
    leftBtnGroup->RefeshButtons(std::span<const ButtonParams>(&close, 1));
}

void DrivePanel::Refresh() {
    // With no selection the panel keeps what it showed.
    for (const Ref<ArchiveBase>& ar : Ring::Get().Collect<ArchiveBase>()) {
        if (!ar || !ar->GetComponent<SelectedTarget>()) continue;
        // Set before RefreshCenter, which does not set it although UpdateData reads the values
        // through it. The loop does not stop at a match, so among several selected objects the
        // last one collected remains.
        curAr = ar;
        RefreshCenter(*ar);
    }
}

void DrivePanel::RefreshCenter(ArchiveBase& ar) {
    const Ref<DrivePanel> self(*this);
    // The callback may run after this call has returned, so it holds a copy of the id, not a
    // reference to `ar`, and checks that the panel still exists.
    const std::string id = ar.id;
    LabAssetsTools::CheckDriveLoad(id, [self, id] {
        if (self) self->Rebuild(id);
    });
    // Brings the sliders already listed up to date without waiting; Rebuild does the same again
    // for the new ones.
    UpdateData();
}

void DrivePanel::Rebuild(const std::string& id) {
    for (const auto& [name, slider] : sliders) {
        if (slider) slider->GetObject().Destroy();
    }
    sliders.clear();
    if (!center) return;
    // The package name is the object's id with a prefix: id "a1" gives "drive_a1".
    const std::string package = "drive_" + id;
    const std::string path = LabAssetsTools::GetRelativePathById(package, "", true);
    for (const Kuvo3::DriveInfo& drive : World::Com<ActorDriverCom>()->GetAllDriveById(package, path, false)) {
        Log("{}", drive.fileName);
        ButtonParams parms;
        parms.name = drive.fileName;
        parms.newEvent = std::string(valueKey);
        parms.eventParms = drive.fileName;
        const Ref<ControlPanelSlider> slider =
            ControlPanelSlider::Create(center->GetTransform(), parms, "", "", 0, 0, 100);
        slider->keyEvent = std::string(keyEventKey);
        slider->realName = drive.fileName;
        slider->RemoveSelectTog();
        // A name listed twice keeps one slider, the later.
        if (const auto older = sliders.find(drive.fileName); older != sliders.end()) {
            // emplace leaves an existing entry as it is, so the older slider must go first.
            // Otherwise its row would stay on screen beside the new one while the height below
            // counts only one.
            older->second->GetObject().Destroy();
            sliders.erase(older);
        }
        sliders.emplace(drive.fileName, slider);
    }
    center->SetSizeDelta({center->SizeDelta().x, static_cast<float>(sliders.size()) * kRowHeight});
    // New sliders have neither stored value nor key mark until this runs.
    UpdateData();
}

// Key marks come from the selected entity, values from `curAr`. With nothing selected the marks
// stay as they were, while the values are still read.
void DrivePanel::UpdateData() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<AnimCom> animation = entity ? entity->GetComponent<AnimCom>() : nullptr;
    // The sliders show the drive values that the object stores, which are what the drive service applied last.
    const OrderedMap<std::string, int> values =
        curAr ? World::Com<ActorDriverCom>()->GetDriveValuesByIndex(curAr->index) : OrderedMap<std::string, int>();
    for (const auto& [name, slider] : sliders) {
        if (!slider) continue;
        if (animation) slider->SetBtnState(GetKeyViews(name, animation.Get()));
        // A drive without a stored value leaves its slider where it stands.
        if (const auto found = values.find(name); found != values.end()) {
            slider->SetValue(static_cast<float>(found->second));
        }
    }
}

// A key at the current frame outranks keys elsewhere on the channel. Null gives None, so callers
// can pass on a missing animation unchecked.
ChannelBoxTips::Tips DrivePanel::GetKeyViews(const std::string& keyName, AnimCom* animCom) const {
    if (!animCom) return ChannelBoxTips::Tips::None;
    const auto [hasKeys, atFrame] = animCom->GetKeyIsInAnimFrame(0, keyName, Ref<Transform>(animCom->GetTransform()));
    if (atFrame) return ChannelBoxTips::Tips::CurrentKey;
    return hasKeys ? ChannelBoxTips::Tips::ChannelKey : ChannelBoxTips::Tips::None;
}

void DrivePanel::OnValueChange(float value, const std::any& driveName) {
    const std::string name = ParameterText(driveName);
    if (const auto found = sliders.find(name); found != sliders.end()) found->second->SetValue(value);
    // The drive is played with a whole number while the slider keeps the float, so a later
    // UpdateData may shift the slider to the stored integer.
    if (curAr) World::Com<ActorDriverCom>()->PlayDrive(curAr->index, name, ToInt<int>(value));
}

void DrivePanel::OnKey(const std::string& name, float value) {
    if (!IsShowing() || !curAr) return;
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(curAr->GetTransform());
    if (!animation) return;
    if (AnimationNode* node = animation->GetNode(0, curAr->GetTransform())) {
        // All drives share the one channel kind and are told apart by `name`, the same name that
        // GetKeyViews asks for. The value is keyed as the float it came as, without the conversion
        // to int.
        animation->AddKeyEx(curAr->GetTransform(), *node, ANIM_CHANEL::set_drive_value, name, "Transform", value,
                            AnimTangentMode::LINEAR);
    }
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

// Runs when the timeline reports a change. Only the key marks are renewed; slider values stay
// untouched.
void DrivePanel::UpdateKeyBtnState() {
    if (!IsShowing() || !curAr) return;
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(curAr->GetTransform());
    for (const auto& [name, slider] : sliders) {
        if (slider) slider->SetBtnState(GetKeyViews(name, animation.Get()));
    }
}

void DrivePanel::OnBtnClick(bool, const std::any& param) {
    // Only hidden: the coordinator still counts it as shown, so it comes back with the interface.
    if (ParameterText(param) == "关闭") GetObject().SetActive(false);
}

}  // namespace KuvoLab
