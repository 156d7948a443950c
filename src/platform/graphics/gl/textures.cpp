#include "platform/graphics/gl/textures.h"

#include <bit>

#include "platform/base/engine_local.h"
#include "platform/graphics/gl/surface.h"

namespace platform::gl {
namespace {

// The largest finite half: (2 - 1/1024) * 32768 = 65504.
constexpr float kLargestHalf = 65504;

// What the device holds for one texture. Size, levels and format describe storage that cannot
// change shape, while `version` stands for the pixels in it.
struct TextureRecord {
    Handle id;
    uint64_t version = 0;
    Vec2Int size;
    int levels = 0;
    PixelFormat format{};
};

/// Values beyond the range of a half would turn into infinities, which spread through every filter.
void UploadFloats(GLenum target, int level, const FloatImage& image, bool topRowFirst) {
    std::vector<Color> pixels(image.pixels.size());
    for (int y = 0; y < image.height; ++y) {
        // With `topRowFirst`, a face 4 rows high fills device row 0 from image row 3; otherwise
        // the rows keep their order.
        const Color* row = &image.At(0, topRowFirst ? image.height - 1 - y : y);
        std::transform(row, row + image.width, &pixels[static_cast<size_t>(y) * image.width], [](Color c) {
            return Color{std::min(c.r, kLargestHalf), std::min(c.g, kLargestHalf), std::min(c.b, kLargestHalf), c.a};
        });
    }
    glTexSubImage2D(target, level, 0, 0, image.width, image.height, GL_RGBA, GL_FLOAT, pixels.data());
}

void UploadLevel(const Texture2D& texture, int level) {
    if (texture.IsHighRange()) return UploadFloats(GL_TEXTURE_2D, level, texture.FloatPixels(), false);
    const Image& image = texture.Pixels(level);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.pixels.data());
}

void UploadLevel(const Cubemap& cube, int level) {
    for (int face = 0; face < 6; ++face) {
        // The six face targets are consecutive constants, so the index doubles as an offset.
        // `Pixels` must therefore list the faces in the device's order: +X, -X, +Y, -Y, +Z, -Z.
        UploadFloats(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, cube.Pixels(level)[face], true);
    }
}

// Equal versions end the call before any device work, so an unchanged texture costs one comparison
// and leaves the bindings alone. Otherwise every given level is sent again in full, but the
// storage is replaced only when its shape differs.
template <class Picture>
const TextureRecord& Uploaded(const Picture& texture, GLenum target, int sizeLimit) {
    auto& record = texture.template DeviceRecord<TextureRecord>();
    if (record.version == texture.Version()) return record;

    const Vec2Int size = texture.Size();
    const int longest = std::max(size.x, size.y), given = texture.GivenLevelCount();
    if (longest > sizeLimit) {
        throw Error("Texture \"{}\" is {} by {} pixels, but the graphics device takes at most {} a side", texture.name,
                    size.x, size.y, sizeLimit);
    }
    // A texture that brings levels of its own keeps exactly those. Otherwise the chain runs down
    // to a single pixel: for 640 by 480, bit_width(640) is 10, which gives longest sides of 640,
    // 320 and so on to 1.
    const bool generate = given == 1 && texture.GetMipMaps() == MipMaps::Generate;
    const int levels = generate ? static_cast<int>(std::bit_width(static_cast<unsigned>(longest))) : given;
    if (record.size != size || record.levels != levels || record.format != texture.Format()) {
        BeginAllocation();
        Handle id(ObjectKind::Texture);
        glBindTexture(target, id);
        glTexStorage2D(target, levels, InternalFormat(texture.Format()), size.x, size.y);
        CheckAllocation("a texture", size);
        // The record changes only once the new storage has been checked, so an exception before
        // this point leaves it as it was.
        record = {std::move(id), 0, size, levels, texture.Format()};
    }
    // Needed when the storage is kept, since nothing above has bound it then.
    glBindTexture(target, record.id);
    for (int level = 0; level < given; ++level) UploadLevel(texture, level);
    // Must follow the upload, because the smaller levels are computed from level 0.
    if (generate) glGenerateMipmap(target);
    // Noted last, so that an upload that throws is tried again at the next use.
    record.version = texture.Version();
    return record;
}

/// The samplers and the stand-ins for unset textures, each made when first needed.
class Stock {
public:
    GLuint Sampler(bool smooth, Wrap across, Wrap up, bool mipMapped, bool compare) {
        // Packs the settings into seven bits, one slot for each of the 128 keys: smooth in bit 0,
        // the wraps in bits 1-2 and 3-4, then mip maps and comparison. Smooth, wraps of value 1
        // and 2, and mip maps give 1 + 2 + 16 + 32 = 51. A wrap value above 3 would spill into its
        // neighbour's bits.
        Handle& sampler = samplers_[smooth | static_cast<int>(across) << 1 | static_cast<int>(up) << 3 |
                                    mipMapped << 5 | compare << 6];
        if (sampler) return sampler;
        sampler = Handle(ObjectKind::Sampler);
        const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
        const GLint mipFilter = smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, mipMapped ? mipFilter : filter);
        const auto mode = [](Wrap wrap) {
            return wrap == Wrap::Clamp ? GL_CLAMP_TO_EDGE : wrap == Wrap::Mirror ? GL_MIRRORED_REPEAT : GL_REPEAT;
        };
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, mode(across));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, mode(up));
        // Lookups now return the result of a comparison instead of the depth. The comparison
        // itself stays at the device's default, less or equal.
        if (compare) glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        return sampler;
    }

    // The reference is to the shared texture and not to the element of `flats_`, so it stays valid
    // when the vector grows.
    const Texture& StandIn(GLenum samplerType, Color color) {
        for (const Flat& flat : flats_) {
            if (flat.samplerType == samplerType && flat.color == color) return *flat.texture;
        }
        return *flats_.emplace_back(Flat{samplerType, color, MakeFlat(samplerType, color)}).texture;
    }

