#include "ui/pages/camera_menu/camera_page_rows.h"

#include <cmath>

#include "animation/curves/anim_chanel.h"
#include "animation/curves/animation_node.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/utils/value_mapping.h"
#include "core/bus/protocal_tools.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/helpers/kuvo_ui_utils.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

namespace CameraRows {

Ref<ArchiveCamera> Current() {
    const Ref<ArchiveCamera> camera = BMCameraInfo::curCameraNode();
    if (!camera || !camera->IsInScene()) return nullptr;
    return camera;
}

std::optional<Any> ReadEffectAny(Effect mType) {
    const Ref<ArchiveCamera> camera = Current();
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    if (!camera || !cameras) return std::nullopt;
    return cameras->GetVolumeData(camera->cameraIndex, mType);
}

void SendEffect(Effect mType, const google::protobuf::Message& message) {
    const Ref<ArchiveCamera> camera = Current();
    if (!camera) return;
    pb::EditCameraPostEffects edit;
    edit.set_cameraindex(camera->cameraIndex);
    edit.set_opertpye(pb::EditCameraPostEffects::SetData);
    edit.set_mtype(mType);
    *edit.mutable_msg() = ProtocalTools::Pack(message);
    ProtocalTools::QueueProtocal(pb::Command::EditCameraPostEffects, edit);
}

pb::EditCameraNode NodeEdit(pb::EditCameraNode::OperType operation) {
    pb::EditCameraNode edit;
    edit.set_ctype(pb::EditCameraNode::CurFocus);
    edit.set_opertype(operation);
    return edit;
}

void SendNode(const pb::EditCameraNode& edit) {
    if (!Current()) return;
    ProtocalTools::QueueProtocal(pb::Command::EditCameraNode, edit);
}

ButtonParams Toggle(std::string label, bool on, std::string_view event, std::any parameter, ButtonType type) {
    return Button(std::move(label), type, OnOff(on), event, std::move(parameter));
}

ButtonParams Value(int value, std::string_view event, std::any parameter) {
    return Button(std::to_string(value), ButtonType::ValueButton, ButtonState::Enable, event, std::move(parameter));
}

ButtonParams Caption(std::string label) {
    return Button(std::move(label), ButtonType::SingleButton, ButtonState::UnSelected);
}

Ref<BaseButtonCombine> Widget(const std::vector<ButtonParams>& buttons, int offset) {
    return ManyButton::Create(buttons, BottomMenuInfo::camUIIndex() + offset);
}

void AddRow(int offset, Combines widgets) {
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, BottomMenuInfo::camUIIndex() + offset,
                       std::any(std::move(widgets)));
}
void AddRow(int offset, std::vector<ButtonParams> buttons) {
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, BottomMenuInfo::camUIIndex() + offset,
                       std::any(std::move(buttons)));
}
void RefreshRow(int offset, Combines widgets) {
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, BottomMenuInfo::camUIIndex() + offset,
                       std::any(std::move(widgets)));
}
void RefreshRow(int offset, std::vector<ButtonParams> buttons) {
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, BottomMenuInfo::camUIIndex() + offset,
                       std::any(std::move(buttons)));
}
void RemoveRow(int offset) {
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, BottomMenuInfo::camUIIndex() + offset);
}

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

/// The message that holds the path's last field, and that field.
std::pair<Message*, const FieldDescriptor*> Resolve(Message& message, std::string_view path) {
    Message* holder = &message;
    while (true) {
        const size_t dot = path.find('.');
        const std::string name(path.substr(0, dot));
        const FieldDescriptor* field = holder->GetDescriptor()->FindFieldByName(name);
        if (!field) throw Error("{} has no field {}", holder->GetDescriptor()->name(), name);
        if (dot == std::string_view::npos) return {holder, field};
        if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) {
            throw Error("{}.{} holds no fields", holder->GetDescriptor()->name(), name);
        }
        holder = holder->GetReflection()->MutableMessage(holder, field);
        path = path.substr(dot + 1);
    }
}

}  // namespace

