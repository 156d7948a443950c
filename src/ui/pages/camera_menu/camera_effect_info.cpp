/*
 * Shows the post effects of the current camera as rows of controls and sends each change back as a
 * whole effect message. The table kControls drives the page: it says which buttons a row holds,
 * which protobuf field each one edits and which curve it keys. Fields are reached by path through
 * reflection, so a few shared methods serve all six effects. A handler reads a fresh copy of the
 * effect, changes it and queues it, and no copy is kept between taps. The colour board is the
 * exception in state: board_ and colourEffect_ last from its opening until StopListening.
 */
#include <algorithm>
#include <memory>

#include <google/protobuf/any.pb.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "core/bus/protocal_tools.h"
#include "platform/base/text.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/camera_menu/function_page_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/composites/group_buttons.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

using namespace PageRows;
using namespace FunctionPageKeys;
using CameraRows::Current;
using Effect = pb::EditCameraPostEffects::MsgType;
using enum ButtonType;
namespace gp = google::protobuf;

namespace {

// Three levels open below each other: the list of effects, the controls of the chosen one and, for
// depth of field, a second row of controls.
constexpr int kTypeRow = 3, kEffectRow = 4, kSecondRow = 5;

int Row(int offset) { return BottomMenuInfo::camUIIndex() + offset; }

/// What a control of an effect row is, and how it keys.
enum class Kind { Switch, Value, Distance, Colour, Quality };

// One entry serves the button, the edited field and the key, so a new control needs an entry here
// and no handler of its own. The key label must be unique, because FindByKeyLabel takes the first
// match. The parameter may repeat within an effect: the switch and the value of 焦距 share one and
// are told apart by kind.
struct Control {
    Effect effect;
    const char* keyLabel;
    // Decides the button, the field's type and the key. Value is an integer from 0 to 100,
    // Distance a float typed as text, Quality an index from 0 to 2 shown as three buttons.
    Kind kind;
    const char* name;  ///< The button's label; a value's is its number.
    const char* parameter;
    /// The field that it shows and sets, as "slider.field" or "field".
    const char* path;
    // The name of the curve that the control's key button writes, handed to the keys through
    // KeyEntries.
    const char* curve;
};

// The same enum value asks the camera for the effect's data and marks the request that sends it
// back.
constexpr Effect kDof = pb::EditCameraPostEffects::CameraDepthOfField, kVig = pb::EditCameraPostEffects::CameraVignette,
                 kGrain = pb::EditCameraPostEffects::CameraFilmGrain, kBloom = pb::EditCameraPostEffects::CameraBloom,
                 kCa = pb::EditCameraPostEffects::CameraChromaticAberration,
                 kBlur = pb::EditCameraPostEffects::CameraMotionBlur;

using enum Kind;
// Every control of the six effects, in row order. Every switch and only they have "Switch" in their curve.
constexpr Control kControls[] = {
    {kDof, "景深_总开关", Switch, "总开关", "总开关", "isOn", "CameraDepthOfField_MainSwitch"},
    {kDof, "景深_焦点距离开关", Switch, "焦点距离", "焦点距离", "focusDistance.isOn",
     "CameraDepthOfField_FocusDistanceSwitch"},
    {kDof, "景深_焦点距离值", Distance, "", "焦点距离", "focusDistance.fValue",
     "CameraDepthOfField_FocusDistanceValue"},
    {kDof, "景深_焦距开关", Switch, "焦距", "焦距", "focalLength.isOn", "CameraDepthOfField_FocalLengthSwitch"},
    {kDof, "景深_焦距值", Value, "", "焦距", "focalLength.sValue", "CameraDepthOfField_FocalLengthValue"},
    {kDof, "景深_光圈开关", Switch, "光圈", "光圈", "aperture.isOn", "CameraDepthOfField_ApertureSwitch"},
    {kDof, "景深_光圈值", Value, "", "光圈", "aperture.sValue", "CameraDepthOfField_ApertureValue"},
    {kDof, "景深_叶片数开关", Switch, "叶片数", "叶片数", "bladeCount.isOn", "CameraDepthOfField_BladeCountSwitch"},
    {kDof, "景深_叶片数值", Value, "", "叶片数", "bladeCount.sValue", "CameraDepthOfField_BladeCountValue"},
    {kDof, "景深_叶片曲率开关", Switch, "叶片曲率", "叶片曲率", "bladeCurvature.isOn",
     "CameraDepthOfField_BladeCurvatureSwitch"},
    {kDof, "景深_叶片曲率值", Value, "", "叶片曲率", "bladeCurvature.sValue", "CameraDepthOfField_BladeCurvatureValue"},
    {kDof, "景深_叶片旋转开关", Switch, "叶片旋转", "叶片旋转", "bladeRotation.isOn",
     "CameraDepthOfField_BladeRotationSwitch"},
    {kDof, "景深_叶片旋转值", Value, "", "叶片旋转", "bladeRotation.sValue", "CameraDepthOfField_BladeRotationValue"},
    {kVig, "暗角_总开关", Switch, "总开关", "总开关", "isOn", "CameraVignette_MainSwitch"},
    {kVig, "暗角_颜色开关", Switch, "颜色", "颜色开关", "color.isOn", "CameraVignette_ColorSwitch"},
    {kVig, "暗角_颜色编辑", Colour, "编辑", "颜色编辑", "color.sColor", "CameraVignette_Color"},
    {kVig, "暗角_中心开关", Switch, "中心", "中心开关", "centerX.isOn", "CameraVignette_CenterXSwitch"},
    {kVig, "暗角_中心X值", Value, "", "中心X", "centerX.sValue", "CameraVignette_CenterXValue"},
    {kVig, "暗角_中心Y值", Value, "", "中心Y", "centerY.sValue", "CameraVignette_CenterYValue"},
    {kVig, "暗角_强度开关", Switch, "强度", "强度开关", "intensity.isOn", "CameraVignette_IntensitySwitch"},
    {kVig, "暗角_强度值", Value, "", "强度", "intensity.sValue", "CameraVignette_IntensityValue"},
    {kVig, "暗角_软化开关", Switch, "软化", "软化开关", "smoothness.isOn", "CameraVignette_SmoothnessSwitch"},
    {kVig, "暗角_软化值", Value, "", "软化", "smoothness.sValue", "CameraVignette_SmoothnessValue"},
    {kVig, "暗角_形状开关", Switch, "形状", "形状开关", "roundedIson", "CameraVignette_RoundedSwitch"},
    {kGrain, "颗粒_总开关", Switch, "总开关", "总开关", "isOn", "CameraFilmGrain_MainSwitch"},
    {kGrain, "颗粒_强度开关", Switch, "强度", "强度开关", "intensity.isOn", "CameraFilmGrain_IntensitySwitch"},
    {kGrain, "颗粒_强度值", Value, "", "强度", "intensity.sValue", "CameraFilmGrain_IntensityValue"},
    {kBloom, "泛光_总开关", Switch, "总开关", "总开关", "isOn", "CameraBloom_MainSwitch"},
    {kBloom, "泛光_阈值开关", Switch, "阈值", "阈值开关", "threshold.isOn", "CameraBloom_ThresholdSwitch"},
    {kBloom, "泛光_阈值值", Value, "", "阈值", "threshold.sValue", "CameraBloom_ThresholdValue"},
    {kBloom, "泛光_强度开关", Switch, "强度", "强度开关", "intensity.isOn", "CameraBloom_IntensitySwitch"},
    {kBloom, "泛光_强度值", Value, "", "强度", "intensity.sValue", "CameraBloom_IntensityValue"},
    {kBloom, "泛光_散射开关", Switch, "散射", "散射开关", "scatter.isOn", "CameraBloom_ScatterSwitch"},
    {kBloom, "泛光_散射值", Value, "", "散射", "scatter.sValue", "CameraBloom_ScatterValue"},
    {kBloom, "泛光_颜色开关", Switch, "颜色开关", "颜色开关", "tintColor.isOn", "CameraBloom_TintColorSwitch"},
    {kBloom, "泛光_颜色编辑", Colour, "编辑", "颜色编辑", "tintColor.sColor", "CameraBloom_TintColor"},
    {kBloom, "泛光_迭代次数开关", Switch, "迭代次数", "迭代次数开关", "skipIterations.isOn",
     "CameraBloom_SkipIterationsSwitch"},
    {kBloom, "泛光_迭代次数值", Value, "", "迭代次数", "skipIterations.sValue", "CameraBloom_SkipIterationsValue"},
    {kCa, "色差_总开关", Switch, "总开关", "总开关", "isOn", "CameraChromaticAberration_MainSwitch"},
    {kCa, "色差_强度开关", Switch, "强度", "强度开关", "intensity.isOn", "CameraChromaticAberration_IntensitySwitch"},
    {kCa, "色差_强度值", Value, "", "强度", "intensity.sValue", "CameraChromaticAberration_IntensityValue"},
    {kBlur, "运动模糊_总开关", Switch, "总开关", "总开关", "isOn", "CameraMotionBlur_MainSwitch"},
    {kBlur, "运动模糊_强度开关", Switch, "强度", "强度开关", "intensity.isOn", "CameraMotionBlur_IntensitySwitch"},
    {kBlur, "运动模糊_强度值", Value, "", "强度", "intensity.sValue", "CameraMotionBlur_IntensityValue"},
    {kBlur, "运动模糊_质量开关", Switch, "质量", "质量开关", "quality.isOn", "CameraMotionBlur_QualitySwitch"},
    {kBlur, "运动模糊_质量值", Quality, "", "", "quality.sIndex", "CameraMotionBlur_QualityValue"},
};

struct EffectButton {
    const char* label;
    Effect effect;  ///< Of no meaning for a button that is shown disabled.
    // A button that is not offered is drawn disabled, and OnSubBtnClick refuses it as well.
    bool isOffered;
};
constexpr EffectButton kEffects[] = {{"景深", kDof, true},      {"暗角", kVig, true},    {"颗粒", kGrain, true},
                                     {"泛光", kBloom, true},    {"辉光", kDof, false},   {"色差", kCa, true},
                                     {"运动模糊", kBlur, true}, {"环境雾", kDof, false}, {"环境AO", kDof, false},
                                     {"环境反射", kDof, false}};

// Catches the switch and the value of the blade rotation. Both the building of the rows and
// KeyEntries ask here, so a key button is looked for in the row where it was put.
bool IsSecondRow(const Control& control) { return std::string_view(control.keyLabel).starts_with("景深_叶片旋转"); }

// The pointer leads into the constexpr table and so stays valid for the whole run; null means an
// unknown label.
const Control* FindByKeyLabel(std::string_view keyLabel) {
    const auto found = std::ranges::find(kControls, keyLabel, &Control::keyLabel);
    return found == std::end(kControls) ? nullptr : &*found;
}

// With isValue set only Value controls match, otherwise only the other kinds. For 焦点距离 without it,
// both the switch and the Distance control fit; the switch is found because it stands first in the
// table, so that order has to stay.
const Control* FindInEffect(Effect effect, std::string_view parameter, bool isValue) {
    for (const Control& control : kControls) {
        const bool valueKind = control.kind == Value;
        if (control.effect == effect && valueKind == isValue && control.parameter == parameter) return &control;
    }
    return nullptr;
}

// ---- The fields of an effect message, by path

struct Field {
    // Points into the message given to Locate and owns nothing, so it must not outlive that
    // message.
    gp::Message* owner;
    const gp::FieldDescriptor* field;
};

/// The field at the path, the message of a "slider." part made present; throws for a path that the message lacks.
Field Locate(gp::Message& message, std::string_view path) {
    // For "color.sColor" the first round finds color and steps into its message, and the second
    // finds sColor, sees no further dot and returns it. A path without a dot ends in the first
    // round.
    gp::Message* owner = &message;
    while (true) {
        const size_t dot = path.find('.');
        // Without a dot, find gives npos and substr takes all that is left of the path.
        const std::string part(path.substr(0, dot));
        const gp::FieldDescriptor* const field = owner->GetDescriptor()->FindFieldByName(part);
        // A misspelt path in the table thus shows up when the control is first used, with the
        // message type and the missing part named.
        if (!field) throw Error("{} has no field {}", owner->GetTypeName(), part);
        if (dot == std::string_view::npos) return {owner, field};
        // Stepping in creates a message that is not there yet, which is why even the getters below
        // take a message that is not const. The part before a dot has to be a single message
        // field.
        owner = owner->GetReflection()->MutableMessage(owner, field);
        path.remove_prefix(dot + 1);
    }
}

// Reflection checks the field's type only at run time and ends the program on a mismatch, so the
// path must name a bool. The same holds for the int and float helpers with their types.
bool GetFlag(gp::Message& message, std::string_view path) {
    const Field at = Locate(message, path);
    return at.owner->GetReflection()->GetBool(*at.owner, at.field);
}
void SetFlag(gp::Message& message, std::string_view path, bool on) {
    const Field at = Locate(message, path);
    at.owner->GetReflection()->SetBool(at.owner, at.field, on);
}
int GetInt(gp::Message& message, std::string_view path) {
    const Field at = Locate(message, path);
    return at.owner->GetReflection()->GetInt32(*at.owner, at.field);
}
void SetInt(gp::Message& message, std::string_view path, int value) {
    const Field at = Locate(message, path);
    at.owner->GetReflection()->SetInt32(at.owner, at.field, value);
}
float GetFloat(gp::Message& message, std::string_view path) {
    const Field at = Locate(message, path);
    return at.owner->GetReflection()->GetFloat(*at.owner, at.field);
}
// The cast is unchecked: the path must name a Color256 field. The pointer leads into the message
// and is valid only as long as the message lives.
pb::Color256* MutableColour(gp::Message& message, std::string_view path) {
    const Field at = Locate(message, path);
    return static_cast<pb::Color256*>(at.owner->GetReflection()->MutableMessage(at.owner, at.field));
}

/// A fresh copy of the current camera's effect; none without a current camera that has it.
std::unique_ptr<gp::Message> ReadEffect(Effect effect) {
    // Changing the copy does not touch the camera; SendEffect has to follow. Null also stands for
    // an unknown message type or data that does not parse, and callers then do nothing.
    const Ref<Kuvo3::ArchiveCamera> camera = Current();
    if (!camera) return nullptr;
    const std::optional<Any> data = World::Com<Kuvo3::CameraCom>()->GetVolumeData(camera->cameraIndex, effect);
    if (!data) return nullptr;
    // Takes the name after the last slash of the type URL. Without a slash rfind gives npos, npos
    // + 1 wraps to 0 and the whole text is the name.
    const std::string type = std::string(data->type_url().substr(data->type_url().rfind('/') + 1));
    // The generated pool knows only the message types that are linked into the program.
    const gp::Descriptor* const descriptor = gp::DescriptorPool::generated_pool()->FindMessageTypeByName(type);
    if (!descriptor) return nullptr;
    // New returns an object on the heap, which the unique_ptr takes over. It is of the generated
    // class, and the casts in MutableColour and OnDofInputChange2 depend on that.
    std::unique_ptr<gp::Message> message(gp::MessageFactory::generated_factory()->GetPrototype(descriptor)->New());
    if (!data->UnpackTo(message.get())) return nullptr;
    return message;
}

// Needs a current camera and does not test for one; callers come here only after ReadEffect has
// returned a message, which requires one. The request holds the complete effect, so fields that
// were not changed go back as they were read.
void SendEffect(Effect effect, const gp::Message& message) {
    pb::EditCameraPostEffects request;
    request.set_cameraindex(Current()->cameraIndex);
    request.set_opertpye(pb::EditCameraPostEffects::SetData);
    request.set_mtype(effect);
    request.mutable_msg()->PackFrom(message);
    PageRows::Queue(pb::Command::EditCameraPostEffects, request);
}

std::vector<CameraKeys::Entry> KeyEntries() {
    std::vector<CameraKeys::Entry> entries;
    for (const Control& control : kControls) {
        // Value and Distance keep this default. Switches and qualities become steps, because
        // nothing lies between off and on or between two quality levels.
        CameraKeyKind kind = CameraKeyKind::Value;
        if (control.kind == Colour) kind = CameraKeyKind::Colour;
        if (control.kind == Switch || control.kind == Quality) kind = CameraKeyKind::Step;
        entries.push_back({control.keyLabel, control.curve, kind, IsSecondRow(control) ? kSecondRow : kEffectRow});
    }
    return entries;
}

}  // namespace

