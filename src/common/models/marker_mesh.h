#pragma once

#include "core/prelude.h"
#include "platform/geometry/mesh.h"

namespace Kuvo3 {

/// Joins simple shapes into the model of something that has no looks of its own, such as a camera or a light. The
/// colours are in the vertices, for "Kuvo/VertexColor", so the model looks the same however the scene is lit.
class MarkerMesh {
public:
    /// `Modelled` paints faces lighter as they turn upwards.
    enum class Shading { Flat, Modelled };

    explicit MarkerMesh(Color color, Shading shading = Shading::Flat) : color(color), shading_(shading) {}

    Color color;  ///< Of what is added from now on.

    /// A shape of one sub-mesh, with normals.
    void Add(const Mesh& shape, const Pose& pose = {});
    void AddRod(Vec3 from, Vec3 to, float radius);
    /// A hoop about the z axis.
    void AddRing(Vec3 centre, float radius, float wireRadius);

    Shared<Mesh> Finish() const { return MakeShared<Mesh>(mesh_); }

private:
    Shading shading_;
    Mesh mesh_;
};

}  // namespace Kuvo3