int ReadNumber(const Message& message, std::string_view path) {
    std::unique_ptr<Message> copy(message.New());
    copy->CopyFrom(message);
    const auto [holder, field] = Resolve(*copy, path);
    const auto* reflection = holder->GetReflection();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_BOOL: return reflection->GetBool(*holder, field) ? 1 : 0;
        case FieldDescriptor::CPPTYPE_INT32: return reflection->GetInt32(*holder, field);
        case FieldDescriptor::CPPTYPE_ENUM: return reflection->GetEnumValue(*holder, field);
        case FieldDescriptor::CPPTYPE_FLOAT: return static_cast<int>(reflection->GetFloat(*holder, field));
        default: throw Error("The field {} is no number", path);
    }
}

void WriteNumber(Message& message, std::string_view path, int value) {
    const auto [holder, field] = Resolve(message, path);
    const auto* reflection = holder->GetReflection();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_BOOL: reflection->SetBool(holder, field, value != 0); break;
        case FieldDescriptor::CPPTYPE_INT32: reflection->SetInt32(holder, field, value); break;
        case FieldDescriptor::CPPTYPE_ENUM: reflection->SetEnumValue(holder, field, value); break;
        case FieldDescriptor::CPPTYPE_FLOAT: reflection->SetFloat(holder, field, static_cast<float>(value)); break;
        default: throw Error("The field {} is no number", path);
    }
}

pb::Color256& ColourAt(Message& message, std::string_view path) {
    const auto [holder, field] = Resolve(message, path);
    if (field->message_type() != pb::Color256::descriptor()) throw Error("The field {} is no colour", path);
    return static_cast<pb::Color256&>(*holder->GetReflection()->MutableMessage(holder, field));
}

Ref<HSVColorBoard> OpenColorBoard(const pb::Color256& start, bool isPure) {
    CloseColorBoard();
    Ref<Transform> parent;
    const std::vector<Ref<NewKuvoLabView>> bars = SceneObject::FindAll<NewKuvoLabView>();
    if (!bars.empty()) parent = bars.back()->GetTransform().Parent();
    if (!parent) throw Error("The colour board needs the menu bar");
    return HSVColorBoard::Create(parent, ProtocalTools::Color256ToColor(start), isPure);
}

bool IsLatestBoard(const Ref<HSVColorBoard>& board) {
    if (!board) return false;
    // Instance ids count down, so a board opened later has a smaller one.
    for (const Ref<HSVColorBoard>& other : SceneObject::FindAll<HSVColorBoard>()) {
        if (other != board && other->InstanceId() < board->InstanceId()) return false;
    }
    return true;
}

void CloseColorBoard() { PostColorBoard({std::string("关闭")}); }

std::string BoardOperation(const std::any& message, pb::Color256* picked) {
    std::optional<ColorBoardReport> report = ReadColorBoard(message);
    if (!report) return {};
    if (picked && report->colour) *picked = ProtocalTools::Color32ToColor256(*report->colour);
    return std::move(report->tag);
}

int StrengthOf(int alpha) { return KuvoUtils::ToOneHundredInt(static_cast<float>(alpha), 0, 255); }

int AlphaOf(int strength) { return static_cast<int>(KuvoUtils::ToLerp(strength, 0, 255)); }

}  // namespace CameraRows

namespace {

bool IsSwitchCurve(std::string_view curve) { return curve.find("Switch") != std::string_view::npos; }

float NumberOf(const std::any& value) {
    if (const auto* number = std::any_cast<int>(&value)) return static_cast<float>(*number);
    if (const auto* number = std::any_cast<float>(&value)) return *number;
    if (const auto* flag = std::any_cast<bool>(&value)) return *flag ? 1.0f : 0.0f;
    throw Error("A key value of type {} is no number", value.type().name());
}

}  // namespace