BMCameraEffectInfo::BMCameraEffectInfo()
    : keys(
          "BMCameraEffectInfo_animKey", KeyEntries(),
          [this](const std::string& label) { return GetChannelAndValueByName(label); }, /*targetByIndex=*/true) {
    // Each effect has its own pair of event keys, one for taps and one for numbers, so a handler
    // knows the effect without looking at the payload.
    EventManager::AddEventListener(Clicks(evtKey), this, &BMCameraEffectInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMCameraEffectInfo::OnSubBtnClick);
    using Page = BMCameraEffectInfo;
    EventManager::AddEventListener(Clicks(dofEvtKey), this, &Page::OnDofBtnClick);
    EventManager::AddEventListener(Values(dofInputKey), this, &Page::OnDofInputChange);
    EventManager::AddEventListener(Clicks(vigEvtKey), this, &Page::OnVigBtnClick);
    EventManager::AddEventListener(Values(vigInputKey), this, &Page::OnVigInputChange);
    EventManager::AddEventListener(Clicks(fgEvtKey), this, &Page::OnFGBtnClick);
    EventManager::AddEventListener(Values(fgInputKey), this, &Page::OnFGInputChange);
    EventManager::AddEventListener(Clicks(bloomEvtKey), this, &Page::OnBloomBtnClick);
    EventManager::AddEventListener(Values(bloomInputKey), this, &Page::OnBloomInputChange);
    EventManager::AddEventListener(Clicks(caEvtKey), this, &Page::OnCABtnClick);
    EventManager::AddEventListener(Values(caInputKey), this, &Page::OnCAInputChange);
    EventManager::AddEventListener(Clicks(mbEvtKey), this, &Page::OnMotionBlurBtnClick);
    EventManager::AddEventListener(Values(mbInputKey), this, &Page::OnMotionBlurInputChange);
    // The focus distance arrives as text, because its field is a float and the number events carry
    // an int.
    EventManager::AddEventListener(Texts(dofInputKey2), this, &BMCameraEffectInfo::OnDofInputChange2);
}

