/*
 * Lets the user choose and edit a camera's background and turns taps into queued commands. OnOpen
 * picks the camera and shows the type row; the chosen type then fills the row below it with skies
 * or fill controls, or opens the picture row. The handlers share the camera and the command target
 * that OnOpen sets, so it has to run before them. Node edits pass through the member Queue, which
 * stamps that target, while picture editing goes out as quad operations. Colour picks arrive from
 * a board that is listened to only from its opening until StopListening.
 */
#include <algorithm>

#include "core/bus/protocal_tools.h"
#include "platform/assets/resources.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "scene/assets/kuvo_scene_profile.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/camera_menu/function_page_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

using namespace PageRows;
using Edit = pb::EditCameraNode;
using BgType = pb::CameraNode::CameraBgType;
using enum ButtonType;

namespace {

constexpr int kTypeRow = 4, kTypeControlsRow = 5;
/// The picture row lies in this row whatever the row base.
constexpr int kQuadRow = 5;
/// Handled by the self-made items' page.
constexpr std::string_view kQuadKey = "MAIN_UI_BOTTOM_EVENT_BMDiyInfo_quadBtnClick";

// Reads the base afresh at each call, so the same offset names another row once OnOpen has changed
// the base.
int Row(int offset) { return BottomMenuInfo::camUIIndex() + offset; }

// OnSubBtnClick compares a tap's text with these same labels, so a label has to be changed in both
// places.
struct TypeButton {
    const char* label;
    BgType type;
};
constexpr TypeButton kTypes[] = {{"关闭背景", pb::CameraNode::NoneBg},
                                 {"HDR", pb::CameraNode::HDR},
                                 {"填充色", pb::CameraNode::FillColor},
                                 {"背景面片", pb::CameraNode::Picture}};

// The fill types for which ShowFillRow adds an angle; the other types get a row without one.
bool IsAngled(pb::RTCameraBackgroundType fillType) { return fillType == pb::Linear || fillType == pb::Symmetric; }

// The request names only the operation and the background quad; it carries no camera index.
void QueueQuad(pb::QuadOperation::OperType operType) {
    pb::QuadOperation request;
    request.set_opertype(operType);
    request.set_quadtype(pb::BackGround);
    PageRows::Queue(pb::Command::QuadOperation, request);
}

}  // namespace

// The colour board's listener is not added here: the colour edit button adds it and StopListening
// takes it away.
BMCamFunctionBgInfo::BMCamFunctionBgInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMCamFunctionBgInfo::OnOpen);
    EventManager::AddEventListener(Clicks(subBtnKey), this, &BMCamFunctionBgInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(menuBtnKey), this, &BMCamFunctionBgInfo::OnMenuBtnClick);
    EventManager::AddEventListener(Clicks(hdrSelectKey), this, &BMCamFunctionBgInfo::OnHdrSelect);
    EventManager::AddEventListener(Values(inputKey), this, &BMCamFunctionBgInfo::OnInput);
}

// A payload holding true edits camera 0 as the default view; a payload of false or of another type
// means the current camera.
void BMCamFunctionBgInfo::OnOpen(bool on, const std::any& forDefaultView) {
    // Runs for opening and closing alike, and before the base can change below, so it removes the
    // row at the old position.
    Remove(Row(kTypeRow));
    if (!on) return;
    // The pointer form of any_cast gives null for a payload of another type, where the reference
    // form would throw.
    const auto* isDefault = std::any_cast<bool>(&forDefaultView);
    if (isDefault && *isDefault) {
        // With the base at -2 the type row becomes row 4 - 2 = 2 and its controls row 5 - 2 = 3.
        BottomMenuInfo::camUIIndex() = -2;
        cType = Edit::DefaultView;
        camera = Kuvo3::CameraCom::FindCamera(0);
    } else {
        cType = Edit::CurFocus;
        camera = CameraRows::Current();
    }
    if (!camera) return;
    const BgType current = camera->cameraNode().bgtype();
    std::vector<ButtonParams> row;
    for (const auto& [label, type] : kTypes) {
        row.push_back(Labelled(label, GroupToggle2, type == current ? ButtonState::Selected : ButtonState::UnSelected,
                               subBtnKey));
    }
    Add(Row(kTypeRow), std::move(row));
    // The chosen type takes no tap, so its controls come with the row.
    ShowTypeRow(current);
}

