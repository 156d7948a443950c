// The prop-animation row: a prop's own clips, played, scrubbed, switched, or turned into keys or a timeline clip.

#include "ui/pages/top_menu/top_menu_prop_animation_info.h"

#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "scene/archive/archive_base.h"
#include "scene/props/prop_com.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/top_menu/top_menu_tools.h"

namespace KuvoLab {

namespace {

// Turns taps and value changes from the row into PropAnimationOperation requests for one prop and
// hands them, packed, to the native bridge. Each handler takes the prop's index from the selection
// before it fills in a request. Clip names are read from the PropCom at the moment of a tap, not
// kept here. The clip list in top row 2 posts under a second key, so a clip's name is never
// compared with the button labels that `OnBtnClick` tests.
template <class Message>
void Queue(pb::Command::Method method, const Message& request) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, request));
}

template <class Key>
EventKey<bool, std::any> Clicks(Key key) {
    return EventKey<bool, std::any>{key};
}

}  // namespace

TopMenuPropAnimationInfo::TopMenuPropAnimationInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &TopMenuPropAnimationInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(evtKey2), this, &TopMenuPropAnimationInfo::OnBtnClick2);
    EventManager::AddEventListener(EventKey<int, std::any>{valueKey}, this, &TopMenuPropAnimationInfo::OnValueChanged);
}

void TopMenuPropAnimationInfo::FollowSelection() {
    // An empty selection leaves `index` at its last value, or 0 if there was none; `OnBtnClick`
    // returns in that case instead.
    if (const Ref<ArchiveBase> first = TopMenuTools::FirstSelected()) index = first->index;
}

void TopMenuPropAnimationInfo::OnBtnClick(bool isOn, const std::any& obj) {
    const Ref<ArchiveBase> first = TopMenuTools::FirstSelected();
    if (!first) return;
    index = first->index;
    const std::string text = PageRows::Text(obj);
    const Ref<PropCom> props = World::Com<PropCom>();
    pb::PropAnimationOperation request;
    request.set_index(index);
    if (text == "播放/暂停") {
        // Takes the toggle's own state rather than flipping the stored one, so a repeated "on"
        // sends true again.
        isPlaying = isOn;
        request.set_opertpye(pb::PropAnimationOperation::SetPlaying);
        request.set_isplaying(isPlaying);
        return Queue(pb::Command::PropAnimationOperation, request);
    }
    if (text == "当前片段") {
        if (!isOn) return TopMenuTools::RemoveTopRow(2);
        // Without a PropCom the state is an empty message, so the row is added with no buttons.
        const pb::PropAnimationOperation state = props ? props->GetAnimationData(index) : pb::PropAnimationOperation();
        std::vector<ButtonParams> row;
        for (const std::string& clip : state.clips()) {
            const ButtonState shown = clip == state.curclip() ? ButtonState::Selected : ButtonState::UnSelected;
            // The label is shortened, so the full clip name travels as the payload, which
            // `OnBtnClick2` sends back as the clip to set.
            row.push_back(TopMenuTools::Button(LastCharacters(clip, 8), ButtonType::GroupToggle2, shown, evtKey2,
                                               std::any(clip)));
        }
        return TopMenuTools::AddTopRow(2, std::move(row));
    }
    if (text == "添加片段" || text == "添加曲线") {
        const pb::PropAnimationOperation state = props ? props->GetAnimationData(index) : pb::PropAnimationOperation();
        request.set_opertpye(text == "添加片段" ? pb::PropAnimationOperation::ToTimeline
                                                : pb::PropAnimationOperation::ToCurve);
        // Converts the prop's current clip as its state reports it now, so a switch made in row 2
        // needs no copy here.
        request.set_curclip(state.curclip());
        return Queue(pb::Command::PropAnimationOperation, request);
    }
}

void TopMenuPropAnimationInfo::OnBtnClick2(bool isOn, const std::any& obj) {
    // A button going off names a clip being left, so only "on" sends a request.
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
    // Whole percent becomes a fraction: 25 is sent as 0.25 and 100 as about 1. The value is not
    // clamped here.
    request.set_progress(static_cast<float>(value) * 0.01f);
    Queue(pb::Command::PropAnimationOperation, request);
}

}  // namespace KuvoLab
