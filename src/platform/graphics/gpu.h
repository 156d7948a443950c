#pragma once

#include <optional>

#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"

/// Drawing, one call at a time and in call order. The first call makes the context. Main thread only.
namespace platform::Gpu {

/// Switched off, as for tests and benchmarks that need no picture, no context is made: draw calls do nothing and
/// targets read as transparent black.
void SetEnabled(bool enabled);
bool IsEnabled();

/// The target that stands for the screen, always at the screen's size. A window or the host shows it.
const Shared<RenderTarget>& ScreenTarget();

/// Directs draw calls into a target, through a view and a projection, until the end of the scope.
class [[nodiscard]] TargetScope {
public:
    explicit TargetScope(Shared<RenderTarget> target, const Mat4& view = {}, const Mat4& projection = {});
    ~TargetScope();
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
};

/// Values that every shader sees unless its material or the draw call has its own: lights, shadow maps, ambient light.
Properties& Globals();

void Clear(std::optional<Color> color, bool depth = true);

struct DrawOptions {
    int subMesh = 0;
    int pass = 0;
    const Properties* overrides = nullptr;
    std::optional<Rect> scissor;  ///< In pixels of the target.
};
void DrawMesh(const Mesh& mesh, const Mat4& localToWorld, const Material& material, const DrawOptions& options = {});

/// Fills `destination` with `source`, converting size and format with the source's filter.
void Blit(const Shared<Texture>& source, const Shared<RenderTarget>& destination);

/// Runs a pass of `material` over all of `destination`, with `source`, if there is one, as "_MainTex".
void Blit(const Shared<Texture>& source, const Shared<RenderTarget>& destination, const Material& material,
          int pass = 0);

}  // namespace platform::Gpu