// Builds the list of all ten effects, of which the four without controls stand disabled.
void BMCameraEffectInfo::OnRootBtnClick(bool on, const std::any& parameter) {
    Remove(Row(kTypeRow));
    if (!on) return;
    TappedFeedback(Text(parameter));
    std::vector<ButtonParams> row;
    for (const EffectButton& button : kEffects) {
        row.push_back(Labelled(button.label, ExtendToggle,
                               button.isOffered ? ButtonState::UnSelected : ButtonState::Disable, subEvtKey));
    }
    Add(Row(kTypeRow), std::move(row));
}

void BMCameraEffectInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    Remove(Row(kEffectRow));
    if (!on) return;
    const std::string label = Text(parameter);
    TappedFeedback(label);
    const auto chosen = std::ranges::find(kEffects, label, &EffectButton::label);
    // The disabled entries carry kDof as a filler, so without the isOffered test they would open
    // the depth of field controls.
    if (chosen == std::end(kEffects) || !chosen->isOffered) return;
    const Effect effect = chosen->effect;
    const std::unique_ptr<gp::Message> message = ReadEffect(effect);
    // Without a current camera that has this effect, the old row is gone and no new one appears.
    if (!message) return;

    // The explicit return type makes a pair of references, so the keys are not copied; with auto
    // the lambda would have no single type to deduce. The default case is motion blur, the one
    // effect left.
    const auto [switchKey, valueKey] = [&]() -> std::pair<const std::string&, const std::string&> {
        switch (effect) {
            case kDof: return {dofEvtKey, dofInputKey};
            case kVig: return {vigEvtKey, vigInputKey};
            case kGrain: return {fgEvtKey, fgInputKey};
            case kBloom: return {bloomEvtKey, bloomInputKey};
            case kCa: return {caEvtKey, caInputKey};
            default: return {mbEvtKey, mbInputKey};
        }
    }();
    std::vector<ButtonParams> first, second;
    // The table's order is the order on screen, so moving an entry moves its button.
    for (const Control& control : kControls) {
        if (control.effect != effect) continue;
        std::vector<ButtonParams>& row = IsSecondRow(control) ? second : first;
        const std::string parameterText = control.parameter;
        switch (control.kind) {
            case Switch:
                row.push_back(Button(control.name, SingleToggle, OnOff(GetFlag(*message, control.path)), switchKey,
                                     parameterText));
                break;
            case Value: {
                const int value = GetInt(*message, control.path);
                // Depth of field puts the range behind the number: 35 gives "35/0/100", where the
                // other effects show a plain "35".
                row.push_back(Button(effect == kDof ? fmt::format("{}/0/100", value) : std::to_string(value),
                                     ValueButton, ButtonState::Enable, valueKey, parameterText));
                break;
            }
            case Distance:
                // An InputButton on a text event, unlike the other values, so that decimals reach
                // OnDofInputChange2.
                row.push_back(Button(fmt::format("{}/0/100", TwoPlaces(GetFloat(*message, control.path))), InputButton,
                                     ButtonState::Enable, dofInputKey2, parameterText));
                break;
            case Colour:
                // Starts switched off whatever the colour is, since the effect's data does not say
                // whether a board is open.
                row.push_back(Button(control.name, SingleToggle, ButtonState::UnSelected, switchKey, parameterText));
                break;
            case Quality: {
                const int chosenQuality = GetInt(*message, control.path);
                const char* const qualities[] = {"低", "中", "高"};
                // One control becomes three buttons. Their parameter is the int index and not a
                // text, which is how OnSwitch tells them from the switches on the same event key.
                for (int quality = 0; quality < 3; ++quality) {
                    row.push_back(
                        Button(qualities[quality], GroupToggle, OnOff(quality == chosenQuality), mbEvtKey, quality));
                }
                break;
            }
        }
        // Stands outside the switch, so every control is followed by its key; the three quality
        // buttons share a single one.
        row.push_back(keys.CreateKeyBtn(control.keyLabel));
    }
    Refresh(Row(kEffectRow), Combines{ManyButton::Create(first, 0)});
    // Only depth of field has controls for the second row; for the other effects the list stays
    // empty.
    if (!second.empty()) Refresh(Row(kSecondRow), Combines{ManyButton::Create(second, 0)});
}

