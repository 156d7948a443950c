#include "platform/image/codecs.h"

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
