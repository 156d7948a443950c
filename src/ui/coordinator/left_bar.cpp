/*
 * Turns presses on the left bar's controls into three kinds of output: events for the rest of the
 * UI, a stored preference, and protobuf commands packed by ProtocalTools and handed to
 * NativeBridge. BindEvent has to run first, since it connects the controls to the handlers. The
 * mini view toggle is the longest path: its handler picks a camera and MiniView sends the request,
 * both reading isFirstOpenMiniView, which MiniView clears at the end.
 */
#include "ui/coordinator/left_bar.h"

#include "common/models/editor_models.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/io/preferences.h"
#include "render/painting/painting_com.h"
#include "ui/not_built.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

namespace {

struct MiniToggleState {
    bool isOn = false;
};

void ReportTopToggle(const char* label, bool isOn) {
    ButtonParams state;
    state.beginState = isOn ? ButtonState::Selected : ButtonState::UnSelected;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string(label), state);
}

}  // namespace

// Returns a reference, so OnMiniTogChange writes the state by assigning to the call.
bool& LeftPanel::miniTogIsOn() { return EngineLocal<MiniToggleState>().isOn; }

// A control that is null is skipped, and the others still work.
void LeftPanel::BindEvent() {
    if (btnCoord) btnCoord->clicked.Add(this, &LeftPanel::OnSwitchCoord);
    if (miniTog) miniTog->changed.Add(this, &LeftPanel::OnMiniTogChange);
    if (daGaneTog) daGaneTog->changed.Add(this, &LeftPanel::OnOutlinerToggle);
    if (chanelTog) chanelTog->changed.Add(this, &LeftPanel::OnChannelBoxToggle);
}

void LeftPanel::OnSwitchCoord() {
    GlobalSettingModel& settings = GlobalSettingModel::Instance();
    // Any value of 1 or more wraps to 0, so 0 gives 1 and 1 gives 0.
    settings.coordType = settings.coordType >= 1 ? 0 : settings.coordType + 1;
    if (coordText) coordText->SetText(settings.coordType == 1 ? "本地坐标" : "世界坐标");
    EventManager::Post(MODEL_EVENT::UPDATE_COOR, settings.coordType);
}

void LeftPanel::OnMiniTogChange(bool isOn) {
    miniTogIsOn() = isOn;
    Preferences::SetInt("miniTogIsOn", isOn ? 1 : 0);
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    if (isOn) {
        // The first mini view shows the free view when the main view looks through a camera, and camera 1 otherwise.
        const bool cameraView = painting && painting->defaultViewMode == pb::SetViewMode::Camera;
        // Later openings return to the painting's miniVCameraID, or to camera 1 without a
        // painting.
        return MiniView(isFirstOpenMiniView ? (cameraView ? 0 : 1) : (painting ? painting->miniVCameraID : 1));
    }
    pb::SetMiniView request;
    request.set_oper(pb::SetMiniView::Close);
    request.set_cameraindex(1);
    // Calling the mutable accessor is enough to make the message carry a position, here with all
    // fields at zero.
    request.mutable_position();
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::SetMiniView, request));
}

void LeftPanel::MiniView(int index) {
    const Vec2Int screen = Screen::Get().size;
    pb::SetMiniView request;
    request.set_oper(pb::SetMiniView::Open);
    request.set_cameraindex(index);
    pb::Position& position = *request.mutable_position();
    // Only the first opening sends a real place; later ones send x -1 and y 0.
    position.set_x(isFirstOpenMiniView ? static_cast<float>(screen.x / 2) : -1.0f);
    position.set_y(isFirstOpenMiniView ? 0.75f * static_cast<float>(screen.y) : 0.0f);
    position.set_z(0.4f * static_cast<float>(std::min(screen.x, screen.y)));
    // The height is 9/16 of the width: a 1920 by 1080 screen gives z 432 and w 243, first placed
    // at 960, 810.
    position.set_w(position.z() * 0.0625f * 9);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::SetMiniView, request));
    // Cleared last, because the position above and the caller's camera choice depend on it.
    isFirstOpenMiniView = false;
}

void LeftPanel::SendIsTimeView(bool isMini, bool isTimeView) {
    pb::OptTimeView request;
    request.set_opertype(pb::OptTimeView::SetData);
    request.set_ismini(isMini);
    request.set_optbool(isTimeView);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::OptTimeView, request));
}

void LeftPanel::ChangePlayState(bool) { NotBuilt("LeftPanel::ChangePlayState"); }

void LeftPanel::OnOutlinerToggle(bool isOn) {
    EventManager::Post(UIEvent::SHOW_OVER_VIEW, isOn);
    ReportTopToggle("大纲", isOn);
}

void LeftPanel::OnChannelBoxToggle(bool isOn) {
    EventManager::Post(UIEvent::SHOW_CHANNEL_BOX, isOn);
    ReportTopToggle("通道盒", isOn);
}

}  // namespace KuvoLab