// This and the methods below only add the effect that belongs to their event key; OnSwitch and
// OnValue do the work.
void BMCameraEffectInfo::OnDofBtnClick(bool on, const std::any& label) { OnSwitch(kDof, on, label); }
void BMCameraEffectInfo::OnDofInputChange(int value, const std::any& label) { OnValue(kDof, value, label); }
void BMCameraEffectInfo::OnVigBtnClick(bool on, const std::any& label) { OnSwitch(kVig, on, label); }
void BMCameraEffectInfo::OnVigInputChange(int value, const std::any& label) { OnValue(kVig, value, label); }
void BMCameraEffectInfo::OnFGBtnClick(bool on, const std::any& label) { OnSwitch(kGrain, on, label); }
void BMCameraEffectInfo::OnFGInputChange(int value, const std::any& label) { OnValue(kGrain, value, label); }
void BMCameraEffectInfo::OnBloomBtnClick(bool on, const std::any& label) { OnSwitch(kBloom, on, label); }
void BMCameraEffectInfo::OnBloomInputChange(int value, const std::any& label) { OnValue(kBloom, value, label); }
void BMCameraEffectInfo::OnCABtnClick(bool on, const std::any& label) { OnSwitch(kCa, on, label); }
void BMCameraEffectInfo::OnCAInputChange(int value, const std::any& label) { OnValue(kCa, value, label); }
void BMCameraEffectInfo::OnMotionBlurBtnClick(bool on, const std::any& label) { OnSwitch(kBlur, on, label); }
void BMCameraEffectInfo::OnMotionBlurInputChange(int value, const std::any& label) { OnValue(kBlur, value, label); }