// Shows the controls of the type that the camera already has, so no type change is queued. Picture
// still sends the quad's Edit, through EditPicture.
void BMCamFunctionBgInfo::ShowTypeRow(BgType type) {
    const auto button = std::ranges::find(kTypes, type, &TypeButton::type);
    // Recorded as if the button had been tapped, so that OnSubBtnClick recognises the later
    // switching off of this type. A type outside kTypes records no name.
    lastSubBtnName = button == std::end(kTypes) ? std::string() : button->label;
    switch (type) {
        case pb::CameraNode::HDR: return ShowSkyRow();
        case pb::CameraNode::FillColor: return ShowFillRow(camera->cameraNode().fillbgcolortype());
        case pb::CameraNode::Picture: return EditPicture();
        default: return Add(Row(kTypeControlsRow), std::vector<ButtonParams>{});
    }
}

void BMCamFunctionBgInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    Remove(Row(kTypeControlsRow));
    // Switching off counts only for the type recorded last. With HDR recorded, an off from 填充色
    // stops here, while an off from 背景面片, when that is the recorded type, goes on to end the
    // picture editing.
    if (label != lastSubBtnName && !on) return;
    lastSubBtnName = label;
    if (!camera) return;
    if (label == "背景面片") {
        if (!on) {
            // The lock has to go first, because a locked menu would refuse the removal of the
            // picture row.
            EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, false);
            Remove(kQuadRow);
            return QueueQuad(pb::QuadOperation::EndEdit);
        }
        EditPicture();
        return QueueBgType(pb::CameraNode::Picture);
    }
    // Only the picture has something to end when it is switched off; for the other types the
    // removed controls row is enough.
    if (!on) return;
    if (label == "关闭背景") {
        QueueBgType(pb::CameraNode::NoneBg);
        Add(Row(kTypeControlsRow), std::vector<ButtonParams>{});
    } else if (label == "HDR") {
        ShowSkyRow();
        QueueBgType(pb::CameraNode::HDR);
    } else if (label == "填充色") {
        ShowFillRow(camera->cameraNode().fillbgcolortype());
        QueueBgType(pb::CameraNode::FillColor);
    }
}

// Offers just two of the built-in skies, white and dusk, each with its picture on a large button.
void BMCamFunctionBgInfo::ShowSkyRow() {
    std::vector<ButtonParams> row;
    for (const std::string_view sky : Kuvo3::KuvoSceneProfile::BuiltInSkies()) {
        if (sky != "white" && sky != "dusk") continue;
        ButtonParams button = Labelled(std::string(sky), SingleButton, ButtonState::Enable, hdrSelectKey,
                                       &ButtonDefines::mainUIHugeButton);
        // For dusk the resource is kuvo3/skybox/dusk_p. If it does not load, the button still goes
        // in, without an image.
        if (const auto picture = Resources::Load<Texture2D>(fmt::format("kuvo3/skybox/{}_p", sky))) {
            const Bytes png = EncodePng(picture->Pixels());
            button.imageBytes.assign(png.begin(), png.end());
        }
        row.push_back(std::move(button));
    }
    Add(Row(kTypeControlsRow), std::move(row));
}

