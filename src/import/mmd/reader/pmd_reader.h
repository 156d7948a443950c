#pragma once

#include <optional>

#include "import/mmd/reader/model_reader.h"

namespace Kuvo3 {

/// Reads a model file of the older format, PMD 1.0, into the same raw form as the newer one: bone types become bone
/// flags, a bone that several IK chains aim becomes one bone a chain, and face morphs name real vertices.
class PMDReader final : public ModelReader {
public:
    struct PmdMeta {
        std::string Magic;
        float Version = 0;
    };
    enum class PmdBoneTypes : int8_t {
        PmdBoneRotate = 0,
        PmdBoneRotateAndTranslate = 1,
        PmdBoneIk = 2,
        PmdBoneUnknown = 3,
        PmdBoneIkLink = 4,
        PmdBoneRotateEffect = 5,
        PmdBoneIkTo = 6,
        PmdBoneInvisible = 7,
        PmdBoneTwist = 8,
        PmdBoneRotateRatio = 9,
    };
    struct PmdBone {
        std::string Name;
        uint16_t ParentId = 0, ChildId = 0;
        PmdBoneTypes Type = PmdBoneTypes::PmdBoneRotate;
        uint16_t IkNumber = 0;  ///< The source of a shared rotation, or a follow ratio, by type.
        Vec3 Position;
    };
    struct PmdIkPreamble {
        int16_t IkBoneIndex = 0, IkTargetBoneIndex = 0;
        uint8_t IkChainLength = 0;  ///< A count of up to 255.
        uint16_t CcdIterateLimit = 0;
        float CcdAngleLimit = 0;
    };
    struct PmdRawIk {
        PmdIkPreamble Preamble;
        std::vector<int32_t> Chain;
    };
    struct PmdFacePreamble {
        std::string Name;
        int32_t VertexNum = 0;
        int8_t FaceType = 0;
    };
    struct PmdReadContext {
        std::optional<int32_t> CenterBoneIndex;
        int32_t BoneNum = 0;
        int32_t BoneNameListNum = 0;
    };

    using ModelReader::Read;
    RawMMDModel Read(BinaryReader& reader, const ModelReadConfig& config) override;

    static PmdMeta ReadMeta(BinaryReader& reader);
    static void ReadDescription(BinaryReader& reader, RawMMDModel& model);
    static void ReadVertices(BinaryReader& reader, RawMMDModel& model);
    static void ReadTriangles(BinaryReader& reader, RawMMDModel& model);
    static void ReadParts(BinaryReader& reader, RawMMDModel& model, std::vector<int>& tooTextureIds);
    static void ReadBonesAndIks(BinaryReader& reader, RawMMDModel& model, PmdReadContext& context);
    static PmdBone ReadPmdBone(BinaryReader& reader);
    static PmdIkPreamble ReadPmdIkPreamable(BinaryReader& reader);
    static void ReadFaces(BinaryReader& reader, RawMMDModel& model);
    static PmdFacePreamble ReadPmdFacePreamble(BinaryReader& reader);
    static void ReadFacdDisplayListNames(BinaryReader& reader);
    static void ReadBoneNameList(BinaryReader& reader, PmdReadContext& context);
    static void ReadBoneDisp(BinaryReader& reader);
    static void ReadInfoEn(BinaryReader& reader, RawMMDModel& model, const PmdReadContext& context);
    static void ReadCustomTextures(BinaryReader& reader, const ModelReadConfig& config, RawMMDModel& model,
                                   const std::vector<int>& toonTextureIds);
    static void ReadRigidBodies(BinaryReader& reader, RawMMDModel& model, const PmdReadContext& context);
    static void ReadConstraints(BinaryReader& reader, RawMMDModel& model);
};

}  // namespace Kuvo3
