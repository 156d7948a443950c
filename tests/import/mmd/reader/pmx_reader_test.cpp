/*
 * Reads PMX files built in memory with PMXReader and checks the raw model, the refusals and their
 * messages; the last test goes through ModelReader and real files. Sections follow one another in
 * a fixed order and start with a count, so a test reaches the section it wants by writing zero
 * counts for those before it. ReadPmx gives the model and FailureOf the text of the error. Indexes
 * are one byte wide except where a test asks for another width: 0xFF means none for bones,
 * textures and bodies, while vertex indexes are unsigned.
 */
#include "import/mmd/reader/pmx_reader.h"

#include <limits>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/mmd/reader/model_reader.h"
#include "model_files.h"
#include "platform/io/files.h"
#include "support/runtime_test.h"

namespace Kuvo3 {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

RawMMDModel ReadPmx(const Bytes& bytes) {
    BinaryReader reader(bytes);
    return PMXReader().Read(reader, {});
}

// Turns the outcome into a text that can be compared: the error's message, or "read" when there
// was none. Exceptions that are not an Error pass through and fail the test.
std::string FailureOf(const Bytes& bytes) {
    try {
        ReadPmx(bytes);
    } catch (const Error& error) {
        return error.what();
    }
    return "read";
}

TEST(PmxFiles, AreReadIntoTheEngineSpace) {
    const RawMMDModel model = ReadPmx(SmallPmx());
    EXPECT_EQ(model.Name, "Box");
    EXPECT_EQ(model.Description, "A comment");

    ASSERT_EQ(model.Vertices.size(), 4u);
    const Vertex& first = model.Vertices[0];
    EXPECT_EQ(first.Coordinate, (Vec3{-0.08f, 0.16f, -0.24f})) << "scaled and turned half about the vertical";
    EXPECT_EQ(first.UvCoordinate, (Vec2{0.5f, 0.25f}));
    using S = SkinningOperator;
    // The file says two bones, with a weight of 0.0000005 on bone 0; so small a weight counts as
    // nothing and one bone is left.
    EXPECT_EQ(model.Vertices[1].SkinningOperator.Type, S::SkinningType::SkinningBdef1) << "all weight on bone 1";
    EXPECT_EQ(std::get<S::Bdef1>(model.Vertices[1].SkinningOperator.Param).BoneId, 1);
    EXPECT_EQ(model.Vertices[2].SkinningOperator.Type, S::SkinningType::SkinningBdef4);
    EXPECT_EQ(model.Vertices[3].SkinningOperator.Type, S::SkinningType::SkinningSdef)
        << "between a bone and its parent";
    EXPECT_THAT(model.TriangleIndexes, ElementsAre(0, 1, 2, 3, 2, 200)) << "one-byte vertex indexes are unsigned";

    ASSERT_EQ(model.Parts.size(), 2u);
    const MMDMaterial& skin = *model.Parts[0].Material;
    EXPECT_EQ(skin.DiffuseColor, (Color{1, 0.5f, 0.25f, 0.75f}));
    // The flags 0b10001 set bit 0, double-faced, and bit 4, outline; the ground shadow's bit 1 is
    // clear.
    EXPECT_TRUE(skin.DrawDoubleFace && skin.DrawEdge && !skin.DrawGroundShadow);
    EXPECT_EQ(skin.Texture->TexturePath, "tex/skin.png");
    EXPECT_EQ(skin.SubTexture->TexturePath, "sphere.spa");
    EXPECT_EQ(skin.SubTextureType, MMDMaterial::SubTextureTypeEnum::MatSubTexSpa);
    EXPECT_EQ(skin.Toon->TexturePath, "toon04.bmp");
    EXPECT_EQ(skin.MetaInfo, "note");
    EXPECT_EQ(model.Parts[1].Material->Texture.get(), skin.Texture.get()) << "one record for one texture";
    EXPECT_FALSE(model.Parts[1].Material->SubTexture || model.Parts[1].Material->Toon);
    EXPECT_EQ(model.Parts[1].BaseShift, 3);

    ASSERT_EQ(model.Bones.size(), 3u);
    const Bone& arm = model.Bones[1];
    EXPECT_EQ(model.Bones[0].ParentIndex, -1);
    // The flags are 11, which is 1, 2 and 8: 1 makes the child a bone index instead of an offset,
    // and 8 makes the bone visible.
    EXPECT_TRUE(model.Bones[0].ChildBoneVal.ChildUseId && model.Bones[0].Visible);
    EXPECT_EQ(model.Bones[0].ChildBoneVal.Index, 1);
    EXPECT_EQ(model.Bones[2].ParentIndex, -1) << "a parent past the last bone is none";
    EXPECT_EQ(arm.ChildBoneVal.Offset, (Vec3{-0.08f, 0, 0}));
    EXPECT_EQ(arm.AppendBoneVal.Ratio, 0.5f);
    // The fixed axis is read like a position, so it is scaled to a length of 0.08, while the local
    // axis below is turned but keeps its length of 1.
    EXPECT_EQ(arm.RotAxis, (Vec3{-0.08f, 0, 0}));
    EXPECT_EQ(arm.LocalAxisVal.AxisX, (Vec3{-1, 0, 0}));
    EXPECT_EQ(arm.ExportKey, 7);
    ASSERT_TRUE(arm.IkInfoVal);
    EXPECT_EQ(arm.IkInfoVal->IkTargetIndex, 2);
    ASSERT_EQ(arm.IkInfoVal->IkLinks.size(), 1u);
    EXPECT_TRUE(arm.IkInfoVal->IkLinks[0].HasLimit);
    EXPECT_FALSE(model.Bones[0].IkInfoVal);

    ASSERT_EQ(model.Morphs.size(), 3u);
    EXPECT_EQ(std::get<VertexMorphData>(model.Morphs[0].MorphDatas[0]).Offset, (Vec3{-0.08f, 0, 0}));
    EXPECT_EQ(std::get<GroupMorphData>(model.Morphs[1].MorphDatas[0]).MorphRate, 0.5f);
    const auto& global = std::get<MaterialMorphData>(model.Morphs[2].MorphDatas[0]);
    const auto& own = std::get<MaterialMorphData>(model.Morphs[2].MorphDatas[1]);
    // The target 0xFF means the whole model and is stored as index 0 with Global set. The other
    // entry aims at material 0 itself, so the index must be read together with Global.
    EXPECT_TRUE(global.Global && global.MaterialIndex == 0);
    EXPECT_FALSE(own.Global);

    ASSERT_TRUE(model.Rigidbodies && model.Joints);
    const MMDRigidBody& body = model.Rigidbodies->at(0);
    EXPECT_EQ(body.AssociatedBoneIndex, -1);
    EXPECT_EQ(body.CollisionMask, 0xFFFE);
    EXPECT_EQ(body.Dimemsions, (Vec3{0.08f, 0.16f, 0.24f})) << "a size is scaled but not turned";
    EXPECT_NEAR(body.Rotation.x, -180, 1e-4);
    EXPECT_THAT(model.Joints->at(0).AssociatedRigidBodyIndex, ElementsAre(0, -1));
}

TEST(PmxFiles, TextsAreUtf16UnlessTheFirstSettingMarksThemUtf8) {
    using platform::TextEncoding;
    struct Case {
        int setting;
        TextEncoding written;
    };
    // Besides 0 and 1, a setting of 7 shows that UTF-8 does not hang on the exact value 1.
    for (const Case& c : {Case{0, TextEncoding::Utf16Le}, Case{1, TextEncoding::Utf8}, Case{7, TextEncoding::Utf8}}) {
        FileBuilder f;
        f.Ascii("PMX ").F32(2.0f).U8(8).U8(c.setting).U8(0);
        for (int i = 0; i < 6; ++i) f.U8(1);
        // The length of 18 is given because a string made from the bare literal would end at its
        // NUL.
        f.Text("初音ミク", c.written).Text(std::string("Miku\0 and the rest", 18), c.written).Text("", c.written);
        f.Text("髪の色は𠮷", c.written);
        // No vertices, triangles, textures or materials, then a bone, whose names are read in the same encoding.
        f.I32(0).I32(0).I32(0).I32(0);
        f.I32(1).Text("センター", c.written).Text("center", c.written).Floats({0, 0, 0}).U8(0xFF).I32(0).U16(0);
        f.Floats({0, 0, 0});
        f.I32(0).I32(0).I32(0).I32(0);

        const RawMMDModel model = ReadPmx(f.bytes);
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(model.Name, "初音ミク");
        EXPECT_EQ(model.NameEn, "Miku") << "cut at the first NUL";
        EXPECT_EQ(model.Description, "");
        EXPECT_EQ(model.DescriptionEn, "髪の色は𠮷") << "a character beyond the 16-bit range";
        ASSERT_EQ(model.Bones.size(), 1u);
        EXPECT_EQ(model.Bones[0].Name, "センター");
        EXPECT_EQ(model.Bones[0].NameEn, "center");
    }
}

TEST(PmxFiles, BoneAndUvMorphsTakeTheirTurnsAndOffsets) {
    FileBuilder f = PmxHeader();
    // Vertices, triangle indexes, textures, materials and bones are empty; the three counts at the
    // end are display frames, bodies and joints.
    for (int section = 0; section < 5; ++section) f.I32(0);
    f.I32(4);
    f.Text("nod").Text("").U8(4).U8(2).I32(1).U8(0).Floats({1, 2, 3, 0.1f, 0.2f, 0.3f, 0.9f});
    f.Text("scroll").Text("").U8(4).U8(3).I32(1).U8(200).Floats({0.5f, -0.25f, 0, 0});
    // Type 3 is the plain UV and the extra sets count from 4, so 5 is the second.
    f.Text("glow").Text("").U8(4).U8(5).I32(1).U8(7).Floats({1, 2, 3, 4});
    // The morph after them starts where they end.
    f.Text("after").Text("").U8(1).U8(1).I32(1).U8(9).Floats({0, 1, 0});
    for (int section = 0; section < 3; ++section) f.I32(0);

    const RawMMDModel model = ReadPmx(f.bytes);
    ASSERT_EQ(model.Morphs.size(), 4u);
    const auto& nod = std::get<BoneMorphData>(model.Morphs[0].MorphDatas.at(0));
    EXPECT_EQ(nod.Translation, (Vec3{-0.08f, 0.16f, -0.24f}));
    EXPECT_EQ(nod.Rotation, (Quat{-0.1f, 0.2f, -0.3f, 0.9f})) << "turned half about the vertical, as positions are";
    const auto& scroll = std::get<UvMorphData>(model.Morphs[1].MorphDatas.at(0));
    EXPECT_EQ(scroll.VertexIndex, 200);
    EXPECT_EQ(scroll.Offset, (Vec4{0.5f, -0.25f, 0, 0})) << "as stored";
    EXPECT_EQ(model.Morphs[2].Type, Morph::MorphType::MorphTypeExtUv2);
    EXPECT_EQ(std::get<UvMorphData>(model.Morphs[2].MorphDatas.at(0)).Offset, (Vec4{1, 2, 3, 4}));
    EXPECT_EQ(model.Morphs[3].Name, "after");
    EXPECT_EQ(model.Morphs[3].Category, Morph::MorphCategory::MorphCatEyebrow);
    EXPECT_EQ(std::get<VertexMorphData>(model.Morphs[3].MorphDatas.at(0)).VertexIndex, 9);
}

TEST(PmxFiles, RefuseOtherFormatsAndWhatTheFormatForbids) {
    // Version 2.1 is refused, and so is a count of 9 settings, where the format has 8; both give
    // the same message.
    EXPECT_EQ(FailureOf(PmxHeader(1, 2.1f).bytes), "File is not a PMX 2.0 file");
    EXPECT_EQ(FailureOf(PmxHeader(1, 2.0f, 9).bytes), "File is not a PMX 2.0 file");
    EXPECT_EQ(FailureOf({'P', 'M', 'X', ' ', 0}), "Could not read pmx meta data.");
    EXPECT_THAT(FailureOf(PmxHeader(1, 2.00005f).bytes), HasSubstr("The file ends")) << "accepted, then cut";
    // Comparisons with NaN are false, so a check that refuses on a large difference alone would
    // accept it.
    EXPECT_EQ(FailureOf(PmxHeader(1, std::numeric_limits<float>::quiet_NaN()).bytes), "File is not a PMX 2.0 file")
        << "a version that is no number is not 2.0";

    // Just the length of the list counts: its values are not read, and a zero count is written for
    // each.
    const auto withSections = [](std::initializer_list<int> zeroCounts) {
        FileBuilder f = PmxHeader();
        for (int i = 0; i < static_cast<int>(zeroCounts.size()); ++i) f.I32(0);
        return f;
    };
    FileBuilder skinning = PmxHeader();
    skinning.I32(1).Floats({0, 0, 0, 0, 0, 0, 0, 0}).U8(4).Floats({0, 0});
    EXPECT_EQ(FailureOf(skinning.bytes), "invalid skinning type: 4");

    FileBuilder morph = withSections({0, 0, 0, 0, 0});
    morph.I32(1).Text("m").Text("").U8(0).U8(9).I32(0);
    EXPECT_EQ(FailureOf(morph.bytes), "invalid morph type 9");

    FileBuilder triangles = withSections({0});
    triangles.I32(4).Raw({0, 0, 0, 0});
    EXPECT_EQ(FailureOf(triangles.bytes), "triangle index count 4 is not multiple of 3");

    FileBuilder joint = withSections({0, 0, 0, 0, 0, 0, 0, 0});
    joint.I32(1).Text("j").Text("").U8(1);
    // These 120 zero bytes are more than the 98 that two one-byte body indexes and eight vectors
    // take, so the joint's type decides and not the end of the file.
    for (int i = 0; i < 30; ++i) joint.I32(0);
    EXPECT_EQ(FailureOf(joint.bytes), "Only 6DOF spring joints are supported.");

    FileBuilder badWidth = PmxHeader(3);
    // Nine bytes are enough for three indexes of the claimed width of 3, so the width itself is
    // refused.
    badWidth.I32(0).I32(3).Raw({0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(FailureOf(badWidth.bytes), "invalid index size: 3");
}

TEST(PmxFiles, APartThatClaimsMoreIndexesThanThereAreKeepsThoseThatAreThere) {
    CapturedLog log;
    // Three triangle indexes, for two parts that claim them in turn; the model ends after its materials.
    struct Case {
        int first, second;
        std::pair<int, int> keptFirst, keptSecond;  // Base shift and count.
    };
    // The first part gets what it claims up to the 3 there are, and the second starts at 3 with
    // nothing left; a negative count keeps nothing instead of moving the start back.
    for (const Case& c : {Case{3, 3, {0, 3}, {3, 0}}, Case{3, -3, {0, 3}, {3, 0}}, Case{6, 3, {0, 3}, {3, 0}}}) {
        FileBuilder parts = PmxHeader();
        parts.I32(0).I32(3).Raw({0, 0, 0}).I32(0).I32(2);
        for (const int indexes : {c.first, c.second}) {
            parts.Text("part").Text("").Floats({1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0}).U8(0);
            parts.Floats({0, 0, 0, 1, 1}).U8(0xFF).U8(0xFF).U8(0).U8(0).U8(0xFF).Text("").I32(indexes);
        }
        for (int i = 0; i < 5; ++i) parts.I32(0);
        const RawMMDModel model = ReadPmx(parts.bytes);
        ASSERT_EQ(model.Parts.size(), 2u);
        EXPECT_EQ(std::pair(model.Parts[0].BaseShift, model.Parts[0].TriangleIndexNum), c.keptFirst) << c.first;
        EXPECT_EQ(std::pair(model.Parts[1].BaseShift, model.Parts[1].TriangleIndexNum), c.keptSecond) << c.second;
        EXPECT_THAT(log.TakeLines(), Contains(HasSubstr("but the model has 3: it keeps"))) << "what was cut is said";
    }
}

TEST(PmxFiles, ForgedCountsAndCutFilesEndInAnErrorBeforeAnythingIsMade) {
    FileBuilder forged = PmxHeader();
    // The largest signed 32-bit count, with no vertex after it. The message names the count, which
    // shows that it was held against what the file has left.
    forged.I32(2147483647);
    EXPECT_THAT(FailureOf(forged.bytes), HasSubstr("ends before its 2147483647 vertices"));

    const Bytes whole = SmallPmx();
    // The 26 bytes left out are the text after the last joint, which the reader ignores; a file
    // cut anywhere before it must fail.
    for (size_t length = 0; length < whole.size() - 26; ++length) {
        EXPECT_NE(FailureOf(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length))), "read")
            << "cut at " << length;
    }
}

TEST(PmxFiles, TheBoneThatClosesACircleOfParentsHasNone) {
    // 0 hangs under 2, 2 under 1, and 1 under 0, which closes the circle; 3 hangs under itself.
    FileBuilder f = PmxHeader();
    f.I32(0).I32(0).I32(0).I32(0).I32(4);
    // The outcome follows from taking bones in index order: 0 under 2 and 1 under 0 close nothing
    // yet, while 2 under 1 leads on to 0 and back to 2, so bone 2 loses its parent. Bone 3 is a
    // circle by itself.
    for (const int parent : {2, 0, 1, 3}) {
        f.Text("b").Text("").Floats({0, 0, 0}).U8(parent).I32(0).U16(0).Floats({0, 0, 0});
    }
    f.I32(0).I32(0).I32(0).I32(0);
    const RawMMDModel model = ReadPmx(f.bytes);
    EXPECT_THAT(model.Bones,
                ElementsAre(testing::Field(&Bone::ParentIndex, 2), testing::Field(&Bone::ParentIndex, 0),
                            testing::Field(&Bone::ParentIndex, -1), testing::Field(&Bone::ParentIndex, -1)));
}

TEST(ModelFiles, AreReadByTheirExtensionInAnyCase) {
    const TemporaryFolder folder;
    // Each name holds a file of the newer format: the extension alone picks the reader, and only the last one counts.
    struct Case {
        const char* name;
        const char* outcome;  // The model's name, or what the failure says.
    };
    // For ".pmx", std::filesystem sees a stem and an empty extension, so path::extension() alone
    // would not find the reader. "model.pmx.bak" ends in .bak and "model." in a bare dot, so both
    // are refused.
    for (const Case& c :
         {Case{"model.PMX", "Box"}, Case{"Model.Pmx", "Box"}, Case{".pmx", "Box"},
          Case{"model.pmd", "File is not a PMD 1.0 file"}, Case{"model.pmx.bak", "is not a MMD model file"},
          Case{"model", "is not a MMD model file"}, Case{"model.", "is not a MMD model file"}}) {
        WriteFile(folder / c.name, SmallPmx());
        std::string outcome;
        try {
            outcome = ModelReader::LoadMmdModel(folder / c.name).Name;
        } catch (const MMDFileParseException& error) {
            outcome = error.what();
        }
        EXPECT_THAT(outcome, HasSubstr(c.outcome)) << c.name;
    }
    // The extension is a good one, so the failure is about the missing file, and its message must
    // name the path.
    EXPECT_THAT([] { ModelReader::LoadMmdModel("/no/such/model.PMX"); },
                testing::ThrowsMessage<Error>(HasSubstr("/no/such/model.PMX")));
}

}  // namespace
}  // namespace Kuvo3