// Handles every tap in an effect row: qualities, colour editing and plain switches.
void BMCameraEffectInfo::OnSwitch(Effect effect, bool on, const std::any& parameter) {
    const std::unique_ptr<gp::Message> message = ReadEffect(effect);
    if (!message) return;
    if (effect == kBlur) {
        // Null when the payload is a text, so the effect's own switches carry on below.
        if (const auto* quality = std::any_cast<int>(&parameter)) {
            // Choosing another quality first switches the chosen one off, which sends nothing.
            if (!on) return;
            // The clamp matches the three buttons: 0, 1 and 2 pass, and a 5 would be stored as 2.
            SetInt(*message, "quality.sIndex", std::clamp(*quality, 0, 2));
            return SendEffect(effect, *message);
        }
    }
    const std::string label = Text(parameter);
    // Tested by label before the table lookup, because opening or closing the board changes no
    // field. The effect is still sent below, just as it was read.
    if (label == "颜色编辑") {
        EditColour(effect, on);
    } else if (const Control* control = FindInEffect(effect, label, false); control && control->kind == Switch) {
        SetFlag(*message, control->path, on);
        // The centre is one parameter, which follows both switches.
        if (effect == kVig && label == "中心开关") SetFlag(*message, "centerY.isOn", on);
    }
    SendEffect(effect, *message);
}

