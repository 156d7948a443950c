/*
 * Reads a VMD motion from bytes into lists of keys, keeping what came before a cut. LoadFromStream
 * takes the header and then the lists in their fixed file order, each record's constructor
 * consuming its own bytes from the shared reader. An exception on the way ends the reading and
 * becomes EndedEarly, not an error for the caller. Sorting by frame and dropping keys that are not
 * finite follow in both cases. Interpolation curves are stored as raw bytes and evaluated later by
 * GetInterpolationValue.
 */
#include "import/vmd/vmd.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "import/mmd/reader/mmd_reader_util.h"
#include "platform/io/files.h"

namespace Kuvo3 {
namespace {

Vec3 ReadVector3(BinaryReader& reader) {
    // Separate declarators fix the order of the three reads; as arguments of one call their order
    // would be unspecified.
    const float x = reader.ReadSingle(), y = reader.ReadSingle(), z = reader.ReadSingle();
    // Negating x and z is a half turn about the y axis. ReadQuaternion flips the same two
    // components, so positions and rotations stay in one coordinate system; change both together.
    return {-x, y, -z};
}

Quat ReadQuaternion(BinaryReader& reader) {
    const float x = reader.ReadSingle(), y = reader.ReadSingle(), z = reader.ReadSingle(), w = reader.ReadSingle();
    return {-x, y, -z, w};
}

std::string TrimEndOf(std::string text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
    return text;
}

/// A list of records after its count, which `counted` takes as soon as it is read; a negative count is none.
template <class Record>
void ReadList(BinaryReader& reader, std::vector<Record>& records, std::optional<int32_t>& counted) {
    const int32_t count = reader.ReadInt32();
    counted = count;
    // A constructor that throws leaves the list as it was, so a half-read record never enters it:
    // if the data ends inside record 41 of 100, 40 remain. Nothing is reserved from the count,
    // which is only the file's claim.
    for (int32_t i = 0; i < count; ++i) records.emplace_back(reader);
}

template <class Record, class Finite>
size_t DropUnless(std::vector<Record>& records, Finite finite) {
    // Erasing keeps the order of the remaining records, so lists sorted before stay sorted.
    return std::erase_if(records, [&](const Record& record) { return !finite(record); });
}

template <class Record, class Key>
void SortStably(std::vector<Record>& records, Key key) {
    // Stable, so keys on the same frame stay in file order.
    std::stable_sort(records.begin(), records.end(),
                     [key](const Record& a, const Record& b) { return a.*key < b.*key; });
}

}  // namespace

std::string VMD::ReadName(BinaryReader& reader, int bytes) {
    // Takes the whole fixed-width field even when the name is shorter, which leaves the reader at
    // the next field.
    ByteView field = reader.Take(bytes);
    // What follows the first NUL is filler, which could decode to anything.
    if (const auto nul = std::find(field.begin(), field.end(), 0); nul != field.end()) {
        field = field.first(static_cast<size_t>(nul - field.begin()));
    }
    return TrimEndOf(TrimEndOf(TrimEndOf(DecodeText(field, Tools::JapaneseEncoding), '\0'), '?'), '\0');
}

// Finds the curve parameter t whose x equals the elapsed share of the span, then returns the
// curve's y there. The end points are fixed at 0 and 1, and the stored control points are scaled
// by 127. With points (20, 20) and (107, 107), frame 15 between 0 and 30 gives x = 0.5; the first
// guess t = 0.5 already fits, and the result is 0.5.
float VMD::BoneKeyFrame::Interpolation::GetInterpolationValue(BezierCurveNames bazierCurveName, int currentFrame,
                                                              int beginFrame, int endFrame) const {
    const BezierCurve& curve = BezierCurves[static_cast<int>(bazierCurveName)];
    const float x1 = curve[0].X, y1 = curve[0].Y, x2 = curve[1].X, y2 = curve[1].Y;
    // Frame numbers come from the file, so their differences may not fit an int; keys on one frame are at its end.
    const int64_t span = int64_t{endFrame} - beginFrame;
    const float x = span == 0 ? 1 : static_cast<float>(static_cast<double>(int64_t{currentFrame} - beginFrame) / span);
    float t = 0.5f, s = 0.5f;
    for (int i = 0; i < 15; ++i) {
        const float ft = t * t * t + 3 * s * s * t * x1 / 127 + 3 * s * t * t * x2 / 127 - x;
        if (std::abs(ft) < 0.00001f) break;
        // Bisection: the steps are 1/4, 1/8, 1/16 and so on, so t stays between 0 and 1. It relies
        // on x not falling as t grows, which holds for control X values from 0 to 127.
        const float d = 1.0f / static_cast<float>((1 << i) * 4);
        t = ft > 0 ? t - d : t + d;
        s = 1 - t;
    }
    return t * t * t + 3 * s * s * t * y1 / 127 + 3 * s * t * t * y2 / 127;
}

// Members are initialised in the order of their declaration, not of this list, so the class must
// declare these four in file order.
VMD::BoneKeyFrame::BoneKeyFrame(BinaryReader& reader)
    : Name(ReadName(reader, 15)),
      FrameNumber(reader.ReadInt32()),
      Position(ReadVector3(reader)),
      Rotation(ReadQuaternion(reader)) {
    for (BezierCurve& curve : BoneInterpolation.BezierCurves) {
        const ByteView row = reader.Take(16);
        // Of the 16 bytes taken for a curve, four are used: 0 and 4 make the first control point,
        // 8 and 12 the second.
        curve = {{{row[0], row[4]}, {row[8], row[12]}}};
    }
}

VMD::FaceKeyFrame::FaceKeyFrame(BinaryReader& reader) : MorphName(ReadName(reader, 15)) {
    FrameNumber = reader.ReadUInt32();
    Weight = reader.ReadSingle();
}

VMD::CameraKeyFrame::CameraKeyFrame(BinaryReader& reader) {
    Frame = reader.ReadInt32();
    Distance = reader.ReadSingle();
    Position = ReadVector3(reader);
    // The angles are kept as written, without the sign changes that ReadVector3 makes to the
    // position.
    for (int i = 0; i < 3; ++i) Rotation[i] = reader.ReadSingle();
    for (BezierCurve& curve : CameraInterpolation) {
        const ByteView group = reader.Take(4);
        // The order differs from the bone rows: bytes 0 and 2 make the first point, 1 and 3 the
        // second.
        curve = {{{group[0], group[2]}, {group[1], group[3]}}};
    }
    Angle = reader.ReadInt32();
    Perspective = reader.ReadByte() != 0;
}

VMD::LightKeyFrame::LightKeyFrame(BinaryReader& reader) {
    Frame = reader.ReadInt32();
    for (float& channel : LightColor) channel = reader.ReadSingle();
    Position = ReadVector3(reader);
}

VMD::SelfShadowKeyFrame::SelfShadowKeyFrame(BinaryReader& reader) {
    Frame = reader.ReadInt32();
    Type = reader.ReadByte();
    Distance = reader.ReadSingle();
}

VMD::IKKeyFrame::IKKeyFrame(BinaryReader& reader) {
    Frame = reader.ReadInt32();
    Display = reader.ReadByte() != 0;
    const int32_t count = reader.ReadInt32();
    // 21 bytes is one entry of the loop below, a 20-byte name and a switch byte; change them
    // together. A negative count is checked as 0 and adds no entries.
    reader.CheckCount(std::max(count, 0), 21, "IK switches");
    for (int32_t i = 0; i < count; ++i) {
        VMDIKEnable& entry = IKEnable.emplace_back();
        entry.IKName = ReadName(reader, 20);
        entry.Enable = reader.ReadByte() != 0;
    }
}

// Whatever ReadFile throws reaches the caller, as it happens outside the try block of
// LoadFromStream.
void VMD::LoadFromFile(const std::filesystem::path& filePath) { LoadFromBytes(ReadFile(filePath)); }

void VMD::LoadFromBytes(ByteView data) {
    BinaryReader reader(data);
    LoadFromStream(reader);
}

void VMD::LoadFromStream(BinaryReader& reader) {
    // A cut from an earlier load must not outlive it.
    EndedEarly.reset();
    // Where the reading is, so that a cut can say how far it came.
    Cut at;
    std::function<size_t()> kept = [] { return size_t{0}; };
    const auto read = [&]<class Record>(Section section, std::vector<Record>& records) {
        // Must come before ReadList: it clears the previous list's count and notes the bytes left
        // before this one's. A cut without a count therefore means that the count itself could not
        // be read.
        at = {.section = section, .bytesLeft = reader.Remaining()};
        kept = [&records] { return records.size(); };
        ReadList(reader, records, at.counted);
    };
    try {
        const std::string signature = DecodeText(reader.Take(30), Tools::JapaneseEncoding);
        // A wrong signature is only logged, and reading goes on.
        if (signature.substr(0, 20) != "Vocaloid Motion Data") {
            LogWarning("読み込もうとしたファイルはVMDファイルではありません");
        }
        MotionName = ReadName(reader, 20);
        read(Section::Bones, BoneKeyFrames);
        read(Section::Faces, FaceKeyFrames);
        read(Section::Cameras, CameraFrames);
        read(Section::Lights, LightFrames);
        // Older makers end the file after its lights, or after its self-shadows: such a file is whole.
        if (!MMDReaderUtil::Eof(reader)) read(Section::SelfShadows, SelfShadowKeyFrames);
        if (!MMDReaderUtil::Eof(reader)) {
            read(Section::IK, IKFrames);
            if (!MMDReaderUtil::Eof(reader)) LogWarning("データの最後に不明な部分があります");
        }
    } catch (const std::exception& error) {
        LogWarning("VMD読み込みエラー{}", error.what());
        // Asks the list being read for its size; in the header, before any list, the answer is 0.
        at.kept = kept();
        at.fault = error.what();
        EndedEarly = std::move(at);
    }
    // Also the keys of a list that the file cut short: they are played, and looked up by frame.
    SortStably(FaceKeyFrames, &FaceKeyFrame::FrameNumber);
    SortStably(CameraFrames, &CameraKeyFrame::Frame);
    SortStably(LightFrames, &LightKeyFrame::Frame);
    SortStably(SelfShadowKeyFrames, &SelfShadowKeyFrame::Frame);
    DropKeysThatAreNotFinite();
}

void VMD::DropKeysThatAreNotFinite() {
    // Played, such a key would throw at every frame that it covers, or carry its NaN into the pose.
    const size_t dropped =
        DropUnless(BoneKeyFrames,
                   [](const BoneKeyFrame& key) { return IsFinite(key.Position) && IsFinite(key.Rotation); }) +
        DropUnless(FaceKeyFrames, [](const FaceKeyFrame& key) { return IsFinite(key.Weight); }) +
        DropUnless(CameraFrames, [](const CameraKeyFrame& key) {
            return IsFinite(key.Distance) && IsFinite(key.Position) && IsFinite(key.Rotation);
        });
    if (dropped > 0) LogWarning("{} keys of the motion hold numbers that are not finite and are left out", dropped);
}

}  // namespace Kuvo3
