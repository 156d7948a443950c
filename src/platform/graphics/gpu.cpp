/*
 * Keeps the drawing state of a runtime and turns public calls into calls to the `gl` layer.
 * `TargetScope` pushes a view onto a stack and pops it at its end; `Clear` and `DrawMesh` act on
 * the topmost view, while `Blit` makes a view of its own and leaves the stack alone. While drawing
 * is switched off, these calls return before they reach the device, but the checks that come first
 * still throw.
 */
#include "platform/graphics/gpu.h"

#include "platform/base/engine_local.h"
#include "platform/device/screen.h"
#include "platform/graphics/gl/device.h"
#include "platform/graphics/gpu_objects.h"

namespace platform::Gpu {
namespace {

constexpr int kMaxSizeWithoutDevice = 16384;
// Pass indices within "Hidden/Copy", which must match the order of its passes.
constexpr int kScalingPass = 0, kExactPass = 1;

struct State {
    bool enabled = true;
    Properties globals;
    Shared<RenderTarget> screen;
    std::vector<gl::View> views;
};

/// One triangle that covers the viewport: two would shade the pixels along their seam twice.
struct Blitter {
    Blitter() {
        // The long edge, from (-1, 3) to (3, -1), runs through the corner (1, 1), so the whole
        // viewport is covered. The coordinates follow uv = (position + 1) / 2, which gives exactly
        // 1 at that corner.
        cover.positions = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
        cover.uvs = {{0, 0}, {0, 2}, {2, 0}};
        cover.subMeshes = {{{0, 1, 2}}};
    }

    Mesh cover;
    Material copy{"Hidden/Copy"};
};

// The reference points into a vector, so it holds only until a scope opens or closes.
const gl::View& CurrentView() {
    const auto& views = EngineLocal<State>().views;
    if (views.empty()) throw Error("There is no render target to draw into");
    return views.back();
}

}  // namespace

void SetEnabled(bool enabled) { EngineLocal<State>().enabled = enabled; }
bool IsEnabled() { return EngineLocal<State>().enabled; }

int MaxTextureSize() { return IsEnabled() ? gl::MaxTextureSize() : kMaxSizeWithoutDevice; }

const Shared<RenderTarget>& ScreenTarget() {
    Shared<RenderTarget>& screen = EngineLocal<State>().screen;
    const Vec2Int size = Screen::Get().size;
    // A change of size replaces the target in its slot. Callers that keep the returned reference
    // see the new target; those that copied the pointer keep the old one alive.
    if (!screen || screen->Size() != size) screen = RenderTarget::Take({.size = size, .depth = true}, "Screen");
    return screen;
}

TargetScope::TargetScope(Shared<RenderTarget> target, const Mat4& view, const Mat4& projection,
                         std::optional<Rect> viewport) {
    EngineLocal<State>().views.emplace_back(std::move(target), view, projection, viewport);
}

// Pops whatever is on top, so scopes must end in the reverse order of their start, as local
// variables do.
TargetScope::~TargetScope() { EngineLocal<State>().views.pop_back(); }

Properties& Globals() { return EngineLocal<State>().globals; }

void Clear(std::optional<Color> color, bool depth) {
    const gl::View& view = CurrentView();
    if (IsEnabled()) gl::Clear(view, color, depth);
}

void DrawMesh(const Mesh& mesh, const Mat4& localToWorld, const Material& material, const DrawOptions& options) {
    // Comes before the check below, so that drawing outside a scope throws even when drawing is
    // switched off.
    const gl::View& view = CurrentView();
    if (!IsEnabled()) return;
    // The property lists run from the most specific to the most general: the overrides of this
    // call, which may be null, then the material, then the globals.
    gl::Draw(view, {.mesh = mesh,
                    .subMesh = options.subMesh,
                    .localToWorld = localToWorld,
                    .pass = options.pass,
                    .inputs = {material.GetShader()->Source(), {options.overrides, &material, &Globals()}},
                    .shader = *material.GetShader(),
                    .scissor = options.scissor});
}

void Blit(const Shared<Texture>& source, const Shared<RenderTarget>& destination) {
    if (!source) throw Error("There is no texture to copy into \"{}\"", destination->name);
    if (source == destination || !IsEnabled()) return;
    const bool sameSize = source->Size() == destination->Size();
    if (sameSize && gl::TryCopy(*source, *destination)) return;
    // Reached when the sizes differ or the direct copy was refused. From 256 to 128 pixels a side
    // the scaling pass runs, from 256 to 256 the exact one.
    Blit(source, destination, EngineLocal<Blitter>().copy, sameSize ? kExactPass : kScalingPass);
}

void Blit(const Shared<Texture>& source, const Shared<RenderTarget>& destination, const Material& material, int pass,
          const Properties* overrides) {
    const gl::View view(destination, {}, {}, std::nullopt);
    if (!IsEnabled()) return;
    // A draw that samples the texture it writes to has undefined results, so the pass reads a
    // copy. The copy takes over filter and wrap to be sampled alike, and as it differs from
    // `destination`, the nested call does not come back here.
    if (source == destination) {
        const auto copy = RenderTarget::Take({destination->Size(), destination->Format()}, destination->name);
        copy->filter = source->filter;
        copy->wrap = source->wrap;
        Blit(source, copy);
        return Blit(copy, destination, material, pass, overrides);
    }
    gl::Draw(view, {.mesh = EngineLocal<Blitter>().cover,
                    .localToWorld = {},
                    .pass = pass,
                    .inputs = {material.GetShader()->Source(), {overrides, &material, &Globals()}, source.get()},
                    .shader = *material.GetShader(),
                    .isBlit = true});
}

void EndFrame() { gl::EndFrame(); }

int64_t LiveObjectCount() { return gl::LiveObjectCount(); }

LiveObjects LiveObjectCounts() { return gl::LiveObjectCounts(); }

}  // namespace platform::Gpu
