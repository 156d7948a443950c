/*
 * Shows handles by the camera's distance. Update measures it, sets isTrigger and shows or hides
 * the handles below the watched bone. ExtraUpdate builds on that result: it takes isTrigger back
 * if the bone is out of view, then switches the body by it, so it needs Update to have run before.
 */
#include "actor/rig/fk/fk_physic.h"

#include "actor/rig/fk/fk_componet.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/base/engine_local.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "viewport/ar/ar_model.h"

namespace KuvoLab {
namespace {

struct Nearest {
    Ref<FKPhysic> watcher;
};

bool IsAutomatic() { return PreferenceSettingCom::Values().autoChangeFkShow; }

bool IsInView(Vec3 point, const Camera& camera) {
    // A point behind the camera can still fall within 0 to 1 in x and y, so z has to be positive
    // as well.
    const Vec3 seen = camera.WorldToViewportPoint(point);
    return seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1 && seen.z > 0;
}

}  // namespace

Ref<FKPhysic>& FKPhysic::shortestFK() { return EngineLocal<Nearest>().watcher; }

void FKPhysic::OnStart() { myChildBone = GetComponentsInChildren<FKBone>(); }

bool FKPhysic::IsWatching() const { return fk && fk->canShow && fk->fk->canUpdate && !ARModel::Instance().isInARMode; }

void FKPhysic::Update() {
    if (!IsAutomatic() || !IsWatching()) return;
    // Cleared before the camera is looked up, so that without one no old true remains.
    isTrigger = false;
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    if (!camera) return;
    currentDistance = Distance(camera->GetTransform().Position(), GetTransform().Position());
    isTrigger = currentDistance < distanceThreshold;
    ShowHandles(isTrigger);
}

void FKPhysic::ExtraUpdate() {
    if (!IsAutomatic() || !IsWatching()) return;
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    if (!camera || !IsInView(GetTransform().Position(), *camera)) isTrigger = false;
    fk->fk->SetBody(!isTrigger);
}

void FKPhysic::UpdateIsAutoChange() {
    // Update returns early once the preference is off, so handles that it hid last would stay
    // hidden.
    if (!IsAutomatic() && IsWatching()) ShowHandles(true);
}

void FKPhysic::ShowHandles(bool isShow) {
    for (const Ref<FKBone>& handle : myChildBone) {
        if (handle) handle->SetShow(isShow, /*isControlIK=*/true, /*isPhysicCall=*/true);
    }
}

bool FKPhysic::isVisibleInCam(const Bounds& bounds, const Camera& camera) { return camera.Sees(bounds); }

}  // namespace KuvoLab
