/*
 * Writes camera settings as animation keys through AnimCom::AddExtraKey, with a second pass that
 * makes whole-number keys step, and trims floats to the short text that input fields show.
 */
#include "ui/pages/camera_menu/function_page_keys.h"

#include <any>
#include <cmath>

#include "animation/curves/anim_chanel.h"
#include "animation/curves/animation_curve_data.h"
#include "animation/curves/animation_node.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "scene/cameras/archive_camera.h"

namespace KuvoLab::FunctionPageKeys {

void KeyStep(ArchiveCamera& camera, const std::string& curve, int value) {
    const Ref<Transform> transform = camera.GetTransform();
    const std::any values[] = {curve, static_cast<float>(value)};
    AnimCom::AddExtraKey(0, transform, nullptr, ANIM_CHANEL::set_cameraNode_value, values);
    // The animation keys only curves named "…Switch" in steps.
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(*transform);
    AnimationNode* node = animation ? animation->GetNode(0, transform) : nullptr;
    AnimationCurveData* data = node ? node->GetCurveData(curve) : nullptr;
    // AddExtraKey comes first, so the curve is looked up again here; without an animation, a node
    // or that curve there is no key to turn into a step.
    if (!data) return;
    animation->OnAddKeyToCurveEx(*node, ANIM_CHANEL::set_cameraNode_value, curve, data->type, static_cast<float>(value),
                                 AnimModel::Instance().TimeLine_Frame, AnimTangentMode::STEP);
}

void KeyClipPlane(ArchiveCamera& camera, bool isFar, float value) {
    const std::any values[] = {value};
    AnimCom::AddExtraKey(0, camera.GetTransform(), nullptr, isFar ? ANIM_CHANEL::cam_rear : ANIM_CHANEL::cam_near,
                         values);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
}

std::string TwoPlaces(float value) {
    // Two places, as a field has room for; a whole number has none.
    std::string text = fmt::format("{:.2f}", value);
    // The two forced decimals guarantee a point, so trimming stops there and 50.00 becomes "50."
    // and then "50", not "5". 12.50 gives "12.5", and -0.001 gives "-0.00", then "-0", which is
    // shown as "0".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

}  // namespace KuvoLab::FunctionPageKeys
