/*
 * Shows which body parts of one animation clip are banned and lets the user switch them one at a
 * time. `Create` instantiates the template and hands over to `Init`, which subscribes to the
 * event, collects the buttons and fills `curDic` from the ban list; `UpdataData` later refills the
 * same state for another clip. A click comes back through the event to `OnBtnClick`, which records
 * it in `curDic`, sends the complete list as a timeline operation and posts it to the track view.
 * The close button uses the same event, told apart by its parameter.
 */
#include "ui/panels/anim_panels/animation_layer_ban_view.h"

#include <array>
#include <span>
#include <utility>

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "posing/control/ikfk_control_com.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/rows/view_rows.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using BanBodyPart = AnimationLayerBanView::BanBodyPart;

// The arm-bend buttons are drawn on the other side of the figure, so each stands for the opposite forearm.
struct PartButton {
    std::string_view name;
    BanBodyPart part;
    std::string_view label;  ///< Says the part the button stands for.
};

constexpr std::array<PartButton, 11> kParts{{
    {"Spine", pb::AnimationClipExt::Spine, "脊柱"},
    {"Body", pb::AnimationClipExt::Body, "胯部"},
    {"Head", pb::AnimationClipExt::Head, "头部"},
    {"LeftFoot", pb::AnimationClipExt::Leftfoot, "左腿"},
    {"RightFoot", pb::AnimationClipExt::Rightfoot, "右腿"},
    {"LeftShoulder", pb::AnimationClipExt::Leftshoulder, "左肩"},
    {"RightShoulder", pb::AnimationClipExt::Rightshoulder, "右肩"},
    {"LeftHand", pb::AnimationClipExt::Lefthand, "左手"},
    {"RightHand", pb::AnimationClipExt::Righthand, "右手"},
    {"RightArmBend", pb::AnimationClipExt::Leftarmbend, "左小臂"},
    {"LeftArmBend", pb::AnimationClipExt::Rightarmbend, "右小臂"},
}};

// Both the switch drawing and the click handling look a part up here, so an object name missing
// from the table throws in either place. The returned reference points into the static table and
// stays valid.
const PartButton& PartButtonOf(std::string_view buttonName) {
    for (const PartButton& button : kParts) {
        if (button.name == buttonName) return button;
    }
    throw Error("\"{}\" is no body part of the clip's switch board", buttonName);
}

}  // namespace

BanBodyPart AnimationLayerBanView::PartOf(std::string_view buttonName) { return PartButtonOf(buttonName).part; }

Ref<AnimationLayerBanView> AnimationLayerBanView::Create(Ref<Transform> parent, int objIndex, int clipIndex,
                                                         const std::vector<BanBodyPart>& banList) {
    const Ref<SceneObject> object = Resources::Instantiate(templatePath, std::move(parent));
    const Ref<AnimationLayerBanView> view = object->GetComponent<AnimationLayerBanView>();
    if (!view) throw Error("The template {} carries no AnimationLayerBanView", templatePath);
    view->Init(objIndex, clipIndex, banList);
    return view;
}

void AnimationLayerBanView::Init(int obj, int clip, const std::vector<BanBodyPart>& banList) {
    objIndex = obj;
    clipIndex = clip;
    // `Init` may run again on the same view; the flag keeps it from subscribing a second time,
    // which would handle one click twice.
    if (!listening_) {
        EventManager::AddEventListener(eventKey, this, &AnimationLayerBanView::OnBtnClick);
        listening_ = true;
    }
    curDic.clear();
    for (const BanBodyPart part : banList) curDic[part] = false;
    if (center) {
        for (const Ref<ControlPanelBaseButton>& button :
             center->GetObject().GetComponentsInChildren<ControlPanelBaseButton>()) {
            // The first button found under a name is kept, and a repeated `Init` leaves the
            // entries already collected as they are.
            if (!buttonDic.contains(button->GetObject().name)) buttonDic[button->GetObject().name] = button;
        }
    }
    ShowParts();
    if (!group) group = MakeRowIn(GetTransform().Find("group"));
    {
        ButtonParams close;
        close.name = std::string(kClose);
        close.type = ButtonType::SingleButton;
        close.beginState = ButtonState::Enable;
        // The parameter is what `OnBtnClick` compares with `kClose`, so it must stay the same
        // text.
        close.eventParms = std::string(kClose);
        close.newEvent = std::string(eventKey.text);
        const ButtonParams rows[] = {close};
        FillRow(*group, rows);
    }
}

