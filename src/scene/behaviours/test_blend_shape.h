#pragma once

#include <span>
#include <string_view>

#include "core/prelude.h"

namespace platform {
class Renderer;
}

namespace Kuvo3 {

/// Rescales blend shapes. As a component it is a developer's aid: the C key compares two meshes vertex by vertex.
class TestBlendShape final : public Component {
public:
    /// Multiplies the position offsets of the named shapes, and drops frames and shapes that move no vertex. The mesh
    /// itself changes, for all who share it. Unknown names, and a renderer without a mesh, are passed over.
    static void RebuildBlendShape(Renderer& target, std::span<const std::string_view> names, float scale);

    Ref<Renderer> target, targetB;

    /// Logs each pair of vertices, and then how many differ.
    void Compare() const;

    void Describe(Fields& fields) override;

private:
    void Update() override;
};

}  // namespace Kuvo3
