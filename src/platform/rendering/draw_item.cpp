/*
 * Draws one shader pass of an item with as little shader code as its properties need. Every
 * property value is looked up in the renderer's overrides first and then in the material, so an
 * override also decides which code is left out and how wide the outline is.
 */
#include "platform/rendering/draw_item.h"

#include "platform/base/scoped.h"
#include "platform/graphics/gpu.h"

namespace platform {
namespace {

/// A keyword that is on while a property is empty or zero. They all take code away, so a material that is drawn by
/// other means, without them, looks the same.
struct Shortcut {
    Name property, keyword;
};

const Shortcut kShortcuts[] = {{"_BaseMap", "NO_BASE_MAP"},       {"_MainTex", "NO_MAIN_TEXTURE"},
                               {"_BumpMap", "NO_NORMAL_MAP"},     {"_AlphaClip", "NO_ALPHA_CLIP"},
                               {"_DstBlend", "NO_BLENDING"},      {"_SphereMulTex", "NO_SPHERE_MULTIPLY"},
                               {"_SphereAddTex", "NO_SPHERE_ADD"}};

const Name kOutline = "_Outline", kOutlineSwitch = "_OutlineSwitch", kOutlineWidth = "_OutlineWidth";

}  // namespace

const Properties& DrawItem::SourceOf(Name property) const {
    if (renderer->overrides.Has(property)) return renderer->overrides;
    return *material;
}

float DrawItem::OwnOutlineWidth() const {
    if (!material->GetShader()->FindPass(kOutlinePass)) return 0;
    // A switch counts only if the material itself has it; its value may still come from the
    // overrides.
    if (material->Has(kOutline) && GetFloat(kOutline) == 0) return 0;
    if (material->Has(kOutlineSwitch) && GetFloat(kOutlineSwitch) <= 0) return 0;
    return std::max(GetFloat(kOutlineWidth), 0.0f);
}

void DrawItem::DrawPass(int pass, std::optional<Rect> scissor) const {
    Properties& globals = Gpu::Globals();
    // Keywords are global state: left on, they would take code away from whatever is drawn next.
    const ScopeExit switchOff([&] {
        for (const Shortcut& shortcut : kShortcuts) globals.SetKeyword(shortcut.keyword, false);
    });
    for (const auto& [property, keyword] : kShortcuts) {
        const Properties& source = SourceOf(property);
        // Both readings must be empty: `_AlphaClip` at 1 keeps its code, and so does a texture
        // that is set.
        globals.SetKeyword(keyword, source.GetFloat(property) == 0 && !source.GetTexture(property));
    }
    Gpu::DrawMesh(*mesh, meshToWorld, *material,
                  {.subMesh = subMesh, .pass = pass, .overrides = &renderer->overrides, .scissor = scissor});
}

}  // namespace platform