void AnimationLayerBanView::UpdataData(int obj, int clip, const std::vector<BanBodyPart>& banList) {
    objIndex = obj;
    clipIndex = clip;
    curDic.clear();
    for (const BanBodyPart part : banList) curDic[part] = false;
    ShowParts();
}

void AnimationLayerBanView::ShowParts() {
    for (const auto& [name, button] : buttonDic) {
        if (!button) continue;
        ButtonParams parms;
        const PartButton& part = PartButtonOf(name);
        // Presence alone decides here, not the stored flag. That holds because both callers have
        // just refilled `curDic` with banned parts only; after clicks it can also contain parts
        // set to true, which this test would show as banned.
        parms.beginState = curDic.contains(part.part) ? ButtonState::UnSelected : ButtonState::Selected;
        parms.newEvent = std::string(eventKey.text);
        button->Init(parms);
        // The kit labels a handle with its object name; the board says which part it is.
        if (button->text) {
            button->text->SetText(std::string(part.label));
            button->text->fontSize = Style::kTextSize;
        }
    }
}

std::vector<BanBodyPart> AnimationLayerBanView::BanList() const {
    std::vector<BanBodyPart> banned;
    for (const auto& [part, isOn] : curDic) {
        if (!isOn) banned.push_back(part);
    }
    return banned;
}

void AnimationLayerBanView::OnBtnClick(bool isOn, const std::any& parameter) {
    const std::string* name = std::any_cast<std::string>(&parameter);
    if (!name) throw Error("A button of the clip's switch board posted no name");
    if (*name == kClose) {
        // Unsubscribing comes before the destruction, so no further post on the event reaches a
        // view that is on its way out. `OnDestroy` may call `StopListening` again without effect.
        StopListening();
        GetObject().Destroy();
        return;
    }
    // With a ban list of Head, switching Spine off leaves Head and Spine false, so both are sent;
    // switching Head on again then leaves its entry true and only Spine is sent.
    curDic[PartOf(*name)] = isOn;
    const std::vector<BanBodyPart> banned = BanList();

    pb::AnimationClipExt ext;
    for (const BanBodyPart part : banned) ext.add_banbodyparts(part);
    pb::TimelineClipOperation operation;
    // The operation carries the full list under one key rather than the single change, so an empty
    // list is what says that nothing is banned any more.
    operation.set_opertype(pb::TimelineClipOperation::Set);
    operation.set_objindex(objIndex);
    operation.set_clipindex(clipIndex);
    operation.set_tracktype(pb::AnimationTrack);
    operation.set_key("AnimationBanPart");
    operation.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
    ProtocalTools::QueueProtocal(pb::Command::TimelineClipOperation, operation);
    EventManager::Post(UIEvent::TIME_LINE_TRACK_UPDATE_BAN_LIST, std::vector<BanBodyPart>(banned));
}

void AnimationLayerBanView::Refresh() {
    const Ref<IKFKControlCom> posing = IKFKControlCom::Get();
    ik = posing ? posing->curIk : nullptr;
}

void AnimationLayerBanView::StopListening() {
    // The flag is cleared and tested in one step, so the listener is removed once however often
    // this is called.
    if (!std::exchange(listening_, false)) return;
    EventManager::RemoveEventListener(eventKey, this, &AnimationLayerBanView::OnBtnClick);
}

void AnimationLayerBanView::OnDestroy() { StopListening(); }

}  // namespace KuvoLab
