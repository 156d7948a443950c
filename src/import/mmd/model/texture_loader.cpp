#include "import/mmd/model/texture_loader.h"

#include <bit>
#include <fstream>

#include "import/mmd/image/bitmap_loader.h"
#include "import/mmd/image/dds_loader.h"
#include "import/mmd/image/targa_image.h"
#include "import/mmd/model/texture_scale.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/model_import/model_data.h"

namespace Kuvo3 {
namespace {

Shared<Texture2D> ToTexture(Image image, MipMaps mipMaps = MipMaps::None) {
    return MakeShared<Texture2D>(std::move(image), PixelFormat::Srgb8, mipMaps);
}

/// A ramp from light to shade; the number darkens the shade a little, so that each shared ramp is its own.
Shared<Texture2D> ToonRamp(int number) {
    constexpr int kSide = 32;
    Image ramp(kSide, kSide);
    const int shade = std::clamp(200 - 8 * number, 100, 255);
    for (int y = 0; y < kSide; ++y) {
        // The top rows are lit; the ramp falls to the shade across the middle.
        const float t = std::clamp((static_cast<float>(y) - 10) / 12, 0.0f, 1.0f);
        const auto value = static_cast<uint8_t>(shade + (255 - shade) * t);
        for (int x = 0; x < kSide; ++x) ramp.At(x, y) = {value, value, value, 255};
    }
    return ToTexture(std::move(ramp));
}

/// The reader that a picture is for, as the extension it would have: by its first bytes where they tell, since models
/// often name a picture after another kind, else by its name. Truevision pictures carry no mark, and none can begin
/// like one: their second byte, whether they hold a colour map, is 0 or 1.
std::string KindOf(const std::filesystem::path& file) {
    std::array<char, 16> head{};
    std::ifstream(file, std::ios::binary).read(head.data(), head.size());
    const ByteView start(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    switch (platform::DetectImageFormat(start)) {
        case platform::ImageFormat::Png: return ".png";
        case platform::ImageFormat::Jpeg: return ".jpg";
        case platform::ImageFormat::Bmp: return ".bmp";
        case platform::ImageFormat::Unknown: break;
        default: return "";  // For the engine's decoder, which reads the rest.
    }
    if (AsText(start).starts_with("DDS ")) return ".dds";
    return ToLower(file.extension().string());
}

}  // namespace

const std::set<std::string, std::less<>>& TextureLoader::SysToonNames() {
    static const std::set<std::string, std::less<>> kNames = [] {
        std::set<std::string, std::less<>> names{"toon0.bmp"};
        for (int i = 1; i <= 10; ++i) names.insert(fmt::format("toon{:02}.bmp", i));
        return names;
    }();
    return kNames;
}

void RegisterSysToonResources() {
    for (int i = 0; i <= 10; ++i) {
        const std::string name = i == 0 ? "toon0" : fmt::format("toon{:02}", i);
        Resources::Register<Texture>(std::string(TextureLoader::SysToonPath) + name, [i] { return ToonRamp(i); });
    }
}

TextureLoader::TextureLoader(std::filesystem::path relativePath, int maxTextureSize, std::filesystem::path itemFolder)
    : _relativePath(std::move(relativePath)), _itemFolder(std::move(itemFolder)), _maxTextureSize(maxTextureSize) {
    if (_itemFolder.empty()) _itemFolder = _relativePath;
    const std::filesystem::path within = std::filesystem::weakly_canonical(_relativePath)
                                             .lexically_relative(std::filesystem::weakly_canonical(_itemFolder));
    // A model folder outside the item keeps its textures to itself.
    if (within.empty() || *within.begin() == "..") {
        _itemFolder = _relativePath;
        return;
    }
    for (const std::filesystem::path& step : within) {
        if (step != ".") _modelWithinItem += step.string() + "/";
    }
}

Shared<Texture2D> TextureLoader::LoadTexture(const Shared<MMDTexture>& mmdTexture) {
    if (!mmdTexture || !mmdTexture->TexturePath) return nullptr;
    return LoadTexture(*mmdTexture->TexturePath);
}

Shared<Texture2D> TextureLoader::LoadTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string normalised = ReplaceFileSeperator(path);
    if (const auto cached = _textureMap.find(normalised); cached != _textureMap.end()) return cached->second;
    Shared<Texture2D> texture = DoLoadTexture(normalised);
    // Failures are not kept, so a path that failed is tried again at its next use.
    if (texture) _textureMap.emplace(normalised, texture);
    return texture;
}

void TextureLoader::Dispose() {
    std::erase_if(_textureMap, [](const auto& entry) { return !SysToonNames().contains(entry.first); });
}

std::string TextureLoader::ReplaceFileSeperator(std::string path) {
    std::ranges::replace(path, '\\', '/');
    return path;
}

Shared<Texture2D> TextureLoader::DoLoadTexture(const std::string& path) {
    if (SysToonNames().contains(path)) {
        const std::string stem = std::filesystem::path(path).stem().string();
        return std::dynamic_pointer_cast<Texture2D>(Resources::Load<Texture>(std::string(SysToonPath) + stem));
    }
    // The path is taken from the model's folder, and may not leave the item that the model came in.
    const bool isAbsolute = path.starts_with('/') || (path.size() > 1 && path[1] == ':');
    const std::string name = _modelWithinItem + path;
    std::optional<std::filesystem::path> file = isAbsolute ? std::nullopt : TryConfinePath(_itemFolder, name);
    // Models are made where names ignore case, and name their pictures in whatever case they please.
    if (file && !std::filesystem::is_regular_file(*file)) {
        const std::string normal = std::filesystem::path(name).lexically_normal().generic_string();
        if (std::optional<std::filesystem::path> found = FindFileIgnoringCase(_itemFolder, normal)) file = found;
    }
    if (!file || !std::filesystem::is_regular_file(*file)) {
        Log("texture file not exists {}", path);
        return nullptr;
    }
    try {
        Decoded picture = Decode(*file, kLargestPictureSide);
        Shared<Texture2D> texture = ToTexture(std::move(picture.image), picture.mipMaps);
        for (size_t l = 0; l < picture.lowerLevels.size(); ++l) {
            texture->SetMipLevel(static_cast<int>(l) + 1, std::move(picture.lowerLevels[l]));
        }
        RescaleLargeTexture(*texture);
        texture->name = file->filename().string();
        return texture;
    } catch (const std::exception& error) {
        LogWarning("failed to load texture {}, {}", path, error.what());
        return nullptr;
    }
}

std::optional<std::string> TextureLoader::WhyUnreadable(const std::filesystem::path& file) {
    try {
        Decode(file, kLargestPictureSide);
        return std::nullopt;
    } catch (const std::exception& error) {
        return error.what();
    }
}

TextureLoader::Decoded TextureLoader::Decode(const std::filesystem::path& file, int largestSide) {
    const std::string extension = KindOf(file);
    if (extension == ".jpg" || extension == ".jpeg") return LoadJpg(file);
    if (extension == ".png") return LoadPng(file);
    if (extension == ".tga") return LoadTga(file, largestSide);
    if (extension == ".dds") return LoadDds(file);
    if (extension == ".bmp") {
        // The engine's decoder reads the bitmaps that the model reader declines: compressed ones, those with masks
        // of their own, the oldest headers.
        if (std::optional<Decoded> bitmap = LoadBmp(file, largestSide)) return std::move(*bitmap);
        return LoadWithVexa(file);
    }
    return TryLoadWithAllFormats(file, largestSide);
}

TextureLoader::Decoded TextureLoader::LoadWithVexa(const std::filesystem::path& file) {
    // A picture that does not decode is an error, not a placeholder that looks as though it had loaded. A huge one
    // is decoded shrunk: the model keeps it smaller still.
    return {.image = platform::LoadTexturePicture(file)};
}

TextureLoader::Decoded TextureLoader::LoadJpg(const std::filesystem::path& file) { return LoadWithVexa(file); }

TextureLoader::Decoded TextureLoader::LoadPng(const std::filesystem::path& file) { return LoadWithVexa(file); }

std::optional<TextureLoader::Decoded> TextureLoader::LoadBmp(const std::filesystem::path& file, int largestSide) {
    std::optional<TextureImage> image = BitmapLoader::LoadFromFile(file, largestSide);
    if (!image) return std::nullopt;
    return Decoded{.image = std::move(*image).AsImage()};
}

TextureLoader::Decoded TextureLoader::LoadTga(const std::filesystem::path& file, int largestSide) {
    return {.image = TargaImage::LoadTargaImage(file, largestSide).AsImage(), .mipMaps = MipMaps::Generate};
}

TextureLoader::Decoded TextureLoader::LoadDds(const std::filesystem::path& file) {
    const Bytes data = ReadFile(file);
    const int width = DdsLoader::DdsGetWidth(data), height = DdsLoader::DdsGetHeight(data);
    // No chain is longer than it takes the larger side to reach one pixel.
    const int levels = std::min(DdsLoader::DdsGetMipmap(data),
                                static_cast<int>(std::bit_width(static_cast<unsigned>(std::max(width, height)))));
    const auto level = [&](int l) {
        const std::optional<std::vector<uint32_t>> ints = DdsLoader::DdsRead(data, DdsLoader::DdsReaderArgb, l);
        if (!ints) throw Error("the surface's pixel format is not supported");
        return IntsArgbToColorUpsideDown(*ints, std::max(1, width >> l), std::max(1, height >> l)).AsImage();
    };
    Decoded surface{.image = level(0), .mipMaps = levels > 1 ? MipMaps::Generate : MipMaps::None};
    for (int l = 1; l < levels; ++l) {
        // The smaller levels only stand in for those that the device would make: a file that claims more than it
        // holds keeps its picture, and the device makes all of its smaller levels, since it makes none beside given
        // ones.
        try {
            surface.lowerLevels.push_back(level(l));
        } catch (const Error& error) {
            LogWarning("The smaller levels of {} are made anew: {}", file.filename().string(), error.what());
            surface.lowerLevels.clear();
            break;
        }
    }
    return surface;
}

TextureLoader::Decoded TextureLoader::TryLoadWithAllFormats(const std::filesystem::path& file, int largestSide) {
    if (std::optional<Decoded> bitmap = LoadBmp(file, largestSide)) return std::move(*bitmap);
    // One decoder reads PNG and JPEG alike, so a second try could not succeed where the first failed.
    return LoadPng(file);
}

void TextureLoader::RescaleLargeTexture(Texture2D& texture) const {
    const Image& pixels = texture.Pixels();
    // Whatever the model asks for, no side is larger than the device takes.
    const int largest = _maxTextureSize > 0 ? std::min(_maxTextureSize, Gpu::MaxTextureSize()) : Gpu::MaxTextureSize();
    if (pixels.width <= largest && pixels.height <= largest) return;
    // Each side is clamped on its own, so a long texture changes its aspect.
    try {
        Image scaled = pixels;
        TextureScale::Bilinear(scaled, std::min(pixels.width, largest), std::min(pixels.height, largest));
        texture.SetPixels(std::move(scaled));
    } catch (const std::exception& error) {
        LogWarning("Resize texture failed. {}", error.what());
    }
}

TextureImage TextureLoader::IntsArgbToColorUpsideDown(std::span<const uint32_t> ints, int width, int height) {
    if (width < 0 || height < 0 || ints.size() < static_cast<size_t>(width) * height) {
        throw Error("{} colours cannot fill a picture of {} by {}", ints.size(), width, height);
    }
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = ints[static_cast<size_t>(y) * width + x];
            pixels[static_cast<size_t>(height - 1 - y) * width + x] = {
                static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
                static_cast<uint8_t>(v >> 24)};
        }
    }
    return TextureImage(width, height, std::move(pixels));
}

}  // namespace Kuvo3
