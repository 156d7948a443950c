#include "ui/views/ar_right_bar.h"

#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "ui/editor_keys.h"
#include "viewport/ar/ar_event.h"

namespace KuvoLab {

namespace {

void SendAr(pb::ArOperation::OperType type, bool value) {
    pb::ArOperation request;
    request.set_opertype(type);
    request.set_optbool(value);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::ArOperation, request));
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

}  // namespace

void ArRightBar::Init() {
    dragRect = FindChild<RectTransform>("parent");
    const auto button = [this](std::string_view path) {
        const Ref<Button> found = FindChild<Button>(path);
        if (!found) throw Error("The AR bar has no button \"{}\"", path);
        return found;
    };
    const auto toggle = [this](std::string_view path) {
        const Ref<Toggle> found = FindChild<Toggle>(path);
        if (!found) throw Error("The AR bar has no switch \"{}\"", path);
        return found;
    };
    sizeTog = toggle("parent/sizeTog");
    videoTog = toggle("parent/videoTog");
    shadowTog = toggle("parent/shadowTog");
    dirTog = toggle("parent/dirTog");
    animTog = toggle("parent/animTog");
    bgTog = toggle("parent/bgTog");

    button("parent/quitBtn")->clicked.Add([] {
        Log("退出Ar btn");
        // The bar goes first, so that nothing of it is left over the scene when AR ends.
        EventManager::Post(UIEvent::SHOW_AR_RIGHT_BAR, false);
        SendAr(pb::ArOperation::QuitAR, false);
    });
    button("parent/locatorBtn")->clicked.Add([this] {
        Log("定位 btn");
        // A scene placed anew starts at its small size.
        sizeTog->SetOn(false);
        SendAr(pb::ArOperation::Locator, false);
    });
    button("parent/shotBtn")->clicked.Add([] {
        Log("拍照 btn");
        SendAr(pb::ArOperation::Photograph, false);
    });
    struct Switch {
        Ref<Toggle> toggle;
        const char* log;
        pb::ArOperation::OperType type;
        bool logsValue;
    };
    const Switch switches[] = {
        {sizeTog, "大小 Tog", pb::ArOperation::SetIsMax, true},
        {videoTog, "录屏 Tog", pb::ArOperation::SetIsVideo, true},
        {shadowTog, "阴影 Tog", pb::ArOperation::SetIsShadow, true},
        {dirTog, "朝向 Tog", pb::ArOperation::SetIsDir, true},
        {animTog, "动画 Tog", pb::ArOperation::SetIsAnim, true},
        {bgTog, "背景 Tog", pb::ArOperation::SetIsShowBg, false},
    };
    for (const Switch& entry : switches) {
        entry.toggle->changed.Add([entry](bool isOn) {
            if (entry.logsValue) {
                Log("{}{}", entry.log, TrueFalse(isOn));
            } else {
                Log("{}", entry.log);
            }
            SendAr(entry.type, isOn);
        });
    }
    if (GetObject().IsActiveInHierarchy()) ResetSwitches();
}

void ArRightBar::OnEnable() {
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &ArRightBar::OnChangeOrientation);
    EventManager::AddEventListener(AREvent::AR_HEAD_STATUS, this, &ArRightBar::OnHeadStatus);
    ResetPos();
    ResetSwitches();
}

void ArRightBar::ResetSwitches() {
    // Before its controls are found, as on its first showing, the bar has nothing to reset; it resets once found.
    if (!sizeTog) return;
    // Every visit starts from the same switches; a size or a recording left on is switched off aloud.
    bgTog->SetOnSilently(true);
    sizeTog->SetOn(false);
    videoTog->SetOn(false);
    shadowTog->SetOnSilently(false);
    dirTog->SetOnSilently(false);
    animTog->SetOnSilently(false);
}

void ArRightBar::OnDisable() {
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &ArRightBar::OnChangeOrientation);
    EventManager::RemoveEventListener(AREvent::AR_HEAD_STATUS, this, &ArRightBar::OnHeadStatus);
}

void ArRightBar::OnChangeOrientation(bool) { ResetPos(); }

void ArRightBar::OnHeadStatus(bool isOn) {
    if (dirTog) dirTog->SetOnSilently(isOn);
}

void ArRightBar::ResetPos() {
    const Ref<RectTransform> own = GetComponent<RectTransform>();
    if (!dragRect || !own) return;
    // The right edges are compared on the screen and the difference is taken back into the strip's units. The strip
    // keeps the height its template gives it, below the top rows, as the left bar does.
    const Rect strip = dragRect->WorldRect();
    const float scale = dragRect->Size().x > 0 ? strip.width / dragRect->Size().x : 1;
    const float shift = scale > 0 ? (own->WorldRect().Max().x - strip.Max().x) / scale : 0;
    if (!restHeight) restHeight = dragRect->AnchoredPosition().y;
    dragRect->SetAnchoredPosition({dragRect->AnchoredPosition().x + shift, *restHeight});
}

}  // namespace KuvoLab
