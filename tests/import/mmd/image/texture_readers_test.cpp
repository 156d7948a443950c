#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "image_files.h"
#include "import/mmd/image/bitmap_loader.h"
#include "import/mmd/image/byte_array_reader.h"
#include "import/mmd/image/dds_loader.h"
#include "import/mmd/image/targa_image.h"
#include "import/mmd/model/texture_loader.h"

namespace Kuvo3 {
namespace {

using namespace test;
using testing::HasSubstr;

Image Decoded(const std::optional<TextureImage>& image) { return image ? image->AsImage() : Image(); }

Image DecodedDds(const Bytes& file) {
    const auto ints = DdsLoader::DdsRead(file, DdsLoader::DdsReaderArgb, 0);
    if (!ints) return {};
    return TextureLoader::IntsArgbToColorUpsideDown(*ints, DdsLoader::DdsGetWidth(file), DdsLoader::DdsGetHeight(file))
        .AsImage();
}

TEST(TextureReaders, EveryFormatGivesTheSamePictureBottomRowFirst) {
    const Image picture = Corners();
    const auto tga = [](const Bytes& file) { return TargaImage(file, "corners.tga").Image().AsImage(); };
    const Bytes bgra = TopDownBgra(picture);
    Bytes bgr;
    for (size_t i = 0; i < bgra.size(); i += 4) bgr.insert(bgr.end(), {bgra[i], bgra[i + 1], bgra[i + 2]});

    const struct {
        const char* file;
        Image decoded;
    } cases[] = {
        {"24-bit bitmap", Decoded(BitmapLoader::Decode(WriteBmp(picture)))},
        {"top-down bitmap", Decoded(BitmapLoader::Decode(WriteBmp(picture, {.topDown = true})))},
        {"bitmap with a palette", Decoded(BitmapLoader::Decode(WriteBmp(picture, {.bitCount = 8})))},
        {"bitmap with a palette of 4 bits", Decoded(BitmapLoader::Decode(WriteBmp(picture, {.bitCount = 4})))},
        {"bitmap with a palette after a long header",
         Decoded(BitmapLoader::Decode(WriteBmp(picture, {.bitCount = 8, .infoSize = 108})))},
        {"32-bit bitmap", Decoded(BitmapLoader::Decode(WriteBmp(picture, {.bitCount = 32})))},
        {"plain picture", tga(WriteTga(picture))},
        {"32-bit picture", tga(WriteTga(picture, {.depth = 32}))},
        {"run-length picture", tga(WriteTga(picture, {.type = 10}))},
        {"colour-mapped picture", tga(WriteTga(picture, {.type = 1, .firstEntryIndex = 3}))},
        {"picture from the bottom right", tga(WriteTga(picture, {.first = Corner::BottomRight}))},
        {"picture from the top left", tga(WriteTga(picture, {.first = Corner::TopLeft}))},
        {"picture from the top right", tga(WriteTga(picture, {.first = Corner::TopRight}))},
        {"run-length picture from the top right", tga(WriteTga(picture, {.type = 10, .first = Corner::TopRight}))},
        {"A8R8G8B8 surface", DecodedDds(WriteDds(3, 2, 0x41, 0, 32, DdsLoader::A8R8G8B8Masks, bgra))},
        {"R8G8B8 surface", DecodedDds(WriteDds(3, 2, 0x40, 0, 24, DdsLoader::R8G8B8Masks, bgr))},
    };
    for (const auto& [file, decoded] : cases) EXPECT_EQ(decoded, picture) << file;
}

// ---- Bitmaps

TEST(Bitmaps, ReadRowsOfOneBitWithTheirPadding) {
    // 33 pixels of one bit take five bytes, padded to eight.
    Bytes file = {'B', 'M'};
    Put32(file, 0);
    Put32(file, 0);
    Put32(file, 14 + 40 + 8);
    for (uint32_t v : {40u, 33u, 1u}) Put32(file, v);
    Put16(file, 1);
    Put16(file, 1);
    for (int i = 0; i < 6; ++i) Put32(file, 0);
    file.insert(file.end(), {10, 20, 30, 0, 200, 100, 50, 0});  // Black-ish and a colour whose fourth byte is 0.
    file.insert(file.end(), {0, 0, 0, 0, 0x80, 0, 0, 0});       // Only pixel 32 is set.

    const std::optional<TextureImage> image = BitmapLoader::Decode(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 33);
    EXPECT_EQ(image->Pixels()[32], (Color32{50, 100, 200, 255})) << "palette colours are opaque";
    EXPECT_EQ(image->Pixels()[31], (Color32{30, 20, 10, 255}));
}

TEST(Bitmaps, WhatIsNoSupportedBitmapGivesNothingAndWhatIsDamagedFails) {
    Bytes sixteenBits = WriteBmp(Corners());
    sixteenBits[28] = 16;
    EXPECT_FALSE(BitmapLoader::Decode(sixteenBits));
    Bytes compressed = WriteBmp(Corners());
    compressed[30] = 3;
    EXPECT_FALSE(BitmapLoader::Decode(compressed));
    EXPECT_FALSE(BitmapLoader::Decode(Bytes{'P', 'K', 3, 4}));

    EXPECT_THROW(BitmapLoader::Decode(Bytes{'B'}), Error);
    Bytes badIndex = WriteBmp(Corners(), {.bitCount = 8});
    badIndex[badIndex.size() - 4] = 9;  // The palette has six colours.
    EXPECT_THROW(BitmapLoader::Decode(badIndex), Error);
    Bytes huge = WriteBmp(Corners());
    for (int i = 0; i < 4; ++i) huge[18 + i] = i == 3 ? 0x7F : 0xFF;  // A width of 2147483647.
    EXPECT_THROW(BitmapLoader::Decode(huge), Error);
}

// ---- Truevision pictures

Bytes Header16(int type, int depth, int descriptor, int width, int height) {
    Bytes file = {0, 0, static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(file, width);
    Put16(file, height);
    file.insert(file.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(descriptor)});
    return file;
}

TEST(TruevisionPictures, SixteenBitsAreFiveBitsAChannelWithAlphaOnlyWhereTheFileSaysSo) {
    // 0x7C00 is full red with the alpha bit clear; 0x83E0 full green with it set; 0x4210 is 16 of 31 in each
    // channel, whose top bits fill the low ones: 10000 becomes 10000100.
    Bytes file = Header16(2, 16, 0, 3, 1);
    Put16(file, 0x7C00);
    Put16(file, 0x83E0);
    Put16(file, 0x4210);
    const TextureImage opaque = TargaImage(file, "a.tga").Image();
    EXPECT_EQ(opaque.Pixels()[0], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(opaque.Pixels()[1], (Color32{0, 255, 0, 255}));
    EXPECT_EQ(opaque.Pixels()[2], (Color32{132, 132, 132, 255}));

    file[17] = 1;  // One bit of alpha.
    const TextureImage withAlpha = TargaImage(file, "a.tga").Image();
    EXPECT_EQ(withAlpha.Pixels()[0].a, 0);
    EXPECT_EQ(withAlpha.Pixels()[1].a, 255);
}

TEST(TruevisionPictures, ThirtyTwoBitsWithoutAlphaBitsAndNoAlphaAtAllAreOpaque) {
    // Blue, green, red and a fourth byte per pixel; the descriptor's low bits count the bits of alpha.
    const auto picture = [](int alphaBits, uint8_t alpha0, uint8_t alpha1) {
        Bytes file = Header16(2, 32, alphaBits, 2, 1);
        file.insert(file.end(), {10, 20, 30, alpha0, 40, 50, 60, alpha1});
        const TextureImage image = TargaImage(file, "a.tga").Image();
        return std::pair{image.Pixels()[0].a, image.Pixels()[1].a};
    };
    EXPECT_EQ(picture(0, 0, 0), std::pair(uint8_t{255}, uint8_t{255})) << "a picture saved with no alpha";
    EXPECT_EQ(picture(8, 0, 0), std::pair(uint8_t{0}, uint8_t{0})) << "the file says it is see-through";
    EXPECT_EQ(picture(0, 0, 128), std::pair(uint8_t{0}, uint8_t{128})) << "alpha that a header forgot to count";
    Bytes file = Header16(2, 32, 0, 1, 1);
    file.insert(file.end(), {10, 20, 30, 0});
    EXPECT_EQ(TargaImage(file, "a.tga").Image().Pixels()[0], (Color32{30, 20, 10, 255}));
}

TEST(TruevisionPictures, GreyIsOpaqueAndRunsFillAcrossRows) {
    // Grey, run-length: one run of three pixels of 7 fills the first row of two and starts the second.
    Bytes file = Header16(11, 8, 0, 2, 2);
    file.insert(file.end(), {0x82, 7, 0x00, 200});
    const TextureImage image = TargaImage(file, "grey.tga").Image();
    EXPECT_THAT(image.Pixels(), testing::ElementsAre(Color32{7, 7, 7, 255}, Color32{7, 7, 7, 255},
                                                     Color32{7, 7, 7, 255}, Color32{200, 200, 200, 255}));
}

/// The picture of version 2, with its extension area and the footer that points at it.
Bytes WithExtensionArea(Bytes file, const Bytes& area) {
    const size_t extensionAt = file.size();
    file.insert(file.end(), area.begin(), area.end());
    Put32(file, static_cast<uint32_t>(extensionAt));
    Put32(file, 0);
    file.insert(file.end(), {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0});
    return file;
}

TEST(TruevisionPictures, ReadTheFooterAndTheExtensionArea) {
    Bytes area(495, 0);
    std::memcpy(&area[2], "Ana", 3);
    area[467] = 0xF6;  // Version 2.46, letter b.
    area[468] = 0;
    area[469] = 'b';
    area[474] = 3;  // Pixel aspect 3 / 0, gamma 22 / 10.
    area[478] = 22;
    area[480] = 10;
    const Bytes file = WithExtensionArea(WriteTga(Corners()), area);

    const TargaImage image(file, "signed.tga");
    EXPECT_EQ(image.Format(), TGAFormat::NEW_TGA);
    EXPECT_EQ(image.ExtensionArea().strAuthorName, "Ana");
    EXPECT_EQ(image.ExtensionArea().strSoftwareVersion, "2.46b");
    EXPECT_EQ(image.ExtensionArea().PixelAspectRatio(), 0);
    EXPECT_FLOAT_EQ(image.ExtensionArea().GammaRatio(), 2.2f);
    EXPECT_EQ(image.Image().AsImage(), Corners());
    EXPECT_EQ(TargaImage(WriteTga(Corners()), "plain.tga").Format(), TGAFormat::ORIGINAL_TGA);
}

TEST(TruevisionPictures, ADamagedExtensionAreaOrPostageStampCostsThePictureNothing) {
    // Nothing that shows the picture comes from them: an area or a stamp that lies past the end of the file, or runs
    // past it, and a colour correction that is no colour, are left out.
    const auto at = [](Bytes& bytes, size_t offset, size_t value) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    const size_t fileSize = WithExtensionArea(WriteTga(Corners()), Bytes(495, 0)).size();
    Bytes areaPastTheEnd = WithExtensionArea(WriteTga(Corners()), Bytes(495, 0));
    at(areaPastTheEnd, fileSize - 26, fileSize + 50);
    std::vector<Bytes> files = {areaPastTheEnd};
    for (const size_t stampAt : {fileSize + 100, fileSize - 10}) {
        Bytes area(495, 0);
        at(area, 486, stampAt);
        files.push_back(WithExtensionArea(WriteTga(Corners()), area));
    }
    Bytes correction(495, 0);
    at(correction, 482, WriteTga(Corners()).size() + 495);  // Right after the area, where 2048 bytes follow.
    Bytes table(2048, 0);
    table[0] = 0x2C, table[1] = 0x01;  // 300.
    Bytes corrected = WithExtensionArea(WriteTga(Corners()), correction);
    corrected.insert(corrected.end() - 26, table.begin(), table.end());
    files.push_back(corrected);

    for (size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(f);
        std::optional<TargaImage> image;
        EXPECT_NO_THROW(image.emplace(files[f], "damaged.tga"));
        if (!image) continue;
        EXPECT_EQ(image->Image().AsImage(), Corners());
        EXPECT_FALSE(image->Thumbnail());
    }
}

TEST(TruevisionPictures, RefuseWhatTheyCannotRead) {
    const auto failure = [](const Bytes& file) {
        try {
            TargaImage image(file, "bad.tga");
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string("loaded");
    };
    EXPECT_EQ(failure(Header16(2, 15, 0, 1, 1)), "Targa Image only supports 8, 16, 24, or 32 bit pixel depths.");
    Bytes noMap = WriteTga(Corners(), {.type = 1});
    noMap[1] = 0;
    EXPECT_EQ(failure(noMap), "Image Type requires a Color Map and there was not a Color Map included in the file.");
    Bytes outsideMap = WriteTga(Corners(), {.type = 1});
    outsideMap.back() = 40;
    EXPECT_THAT(failure(outsideMap), HasSubstr("outside the colour map"));
    Bytes forged = Header16(10, 32, 0, 8192, 8192);  // A few bytes that claim a quarter gigabyte of pixels.
    forged.insert(forged.end(), {0xFF, 1, 2, 3, 4});
    EXPECT_THAT(failure(forged), HasSubstr("cannot make a picture"));
    Bytes cut = WriteTga(Corners());
    cut.pop_back();
    EXPECT_THAT(failure(cut), HasSubstr("cannot make a picture"));
    EXPECT_THAT(failure(Header16(2, 24, 0, 0, 1)), HasSubstr("a side must be 1 to"));

    EXPECT_THAT([] { TargaImage("picture.png"); }, testing::ThrowsMessage<Error>(HasSubstr("must have an extension")));
    EXPECT_THAT([] { TargaImage("/no/such/picture.TGA"); }, testing::ThrowsMessage<Error>(HasSubstr("could not find")));
}

TEST(TruevisionPictures, ARunLengthPictureMayNotAskForMorePixelsThanAPictureHeldWhole) {
    // A megabyte of runs of 128 grey pixels each spells a picture of 16384 by 4097: 67 million pixels, a quarter of a
    // gigabyte as colours, which the engine refuses to hold whole for any picture that it cannot shrink as it reads.
    const auto runs = [](int width, int height) {
        Bytes file = Header16(11, 8, 0, width, height);
        for (int64_t left = int64_t{width} * height; left > 0; left -= 128) file.insert(file.end(), {0xFF, 90});
        return file;
    };
    EXPECT_THAT([&] { TargaImage(runs(16384, 4097), "huge.tga"); },
                testing::ThrowsMessage<Error>(HasSubstr("more pixels than")));
    // As many pixels as 8192 by 8192 may still be had, in any shape.
    EXPECT_NO_THROW(CheckTextureSize(16384, 4096, 16384, "A picture"));
    EXPECT_NO_THROW(CheckTextureSize(8192, 8192, 16384, "A picture"));
    EXPECT_EQ(TargaImage(runs(300, 200), "small.tga").Image().Pixels().back(), (Color32{90, 90, 90, 255}));
}

// ---- Surfaces

/// One block of a block format, after `alpha` bytes.
Bytes Block(const Bytes& alpha, uint16_t c0, uint16_t c1, uint8_t indexRow) {
    Bytes block = alpha;
    Put16(block, c0);
    Put16(block, c1);
    block.insert(block.end(), 4, indexRow);
    return block;
}

uint32_t Texel(uint32_t fourCc, const Bytes& block, int x, int y) {
    const Bytes file = WriteDds(4, 4, 0x4, fourCc, 0, {}, block);
    return DdsLoader::DdsRead(file, DdsLoader::DdsReaderArgb, 0)->at(4 * y + x);
}

TEST(Surfaces, BlocksChooseTheirColourTables) {
    constexpr uint16_t kRed = 0xF800, kBlue = 0x001F;
    // Index 3 in each texel.
    EXPECT_EQ(Texel(DdsLoader::Dxt1, Block({}, kBlue, kRed, 0xFF), 0, 0), 0u) << "three colours and transparent black";
    EXPECT_EQ(Texel(DdsLoader::Dxt1, Block({}, kRed, kBlue, 0xFF), 0, 0), 0xFF5500AAu) << "two thirds towards c1";

    // An alpha block of a0 = 255, a1 = 0 and index 2 everywhere gives alpha (6 * 255) / 7.
    Bytes alpha = {255, 0};
    for (int i = 0; i < 6; ++i) alpha.push_back(i % 3 == 0 ? 0x92 : i % 3 == 1 ? 0x24 : 0x49);
    EXPECT_EQ(Texel(DdsLoader::Dxt5, Block(alpha, kRed, kBlue, 0), 0, 0) >> 24, 218u);
    // With c0 <= c1 the colour still comes from the table of four, and keeps its alpha.
    EXPECT_EQ(Texel(DdsLoader::Dxt5, Block(alpha, kBlue, kRed, 0xFF), 3, 3), 0xDAAA0055u);

    // Four bits of alpha a texel, the even texel of each pair in the low half of its byte.
    const Bytes fourBitAlpha = {0x1F, 0, 0, 0, 0, 0, 0, 0xA0};
    EXPECT_EQ(Texel(DdsLoader::Dxt3, Block(fourBitAlpha, kRed, kBlue, 0), 0, 0) >> 24, 0xFFu);
    EXPECT_EQ(Texel(DdsLoader::Dxt3, Block(fourBitAlpha, kRed, kBlue, 0), 1, 0) >> 24, 17u);
    EXPECT_EQ(Texel(DdsLoader::Dxt3, Block(fourBitAlpha, kRed, kBlue, 0), 3, 3) >> 24, 170u);

    EXPECT_EQ(DdsLoader::DdsGetDxt5Alpha(0, 255, 6), 0);
    EXPECT_EQ(DdsLoader::DdsGetDxt5Alpha(0, 255, 7), 255);
}

TEST(Surfaces, LevelsAndPartialBlocksAreFoundWhereTheyLie) {
    // A 6 by 6 level is four blocks; each block is one colour.
    Bytes blocks;
    for (uint16_t c : {0x001Fu, 0x07E0u, 0xF800u, 0xFFFFu}) {
        const Bytes block = Block({}, static_cast<uint16_t>(c), 0, 0);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    const auto six =
        DdsLoader::DdsRead(WriteDds(6, 6, 0x4, DdsLoader::Dxt1, 0, {}, blocks), DdsLoader::DdsReaderArgb, 0);
    ASSERT_TRUE(six);
    EXPECT_EQ(six->at(4), 0xFF00FF00u) << "the second block of a row";
    EXPECT_EQ(six->at(6 * 5 + 5), 0xFFFFFFFFu);

    // Level 6 of a 64 by 16 surface follows 64x16, 32x8, 16x4, 8x2, 4x1 and 2x1 levels of blocks.
    const int before = (16 * 4 + 8 * 2 + 4 + 2 + 1 + 1) * 8;
    Bytes chain(before, 0);
    const Bytes last = Block({}, 0xF800, 0, 0);
    chain.insert(chain.end(), last.begin(), last.end());
    const auto tiny =
        DdsLoader::DdsRead(WriteDds(64, 16, 0x4, DdsLoader::Dxt1, 0, {}, chain, 7), DdsLoader::DdsReaderArgb, 6);
    EXPECT_THAT(*tiny, testing::ElementsAre(0xFFFF0000u));
}

TEST(Surfaces, LayoutsComeFromTheirMasksAndUnknownOnesGiveNothing) {
    const Bytes pixel = {1, 2, 3, 4};
    const Bytes noAlphaFlag = WriteDds(1, 1, 0x40, 0, 32, DdsLoader::A8R8G8B8Masks, pixel);
    EXPECT_EQ(DdsLoader::DdsGetType(noAlphaFlag), DdsLoader::X8R8G8B8);
    EXPECT_EQ(DdsLoader::DdsRead(noAlphaFlag, DdsLoader::DdsReaderArgb, 0)->at(0), 0xFF030201u);
    EXPECT_FALSE(
        DdsLoader::DdsRead(WriteDds(1, 1, 0x20000, 0, 8, {0xFF, 0, 0, 0}, pixel), DdsLoader::DdsReaderArgb, 0));
    EXPECT_FALSE(DdsLoader::DdsRead(WriteDds(1, 1, 0x4, 0x10003, 0, {}, pixel), DdsLoader::DdsReaderArgb, 0));
    EXPECT_THROW(
        DdsLoader::DdsRead(WriteDds(2, 2, 0x41, 0, 32, DdsLoader::A8R8G8B8Masks, pixel), DdsLoader::DdsReaderArgb, 0),
        Error);
}

TEST(TextureReaders, CutFilesEndInAPictureOrAnError) {
    const Image picture = Corners();
    const Bytes bgra = TopDownBgra(picture);
    const struct {
        Bytes file;
        std::function<void(ByteView)> read;
    } files[] = {
        {WriteBmp(picture, {.bitCount = 8}), [](ByteView f) { BitmapLoader::Decode(f); }},
        {WriteTga(picture, {.type = 10}), [](ByteView f) { TargaImage(f, "cut.tga"); }},
        {WriteTga(picture, {.type = 1}), [](ByteView f) { TargaImage(f, "cut.tga"); }},
        {WriteDds(3, 2, 0x41, 0, 32, DdsLoader::A8R8G8B8Masks, bgra),
         [](ByteView f) { DdsLoader::DdsRead(f, DdsLoader::DdsReaderArgb, 0); }},
    };
    for (const auto& [file, read] : files) {
        for (size_t length = 0; length < file.size(); ++length) {
            try {
                read(ByteView(file).first(length));
            } catch (const Error&) {
            }
        }
    }
}

TEST(TextureUtilities, SpellBitsAndConvertArrays) {
    EXPECT_EQ(Utilities::GetIntBinaryString(5), std::string(29, '0') + "101");
    EXPECT_EQ(Utilities::GetInt16BinaryString(-1), std::string(16, '1'));
    EXPECT_EQ(Utilities::GetBits(0b10110000, 4, 3), 0b011);

    std::vector<Vec2> uv(2);
    Utils::MmdUvToVexaUv(std::vector<float>{0.25f, 0.25f, 1, 0, 9}, uv);
    EXPECT_EQ(uv, (std::vector<Vec2>{{0.25f, 0.75f}, {1, 1}}));
    EXPECT_THAT(Utils::Bgra32ToColors(Bytes{1, 2, 3, 4, 5}), testing::ElementsAre(Color32{3, 2, 1, 4}));
}

}  // namespace
}  // namespace Kuvo3