// The fill type is a parameter because OnMenuBtnClick draws the row for a type whose command is
// only queued, while the camera's node still holds the old one.
void BMCamFunctionBgInfo::ShowFillRow(pb::RTCameraBackgroundType fillType) {
    const pb::CameraNode& node = camera->cameraNode();
    const ButtonState shown = node.isshowbgtexture() ? ButtonState::Selected : ButtonState::UnSelected;
    // The clamp keeps the index inside the names of the four types: a value of 7 would show entry
    // 3.
    std::vector<ButtonParams> row{
        Button(std::string(colorTypeDic[std::clamp(static_cast<int>(fillType), 0, 3)]), SingleButton, shown, menuBtnKey,
               std::string("填充色背景_颜色类型")),
        Button("颜色", SingleToggle, ButtonState::Disable),
        Button("编辑", SingleButton, ButtonState::UnSelected, menuBtnKey, std::string("开始颜色编辑")),
        // The background's colour has no channel that a key could hold, so its Key stands disabled in the row's
        // place rather than looking ready for a tap that does nothing.
        Button("Key", SingleButton, ButtonState::Disable, menuBtnKey, std::string("开始颜色编辑key")),
        Button("缩放", SingleToggle, ButtonState::Disable),
        Button(FunctionPageKeys::TwoPlaces(node.fillbgscale()), ValueButton, ButtonState::Enable, inputKey,
               std::string("填充色背景_缩放值"))};
    // The angle's label ends in "/0/360", the same range to which OnInput clamps the value.
    if (IsAngled(fillType)) {
        row.push_back(Button("角度", SingleToggle, ButtonState::Disable));
        row.push_back(Button(FunctionPageKeys::TwoPlaces(node.fillbgangle()) + "/0/360", ValueButton,
                             ButtonState::Enable, inputKey, std::string("填充色背景_角度值")));
    }
    row.push_back(Button("重置", SingleButton, shown, menuBtnKey, std::string("填充色背景_重置")));
    Add(Row(kTypeControlsRow), std::move(row));
}

// Needs a camera, since the row's parameters carry its index. The off branch of OnSubBtnClick is
// the counterpart that unlocks the menu and ends the editing.
void BMCamFunctionBgInfo::EditPicture() {
    ShowQuadRow();
    // The row goes in before the lock, which refuses every change of a row until it is released.
    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, true);
    QueueQuad(pb::QuadOperation::Edit);
}

void BMCamFunctionBgInfo::ShowQuadRow() {
    std::vector<ButtonParams> row;
    // The parameter joins action and camera index, so for camera 2 the first button sends
    // "加载背景_2".
    for (const char* action : {"加载背景", "复位背景", "删除背景", "水平翻转", "垂直翻转", "退出"}) {
        row.push_back(Button(action, SingleButton, ButtonState::Enable, kQuadKey,
                             fmt::format("{}_{}", action, camera->cameraIndex)));
    }
    Add(kQuadRow, std::move(row));
}

void BMCamFunctionBgInfo::OnMenuBtnClick(bool, const std::any& parameter) {
    if (!camera) return;
    const std::string action = Text(parameter);
    // The camera's record is left alone: the command records the type that it replaces, so that undo brings it back.
    if (action == "填充色背景_颜色类型") {
        // Steps through the four types and wraps round: from 3 the next is (3 + 1) % 4 = 0.
        const auto next = static_cast<pb::RTCameraBackgroundType>((camera->cameraNode().fillbgcolortype() + 1) % 4);
        Edit edit;
        edit.set_opertype(Edit::SetFillBgColorType);
        edit.set_optvalue(static_cast<float>(next));
        Queue(std::move(edit));
        ShowFillRow(next);
        QueueBgType(pb::CameraNode::FillColor);
    } else if (action == "填充色背景_重置") {
        // A reset is two edits, the type to Pure and the start colour to kResetColor; end colour,
        // scale and angle stay as they are.
        Edit type;
        type.set_opertype(Edit::SetFillBgColorType);
        type.set_optvalue(static_cast<float>(pb::Pure));
        Queue(std::move(type));
        Edit colour;
        colour.set_opertype(Edit::SetBgStartColor);
        *colour.mutable_optcolor() = ProtocalTools::Color32ToColor256(ToColor(kResetColor));
        Queue(std::move(colour));
        ShowFillRow(pb::Pure);
        QueueBgType(pb::CameraNode::FillColor);
    } else if (action == "开始颜色编辑") {
        // One board, and one listener, at a time: whoever listens to another board stops now.
        StopListening();
        const pb::CameraNode& node = camera->cameraNode();
        // Kept so that OnColorBoard can tell whether this board is still the latest one. The flag
        // is true for a pure fill only.
        board_ = CameraRows::OpenColorBoard(node.bgcolorstart(), node.fillbgcolortype() == pb::Pure);
        EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMCamFunctionBgInfo::OnColorBoard);
        listening_ = true;
    }
}

