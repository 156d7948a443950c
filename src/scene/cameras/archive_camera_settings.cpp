// A camera's settings and post effects, and the host's edits of them.

#include "common/utils/value_mapping.h"
#include "core/world/ring.h"
#include "messages/ordered_map.h"
#include "messages/unpack.h"
#include "platform/assets/resources.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "posing/channel_box/channel_box_com.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/cameras/camera_post_tools.h"
#include "scene/notes/note3d_com.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using CameraPostTools::LensShot;
using google::protobuf::FieldDescriptor;
using KuvoUtils::ToLerp;
using Edit = pb::EditCameraNode;
using Settings = pb::CameraNode;

// This one effect lives in two places, the profile and the camera's settings, so SetVolumeMap and
// StoreVolumeData treat it apart from the others.
constexpr ArchiveCamera::Effect kLens = pb::EditCameraPostEffects::CameraLensDistortion;

struct EditedField {
    Edit::OperType operType;
    int number;
};

// Edits that do no more than swap one value. SetLensFov and SetIsTarget are left out because
// OnEditCameraNode has to do more for them. A new row also needs a case in ShowEdit, unless
// UpdateCameraNode is enough to show it.
constexpr EditedField kEditedFields[] = {
    {Edit::SetCanLateralTilt, Settings::kCanLateralTiltFieldNumber},
    {Edit::SetNearPlan, Settings::kNearFieldNumber},
    {Edit::SetFarPlan, Settings::kFarFieldNumber},
    {Edit::SetIsShowRangeSubline, Settings::kIsShowRangeSublineFieldNumber},
    {Edit::SetIsShowNote3D, Settings::kIsShow3DTextFieldNumber},
    {Edit::SetIsShowAxisCube, Settings::kIsShowAxisCubeFieldNumber},
    {Edit::SetLensDis, Settings::kLensShadowsDisFieldNumber},
    {Edit::SetLensDistortion, Settings::kLensDistortionFieldNumber},
    {Edit::SetSafeBoxStatu, Settings::kSafeBoxStateFieldNumber},
    {Edit::SetFilter, Settings::kFilterPathFieldNumber},
    {Edit::SetIsShowHdr, Settings::kIsShowHdrFieldNumber},
    {Edit::SetBgStartColor, Settings::kBgColorStartFieldNumber},
    {Edit::SetBgEndColor, Settings::kBgColorEndFieldNumber},
    {Edit::SetBgTexturePath, Settings::kBgTexturePathFieldNumber},
    {Edit::SetBgTextureIsShow, Settings::kIsShowBgTextureFieldNumber},
    {Edit::SetCullDistance, Settings::kCullDistanceFieldNumber},
    {Edit::SetHdrBgName, Settings::kHdrBgNameFieldNumber},
    {Edit::SetIsHdrBg, Settings::kIsHdrBgFieldNumber},
    {Edit::SetBgType, Settings::kBgTypeFieldNumber},
    {Edit::SetGridState, Settings::kGridStateFieldNumber},
    {Edit::SetFillBgColorType, Settings::kFillBgColorTypeFieldNumber},
    {Edit::SetFillBgScale, Settings::kFillBgScaleFieldNumber},
    {Edit::SetFillBgAngle, Settings::kFillBgAngleFieldNumber},
    {Edit::SetFilterIsOn, Settings::kFilterIsOnFieldNumber},
};

/// Gives the field the value of its type that the edit carries, and `undo` the value that it had.
void Exchange(Settings& settings, const FieldDescriptor* field, const Edit& edit, Edit& undo) {
    // The field's type decides which of the edit's values is read. Each case saves the old value
    // before writing, since the write destroys it.
    const google::protobuf::Reflection& access = *settings.GetReflection();
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_BOOL:
            undo.set_optbool(access.GetBool(settings, field));
            return access.SetBool(&settings, field, edit.optbool());
        case FieldDescriptor::CPPTYPE_FLOAT:
            undo.set_optvalue(access.GetFloat(settings, field));
            return access.SetFloat(&settings, field, edit.optvalue());
        case FieldDescriptor::CPPTYPE_INT32:
            // Whole numbers and enums travel as floats in the edit: a stored 3 goes into the undo
            // as 3.0, and ToInt brings it back when the undo is applied.
            undo.set_optvalue(static_cast<float>(access.GetInt32(settings, field)));
            return access.SetInt32(&settings, field, ToInt(edit.optvalue()));
        case FieldDescriptor::CPPTYPE_ENUM:
            undo.set_optvalue(static_cast<float>(access.GetEnumValue(settings, field)));
            return access.SetEnumValue(&settings, field, ToInt(edit.optvalue()));
        case FieldDescriptor::CPPTYPE_STRING:
            undo.set_optstr(access.GetString(settings, field));
            return access.SetString(&settings, field, edit.optstr());
        // Whatever is left is taken for a message of the same type as optcolor, because CopyFrom
        // accepts no other. A field of another scalar type, such as a double, needs its own case
        // before it gets a row in the table.
        default:
            undo.mutable_optcolor()->CopyFrom(access.GetMessage(settings, field));
            return access.MutableMessage(&settings, field)->CopyFrom(edit.optcolor());
    }
}

