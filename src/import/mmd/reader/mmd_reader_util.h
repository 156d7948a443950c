#pragma once

#include <string>

#include "core/prelude.h"
#include "import/mmd/reader/raw_mmd_model.h"
#include "platform/base/bytes.h"
#include "platform/io/encodings.h"
#include "platform/math/mat4.h"

namespace platform {
class Transform;
}

namespace Kuvo3 {

/// A fault that a model reader has found in its file. Running out of data is a plain `Error`.
class MMDFileParseException : public Error {
public:
    explicit MMDFileParseException(const std::string& message) : Error("{}", message) {}
};

/// Little-endian numbers from a file held in memory, one after another.
class BinaryReader {
public:
    explicit BinaryReader(ByteView data) : data_(data) {}

    uint8_t ReadByte() { return Take(1)[0]; }
    int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }
    uint16_t ReadUInt16();
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    float ReadSingle();
    /// Throws when fewer are left.
    ByteView Take(size_t count);
    /// As many as are left, up to `count`.
    ByteView TakeUpTo(size_t count);

    size_t Position() const { return position_; }
    size_t Remaining() const { return data_.size() - position_; }

    /// A count of records of at least `recordBytes` each, which must all fit in what is left: a forged count fails
    /// here, as a cut file would, before anything is made for it.
    int32_t ReadCount(size_t recordBytes, std::string_view what);
    /// The same for a count that was already read.
    void CheckCount(int64_t count, size_t recordBytes, std::string_view what) const;

private:
    ByteView data_;
    size_t position_ = 0;
};

/// Reads the values of model files and turns model units and handedness into the engine's: positions shrink by
/// `WorldSizeAmplifier` and turn half about the vertical, and so do rotations.
struct MMDReaderUtil {
    static constexpr float WorldSizeAmplifier = 0.08f;

    /// Cut before the first NUL. What runs past the end decodes the bytes that are there.
    static std::string ReadStringFixedLength(BinaryReader& reader, int32_t length, TextEncoding encoding);
    /// An int32 byte length, then the text.
    static std::string ReadSizedString(BinaryReader& reader, TextEncoding encoding);
    static Vec2 ReadVector2(BinaryReader& reader);
    static Vec3 ReadVector3(BinaryReader& reader) { return ReadAmpVector3(reader, WorldSizeAmplifier); }
    /// (-x, y, -z) times `amp`.
    static Vec3 ReadAmpVector3(BinaryReader& reader, float amp);
    /// Scaled, not turned: a size.
    static Vec3 ReadRawCoordinateVector3(BinaryReader& reader);
    static Vec4 ReadVector4(BinaryReader& reader);
    static Quat ReadQuaternion(BinaryReader& reader);
    /// Alpha is 1 unless `readA`.
    static Color ReadColor(BinaryReader& reader, bool readA);
    /// A signed index of 1, 2 or 4 bytes.
    static int32_t ReadIndex(BinaryReader& reader, int size);
    /// Vertex indexes are unsigned below 4 bytes.
    static int32_t ReadVertexIndex(BinaryReader& reader, int size);
    static bool Eof(const BinaryReader& reader) { return reader.Remaining() == 0; }
    /// Places a part of `count` triangle indexes after those of the parts before it, which end at `baseShift`.
    /// A count that is negative or runs past the model's indexes keeps only the indexes that are there, with a warning.
    static void PlacePart(Part& part, int32_t count, int32_t& baseShift, size_t triangleIndexes, size_t partIndex);
};

struct Tools {
    static constexpr TextEncoding JapaneseEncoding = TextEncoding::CodePage932;
};

struct MMDTextureUtil {
    static constexpr std::array<std::string_view, 11> GlobalToonNames = {
        "toon0.bmp",  "toon01.bmp", "toon02.bmp", "toon03.bmp", "toon04.bmp", "toon05.bmp",
        "toon06.bmp", "toon07.bmp", "toon08.bmp", "toon09.bmp", "toon10.bmp"};
    /// Numbers 0 to 9 name "toon01.bmp" to "toon10.bmp"; others name none. `rootPath` is not used: the texture
    /// loader finds the shared ramps by name.
    static Shared<MMDTexture> GetGlobalToon(int index, std::string_view rootPath = {});
};

/// Rotation and matrix helpers of the model builder. Angles are radians; the Euler orders name the axes from the
/// first turn to the last.
struct MathUtil {
    static float NanToZero(float f) { return std::isnan(f) ? 0 : f; }

    static Mat4 Matrix4X4MuliplyFloat(const Mat4& mat, float val);
    static Mat4 Matrix4X4Add(const Mat4& mat1, const Mat4& mat2);
    static Mat4 QuaternionToMatrix4X4(Quat quaternion) { return Mat4::Rotate(quaternion); }
    static Vec3 GetTransFromMatrix4X4(const Mat4& mat) { return mat[3].XYZ(); }
    static void SetTransToMatrix4X4(Vec3 trans, Mat4& mat) { mat[3] = ToVec4(trans, mat[3].w); }
    static Vec3 Matrix4x4ColDowngrade(const Mat4& mat, int col) { return At(mat.columns, col).XYZ(); }

    static Vec3 QuaternionToXyz(Quat q);
    static Vec3 QuaternionToXzy(Quat q);
    static Vec3 QuaternionToYxz(Quat q);
    static Vec3 QuaternionToYzx(Quat q);
    static Vec3 QuaternionToZxy(Quat q);
    static Vec3 QuaternionToZyx(Quat q);
    static Quat XyzToQuaternion(Vec3 euler);
    static Quat XzyToQuaternion(Vec3 euler);
    static Quat YxzToQuaternion(Vec3 euler);
    static Quat YzxToQuaternion(Vec3 euler);
    static Quat ZxyToQuaternion(Vec3 euler);
    static Quat ZYXToQuaternion(Vec3 euler);
};

struct MatrixExtensions {
    static Vec3 ExtractPosition(const Mat4& matrix) { return matrix[3].XYZ(); }
    /// Looks along the third column, with the second as up.
    static Quat ExtractRotation(const Mat4& matrix) { return Quat::Look(matrix[2].XYZ(), matrix[1].XYZ()); }
    static Vec3 ExtractScale(const Mat4& matrix) { return {Length(matrix[0]), Length(matrix[1]), Length(matrix[2])}; }
};

struct TransformExtensions {
    /// Takes the scale as its local scale, then the rotation and the position in the world.
    static void FromMatrix(Transform& transform, const Mat4& matrix);
};

}  // namespace Kuvo3
