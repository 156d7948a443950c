#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "import/mmd/image/texture_image.h"
#include "import/mmd/reader/raw_mmd_model.h"
#include "platform/graphics/texture.h"

namespace Kuvo3 {

/// Loads the textures that one imported model names: JPG, PNG, BMP, TGA and DDS files in the model's folder, and
/// the shared toon ramps from the engine's resources. Each path is loaded once; textures larger than the limit on
/// a side are shrunk. A texture that cannot be had is logged and left out: no failure stops an import.
///
/// A path from the file is resolved against the model's folder only, and one that leads out of the imported item's
/// folder counts as missing: a model in a sub-folder of its item may use the item's other folders.
class TextureLoader {
public:
    static constexpr std::string_view SysToonPath = "Zelmot/SysToon/";
    /// "toon0.bmp" and "toon01.bmp" to "toon10.bmp".
    static const std::set<std::string, std::less<>>& SysToonNames();

    /// `maxTextureSize` of 0 or less keeps every size. `itemFolder` is the folder that no path may leave, and must
    /// hold `relativePath`; empty, it is `relativePath` itself.
    TextureLoader(std::filesystem::path relativePath, int maxTextureSize, std::filesystem::path itemFolder = {});

    Shared<Texture2D> LoadTexture(const Shared<MMDTexture>& mmdTexture);
    Shared<Texture2D> LoadTexture(const std::string& path);
    /// Forgets the model's own textures; the shared ramps stay.
    void Dispose();

    /// The path with the platform's separators.
    static std::string ReplaceFileSeperator(std::string path);
    /// Packed colours, alpha in bits 24 to 31, red 16 to 23, green 8 to 15 and blue 0 to 7, rows from the top, as a
    /// picture with its bottom row first.
    static TextureImage IntsArgbToColorUpsideDown(std::span<const uint32_t> ints, int width, int height);

    /// The most pixels on a side that the model's own readers decode, within `kMostPicturePixels` in all. A picture
    /// larger than the device can hold is shrunk to fit it, as JPG and PNG pictures are, rather than left out.
    static constexpr int kLargestPictureSide = 16384;

    /// Why the picture in `file` could not become a texture, or nothing when it could. It is decoded as a load
    /// decodes it, but no texture is made, so that any thread may ask.
    static std::optional<std::string> WhyUnreadable(const std::filesystem::path& file);

private:
    /// A picture as its reader gives it, before it becomes a texture: its first level and, for a surface that
    /// carries them, the levels below.
    struct Decoded {
        Image image;
        std::vector<Image> lowerLevels;
        MipMaps mipMaps = MipMaps::None;
    };

    Shared<Texture2D> DoLoadTexture(const std::string& path);
    /// By what the file holds where its first bytes tell, else by its name. Throws when it does not decode.
    static Decoded Decode(const std::filesystem::path& file, int largestSide);
    // The engine's decoder reads both kinds.
    static Decoded LoadJpg(const std::filesystem::path& file);
    static Decoded LoadPng(const std::filesystem::path& file);
    static Decoded LoadWithVexa(const std::filesystem::path& file);
    /// Empty where the bitmap reader declines the file.
    static std::optional<Decoded> LoadBmp(const std::filesystem::path& file, int largestSide);
    static Decoded LoadTga(const std::filesystem::path& file, int largestSide);
    static Decoded LoadDds(const std::filesystem::path& file);
    static Decoded TryLoadWithAllFormats(const std::filesystem::path& file, int largestSide);
    void RescaleLargeTexture(Texture2D& texture) const;

    std::filesystem::path _relativePath;
    std::filesystem::path _itemFolder;
    std::string _modelWithinItem;  // The model's folder as a name inside the item's, with '/' after each step.
    int _maxTextureSize;
    std::map<std::string, Shared<Texture2D>> _textureMap;
};

/// Makes the shared toon ramps loadable under `TextureLoader::SysToonPath`.
void RegisterSysToonResources();

}  // namespace Kuvo3
