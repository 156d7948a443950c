#pragma once

#include "platform/rendering/renderer.h"

namespace platform {

/// One sub-mesh of a renderer with one material.
struct DrawItem {
    Ref<Renderer> renderer;
    Shared<const Mesh> mesh;
    Shared<Material> material;
    Mat4 meshToWorld;
    Bounds bounds;  ///< Of the whole renderer, in the world.
    int subMesh = 0;
    int queue = 0;

    /// Where its shader gets that property from: the renderer's overrides or else the material.
    const Properties& SourceOf(Name property) const;
    float GetFloat(Name property) const { return SourceOf(property).GetFloat(property); }

    /// The width of the outline that its shader's "Outline" pass draws around it; 0 when it draws none.
    float OwnOutlineWidth() const;

    /// Draws one pass into the current target, without the shader code for maps and cut-outs that it does not have.
    void DrawPass(int pass, std::optional<Rect> scissor = {}) const;
};

/// The pass of a shader that draws an outline around what it shades, as wide as `_OutlineWidth` says.
inline constexpr std::string_view kOutlinePass = "Outline";

/// The pass of a shader that draws into shadow maps and never into the picture. Without one, it casts no shadow.
inline constexpr std::string_view kShadowPass = "Shadow";
/// The pass of a shader that writes the depth of the solid parts of a surface that blends without writing depth, drawn
/// for such surfaces only. A shader puts it before the passes that it goes with.
inline constexpr std::string_view kSolidDepthPass = "SolidDepth";

}  // namespace platform
