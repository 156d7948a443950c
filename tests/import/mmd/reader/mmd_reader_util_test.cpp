/*
 * Checks the helpers that turn a model file's bytes into engine values. A FileBuilder lays out the
 * fields and one BinaryReader consumes them in the same order, so an expectation also depends on
 * the reads before it taking the right number of bytes. The test of Euler angles needs no file: it
 * compares the conversions with products of single-axis turns.
 */
#include "import/mmd/reader/mmd_reader_util.h"

#include <limits>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model_files.h"
#include "support/runtime_test.h"

namespace Kuvo3 {
namespace {

using namespace test;
using U = MMDReaderUtil;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(ModelValues, ComeIntoTheEngineSpaceWithNoNumberAsZeroExceptInColours) {
    FileBuilder f;
    f.Floats({kNaN, 1, kInfinity});                       // A position.
    f.Floats({1, 2, kNaN});                               // A size.
    f.Floats({std::numbers::pi_v<float>, kNaN, 0});       // An angle.
    f.Floats({0.1f, kNaN, 0.3f, 0.9f});                   // A rotation.
    f.Floats({kNaN, 0.5f});                               // A texture coordinate.
    f.Floats({kNaN, 0.25f, 0.5f, 0.75f, 0.2f, 0.4f, 0});  // A colour with alpha, then one without.
    BinaryReader reader(f.bytes);

    // NaN becomes 0, 1 becomes 0.08 by the scale, and the half turn negates x and z; infinity is
    // not replaced and passes through.
    EXPECT_EQ(U::ReadVector3(reader), (Vec3{0, 0.08f, -kInfinity})) << "turned half about the vertical and scaled";
    EXPECT_EQ(U::ReadRawCoordinateVector3(reader), (Vec3{0.08f, 0.16f, 0})) << "a size is not turned";
    // The factor turns radians into degrees: pi times 57.29578 is 180, negated on x by the half
    // turn.
    EXPECT_THAT(U::ReadAmpVector3(reader, 57.29578f), IsNear(Vec3{-180, 0, 0}));
    // The half turn negates x and z of the rotation and leaves y and w.
    EXPECT_EQ(U::ReadQuaternion(reader), (Quat{-0.1f, 0, -0.3f, 0.9f}));
    EXPECT_EQ(U::ReadVector2(reader), (Vec2{0, 0.5f}));
    const Color withAlpha = U::ReadColor(reader, true);
    EXPECT_TRUE(std::isnan(withAlpha.r)) << "colours are taken as they are";
    EXPECT_EQ(withAlpha.a, 0.75f);
    EXPECT_EQ(U::ReadColor(reader, false), (Color{0.2f, 0.4f, 0, 1})) << "reads three numbers and is opaque";
    // The reads above take 22 floats in total; being at the end shows that together they took
    // exactly what was written.
    EXPECT_TRUE(U::Eof(reader));
}

TEST(ModelValues, EulerAnglesAndRotationsConvertBothWaysInEachOrder) {
    // Each order names its turns about the axes as a product from left to right: Xyz is the turn about x, times the
    // turn about y, times the turn about z.
    using ToQuaternion = Quat (*)(Vec3);
    using ToAngles = Vec3 (*)(Quat);
    struct Order {
        const char* name;
        std::array<int, 3> axes;
        ToQuaternion toQuaternion;
        ToAngles toAngles;
    };
    const Order orders[] = {
        {"Xyz", {0, 1, 2}, MathUtil::XyzToQuaternion, MathUtil::QuaternionToXyz},
        {"Xzy", {0, 2, 1}, MathUtil::XzyToQuaternion, MathUtil::QuaternionToXzy},
        {"Yxz", {1, 0, 2}, MathUtil::YxzToQuaternion, MathUtil::QuaternionToYxz},
        {"Yzx", {1, 2, 0}, MathUtil::YzxToQuaternion, MathUtil::QuaternionToYzx},
        {"Zxy", {2, 0, 1}, MathUtil::ZxyToQuaternion, MathUtil::QuaternionToZxy},
        {"Zyx", {2, 1, 0}, MathUtil::ZYXToQuaternion, MathUtil::QuaternionToZyx},
    };
    // Three different sizes with mixed signs make swapped axes show, and they stay well below a
    // quarter turn, where the angles of a rotation stop being unique.
    const Vec3 angles{0.3f, -0.5f, 0.7f};  // Radians.
    for (const Order& order : orders) {
        Quat product;
        for (const int axis : order.axes) {
            Vec3 direction;
            direction[axis] = 1;
            // AngleAxis takes degrees, and multiplying on the right keeps the order of the name.
            product = product * Quat::AngleAxis(angles[axis] * 180 / std::numbers::pi_v<float>, direction);
        }
        const Quat rotation = order.toQuaternion(angles);
        EXPECT_THAT(rotation, IsNear(product)) << order.name;
        EXPECT_THAT(order.toAngles(rotation), IsNear(angles, 1e-5f)) << order.name;
    }
}

TEST(ModelValues, TextsIndexesAndSharedToonsFollowTheirWidths) {
    FileBuilder f;
    f.Ascii("abc").Raw({0, 'x', 'y'});  // A 6-byte field holding three characters.
    f.Raw({0xFF, 0xFF, 0x80, 'q'});
    BinaryReader reader(f.bytes);
    EXPECT_EQ(U::ReadStringFixedLength(reader, 0, TextEncoding::Utf8), "") << "reads nothing";
    EXPECT_EQ(U::ReadStringFixedLength(reader, 6, TextEncoding::Utf8), "abc");
    EXPECT_THAT([&] { U::ReadStringFixedLength(reader, -1, TextEncoding::Utf8); },
                testing::ThrowsMessage<MMDFileParseException>("pmx string length is negative"));
    EXPECT_EQ(U::ReadIndex(reader, 1), -1);
    // The low byte comes first: 0x80FF is 33023, and less 65536 that is -32513.
    EXPECT_EQ(U::ReadIndex(reader, 2), -32513) << "0xFF, 0x80 as a signed 16-bit number";
    EXPECT_THAT([&] { U::ReadIndex(reader, 3); },
                testing::ThrowsMessage<MMDFileParseException>("invalid index size: 3"));
    // Six bytes of text, one of the first index and two of the second.
    EXPECT_EQ(reader.Position(), 9u) << "a width that is no width reads nothing";
    EXPECT_EQ(U::ReadStringFixedLength(reader, 20, TextEncoding::Utf8), "q") << "a cut text keeps what is there";

    // Numbers count from 0 and names from 1, so 9 is the last: 10 and -1 give nothing below.
    for (const auto& [number, name] : {std::pair{0, "toon01.bmp"}, {9, "toon10.bmp"}}) {
        ASSERT_TRUE(MMDTextureUtil::GetGlobalToon(number));
        EXPECT_EQ(MMDTextureUtil::GetGlobalToon(number)->TexturePath, name);
    }
    EXPECT_FALSE(MMDTextureUtil::GetGlobalToon(10) || MMDTextureUtil::GetGlobalToon(-1));
}

}  // namespace
}  // namespace Kuvo3
