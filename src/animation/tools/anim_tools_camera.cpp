/*
 * Reads a camera setting by its key name and lists the names that can be read. Post effect fields
 * are found through the table of CameraEffectKeys, which both functions share; the camera's own
 * settings are compared name by name, so a name added to CameraOwnSettingKeys also needs a line in
 * CameraSettingNow.
 */
#include "animation/keys/camera_setting_keys.h"
#include "animation/tools/anim_tools.h"
#include "scene/cameras/archive_camera.h"

namespace Kuvo3::AnimTools {
namespace {

// Bits count from 0: a state of 6 has bits 1 and 2 set, so bit 0 gives 0 and bit 2 gives 1.
float Bit(int state, int bit) { return (state & (1 << bit)) != 0 ? 1.0f : 0.0f; }

}  // namespace

std::vector<std::string> CameraSettingKeys() {
    std::vector<std::string> keys(CameraOwnSettingKeys().begin(), CameraOwnSettingKeys().end());
    for (const auto& [key, field] : CameraEffectKeys()) keys.emplace_back(key);
    return keys;
}

std::optional<float> CameraSettingNow(Transform& target, const std::string& key) {
    const Ref<ArchiveCamera> camera = target.GetComponent<ArchiveCamera>();
    if (!camera) return std::nullopt;

    // Effects are looked up first, so a key found in their table never reaches the comparisons
    // below.
    if (const auto found = CameraEffectKeys().find(key); found != CameraEffectKeys().end()) {
        return ReadCameraField(*CameraEffectSettings(*camera, found->second.effect), found->second.path);
    }
    const pb::CameraNode& node = camera->cameraNode();
    if (key == "MaskWidth") return static_cast<float>(node.maskwidth());
    if (key == "MaskHeight") return static_cast<float>(node.maskheight());
    if (key == "MaskOpacity") return node.maskopacity();
    if (key == "CullDistance") return node.culldistance();
    if (key == "MaskIsOn") return node.maskison() ? 1.0f : 0.0f;
    if (key == "IsShow3DText") return node.isshow3dtext() ? 1.0f : 0.0f;
    if (key == "IsShowAxisCube") return node.isshowaxiscube() ? 1.0f : 0.0f;
    if (key == "IsShowRangeSubline") return node.isshowrangesubline() ? 1.0f : 0.0f;
    if (key == "CanLateralTilt") return node.canlateraltilt() ? 1.0f : 0.0f;
    if (key == "IsTargetCamera") return camera->isTargetCamera() ? 1.0f : 0.0f;
    if (key == "LensArea") return camera->CameraArea();
    if (key == "GridStateX") return Bit(node.gridstate(), 0);
    if (key == "GridStateY") return Bit(node.gridstate(), 1);
    if (key == "GridStateZ") return Bit(node.gridstate(), 2);
    // The safe box flags start at bit 1, while the grid flags above start at bit 0.
    if (key == "SafeBoxMinBox") return Bit(node.safeboxstate(), 1);
    if (key == "SafeBoxMaxBox") return Bit(node.safeboxstate(), 2);
    if (key == "SafeBoxGrid") return Bit(node.safeboxstate(), 3);
    return std::nullopt;
}

}  // namespace Kuvo3::AnimTools
