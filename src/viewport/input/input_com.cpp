#include "viewport/input/input_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void InputCom::SetTickCounting() { NotBuilt("InputCom::SetTickCounting"); }

void InputCom::UpdateCameraAngleData() { NotBuilt("InputCom::UpdateCameraAngleData"); }

void InputCom::DoLookAt(Vec3, float, std::function<void()>, bool) { NotBuilt("InputCom::DoLookAt"); }

void InputCom::StartGrabObj(Transform&, std::function<void()>) { NotBuilt("InputCom::StartGrabObj"); }

void InputCom::DoLookAt(Vec3, Quat, std::function<void()>, Vec3) { NotBuilt("InputCom::DoLookAt"); }

void InputCom::SetCameraAngleData(Quat) { NotBuilt("InputCom::SetCameraAngleData"); }

void InputCom::StopCameraOptCoroutine() { NotBuilt("InputCom::StopCameraOptCoroutine"); }

}  // namespace Kuvo3
