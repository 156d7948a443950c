#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/base/bytes.h"
#include "platform/image/image.h"
#include "platform/io/files.h"

// Picture files. They hold the top row first and an `Image` the bottom row, and this is the one place that flips.
// Any thread may call these. A damaged file throws an `Error` that names `source` and the fault.

namespace platform {

enum class ImageFormat { Unknown, Png, Jpeg, Hdr, Bmp, Gif, Psd, Ktx2 };

/// By the first bytes, since file names often lie. TGA files have no mark and come out `Unknown`. KTX2 files are
/// known so that they can be refused by name: they are not decoded here.
ImageFormat DetectImageFormat(ByteView file);

/// PNG, JPEG, TGA, BMP, GIF (its first frame), PSD (its merged layers), PNM and PIC values as they are stored; those
/// of an HDR file are clipped and sRGB-encoded. With a `longestSide`, a larger picture comes out shrunk by a whole
/// factor until its longer side fits, and PNG, JPEG and top-first HDR files never hold their full size in memory to do
/// it; other formats are decoded whole first, and refused beyond 8192 by 8192 pixels.
Image DecodeImage(ByteView file, std::string_view source = "the picture", int longestSide = 0);
Image LoadImage(const std::filesystem::path& path, int longestSide = 0);

/// The width and height that a picture file states, read from its header alone; nothing for a file whose size
/// cannot be told that way.
std::optional<std::pair<int, int>> StatedImageSize(ByteView file);

/// The longest side of a picture kept as a texture: no view draws one larger.
inline constexpr int kLargestTexturePicture = 4096;

/// `DecodeImage` and `LoadImage` for every picture that becomes a texture, wherever it comes from: a larger one comes
/// out shrunk to `kLargestTexturePicture` without its full size held first, or is refused with the reason.
Image DecodeTexturePicture(ByteView file, std::string_view source = "the picture");
Image LoadTexturePicture(const std::filesystem::path& path);

/// The linear values of an RGBE (".hdr") file.
FloatImage DecodeHdr(ByteView file, std::string_view source = "the picture");

/// With alpha. Throws for a picture without pixels.
Bytes EncodePng(const Image& image);

/// Drops alpha. The quality runs from 1 to 100.
Bytes EncodeJpeg(const Image& image, int quality = 75);

/// Writes the file as `WriteFile` does.
void SavePng(const std::filesystem::path& path, const Image& image, Readers readers = Readers::Owner);

}  // namespace platform
