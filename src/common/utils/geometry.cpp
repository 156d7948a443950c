#include "common/utils/geometry.h"

#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "platform/device/screen.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3 {

Vec3 KuvoVectorUtils::GetNearAxis(const Transform& transform, Vec3 direction, pb::ChannelAxis& channel) {
    // The first of equally near ones wins.
    constexpr Vec3 kAxes[] = {kForward, kRight, kUp, kBack, kLeft, kDown};
    const Vec3 local = transform.InverseTransformDirection(direction);
    const Vec3 nearest = std::ranges::max(kAxes, {}, [local](Vec3 axis) { return Dot(axis, local); });
    channel = nearest.x != 0 ? pb::RotateX : nearest.y != 0 ? pb::RotateY : pb::RotateZ;
    return nearest;
}

namespace KuvoUtils {
namespace {

/// How far from the x axis something may stand and still be part of the row.
constexpr float kRowReach = 2;

struct Row {
    Vec3 rankDir = kRight;
};

std::vector<float> TakenPlaces(const GoEntity& except) {
    std::vector<float> taken;
    Ring::Get().Execute<ArchiveBase>([&](const ArchiveBase& other) {
        const Vec3 position = other.GetTransform().Position();
        const bool takesPlace = other.nodeType == pb::Actor || other.nodeType == pb::Prop;
        const bool isInRow = std::abs(position.y) < kRowReach && std::abs(position.z) < kRowReach;
        if (takesPlace && isInRow && &other.GetObject() != &except.GetObject()) taken.push_back(position.x);
    });
    return taken;
}

Vec3 EdgeLengths(const BoxCorners& box) {
    return {Distance(box[0], box[1]), Distance(box[0], box[3]), Distance(box[0], box[4])};
}

}  // namespace

Vec3& RankDir() { return EngineLocal<Row>().rankDir; }

Vec3 GetPosByAutoRank(const GoEntity& added) {
    const Vec3 own = added.GetTransform().Position();
    const std::vector<float> taken = TakenPlaces(added);
    if (taken.empty()) return own;

    const float spacing = PreferenceSettingCom::Values().autoRankValue;
    const Vec3 step = Normalize(RankDir()) * spacing;
    Vec3 place;
    // Rounded up to centimetres, so that a neighbour exactly one step away never counts as too close.
    const auto isTooClose = [&](float x) { return std::ceil(std::abs(x - place.x) * 100) / 100 < spacing; };
    // Only x is compared, so a step that leaves it as it is would never find room.
    while (std::ranges::any_of(taken, isTooClose) && place.x + step.x != place.x) place += step;
    return {place.x, own.y, place.z};
}

Vec3 GetPosClearOf(Vec3 own, std::span<const Vec3> taken, Vec3 step) {
    const float spacing = Length(step);
    if (spacing <= 0) return own;
    Vec3 place = own;
    const auto isTooClose = [&](Vec3 other) { return Distance(other, place) < spacing; };
    // A place keeps at most two steps of the row too close, so the row is clear after twice as many steps as places.
    for (size_t tries = 0; tries <= 2 * taken.size() && std::ranges::any_of(taken, isTooClose); ++tries) place += step;
    return place;
}

Vec3 GetPosByScreenPos(const Camera& camera, bool onGround, Vec2 screenPoint, float distance, Vec3 direction) {
    const Vec2 point = screenPoint - (ToVec2(Screen::Get().size) - ToVec2(camera.PixelSize())) / 2;
    const Vec3 eye = camera.GetTransform().Position();
    if (onGround && direction.y * eye.y <= 0) {
        const Ray ray = camera.ScreenPointToRay(point);
        if (const std::optional<float> reach = Plane{}.Raycast(ray)) return ray.PointAt(*reach) * Vec3{1, 0, 1};
    }
    return camera.ScreenToWorldPoint(ToVec3(point, distance));
}

Vec3 GetCentePos(std::span<const Ref<ArchiveBase>> objects) {
    Vec3 sum;
    for (const Ref<ArchiveBase>& object : objects) sum += object->GetTransform().Position();
    return objects.empty() ? sum : sum / static_cast<float>(objects.size());
}

Bounds CalculateBounds(const Transform& root) {
    const std::vector<Ref<MeshRenderer>> renderers = root.GetComponentsInChildren<MeshRenderer>();
    Bounds all = renderers.empty() ? Bounds{} : renderers.front()->WorldBounds();
    for (const Ref<MeshRenderer>& renderer : renderers) all.Encapsulate(renderer->WorldBounds());
    return all;
}

int GetAllTris(const Transform& root) {
    int triangles = 0;
    for (const Ref<MeshRenderer>& renderer : root.GetComponentsInChildren<MeshRenderer>()) {
        if (renderer->mesh) triangles += renderer->mesh->TriangleCount();
    }
    return triangles;
}

bool IsBoundingBoxInsert(const BoxCorners& a, const BoxCorners& b) {
    const Vec3 overlap = EdgeLengths(a) + EdgeLengths(b) - Abs((a[0] + a[6]) - (b[0] + b[6]));
    return overlap.x > 0 && overlap.y > 0 && overlap.z > 0;
}

}  // namespace KuvoUtils
}  // namespace Kuvo3
