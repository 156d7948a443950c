// The copy, pose-copy and delete rows, and the prop-animation row.

#include <chrono>
#include <ctime>

#include "animation/commands/animation_com.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/runtime/clock.h"
#include "scene/archive/archive_base.h"
#include "scene/props/prop_com.h"
#include "ui/pages/top_menu/top_menu_info.h"
#include "ui/pages/top_menu/top_menu_tools.h"
#include "ui/widgets/rows/page_rows.h"

namespace KuvoLab {

namespace {

// The method and the message type must belong together, since the template accepts any pairing.
// The copy, delete-self and prop-animation handlers below send their requests through here;
// clearing keys calls AnimationCom directly instead.
template <class Message>
void Queue(pb::Command::Method method, const Message& request) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, request));
}

/// The local date and time, as the host shows it beside a copy.
std::string Now() {
    const std::time_t now = platform::Clock::WallSeconds();
    std::tm local{};
    localtime_r(&now, &local);
    // The format yields 19 characters for a four-digit year, such as "2031/04/05 06:07:08", so 32
    // bytes leave room for the terminator.
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

// Accepts the operation either as the enum itself or as a plain int, because any_cast matches the
// stored type exactly and an enum held in std::any does not read as int. An int that names no
// operation, or any other content, gives nullopt.
std::optional<pb::CopyObject::OperType> CopyOperation(const std::any& obj) {
    if (const auto* op = std::any_cast<pb::CopyObject::OperType>(&obj)) return *op;
    if (const auto* number = std::any_cast<int>(&obj); number && pb::CopyObject::OperType_IsValid(*number)) {
        return static_cast<pb::CopyObject::OperType>(*number);
    }
    return std::nullopt;
}

template <class Key>
EventKey<bool, std::any> Clicks(Key key) {
    return EventKey<bool, std::any>{key};
}

}  // namespace

// ---- Copy, pose copy and delete

TopMenuCopyInfo::TopMenuCopyInfo() {
    // This key serves the buttons of the copy row, the pose parts of row 3 and the paste button,
    // which differ in the operation they carry.
    EventManager::AddEventListener(Clicks(evtKey), this, &TopMenuCopyInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(copyPoseKey), this, &TopMenuCopyInfo::OnCopyPoseBtnClick);
    EventManager::AddEventListener(Clicks(deleteEvtKey), this, &TopMenuCopyInfo::OnDeleteBtnClick);
}

// The on-state is ignored, so a button that toggles sends its operation on both taps. An
// unreadable payload sends nothing.
void TopMenuCopyInfo::OnBtnClick(bool, const std::any& obj) {
    const std::optional<pb::CopyObject::OperType> op = CopyOperation(obj);
    if (!op) return;
    pb::CopyObject request;
    request.set_opertype(*op);
    request.set_assetmark(Now());
    Queue(pb::Command::CopyObject, request);
}

void TopMenuCopyInfo::OnCopyPoseBtnClick(bool isOn, const std::any&) {
    if (!isOn) return TopMenuTools::RemoveTopRow(3);
    constexpr std::pair<const char*, pb::CopyObject::OperType> kParts[] = {
        {"全身", pb::CopyObject::CopyPoseInBody},      {"双手", pb::CopyObject::CopyPoseInBothHands},
        {"左手", pb::CopyObject::CopyPoseInLeftHand},  {"左手掌", pb::CopyObject::CopyPoseInLeftPalm},
        {"右手", pb::CopyObject::CopyPoseInRightHand}, {"右手掌", pb::CopyObject::CopyPoseInRightPalm}};
    std::vector<ButtonParams> row;
    for (const auto& [label, op] : kParts) {
        // The parts reuse evtKey with the enum as payload, so a tap on "左手" arrives in OnBtnClick
        // as CopyPoseInLeftHand and needs no handler of its own.
        row.push_back(TopMenuTools::Button(label, ButtonType::SingleButton, ButtonState::Enable, evtKey, std::any(op)));
    }
    TopMenuTools::AddTopRow(3, std::move(row));
}

void TopMenuCopyInfo::OnDeleteBtnClick(bool, const std::any& obj) {
    const std::string text = PageRows::Text(obj);
    if (text == "删除自己") {
        pb::DelObject request;
        request.set_object(0);
        return Queue(pb::Command::DelObject, request);
    }
    // The two labels mean the same step: TopMenuInfo::OnDeleteButtonClick offers "角色动画" for an
    // actor and "删除动画" for other kinds.
    if (text != "角色动画" && text != "删除动画") return;
    // Only the selected objects lose their keys, and one undo gives them all back.
    std::vector<int> indexes;
    // The indexes are gathered first and handed over in one call. An empty selection still makes
    // that call, with an empty list.
    for (const Ref<ArchiveBase>& archive : TopMenuTools::SelectedArchives()) indexes.push_back(archive->index);
    if (const Ref<AnimationCom> animations = World::Com<AnimationCom>()) animations->ClearAnimations(indexes);
}

