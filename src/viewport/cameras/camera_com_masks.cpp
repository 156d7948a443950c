// Hollow-out masks: their settings, and which objects show inside one.

#include "core/world/ring.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "scene/props/archive_prop.h"
#include "scene/scene_models/archive_scene.h"
#include "scene/scene_models/scene_child.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/cameras/hollow_out_mask.h"

namespace Kuvo3 {
namespace {

struct InsideTest {
    const Camera& camera;
    CentredRect rect;

    bool InFront(const Transform& object) const {
        const Vec3 towards = object.Position() - camera.GetTransform().Position();
        const Vec3 direction = Length(towards) > 1e-5f ? Normalize(towards) : Vec3{};
        return Dot(camera.GetTransform().Forward(), direction) >= 0;
    }
    /// What the view's switches leave out of its camera, as every prop, shows nowhere.
    bool Draws(const Renderer& renderer) const {
        return renderer.IsEnabled() && HasLayer(camera.cullingMask, renderer.GetObject().Layer());
    }
    bool Shows(Vec3 point) const { return rect.Contains(camera.WorldToScreenPoint(point)); }
    bool ShowsCentre(const Renderer& renderer) const {
        return Draws(renderer) && Shows(renderer.WorldBounds().Center());
    }
    bool ShowsAny(const Renderer& renderer) const {
        if (!Draws(renderer)) return false;
        const auto points = MaskTestPoints(renderer.WorldBounds());
        return std::ranges::any_of(points, [this](Vec3 point) { return Shows(point); });
    }
};

/// Writes the mask into every camera with its number; false when there is none.
bool WriteHollowOutMask(const pb::CameraHollowOutMask& mask) {
    bool found = false;
    Ring::Get().Execute<ArchiveCamera>([&](ArchiveCamera& camera) {
        if (camera.cameraIndex != mask.index()) return;
        camera.OnSetHollowOutMask(mask);
        found = true;
    });
    return found;
}

}  // namespace

void CameraCom::OnSetCameraHollowOutMask(const pb::CameraHollowOutMask& request) {
    // Reading a mask takes -1 for the current camera, but a setting names its camera: a host that sends -1, or the
    // number of a camera since deleted, is told so rather than left believing that its frame was set.
    if (!WriteHollowOutMask(request)) {
        throw Error("No camera has the index {}, so no hollow-out mask was set", request.index());
    }
}

void CameraCom::SetHollowOutMaskInside(int index, int w, int h, float opacity, bool isOn) {
    pb::CameraHollowOutMask mask;
    mask.set_index(index);
    mask.set_w(w);
    mask.set_h(h);
    mask.set_opacity(opacity);
    mask.set_ison(isOn);
    // The editor puts a frame on for a while and takes it off again; a camera gone meanwhile has nothing to frame.
    WriteHollowOutMask(mask);
}

CameraCom::HollowOutMask CameraCom::GetHollowOutMaskByIndex(int index) const {
    const pb::CameraNode* const node = index == -1 && curArchive ? GetCurVCameraNode() : GetCameraNodeByIndex(index);
    if (!node) return {0, 0, 0.0f, false};
    return {node->maskwidth(), node->maskheight(), node->maskopacity(), node->maskison()};
}

std::optional<std::vector<int>> CameraCom::IsInsideMask(float width, float height) const {
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    if (!camera || !camera->target) return std::nullopt;
    const Vec2Int size = camera->PixelSize();
    const InsideTest test{*camera, {ToVec2(size), Vec2{width, height} * 0.5f}};

    std::vector<int> found;
    Ring& ring = Ring::Get();
    ring.Execute<ArchiveActor>([&](ArchiveActor& actor) {
        if (!test.InFront(actor.GetTransform())) return;
        const auto renderers = actor.GetComponentsInChildren<Renderer>();
        const auto shows = [&](const Ref<Renderer>& renderer) { return test.ShowsCentre(*renderer); };
        if (std::ranges::any_of(renderers, shows)) found.push_back(actor.index);
    });
    ring.Execute<ArchiveProp>([&](ArchiveProp& prop) {
        if (!test.InFront(prop.GetTransform())) return;
        const auto renderers = prop.GetComponentsInChildren<Renderer>();
        if (std::ranges::any_of(renderers, [&](const Ref<Renderer>& r) { return test.ShowsAny(*r); })) {
            found.push_back(prop.index);
        }
    });
    ring.Execute<ArchiveScene>([&](ArchiveScene& scene) {
        for (const auto& [number, child] : scene.sceneChilds) {
            if (!child || !test.InFront(child->GetTransform())) continue;
            const Ref<Renderer> renderer = child->GetComponent<Renderer>();
            if (renderer && test.ShowsAny(*renderer)) {
                found.push_back(scene.index);
                return;
            }
        }
    });
    Log("IsInsideMask: {}", found.size());
    return found;
}

}  // namespace Kuvo3
