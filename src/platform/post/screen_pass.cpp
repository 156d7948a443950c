/*
 * Lends out a shader's kept material for a scope, and picks the targets that passes draw into.
 * Textures set through a pass are noted in state that passes of the same shader share, so if two
 * of them overlap, the first to end clears the textures of both. Outputs go to the camera's own
 * target where possible, and otherwise to scratch targets.
 */
#include "platform/post/screen_pass.h"

namespace platform::post {

ScreenPass::~ScreenPass() {
    for (const Name name : state_.textures) state_.material.SetTexture(name, nullptr);
    state_.textures.clear();
}

void ScreenPass::Set(Name name, Shared<Texture> texture) {
    state_.textures.push_back(name);
    state_.material.SetTexture(name, std::move(texture));
}

void ScreenPass::SetDepth(const Picture& picture) {
    const Mat4& p = picture.projection;
    Set("_SceneDepth"_name, picture.depth);
    Set("_DepthProjection"_name, Vec4{p[2].z, p[3].z, p[2].w, p[3].w});
    // An off-centre perspective projection keeps its shift in `p[2]` and an orthographic one in
    // `p[3]`; the other is zero, so the sum serves both.
    Set("_PlaneProjection"_name, Vec4{p[0].x, p[1].y, p[2].x + p[3].x, p[2].y + p[3].y});
}

bool ScreenPass::Enable(Name keyword, bool on) {
    state_.material.SetKeyword(keyword, on);
    return on;
}

Shared<RenderTarget> TakeScratch(Vec2Int size, PixelFormat format, int divisor) {
    // Rounds up: 1081 halved gives 541, and a positive size never becomes 0.
    const Vec2Int reduced{(size.x + divisor - 1) / divisor, (size.y + divisor - 1) / divisor};
    return RenderTarget::Take({.size = reduced, .format = format}, "Post");
}

namespace {

const Shared<RenderTarget>& OwnTarget(const CameraFrame& frame) {
    return frame.camera.target ? frame.camera.target : Gpu::ScreenTarget();
}

/// Whether a pass may draw into the camera's own target and the passes after it read from there as from a scratch one.
bool CanDrawInto(const RenderTarget& own, const CameraFrame& frame) {
    // A pass must not draw into the picture that it reads.
    return &own != frame.color.get() && own.filter == Filter::Bilinear && own.wrap == Wrap::Clamp;
}

}  // namespace

Shared<RenderTarget> OutputOf(const CameraFrame& frame) {
    const Shared<RenderTarget>& own = OwnTarget(frame);
    return CanDrawInto(*own, frame) ? own : TakeScratch(own->Size(), own->Format());
}

Shared<RenderTarget> OutputLike(const CameraFrame& frame) {
    const Shared<RenderTarget>& own = OwnTarget(frame);
    const bool alike = own->Format() == frame.color->Format() && own->Size() == frame.color->Size();
    return alike && CanDrawInto(*own, frame) ? own : TakeScratchLike(*frame.color);
}

void MergeLayer(const Shared<RenderTarget>& layer, Merge merge, const Picture& picture) {
    auto pass = ScreenPass::Of<"Post/MergeLayer">();
    pass.SetDepth(picture);
    const auto smooth = TakeScratchLike(*layer);
    pass.Draw(layer, smooth);
    // Pass 0 has smoothed the layer; the values of `Merge` are the indices of the passes that
    // blend it.
    pass.Draw(smooth, picture.color, static_cast<int>(merge));
}

}  // namespace platform::post