// The volumes share the profile instead of copying it, so later changes to it reach the view, and
// ShownVolumeMap can tell by identity whose profile is shown.
void ShowProfile(const Shared<VolumeProfile>& profile) {
    Ring::Get().Execute<Volume>([&](Volume& volume) { volume.profile = profile; });
}

// Null when there is no volume. If the volumes differ, the last one visited counts.
Shared<VolumeProfile> ShownProfile() {
    Shared<VolumeProfile> shown;
    Ring::Get().Execute<Volume>([&](Volume& volume) { shown = volume.profile; });
    return shown;
}

}  // namespace

// ---- The lens

float ArchiveCamera::CameraArea() { return LensShot(cameraNode(), cameraNode().lens()).area(); }

// Slider 0 stands for 10 degrees and 100 for 135.
float ArchiveCamera::FieldOfView() { return ToLerp(CameraArea(), 10, 135); }

void ArchiveCamera::SetCameraArea(float area) {
    // The area is kept twice: with the current lens, so that each lens gets its own back when
    // chosen again, and in the settings themselves. Both must be written before FieldOfView is
    // called below, as that reads the lens's value.
    LensShot(cameraNode(), cameraNode().lens()).set_area(area);
    cameraNode().set_area(area);
    if (const Ref<Camera> camera = DrivenCamera()) camera->fieldOfView = FieldOfView();
    ShowLensInMiniView();
}

void ArchiveCamera::SetCameraNear(float near) {
    cameraNode().set_near(near);
    // The settings keep the slider value and only the render camera gets the distance. Slider 0
    // gives 0.01, because a perspective projection cannot have its near plane at zero.
    if (const Ref<Camera> camera = DrivenCamera()) camera->nearPlane = ToLerp(near, 0.01f, 10);
    ShowLensInMiniView();
}

void ArchiveCamera::SetCameraFar(float far) {
    cameraNode().set_far(far);
    // The range starts at 200, far beyond the largest near distance of 10, so the planes cannot
    // cross while both sliders stay within 0 to 100.
    if (const Ref<Camera> camera = DrivenCamera()) camera->farPlane = ToLerp(far, 200, 400);
    ShowLensInMiniView();
}

// Every change of the lens comes this way: an edit, another kind of lens, an undo or a played key.
void ArchiveCamera::ShowLensInMiniView() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    // The mini view knows its camera by object name and may show one that is not current, so this
    // does not depend on DrivenCamera.
    if (layers && layers->GetCurMiniCamId() == GetObject().name) layers->UpdateMiniCameraConfig();
}

void ArchiveCamera::SetCameraSafeBoxState(int state) {
    cameraNode().set_safeboxstate(state);
    if (IsUseCamera()) World::Com<LayerCom>()->SetViewSafeBoxState(state);
}

// ---- Edits

pb::EditCameraNode ArchiveCamera::OnEditCameraNode(const pb::EditCameraNode& edit) {
    // A copy, so that the undo keeps the operation type and only its value is replaced. With an
    // area of 20, an edit to 35 returns an edit to 20, and applying that returns one to 35, which
    // serves as the redo. An operation that no branch handles comes back unchanged.
    Edit undo = edit;
    const auto field = std::ranges::find(kEditedFields, edit.opertype(), &EditedField::operType);
    if (field != std::end(kEditedFields)) {
        Exchange(cameraNode(), Settings::descriptor()->FindFieldByNumber(field->number), edit, undo);
    } else if (edit.opertype() == Edit::SetLensFov) {
        undo.set_optvalue(CameraArea());
        SetCameraArea(edit.optvalue());
    } else if (edit.opertype() == Edit::SetIsTarget) {
        undo.set_optbool(isTargetCamera());
        SwitchCameraMode(edit.optbool());
    }
    // Has to come after the change, since ShowEdit reads the new value from the settings and not
    // from the edit.
    ShowEdit(edit.opertype());
    return undo;
}

