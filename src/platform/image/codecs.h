#pragma once

#include <filesystem>
#include <string_view>

#include "platform/base/bytes.h"
#include "platform/image/image.h"

// Picture files. They hold the top row first and an `Image` the bottom row, and this is the one place that flips.
// Any thread may call these. A damaged file throws an `Error` that names `source` and the fault.

namespace platform {

enum class ImageFormat { Unknown, Png, Jpeg, Hdr, Bmp, Gif, Psd, Ktx2 };

/// By the first bytes, since file names often lie. TGA files have no mark and come out `Unknown`. KTX2 files are
/// known so that they can be refused by name: they are not decoded here.
ImageFormat DetectImageFormat(ByteView file);

/// PNG, JPEG, TGA, BMP, GIF (its first frame), PSD (its merged layers), PNM and PIC values as they are stored; those
/// of an HDR file are clipped and sRGB-encoded. With a `longestSide`, a larger picture comes out shrunk by a whole
/// factor until its longer side fits, and PNG and JPEG files never hold their full size in memory to do it; other
/// formats are decoded whole first, and refused beyond 8192 by 8192 pixels.
Image DecodeImage(ByteView file, std::string_view source = "the picture", int longestSide = 0);
Image LoadImage(const std::filesystem::path& path, int longestSide = 0);

/// The linear values of an RGBE (".hdr") file.
FloatImage DecodeHdr(ByteView file, std::string_view source = "the picture");

/// With alpha. Throws for a picture without pixels.
Bytes EncodePng(const Image& image);

/// Drops alpha. The quality runs from 1 to 100.
Bytes EncodeJpeg(const Image& image, int quality = 75);

/// Writes the file as `WriteFile` does.
void SavePng(const std::filesystem::path& path, const Image& image);

}  // namespace platform