private:
    struct Flat {
        GLenum samplerType;
        Color color;
        Shared<Texture> texture;
    };

    // Makes a single texel of a kind that the sampler can read. A colour goes into bytes only if
    // it comes back from them unchanged; otherwise it keeps its floats.
    static Shared<Texture> MakeFlat(GLenum samplerType, Color color) {
        // The colour plays no part here. `Surface::Take` marks the buffers as stale, so the first
        // read blanks this texel and its depth is defined although nothing draws into it.
        if (samplerType == GL_SAMPLER_2D_SHADOW) return RenderTarget::Take({{1, 1}, PixelFormat::Depth});
        const FloatImage pixel(1, 1, color);
        if (samplerType == GL_SAMPLER_CUBE) {
            return MakeShared<Cubemap>(Cubemap::Faces{pixel, pixel, pixel, pixel, pixel, pixel});
        }
        // The plainest format and filter, because a software rasteriser pays for both at every pixel.
        const Shared<Texture> flat = ToColor(ToColor32(color)) == color
                                         ? MakeShared<Texture2D>(Image(1, 1, ToColor32(color)), PixelFormat::Linear8)
                                         : MakeShared<Texture2D>(pixel);
        flat->filter = Filter::Point;
        return flat;
    }

    std::array<Handle, 128> samplers_;
    std::vector<Flat> flats_;
};

// A depth target passes for a plain 2D sampler too, which then reads the stored depth without
// comparing.
bool CanRead(GLenum samplerType, const Texture& texture) {
    if (samplerType == GL_SAMPLER_2D_SHADOW) return texture.Format() == PixelFormat::Depth;
    return (samplerType == GL_SAMPLER_CUBE) == (texture.GetKind() == Texture::Kind::Cube);
}

}  // namespace

GLenum InternalFormat(PixelFormat format) {
    // Indexed by the value of `PixelFormat`, so the order must match that enum. The first entry
    // makes the device decode sRGB to linear values when it samples.
    constexpr GLenum kFormats[] = {GL_SRGB8_ALPHA8, GL_RGBA8, GL_RGBA16F, GL_RGBA32F, GL_DEPTH_COMPONENT32F};
    return At(kFormats, static_cast<int>(format));
}

TextureBinding PrepareTexture(const Texture* texture, GLenum samplerType, Color unset) {
    const Capabilities& capabilities = UseContext();
    Stock& stock = EngineLocal<Stock>();
    if (!texture || !CanRead(samplerType, *texture)) texture = &stock.StandIn(samplerType, unset);

    const bool isDepth = texture->Format() == PixelFormat::Depth, compare = samplerType == GL_SAMPLER_2D_SHADOW;
    TextureBinding binding{.size = texture->Size()};
    const TextureRecord* record = nullptr;
    if (texture->GetKind() == Texture::Kind::Picture) {
        record = &Uploaded(static_cast<const Texture2D&>(*texture), binding.target, capabilities.maxTextureSize);
    } else if (texture->GetKind() == Texture::Kind::Cube) {
        binding.target = GL_TEXTURE_CUBE_MAP;
        record = &Uploaded(static_cast<const Cubemap&>(*texture), binding.target, capabilities.maxCubeSize);
    } else {
        // A target's pixels are already on the device, so it has no record and is sampled without
        // mip maps.
        Surface& surface = RenderTarget::SurfaceOf(*texture);
        binding.texture = isDepth ? surface.DepthTexture() : surface.ColorTexture();
    }
    if (record) binding.texture = record->id;

    // Asking for a filter that the format lacks would make the texture read as black.
    const bool canFilter = isDepth ? compare : texture->Format() != PixelFormat::Float || capabilities.filtersFloats;
    // Depth read without comparison, and full floats on a device that cannot filter them, fall
    // back to the nearest texel whatever the texture asks for.
    binding.sampler = stock.Sampler(canFilter && texture->filter == Filter::Bilinear, texture->wrap, texture->WrapUp(),
                                    record && record->levels > 1, compare);
    return binding;
}

}  // namespace platform::gl
