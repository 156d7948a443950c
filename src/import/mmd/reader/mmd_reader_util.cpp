/*
 * Decodes the primitive values of model files and converts them to the engine's axes and units.
 * BinaryReader holds a position in a byte view, and its number readers advance through Take, which
 * throws at the end of the data. MMDReaderUtil builds texts, vectors, colours and indexes on top
 * of it, so the order of the calls is the layout of the file. The rest is maths without shared
 * state: conversions between quaternions and Euler angles, matrix sums, and the placing of parts
 * within the index list.
 */
#include "import/mmd/reader/mmd_reader_util.h"

#include <bit>
#include <cmath>
#include <utility>

#include "platform/scene/transform.h"

namespace Kuvo3 {

// ---- Bytes

ByteView BinaryReader::Take(size_t count) {
    // Comparing with what is left, and not adding `count` to the position, keeps a huge count from
    // wrapping round. The position moves only after this check, so it stays within the data.
    if (count > Remaining()) {
        throw Error("The file ends at byte {}, inside a value of {} bytes at {}", data_.size(), count, position_);
    }
    const ByteView taken = data_.subspan(position_, count);
    position_ += count;
    return taken;
}

// Returns a shorter view at the end of the data instead of throwing, possibly an empty one.
ByteView BinaryReader::TakeUpTo(size_t count) { return Take(std::min(count, Remaining())); }

uint16_t BinaryReader::ReadUInt16() {
    const ByteView b = Take(2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t BinaryReader::ReadUInt32() {
    const ByteView b = Take(4);
    // The top byte is made unsigned before the shift, since a value of 128 or more would otherwise
    // be shifted into the sign bit of an int.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// Any bit pattern is accepted, NaN included. The vector readers turn NaN into 0; ReadColor and
// direct callers keep it.
float BinaryReader::ReadSingle() { return std::bit_cast<float>(ReadUInt32()); }

int32_t BinaryReader::ReadCount(size_t recordBytes, std::string_view what) {
    const int32_t count = ReadInt32();
    CheckCount(count, recordBytes, what);
    return count;
}

void BinaryReader::CheckCount(int64_t count, size_t recordBytes, std::string_view what) const {
    if (count < 0) throw MMDFileParseException(fmt::format("The count of {} is negative: {}", what, count));
    // Dividing what is left avoids an overflow in count times size: 100 bytes left hold 2 records
    // of 38 bytes, so a count of 3 fails. A record size of 0 skips this test.
    if (recordBytes > 0 && static_cast<uint64_t>(count) > Remaining() / recordBytes) {
        throw Error("The file ends before its {} {}: {} bytes are left at {}", count, what, Remaining(), position_);
    }
}

// ---- Values

std::string MMDReaderUtil::ReadStringFixedLength(BinaryReader& reader, int32_t length, TextEncoding encoding) {
    // This must come before the cast below, which would turn a negative length into a huge one.
    if (length < 0) throw MMDFileParseException("pmx string length is negative");
    // The whole field is taken before the text is cut at the NUL, so the reader stands after the
    // field however short the text is.
    std::string text = DecodeText(reader.TakeUpTo(static_cast<size_t>(length)), encoding);
    if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

std::string MMDReaderUtil::ReadSizedString(BinaryReader& reader, TextEncoding encoding) {
    return ReadStringFixedLength(reader, reader.ReadInt32(), encoding);
}

Vec2 MMDReaderUtil::ReadVector2(BinaryReader& reader) {
    // Separate initialisers run from left to right. As arguments of one function call, the reads
    // could happen in another order.
    const float x = reader.ReadSingle(), y = reader.ReadSingle();
    return {MathUtil::NanToZero(x), MathUtil::NanToZero(y)};
}

// Negating x and z together is a half turn about y, not a mirror. With `amp` 0.08, (1, 2, 3)
// becomes (-0.08, 0.16, -0.24).
Vec3 MMDReaderUtil::ReadAmpVector3(BinaryReader& reader, float amp) {
    const float x = reader.ReadSingle(), y = reader.ReadSingle(), z = reader.ReadSingle();
    return {-MathUtil::NanToZero(x) * amp, MathUtil::NanToZero(y) * amp, -MathUtil::NanToZero(z) * amp};
}

// Turning would make two of the lengths negative, so the signs are left as they are read.
Vec3 MMDReaderUtil::ReadRawCoordinateVector3(BinaryReader& reader) {
    const float x = reader.ReadSingle(), y = reader.ReadSingle(), z = reader.ReadSingle();
    return Vec3{MathUtil::NanToZero(x), MathUtil::NanToZero(y), MathUtil::NanToZero(z)} * WorldSizeAmplifier;
}

Vec4 MMDReaderUtil::ReadVector4(BinaryReader& reader) {
    Vec4 v;
    for (int i = 0; i < 4; ++i) v[i] = MathUtil::NanToZero(reader.ReadSingle());
    return v;
}

// A half turn about y applied to a rotation negates the x and z of its quaternion. This has to
// match the signs in ReadAmpVector3, or bones would rotate about axes that their positions do not
// share.
Quat MMDReaderUtil::ReadQuaternion(BinaryReader& reader) {
    const Vec4 v = ReadVector4(reader);
    return {-v.x, v.y, -v.z, v.w};
}

// Without `readA` no alpha is consumed: 12 bytes are read instead of 16, so the flag must match
// the file's layout.
Color MMDReaderUtil::ReadColor(BinaryReader& reader, bool readA) {
    Color color;
    color.r = reader.ReadSingle();
    color.g = reader.ReadSingle();
    color.b = reader.ReadSingle();
    color.a = readA ? reader.ReadSingle() : 1;
    return color;
}

// The sign is extended, so a single byte 0xFF reads as -1 here but as 255 in ReadVertexIndex.
int32_t MMDReaderUtil::ReadIndex(BinaryReader& reader, int size) {
    switch (size) {
        case 1: return reader.ReadSByte();
        case 2: return reader.ReadInt16();
        case 4: return reader.ReadInt32();
        default: throw MMDFileParseException(fmt::format("invalid index size: {}", size));
    }
}

int32_t MMDReaderUtil::ReadVertexIndex(BinaryReader& reader, int size) {
    switch (size) {
        case 1: return reader.ReadByte();
        case 2: return reader.ReadUInt16();
        case 4: return reader.ReadInt32();
        default: throw MMDFileParseException(fmt::format("invalid index size: {}", size));
    }
}

Shared<MMDTexture> MMDTextureUtil::GetGlobalToon(int index, std::string_view) {
    // The table's first entry is skipped by the + 1 below: index 0 gives "toon01.bmp", index 9 the
    // last entry, and -1 or 10 gives null.
    if (index < 0 || index >= std::ssize(GlobalToonNames) - 1) return nullptr;
    return MakeShared<MMDTexture>(std::string(GlobalToonNames[index + 1]));
}

// ---- Maths

Mat4 MathUtil::Matrix4X4MuliplyFloat(const Mat4& mat, float val) {
    Mat4 result = mat;
    // The bottom row is scaled too. In a weighted sum made with Matrix4X4Add, the last element
    // comes back to 1 only if the weights add up to 1, as 0.25 and 0.75 do.
    for (Vec4& column : result.columns) column = column * val;
    return result;
}

Mat4 MathUtil::Matrix4X4Add(const Mat4& mat1, const Mat4& mat2) {
    Mat4 result = mat1;
    for (int c = 0; c < 4; ++c) result[c] = mat1[c] + mat2[c];
    return result;
}

namespace {

// The angles about x, y and z of a quaternion, in double precision. s(a, b) = 2(a + b), c(a, b) = 1 - 2(a² + b²).
struct Terms {
    // `s` expects two finished products, while `c` squares its arguments itself. The formulas hold
    // for quaternions of unit length.
    double x, y, z, w;
    double s(double a, double b) const { return 2 * (a + b); }
    double c(double a, double b) const { return 1 - 2 * (a * a + b * b); }
};

Vec3 Angles(double ax, double ay, double az) {
    return {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(az)};
}

// Half-angle sines and cosines: a, b of x; d, c of y; f, g of z.
struct Halves {
    // Dividing by 2.0 carries the float angles into double before the sine and cosine are taken.
    double a, b, d, c, f, g;
    explicit Halves(Vec3 e)
        : a(std::sin(e.x / 2.0)),
          b(std::cos(e.x / 2.0)),
          d(std::sin(e.y / 2.0)),
          c(std::cos(e.y / 2.0)),
          f(std::sin(e.z / 2.0)),
          g(std::cos(e.z / 2.0)) {}
};

Quat MakeQuat(double x, double y, double z, double w) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

}  // namespace

// In each of these six conversions the middle axis of the order comes from asin and so lies within
// a quarter turn either way, while the outer two come from atan2 and cover the full circle. For
// (0.7071, 0, 0, 0.7071) the x terms are about 1 and 0, which gives a quarter turn about x.
Vec3 MathUtil::QuaternionToXyz(Quat q) {
    const Terms t{q.x, q.y, q.z, q.w};
    return Angles(std::atan2(t.s(t.w * t.x, -t.y * t.z), t.c(t.x, t.y)), std::asin(t.s(t.w * t.y, t.x * t.z)),
                  std::atan2(t.s(t.w * t.z, -t.x * t.y), t.c(t.y, t.z)));
}
Vec3 MathUtil::QuaternionToXzy(Quat q) {
    const Terms t{q.x, q.y, q.z, q.w};
    return Angles(std::atan2(t.s(t.w * t.x, t.y * t.z), t.c(t.x, t.z)),
                  std::atan2(t.s(t.w * t.y, t.x * t.z), t.c(t.y, t.z)), std::asin(t.s(t.w * t.z, -t.x * t.y)));
}
Vec3 MathUtil::QuaternionToYxz(Quat q) {
    const Terms t{q.x, q.y, q.z, q.w};
    return Angles(std::asin(t.s(t.w * t.x, -t.y * t.z)), std::atan2(t.s(t.w * t.y, t.x * t.z), t.c(t.x, t.y)),
                  std::atan2(t.s(t.w * t.z, t.x * t.y), t.c(t.x, t.z)));
}
Vec3 MathUtil::QuaternionToYzx(Quat q) {
    const Terms t{q.x, q.y, q.z, q.w};
    return Angles(std::atan2(t.s(t.w * t.x, -t.y * t.z), t.c(t.x, t.z)),
                  std::atan2(t.s(t.w * t.y, -t.x * t.z), t.c(t.y, t.z)), std::asin(t.s(t.w * t.z, t.x * t.y)));
}
Vec3 MathUtil::QuaternionToZxy(Quat q) {
    const Terms t{q.x, q.y, q.z, q.w};
    return Angles(std::asin(t.s(t.w * t.x, t.y * t.z)), std::atan2(t.s(t.w * t.y, -t.x * t.z), t.c(t.x, t.y)),
                  std::atan2(t.s(t.w * t.z, -t.x * t.y), t.c(t.x, t.z)));
}
Vec3 MathUtil::QuaternionToZyx(Quat q) {
    const Terms t{q.x, q.y, q.z, q.w};
    return Angles(std::atan2(t.s(t.w * t.x, t.y * t.z), t.c(t.x, t.y)), std::asin(t.s(t.w * t.y, -t.x * t.z)),
                  std::atan2(t.s(t.w * t.z, t.x * t.y), t.c(t.y, t.z)));
}

// Each of these six is the product of three single-axis quaternions, multiplied in the order of
// the name; only the signs differ between them. The angles (π/2, 0, 0) give (0.7071, 0, 0,
// 0.7071), which QuaternionToXyz turns back. Use the pair of the same order, or the angles will
// not survive the round trip.
Quat MathUtil::XyzToQuaternion(Vec3 e) {
    const Halves h(e);
    return MakeQuat(h.g * h.a * h.c + h.f * h.b * h.d, h.g * h.b * h.d - h.f * h.a * h.c,
                    h.g * h.a * h.d + h.f * h.b * h.c, h.g * h.b * h.c - h.f * h.a * h.d);
}
Quat MathUtil::XzyToQuaternion(Vec3 e) {
    const Halves h(e);
    return MakeQuat(h.g * h.a * h.c - h.f * h.b * h.d, h.g * h.b * h.d - h.f * h.a * h.c,
                    h.f * h.b * h.c + h.g * h.a * h.d, h.g * h.b * h.c + h.f * h.a * h.d);
}
Quat MathUtil::YxzToQuaternion(Vec3 e) {
    const Halves h(e);
    return MakeQuat(h.g * h.a * h.c + h.f * h.b * h.d, h.g * h.b * h.d - h.f * h.a * h.c,
                    h.f * h.b * h.c - h.g * h.a * h.d, h.g * h.b * h.c + h.f * h.a * h.d);
}
Quat MathUtil::YzxToQuaternion(Vec3 e) {
    const Halves h(e);
    return MakeQuat(h.g * h.a * h.c + h.f * h.b * h.d, h.g * h.b * h.d + h.f * h.a * h.c,
                    h.f * h.b * h.c - h.g * h.a * h.d, h.g * h.b * h.c - h.f * h.a * h.d);
}
Quat MathUtil::ZxyToQuaternion(Vec3 e) {
    const Halves h(e);
    return MakeQuat(h.g * h.a * h.c - h.f * h.b * h.d, h.g * h.b * h.d + h.f * h.a * h.c,
                    h.f * h.b * h.c + h.g * h.a * h.d, h.g * h.b * h.c - h.f * h.a * h.d);
}
Quat MathUtil::ZYXToQuaternion(Vec3 e) {
    const Halves h(e);
    return MakeQuat(h.g * h.a * h.c - h.f * h.b * h.d, h.g * h.b * h.d + h.f * h.a * h.c,
                    h.f * h.b * h.c - h.g * h.a * h.d, h.g * h.b * h.c + h.f * h.a * h.d);
}

// The scale is taken from column lengths and is therefore not negative: a mirroring matrix loses
// its mirror here.
void TransformExtensions::FromMatrix(Transform& transform, const Mat4& matrix) {
    transform.SetLocalScale(MatrixExtensions::ExtractScale(matrix));
    transform.SetRotation(MatrixExtensions::ExtractRotation(matrix));
    transform.SetPosition(MatrixExtensions::ExtractPosition(matrix));
}

// `baseShift` must not exceed `triangleIndexes`, or the unsigned subtraction wraps. Starting at 0
// and passing the same variable for each part keeps this true, since no part keeps more than is
// left.
void MMDReaderUtil::PlacePart(Part& part, int32_t count, int32_t& baseShift, size_t triangleIndexes, size_t partIndex) {
    // The parts share out the model's indexes in order. One that claims more than are left keeps those that are
    // there, as a cut text keeps its bytes: drawn from indexes that do not exist, or pushing the next parts past them,
    // it would lose the rest of the model for one damaged material.
    const size_t left = triangleIndexes - static_cast<size_t>(baseShift);
    // std::cmp_greater compares the signed count with the unsigned rest by value. With 12 indexes,
    // parts that claim 9, 6 and 3 keep 9, 3 and 0, at shifts 0, 9 and 12. The cast fits, because
    // `left` is below an int32 count there.
    const int32_t kept = count < 0 ? 0 : std::cmp_greater(count, left) ? static_cast<int32_t>(left) : count;
    if (kept != count) {
        LogWarning("part{} claims {} triangle indexes from {}, but the model has {}: it keeps {}", partIndex, count,
                   baseShift, triangleIndexes, kept);
    }
    part.TriangleIndexNum = kept;
    part.BaseShift = baseShift;
    baseShift += kept;
}

}  // namespace Kuvo3
