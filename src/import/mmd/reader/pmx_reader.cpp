/*
 * Turns a PMX 2.0 stream into a RawMMDModel in one forward pass, with the reader's position shared
 * by the section methods and no seeking back. The header comes first, because its text encoding
 * and index sizes decide how many bytes later fields take. Sections then follow in file order, and
 * some lean on earlier results: materials look up the texture list and are placed within the
 * triangle indexes, and material morphs are tested against the number of parts. A field read with
 * the wrong width, or left unread, would shift everything after it. Parent loops are broken and
 * the model normalised once the whole stream is in.
 */
#include "import/mmd/reader/pmx_reader.h"

#include <cmath>

namespace Kuvo3 {
namespace {

using U = MMDReaderUtil;
constexpr float kRadiansToDegrees = 57.29578f;

/// The cross product by its component formula, whatever the handedness of the space.
Vec3 CrossOf(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A vector no longer than 0.00001 gives a default Vec3 instead of a division by almost nothing.
// This can happen for a bone whose two stored axes are parallel, since their cross product has no
// length. A length that is not a number fails the comparison and takes the same way out.
Vec3 Normalised(Vec3 v) {
    const float length = Length(v);
    return length > 0.00001f ? v / length : Vec3{};
}

// The position in the table is the type number used in the file, so the order must match the cases
// in ReadVertex. A number beyond the table comes back as digits: 7 gives "7".
std::string SkinningTypeName(int type) {
    constexpr const char* kNames[] = {"SkinningBdef1", "SkinningBdef2", "SkinningBdef4", "SkinningSdef"};
    return type >= 0 && type < 4 ? kNames[type] : std::to_string(type);
}

// Indexed by the file's morph type, 0 to 8; other numbers come back as digits, so an error message
// can still show them.
std::string MorphTypeName(int type) {
    constexpr const char* kNames[] = {"MorphTypeGroup",  "MorphTypeVertex", "MorphTypeBone",
                                      "MorphTypeUv",     "MorphTypeExtUv1", "MorphTypeExtUv2",
                                      "MorphTypeExtUv3", "MorphTypeExtUv4", "MorphTypeMaterial"};
    return type >= 0 && type < 9 ? kNames[type] : std::to_string(type);
}

// An index outside the list, such as the -1 that PMX writes for "no texture", gives null.
// Materials that name the same index receive the same texture object.
Shared<MMDTexture> TextureAt(const PMXReader::TextureList& textures, int32_t index) {
    return index >= 0 && index < std::ssize(textures) ? textures[index] : nullptr;
}

// Looks at divisibility alone: 7 leaves 1 and is refused, while 0 passes, and so does -3. The sign
// and the upper bound are therefore left to the callers' next step.
void CheckTriangleCount(int64_t count, const std::string& what) {
    if (count % 3 != 0) throw MMDFileParseException(fmt::format("{}{} is not multiple of 3", what, count));
}

}  // namespace

RawMMDModel PMXReader::Read(BinaryReader& reader, const ModelReadConfig& config) {
    // The flag count of 8 that is demanded below matches the eight single bytes that ReadPmxConfig
    // takes: the encoding, the extra UV count and six index sizes. The tolerance on the version
    // lets 2.0 through but not 2.1, which differs by far more than 0.0001.
    const PmxMeta meta = ReadMeta(reader);
    // Written so that a version that is no number is refused too.
    if (meta.Magic != "PMX " || !(std::abs(meta.Version - 2.0f) <= 0.0001f) || meta.FileFlagSize != 8) {
        throw MMDFileParseException("File is not a PMX 2.0 file");
    }
    RawMMDModel model;
    const PmxConfig pmxConfig = ReadPmxConfig(reader, model);
    ReadModelNameAndDescription(reader, model, pmxConfig);
    ReadVertices(reader, model, pmxConfig);
    ReadTriangles(reader, model, pmxConfig);
    // The list is needed only while the parts are read; materials hold their own shared references
    // afterwards.
    const TextureList textures = ReadTextureList(reader, pmxConfig);
    ReadParts(reader, config, model, pmxConfig, textures);
    ReadBones(reader, model, pmxConfig);
    ReadMorphs(reader, model, pmxConfig);
    // Nothing is kept from this section, but the call must stay: it moves the reader on to the
    // rigid bodies.
    ReadEntries(reader, pmxConfig);
    ReadRigidBodies(reader, model, pmxConfig);
    ReadJoints(reader, model, pmxConfig);
    // ReadBones accepts any parent within the list, including a later bone or the bone itself, so
    // loops can be present until this point.
    model.BreakParentCycles();
    model.Normalize();
    return model;
}

// Nine bytes are the four of the magic, four of the version and one of the flag count. Testing for
// them first means that a shorter input is reported as a parse failure of the header.
PMXReader::PmxMeta PMXReader::ReadMeta(BinaryReader& reader) {
    if (reader.Remaining() < 9) throw MMDFileParseException("Could not read pmx meta data.");
    PmxMeta meta;
    meta.Magic = U::ReadStringFixedLength(reader, 4, TextEncoding::Utf8);
    meta.Version = reader.ReadSingle();
    meta.FileFlagSize = reader.ReadByte();
    return meta;
}

PMXReader::PmxConfig PMXReader::ReadPmxConfig(BinaryReader& reader, RawMMDModel& model) {
    PmxConfig config;
    // Zero means UTF-16 little endian and any other value UTF-8. The choice holds for the strings
    // of all later sections.
    config.Utf8Encoding = reader.ReadByte() != 0;
    config.Encoding = config.Utf8Encoding ? TextEncoding::Utf8 : TextEncoding::Utf16Le;
    config.ExtraUvNumber = reader.ReadSByte();
    // The order of the pointers is the order of the bytes in the file, so it must not be
    // rearranged. The sizes are read as signed bytes and may come out negative, which is why later
    // size sums clamp them before converting to size_t.
    for (int32_t* size : {&config.VertexIndexSize, &config.TextureIndexSize, &config.MaterialIndexSize,
                          &config.BoneIndexSize, &config.MorphIndexSize, &config.RigidBodyIndexSize}) {
        *size = reader.ReadSByte();
    }
    model.ExtraUvNumber = config.ExtraUvNumber;
    return config;
}

void PMXReader::ReadModelNameAndDescription(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig) {
    // The list follows the file: both names come before both descriptions.
    for (std::string* text : {&model.Name, &model.NameEn, &model.Description, &model.DescriptionEn}) {
        *text = U::ReadSizedString(reader, pmxConfig.Encoding);
    }
}

void PMXReader::ReadVertices(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig) {
    // A negative count would turn into a huge size_t in the next sum. Clamped to 0 it agrees with
    // ReadVertex, whose loop then runs no times.
    const size_t extraUvs = std::max(pmxConfig.ExtraUvNumber, 0);
    // The argument is the least size of one vertex: 32 bytes of position, normal and UV, 16 for
    // each extra UV, then the skinning type, a one-byte bone index and the edge scale. That makes
    // 38 without extra UVs and 54 with one. Real vertices are often longer, as a Bdef4 one is, so
    // this is a lower bound and not a stride.
    const int32_t count = reader.ReadCount(32 + 16 * extraUvs + 1 + 1 + 4, "vertices");
    model.Vertices.resize(count);
    for (Vertex& vertex : model.Vertices) vertex = ReadVertex(reader, pmxConfig);
}

PMXReader::PmxVertexBasic PMXReader::ReadVertexBasic(BinaryReader& reader) {
    PmxVertexBasic basic;
    basic.Coordinate = U::ReadVector3(reader);
    basic.Normal = U::ReadVector3(reader);
    basic.UvCoordinate = U::ReadVector2(reader);
    return basic;
}

// Vertices have no fixed length: the skinning type decides how many bytes lie between it and the
// edge scale. Each case must therefore consume exactly its own fields.
Vertex PMXReader::ReadVertex(BinaryReader& reader, const PmxConfig& pmxConfig) {
    using S = SkinningOperator;
    const PmxVertexBasic basic = ReadVertexBasic(reader);
    Vertex vertex;
    vertex.Coordinate = basic.Coordinate;
    vertex.Normal = basic.Normal;
    vertex.UvCoordinate = basic.UvCoordinate;
    for (int i = 0; i < pmxConfig.ExtraUvNumber; ++i) vertex.ExtraUvCoordinate.push_back(U::ReadVector4(reader));

    const int bone = pmxConfig.BoneIndexSize;
    const uint8_t type = reader.ReadByte();
    switch (type) {
        case 0: vertex.SkinningOperator.Set(S::Bdef1{U::ReadIndex(reader, bone)}); break;
        case 1: {
            S::Bdef2 param;
            for (int32_t& id : param.BoneId) id = U::ReadIndex(reader, bone);
            // PMX stores one weight for the pair. It belongs to the first bone and the second
            // takes the rest, so 0.7 leaves 0.3.
            param.BoneWeight = reader.ReadSingle();
            vertex.SkinningOperator.Set(param);
            break;
        }
        case 2: {
            S::Bdef4 param;
            // The bone indexes are stored together ahead of the weights, hence two loops and not
            // one loop over pairs.
            for (int32_t& id : param.BoneId) id = U::ReadIndex(reader, bone);
            for (float& weight : param.BoneWeight) weight = reader.ReadSingle();
            vertex.SkinningOperator.Set(param);
            break;
        }
        case 3: {
            S::Sdef param;
            for (int32_t& id : param.BoneId) id = U::ReadIndex(reader, bone);
            param.BoneWeight = reader.ReadSingle();
            // The three vectors follow the weight in the order C, R0, R1. Separate statements keep
            // the reads in that order.
            param.C = U::ReadVector3(reader);
            param.R0 = U::ReadVector3(reader);
            param.R1 = U::ReadVector3(reader);
            vertex.SkinningOperator.Set(param);
            break;
        }
        // The length of an unknown block cannot be known, so there is no way to skip it and find
        // the next vertex.
        default: throw MMDFileParseException("invalid skinning type: " + SkinningTypeName(type));
    }
    vertex.EdgeScale = reader.ReadSingle();
    return vertex;
}

void PMXReader::ReadTriangles(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig) {
    // This counts indexes, not triangles: 12 stands for four triangles.
    const int32_t count = reader.ReadInt32();
    CheckTriangleCount(count, "triangle index count ");
    reader.CheckCount(count, std::max(pmxConfig.VertexIndexSize, 1), "triangle indexes");
    model.TriangleIndexes.resize(count);
    // PMX treats one- and two-byte vertex indexes as unsigned, while its other index kinds are
    // signed with -1 for none. The byte 0xFF is thus vertex 255 but bone -1, so ReadIndex must not
    // be used here.
    for (int32_t& index : model.TriangleIndexes) index = U::ReadVertexIndex(reader, pmxConfig.VertexIndexSize);
}

PMXReader::TextureList PMXReader::ReadTextureList(BinaryReader& reader, const PmxConfig& pmxConfig) {
    // Four bytes is the length prefix of an empty path, the shortest possible entry. Materials
    // refer to textures by position in this list, so entries must be neither dropped nor
    // reordered.
    TextureList textures(reader.ReadCount(4, "textures"));
    for (Shared<MMDTexture>& texture : textures) {
        texture = MakeShared<MMDTexture>(U::ReadSizedString(reader, pmxConfig.Encoding));
    }
    return textures;
}

void PMXReader::ReadParts(BinaryReader& reader, const ModelReadConfig& config, RawMMDModel& model,
                          const PmxConfig& pmxConfig, const TextureList& textureList) {
    // The least size of a material together with its index count. The 84 bytes cover three empty
    // strings, the colours and scalars, the flag bytes, a one-byte toon and the final count; the
    // two texture indexes are added by their width. With one-byte indexes that makes 86.
    const int32_t count =
        reader.ReadCount(84 + 2 * static_cast<size_t>(std::max(pmxConfig.TextureIndexSize, 0)), "materials");
    model.Parts.resize(count);
    // The file gives each material only a number of indexes, not where they begin. The start is
    // the sum of the counts before it, so with counts of 30 and 12 the second part begins at 30.
    // The variable must outlive the loop body for this reason.
    int32_t baseShift = 0;
    for (int32_t i = 0; i < count; ++i) {
        Part& part = model.Parts[i];
        part.Material = ReadMaterial(reader, config, pmxConfig.Encoding, pmxConfig.TextureIndexSize, textureList);
        const int32_t indexes = reader.ReadInt32();
        CheckTriangleCount(indexes, fmt::format("part{} triangle index count ", i));
        U::PlacePart(part, indexes, baseShift, model.TriangleIndexes.size(), i);
    }
}

Shared<MMDMaterial> PMXReader::ReadMaterial(BinaryReader& reader, const ModelReadConfig& config, TextEncoding encoding,
                                            int textureIndexSize, const TextureList& textureList) {
    using Flags = PmxMaterialDrawFlags;
    const Shared<MMDMaterial> material = MakeShared<MMDMaterial>();
    material->Name = U::ReadSizedString(reader, encoding);
    material->NameEn = U::ReadSizedString(reader, encoding);
    // The flag asks for alpha: diffuse and edge colours take four floats, specular and ambient
    // three. A wrong flag would shift the rest of the material by four bytes.
    material->DiffuseColor = U::ReadColor(reader, true);
    material->SpecularColor = U::ReadColor(reader, false);
    material->Shiness = reader.ReadSingle();
    material->AmbientColor = U::ReadColor(reader, false);
    const uint8_t flags = reader.ReadByte();
    material->DrawDoubleFace = flags & Flags::PmxMaterialDrawDoubleFace;
    material->DrawGroundShadow = flags & Flags::PmxMaterialDrawGroundShadow;
    material->CastSelfShadow = flags & Flags::PmxMaterialCastSelfShadow;
    material->DrawSelfShadow = flags & Flags::PmxMaterialDrawSelfShadow;
    material->DrawEdge = flags & Flags::PmxMaterialDrawEdge;
    material->EdgeColor = U::ReadColor(reader, true);
    material->EdgeSize = reader.ReadSingle();
    material->Texture = TextureAt(textureList, U::ReadIndex(reader, textureIndexSize));
    material->SubTexture = TextureAt(textureList, U::ReadIndex(reader, textureIndexSize));
    material->SubTextureType = static_cast<MMDMaterial::SubTextureTypeEnum>(reader.ReadByte());
    // This byte decides the width of the next field: a shared toon is a single byte holding its
    // number, while an own toon is a texture index of the size set in the header. Just one branch
    // of the conditional runs, so just one of them is consumed.
    const bool isSharedToon = reader.ReadByte() != 0;
    material->Toon = isSharedToon ? MMDTextureUtil::GetGlobalToon(reader.ReadByte(), config.GlobalToonPath.value_or(""))
                                  : TextureAt(textureList, U::ReadIndex(reader, textureIndexSize));
    material->MetaInfo = U::ReadSizedString(reader, encoding);
    return material;
}

void PMXReader::ReadBones(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig) {
    using Flags = PmxBoneFlags;
    const int b = pmxConfig.BoneIndexSize;
    // The least size of a bone: 26 bytes for two empty names, the position, the transform level
    // and the flags, plus the parent index and a child index. Two-byte indexes give 30. The
    // optional blocks are not counted.
    const int32_t count = reader.ReadCount(26 + 2 * static_cast<size_t>(std::max(b, 0)), "bones");
    model.Bones.resize(count);
    for (Bone& bone : model.Bones) {
        bone.Name = U::ReadSizedString(reader, pmxConfig.Encoding);
        bone.NameEn = U::ReadSizedString(reader, pmxConfig.Encoding);
        bone.Position = U::ReadVector3(reader);
        const int32_t parent = U::ReadIndex(reader, b);
        // A parent outside the list becomes -1, the mark of a root. With 100 bones, 99 is kept and
        // 100 is not.
        bone.ParentIndex = parent >= 0 && parent < count ? parent : -1;
        bone.TransformLevel = reader.ReadInt32();
        // The bits do more than set properties: they tell which optional blocks follow. Those
        // blocks come in a fixed order, which the conditions below keep: child, append, fixed
        // axis, local axes, key, IK.
        const uint16_t flags = reader.ReadUInt16();
        bone.ChildBoneVal.ChildUseId = flags & Flags::PmxBoneChildUseId;
        bone.Rotatable = flags & Flags::PmxBoneRotatable;
        bone.Movable = flags & Flags::PmxBoneMovable;
        bone.Visible = flags & Flags::PmxBoneVisible;
        bone.Controllable = flags & Flags::PmxBoneControllable;
        bone.HasIk = flags & Flags::PmxBoneHasIk;
        bone.AppendRotate = flags & Flags::PmxBoneAcquireRotate;
        bone.AppendTranslate = flags & Flags::PmxBoneAcquireTranslate;
        bone.RotAxisFixed = flags & Flags::PmxBoneRotAxisFixed;
        bone.UseLocalAxis = flags & Flags::PmxBoneUseLocalAxis;
        bone.PostPhysics = flags & Flags::PmxBonePostPhysics;
        bone.ReceiveTransform = flags & Flags::PmxBoneReceiveTransform;

        if (bone.ChildBoneVal.ChildUseId) {
            bone.ChildBoneVal.Index = U::ReadIndex(reader, b);
        } else {
            bone.ChildBoneVal.Offset = U::ReadVector3(reader);
        }
        // Both append flags share one index and one ratio. A bone that has both still stores the
        // pair once, so this must stay a single test.
        if (bone.AppendRotate || bone.AppendTranslate) {
            bone.AppendBoneVal.Index = U::ReadIndex(reader, b);
            bone.AppendBoneVal.Ratio = reader.ReadSingle();
        }
        if (bone.RotAxisFixed) bone.RotAxis = U::ReadVector3(reader);
        if (bone.UseLocalAxis) {
            // Declarators in one declaration are evaluated from left to right, so x is read before
            // z, as the file stores them.
            const Vec3 x = U::ReadVector3(reader), z = U::ReadVector3(reader);
            const Vec3 y = CrossOf(x, z);
            bone.LocalAxisVal = {Normalised(x), Normalised(y), Normalised(CrossOf(x, y))};
        }
        if (bone.ReceiveTransform) bone.ExportKey = reader.ReadInt32();
        if (bone.HasIk) ReadBoneIk(reader, bone, b);
    }
}

void PMXReader::ReadBoneIk(BinaryReader& reader, Bone& bone, int boneIndexSize) {
    // Called only for bones flagged with IK, so IkInfoVal stays empty for the others.
    Bone::IkInfo& ik = bone.IkInfoVal.emplace(Bone::IkInfo{});
    ik.IkTargetIndex = U::ReadIndex(reader, boneIndexSize);
    ik.CcdIterateLimit = reader.ReadInt32();
    ik.CcdAngleLimit = reader.ReadSingle();
    // The shortest link is a bone index and the byte that tells whether limits follow. With
    // two-byte indexes that is 3 bytes, against 27 for a link with both limit vectors.
    ik.IkLinks.resize(reader.ReadCount(static_cast<size_t>(std::max(boneIndexSize, 0)) + 1, "IK links"));
    for (Bone::IkLink& link : ik.IkLinks) {
        link.LinkIndex = U::ReadIndex(reader, boneIndexSize);
        link.HasLimit = reader.ReadByte() != 0;
        // Without limits the two vectors are absent from the file, so reading them here would eat
        // into the next link.
        if (!link.HasLimit) continue;
        link.LoLimit = U::ReadVector3(reader);
        link.HiLimit = U::ReadVector3(reader);
    }
}

void PMXReader::ReadMorphs(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig) {
    using M = Morph;
    // Fourteen bytes are two empty names, the category, the type and the entry count, as in a
    // morph with no entries.
    const int32_t count = reader.ReadCount(14, "morphs");
    model.Morphs.resize(count);
    const int32_t partCount = static_cast<int32_t>(model.Parts.size());
    for (M& morph : model.Morphs) {
        morph.Name = U::ReadSizedString(reader, pmxConfig.Encoding);
        morph.NameEn = U::ReadSizedString(reader, pmxConfig.Encoding);
        morph.Category = static_cast<M::MorphCategory>(reader.ReadByte());
        const uint8_t type = reader.ReadByte();
        // This has to come before the entry size and the switch, since both treat any type they do
        // not name as a UV morph.
        if (type > 8) throw MMDFileParseException("invalid morph type " + MorphTypeName(type));
        morph.Type = static_cast<M::MorphType>(type);
        const auto sized = [](int size) { return static_cast<size_t>(std::max(size, 1)); };
        // Smallest entry by type, here also its full size: the index plus a ratio (4), an offset
        // (12), a translation and quaternion (28), a material change (113) or a four-part UV
        // offset (16). A bone entry with two-byte indexes takes 30 bytes. A field added to a case
        // below must be added here too.
        const size_t entryBytes = type == 0   ? sized(pmxConfig.MorphIndexSize) + 4
                                  : type == 1 ? sized(pmxConfig.VertexIndexSize) + 12
                                  : type == 2 ? sized(pmxConfig.BoneIndexSize) + 28
                                  : type == 8 ? sized(pmxConfig.MaterialIndexSize) + 113
                                              : sized(pmxConfig.VertexIndexSize) + 16;
        morph.MorphDatas.resize(reader.ReadCount(entryBytes, "morph entries"));
        for (M::MorphData& entry : morph.MorphDatas) {
            switch (type) {
                case 0: {
                    const int32_t index = U::ReadIndex(reader, pmxConfig.MorphIndexSize);
                    entry = M::GroupMorphData{index, reader.ReadSingle()};
                    break;
                }
                case 1: {
                    const int32_t index = U::ReadVertexIndex(reader, pmxConfig.VertexIndexSize);
                    entry = M::VertexMorphData{index, U::ReadVector3(reader)};
                    break;
                }
                case 2: {
                    M::BoneMorphData data;
                    data.BoneIndex = U::ReadIndex(reader, pmxConfig.BoneIndexSize);
                    data.Translation = U::ReadVector3(reader);
                    data.Rotation = U::ReadQuaternion(reader);
                    entry = data;
                    break;
                }
                case 8: {
                    M::MaterialMorphData data;
                    // Needs the parts to be loaded already. With five parts, 4 is a target of its
                    // own, while 5 or -1 sets Global. MaterialIndex is then 0 merely to hold a
                    // valid number, so Global has to be tested first.
                    const int32_t target = U::ReadIndex(reader, pmxConfig.MaterialIndexSize);
                    data.Global = target < 0 || target >= partCount;  // Files write -1 for every material.
                    data.MaterialIndex = data.Global ? 0 : target;
                    data.Method = static_cast<M::MaterialMorphData::MaterialMorphMethod>(reader.ReadByte());
                    data.Diffuse = U::ReadColor(reader, true);
                    data.Specular = U::ReadColor(reader, false);
                    data.Shiness = reader.ReadSingle();
                    data.Ambient = U::ReadColor(reader, false);
                    data.EdgeColor = U::ReadColor(reader, true);
                    data.EdgeSize = reader.ReadSingle();
                    data.Texture = U::ReadVector4(reader);
                    data.SubTexture = U::ReadVector4(reader);
                    data.ToonTexture = U::ReadVector4(reader);
                    entry = data;
                    break;
                }
                // Types 3 to 7 share one layout and differ only in which UV set they move, which
                // morph.Type records.
                default: {
                    const int32_t index = U::ReadVertexIndex(reader, pmxConfig.VertexIndexSize);
                    entry = M::UvMorphData{index, U::ReadVector4(reader)};
                    break;
                }
            }
        }
    }
}

// Walks the display frames and discards what it reads. Their strings and index widths vary, so
// they cannot be jumped over in one step. A zero or negative count simply runs no loop.
void PMXReader::ReadEntries(BinaryReader& reader, const PmxConfig& pmxConfig) {
    const int32_t frames = reader.ReadInt32();
    for (int32_t i = 0; i < frames; ++i) {
        U::ReadSizedString(reader, pmxConfig.Encoding);
        U::ReadSizedString(reader, pmxConfig.Encoding);
        reader.ReadByte();
        const int32_t elements = reader.ReadInt32();
        for (int32_t k = 0; k < elements; ++k) {
            const uint8_t kind = reader.ReadByte();
            // The element's kind picks the width: 1 is a morph, anything else is read as a bone.
            // Where the two sizes differ, mixing them up would misplace the rigid bodies that
            // follow.
            U::ReadIndex(reader, kind == 1 ? pmxConfig.MorphIndexSize : pmxConfig.BoneIndexSize);
        }
    }
}

void PMXReader::ReadRigidBodies(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig) {
    using R = MMDRigidBody;
    // Sixty-nine bytes plus the bone index make up a body with empty names. Emplacing sets the
    // optional even for a count of zero, so a model without bodies holds an empty list, not an
    // absent one.
    std::vector<R>& bodies = model.Rigidbodies.emplace(
        reader.ReadCount(69 + static_cast<size_t>(std::max(pmxConfig.BoneIndexSize, 0)), "rigid bodies"));
    for (R& body : bodies) {
        body.Name = U::ReadSizedString(reader, pmxConfig.Encoding);
        body.NameEn = U::ReadSizedString(reader, pmxConfig.Encoding);
        body.AssociatedBoneIndex = U::ReadIndex(reader, pmxConfig.BoneIndexSize);
        body.CollisionGroup = reader.ReadByte();
        body.CollisionMask = reader.ReadUInt16();
        body.Shape = static_cast<R::RigidBodyShape>(reader.ReadByte());
        // Dimensions are extents, not a place in space, so they go through the raw helper and not
        // the one used for Position.
        body.Dimemsions = U::ReadRawCoordinateVector3(reader);
        body.Position = U::ReadVector3(reader);
        body.Rotation = U::ReadAmpVector3(reader, kRadiansToDegrees);
        // Listed in file order; the loop reads one float into each.
        for (float* value : {&body.Mass, &body.TranslateDamp, &body.RotateDamp, &body.Restitution, &body.Friction}) {
            *value = reader.ReadSingle();
        }
        body.Type = static_cast<R::RigidBodyType>(reader.ReadByte());
    }
}

void PMXReader::ReadJoints(BinaryReader& reader, RawMMDModel& model, const PmxConfig& pmxConfig) {
    // The least size of a joint: 105 bytes for two empty names, the type byte and eight vectors,
    // plus two rigid body indexes. As with the bodies, a count of zero still leaves a list in the
    // optional.
    std::vector<Joint>& joints = model.Joints.emplace(
        reader.ReadCount(105 + 2 * static_cast<size_t>(std::max(pmxConfig.RigidBodyIndexSize, 0)), "joints"));
    for (Joint& joint : joints) {
        joint.Name = U::ReadSizedString(reader, pmxConfig.Encoding);
        joint.NameEn = U::ReadSizedString(reader, pmxConfig.Encoding);
        // Type 0 is the spring joint with six degrees of freedom, the one kind whose layout is
        // read below.
        if (reader.ReadByte() != 0) throw MMDFileParseException("Only 6DOF spring joints are supported.");
        for (int32_t& body : joint.AssociatedRigidBodyIndex) body = U::ReadIndex(reader, pmxConfig.RigidBodyIndexSize);
        joint.Position = U::ReadVector3(reader);
        joint.Rotation = U::ReadAmpVector3(reader, kRadiansToDegrees);
        // File order again: each low limit comes before its high one, position before rotation,
        // and the spring constants last.
        for (Vec3* limit : {&joint.PositionLowLimit, &joint.PositionHiLimit, &joint.RotationLowLimit,
                            &joint.RotationHiLimit, &joint.SpringTranslate, &joint.SpringRotate}) {
            *limit = U::ReadVector3(reader);
        }
    }
}

}  // namespace Kuvo3
