/*
 * Plays the part of a tracking device from a list of scripted planes. Showing or losing a plane
 * changes the tracked map and queues the change in one go; taking the changes hands the queue over
 * and leaves it empty. Queries and anchors look at the tracked map alone, while the scripted list
 * outlives a reset, so that the map can be refilled from it.
 */
#include "platform/ar/ar_session.h"

#include <algorithm>

namespace platform {
namespace {

void Forget(std::vector<ArPlane>& planes, int id) {
    std::erase_if(planes, [id](const ArPlane& plane) { return plane.id == id; });
}

}  // namespace

std::shared_ptr<ScriptedArSession> ScriptedArSession::Floor() {
    auto session = std::make_shared<ScriptedArSession>();
    session->ShowPlane({.id = 1, .pose = {}, .size = {4, 4}});
    session->SetCameraImage(Image(64, 48, {128, 128, 128, 255}));
    return session;
}

void ScriptedArSession::ShowPlane(const ArPlane& plane) {
    Forget(scripted_, plane.id);
    scripted_.push_back(plane);
    // While detection is off the plane is only remembered. If it is not tracked by then,
    // `TakePlaneChanges` reports it as added once detection is on again, provided that
    // `rediscoverAfterReset` is set.
    if (!planeDetection) return;
    // Has to be asked before the assignment below, which inserts the id.
    const bool isKnown = planes_.contains(plane.id);
    planes_[plane.id] = plane;
    (isKnown ? pending_.updated : pending_.added).push_back(plane);
}

void ScriptedArSession::LosePlane(int id) {
    Forget(scripted_, id);
    const auto found = planes_.find(id);
    if (found == planes_.end()) return;
    // A plane that goes before it was ever reported is never reported at all.
    const bool wasReported =
        std::ranges::none_of(pending_.added, [id](const ArPlane& plane) { return plane.id == id; });
    // Comes after the test above, which searches this same list.
    Forget(pending_.added, id);
    Forget(pending_.updated, id);
    if (wasReported) pending_.removed.push_back(found->second);
    planes_.erase(found);
    std::erase_if(anchors_,
                  [id](const ArAnchor& anchor) { return anchor.trackableId == id && !anchor.keepWithoutTrackable; });
}

// What was pending is dropped too, so forgotten planes are not reported as removed. `scripted_`
// stays for rediscovery, and anchor numbers run on, so an old id is not given out again.
void ScriptedArSession::Reset() {
    ++resetCount;
    planes_.clear();
    pending_ = {};
    anchors_.clear();
}

ArPlaneChanges ScriptedArSession::TakePlaneChanges() {
    if (planeDetection && rediscoverAfterReset) {
        for (const ArPlane& plane : scripted_) {
            // `emplace` leaves a tracked plane as it is and is true only for a new id, so a plane
            // is queued here once.
            if (planes_.emplace(plane.id, plane).second) pending_.added.push_back(plane);
        }
    }
    return std::exchange(pending_, {});
}

std::vector<ArPlane> ScriptedArSession::Planes() const {
    std::vector<ArPlane> planes;
    for (const auto& [id, plane] : planes_) planes.push_back(plane);
    return planes;
}

std::vector<ArRaycastHit> ScriptedArSession::Raycast(const Ray& ray) const {
    std::vector<ArRaycastHit> hits;
    for (const auto& [id, plane] : planes_) {
        const Vec3 up = plane.pose.rotation * kUp;
        const std::optional<float> distance = Plane::Through(plane.pose.position, up).Raycast(ray);
        if (!distance) continue;
        const Vec3 point = ray.PointAt(*distance);
        // In the plane's own axes y is the normal, so only x and z need testing, with `size.y`
        // measured along z. On a floor of 4 by 4, a hit at x = 2 counts and one at 2.5 does not.
        const Vec3 local = Inverse(plane.pose.rotation) * (point - plane.pose.position);
        if (std::abs(local.x) > plane.size.x / 2 || std::abs(local.z) > plane.size.y / 2) continue;
        hits.push_back({{point, plane.pose.rotation}, *distance, id});
    }
    std::ranges::sort(hits, {}, &ArRaycastHit::distance);
    return hits;
}

std::optional<ArAnchor> ScriptedArSession::AttachAnchor(int planeId, const Pose& pose) {
    if (!planes_.contains(planeId)) return std::nullopt;
    return anchors_.emplace_back(ArAnchor{nextAnchorId_++, pose, planeId});
}

// With several anchors on one plane, the one attached first is returned.
std::optional<ArAnchor> ScriptedArSession::GetAnchor(int trackableId) const {
    const auto found = std::ranges::find(anchors_, trackableId, &ArAnchor::trackableId);
    if (found == anchors_.end()) return std::nullopt;
    return *found;
}

bool ScriptedArSession::KeepWithoutTrackable(int anchorId) {
    const auto found = std::ranges::find(anchors_, anchorId, &ArAnchor::id);
    if (found == anchors_.end()) return false;
    // Spares the anchor in `LosePlane`; `Reset` clears it all the same.
    found->keepWithoutTrackable = true;
    return true;
}

}  // namespace platform
