/*
 * Hands out textures to draw into, whose device storage is borrowed from gl::Surface and can be
 * taken late. Take builds the object through TakeOnFirstUse and then touches SurfaceOf to get the
 * storage at once; otherwise the first SurfaceOf call does so, and the destructor gives it back.
 * Reading goes through ConvertedTo, which blits into a second target when the formats differ.
 */
#include "platform/graphics/render_target.h"

#include "platform/graphics/gl/surface.h"
#include "platform/graphics/gpu.h"

namespace platform {

RenderTarget::RenderTarget(const TargetDescription& description)
    : Texture(Kind::Target, description.size, description.format), description_(description) {
    wrap = depth_.wrap = Wrap::Clamp;
}

RenderTarget::~RenderTarget() {
    if (surface_) gl::Surface::GiveBack(std::move(surface_));
}

Shared<RenderTarget> RenderTarget::Take(const TargetDescription& description, std::string name) {
    Shared<RenderTarget> target = TakeOnFirstUse(description, std::move(name));
    if (Gpu::IsEnabled()) SurfaceOf(*target);
    return target;
}

Shared<RenderTarget> RenderTarget::TakeOnFirstUse(const TargetDescription& description, std::string name) {
    const Vec2Int size = description.size;
    if (const int limit = Gpu::MaxTextureSize(); std::min(size.x, size.y) < 1 || std::max(size.x, size.y) > limit) {
        throw Error("Render target \"{}\" cannot be {} by {} pixels: a side must be 1 to {}", name, size.x, size.y,
                    limit);
    }
    // The constructor is private, which std::make_shared could not reach.
    const Shared<RenderTarget> target = std::shared_ptr<RenderTarget>(new RenderTarget(description));
    target->name = std::move(name);
    return target;
}

gl::Surface& RenderTarget::SurfaceOf(const Texture& texture) {
    // A depth view has no storage of its own, so it leads to the surface of its owner.
    const RenderTarget& target = texture.GetKind() == Kind::TargetDepth ? static_cast<const DepthView&>(texture).owner
                                                                        : static_cast<const RenderTarget&>(texture);
    if (!target.surface_) target.surface_ = gl::Surface::Take(target.description_);
    return *target.surface_;
}

void RenderTarget::MarkDrawn() {
    MarkChanged();
    // The depth view is a texture with its own version; unmarked, users of the depth would see no
    // change.
    depth_.MarkChanged();
}

Shared<Texture> RenderTarget::DepthTexture() const {
    if (!description_.depth && format_ != PixelFormat::Depth) return nullptr;
    // The aliasing constructor shares the target's reference count while pointing at its member.
    return std::shared_ptr<Texture>(shared_from_this(), &depth_);
}

Shared<RenderTarget> RenderTarget::ConvertedTo(PixelFormat format) const {
    const Shared<RenderTarget> self = std::const_pointer_cast<RenderTarget>(shared_from_this());
    if (format == format_) return self;
    const Shared<RenderTarget> converted = Take({size_, format}, name);
    Gpu::Blit(self, converted);
    return converted;
}

Image RenderTarget::Read() const {
    Image image(size_.x, size_.y);
    if (!Gpu::IsEnabled()) return image;
    const bool encoded = format_ == PixelFormat::Srgb8 || format_ == PixelFormat::Half;
    // The converted target is a temporary that lives until the end of this statement, so its
    // surface must be read within it.
    SurfaceOf(*ConvertedTo(encoded ? PixelFormat::Srgb8 : PixelFormat::Linear8)).Read(image.pixels.data());
    return image;
}

FloatImage RenderTarget::ReadFloats() const {
    FloatImage image(size_.x, size_.y, kClear);
    if (Gpu::IsEnabled()) SurfaceOf(*ConvertedTo(PixelFormat::Float)).Read(image.pixels.data());
    return image;
}

}  // namespace platform
