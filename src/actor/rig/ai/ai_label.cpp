#include "actor/rig/ai/ai_label.h"

#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"

namespace KuvoLab {

Vec3 AILabel::CaculateScreenPos() const {
    const LayerCom& views = *World::Com<LayerCom>();
    const Ref<Camera> camera = views.mainCamera();
    if (!bindingTrans || !camera || !views.layers->curView) return kZero;
    const Vec3 inView = camera->WorldToScreenPoint(bindingTrans->Position());
    const Vec2 margin = (ToVec2(Screen::Get().size) - views.layers->curView->GetComponent<RectTransform>()->Size()) / 2;
    return {inView.x + margin.x, inView.y + margin.y, 0};
}

}  // namespace KuvoLab
