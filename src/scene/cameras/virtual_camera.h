#pragma once

#include <span>

#include "core/prelude.h"
#include "messages/Operation.pb.h"
#include "platform/math/shapes.h"

namespace Kuvo3 {

class ArchiveCamera;

/// From the target point towards a camera that has this view; zero for `DefaultView`.
Vec3 ShortcutViewDirection(pb::ShortcutViewType type);

/// Moves the camera on its object to a shortcut view, or so that a set of objects fills the picture.
class VirtualCamera final : public Component {
public:
    using Objects = std::span<const Ref<Transform>>;

    /// A part of an actor's body, and where that actor faces.
    struct BodyPart {
        Bounds box;
        Vec3 direction;
    };

    bool ignoreQua = false;  ///< Framing moves the camera without turning it.
    float defaultBoxDisScale = 1.2f;
    float newBoxDisScale = 0.5f;  ///< Closer, for a single actor and for the character edit mode.

    ArchiveCamera& archive() const;

    /// The current camera glides there, and first takes what is selected for its target point. Any other jumps.
    void SetCameraAngle(pb::ShortcutViewType angleType, ArchiveCamera& ac);
    /// The pose of that view, at the camera's present distance from its target point.
    Pose GetNewPosAndRotate(pb::ShortcutViewType angleType) const;

    /// Frames the objects, or the nearest face or hand among them, and records the move when it ends.
    void UpdateCameraBoxSelect(pb::UpdateBoxShow::ShowType sType, Objects boxSelectList);
    /// Frames the objects so that they fill the view and show whole; records the move too.
    void FrameClosely(Objects objects);

    /// The one that lies nearest to the line of sight. Objects without a rig are passed over, and when none is left
    /// the box is empty and at the origin.
    BodyPart GetNearestHead(Objects boxSelectList) const;
    BodyPart GetNearestLeftHead(Objects boxSelectList) const;
    BodyPart GetNearestRightHead(Objects boxSelectList) const;

private:
    void Frame(const Bounds& box, float distanceScale);
    /// Brings the camera to `distance` from `centre`, looking at it.
    void FrameAt(Vec3 centre, float distance);
    /// In degrees, vertically: the view's, for the camera in use.
    float ViewFieldOfView();
};

}  // namespace Kuvo3
