#include "scene/cameras/camera_culling.h"

#include "common/utils/geometry.h"
#include "core/world/ring.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "scene/cameras/archive_camera.h"
#include "scene/scene_models/archive_scene.h"
#include "scene/scene_models/scene_child.h"

namespace Kuvo3 {
namespace {

constexpr float kSamePlace = 0.2f;

/// The full width and the middle half of the view, from the camera to where the view is `halfHeight` high above its
/// middle: the four near corners, then the four far ones.
std::array<Vec3, 8> NearBox(const Camera& view, float halfHeight) {
    constexpr Vec2 kCorners[] = {{0, 0.25f}, {1, 0.25f}, {1, 0.75f}, {0, 0.75f}};
    const float depth = halfHeight / std::tan(ToRadians(view.fieldOfView) / 2);
    std::array<Vec3, 8> box;
    for (size_t i = 0; i < 4; ++i) {
        box[i + 4] = view.ViewportToWorldPoint(ToVec3(kCorners[i], depth));
        box[i] = box[i + 4] - view.GetTransform().Forward() * depth;
    }
    return box;
}

/// A part may have been locked while it was culled, and locking takes the collider away too.
bool IsColliderOfLockedPart(const Component& component) {
    const Ref<SceneChild> part = component.GetComponent<SceneChild>();
    return part && part->tranInfo->islock() && dynamic_cast<const Collider*>(&component);
}

}  // namespace

void CameraCulling::Update(ArchiveCamera& current, const Camera& view) {
    CullSceneParts(view, current.cameraNode().culldistance());
    CullCameraModels(current);
    Restore();
}

void CameraCulling::CullSceneParts(const Camera& view, float cullDistance) {
    const std::array<Vec3, 8> box = NearBox(view, cullDistance);
    Ring::Get().Execute<ArchiveScene>([&](ArchiveScene& scene) {
        for (const auto& [number, part] : scene.sceneChilds) {
            const Ref<Renderer> renderer = part ? part->GetComponent<Renderer>() : nullptr;
            if (!renderer ||
                !KuvoUtils::IsBoundingBoxInsert(KuvoUtils::GetBoundsVertices(renderer->WorldBounds()), box)) {
                continue;
            }
            Cull(renderer);
            Cull(part->GetComponent<Collider>());
        }
    });
}

void CameraCulling::CullCameraModels(const ArchiveCamera& current) {
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& other) {
        if (&other == &current || !other.tranInfo->active()) return;
        if (Distance(other.cameraTran->Position(), current.cameraTran->Position()) >= kSamePlace) return;
        Cull(other.cameraTran->GetComponent<Renderer>());
        Cull(other.cameraTran->GetComponent<Collider>());
    });
}

void CameraCulling::Cull(Ref<Component> component) {
    if (!component) return;
    if (const auto known = std::ranges::find(culled_, component, &Culled::component); known != culled_.end()) {
        known->stillInTheWay = true;
    } else if (component->IsEnabled()) {
        culled_.push_back({component});
    }
    component->SetEnabled(false);
}

// Passes over what the running update has found in the way. Between updates, nothing is.
void CameraCulling::Restore() {
    for (const auto& [component, stillInTheWay] : culled_) {
        if (component && !stillInTheWay && !IsColliderOfLockedPart(*component)) component->SetEnabled(true);
    }
    std::erase_if(culled_, [](const Culled& culled) { return !culled.stillInTheWay; });
    for (Culled& culled : culled_) culled.stillInTheWay = false;
}

}  // namespace Kuvo3
