/*
 * Defines the RegistCtrlLayer overload that takes a predicate over a Vec3.
 */
#include "core/not_built.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {

void InputCom::RegistCtrlLayer(CtrlLayer, std::function<bool(Vec3)>) { NotBuilt("InputCom::RegistCtrlLayer"); }

}  // namespace Kuvo3
