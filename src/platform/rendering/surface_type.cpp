/*
 * Turns a surface type or a toon preset number into material settings. Both setters look up a
 * constant state and pass it to one helper, which writes every field of it, so no blend, depth or
 * queue setting of an earlier type lingers.
 */
#include "platform/rendering/surface_type.h"

#include "platform/graphics/render_state.h"

namespace platform {
namespace {

constexpr int kCutoutQueue = 2450;

struct SurfaceState {
    bool cutout, blend, depthWrite;
    int queue;
};

constexpr SurfaceState kOpaque{false, false, true, kOpaqueQueue};
constexpr SurfaceState kCutout{true, false, true, kCutoutQueue};
constexpr SurfaceState kTransparent{false, true, false, kTransparentQueue};

/// A surface that blends but writes depth goes straight after the sky, which it must blend with, unless it asks for
/// the queue of the transparent ones.
constexpr int kAfterSky = kLastOpaqueQueue + 1;

// The position is the preset number, so the order must stay: preset 7, say, cuts out, blends,
// writes depth and has an outline.
constexpr struct {
    SurfaceState state;
    bool outline;
} kToonPresets[] = {
    {kOpaque, true},
    {kOpaque, false},
    {{false, true, true, kAfterSky}, true},
    {kTransparent, false},
    {{false, true, true, kAfterSky}, false},
    {kCutout, true},
    {kCutout, false},
    {{true, true, true, kAfterSky}, true},
    {{true, true, false, kTransparentQueue}, false},
    {{true, true, true, kAfterSky}, false},
    {{false, true, true, kTransparentQueue}, true},
    {{false, true, true, kTransparentQueue}, false},
    {{true, true, true, kTransparentQueue}, true},
    {{true, true, true, kTransparentQueue}, false},
};

// The shaders multiply their colours by alpha themselves.
void Apply(Material& material, const SurfaceState& state) {
    material.SetFloat("_AlphaClip", state.cutout);
    material.SetFloat("_SrcBlend", static_cast<float>(BlendFactor::One));
    // At alpha 0.25 a blending surface keeps 0.75 of what lies behind it; the others replace it.
    material.SetFloat("_DstBlend", static_cast<float>(state.blend ? BlendFactor::OneMinusSrcAlpha : BlendFactor::Zero));
    material.SetFloat("_ZWrite", state.depthWrite);
    material.SetQueue(state.queue);
}

}  // namespace

void SetSurfaceType(Material& material, SurfaceType type) {
    // Listed in the order of the enum's values, which serve as indices.
    Apply(material, At(std::array{kOpaque, kCutout, kTransparent}, static_cast<int>(type)));
}

void SetToonSurfacePreset(Material& material, int preset) {
    // Looked up first, so a bad preset throws before the material changes.
    const auto& [state, outline] = At(kToonPresets, preset);
    Apply(material, state);
    material.SetFloat("_Outline", outline);
    material.SetFloat("_SurfaceTypePreset", static_cast<float>(preset));
}

}  // namespace platform
