// The lens page. Each lens type keeps its own field of view, strength and switch in the camera, so the value row
// always shows the record of the type chosen.

#include "messages/Common.pb.h"
#include "scene/cameras/archive_camera.h"
#include "ui/pages/camera_menu/camera_pages.h"

namespace KuvoLab {

namespace {

using namespace CameraRows;
using enum ButtonState;
using LensType = pb::CameraLensDistortion::LensType;
// Names the effect for both reading and sending. The page reads the whole record, changes the
// fields it needs and sends it all back, so the other fields keep their values.
constexpr Effect kLens = pb::EditCameraPostEffects::CameraLensDistortion;

/// The lens type as its button names it.
const char* LensLabel(int type) {
    static constexpr std::pair<LensType, const char*> kLabels[] = {
        {pb::CameraLensDistortion::Standard, "标准"},
        {pb::CameraLensDistortion::WaiAngle, "广角"},
        {pb::CameraLensDistortion::Fish, "鱼眼"},
        {pb::CameraLensDistortion::Fullshot, "全景"},
    };
    for (const auto& [lens, label] : kLabels) {
        if (lens == type) return label;
    }
    // An unlisted number gets the general name, so callers always have a text to show.
    return "镜头";
}

/// The record of a lens type; an empty one for a type the camera lacks.
pb::CameraShot ShotOf(ArchiveCamera& camera, int type) {
    // The entries are searched by key, and the match is returned as a copy; changing it does not
    // change the camera.
    for (const auto& entry : camera.cameraNode().shot()) {
        if (entry.key() == type) return entry.value();
    }
    // The empty record carries the message's default values, so callers need no separate case for
    // a missing type.
    return {};
}

}  // namespace

// The key buttons fetch their values through the callback, which captures this page, so the page
// must stay at its address while keys is in use. The last number of each entry matches the row its
// button stands in: 3 for the type, 4 for field of view and strength.
BMCameraShotInfo::BMCameraShotInfo()
    : keys("BMCameraShotInfo_animKey",
           {
               {"镜头", "LensType", CameraKeyKind::Step, 3},
               {"镜头视野", "LensArea", CameraKeyKind::Value, 4},
               {"镜头强度", "LensIntensity", CameraKeyKind::Value, 4},
           },
           [this](const std::string& label) { return ValuesOf(label); }) {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMCameraShotInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMCameraShotInfo::OnLensBtnClick);
    EventManager::AddEventListener(Clicks(istEvtKey), this, &BMCameraShotInfo::OnIntensitySwitch);
    EventManager::AddEventListener(Values(inputKey), this, &BMCameraShotInfo::OnValueChange);
}

// Row 3 is removed before any check, so without a readable lens effect the page stays closed.
void BMCameraShotInfo::OnRootBtnClick(bool on, const std::any& label) {
    RemoveRow(3);
    if (!on) return;
    const std::optional<pb::CameraLensDistortion> lens = ReadEffect<pb::CameraLensDistortion>(kLens);
    if (!lens) return;
    TappedFeedback(Text(label));
    // The payload is a plain int, as the parameter type ensures. OnLensBtnClick casts to exactly
    // int, and a payload holding the enum itself would fail that cast.
    const auto type = [&](const char* text, int number) {
        return Toggle(text, lens->ltype() == number, subEvtKey, number, ButtonType::ExtendToggle);
    };
    std::vector<ButtonParams> row{
        type(LensLabel(pb::CameraLensDistortion::Standard), pb::CameraLensDistortion::Standard),
        type(LensLabel(pb::CameraLensDistortion::WaiAngle), pb::CameraLensDistortion::WaiAngle),
        type(LensLabel(pb::CameraLensDistortion::Fish), pb::CameraLensDistortion::Fish)};
    // The panorama is shown, but cannot be chosen.
    row.push_back(Button(LensLabel(pb::CameraLensDistortion::Fullshot), ButtonType::ExtendToggle, Disable, subEvtKey,
                         static_cast<int>(pb::CameraLensDistortion::Fullshot)));
    row.push_back(keys.CreateKeyBtn("镜头"));
    RefreshRow(3, Combines{Widget(row, 3)});
}

