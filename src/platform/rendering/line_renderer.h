#pragma once

#include "platform/rendering/renderer.h"

namespace platform {

/// Draws a ribbon through a list of points, turned to face each camera. Width and colour change along its length; the
/// colours reach the material as vertex colours, which "Kuvo/VertexColor" shows.
class LineRenderer final : public Renderer {
public:
    LineRenderer() { castShadows = false; }

    std::vector<Vec3> positions;
    bool worldSpace = true;  ///< Otherwise the positions are local to the object.
    float startWidth = 1;    ///< In metres, whatever the object's scale.
    float endWidth = 1;
    Color startColor = kWhite;
    Color endColor = kWhite;

    /// A new mesh of the ribbon as that camera sees it, in this object's local space.
    Shared<Mesh> Bake(const Camera& camera) const;

    Bounds WorldBounds() const override;
    Shared<const Mesh> MeshFor(const Camera& camera) const override;
    Mat4 MeshToWorld() const override { return {}; }
    uint64_t ShapeFingerprint() const override;
    void Describe(Fields& fields) override;

private:
    Vec3 WorldPoint(Vec3 position) const { return worldSpace ? position : GetTransform().TransformPoint(position); }
    void BuildRibbon(const Camera& camera, Mesh& ribbon) const;

    Shared<Mesh> ribbon_ = MakeShared<Mesh>();
};

}  // namespace platform
