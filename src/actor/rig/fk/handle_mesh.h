#pragma once

#include "core/prelude.h"
#include "platform/geometry/mesh.h"

// The shapes of bone handles. A template lies along +z from the origin, and a vertex's z says which part it belongs to.

namespace KuvoLab {

/// The part of a handle that leads to one child bone, in the bone's own space.
struct HandleSegment {
    Vec3 direction;
    float length = 0;
    bool isOffset = true;  ///< A tube keeps clear of its joint, as it always does of the child's.
};

/// Two round ends, which a segment pulls apart.
Shared<Mesh> MakeTubeTemplate();
/// Two pyramids that share a waist. The corners of each face are red, green and blue, by which a shader finds its
/// edges.
Shared<Mesh> MakeFacetedTemplate();

/// A tube up to four fifths of the way.
void AddTube(Mesh& handle, const Mesh& tube, const HandleSegment& segment, float thickness);
/// From the joint to the child, with a waist whose size and place depend on `thickness` alone.
void AddFacetedBone(Mesh& handle, const Mesh& bone, const HandleSegment& segment, float thickness);

}  // namespace KuvoLab