void BMCameraEffectInfo::OnValue(Effect effect, int value, const std::any& parameter) {
    const std::unique_ptr<gp::Message> message = ReadEffect(effect);
    if (!message) return;
    // A label that names no value sends the effect as it is, as a switch does.
    if (const Control* control = FindInEffect(effect, Text(parameter), true)) {
        // The limit is the same for all effects: 250 is stored as 100 and -5 as 0.
        SetInt(*message, control->path, std::clamp(value, 0, 100));
    }
    SendEffect(effect, *message);
}

void BMCameraEffectInfo::OnDofInputChange2(const std::string& text, const std::any& parameter) {
    // Text that is no number gives no value, and the effect is left alone and not sent.
    const std::optional<float> distance = platform::TryParse<float>(text);
    if (!distance || Text(parameter) != "焦点距离") return;
    const std::unique_ptr<gp::Message> message = ReadEffect(kDof);
    if (!message) return;
    // Valid because ReadEffect(kDof) is taken to deliver this very message type; the cast itself
    // checks nothing.
    auto& depth = static_cast<pb::CameraDepthOfField&>(*message);
    // The range is that of the button's label: 120.5 becomes 100. The clamp works on floats, so
    // 2.35 keeps its decimals.
    depth.mutable_focusdistance()->set_fvalue(std::clamp(*distance, 0.0f, 100.0f));
    SendEffect(kDof, depth);
}

