// The copy, pose-copy and delete rows.

#include "ui/pages/top_menu/top_menu_copy_info.h"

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
#include "ui/pages/page_rows.h"
#include "ui/pages/top_menu/top_menu_tools.h"

namespace KuvoLab {

namespace {

// Packs the request with its method and passes it to the native bridge. The caller must name the
// method that fits the message, as nothing here checks the pair.
template <class Message>
void Queue(pb::Command::Method method, const Message& request) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, request));
}

/// The local date and time, as the host shows it beside a copy.
std::string Now() {
    const std::time_t now = platform::Clock::WallSeconds();
    // localtime_r fills this local struct, so the result does not depend on the static buffer that
    // localtime shares between callers.
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return text;
}

// Reads the operation from a payload that holds either the enum or an int. The enum is tried
// first, as the buttons built here store it that way; numbers outside the enum are refused before
// the cast.
std::optional<pb::CopyObject::OperType> CopyOperation(const std::any& obj) {
    if (const auto* op = std::any_cast<pb::CopyObject::OperType>(&obj)) return *op;
    if (const auto* number = std::any_cast<int>(&obj); number && pb::CopyObject::OperType_IsValid(*number)) {
        return static_cast<pb::CopyObject::OperType>(*number);
    }
    return std::nullopt;
}

// Fixes the payload types to bool and std::any, which have to match the parameters of the handlers
// registered below.
template <class Key>
EventKey<bool, std::any> Clicks(Key key) {
    return EventKey<bool, std::any>{key};
}

}  // namespace

TopMenuCopyInfo::TopMenuCopyInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &TopMenuCopyInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(copyPoseKey), this, &TopMenuCopyInfo::OnCopyPoseBtnClick);
    EventManager::AddEventListener(Clicks(deleteEvtKey), this, &TopMenuCopyInfo::OnDeleteBtnClick);
}

// The request carries the operation and a time mark but no object index. A payload without a valid
// operation ends here before anything is queued.
void TopMenuCopyInfo::OnBtnClick(bool, const std::any& obj) {
    const std::optional<pb::CopyObject::OperType> op = CopyOperation(obj);
    if (!op) return;
    pb::CopyObject request;
    request.set_opertype(*op);
    request.set_assetmark(Now());
    Queue(pb::Command::CopyObject, request);
}

// Row 3 is used because the button that opens it sits in row 2, the copy row, which stays in place
// when this one is removed.
void TopMenuCopyInfo::OnCopyPoseBtnClick(bool isOn, const std::any&) {
    if (!isOn) return TopMenuTools::RemoveTopRow(3);
    constexpr std::pair<const char*, pb::CopyObject::OperType> kParts[] = {
        {"全身", pb::CopyObject::CopyPoseInBody},      {"双手", pb::CopyObject::CopyPoseInBothHands},
        {"左手", pb::CopyObject::CopyPoseInLeftHand},  {"左手掌", pb::CopyObject::CopyPoseInLeftPalm},
        {"右手", pb::CopyObject::CopyPoseInRightHand}, {"右手掌", pb::CopyObject::CopyPoseInRightPalm}};
    std::vector<ButtonParams> row;
    for (const auto& [label, op] : kParts) {
        // The enum goes into std::any unchanged, so CopyOperation finds it on its first test.
        row.push_back(TopMenuTools::Button(label, ButtonType::SingleButton, ButtonState::Enable, evtKey, std::any(op)));
    }
    TopMenuTools::AddTopRow(3, std::move(row));
}

// Chooses by the button's text, so the labels made in TopMenuInfo::OnDeleteButtonClick and the
// strings here must stay the same. The on-state plays no part.
void TopMenuCopyInfo::OnDeleteBtnClick(bool, const std::any& obj) {
    const std::string text = PageRows::Text(obj);
    if (text == "删除自己") {
        pb::DelObject request;
        request.set_object(0);
        return Queue(pb::Command::DelObject, request);
    }
    if (text != "角色动画" && text != "删除动画") return;
    // Only the selected objects lose their keys, and one undo gives them all back.
    std::vector<int> indexes;
    // The selection is read at the moment of the tap, not when the row was built.
    for (const Ref<ArchiveBase>& archive : TopMenuTools::SelectedArchives()) indexes.push_back(archive->index);
    if (const Ref<AnimationCom> animations = World::Com<AnimationCom>()) animations->ClearAnimations(indexes);
}

}  // namespace KuvoLab
