/*
 * Declares the steps that turn a binary model stream into a `RawMMDModel`. The steps are static
 * and the class declares no fields, so what one step learns reaches the next through arguments.
 * They share one `BinaryReader` that moves forward, which makes the order of calls part of the
 * format: a step starts at the byte where the one before it stopped. The settings must be read
 * before any step that takes a `PmxConfig`, and the textures before the parts, whose materials
 * refer to them.
 */
#pragma once

#include "import/mmd/reader/model_reader.h"

namespace Kuvo3 {

/// Reads a model file of format PMX 2.0 in one forward pass. Later versions are refused.
class PMXReader final : public ModelReader {
public:
    struct PmxMeta {
        std::string Magic;
        float Version = 0;
        uint8_t FileFlagSize = 0;  ///< How many global settings follow.
    };
    /// The file's global settings.
    struct PmxConfig {
        bool Utf8Encoding = false;
        TextEncoding Encoding = TextEncoding::Utf16Le;
        // PMX allows 0 to 4 extra sets, each four floats a vertex: 2 sets make a vertex record 32
        // bytes longer.
        int32_t ExtraUvNumber = 0;
        // Widths in bytes; PMX uses 1, 2 or 4. With 2-byte bone indexes the four bones of a
        // `Bdef4` vertex take 8 bytes, so a wrong width shifts all that is read after it.
        int32_t VertexIndexSize = 0, TextureIndexSize = 0, MaterialIndexSize = 0, BoneIndexSize = 0, MorphIndexSize = 0,
                RigidBodyIndexSize = 0;
    };
    struct PmxVertexBasic {
        Vec3 Coordinate, Normal;
        Vec2 UvCoordinate;
    };
    struct PmxBoneFlags {
        // Bits of one 16-bit word: 26 is 2 + 8 + 16, a bone that is rotatable, visible and
        // controllable.
        static constexpr uint16_t PmxBoneChildUseId = 1, PmxBoneRotatable = 2, PmxBoneMovable = 4, PmxBoneVisible = 8,
                                  PmxBoneControllable = 16, PmxBoneHasIk = 32, PmxBoneAcquireRotate = 256,
                                  PmxBoneAcquireTranslate = 512, PmxBoneRotAxisFixed = 1024, PmxBoneUseLocalAxis = 2048,
                                  PmxBonePostPhysics = 4096, PmxBoneReceiveTransform = 8192;
    };
    struct PmxMaterialDrawFlags {
        static constexpr uint8_t PmxMaterialDrawDoubleFace = 1, PmxMaterialDrawGroundShadow = 2,
                                 PmxMaterialCastSelfShadow = 4, PmxMaterialDrawSelfShadow = 8, PmxMaterialDrawEdge = 16;
    };
    using TextureList = std::vector<Shared<MMDTexture>>;

    using ModelReader::Read;
    /// Throws `MMDFileParseException` for what the format forbids, and `Error` where the data ends too soon; no
    /// partial model is returned.
    RawMMDModel Read(BinaryReader& reader, const ModelReadConfig& config) override;

    static PmxMeta ReadMeta(BinaryReader& reader);
    static PmxConfig ReadPmxConfig(BinaryReader& reader, RawMMDModel& model);
    static void ReadModelNameAndDescription(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig);
    static void ReadVertices(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig);
    static Vertex ReadVertex(BinaryReader& reader, const PmxConfig& pmxConfig);
    static PmxVertexBasic ReadVertexBasic(BinaryReader& reader);
    static void ReadTriangles(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig);
    static TextureList ReadTextureList(BinaryReader& reader, const PmxConfig& pmxConfig);
    static void ReadParts(BinaryReader& reader, const ModelReadConfig& config, RawMMDModel& model,
                          const PmxConfig& pmxConfig, const TextureList& textureList);
    static Shared<MMDMaterial> ReadMaterial(BinaryReader& reader, const ModelReadConfig& config, TextEncoding encoding,
                                            int textureIndexSize, const TextureList& textureList);
    static void ReadBones(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig);
    static void ReadBoneIk(BinaryReader& reader, Bone& bone, int boneIndexSize);
    static void ReadMorphs(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig);
    /// The display frames, which the engine does not use.
    static void ReadEntries(BinaryReader& reader, const PmxConfig& pmxConfig);
    static void ReadRigidBodies(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig);
    static void ReadJoints(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig);
};

}  // namespace Kuvo3
