/*
 * Runs a debug board with one toggle per selectable type, a close button and a button that turns
 * the screen. BindEvent must come before Init: it checks the template's parts and fills `datas`,
 * whose empty toggles Init then replaces with copies of the prefab. After that, a toggle that goes
 * on posts its type as an event.
 */
#include "ui/views/debug_view.h"

#include <utility>

#include "common/utils/hierarchy.h"
#include "common/vocabulary/enum_names.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

namespace {

template <class Message>
void Queue(pb::Command::Method method, const Message& request) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, request));
}

}  // namespace

void DebugView::BindEvent() {
    if (!togPrefab || !closeBtn || !changeOriBtn)
        throw Error("The template {} lacks a part of the debug board", TemplatePath("DebugView"));
    using enum ObjType;
    // The entry for None is required, since Init looks it up with `at`, which throws if it is
    // missing.
    constexpr std::pair<ObjType, const char*> kEntries[] = {
        {Camera, "单选\n摄像机"}, {Light, "单选\n灯光"},  {Path, "单选\n路径"}, {Locator, "单选\n定位器"},
        {Group, "单选\n组"},      {Actor, "单选\n角色"},  {Prop, "单选\n道具"}, {Scene, "单选\n场景"},
        {Quad, "单选\n面片"},     {Effect, "单选\n特效"}, {None, "无选定"},     {MultiSelect, "多选"}};
    for (const auto& [type, label] : kEntries) datas.insert_or_assign(type, SelectTypeStruct{label, nullptr});
}

void DebugView::Init() {
    // The prefab itself stays hidden as the pattern, so each copy has to be switched on
    // separately.
    togPrefab->SetActive(false);
    const Ref<Transform> parent = togPrefab->GetTransform().Parent();
    for (auto entry = datas.begin(); entry != datas.end(); ++entry) {
        // Copied by value, so the handler does not depend on the iterator after the loop.
        const ObjType type = entry->first;
        const Ref<SceneObject> copy(KuvoUtils::InstanChild(togPrefab->GetTransform(), parent)->GetObject());
        copy->SetActive(true);
        SelectTypeStruct& data = entry.value();
        data.tog = copy->GetComponent<Toggle>();
        if (!data.tog) throw Error("The debug board's toggle template carries no toggle");
        if (const Ref<Transform> label = copy->GetTransform().Find("desTe")) {
            label->GetObject().GetComponent<Text>()->SetText(data.name);
        }
        data.tog->changed.Add([this, type](bool isOn) { OnToggleChange(type, isOn); });
    }
    // `isInitFinish` is still false here, so this first choice is marked without posting an event.
    datas.at(ObjType::None).tog->SetOn(true);
    closeBtn->clicked.Add(this, &DebugView::OnCloseView);
    changeOriBtn->clicked.Add(this, &DebugView::OnChangeOrientation);
    // The copies were added to the parent after this button, which would leave it among them if
    // they share that parent.
    changeOriBtn->GetTransform().SetAsLastSibling();
    isInitFinish = true;
}

void DebugView::OnEnable() { GetTransform().SetAsLastSibling(); }

// A type without an entry or a toggle is ignored.
void DebugView::SetShowType(ObjType type) {
    const auto found = datas.find(type);
    if (found != datas.end() && found->second.tog) found->second.tog->SetOn(true);
}

void DebugView::OnToggleChange(ObjType type, bool isOn) {
    // Going off posts nothing, so switching from one type to another announces just the new one.
    if (isOn && isInitFinish) EventManager::Post(MODEL_EVENT::SELECT_TYPE, type);
}

void DebugView::OnCloseView() {
    OnHide();
    EventManager::Post(UIEvent::MAIN_UI_UPDATE_TOP_SHOW);
}

void DebugView::OnChangeOrientation() {
    EventManager::Post(UIEvent::SHOW_LEFT_BAR, false);
    Log("横竖屏切换：{}", ToString(Screen::Get().Orientation()));
    pb::SetScreenOrientation request;
    request.set_oritype(isPortrait ? pb::SetScreenOrientation::Landscape : pb::SetScreenOrientation::Portrait);
    Queue(pb::Command::SetScreenOrientation, request);
    // The flag flips as soon as the request is handed over, without waiting for an answer, so the
    // next press asks for the opposite orientation.
    isPortrait = !isPortrait;
    OnCloseView();
}

}  // namespace KuvoLab