void ArchiveCamera::ShowEdit(pb::EditCameraNode::OperType operType) {
    const Settings& settings = cameraNode();
    switch (operType) {
        case Edit::SetCanLateralTilt: return World::Com<ChannelBoxCom>()->LockZAxis(*this, !settings.canlateraltilt());
        case Edit::SetNearPlan:
        case Edit::SetFarPlan:
        case Edit::SetLensFov:
            // The values are already stored. Passing them through the setters writes them back
            // unchanged, but brings the planes to the render camera and the mini view.
            SetCameraNear(settings.near());
            SetCameraFar(settings.far());
            return;
        case Edit::SetIsShowNote3D:
            if (!IsUseCamera()) return;
            StoreNotes();  // Or else a note that has been dragged would jump back.
            return World::Com<Note3DCom>()->SetNote3DVisable(settings);
        case Edit::SetIsShowAxisCube:
            if (IsUseCamera()) World::Com<CameraCom>()->SetAxisCube(settings.isshowaxiscube(), this);
            return;
        case Edit::SetSafeBoxStatu: return SetCameraSafeBoxState(settings.safeboxstate());
        case Edit::SetFilter:
        // SetFilter checks the on flag itself, so switching the filter off takes this path too and
        // brings the camera's own effects back.
        case Edit::SetFilterIsOn: return SetFilter(settings.filterpath());
        // SwitchCameraMode has already carried out the change of mode, and the cull distance is
        // only stored here.
        case Edit::SetIsTarget:
        case Edit::SetCullDistance: return;
        case Edit::SetBgTexturePath:
        case Edit::SetBgTextureIsShow:
        case Edit::SetHdrBgName:
        case Edit::SetIsHdrBg:
            // The mini view shows the background of a camera that is not current.
            return IsUseCamera() ? UpdateCameraNode() : UpdateBgTexture();
        // These have no row in kEditedFields, so no setting changes and the undo equals the edit.
        // They still refresh the view after the warning.
        case Edit::SetHdrName:
        case Edit::SetHdrAngle:
        case Edit::SetHdrScale:
        case Edit::SetIsHdrFillColor:
        case Edit::SetHdrColor:
        case Edit::SetHdrTexturePath: LogWarning("接口已弃用，请使用 EditAmbientLight"); [[fallthrough]];
        default: return UpdateCameraNode();
    }
}

void ArchiveCamera::OnSetHollowOutMask(const pb::CameraHollowOutMask& mask) {
    Settings& settings = cameraNode();
    settings.set_maskwidth(mask.w());
    settings.set_maskheight(mask.h());
    settings.set_maskopacity(mask.opacity());
    settings.set_maskison(mask.ison());
}

// ---- Post effects

ArchiveCamera::VolumeMap ArchiveCamera::GetVolumeMap(VolumeProfile& profile) {
    VolumeMap map;
    for (int mType = 0; mType <= pb::EditCameraPostEffects::MsgType_MAX; ++mType) {
        // The settings are passed only if they exist. Calling cameraNode() here would create them,
        // and Init gets here before anything else has needed them.
        std::optional<Any> data =
            CameraPostTools::GetVolumeData(profile, static_cast<Effect>(mType), node_ ? &*node_ : nullptr);
        if (data) MapSet(map, mType, std::move(*data));
    }
    return map;
}

void ArchiveCamera::SetVolumeMap(const VolumeMap& map) {
    // A new profile, so that effects missing from the map do not survive from the old one.
    volumeProfile = MakeShared<VolumeProfile>();
    // The lens goes first, so that the stored vignette wins over the one that comes with the lens.
    if (const auto* const entry = MapFind(map, kLens)) {
        SetVolumeData(kLens, entry->value());
        // A plain lens leaves this flag alone, but it has to be there again when a distorting one is chosen.
        if (pb::CameraLensDistortion lens; entry->value().UnpackTo(&lens)) {
            CameraPostTools::GetVolumeComponet<LensDistortion>(*volumeProfile).intensity.overrides =
                lens.intensity().ison();
        }
    }
    for (const auto& entry : map) {
        if (entry.key() != kLens) SetVolumeData(static_cast<Effect>(entry.key()), entry.value());
    }
    // Needed for an empty map, where no SetVolumeData has run and the volumes of the current
    // camera would still hold the old profile.
    ShowOwnEffects();
}

