#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/prelude.h"
#include "platform/base/bytes.h"
#include "platform/graphics/render_target.h"

/// Small tools of the engine side. Those that touch files throw when that fails.
namespace Kuvo3::Utils {

// ---- Textures

/// A copy of a target's pixels. With `isOutPut` it holds the display-encoded bytes of `RenderTarget::Read`, for saving
/// or showing; without, the values as shaders see them, for further blending.
Shared<Texture2D> CreateTex2DWithRT(const RenderTarget& rt, bool isOutPut);
/// A display-encoded 8-bit copy of any texture.
Shared<Texture2D> CreateTex2DWithRtByHDR(const Shared<Texture>& texture);
/// The texture itself where it is an 8-bit picture in memory, and otherwise such a copy.
Shared<Texture2D> AsBytes(const Shared<Texture>& texture);

/// The path and its picture. Throws for a file that is no picture.
std::pair<std::string, Shared<Texture2D>> CreateTex(const std::string& path);

/// A white texture of the same size, which all callers share; empty for no texture.
Shared<Texture2D> CreateTex2DWithBase(const Shared<Texture>& rt);
/// Lets go of the white textures.
void ClearBaseTexts();

/// Writes a PNG file, unless the path is empty.
void TexOutput(const Shared<Texture>& tex, std::string_view name, const std::filesystem::path& path);
/// High-range pictures are not written.
inline void TexOutputHDR(const Shared<Texture>& /*tex*/, std::string_view /*name*/) {}

// ---- Files

Bytes LoadBytes(const std::filesystem::path& path);

/// Calls `cb` with the full path of the folder's files, and then with those of each folder in it.
void ForeachFile(const std::filesystem::path& filePathByForeach, const std::function<void(const std::string&)>& cb);

/// What a copy does with a file that its destination already has.
enum class ExistingFiles {
    Fail,     ///< Stops there with an error; what was copied before it stays.
    Replace,  ///< Writes the copy over it.
};

/// Copies the contents of `sourceDir` into `destinationDir`, made when missing: its files, then each folder in turn.
/// A destination inside the source is left out of the copy. Throws for a missing source, before creating anything.
void CopyDirectory(const std::filesystem::path& sourceDir, const std::filesystem::path& destinationDir,
                   ExistingFiles existing);

// ---- Values

/// Seconds since 1970, rounded.
int64_t GetTimeStamp();

/// Logs a value behind a mark that is easy to search for.
void EasyLogV1(const auto& v) { Log("$$$$$ : {}", v); }

/// Each angle wrapped into [-180, 180).
Vec3 CalculateEulerAngleDelta(Vec3 targetEulerAngles);

/// Opaque. Every run of the engine draws the same series.
Color GetRandomColor();

/// Replaces each escape of a backslash, a "u" and four hexadecimal digits by its character.
std::string ConvertUnicodeToUtf8(std::string_view unicode);

}  // namespace Kuvo3::Utils
