/*
 * Reads PMD files built in memory with PMDReader and checks the raw model that comes out. PmdBody
 * supplies the sections that the reader insists on; tests append optional ones after it (English
 * names, toons, physics) or change bytes at computed offsets, so they depend on the builder's
 * exact layout. Some of what is checked has no field in the file: transform levels, knee limits
 * and the extra bone for a second chain are derived by the reader.
 */
#include "import/mmd/reader/pmd_reader.h"

#include <limits>
#include <numbers>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model_files.h"
#include "support/runtime_test.h"

namespace Kuvo3 {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

RawMMDModel ReadPmd(const Bytes& bytes) {
    BinaryReader reader(bytes);
    return PMDReader().Read(reader, {});
}

TEST(PmdFiles, BecomeTheSameRawModelAsTheNewerFormat) {
    const RawMMDModel model = ReadPmd(PmdBody().bytes);
    EXPECT_EQ(model.Name, "モデル");

    using S = SkinningOperator;
    // The weight byte is a percentage for the first bone: 100 leaves bone 0 alone, 50 keeps both,
    // and 0 leaves the second bone, 2.
    EXPECT_EQ(std::get<S::Bdef1>(model.Vertices[0].SkinningOperator.Param).BoneId, 0) << "a weight of 100 percent";
    EXPECT_EQ(model.Vertices[0].EdgeScale, 0);
    EXPECT_EQ(std::get<S::Bdef2>(model.Vertices[1].SkinningOperator.Param).BoneWeight, 0.5f);
    EXPECT_EQ(std::get<S::Bdef1>(model.Vertices[2].SkinningOperator.Param).BoneId, 2);

    const MMDMaterial& first = *model.Parts[0].Material;
    EXPECT_EQ(first.Texture->TexturePath, "a.png");
    EXPECT_EQ(first.SubTexture->TexturePath, "b.spa");
    EXPECT_EQ(first.SubTextureType, MMDMaterial::SubTextureTypeEnum::MatSubTexSpa);
    // A diffuse alpha of 0.5 makes the material double-faced; 0.99995 on the third counts as
    // opaque.
    EXPECT_TRUE(first.DrawDoubleFace && first.DrawEdge && first.DrawGroundShadow);
    EXPECT_EQ(first.Toon->TexturePath, "toon04.bmp");
    const MMDMaterial& second = *model.Parts[1].Material;
    EXPECT_FALSE(second.Texture || second.Toon);
    EXPECT_EQ(second.SubTextureType, MMDMaterial::SubTextureTypeEnum::MatSubTexSph);
    const MMDMaterial& third = *model.Parts[2].Material;
    EXPECT_FALSE(third.Texture || third.SubTexture || third.DrawDoubleFace);
    EXPECT_EQ(third.SubTextureType, MMDMaterial::SubTextureTypeEnum::MatSubTexSph);

    ASSERT_EQ(model.Bones.size(), 7u) << "a copy for the second chain on one goal";
    const std::vector<Bone>& bones = model.Bones;
    // No parent stays as the file's unsigned 65535 here, while a parent cut from a circle becomes
    // -1, so both values occur.
    EXPECT_EQ(bones[0].ParentIndex, 65535);
    EXPECT_TRUE(bones[0].Movable && !bones[0].HasIk);
    EXPECT_EQ(bones[4].ParentIndex, 0) << "a bone under itself hangs under the first";
    EXPECT_FALSE(bones[4].Visible);
    // For this bone, of type 9, the tail field names the bone to follow and the extra number is a
    // percentage: 50 gives 0.5.
    EXPECT_EQ(bones[4].AppendBoneVal.Index, 2);
    EXPECT_EQ(bones[4].AppendBoneVal.Ratio, 0.5f);
    EXPECT_EQ(bones[2].TransformLevel, 2);
    EXPECT_EQ(bones[5].TransformLevel, 2) << "no earlier than its parent";
    EXPECT_TRUE(bones[5].RotAxisFixed);
    // From (1, 0.2) towards the tail bone at (0, 0.5) is (-1, 0.3); the half turn negates x, and
    // dividing by the length 1.044 gives 0.958.
    EXPECT_NEAR(bones[5].RotAxis.x, 0.9578f, 1e-3);
    EXPECT_EQ(bones[3].TransformLevel, 1);

    ASSERT_TRUE(bones[3].IkInfoVal);
    EXPECT_EQ(bones[3].IkInfoVal->IkTargetIndex, 2);
    const Bone::IkLink& knee = bones[3].IkInfoVal->IkLinks.at(0);
    EXPECT_TRUE(knee.HasLimit);
    // The file stores no limits for links. This one is minus half a degree in radians.
    EXPECT_EQ(knee.HiLimit, (Vec3{-0.008726646f, 0, 0}));
    EXPECT_EQ(bones[6].Name, "[IK]IK");
    EXPECT_EQ(bones[6].ParentIndex, 3);
    EXPECT_FALSE(bones[6].Visible);
    EXPECT_EQ(bones[6].IkInfoVal->IkTargetIndex, 5);
    EXPECT_TRUE(bones[1].IkInfoVal && bones[1].IkInfoVal->IkLinks.empty());

    // The face stores a place in the base face's list, not a vertex: place 1 of {0, 2} is vertex
    // 2.
    EXPECT_EQ(std::get<VertexMorphData>(model.Morphs[1].MorphDatas[0]).VertexIndex, 2);
    EXPECT_FALSE(model.Rigidbodies || model.Joints) << "the file ends before its physics";
}

TEST(PmdFiles, ReadTheirOwnToonsAndPhysicsWhenTheyHaveThem) {
    // Both counts are above 127, so reading them as signed bytes would lose the place of what
    // follows.
    FileBuilder f = PmdBody(130, 200);
    f.U8(0);
    for (int i = 0; i < 10; ++i) f.Fixed("t" + std::to_string(i) + ".bmp", 100);
    f.I32(1).Fixed(" body ", 20).U16(65535).U8(2).U16(0xFFFF).U8(0).Floats({1, 2, 3, 0, 0, 0});
    f.Floats({std::numbers::pi_v<float> / 2, 0, 0, 1, 0, 0, 0, 0}).U8(1);
    f.I32(1).Fixed("joint", 20).I32(0).I32(0);
    for (int i = 0; i < 8; ++i) f.Floats({0, 0, 0});

    const RawMMDModel model = ReadPmd(f.bytes);
    EXPECT_EQ(model.Parts[0].Material->Toon->TexturePath, "t3.bmp");
    // With a toon list in the file, number 255 gives the first shared toon instead of none.
    EXPECT_EQ(model.Parts[1].Material->Toon->TexturePath, "toon01.bmp");
    ASSERT_TRUE(model.Rigidbodies && model.Joints);
    const MMDRigidBody& body = model.Rigidbodies->at(0);
    EXPECT_EQ(body.Name, "body");
    EXPECT_EQ(body.AssociatedBoneIndex, 0) << "a body of no bone follows the centre";
    EXPECT_EQ(body.Type, MMDRigidBody::RigidBodyType::RigidTypePhysicsGhost);
    // The body is stored relative to its bone: 0 plus the centre's height of 1, scaled by 0.08.
    EXPECT_EQ(body.Position, (Vec3{0, 0.08f, 0}));
    EXPECT_NEAR(body.Rotation.x, -90, 1e-4);
    EXPECT_EQ(model.Joints->size(), 1u);
}

TEST(PmdFiles, EnglishNamesComeForTheFileBonesAndEveryFaceButTheBase) {
    FileBuilder f = PmdBody(2);
    f.U8(1).Fixed("Model", 20).Fixed("A comment", 256);
    for (const char* bone : {"center", "left knee", "effect", "ik", "follow", "twist"}) f.Fixed(bone, 20);
    f.Fixed("smile en", 20).Fixed("group one", 50).Fixed("group two", 50);
    for (int i = 0; i < 10; ++i) f.Fixed("t" + std::to_string(i) + ".bmp", 100);

    const RawMMDModel model = ReadPmd(f.bytes);
    EXPECT_EQ(model.NameEn, "Model");
    EXPECT_EQ(model.DescriptionEn, "A comment");
    ASSERT_EQ(model.Bones.size(), 7u);
    EXPECT_EQ(model.Bones[1].NameEn, "left knee");
    EXPECT_EQ(model.Bones[5].NameEn, "twist");
    EXPECT_EQ(model.Bones[6].NameEn, "[IK]") << "the second chain's bone is made before the English names come";
    EXPECT_EQ(model.Morphs[0].NameEn, "base") << "the base face has no English name of its own";
    EXPECT_EQ(model.Morphs[1].NameEn, "smile en");
    // The group names are passed over, so that the own toons after them are read whole.
    EXPECT_EQ(model.Parts[0].Material->Toon->TexturePath, "t3.bmp");
    EXPECT_EQ(model.Parts[2].Material->Toon->TexturePath, "t2.bmp");
    EXPECT_FALSE(model.Rigidbodies || model.Joints) << "the file ends after its toons";
}

TEST(PmdFiles, AMaterialThatClaimsMoreIndexesThanThereAreKeepsThoseThatAreThere) {
    CapturedLog log;
    FileBuilder claims = PmdBody();
    // The first material's index count, in a model of three indexes.
    const size_t count = 3 + 4 + 20 + 256 + 4 + 3 * 38 + 4 + 6 + 4 + 4 * 11 + 2;
    // The offset comes to 461; finding the old count 3 there guards against a change in the
    // builder's layout.
    ASSERT_EQ(claims.bytes[count], 3);
    claims.bytes[count] = 9;
    const RawMMDModel model = ReadPmd(claims.bytes);
    ASSERT_EQ(model.Parts.size(), 3u);
    EXPECT_EQ(model.Parts[0].TriangleIndexNum, 3);
    EXPECT_EQ(model.Parts[1].BaseShift, 3);
    EXPECT_EQ(model.Bones.size(), ReadPmd(PmdBody().bytes).Bones.size()) << "the rest of the file is read";
    EXPECT_THAT(log.TakeLines(), Contains(HasSubstr("part0 claims 9 triangle indexes from 0, but the model has 3")));
}

TEST(PmdFiles, RefuseOtherVersionsAndEndInAnErrorWhenCut) {
    for (const float version : {2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        FileBuilder other;
        // The padding keeps the file long enough that the version is what refuses it. NaN is tried
        // because comparisons with it are false, which a check for a large difference would let
        // through.
        other.Ascii("Pmd").F32(version).Fixed("", 300);
        EXPECT_THAT([&] { ReadPmd(other.bytes); },
                    testing::ThrowsMessage<MMDFileParseException>("File is not a PMD 1.0 file"))
            << "version " << version;
    }

    FileBuilder circle = PmdBody();
    const size_t centreParent = 3 + 4 + 20 + 256 + 4 + 3 * 38 + 4 + 6 + 4 + 3 * 70 + 2 + 20;
    circle.bytes[centreParent] = 1;  // The centre hangs under the knee, which hangs under the centre.
    // The field held 65535, so its high byte must be cleared too.
    circle.bytes[centreParent + 1] = 0;
    const RawMMDModel model = ReadPmd(circle.bytes);
    EXPECT_EQ(model.Bones[1].ParentIndex, -1) << "the bone that closes the circle";

    const Bytes whole = PmdBody().bytes;
    // Cuts run from an empty file to nine bytes short of the whole, inside the last group name;
    // the final list takes seven bytes.
    for (size_t length = 0; length + 8 < whole.size(); ++length) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_THROW(ReadPmd(cut), Error) << "cut at " << length;
    }
}

}  // namespace
}  // namespace Kuvo3