std::optional<Any> ArchiveCamera::GetVolumeData(Effect mType) {
    return CameraPostTools::GetVolumeData(*volumeProfile, mType, &cameraNode());
}

void ArchiveCamera::SetVolumeData(Effect mType, const Any& data) {
    StoreVolumeData(mType, data);
    ShowOwnEffects();
}

void ArchiveCamera::PlayVolumeData(Effect mType, const Any& data) {
    StoreVolumeData(mType, data);
    // Tests node_ directly so as not to create the settings; without them no filter can be on.
    // Under a filter the value still goes into volumeProfile, and is seen once the filter is off.
    if (!node_ || !node_->filterison()) ShowOwnEffects();
}

void ArchiveCamera::StoreVolumeData(Effect mType, const Any& data) {
    // Failures end here, so that one bad entry does not keep SetVolumeMap from applying the rest.
    try {
        // The lens goes to the settings first: if SetLens refuses it, the exception also keeps it
        // out of the profile. While there are no settings yet, only the profile takes it.
        if (mType == kLens && node_) SetLens(Kuvo3::Unpack<pb::CameraLensDistortion>(data));
        CameraPostTools::SetVolumeData(*volumeProfile, mType, data);
    } catch (const std::exception& failure) {
        LogWarning("类型解析:{}", failure.what());
    }
}

void ArchiveCamera::SetLens(const pb::CameraLensDistortion& lens) {
    // Both checks come before the first write, so a refused lens leaves the settings as they were.
    // The two lens enums are matched by number, and a message may carry a number that the settings
    // do not know.
    if (!Settings::LensType_IsValid(lens.ltype())) throw Error("{} is no lens type", static_cast<int>(lens.ltype()));
    if (!lens.has_intensity()) throw Error("The lens has no intensity");
    cameraNode().set_lens(static_cast<Settings::LensType>(lens.ltype()));
    pb::CameraShot& shot = LensShot(cameraNode(), lens.ltype());
    shot.set_intensity(static_cast<float>(lens.intensity().svalue()));
    shot.set_ison(lens.intensity().ison());
    // Brings back the area last used with this lens: if it was left at 60, the view returns to 60
    // whatever the previous lens had. The lens must already be set above, because SetCameraArea
    // writes to the current one.
    SetCameraArea(shot.area());
}

void ArchiveCamera::ShowOwnEffects() {
    // A camera that is not current keeps its filter flag, for instance when its saved settings are
    // restored.
    if (!IsUseCamera()) return;
    if (node_) node_->set_filterison(false);
    ShowProfile(volumeProfile);
}

void ArchiveCamera::SetFilter(const std::string& fName) {
    if (!IsUseCamera()) return;
    if (!cameraNode().filterison() || fName.empty()) return ShowProfile(volumeProfile);

    // A copy, since whoever reads or edits what the view shows adds to it.
    const Shared<VolumeProfile> stored = Resources::Load<VolumeProfile>("kuvo3/filter/Post/" + fName);
    // An unknown filter gives an empty profile, so the camera's own effects disappear all the same
    // and filter_ is never null after this.
    filter_ = stored ? MakeShared<VolumeProfile>(*stored) : MakeShared<VolumeProfile>();
    ShowProfile(filter_);
}

ArchiveCamera::VolumeMap ArchiveCamera::ShownVolumeMap() {
    const Shared<VolumeProfile> shown = IsUseCamera() ? ShownProfile() : nullptr;
    // The null check matters: before the first filter filter_ is null as well, and the two would
    // compare equal for a camera that is not current.
    if (shown && shown == filter_) return GetVolumeMap(*shown);
    if (shown && shown != volumeProfile) {
        // A scene model has brought its own look, which the camera takes over.
        volumeProfile = MakeShared<VolumeProfile>(*shown);
        // Shows the copy, so that the camera's edits reach the view and the next call finds its
        // own profile there instead of copying again.
        ShowProfile(volumeProfile);
    }
    return GetVolumeMap(*volumeProfile);
}

}  // namespace Kuvo3
