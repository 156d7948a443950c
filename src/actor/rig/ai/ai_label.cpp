/*
 * Projects a label's anchor through the main camera, then shifts the result from the current view
 * to the whole screen.
 */
#include "actor/rig/ai/ai_label.h"

#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"

namespace KuvoLab {

Vec3 AILabel::CaculateScreenPos() const {
    const LayerCom& views = *World::Com<LayerCom>();
    const Ref<Camera> camera = views.mainCamera();
    const Ref<BlendViewComponent> view = views.layers ? views.layers->curView : nullptr;
    const Ref<RectTransform> area = view ? view->GetComponent<RectTransform>() : nullptr;
    if (!bindingTrans || !camera || !area) return kZero;
    const Vec3 inView = camera->WorldToScreenPoint(bindingTrans->Position());
    // Half the space left over on each axis: a screen 1920 wide and a view 1080 wide give 420, so
    // x = 100 becomes 520.
    const Vec2 margin = (ToVec2(Screen::Get().size) - area->Size()) / 2;
    return {inView.x + margin.x, inView.y + margin.y, 0};
}

}  // namespace KuvoLab