// ---- A prop's own animation

TopMenuPropAnimationInfo::TopMenuPropAnimationInfo() {
    // Row 1 buttons report to evtKey and the clip buttons of row 2 to evtKey2. The progress button
    // has its own key because its event carries an int where the others carry a bool.
    EventManager::AddEventListener(Clicks(evtKey), this, &TopMenuPropAnimationInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(evtKey2), this, &TopMenuPropAnimationInfo::OnBtnClick2);
    EventManager::AddEventListener(EventKey<int, std::any>{valueKey}, this, &TopMenuPropAnimationInfo::OnValueChanged);
}

// Without a selection the last index stays, so a later request still names the object used before.
void TopMenuPropAnimationInfo::FollowSelection() {
    if (const Ref<ArchiveBase> first = TopMenuTools::FirstSelected()) index = first->index;
}

// Unlike the two handlers below, this one stops when nothing is selected instead of falling back
// on the stored index. The payload text decides the action, not the label on the button.
void TopMenuPropAnimationInfo::OnBtnClick(bool isOn, const std::any& obj) {
    const Ref<ArchiveBase> first = TopMenuTools::FirstSelected();
    if (!first) return;
    index = first->index;
    const std::string text = PageRows::Text(obj);
    const Ref<PropCom> props = World::Com<PropCom>();
    pb::PropAnimationOperation request;
    request.set_index(index);
    // The button reads "暂停/播放" but carries this text, so the comparison must follow the payload
    // set in TopMenuInfo::OnPropAnimationRow.
    if (text == "播放/暂停") {
        isPlaying = isOn;
        request.set_opertpye(pb::PropAnimationOperation::SetPlaying);
        request.set_isplaying(isPlaying);
        return Queue(pb::Command::PropAnimationOperation, request);
    }
    if (text == "当前片段") {
        if (!isOn) return TopMenuTools::RemoveTopRow(2);
        // Without a PropCom the state is a default message: it has no clips, and the row is added
        // without buttons.
        const pb::PropAnimationOperation state = props ? props->GetAnimationData(index) : pb::PropAnimationOperation();
        std::vector<ButtonParams> row;
        for (const std::string& clip : state.clips()) {
            const ButtonState shown = clip == state.curclip() ? ButtonState::Selected : ButtonState::UnSelected;
            // The label is shortened, but the payload keeps the whole clip name, which OnBtnClick2
            // sends back as the clip to play.
            row.push_back(TopMenuTools::Button(LastCharacters(clip, 8), ButtonType::GroupToggle2, shown, evtKey2,
                                               std::any(clip)));
        }
        return TopMenuTools::AddTopRow(2, std::move(row));
    }
    if (text == "添加片段" || text == "添加曲线") {
        const pb::PropAnimationOperation state = props ? props->GetAnimationData(index) : pb::PropAnimationOperation();
        // Both buttons send the current clip and differ in the target alone: "添加片段" goes to the
        // timeline, "添加曲线" to a curve.
        request.set_opertpye(text == "添加片段" ? pb::PropAnimationOperation::ToTimeline
                                                : pb::PropAnimationOperation::ToCurve);
        request.set_curclip(state.curclip());
        return Queue(pb::Command::PropAnimationOperation, request);
    }
}

void TopMenuPropAnimationInfo::OnBtnClick2(bool isOn, const std::any& obj) {
    // A clip button that turns off must not send its name, or it could compete with the clip just
    // chosen.
    if (!isOn) return;
    FollowSelection();
    pb::PropAnimationOperation request;
    request.set_opertpye(pb::PropAnimationOperation::SetClip);
    request.set_index(index);
    request.set_curclip(PageRows::Text(obj));
    Queue(pb::Command::PropAnimationOperation, request);
}

void TopMenuPropAnimationInfo::OnValueChanged(int value, const std::any&) {
    // The row belongs to the prop selected when it was built, whether or not one of its buttons was tapped yet.
    FollowSelection();
    pb::PropAnimationOperation request;
    request.set_opertpye(pb::PropAnimationOperation::SetProgress);
    request.set_index(index);
    // The button counts in whole hundredths, so 25 is sent as 0.25.
    request.set_progress(static_cast<float>(value) * 0.01f);
    Queue(pb::Command::PropAnimationOperation, request);
}

}  // namespace KuvoLab
