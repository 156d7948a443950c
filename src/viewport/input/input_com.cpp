#include "viewport/input/input_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void InputCom::SetTickCounting() { NotBuilt("InputCom::SetTickCounting"); }

void InputCom::UpdateCameraAngleData() { NotBuilt("InputCom::UpdateCameraAngleData"); }

void InputCom::UnSelectTargetObject(bool) { NotBuilt("InputCom::UnSelectTargetObject"); }

}  // namespace Kuvo3