void BMCamFunctionBgInfo::OnColorBoard(bool, const std::any& message) {
    const std::optional<ColorBoardReport> report = ReadColorBoard(message);
    if (!report) return;
    // Tested before the colour, so that a closing report without one still ends the listening.
    if (report->tag == "关闭" || !CameraRows::IsLatestBoard(board_)) return StopListening();
    if (!report->colour) return;
    Edit edit;
    // Two tags stand for the start colour and color2 for the end colour; a report with another tag
    // changes nothing.
    if (report->tag == "取色" || report->tag == "color1") {
        edit.set_opertype(Edit::SetBgStartColor);
    } else if (report->tag == "color2") {
        edit.set_opertype(Edit::SetBgEndColor);
    } else {
        return;
    }
    *edit.mutable_optcolor() = ProtocalTools::Color32ToColor256(*report->colour);
    Queue(std::move(edit));
}

void BMCamFunctionBgInfo::StopListening() {
    // Makes a repeated call harmless, which lets the edit button call it before each new board.
    if (!listening_) return;
    EventManager::RemoveEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMCamFunctionBgInfo::OnColorBoard);
    listening_ = false;
    board_ = nullptr;
}

// Sends the sky's name alone; the type HDR was queued when its button was tapped.
void BMCamFunctionBgInfo::OnHdrSelect(bool, const std::any& name) {
    const std::string sky = Text(name);
    Log("OnHDRLightSubBtnClick:{}", sky);
    Edit edit;
    edit.set_opertype(Edit::SetHdrBgName);
    edit.set_optstr(sky);
    Queue(std::move(edit));
}

// Values are clamped before they are sent: a scale of 150 goes out as 100 and an angle of -20 as
// 0.
void BMCamFunctionBgInfo::OnInput(int value, const std::any& label) {
    const std::string field = Text(label);
    Edit edit;
    if (field == "填充色背景_缩放值") {
        edit.set_opertype(Edit::SetFillBgScale);
        edit.set_optvalue(static_cast<float>(std::clamp(value, 0, 100)));
    } else if (field == "填充色背景_角度值") {
        edit.set_opertype(Edit::SetFillBgAngle);
        edit.set_optvalue(static_cast<float>(std::clamp(value, 0, 360)));
    } else {
        return;
    }
    Queue(std::move(edit));
}

// The enum travels as a float in optvalue, like the fill type in OnMenuBtnClick.
void BMCamFunctionBgInfo::QueueBgType(BgType type) {
    Log("SendCameraBgType11:{}", type == pb::CameraNode::HDR ? "Hdr" : pb::CameraNode::CameraBgType_Name(type));
    Edit edit;
    edit.set_opertype(Edit::SetBgType);
    edit.set_optvalue(static_cast<float>(type));
    Queue(std::move(edit));
}

void BMCamFunctionBgInfo::Queue(pb::EditCameraNode edit) {
    edit.set_ctype(cType);
    // The qualifier is needed, because inside the class the member Queue hides the function of the
    // same name.
    PageRows::Queue(pb::Command::EditCameraNode, edit);
}

}  // namespace KuvoLab
