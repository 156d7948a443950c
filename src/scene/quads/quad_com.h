#pragma once

#include <optional>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"

namespace platform {
class Texture2D;
}

namespace Kuvo3 {

class ArchiveQuad;

/// Answers the host's commands for picture quads, and keeps the scene's one background quad.
///
/// Every virtual camera stores a background of its own as a node, and the one object shows that of the current camera.
/// Nothing here can be undone.
class QuadCom final : public ComSingleton<QuadCom> {
public:
    /// A quad on the built-in model, not yet placed: follow with `ArchiveQuad::UpdateQuad`.
    Ref<ArchiveQuad> AddNormalQuad(const pb::QuadOperation& msg);

    // ---- The background quad

    /// Empty when there is none.
    Ref<ArchiveQuad> GetBGQuad() const { return bgQuad; }
    /// Makes it, without a picture, when there is none.
    Ref<ArchiveQuad> AddBGQuad();
    /// Deletes the former one. An empty `quad` is ignored.
    void SetBgQuad(Ref<ArchiveQuad> quad);
    void DeleteBgQuad();
    void SetBgQuadActive(bool isActive);

    /// Nothing when there is no background quad, or it is hidden.
    std::optional<pb::ArchiveNode> ArchiveBgQuad();
    /// Rebuilds the background quad and shows it, or without a node hides it.
    void UnpackBgQuadInfo(const std::optional<pb::ArchiveNode>& node);

    /// Hangs a picture before the view at a pose in the world, for augmented reality.
    void SetArQuad(Vec3 position, Quat rotation, float scale, const Shared<Texture2D>& texture);

    // ---- Editing the background: one finger moves it, and two turn or resize it

    bool isEditing = false;

    /// Whether more than `range` of the background would stay in view at that world position.
    bool CheckIsInsideScreen(Vec3 position, float range) const;
    /// Whether the background may take that size.
    bool isScaleAble(Vec3 scale) const;
    /// From a point in the view's rectangle to one on the screen.
    Vec3 CaculateScreenPos(float x, float y) const;
    /// One step of the same editing by mouse: the left button moves, the middle one resizes and the right one turns.
    void HandleMouseEvents();

private:
    /// What a gesture leaves behind, to be spent in the steps after it.
    struct Momentum {
        float amount = 0;  ///< Pixels or degrees per step; never negative.
        float direction = 1;

        void Set(float change);
        /// Takes a fixed share of `base` off the amount.
        void Decay(float base);
        float Signed() const { return amount * direction; }
    };

    void OnCreate() override;
    void FixedUpdate() override;

    void OnQuadOperation(const pb::QuadOperation& msg);
    void OnHasBGQuad();
    void AddIndividual(const pb::QuadOperation& msg);
    void AddBackground(const pb::QuadOperation& msg);
    void SetEditing(bool editing);
    /// The quad that the message's type and index name; empty when there is none.
    Ref<ArchiveQuad> TargetOf(const pb::QuadOperation& msg) const;

    void HandleTouch();
    void StartInertia();
    Routine OneFingerTouch();
    Routine TwoFingerTouch();
    Routine MoveCor();
    Routine RotateCor();

    Vec3 WorldPointUnder(Vec2 screenPoint) const;
    /// Half the view's height as the width, at the picture's proportions: what sizes are judged against.
    Vec2 ReferenceSize() const;
    void GrabAt(Vec2 screenPoint);
    void TryMoveTo(Vec3 position);
    void TryGrow(float metres);
    void Turn(float degrees);
    void RotationStep();
    void ScalingStep();

    Ref<ArchiveQuad> bgQuad;

    Vec3 offset;  // From the background's centre to where it was grabbed.
    Vec2 oldMousePos;
    Momentum moveAcceleration[2], rotateAcceleration, scaleAcceleration;
    RoutineHandle touchCor, rotateCor, moveCor;
};

/// Registers the templates "kuvo3/Quad/Quad", "Shader/Painting/Quad3D" and "Shader/Painting/QuadUI".
void RegisterQuadTemplates();

}  // namespace Kuvo3