// ---- Colour

void BMCameraEffectInfo::EditColour(Effect effect, bool on) {
    // Switching the button off ends the listening; it sends the board no request to close.
    if (!on) return StopListening();
    const std::unique_ptr<gp::Message> message = ReadEffect(effect);
    if (!message) return;
    // One board, and one listener, at a time: whoever listens to another board stops now.
    StopListening();
    // A copy, so the board's start colour does not depend on the message, which is freed when this
    // method returns.
    const pb::Color256 start = *MutableColour(*message, effect == kVig ? "color.sColor" : "tintColor.sColor");
    board_ = CameraRows::OpenColorBoard(start);
    // Also serves as the sign that a listener is registered, and tells StopListening which of the
    // two to remove.
    colourEffect_ = effect;
    if (effect == kVig) {
        EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMCameraEffectInfo::OnVigColorEdit);
    } else {
        EventManager::AddEventListener(UIEvent::COLOR_BOARD_OPEARATION, this, &BMCameraEffectInfo::OnBloomColorEdit);
    }
}

// Two methods instead of one, so that the effect comes from the handler that was registered; the
// rest is shared in OnColourPick.
void BMCameraEffectInfo::OnVigColorEdit(bool, const std::any& message) { OnColourPick(kVig, message); }
void BMCameraEffectInfo::OnBloomColorEdit(bool, const std::any& message) { OnColourPick(kBloom, message); }

