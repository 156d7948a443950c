/*
 * Applies one animated value, named by a string key, to the camera on a transform. Keys found in
 * the effect table change one field of that effect's settings message, which is then played back
 * whole; other keys go through a chain of name tests. Those branches write the camera's node, send
 * it an edit request, or do both. On/off keys act on exactly 1 or 0, so in-between values keep the
 * previous state.
 */
#include <cmath>

#include <google/protobuf/message.h>

#include "animation/keys/anim_com.h"
#include "animation/keys/camera_setting_keys.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

/// Sets or clears a bit for 1 or 0; any other value leaves it.
int WithBit(int state, int bit, float value) {
    // With state 6 and bit 8, a value of 1 gives 14, 0 gives 6, and 0.5 returns 6 unchanged.
    if (value == 1) return state | bit;
    if (value == 0) return state & ~bit;
    return state;
}

/// A flag that takes 1 and 0 and ignores other values. True when it took the value.
bool SetFlag(float value, const std::function<void(bool)>& set) {
    if (value != 1 && value != 0) return false;
    set(value == 1);
    return true;
}

}  // namespace

// A transform without an ArchiveCamera is skipped, and a key that matches nothing has no effect
// and reports no error.
void AnimCom::PlayCameraFrame(Transform& targetCam, const std::string& key, float value) {
    const Ref<ArchiveCamera> camera = targetCam.GetComponent<ArchiveCamera>();
    if (!camera) return;
    pb::CameraNode& node = camera->cameraNode();

    // The table is searched first, so a key listed there never reaches the name tests below.
    if (const auto found = CameraEffectKeys().find(key); found != CameraEffectKeys().end()) {
        const CameraEffectKey& entry = found->second;
        const std::unique_ptr<google::protobuf::Message> settings = CameraEffectSettings(*camera, entry.effect);
        WriteCameraField(*settings, entry.path, entry.kind, value);
        Any packed;
        packed.PackFrom(*settings);
        camera->PlayVolumeData(entry.effect, packed);
        return;
    }

    const auto edit = [&](pb::EditCameraNode::OperType operation, float optValue) {
        pb::EditCameraNode request;
        request.set_opertype(operation);
        request.set_optvalue(optValue);
        camera->OnEditCameraNode(request);
    };
    // True only when CameraCom exists, which lets the axis cube branch use Get() without a null
    // test of its own.
    const bool isCurrent = CameraCom::Get() && node.name() == CameraCom::Get()->curVCameraId;

    if (key == "CullDistance") {
        node.set_culldistance(value);
    } else if (key == "MaskOpacity") {
        node.set_maskopacity(value);
    } else if (key == "MaskWidth") {
        // Truncation drops the fraction toward zero, so 12.9 becomes 12.
        node.set_maskwidth(ToInt(std::trunc(value)));
    } else if (key == "MaskHeight") {
        node.set_maskheight(ToInt(std::trunc(value)));
    } else if (key == "MaskIsOn") {
        SetFlag(value, [&](bool on) { node.set_maskison(on); });
    } else if (key == "IsShowRangeSubline") {
        SetFlag(value, [&](bool on) { node.set_isshowrangesubline(on); });
    } else if (key == "LensArea") {
        edit(pb::EditCameraNode::SetLensFov, value);
    } else if (key == "SafeBoxMinBox" || key == "SafeBoxMaxBox" || key == "SafeBoxGrid") {
        const int bit = key == "SafeBoxMinBox" ? 2 : key == "SafeBoxMaxBox" ? 4 : 8;
        node.set_safeboxstate(WithBit(node.safeboxstate(), bit, value));
        // Sent even when value was neither 1 nor 0; the request then repeats the state already
        // stored.
        edit(pb::EditCameraNode::SetSafeBoxStatu, static_cast<float>(node.safeboxstate()));
    } else if (key == "GridStateX" || key == "GridStateY" || key == "GridStateZ") {
        // These bits start at 1, while the safe box bits start at 2, so the two masks are not
        // interchangeable.
        const int bit = key == "GridStateX" ? 1 : key == "GridStateY" ? 2 : 4;
        node.set_gridstate(WithBit(node.gridstate(), bit, value));
        edit(pb::EditCameraNode::SetGridState, static_cast<float>(node.gridstate()));
    } else if (key == "IsTargetCamera") {
        SetFlag(value, [&](bool on) { camera->SwitchCameraMode(on); });
    } else if (key == "CanLateralTilt") {
        SetFlag(value, [&](bool on) {
            node.set_canlateraltilt(on);
            // The lock is the inverse of the flag: 1 allows tilt and unlocks the Z axis, 0 locks
            // it.
            if (const Ref<ChannelBoxCom> channels = ChannelBoxCom::Get()) channels->LockZAxis(*camera, !on);
        });
    } else if (key == "IsShow3DText") {
        SetFlag(value, [&](bool on) { node.set_isshow3dtext(on); });
        // The camera's own edit first takes in where its notes have been dragged, so that showing them again does
        // not put them back where they were last stored.
        if (isCurrent) {
            pb::EditCameraNode request;
            request.set_opertype(pb::EditCameraNode::SetIsShowNote3D);
            request.set_optbool(node.isshow3dtext());
            camera->OnEditCameraNode(request);
        }
    } else if (key == "IsShowAxisCube") {
        SetFlag(value, [&](bool on) { node.set_isshowaxiscube(on); });
        // Reads the flag back from the node, so an ignored value passes on the stored setting.
        if (isCurrent) CameraCom::Get()->SetAxisCube(node.isshowaxiscube(), camera);
    }
}

}  // namespace Kuvo3
