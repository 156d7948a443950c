/*
 * Passes on the platform's pointer position as a Vec3, with the view mode checked first.
 */
#include "core/not_built.h"
#include "platform/input/input.h"
#include "render/layers/layer_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {

void InputCom::RegistCtrlLayer(CtrlLayer, HitTest) { NotBuilt("InputCom::RegistCtrlLayer"); }

Vec3 InputCom::MousePosition() const {
    // Asked on each call, so a mode switch counts at once.
    if (World::Com<LayerCom>()->IsViewModeCamera()) NotBuilt("InputCom::MousePosition in the view mode Camera");
    return ToVec3(Input::PointerPosition());
}

}  // namespace Kuvo3