void BMCameraShotInfo::OnLensBtnClick(bool on, const std::any& parameter) {
    RemoveRow(4);
    if (!on) return;
    const Ref<ArchiveCamera> camera = Current();
    // The pointer form of any_cast gives null for a payload of another type instead of throwing,
    // and the next check then ends the call.
    const int* type = std::any_cast<int>(&parameter);
    if (!camera || !type) return;
    TappedFeedback(LensLabel(*type));

    const pb::CameraShot shot = ShotOf(*camera, *type);
    std::optional<pb::CameraLensDistortion> lens = ReadEffect<pb::CameraLensDistortion>(kLens);
    if (!lens) return;
    lens->set_ltype(static_cast<LensType>(*type));
    // The effect has a single strength and switch, so those of the chosen type are copied in with
    // the type. Without this the new lens would take over the strength of the one before. The cast
    // drops the fraction: a stored 12.7 is sent as 12.
    lens->mutable_intensity()->set_svalue(static_cast<int>(shot.intensity()));
    lens->mutable_intensity()->set_ison(shot.ison());
    SendEffect(kLens, *lens);

    // The values of the chosen type, as stored before the command runs.
    Combines widgets{Widget({Caption("视野"), Value(static_cast<int>(shot.area()), inputKey, std::string("视野")),
                             keys.CreateKeyBtn("镜头视野")},
                            4)};
    // Only the wide angle and the fisheye get a strength line; the standard lens shows the field
    // of view alone.
    if (*type == pb::CameraLensDistortion::WaiAngle || *type == pb::CameraLensDistortion::Fish) {
        widgets.push_back(Widget(
            {Toggle("强度开关", shot.ison(), istEvtKey, std::string("强度开关")),
             Value(static_cast<int>(shot.intensity()), inputKey, std::string("强度")), keys.CreateKeyBtn("镜头强度")},
            4));
    }
    RefreshRow(4, std::move(widgets));
}

// The two inputs share this handler but go different ways: the strength is part of the lens
// effect, and the field of view is an edit of the camera node.
void BMCameraShotInfo::OnValueChange(int value, const std::any& label) {
    const std::string name = Text(label);
    const Ref<ArchiveCamera> camera = Current();
    if (!camera) return;
    // A refused entry puts the value back, which reports it again; that changes nothing and sends nothing.
    if (name == "强度") {
        std::optional<pb::CameraLensDistortion> lens = ReadEffect<pb::CameraLensDistortion>(kLens);
        // With 40 stored, a reported 40 ends here and a 41 is sent.
        if (!lens || lens->intensity().svalue() == value) return;
        lens->mutable_intensity()->set_svalue(value);
        SendEffect(kLens, *lens);
    } else if (name == "视野") {
        if (camera->cameraNode().area() == static_cast<float>(value)) return;
        pb::EditCameraNode edit = NodeEdit(pb::EditCameraNode::SetLensFov);
        edit.set_optvalue(static_cast<float>(value));
        SendNode(edit);
    }
}

void BMCameraShotInfo::OnIntensitySwitch(bool on, const std::any& label) {
    if (Text(label) != "强度开关") return;
    std::optional<pb::CameraLensDistortion> lens = ReadEffect<pb::CameraLensDistortion>(kLens);
    if (!lens) return;
    // Only the switch changes; the strength goes back as it was read, so switching off does not
    // lose it.
    lens->mutable_intensity()->set_ison(on);
    SendEffect(kLens, *lens);
}

// Supplies the values for the key buttons from the type now in the effect, not from what row 4
// shows. The result is empty without a camera, without a lens effect or for an unknown label.
std::vector<std::any> BMCameraShotInfo::ValuesOf(const std::string& label) const {
    const Ref<ArchiveCamera> camera = Current();
    const std::optional<pb::CameraLensDistortion> lens = ReadEffect<pb::CameraLensDistortion>(kLens);
    if (!camera || !lens) return {};
    const int type = lens->ltype();
    const pb::CameraShot shot = ShotOf(*camera, type);
    // The three labels must match those given to keys in the constructor, since the callback
    // receives nothing else to choose by.
    if (label == "镜头") return {type};
    if (label == "镜头视野") return {shot.area()};
    if (label == "镜头强度") return {shot.intensity()};
    return {};
}

}  // namespace KuvoLab
