// The grab that puts a new object down where the finger is lifted.

#include "core/world/ring.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "viewport/grid/scene_line.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {

Vec3 InputCom::GetCameraRayPosOnGrid() const {
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (!view) return {};
    const Vec3 pointer = MousePosition();
    const Ray ray = view->ScreenPointToRay({pointer.x, pointer.y});
    // Where the ray meets the ground; the zero vector stands for a ray that never does.
    Vec3 ground;
    if (std::abs(ray.direction.y) > 1e-6f) {
        const float along = -ray.origin.y / ray.direction.y;
        if (along >= 0) ground = ray.origin + ray.direction * along;
    }
    Vec3 onGrid;
    Ring::Get().Execute<SceneLine>([&](SceneLine&) { onGrid = SceneLine::GetGridPosByInputCameraRay(ground); });
    return onGrid;
}

void InputCom::StartGrabObj(Transform& target, std::function<void()> action) {
    StopCameraOptCoroutine();
    isGrabObj = true;
    grabCor_ = StartRoutine(Grab(target, std::move(action)));
}

Routine InputCom::Grab(Ref<Transform> target, std::function<void()> action) {
    while (true) {
        if (target) target->SetPosition(GetCameraRayPosOnGrid());
        if (Input::WasReleased(MouseButton::Left)) break;
        co_await NextFrame();
    }
    if (action) action();
    isGrabObj = false;
}

}  // namespace Kuvo3
