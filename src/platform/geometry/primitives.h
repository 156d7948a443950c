#pragma once

#include "platform/geometry/mesh.h"

// Simple shapes with normals, tangents and texture coordinates, in one sub-mesh and centred on the origin unless said
// otherwise. Every call makes a new mesh. Round shapes stand along y, and a texture wraps once around them.

namespace platform {

/// A rectangle in the xy plane that faces -z, towards a camera that looks along +z.
Shared<Mesh> MakeQuadMesh(Vec2 size = {1, 1});

/// A grid of `cells` by `cells` in the xz plane that faces up.
Shared<Mesh> MakePlaneMesh(Vec2 size = {10, 10}, int cells = 10);

/// Every face shows the whole texture.
Shared<Mesh> MakeCubeMesh(Vec3 size = kOne);

Shared<Mesh> MakeSphereMesh(float radius = 0.5f, int segments = 32);
Shared<Mesh> MakeCylinderMesh(float radius = 0.5f, float height = 2, int segments = 32);

/// `height` includes the round ends.
Shared<Mesh> MakeCapsuleMesh(float radius = 0.5f, float height = 2, int segments = 32);

/// Its base lies at the origin and its tip at `height`.
Shared<Mesh> MakeConeMesh(float radius = 0.5f, float height = 1, int segments = 32);

}  // namespace platform
