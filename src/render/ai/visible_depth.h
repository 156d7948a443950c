#pragma once

#include <optional>

#include "platform/math/mat4.h"

namespace platform {
class Camera;
class Mesh;
}  // namespace platform

namespace Kuvo3 {

using platform::Mat4;
using platform::Vec4;

/// The nearest and the farthest view depth at which triangles show inside a view volume, in metres. What hides what
/// does not count: a triangle behind another still widens the span.
class VisibleDepth {
public:
    struct Span {
        float nearest, farthest;
    };

    /// `worldToView` takes points into view space, which looks along +z; `viewToClip` is the camera's projection.
    VisibleDepth(const Mat4& worldToView, const Mat4& viewToClip);

    /// The part of each triangle of the mesh that lies inside the volume.
    void Add(const platform::Mesh& mesh, const Mat4& meshToWorld);
    /// One triangle, its corners in view space.
    void AddTriangle(Vec4 a, Vec4 b, Vec4 c);

    /// Empty while no triangle has shown.
    std::optional<Span> Result() const;

    /// What the camera draws of its layers now.
    static std::optional<Span> Of(const platform::Camera& camera);

private:
    Mat4 worldToView_, viewToClip_;
    float nearest_, farthest_;
};

}  // namespace Kuvo3
