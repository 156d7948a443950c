#pragma once

#include <optional>

#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"

/// Drawing, one call at a time and in call order. The first call makes the context. Main thread only.
namespace platform::Gpu {

/// Switched off, as for tests and benchmarks that need no picture, no context is made: draw calls do nothing and
/// targets read as transparent black. Each runtime starts with it on.
void SetEnabled(bool enabled);
bool IsEnabled();

/// The longest side that a texture or a target may have.
int MaxTextureSize();

/// The target that stands for the screen, always at the screen's size. A window or the host shows it.
const Shared<RenderTarget>& ScreenTarget();

/// Directs draw calls into a target, through a view and a projection, until the end of the scope. Scopes
/// nest. A `viewport`, in pixels, confines drawing and clearing to a part of the target.
class [[nodiscard]] TargetScope {
public:
    explicit TargetScope(Shared<RenderTarget> target, const Mat4& view = {}, const Mat4& projection = {},
                         std::optional<Rect> viewport = {});
    ~TargetScope();
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
};

/// Values that every shader sees unless its material or the draw call has its own: lights, shadow maps, ambient light.
Properties& Globals();

/// Fills the viewport with a colour, given as a picker shows it, and its depth with the far plane's.
void Clear(std::optional<Color> color, bool depth = true);

struct DrawOptions {
    int subMesh = 0;
    int pass = 0;
    const Properties* overrides = nullptr;
    std::optional<Rect> scissor;  ///< In pixels of the target.
};
/// Throws outside a `TargetScope`, for a sub-mesh or pass that does not exist, and for a mesh that is not valid.
void DrawMesh(const Mesh& mesh, const Mat4& localToWorld, const Material& material, const DrawOptions& options = {});

/// Fills `destination` with `source`, converting size and format with the source's filter.
void Blit(const Shared<Texture>& source, const Shared<RenderTarget>& destination);

/// Runs a pass of `material` over all of `destination`, with `source`, if there is one, as "_MainTex". Nothing
/// is culled or depth-tested. The two may be the same target.
void Blit(const Shared<Texture>& source, const Shared<RenderTarget>& destination, const Material& material,
          int pass = 0, const Properties* overrides = nullptr);

/// Releases what has died since the last call, and pooled targets that have lain idle. The runtime calls it.
void EndFrame();

}  // namespace platform::Gpu