void BMCameraEffectInfo::OnColourPick(Effect effect, const std::any& payload) {
    // Drops a report that reaches the handler of one effect while the board belongs to the other
    // or to none.
    if (colourEffect_ != effect) return;
    pb::Color256 picked;
    const std::string operation = CameraRows::BoardOperation(payload, &picked);
    // Closing is handled first, and so is a newer board opened elsewhere: its picks must not end
    // up in this effect.
    if (operation == "关闭" || !CameraRows::IsLatestBoard(board_)) return StopListening();
    if (operation != "取色") return;
    // Read anew for each pick, so that changes made to other fields while the board is open are
    // not overwritten with old values.
    const std::unique_ptr<gp::Message> message = ReadEffect(effect);
    if (!message) return;
    *MutableColour(*message, effect == kVig ? "color.sColor" : "tintColor.sColor") = picked;
    SendEffect(effect, *message);
}

void BMCameraEffectInfo::StopListening() {
    if (!colourEffect_) return;
    // The same method that EditColour registered has to be named here, or the listener would stay.
    EventManager::RemoveEventListener(
        UIEvent::COLOR_BOARD_OPEARATION, this,
        *colourEffect_ == kVig ? &BMCameraEffectInfo::OnVigColorEdit : &BMCameraEffectInfo::OnBloomColorEdit);
    // Cleared only after the removal, since the choice of the handler above still reads it.
    colourEffect_.reset();
    board_ = nullptr;
}

// ---- Keys

std::vector<std::any> BMCameraEffectInfo::GetChannelAndValueByName(const std::string& keyLabel) const {
    // Supplies what a new key records: one value for most controls, three for a colour. An empty
    // list means an unknown label, no current camera or an effect that the camera lacks.
    const Control* control = FindByKeyLabel(keyLabel);
    if (!control) return {};
    const std::unique_ptr<gp::Message> message = ReadEffect(control->effect);
    if (!message) return {};
    std::vector<std::any> values;
    switch (control->kind) {
        // A flag is recorded as int 0 or 1, in line with the step keys that KeyEntries gives to
        // switches.
        case Switch: values.emplace_back(static_cast<int>(GetFlag(*message, control->path))); break;
        case Value:
        case Quality: values.emplace_back(GetInt(*message, control->path)); break;
        case Distance: values.emplace_back(GetFloat(*message, control->path)); break;
        case Colour: {
            // MutableColour works here on a private copy, so reading a value for a key changes
            // nothing on the camera.
            const pb::Color256 colour = *MutableColour(*message, control->path);
            // The order red, green, blue is the order of the channels; alpha is not keyed.
            values.insert(values.end(), {colour.r(), colour.g(), colour.b()});
            break;
        }
    }
    return values;
}

}  // namespace KuvoLab
