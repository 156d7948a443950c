#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/bytes.h"
#include "platform/math/quat.h"

namespace Kuvo3 {

class BinaryReader;

/// One motion file: key frames of bones, faces, the camera, the light, the self-shadow and IK switches. Positions
/// and rotations are turned half about the vertical as they are read, and keep the file's units.
///
/// Loading never throws for a damaged file: it logs what went wrong and keeps every record that it had finished.
class VMD {
public:
    struct BezierCurvePoint {
        uint8_t X = 0, Y = 0;  ///< 0 to 127.
    };
    /// The two inner control points of a cubic curve from (0, 0) to (127, 127).
    using BezierCurve = std::array<BezierCurvePoint, 2>;

    struct BoneKeyFrame {
        enum class BezierCurveNames { X = 0, Y = 1, Z = 2, Rotation = 3 };
        struct Interpolation {
            std::array<BezierCurve, 4> BezierCurves{};  ///< X, Y, Z, Rotation.
            /// The eased progress at `currentFrame` from the key at `beginFrame` to the one at `endFrame`, which
            /// must be later. Not clamped.
            float GetInterpolationValue(BezierCurveNames bazierCurveName, int currentFrame, int beginFrame,
                                        int endFrame) const;
        };

        std::string Name;
        int32_t FrameNumber = 0;
        Vec3 Position;
        Quat Rotation{0, 0, 0, 0};        ///< All zero, not the identity, in a key that no file made.
        Interpolation BoneInterpolation;  ///< How the bone comes to this key from its previous one.

        BoneKeyFrame() = default;
        explicit BoneKeyFrame(BinaryReader& reader);
    };

    struct FaceKeyFrame {
        std::string MorphName;
        float Weight = 0;
        uint32_t FrameNumber = 0;

        FaceKeyFrame() = default;
        explicit FaceKeyFrame(BinaryReader& reader);
    };

    struct CameraKeyFrame {
        enum class BezierCurveNames { X = 0, Y = 1, Z = 2, Rotation = 3, Distance = 4, Angle = 5 };
        int32_t Frame = 0;
        float Distance = 0;
        Vec3 Position;
        Vec3 Rotation;  ///< The angles as stored, in radians.
        std::array<BezierCurve, 6> CameraInterpolation{};
        int32_t Angle = 0;
        bool Perspective = false;

        explicit CameraKeyFrame(BinaryReader& reader);
    };

    struct LightKeyFrame {
        int32_t Frame = 0;
        std::array<float, 3> LightColor{};
        Vec3 Position;

        explicit LightKeyFrame(BinaryReader& reader);
    };

    struct SelfShadowKeyFrame {
        int32_t Frame = 0;
        uint8_t Type = 0;
        float Distance = 0;

        explicit SelfShadowKeyFrame(BinaryReader& reader);
    };

    struct IKKeyFrame {
        struct VMDIKEnable {
            std::string IKName;
            bool Enable = false;
        };
        int32_t Frame = 0;
        bool Display = false;
        std::vector<VMDIKEnable> IKEnable;

        explicit IKKeyFrame(BinaryReader& reader);
    };

    /// The lists of a file, in the order it keeps them.
    enum class Section { Header, Bones, Faces, Cameras, Lights, SelfShadows, IK };

    /// Where a file that could not be read to its end stopped: the list it was in and how far into it.
    struct Cut {
        Section section = Section::Header;
        size_t kept = 0;                 ///< Records of that list finished before the cut.
        std::optional<int32_t> counted;  ///< How many the file says it holds; none when its count was cut too.
        size_t bytesLeft = 0;            ///< What the file still held where that list began.
        std::string fault;               ///< For a developer.
    };

    std::string MotionName = "None";
    std::vector<BoneKeyFrame> BoneKeyFrames;  ///< In the file's order.
    std::vector<FaceKeyFrame> FaceKeyFrames;  ///< By frame; equal frames keep the file's order.
    std::vector<CameraKeyFrame> CameraFrames;
    std::vector<LightKeyFrame> LightFrames;
    std::vector<SelfShadowKeyFrame> SelfShadowKeyFrames;
    std::vector<IKKeyFrame> IKFrames;  ///< In the file's order.
    /// Set when the file ended, or broke, before its last list: what was read before that is kept above.
    std::optional<Cut> EndedEarly;

    VMD() = default;
    /// Throws only when the file cannot be read.
    explicit VMD(const std::filesystem::path& filePath) { LoadFromFile(filePath); }

    void LoadFromFile(const std::filesystem::path& filePath);
    void LoadFromStream(BinaryReader& binaryReader);
    /// Leaves out every key whose numbers are not all finite, with one warning that counts them.
    void DropKeysThatAreNotFinite();
    void LoadFromBytes(ByteView data);

    /// A name field: cut at its first NUL, decoded from Shift-JIS and trimmed of trailing NULs and "?".
    static std::string ReadName(BinaryReader& reader, int bytes);
};

}  // namespace Kuvo3
