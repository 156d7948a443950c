#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class Material;
class Mesh;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace platform

namespace Kuvo3 {

/// Shows a scene object as a wireframe, over its own materials or without them.
///
/// Every renderer of the object gets a companion, a child that draws a copy of its mesh with the wireframe material. To
/// let that material find the edges, the vertices of the copy are painted so that the corners of a triangle are red,
/// green and blue where its neighbours allow; the object's own mesh, which others may share, keeps its colours. The
/// object's own renderers stay and are switched apart from the companions.
class WireFrameEff final : public Component {
public:
    static constexpr std::string_view kMaterial = "Shader/Wireframe/CrossPlatformWireframeMat";
    static constexpr std::array<Color, 3> _COLORS{Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};

    Shared<Material> wf;                 ///< Made by the first `Init`, and kept.
    std::vector<Ref<SceneObject>> objs;  ///< The companions that the last `Init` made.
    Ref<SceneObject> target;
    std::vector<Ref<Renderer>> origins;  ///< The object's own renderers, in the order they were given companions.

    /// Gives every renderer below `target` that shows whenever the target does a wireframe companion, skipping the
    /// handles of the rig; a target that is hidden now gets its lines all the same. The companions are shown with
    /// `eff`, and the renderers they copy are switched on with `matActive`.
    void Init(SceneObject& target, bool eff, bool matActive);
    void SetEffActive(bool b);
    void SetOriginMatActive(bool b);
    /// Gives companions to the renderers that have come below the target since, such as those of a piece of clothing
    /// put on, in the look that the rest has, and forgets those that have gone.
    void TakeInNewRenderers();

    /// One colour per vertex: each triangle, taken in sorted order, gives its uncoloured corners the colours that its
    /// coloured ones leave free. A vertex that no triangle uses is red.
    static std::vector<Color> _SortedColoring(const Mesh& mesh);
    /// The triples of the list, each sorted, in the order of the list. A short tail is dropped.
    static std::vector<std::array<uint32_t, 3>> _GetSortedTriangles(std::span<const uint32_t> triangles);

    /// A copy of the object, such as that of an imported prop, has copies of the companions, and switches those.
    void Describe(Fields& fields) override;

private:
    /// A skinned companion and the renderer it copies, whose shapes it takes on.
    struct ShapeTwin {
        Ref<SkinnedMeshRenderer> source, twin;
        void Describe(Fields& fields);
    };

    /// The companions of skinned renderers take on their sources' shapes, such as a face's expression, each frame.
    void LateUpdate() override;
    /// For each renderer that shows with the target and that `wanted` accepts.
    void MakeCompanions(const std::function<bool(const Renderer&)>& wanted, bool eff, bool matActive);
    void MakeCompanion(Renderer& source, const Shared<Mesh>& shared, bool eff, bool matActive);

    std::vector<ShapeTwin> shapeTwins_;
    // The look last asked for: whether the companions show, and whether the object's own renderers do.
    bool linesShown_ = false, ownShown_ = true;
};

/// The wireframe material.
void RegisterWireframeResources();

}  // namespace Kuvo3
