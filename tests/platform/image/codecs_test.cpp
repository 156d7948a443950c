#include "platform/image/codecs.h"

#include <sys/resource.h>

#include "platform/image/resize.h"
#include "platform/io/encodings.h"
#include "support/fails_with.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using namespace std::literals;
using testing::ElementsAre;

Image Gradient() {
    Image image(301, 200);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) image.At(x, y) = {uint8_t(x / 2), uint8_t(y), 40, uint8_t(x + y)};
    }
    return image;
}

// Eight by two: a top row in runs, at (4, 2, 0), and a plain bottom row at 0.5.
const std::string kHdr =
    "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n"
    "\2\2\0\x08\x88\x80\x87\x40\x01\x40\x88\0\x88\x83"s +
    std::string(32, '\x80');

TEST(ImageCodecs, PngKeepsEveryPixel) {
    const TemporaryFolder folder;
    SavePng(folder / "a.png", Gradient());
    EXPECT_TRUE(LoadImage(folder / "a.png") == Gradient());
    EXPECT_THROW(EncodePng({}), Error);
}

TEST(ImageCodecs, PngOfOtherLayoutsComesOutBottomRowFirst) {
    const char* halfClearRedOverBlueFromPalette =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAACAQMAAACjTyRkAAAABlBMVEX/AAAAAP9sof2OAAAAAXRSTlOA"
        "rV5bRgAAAAxJREFUeJxjYGBoAAAAhACByXXukgAAAABJRU5ErkJggg==";
    const char* whiteOverGreyInterlaced16Bit =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAACEAAAAAGbfQUuAAAADklEQVR4nGP4/5/BwQEACb0CfxVW2nsA"
        "AAAASUVORK5CYII=";
    EXPECT_THAT(DecodeImage(FromBase64(halfClearRedOverBlueFromPalette)).pixels,
                ElementsAre(Color32{0, 0, 255, 255}, Color32{255, 0, 0, 128}));
    EXPECT_THAT(DecodeImage(FromBase64(whiteOverGreyInterlaced16Bit)).pixels,
                ElementsAre(Color32{64, 64, 64, 255}, Color32{255, 255, 255, 255}));
}

TEST(ImageCodecs, JpegComesBackCloseAndOpaque) {
    const Bytes file = EncodeJpeg(Gradient(), 100);
    const Color32 pixel = DecodeImage(file).At(280, 20);
    EXPECT_NEAR(pixel.r, 140, 3);
    EXPECT_NEAR(pixel.g, 20, 3);
    EXPECT_EQ(pixel.a, 255);
    EXPECT_LT(EncodeJpeg(Gradient(), 20).size(), file.size() / 2);
}

TEST(ImageCodecs, HdrKeepsValuesAboveOne) {
    const FloatImage image = DecodeHdr(AsBytes(kHdr));
    EXPECT_EQ(image.At(7, 1), Color(4, 2, 0, 1));
    EXPECT_EQ(image.At(0, 0), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(DecodeImage(AsBytes(kHdr)).At(0, 0), Color32(188, 188, 188, 255));
}

/// An HDR file of black and white pixels in plain rows, given top row first, stored from the top or from the bottom.
Bytes Hdr(int width, const std::vector<Color32>& topFirst, bool fromTop) {
    const int height = static_cast<int>(topFirst.size()) / width;
    const std::string header = fmt::format("#?RGBE\n\n{} {} +X {}\n", fromTop ? "-Y" : "+Y", height, width);
    Bytes file(header.begin(), header.end());
    for (int line = 0; line < height; ++line) {
        const int row = fromTop ? line : height - 1 - line;
        for (int x = 0; x < width; ++x) {
            // 128 times 2 to the -7 is 1.
            const uint8_t value = topFirst[row * width + x].r > 127 ? 128 : 0;
            file.insert(file.end(), {value, value, value, uint8_t(value ? 129 : 0)});
        }
    }
    return file;
}

TEST(ImageCodecs, HugeHdrHeadersCostNoFullSizeCopy) {
    // Enough bytes to pass as a 16384-square picture in runs; read whole at full size it would take gigabytes.
    const auto huge = [](std::string_view rows) {
        const std::string header = fmt::format("#?RGBE\n\n{} 16384 +X 16384\n", rows);
        Bytes file(header.begin(), header.end());
        file.resize(file.size() + 16384 * 1024);
        return file;
    };
    const Bytes topFirst = huge("-Y");
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_THAT([&] { DecodeImage(topFirst, "sky.hdr", 4096); }, FailsWith("sky.hdr", "ends early"));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 300 * 1024) << "kilobytes";

    // A file whose bottom row comes first cannot be shrunk as it is read, so past the bound it is refused.
    EXPECT_THAT([&] { DecodeImage(huge("+Y"), "sky.hdr", 4096); }, FailsWith("sky.hdr", "16384 by 16384", "too large"));
}

