#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/engine_local.h"
#include "platform/image/image.h"
#include "platform/math/mat4.h"
#include "platform/math/shapes.h"

namespace platform {

/// A flat surface that the session has found. Its up direction is the rotation's y, and it spans `size` along the
/// rotation's x and z, centred on the position.
struct ArPlane {
    int id = 0;
    Pose pose;
    Vec2 size{1, 1};
};

/// Where a ray met a plane, facing as the plane does.
struct ArRaycastHit {
    Pose pose;
    float distance = 0;  ///< Along the ray.
    int trackableId = 0;
};

/// A fixed point in the world that the session keeps in place while it tracks.
struct ArAnchor {
    int id = 0;
    Pose pose;
    int trackableId = 0;                ///< The plane that it is attached to.
    bool keepWithoutTrackable = false;  ///< Stays when that plane is no longer tracked.
};

/// What the planes did since the last look.
struct ArPlaneChanges {
    std::vector<ArPlane> added, updated, removed;

    bool IsEmpty() const { return added.empty() && updated.empty() && removed.empty(); }
};

/// The depth information that the scene asks the session to hide itself behind.
struct ArOcclusion {
    bool environmentDepth = false;
    bool humanDepth = false;
    bool humanStencil = false;
    bool preferEnvironment = false;  ///< Over people, where only one of them can be had.
};

/// Augmented reality: the device finds surfaces in the camera's picture and keeps track of them. Positions are in the
/// world of the scene. Main thread only.
class ArSession {
public:
    virtual ~ArSession() = default;

    /// Forgets the planes and the anchors, and starts to look for surfaces afresh.
    virtual void Reset() = 0;
    /// Stops and resumes reporting planes. While off, none is added or changed.
    virtual void SetPlaneDetection(bool on) = 0;
    virtual void SetOcclusion(const ArOcclusion& occlusion) = 0;

    /// Hands over, once, what the planes have done since the last call.
    virtual ArPlaneChanges TakePlaneChanges() = 0;
    /// The planes that are tracked now.
    virtual std::vector<ArPlane> Planes() const = 0;
    /// Hits on the tracked planes within their size, nearest first.
    virtual std::vector<ArRaycastHit> Raycast(const Ray& ray) const = 0;

    /// Anchors a point to a tracked plane; nothing when there is no such plane.
    virtual std::optional<ArAnchor> AttachAnchor(int planeId, const Pose& pose) = 0;
    /// The anchor attached to that plane, if any.
    virtual std::optional<ArAnchor> GetAnchor(int trackableId) const = 0;
    /// Marks an anchor to outlive its plane; false for an unknown one.
    virtual bool KeepWithoutTrackable(int anchorId) = 0;

    /// The latest picture of the device's camera, bottom row first; nothing while none is available.
    virtual std::optional<Image> LatestCameraImage() = 0;
};

/// A session that tells what it is told: planes, an image and nothing more. It stands in for a device on machines
/// that have none, and lets tests script what a device would see.
class ScriptedArSession final : public ArSession {
public:
    /// One floor of 4 by 4 metres at the origin, found at once, and a grey camera picture.
    static std::shared_ptr<ScriptedArSession> Floor();

    // ---- What the script does

    /// Reported as added, or as updated when a plane with that id is tracked already.
    void ShowPlane(const ArPlane& plane);
    /// Reported as removed; an unknown id does nothing.
    void LosePlane(int id);
    void SetCameraImage(std::optional<Image> image) { image_ = std::move(image); }

    int resetCount = 0;  ///< How often `Reset` was called.
    bool planeDetection = true;
    ArOcclusion occlusion;

    /// Those that `Reset` forgets come back with the next call, as a device finds the same floor again.
    bool rediscoverAfterReset = true;

    // ---- ArSession

    void Reset() override;
    void SetPlaneDetection(bool on) override { planeDetection = on; }
    void SetOcclusion(const ArOcclusion& request) override { occlusion = request; }
    ArPlaneChanges TakePlaneChanges() override;
    std::vector<ArPlane> Planes() const override;
    std::vector<ArRaycastHit> Raycast(const Ray& ray) const override;
    std::optional<ArAnchor> AttachAnchor(int planeId, const Pose& pose) override;
    std::optional<ArAnchor> GetAnchor(int trackableId) const override;
    bool KeepWithoutTrackable(int anchorId) override;
    std::optional<Image> LatestCameraImage() override { return image_; }

    const std::vector<ArAnchor>& Anchors() const { return anchors_; }

private:
    std::map<int, ArPlane> planes_;
    std::vector<ArPlane> scripted_;  // Every plane ever shown and not lost, for rediscovery.
    ArPlaneChanges pending_;
    std::vector<ArAnchor> anchors_;
    std::optional<Image> image_;
    int nextAnchorId_ = 1;
};

/// The AR device of the machine. A host puts in its own; until then, a scripted floor. Never null.
struct ArDevices {
    static ArDevices& Get() { return EngineLocal<ArDevices>(); }
    std::shared_ptr<ArSession> session = ScriptedArSession::Floor();
};

}  // namespace platform