CameraKeys::CameraKeys(std::string key, std::vector<Entry> entries, ValuesOf values, bool byIndex)
    : animKey(std::move(key)), keyNameDic(std::move(entries)), targetByIndex(byIndex), valuesOf(std::move(values)) {
    EventManager::AddEventListener(CameraRows::Clicks(animKey), this, &CameraKeys::OnAnimKeyBtnClick);
    EventManager::AddEventListener(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT, this, &CameraKeys::OnUpdateKeyUI);
}

const CameraKeys::Entry* CameraKeys::Find(std::string_view label) const {
    for (const Entry& entry : keyNameDic) {
        if (entry.label == label) return &entry;
    }
    return nullptr;
}

ButtonParams CameraKeys::CreateKeyBtn(const std::string& label) const {
    ButtonParams button =
        CameraRows::Button("Key", ButtonType::SingleButton, ButtonState::Enable, animKey, label, GetKeyViews(label));
    button.refreshID = label + "key";
    return button;
}

const ButtonViews* CameraKeys::GetKeyViews(const std::string& label) const {
    const Entry* entry = Find(label);
    AnimCom* animation = BMCameraInfo::curCameraAnim().Get();
    if (!entry || !animation) return &ButtonDefines::buttonViewNotKey;
    // A colour's three curves are keyed together; the red one tells for all.
    const std::string curve = entry->kind == CameraKeyKind::Colour ? entry->curve + "_R" : entry->curve;
    return KuvoUiUtils::GetKeyViews(animation, curve, nullptr);
}

Ref<ArchiveCamera> CameraKeys::Target() const {
    const Ref<ArchiveCamera> current = CameraRows::Current();
    if (!current) return nullptr;
    const Ref<ArchiveCamera> target = targetByIndex ? CameraCom::FindCamera(current->cameraIndex)
                                                    : CameraCom::FindCamera(current->cameraNode().name());
    return target && target->IsInScene() ? target : nullptr;
}

void CameraKeys::OnAnimKeyBtnClick(bool, const std::any& parameter) {
    const std::string label = CameraRows::Text(parameter);
    const Entry* entry = Find(label);
    if (!entry || !valuesOf) return;
    const Ref<ArchiveCamera> target = Target();
    if (!target) return;
    const std::vector<std::any> read = valuesOf(label);
    const size_t wanted = entry->kind == CameraKeyKind::Colour ? 3 : 1;
    if (read.size() != wanted) return;

    std::vector<std::any> values{std::any(entry->curve)};
    for (const std::any& value : read) values.emplace_back(NumberOf(value));
    const Ref<Transform> transform = target->GetTransform();
    AnimCom::AddExtraKey(0, transform, nullptr, ANIM_CHANEL::set_cameraNode_value, values);

    // The animation keys only curves named "…Switch" in steps; every other flag and choice is given its step here,
    // at the key just written.
    if (entry->kind == CameraKeyKind::Step && !IsSwitchCurve(entry->curve)) {
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(*transform);
        AnimationNode* node = animation ? animation->GetNode(0, transform) : nullptr;
        AnimationCurveData* curve = node ? node->GetCurveData(entry->curve) : nullptr;
        if (curve) {
            animation->OnAddKeyToCurveEx(*node, ANIM_CHANEL::set_cameraNode_value, entry->curve, curve->type,
                                         NumberOf(values[1]), AnimModel::Instance().TimeLine_Frame,
                                         AnimTangentMode::STEP);
        }
    }
    UpdateBtnViews(entry->rowOffset, label + "key", GetKeyViews(label));
}

void CameraKeys::OnUpdateKeyUI() {
    if (!CameraRows::Current() || !BMCameraInfo::curCameraAnim()) return;
    for (const Entry& entry : keyNameDic) {
        UpdateBtnViews(entry.rowOffset, entry.label + "key", GetKeyViews(entry.label));
    }
    if (afterKeyRefresh) afterKeyRefresh();
}

void CameraKeys::UpdateBtnViews(int offset, const std::string& refreshID, const ButtonViews* views) {
    ButtonParams looks;
    looks.buttonViews = views;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, BottomMenuInfo::camUIIndex() + offset, refreshID,
                       looks);
}

}  // namespace KuvoLab