TEST(ImageCodecs, CutOrForgedFilesAreRefusedByName) {
    for (const Bytes& file : {EncodePng(Gradient()), EncodeJpeg(Gradient()), Bytes(kHdr.begin(), kHdr.end())}) {
        for (size_t tenths = 0; tenths < 10; ++tenths) {
            const ByteView cut = ByteView(file).first(file.size() * tenths / 10);
            EXPECT_THAT([&] { DecodeImage(cut, "sky"); }, FailsWith("sky")) << tenths;
        }
    }
    const Bytes huge = FromBase64(
        "iVBORw0KGgoAAAANSUhEUgAA6mAAAOpgCAYAAACA0nVCAAAACUlEQVR4nGMAAAABAAFe/335AAAAAElF"
        "TkSuQmCC");
    EXPECT_THAT([&] { DecodeImage(huge); }, FailsWith("60000 by 60000"));
    EXPECT_THAT([] { DecodeHdr(AsBytes("#?\n\n-Y 1 +X 8\n\2\2\0\x08\xFF\1"sv)); }, FailsWith("does not fit"));
}

/// An uncompressed 32-bit TGA file of these pixels, given top row first, stored from the top or from the bottom.
Bytes Tga(int width, const std::vector<Color32>& topFirst, bool fromTop) {
    const int height = static_cast<int>(topFirst.size()) / width;
    Bytes file{0,
               0,
               2,
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               0,
               uint8_t(width),
               uint8_t(width >> 8),
               uint8_t(height),
               uint8_t(height >> 8),
               32,
               uint8_t(fromTop ? 0x28 : 0x08)};
    for (int row = 0; row < height; ++row) {
        const int from = fromTop ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const Color32 p = topFirst[static_cast<size_t>(from) * width + x];
            file.insert(file.end(), {p.b, p.g, p.r, p.a});
        }
    }
    return file;
}

/// A 24-bit BMP file of these pixels, given top row first; its rows are stored bottom first, each padded to four bytes.
Bytes Bmp(int width, const std::vector<Color32>& topFirst) {
    const int height = static_cast<int>(topFirst.size()) / width, stride = (width * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + stride * height;
    const auto le32 = [](Bytes& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    Bytes file{'B', 'M'};
    le32(file, size), le32(file, 0), le32(file, 54), le32(file, 40), le32(file, width), le32(file, height);
    file.insert(file.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; ++i) le32(file, 0);
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const Color32 p = topFirst[static_cast<size_t>(row) * width + x];
            file.insert(file.end(), {p.b, p.g, p.r});
        }
        file.resize(file.size() + stride - width * 3);
    }
    return file;
}

TEST(ImageCodecs, TgaAndBmpComeOutBottomRowFirst) {
    const Color32 red{255, 0, 0, 255}, halfClearBlue{0, 0, 255, 128}, green{0, 255, 0, 255};
    const struct {
        const char* kind;
        Bytes file;
        std::vector<Color32> bottomFirst;
    } kCases[] = {
        {"TGA from the bottom", Tga(1, {red, halfClearBlue}, false), {halfClearBlue, red}},
        {"TGA from the top", Tga(1, {red, halfClearBlue}, true), {halfClearBlue, red}},
        {"BMP", Bmp(3, {red, green, red, green, red, green}), {green, red, green, red, green, red}},
    };
    for (const auto& [kind, file, bottomFirst] : kCases) {
        EXPECT_EQ(DecodeImage(file).pixels, bottomFirst) << kind;
        // Cut short, each is refused in the picture's name.
        EXPECT_THAT([&] { DecodeImage(ByteView(file).first(file.size() - 2), "skin"); }, FailsWith("skin")) << kind;
    }
    EXPECT_THAT([] { DecodeImage(AsBytes("plain text, no picture"sv), "note"); }, FailsWith("note", "TGA, BMP"));
}

/// A 24-bit run-length TGA file, three by two, stored from the top: a run of four red pixels that crosses into the
/// second row, then a raw packet of a green and a blue one.
Bytes RunLengthTga() {
    Bytes file{0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0x20};
    file.insert(file.end(), {0x83, 0, 0, 255, 0x01, 0, 255, 0, 255, 0, 0});
    return file;
}

/// A BMP file of the oldest kind, whose header is 12 bytes with 16-bit sizes: two 24-bit pixels, blue then red.
Bytes OldBmp() {
    Bytes file{'B', 'M', 34, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 24, 0};
    file.insert(file.end(), {255, 0, 0, 0, 0, 255, 0, 0});
    return file;
}

