/*
 * Turns the bytes of a PMD model into a RawMMDModel. Read calls one method per section in file
 * order; sections carry no marker, so a method that consumes a byte too many or too few spoils
 * whatever follows. PmdReadContext carries the bone count, the bone group count and the centre
 * bone forward to the English names and rigid bodies. The toon numbers of the materials are held
 * back too, because the names they choose from come much later. Everything after the bone display
 * list may be absent.
 */
#include "import/mmd/reader/pmd_reader.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/base/text.h"

namespace Kuvo3 {
namespace {

using U = MMDReaderUtil;
constexpr float kRadiansToDegrees = 57.29578f;
constexpr int kNameBytes = 20, kCommentBytes = 256, kGroupNameBytes = 50, kToonNameBytes = 100;

// Consumes the full field, whatever the length of the text in it. A file that ends inside the
// field gives a shorter text and no exception; the next number read is what throws.
std::string Text(BinaryReader& reader, int bytes) {
    return U::ReadStringFixedLength(reader, bytes, Tools::JapaneseEncoding);
}

// Nearly zero lengths give the zero vector, which avoids dividing by them.
Vec3 Normalised(Vec3 v) {
    const float length = Length(v);
    return length > 0.00001f ? v / length : Vec3{};
}

bool EndsWithA(std::string_view text) { return !text.empty() && (text.back() == 'a' || text.back() == 'A'); }

/// A material's texture field: "main*sphere", or one name whose extension tells which of the two it is.
void ReadTextureNames(const std::string& field, MMDMaterial& material) {
    using Sub = MMDMaterial::SubTextureTypeEnum;
    // An empty field leaves both textures and the sphere type at their defaults.
    if (field.empty()) return;
    if (const size_t star = field.find('*'); star != std::string::npos) {
        // "skin.bmp*shine.spa" gives the texture "skin.bmp" and the sphere "shine.spa" of type
        // MatSubTexSpa. With an empty sphere name the type is still set, to MatSubTexSph, but no
        // sphere texture is made.
        const std::string main = field.substr(0, star), sphere = field.substr(star + 1);
        if (!main.empty()) material.Texture = MakeShared<MMDTexture>(main);
        if (!sphere.empty()) material.SubTexture = MakeShared<MMDTexture>(sphere);
        material.SubTextureType = EndsWithA(sphere) ? Sub::MatSubTexSpa : Sub::MatSubTexSph;
        return;
    }
    const size_t dot = field.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : ToLower(field.substr(dot + 1));
    if (extension == "sph" || extension == "spa") {
        material.SubTexture = MakeShared<MMDTexture>(field);
        material.SubTextureType = extension.back() == 'a' ? Sub::MatSubTexSpa : Sub::MatSubTexSph;
    } else {
        material.Texture = MakeShared<MMDTexture>(field);
    }
}

// Needs one number per part, which ReadParts provides. A number above 9 gives a null toon here,
// whereas ReadCustomTextures falls back to the first shared ramp.
void GiveSharedToons(RawMMDModel& model, const std::vector<int>& toonNumbers, const ModelReadConfig& config) {
    for (size_t i = 0; i < model.Parts.size(); ++i) {
        model.Parts[i].Material->Toon =
            MMDTextureUtil::GetGlobalToon(toonNumbers[i], config.GlobalToonPath.value_or(""));
    }
}

/// Each bone deforms no earlier than its ancestors: its level becomes the largest along its chain of parents.
void RaiseLevelsToAncestors(std::vector<Bone>& bones, int32_t fileBones) {
    // -1 marks a bone whose level is not settled yet.
    std::vector<int32_t> final(fileBones, -1);
    std::vector<int32_t> chain;
    for (int32_t start = 0; start < fileBones; ++start) {
        if (final[start] >= 0) continue;
        chain.clear();
        // Climbs until it meets a settled bone or a parent outside the file's bones. Stopping at
        // settled bones keeps long chains from being walked again for every descendant. A circle
        // of parents would keep this loop running, so the cycles must be broken first.
        for (int32_t bone = start; bone >= 0 && bone < fileBones && final[bone] < 0; bone = bones[bone].ParentIndex) {
            chain.push_back(bone);
        }
        const int32_t top = chain.back();
        const int32_t above = bones[top].ParentIndex;
        // With no bone above, the lowest int lets the top bone's own level win the first
        // comparison.
        int32_t level = above >= 0 && above < fileBones ? final[above] : std::numeric_limits<int32_t>::min();
        // Runs from the topmost ancestor down. If bone 0 has level 0 and its parent, bone 2, has
        // level 2 and no parent, the chain is 0, 2: bone 2 settles at 2, then bone 0 at max(2, 0)
        // = 2.
        for (auto bone = chain.rbegin(); bone != chain.rend(); ++bone) {
            level = std::max(level, bones[*bone].TransformLevel);
            final[*bone] = level;
        }
    }
    // The "[IK]" copies that stand after the file's bones are not touched.
    for (int32_t i = 0; i < fileBones; ++i) bones[i].TransformLevel = final[i];
}

}  // namespace

RawMMDModel PMDReader::Read(BinaryReader& reader, const ModelReadConfig& config) {
    const PmdMeta meta = ReadMeta(reader);
    // Written so that a version that is no number is refused too.
    if (meta.Magic != "Pmd" || !(std::abs(meta.Version - 1.0f) <= 0.0001f)) {
        throw MMDFileParseException("File is not a PMD 1.0 file");
    }
    RawMMDModel model;
    PmdReadContext context;
    std::vector<int> tooTextureIds;
    // The calls follow the layout of the file and cannot be reordered.
    ReadDescription(reader, model);
    ReadVertices(reader, model);
    ReadTriangles(reader, model);
    ReadParts(reader, model, tooTextureIds);
    ReadBonesAndIks(reader, model, context);
    ReadFaces(reader, model);
    ReadFacdDisplayListNames(reader);
    ReadBoneNameList(reader, context);
    ReadBoneDisp(reader);

    // The file may end before the English names, before the toon names or before the physics. The
    // end is tested again after ReadInfoEn because that block can be the last one.
    if (!U::Eof(reader)) ReadInfoEn(reader, model, context);
    if (U::Eof(reader)) {
        GiveSharedToons(model, tooTextureIds, config);
    } else {
        ReadCustomTextures(reader, config, model, tooTextureIds);
        if (!U::Eof(reader)) {
            ReadRigidBodies(reader, model, context);
            ReadConstraints(reader, model);
        }
    }
    model.Normalize();
    return model;
}

PMDReader::PmdMeta PMDReader::ReadMeta(BinaryReader& reader) {
    PmdMeta meta;
    meta.Magic = U::ReadStringFixedLength(reader, 3, TextEncoding::Utf8);
    meta.Version = reader.ReadSingle();
    return meta;
}

void PMDReader::ReadDescription(BinaryReader& reader, RawMMDModel& model) {
    model.Name = Text(reader, kNameBytes);
    model.Description = Text(reader, kCommentBytes);
}

void PMDReader::ReadVertices(BinaryReader& reader, RawMMDModel& model) {
    // 38 bytes: position 12, normal 12, texture coordinate 8, two bone indexes 4, weight 1, edge
    // flag 1.
    model.Vertices.resize(reader.ReadCount(38, "vertices"));
    for (Vertex& vertex : model.Vertices) {
        vertex.Coordinate = U::ReadVector3(reader);
        vertex.Normal = U::ReadVector3(reader);
        vertex.UvCoordinate = U::ReadVector2(reader);
        SkinningOperator::Bdef2 skin;
        skin.BoneId[0] = reader.ReadInt16();
        skin.BoneId[1] = reader.ReadInt16();
        // The weight is stored as a percentage: 70 becomes 0.7.
        skin.BoneWeight = reader.ReadSByte() * 0.01f;
        vertex.SkinningOperator.Set(skin);
        // The flag is inverted: a non-zero byte switches the edge off.
        vertex.EdgeScale = reader.ReadByte() != 0 ? 0 : 1;
    }
}

void PMDReader::ReadTriangles(BinaryReader& reader, RawMMDModel& model) {
    const int32_t count = reader.ReadInt32();
    // A negative multiple of 3, such as -3, passes this test and is refused by CheckCount before
    // the resize.
    if (count % 3 != 0) {
        throw MMDFileParseException(fmt::format("triangle index count {} is not multiple of 3", count));
    }
    reader.CheckCount(count, 2, "triangle indexes");
    model.TriangleIndexes.resize(count);
    for (int32_t& index : model.TriangleIndexes) index = reader.ReadUInt16();
}

void PMDReader::ReadParts(BinaryReader& reader, RawMMDModel& model, std::vector<int>& tooTextureIds) {
    // 70 bytes: diffuse 16, shininess 4, specular 12, ambient 12, toon number 1, edge flag 1,
    // index count 4, texture field 20.
    model.Parts.resize(reader.ReadCount(70, "materials"));
    tooTextureIds.clear();
    int32_t baseShift = 0;
    for (Part& part : model.Parts) {
        const Shared<MMDMaterial> material = MakeShared<MMDMaterial>();
        material->DiffuseColor = U::ReadColor(reader, true);
        material->Shiness = reader.ReadSingle();
        material->SpecularColor = U::ReadColor(reader, false);
        material->AmbientColor = U::ReadColor(reader, false);
        // Only the number is kept for now; whether it picks a name from the file or a shared ramp
        // is known once the later sections are reached.
        tooTextureIds.push_back(reader.ReadByte());
        material->DrawEdge = material->DrawGroundShadow = reader.ReadSByte() != 0;
        const int32_t indexes = reader.ReadInt32();
        ReadTextureNames(Text(reader, kNameBytes), *material);
        // A material that is even slightly transparent shows its back faces: alpha 0.98 does,
        // alpha 1 does not.
        material->DrawDoubleFace = material->DiffuseColor.a < 0.9999f;
        material->CastSelfShadow = material->DrawSelfShadow = true;
        material->EdgeColor = {0, 0, 0, 1};
        part.Material = material;
        // Called in file order, because each call moves `baseShift` to where the next part begins.
        U::PlacePart(part, indexes, baseShift, model.TriangleIndexes.size(), &part - model.Parts.data());
    }
}

PMDReader::PmdBone PMDReader::ReadPmdBone(BinaryReader& reader) {
    PmdBone bone;
    bone.Name = Text(reader, kNameBytes);
    bone.ParentId = reader.ReadUInt16();
    bone.ChildId = reader.ReadUInt16();
    bone.Type = static_cast<PmdBoneTypes>(reader.ReadSByte());
    bone.IkNumber = reader.ReadUInt16();
    bone.Position = U::ReadVector3(reader);
    return bone;
}

// Reads the 11 fixed bytes of a chain. Its links follow directly, two bytes each.
PMDReader::PmdIkPreamble PMDReader::ReadPmdIkPreamable(BinaryReader& reader) {
    PmdIkPreamble ik;
    ik.IkBoneIndex = reader.ReadInt16();
    ik.IkTargetBoneIndex = reader.ReadInt16();
    ik.IkChainLength = reader.ReadByte();
    ik.CcdIterateLimit = reader.ReadUInt16();
    ik.CcdAngleLimit = reader.ReadSingle();
    return ik;
}

// Reads the bone and IK records first and builds the bones afterwards, since a bone depends on
// records that come later: its child's position and the chains that name it as goal. Goals with
// several chains get extra bones at the end of the list, so indexes below `boneCount` keep the
// meaning they have in the file.
void PMDReader::ReadBonesAndIks(BinaryReader& reader, RawMMDModel& model, PmdReadContext& context) {
    using T = PmdBoneTypes;
    const int32_t boneCount = reader.ReadUInt16();
    // 39 bytes: name 20, parent 2, child 2, type 1, IK number 2, position 12.
    reader.CheckCount(boneCount, 39, "bones");
    context.BoneNum = boneCount;
    std::vector<PmdBone> records(boneCount);
    for (PmdBone& record : records) record = ReadPmdBone(reader);

    const int32_t ikCount = reader.ReadUInt16();
    // 11 is the least a chain can take, as its links vary in number; they are checked for each
    // chain below.
    reader.CheckCount(ikCount, 11, "IK chains");
    std::vector<PmdRawIk> iks(ikCount);
    for (PmdRawIk& ik : iks) {
        ik.Preamble = ReadPmdIkPreamable(reader);
        reader.CheckCount(ik.Preamble.IkChainLength, 2, "IK links");
        ik.Chain.resize(ik.Preamble.IkChainLength);
        for (int32_t& link : ik.Chain) link = reader.ReadUInt16();
    }
    // Orders the chains by their first link, with an empty chain counting as 0. The stable sort
    // keeps file order among equals, so the same file always gives the same bones.
    std::stable_sort(iks.begin(), iks.end(), [](const PmdRawIk& a, const PmdRawIk& b) {
        return (a.Chain.empty() ? 0 : a.Chain[0]) < (b.Chain.empty() ? 0 : b.Chain[0]);
    });
    // The chains of each goal bone, in the order above, found in one pass: a file of many goals and many chains
    // would otherwise be searched once for every goal.
    std::vector<std::vector<const PmdRawIk*>> chainsOf(boneCount);
    // The lists point into `iks`, which must not be sorted or resized from here on. A chain whose
    // goal is not one of the file's bones is dropped.
    for (const PmdRawIk& ik : iks) {
        if (ik.Preamble.IkBoneIndex >= 0 && ik.Preamble.IkBoneIndex < boneCount) {
            chainsOf[ik.Preamble.IkBoneIndex].push_back(&ik);
        }
    }
    const auto isGoal = [&](int32_t bone) { return !chainsOf[bone].empty(); };

    std::vector<Bone>& bones = model.Bones;
    bones.resize(boneCount);
    for (int32_t j = 0; j < boneCount; ++j) {
        const PmdBone& record = records[j];
        Bone& bone = bones[j];
        bone.Name = record.Name;
        bone.Position = record.Position;
        // If several bones bear this name, the last one counts.
        if (record.Name == "センター") context.CenterBoneIndex = j;
        // A bone that names itself as parent is hung under bone 0. A parent outside the file's
        // bones is kept, and RaiseLevelsToAncestors treats it as no parent.
        bone.ParentIndex = record.ParentId == j ? 0 : record.ParentId;
        bone.ChildBoneVal.ChildUseId = true;
        bone.ChildBoneVal.Index = record.ChildId;
        bone.Rotatable = bone.Controllable = true;
        // A bone counts as IK by its type or because a chain names it as goal, and either way it
        // becomes movable.
        bone.HasIk = record.Type == T::PmdBoneIk || isGoal(j);
        bone.Movable = record.Type == T::PmdBoneRotateAndTranslate || bone.HasIk;
        bone.Visible =
            record.Type != T::PmdBoneIkTo && record.Type != T::PmdBoneInvisible && record.Type != T::PmdBoneRotateRatio;
        bone.AppendRotate = record.Type == T::PmdBoneRotateEffect || record.Type == T::PmdBoneRotateRatio;
        // IkNumber has two readings: a bone index for PmdBoneRotateEffect, and a percentage for
        // PmdBoneRotateRatio, where 50 becomes 0.5 and ChildId names the other bone. That is why
        // the ratio case clears the child set above.
        if (record.Type == T::PmdBoneRotateEffect) {
            bone.AppendBoneVal = {record.IkNumber, 1};
            bone.TransformLevel = 2;
        } else if (record.Type == T::PmdBoneRotateRatio) {
            bone.ChildBoneVal = {};
            bone.AppendBoneVal = {record.ChildId, record.IkNumber * 0.01f};
        }
        // Comes after the effect case on purpose: a rotate-effect bone that is also IK ends at
        // level 1, not 2.
        if (bone.HasIk) bone.TransformLevel = 1;
        bone.RotAxisFixed = record.Type == T::PmdBoneTwist;
        if (bone.RotAxisFixed) {
            // The axis runs from this bone to its child, or to bone 0 if the child is out of
            // range. It is taken from `records`, because the position of a later entry in `bones`
            // is not filled in yet. Coinciding positions give a zero axis.
            const int32_t tail = record.ChildId < boneCount ? record.ChildId : 0;
            bone.RotAxis = Normalised(records[tail].Position - record.Position);
            bone.ChildBoneVal = {};
        }
    }

    const auto fill = [&](Bone& bone, const PmdRawIk& ik) {
        Bone::IkInfo& info = bone.IkInfoVal.emplace(Bone::IkInfo{});
        info.IkTargetIndex = ik.Preamble.IkTargetBoneIndex;
        info.CcdIterateLimit = ik.Preamble.CcdIterateLimit;
        info.CcdAngleLimit = ik.Preamble.CcdAngleLimit;
        for (const int32_t linkBone : ik.Chain) {
            Bone::IkLink& link = info.IkLinks.emplace_back();
            link.LinkIndex = linkBone;
            const std::string& name = At(records, linkBone).Name;
            // Knees bend one way only.
            if (name == "左ひざ" || name == "右ひざ") {
                link.HasLimit = true;
                // The limits are radians: x may go from -180 to -0.5 degrees, and y and z are
                // locked at 0.
                link.LoLimit = {-3.1415927f, 0, 0};
                link.HiLimit = {-0.008726646f, 0, 0};
            }
        }
    };
    // Bounded by `boneCount`, not by the size of `bones`, which grows inside the loop; the copies
    // must not be visited themselves.
    for (int32_t j = 0; j < boneCount; ++j) {
        if (!isGoal(j)) {
            // Bones without a chain get an empty record, so every bone of the file has a value
            // here. One typed PmdBoneIk with no chain has HasIk set but no links.
            bones[j].IkInfoVal.emplace(Bone::IkInfo{});
            continue;
        }
        fill(bones[j], *chainsOf[j].front());
        // The first chain stays on the goal itself, and each further one gets an invisible child
        // bone. With 40 bones and three chains on bone 5, bones 40 and 41 are added with parent 5.
        // `bones[j]` is looked up by index each time, as push_back may move the elements.
        for (const PmdRawIk* ik : std::span(chainsOf[j]).subspan(1)) {
            Bone copy = Bone::CopyOf(bones[j]);
            copy.Name = "[IK]" + bones[j].Name;
            copy.NameEn = "[IK]" + bones[j].NameEn;
            copy.ParentIndex = j;
            copy.ChildBoneVal = {};
            copy.Visible = false;
            copy.HasIk = true;
            fill(copy, *ik);
            bones.push_back(std::move(copy));
        }
    }
    // A file whose parents lead round in a circle would make every walk up endless.
    model.BreakParentCycles();
    RaiseLevelsToAncestors(bones, boneCount);
}

PMDReader::PmdFacePreamble PMDReader::ReadPmdFacePreamble(BinaryReader& reader) {
    PmdFacePreamble face;
    face.Name = Text(reader, kNameBytes);
    face.VertexNum = reader.ReadInt32();
    face.FaceType = reader.ReadSByte();
    return face;
}

void PMDReader::ReadFaces(BinaryReader& reader, RawMMDModel& model) {
    const int32_t count = reader.ReadUInt16();
    // 25 bytes is the least a face takes: name 20, entry count 4, type 1. Its entries of 16 bytes,
    // an index and a vector, are checked one face at a time.
    reader.CheckCount(count, 25, "faces");
    model.Morphs.resize(count);
    std::optional<size_t> base;
    for (size_t i = 0; i < model.Morphs.size(); ++i) {
        const PmdFacePreamble face = ReadPmdFacePreamble(reader);
        Morph& morph = model.Morphs[i];
        morph.Name = face.Name;
        morph.Type = Morph::MorphType::MorphTypeVertex;
        morph.Category = static_cast<Morph::MorphCategory>(face.FaceType);
        reader.CheckCount(face.VertexNum, 16, "face entries");
        morph.MorphDatas.resize(face.VertexNum);
        for (Morph::MorphData& entry : morph.MorphDatas) {
            const int32_t vertex = reader.ReadInt32();
            entry = Morph::VertexMorphData{vertex, U::ReadVector3(reader)};
        }
        // The last face of type 0 serves as the base.
        if (face.FaceType == 0) base = i;
    }
    // Without a base face the indexes stay as they were read.
    if (!base) return;
    // Other faces name positions in the base face's list, which names the vertices.
    const std::vector<Morph::MorphData>& baseEntries = model.Morphs[*base].MorphDatas;
    for (size_t i = 0; i < model.Morphs.size(); ++i) {
        // The base must stay unchanged while the others are translated through it. If it lists
        // vertices 120, 45 and 300, an entry with index 2 in another face becomes vertex 300.
        if (i == *base) continue;
        for (Morph::MorphData& entry : model.Morphs[i].MorphDatas) {
            auto& data = std::get<Morph::VertexMorphData>(entry);
            data.VertexIndex = std::get<Morph::VertexMorphData>(At(baseEntries, data.VertexIndex)).VertexIndex;
        }
    }
}

// The list is not kept, but its two bytes per entry must be consumed to reach the next section.
void PMDReader::ReadFacdDisplayListNames(BinaryReader& reader) {
    const int count = reader.ReadByte();
    reader.Take(static_cast<size_t>(count) * 2);
}

void PMDReader::ReadBoneNameList(BinaryReader& reader, PmdReadContext& context) {
    // The count is kept because the English block repeats the group names without a count of its
    // own.
    context.BoneNameListNum = reader.ReadByte();
    reader.Take(static_cast<size_t>(context.BoneNameListNum) * kGroupNameBytes);
}

void PMDReader::ReadBoneDisp(BinaryReader& reader) {
    const int32_t count = reader.ReadInt32();
    // Zero or a negative count is taken as an empty list, unlike the other sections, where a
    // negative count throws.
    if (count > 0) {
        reader.CheckCount(count, 3, "bone display entries");
        reader.Take(static_cast<size_t>(count) * 3);
    }
}

void PMDReader::ReadInfoEn(BinaryReader& reader, RawMMDModel& model, const PmdReadContext& context) {
    // Any value but 1 means that no English names follow, and only this byte is consumed.
    if (reader.ReadByte() != 1) return;
    model.NameEn = Text(reader, kNameBytes);
    model.DescriptionEn = Text(reader, kCommentBytes);
    // Uses the file's bone count, because the "[IK]" copies at the end of Bones have no name in
    // the file.
    for (int32_t i = 0; i < context.BoneNum; ++i) model.Bones[i].NameEn = Text(reader, kNameBytes);
    if (!model.Morphs.empty()) {
        // The file holds no English name for the first face, so it takes over its own name and
        // reading starts at the second.
        model.Morphs[0].NameEn = model.Morphs[0].Name;
        for (size_t i = 1; i < model.Morphs.size(); ++i) model.Morphs[i].NameEn = Text(reader, kNameBytes);
    }
    // These names are dropped; reading them moves the reader on to the toon names.
    for (int32_t i = 0; i < context.BoneNameListNum; ++i) Text(reader, kGroupNameBytes);
}

void PMDReader::ReadCustomTextures(BinaryReader& reader, const ModelReadConfig& config, RawMMDModel& model,
                                   const std::vector<int>& toonTextureIds) {
    std::array<Shared<MMDTexture>, 10> toons;
    // All ten names are read even if no part uses them, since the rigid bodies come right after.
    // Parts with the same number share one texture object.
    for (Shared<MMDTexture>& toon : toons) toon = MakeShared<MMDTexture>(Text(reader, kToonNameBytes));
    for (size_t i = 0; i < model.Parts.size(); ++i) {
        const int number = toonTextureIds[i];
        // The number was read as an unsigned byte, so only the upper bound needs a test. Above 9
        // the part gets "toon01.bmp".
        model.Parts[i].Material->Toon =
            number <= 9 ? toons[number] : MMDTextureUtil::GetGlobalToon(0, config.GlobalToonPath.value_or(""));
    }
}

void PMDReader::ReadRigidBodies(BinaryReader& reader, RawMMDModel& model, const PmdReadContext& context) {
    using R = MMDRigidBody;
    // 83 bytes: name 20, bone 2, group 1, mask 2, shape 1, size 12, position 12, rotation 12, five
    // floats 20, mode 1.
    std::vector<R>& bodies = model.Rigidbodies.emplace(reader.ReadCount(83, "rigid bodies"));
    for (R& body : bodies) {
        body.Name = std::string(Trim(Text(reader, kNameBytes)));
        // Read unsigned, so that 65535 fails the range test below; a bone count of 16 bits can
        // never make it a valid index.
        const int32_t bone = reader.ReadUInt16();
        body.CollisionGroup = reader.ReadSByte();
        body.CollisionMask = reader.ReadUInt16();
        body.Shape = static_cast<R::RigidBodyShape>(reader.ReadByte());
        body.Dimemsions = U::ReadRawCoordinateVector3(reader);
        const Vec3 relative = U::ReadVector3(reader);
        // The factor turns radians into degrees, and the same call applies the half turn to the
        // axes.
        body.Rotation = U::ReadAmpVector3(reader, kRadiansToDegrees);
        for (float* value : {&body.Mass, &body.TranslateDamp, &body.RotateDamp, &body.Restitution, &body.Friction}) {
            *value = reader.ReadSingle();
        }
        // Read before the choice, because the byte is there even when the body has no bone and its
        // value is ignored.
        const uint8_t mode = reader.ReadByte();
        if (bone < context.BoneNum) {
            body.AssociatedBoneIndex = bone;
            body.Type = static_cast<R::RigidBodyType>(mode);
        } else {
            // A body of no bone follows the centre.
            body.AssociatedBoneIndex = context.CenterBoneIndex.value_or(0);
            body.Type = R::RigidBodyType::RigidTypePhysicsGhost;
        }
        // The file gives the position relative to the bone. Both terms are already scaled and
        // turned, so they can be added. This needs the final bone index, fallback included.
        body.Position = relative + At(model.Bones, body.AssociatedBoneIndex).Position;
    }
}

void PMDReader::ReadConstraints(BinaryReader& reader, RawMMDModel& model) {
    const uint32_t count = reader.ReadUInt32();
    // 124 bytes: name 20, two body indexes 8, position 12, rotation 12, six vectors 72. The
    // unsigned count is widened to 64 bits, so 0xFFFFFFFF fails as too large and not as negative.
    reader.CheckCount(count, 124, "joints");
    std::vector<Joint>& joints = model.Joints.emplace(count);
    for (Joint& joint : joints) {
        joint.Name = Text(reader, kNameBytes);
        for (int32_t& body : joint.AssociatedRigidBodyIndex) body = reader.ReadInt32();
        joint.Position = U::ReadVector3(reader);
        joint.Rotation = U::ReadAmpVector3(reader, kRadiansToDegrees);
        for (Vec3* limit : {&joint.PositionLowLimit, &joint.PositionHiLimit, &joint.RotationLowLimit,
                            &joint.RotationHiLimit, &joint.SpringTranslate, &joint.SpringRotate}) {
            *limit = U::ReadVector3(reader);
        }
    }
}

}  // namespace Kuvo3