TEST(ImageCodecs, RunLengthTgaAndOldBmpAreReadAndRefusedAtEveryCut) {
    const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_EQ(DecodeImage(RunLengthTga()).pixels, (std::vector{red, green, blue, red, red, red}));
    EXPECT_EQ(DecodeImage(OldBmp()).pixels, (std::vector{blue, red}));
    const Color32 black{0, 0, 0, 255};
    for (const auto& [kind, file] : {std::pair("run-length TGA", RunLengthTga()), std::pair("old BMP", OldBmp()),
                                     std::pair("TGA", Tga(2, {red, green, blue, black}, false)),
                                     std::pair("BMP", Bmp(2, {red, green, blue, black}))}) {
        for (size_t length = 0; length < file.size(); ++length) {
            EXPECT_THAT([&] { DecodeImage(ByteView(file).first(length), "skin"); }, FailsWith("skin"))
                << kind << " cut to " << length;
        }
    }
    // A cut between packets says how far the pixels went.
    EXPECT_THAT([] { DecodeImage(ByteView(RunLengthTga()).first(22), "skin"); },
                FailsWith("ends early", "after 4 of 6"));

    Bytes runLengthBmp = Bmp(2, {red, green, blue, black});
    runLengthBmp[28] = 8, runLengthBmp[30] = 1;
    EXPECT_THAT([&] { DecodeImage(runLengthBmp, "skin"); }, FailsWith("skin", "run-length BMP"));
}

TEST(ImageCodecs, TheStatedSizeIsReadFromTheHeaderAlone) {
    Image wide(301, 17, {9, 9, 9, 255});
    const std::vector<Color32> rows(301 * 17, Color32{255, 255, 255, 255});
    for (const auto& [kind, file] : {std::pair("PNG", EncodePng(wide)), std::pair("JPEG", EncodeJpeg(wide)),
                                     std::pair("TGA", Tga(301, rows, true)), std::pair("HDR", Hdr(301, rows, true))}) {
        EXPECT_EQ(StatedImageSize(file), std::pair(301, 17)) << kind;
        // Only the header is needed: the pixels may be missing.
        EXPECT_EQ(StatedImageSize(ByteView(file).first(std::min<size_t>(file.size(), 600))), std::pair(301, 17))
            << kind;
    }
    EXPECT_EQ(StatedImageSize(AsBytes("no picture"sv)), std::nullopt);
    EXPECT_EQ(StatedImageSize(AsBytes("\x89PNG"sv)), std::nullopt);
}

TEST(ImageCodecs, LargePicturesAreDecodedShrunkToTheLongestSide) {
    // Left half opaque red, right half clear green: the halves stay apart, and clear green never tints the red.
    Image split(1000, 600);
    for (int y = 0; y < split.height; ++y) {
        for (int x = 0; x < split.width; ++x)
            split.At(x, y) = x < 500 ? Color32{255, 0, 0, 255} : Color32{0, 255, 0, 0};
    }
    const Image fromPng = DecodeImage(EncodePng(split), "a", 256);
    EXPECT_EQ(std::pair(fromPng.width, fromPng.height), std::pair(250, 150));
    EXPECT_EQ(fromPng.At(10, 10), Color32(255, 0, 0, 255));
    EXPECT_EQ(fromPng.At(240, 140), Color32(0, 255, 0, 0));
    EXPECT_EQ(DecodeImage(EncodePng(split), "a", 1000).width, 1000);

    // A bottom-left mark keeps its corner through the shrinking of every format.
    Image marked(2000, 1000, {255, 255, 255, 255});
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) marked.At(x, y) = {0, 0, 0, 255};
    }
    std::vector<Color32> topFirst;
    for (int y = marked.height - 1; y >= 0; --y) {
        for (int x = 0; x < marked.width; ++x) topFirst.push_back(marked.At(x, y));
    }
    for (const auto& [kind, file] :
         {std::pair("JPEG", EncodeJpeg(marked, 95)), std::pair("PNG", EncodePng(marked)),
          std::pair("TGA", Tga(2000, topFirst, true)), std::pair("HDR from the top", Hdr(2000, topFirst, true)),
          std::pair("HDR from the bottom", Hdr(2000, topFirst, false))}) {
        const Image shrunk = DecodeImage(file, kind, 300);
        EXPECT_LE(std::max(shrunk.width, shrunk.height), 300) << kind;
        EXPECT_NEAR(shrunk.width, 2 * shrunk.height, 1) << kind;
        EXPECT_LT(shrunk.At(2, 2).r, 40) << kind;
        EXPECT_GT(shrunk.At(shrunk.width - 3, shrunk.height - 3).r, 215) << kind;
    }
}

TEST(ImageResize, HiddenColourDoesNotBleed) {
    Image image(2, 1, {255, 0, 0, 255});
    image.At(1, 0) = {0, 255, 0, 0};
    const Color32 mixed = Resize(image, 1, 1).At(0, 0);
    EXPECT_EQ(mixed.r, 255);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.a, 128, 1);
    EXPECT_THROW(Resize(image, 0, 1), Error);
}

}  // namespace
}  // namespace platform
