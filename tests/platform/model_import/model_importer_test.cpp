/*
 * Exercises the model importer end to end: tests write small model files, or use sample ones, and
 * compare what comes back with values worked out by hand. ModelImporter::Read gives plain
 * ModelData (meshes, materials, textures, nodes, clips and notes on what was left unread), Load
 * builds scene objects, and LoadAsync reports through callbacks while frames run. The helpers lay
 * out glTF buffers byte by byte, so the offsets and lengths in each JSON text must match the bytes
 * written beside it. Expected positions follow one rule throughout: the file's x is negated and
 * the triangle order changes with it, so that fronts stay fronts. Failures are checked by
 * exception and often by message text, which makes the wording of those messages part of what is
 * tested.
 */
#include "platform/model_import/model_importer.h"

#include <cstring>
#include <fstream>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "platform/model_import/fbx_files.h"
#include "platform/model_import/imported_materials.h"
#include "platform/model_import/iqm_files.h"
#include "platform/model_import/model_files.h"
#include "platform/rendering/renderer.h"
#include "support/fails_with.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

class ModelImporterTest : public RuntimeTest {
protected:
    // GoogleTest builds a new fixture object for each test, so each starts with a folder of its
    // own and names such as "tri.bin" can be used again without one test seeing another's files.
    TemporaryFolder folder;
};

/// The triangle's corners as the engine sees them, in the order of its index list.
std::vector<Vec3> Corners(const Mesh& mesh) {
    std::vector<Vec3> corners;
    // Reads the first submesh alone. Both lookups use at(), so an index beyond the positions
    // throws and fails the test instead of reading past the end.
    for (const uint32_t index : mesh.subMeshes.at(0).indices) corners.push_back(mesh.positions.at(index));
    return corners;
}

TEST_F(ModelImporterTest, FilesOfBothLibrariesAreMirroredIntoTheEngineSpaceKeepingTheirFronts) {
    test::Write(folder / "tri.obj", test::ObjTriangle());
    test::Write(folder / "tri.gltf", test::GltfTriangle("tri.bin"));
    test::Write(folder / "tri.bin", test::TriangleBuffer());
    for (const char* file : {"tri.obj", "tri.gltf"}) {
        SCOPED_TRACE(file);
        // The OBJ and the glTF describe the same triangle, so one set of expected corners serves
        // both and a difference between the two reading paths shows up under the traced file name.
        const ModelData model = ModelImporter::Read(folder / file);
        ASSERT_EQ(model.meshes.size(), 1u);
        const Mesh& mesh = *model.meshes[0].mesh;
        // x turns over; the file's counter-clockwise front, towards +z, stays the front.
        EXPECT_THAT(Corners(mesh), ElementsAre(Vec3{0, 0, 0}, Vec3{0, 1, 0}, Vec3{-1, 0, 0}));
        const std::vector<Vec3> c = Corners(mesh);
        // With the corners expected above, c[1] - c[0] is (0, 1, 0) and c[2] - c[0] is (-1, 0, 0).
        // Their cross product is (0, 0, 1), so the dot product is 1. Had x been negated without
        // changing the order, it would be -1.
        EXPECT_GT(Dot(Cross(c[1] - c[0], c[2] - c[0]), Vec3{0, 0, 1}), 0);
    }
}

TEST_F(ModelImporterTest, BuildsARootNamedAfterTheFileWithARendererForTheMesh) {
    test::Write(folder / "box.obj", test::ObjTriangle());
    const Ref<SceneObject> root = ModelImporter::Load(folder / "box.obj");
    // The root takes the file's name without its extension, whatever the file says inside.
    EXPECT_EQ(root->name, "box");
    const auto renderers = root->GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(renderers[0]->mesh->TriangleCount(), 1);
    EXPECT_EQ(renderers[0]->materials.size(), 1u);
}

/// Little-endian bytes of plain values, for glTF buffers.
template <class T>
std::string BytesOf(std::initializer_list<T> values) {
    // The bytes are copied as they lie in memory, so they are little-endian where the machine is.
    // No padding is added: callers that need the next value on a 2- or 4-byte boundary write the
    // extra zeros themselves, and T must be a type that can be copied bytewise.
    std::string bytes(values.size() * sizeof(T), '\0');
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

TEST_F(ModelImporterTest, AGltfSkinAndMorphTargetBecomeBonesAndABlendShape) {
    // The parts lie in this order: 36 bytes of corners, 12 of joint numbers (four per corner) from
    // 36, 48 of weights from 48, the 64-byte matrix from 96 and 36 of morph offsets from 160, 196
    // in all. The accessors below repeat these offsets over a single buffer view, so a change to
    // one part moves all that follow it.
    const std::string buffer = test::TriangleBuffer() + BytesOf<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                               BytesOf<float>({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) +
                               BytesOf<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1}) +
                               BytesOf<float>({1, 0, 0, 0, 0, 0, 0, 0, 0});
    test::Write(folder / "skin.bin", buffer);
    test::Write(folder / "skin.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "body", "children": [1, 2]}, {"name": "skin", "mesh": 0, "skin": 0},
                  {"name": "bone", "translation": [0, 1, 0]}],
        "skins": [{"joints": [2], "inverseBindMatrices": 3}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 1, "WEIGHTS_0": 2},
                                    "targets": [{"POSITION": 4}]}], "extras": {"targetNames": ["smile"]}}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 0, "byteOffset": 36, "componentType": 5121, "count": 3, "type": "VEC4"},
            {"bufferView": 0, "byteOffset": 48, "componentType": 5126, "count": 3, "type": "VEC4"},
            {"bufferView": 0, "byteOffset": 96, "componentType": 5126, "count": 1, "type": "MAT4"},
            {"bufferView": 0, "byteOffset": 160, "componentType": 5126, "count": 3, "type": "VEC3",
             "min": [0, 0, 0], "max": [1, 0, 0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 196}],
        "buffers": [{"byteLength": 196, "uri": "skin.bin"}]})");
    const Ref<SceneObject> root = ModelImporter::Load(folder / "skin.gltf");
    // Inactive::Include lets the search find the renderer even if the object that carries it, or
    // one above it, is switched off after loading.
    const auto renderers = root->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include);
    ASSERT_EQ(renderers.size(), 1u);
    const SkinnedMeshRenderer& renderer = *renderers[0];
    // The skin lists one joint, node 2, so there is one bone. Every joint number in the buffer is
    // 0 and refers to that entry of the skin's list, not to the node number.
    ASSERT_EQ(renderer.bones.size(), 1u);
    EXPECT_EQ(renderer.bones[0]->GetObject().name, "bone");
    const Mesh& mesh = *renderer.mesh;
    // glTF stores matrices column by column, so the last four floats, 0, -1, 0, 1, are the
    // translation. It undoes the bone's own (0, 1, 0). As its x is 0, mirroring leaves it as it
    // was.
    EXPECT_EQ(mesh.bindPoses.at(0).Translation(), (Vec3{0, -1, 0}));
    EXPECT_EQ(mesh.boneWeights.at(1).weights[0], 1);
    ASSERT_TRUE(mesh.FindBlendShape("smile"));
    // The file moves the first corner by (1, 0, 0). Offsets are mirrored like positions, giving
    // (-1, 0, 0); an offset left unmirrored would push the corner the wrong way. The lookup's
    // result is dereferenced here, hence the ASSERT before it.
    EXPECT_EQ(mesh.blendShapes[*mesh.FindBlendShape("smile")].frames.at(0).positions.at(0), (Vec3{-1, 0, 0}));
}

/// A triangle whose positions, morph target and indexes all come partly or wholly from sparse values: the positions
/// replace their corners 1 and `lastCorner` by (2, 0, 0) and (0, 1, 3), the target has no base and moves corner 0 by
/// (1, 0, 0), and the indexes turn 0, 0, 0 into 0, 1, 2.
void WriteSparseTriangle(const std::filesystem::path& file, uint8_t lastCorner = 2) {
    // Offsets within the file: base corners 0, replaced corner numbers 36, their values 40, the
    // target's corner number 64, its value 68, base indexes 80, replaced index places 88, their
    // values 92, end 96. The trailing zeros in several lists are padding that keeps the next part
    // aligned: {1, lastCorner, 0, 0} names two corners, not four.
    test::Write(file.parent_path() / "sparse.bin", test::TriangleBuffer() + BytesOf<uint8_t>({1, lastCorner, 0, 0}) +
                                                       BytesOf<float>({2, 0, 0, 0, 1, 3}) + BytesOf<uint16_t>({0, 0}) +
                                                       BytesOf<float>({1, 0, 0}) + BytesOf<uint16_t>({0, 0, 0, 0}) +
                                                       BytesOf<uint8_t>({1, 2, 0, 0}) + BytesOf<uint16_t>({1, 2}));
    // The second accessor, the morph target, has no buffer view, which in glTF means a base of
    // zeros; its one sparse entry is its whole content. The index accessor has a base of 0, 0, 0,
    // a triangle without area, so an importer that ignored the sparse part would give visibly
    // wrong corners.
    test::Write(file, R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "tri", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 2, "targets": [{"POSITION": 1}]}]}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
             "sparse": {"count": 2, "indices": {"bufferView": 0, "byteOffset": 36, "componentType": 5121},
                        "values": {"bufferView": 0, "byteOffset": 40}}},
            {"componentType": 5126, "count": 3, "type": "VEC3",
             "sparse": {"count": 1, "indices": {"bufferView": 0, "byteOffset": 64, "componentType": 5123},
                        "values": {"bufferView": 0, "byteOffset": 68}}},
            {"bufferView": 0, "byteOffset": 80, "componentType": 5123, "count": 3, "type": "SCALAR",
             "sparse": {"count": 2, "indices": {"bufferView": 0, "byteOffset": 88, "componentType": 5121},
                        "values": {"bufferView": 0, "byteOffset": 92}}}],
        "bufferViews": [{"buffer": 0, "byteLength": 96}],
        "buffers": [{"byteLength": 96, "uri": "sparse.bin"}]})");
}

TEST_F(ModelImporterTest, SparseAccessorsReplaceTheirElementsInPositionsTargetsAndIndexes) {
    WriteSparseTriangle(folder / "sparse.gltf");
    const ModelData model = ModelImporter::Read(folder / "sparse.gltf");
    ASSERT_EQ(model.meshes.size(), 1u);
    const Mesh& mesh = *model.meshes[0].mesh;
    // The file's x is mirrored, and the indexes are turned round to keep the front.
    EXPECT_THAT(Corners(mesh), ElementsAre(Vec3{0, 0, 0}, Vec3{0, 1, 3}, Vec3{-2, 0, 0}));
    ASSERT_EQ(mesh.blendShapes.size(), 1u);
    // The target's one entry is for corner 0. The other two stay at zero, and the list still has
    // one offset for each of the three corners.
    EXPECT_THAT(mesh.blendShapes[0].frames.at(0).positions, ElementsAre(Vec3{-1, 0, 0}, Vec3{}, Vec3{}));

    // Corner number 3 is one past the last of three corners. This call also overwrites sparse.bin,
    // which both models name, so it has to come after the first model has been read.
    WriteSparseTriangle(folder / "outside.gltf", 3);
    EXPECT_THROW(ModelImporter::Read(folder / "outside.gltf"), std::exception)
        << "a replacement beyond the last corner";
}

TEST_F(ModelImporterTest, ATextureTransformMovesScalesAndTurnsTheCoordinatesThatItsPictureReads) {
    // One quad drawn twice: by a picture moved and halved on the first set of coordinates, and by one turned a
    // quarter, stretched and moved on the second set, which its transform chooses over the first.
    test::Write(folder / "quad.bin", BytesOf<float>({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,  // corners
                                                     0, 0, 1, 0, 1, 1, 0, 1,              // first set
                                                     1, 0, 0, 0, 0, 1, 1, 1}) +           // second set
                                         BytesOf<uint16_t>({0, 1, 2, 0, 2, 3}));
    // The buffer views split the 124 bytes into 48 of corners, 32 for each set of coordinates and
    // 12 of indexes. The single texture names no picture, so what is tested is the transform
    // applied to the coordinates. Both parts list both sets; the second material's "texCoord": 1
    // is what picks the second.
    test::Write(folder / "quad.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [
            {"attributes": {"POSITION": 0, "TEXCOORD_0": 1, "TEXCOORD_1": 2}, "indices": 3, "material": 0},
            {"attributes": {"POSITION": 0, "TEXCOORD_0": 1, "TEXCOORD_1": 2}, "indices": 3, "material": 1}]}],
        "materials": [
            {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0, "extensions": {"KHR_texture_transform":
                {"offset": [0.5, 0.25], "scale": [0.5, 0.5]}}}}},
            {"pbrMetallicRoughness": {"baseColorTexture": {"index": 0, "extensions": {"KHR_texture_transform":
                {"offset": [0.25, 0.5], "rotation": 1.5707963267948966, "scale": [2, 1], "texCoord": 1}}}}}],
        "textures": [{}],
        "extensionsUsed": ["KHR_texture_transform"],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC2"},
            {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"}],
        "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 32},
                        {"buffer": 0, "byteOffset": 80, "byteLength": 32},
                        {"buffer": 0, "byteOffset": 112, "byteLength": 12}],
        "buffers": [{"byteLength": 124, "uri": "quad.bin"}]})");
    const ModelData model = ModelImporter::Read(folder / "quad.gltf");
    ASSERT_EQ(model.meshes.size(), 1u);
    const std::vector<Vec2>& uvs = model.meshes[0].mesh->uvs;
    // The two parts share four corners in the file but end up in one mesh with eight, as the same
    // corner needs different coordinates for each material. The checks below take the first four
    // as the first part's and the last four as the second's.
    ASSERT_EQ(uvs.size(), 8u);
    // The files count v downwards and the engine upwards, so each v here is 1 less the file's.
    const auto near = [](Vec2 expected) {
        return testing::AllOf(testing::Field(&Vec2::x, testing::FloatNear(expected.x, 1e-5f)),
                              testing::Field(&Vec2::y, testing::FloatNear(expected.y, 1e-5f)));
    };
    // (u, v) of the first set becomes (0.5 + u / 2, 0.25 + v / 2).
    EXPECT_THAT(std::vector(uvs.begin(), uvs.begin() + 4),
                ElementsAre(near({0.5f, 0.75f}), near({1, 0.75f}), near({1, 0.25f}), near({0.5f, 0.25f})));
    // The second set is stretched first, then turned, then moved. Its corners (1, 0), (0, 0), (0, 1), (1, 1),
    // twice as wide, are (2, 0), (0, 0), (0, 1), (2, 1). A quarter turn counter-clockwise as the picture is seen,
    // with v down, takes the right (1, 0) to the top (0, -1) and the bottom (0, 1) to the right (1, 0): (0, -2),
    // (0, 0), (1, 0), (1, -2). Moved by (0.25, 0.5): (0.25, -1.5), (0.25, 0.5), (1.25, 0.5), (1.25, -1.5).
    EXPECT_THAT(std::vector(uvs.begin() + 4, uvs.end()),
                ElementsAre(near({0.25f, 2.5f}), near({0.25f, 0.5f}), near({1.25f, 0.5f}), near({1.25f, 2.5f})));
}

/// A glTF part drawn in `mode` over a unit square's corners taken in `order`, listed by an index accessor.
void WriteSquare(const std::filesystem::path& file, int mode, std::initializer_list<uint8_t> order) {
    // Four corners of three floats take 48 bytes, and the indexes follow at one byte each. That is
    // where the 48 in the JSON below comes from.
    test::Write(file.parent_path() / "square.bin",
                BytesOf<float>({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}) + BytesOf<uint8_t>(order));
    // fmt reads doubled braces as single ones, which the JSON needs. The four plain {} take the
    // drawing mode, the number of indexes, and the total length twice, once for the buffer view
    // and once for the buffer. Seven indexes give 48 + 7 = 55 bytes.
    test::Write(file, fmt::format(R"({{"asset": {{"version": "2.0"}}, "scene": 0, "scenes": [{{"nodes": [0]}}],
        "nodes": [{{"mesh": 0}}],
        "meshes": [{{"primitives": [{{"attributes": {{"POSITION": 0}}, "indices": 1, "mode": {}}}]}}],
        "accessors": [
            {{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}},
            {{"bufferView": 0, "byteOffset": 48, "componentType": 5121, "count": {}, "type": "SCALAR"}}],
        "bufferViews": [{{"buffer": 0, "byteLength": {}}}],
        "buffers": [{{"byteLength": {}, "uri": "square.bin"}}]}})",
                                  mode, order.size(), 48 + order.size(), 48 + order.size()));
}

TEST_F(ModelImporterTest, StripsAndFansBecomeTrianglesFacingOneWayWhilePointsAndLinesAreRefused) {
    // Corners 0 to 3 are the square's (0, 0), (1, 0), (0, 1), (1, 1); each way of drawing covers it once, front to +z.
    struct Case {
        const char* name;
        int mode;
        std::initializer_list<uint8_t> order;
    };
    // The strip 0, 1, 2, 3 gives (0, 1, 2) and then (1, 3, 2), as every second triangle of a strip
    // is turned round to face the same way. The fan 0, 1, 3, 2 gives (0, 1, 3) and (0, 3, 2). The
    // seven corners of the jumping strip make five triangles, of which (0, 1, 2) and (2, 1, 3)
    // have area.
    for (const Case& example : {Case{"strip", 5, {0, 1, 2, 3}}, Case{"fan", 6, {0, 1, 3, 2}},
                                // A strip that repeats corners to jump: the triangles that join a corner to
                                // itself cover nothing.
                                Case{"jumping strip", 5, {0, 1, 2, 2, 2, 1, 3}}}) {
        SCOPED_TRACE(example.name);
        WriteSquare(folder / "square.gltf", example.mode, example.order);
        const ModelData model = ModelImporter::Read(folder / "square.gltf");
        ASSERT_EQ(model.meshes.size(), 1u);
        const Mesh& mesh = *model.meshes[0].mesh;
        const std::vector<uint32_t>& indices = mesh.subMeshes.at(0).indices;
        // Two triangles are left in each case. For the jumping strip this means that the three
        // that repeat a corner are dropped and not kept as empty triangles. It also guards the
        // loop below, which reads indexes in threes.
        ASSERT_EQ(indices.size(), 6u);
        float area = 0;
        for (size_t t = 0; t < indices.size(); t += 3) {
            const Vec3 a = mesh.positions[indices[t]], b = mesh.positions[indices[t + 1]],
                       c = mesh.positions[indices[t + 2]];
            // Mirrored across x, a triangle whose front is towards +z winds as the one of the first test.
            const float facing = Dot(Cross(b - a, c - a), Vec3{0, 0, 1});
            EXPECT_GT(facing, 0) << "triangle " << t / 3;
            // The length of the cross product is twice the triangle's area, hence the half. Each
            // triangle covers 0.5, and a sum of 1 together with the facing check rules out a
            // missing or a reversed half of the square.
            area += facing / 2;
        }
        EXPECT_FLOAT_EQ(area, 1);
    }
    // In glTF, 0 is points, 1 lines, 2 a line loop and 3 a line strip. The same four corners are
    // valid input for each, so the refusal comes from the mode and not from the data.
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        WriteSquare(folder / "square.gltf", mode, {0, 1, 2, 3});
        try {
            ModelImporter::Read(folder / "square.gltf");
            ADD_FAILURE() << "points and lines were taken";
        } catch (const std::exception& failure) {
            EXPECT_THAT(failure.what(), testing::HasSubstr("that is not made of triangles"));
        }
    }
}

TEST_F(ModelImporterTest, GltfColourFactorsAreLinearAndEmissionShinesAsBrightAsItsStrengthSays) {
    SavePng(folder / "glow.png", Image(1, 1, Color32{255, 255, 255, 255}));
    test::Write(folder / "tri.bin", test::TriangleBuffer());
    // The second and third materials name the same picture and differ in their factors. The
    // strength extension belongs to the second alone. The mesh uses material 0, yet all three are
    // expected to come back, in the file's order.
    test::Write(folder / "lit.gltf", R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "tri", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
        "materials": [
            {"name": "dim", "pbrMetallicRoughness": {"baseColorFactor": [0.2140411, 0.0, 1.0, 0.5]}},
            {"name": "glowing", "emissiveFactor": [0.25, 0.2140411, 0], "emissiveTexture": {"index": 0},
             "extensions": {"KHR_materials_emissive_strength": {"emissiveStrength": 4}}},
            {"name": "dark", "emissiveFactor": [0, 0, 0], "emissiveTexture": {"index": 0}}],
        "extensionsUsed": ["KHR_materials_emissive_strength"],
        "images": [{"uri": "glow.png"}], "textures": [{"source": 0}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": [0, 0, 0], "max": [1, 1, 0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "buffers": [{"byteLength": 36, "uri": "tri.bin"}]})");
    const ModelData model = ModelImporter::Read(folder / "lit.gltf");
    ASSERT_EQ(model.materials.size(), 3u);
    std::vector<Shared<Material>> made;
    // Make turns the read data into the engine's material. The order is kept, so made[0], made[1]
    // and made[2] are "dim", "glowing" and "dark" in the checks below.
    for (const auto& material : model.materials) made.push_back(ImportedMaterials::Make(material, model.textures));
    // Conversion between linear and sRGB goes through powers, so each channel is compared within
    // 1e-4. Alpha is included, since converting it by mistake would turn 0.5 into about 0.74.
    const auto near = [](Color expected) {
        return testing::AllOf(testing::Field(&Color::r, testing::FloatNear(expected.r, 1e-4f)),
                              testing::Field(&Color::g, testing::FloatNear(expected.g, 1e-4f)),
                              testing::Field(&Color::b, testing::FloatNear(expected.b, 1e-4f)),
                              testing::Field(&Color::a, testing::FloatNear(expected.a, 1e-4f)));
    };
    // Linear 0.2140411 is the middle grey of a colour picker, 0.5; alpha is no colour and stays.
    EXPECT_THAT(made[0]->MainColor(), near({0.5f, 0, 1, 0.5f}));
    EXPECT_FALSE(made[0]->HasKeyword("_EMISSION"));
    // Four times a quarter is white; four times the middle grey's linear value lies above white.
    EXPECT_TRUE(made[1]->HasKeyword("_EMISSION"));
    // The strength multiplies the factor while it is still linear, and the conversion to sRGB
    // comes after. Red is 0.25 * 4 = 1, which stays 1; green is 0.2140411 * 4, about 0.856, which
    // becomes about 0.93. Multiplying after the conversion would give other values.
    EXPECT_THAT(made[1]->GetColor("_EmissionColor"), near({1, LinearToSrgb(4 * 0.2140411f), 0, 1}));
    EXPECT_EQ(made[1]->GetTexture("_EmissionMap"), model.textures.at(0));
    // A black factor switches the picture off, whatever it holds.
    EXPECT_FALSE(made[2]->HasKeyword("_EMISSION"));
}

TEST_F(ModelImporterTest, OneColourReadsAlikeThroughFbxAndGltf) {
    // A body's diffuse colour as a rigging service writes it, and the same figure exported to glTF.
    test::Write(folder / "body.fbx", test::FbxColouredTriangle(0.837f, 0.302f, 0.264f));
    std::string gltf = test::GltfTriangle("tri.bin");
    // The last closing brace of the text ends the outermost object, so inserting in front of it
    // adds a new top-level member. Other tests extend the same small file in this way.
    gltf.insert(gltf.rfind('}'),
                R"(, "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.837, 0.302, 0.264, 1]}}])");
    // The 15 characters replaced are exactly {"POSITION": 0}. They are put back with the material
    // reference after them, which makes "material" a neighbour of "attributes" inside the mesh
    // part.
    gltf.replace(gltf.find(R"({"POSITION": 0})"), 15, R"({"POSITION": 0}, "material": 0)");
    test::Write(folder / "body.gltf", gltf);
    test::Write(folder / "tri.bin", test::TriangleBuffer());
    const ModelData fbx = ModelImporter::Read(folder / "body.fbx"), other = ModelImporter::Read(folder / "body.gltf");
    ASSERT_EQ(fbx.materials.size(), 1u);
    ASSERT_EQ(other.materials.size(), 1u);
    // baseColor is compared as read, before any engine material is made, so both readers must
    // already have brought the colour into the same space.
    const Color a = fbx.materials[0].baseColor, b = other.materials[0].baseColor;
    EXPECT_NEAR(a.r, b.r, 1e-4f);
    EXPECT_NEAR(a.g, b.g, 1e-4f);
    EXPECT_NEAR(a.b, b.b, 1e-4f);
    // Coral as a picker shows it, not the darker red that the values give taken as they stand.
    EXPECT_NEAR(a.g, LinearToSrgb(0.302f), 1e-4f);
}

TEST_F(ModelImporterTest, SmallFaultsOfRealFilesAreMendedAndNamed) {
    // One key a frame past the end of its motion is cut off there, and the motion is named.
    test::Write(folder / "walk.b3d", test::B3dKeyPastTheEnd());
    const ModelData walker = ModelImporter::Read(folder / "walk.b3d");
    EXPECT_EQ(walker.meshes.size(), 1u);
    ASSERT_EQ(walker.clips.size(), 1u);
    // The motion is expected to end at 0.2 seconds at the latest, with a small allowance for
    // rounding. A clip stretched to hold the late key would be longer.
    EXPECT_LE(walker.clips[0]->Length(), 0.2f + 1e-4f);
    ASSERT_EQ(walker.cutMotions.size(), 1u);
    // The note carries the same name as the clip, so a message to the user can be matched to the
    // motion that was shortened.
    EXPECT_EQ(walker.cutMotions[0].motion, walker.clips[0]->name);
    EXPECT_EQ(walker.cutMotions[0].frames, 1);

    // A morph that the library cannot resolve under a skin is left out, and named; the meshes come.
    test::Write(folder / "face.dae", test::ColladaMorphUnderSkin());
    const ModelData face = ModelImporter::Read(folder / "face.dae");
    // Leaving out the morph must not cost the geometry: both meshes are still there, and the loss
    // is told in unread, not by an exception.
    EXPECT_EQ(face.meshes.size(), 2u);
    EXPECT_THAT(face.unread, ElementsAre(testing::HasSubstr("the morph \"face-morph\"")));
    EXPECT_THAT(face.cutMotions, testing::IsEmpty());
}

TEST_F(ModelImporterTest, AMotionCaptureBringsItsMotionAndNoMesh) {
    // The library draws the skeleton of a file without meshes as pyramids; those are no model of the file's.
    test::Write(folder / "wave.bvh", test::BvhWave());
    const ModelData wave = ModelImporter::Read(folder / "wave.bvh");
    EXPECT_THAT(wave.meshes, testing::IsEmpty());
    EXPECT_EQ(wave.clips.size(), 1u);
    // The nodes are still read although no mesh comes with them, as the clip has to have objects
    // to move.
    EXPECT_GE(wave.nodes.size(), 3u);
}

TEST_F(ModelImporterTest, AFileThatSaysItStandsOnZIsTurnedToStandOnY) {
    test::Write(folder / "flat.fbx", test::FbxTriangleZUp());
    const Ref<SceneObject> root = ModelImporter::Load(folder / "flat.fbx");
    const auto renderers = root->GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 1u);
    const Mesh& mesh = *renderers[0]->mesh;
    const Transform& world = renderers[0]->GetTransform();
    std::vector<Vec3> corners;
    for (const Vec3& p : mesh.positions) {
        // The turn from z-up to y-up may sit in an object's transform or in the positions
        // themselves. Taking each position to world space makes the check hold for either.
        const Vec3 at = world.TransformPoint(p);
        // Turning can leave tiny errors such as 1e-8 in place of 0, while the matcher below
        // compares exactly. Rounding to four decimals removes them; a -0 that results still equals
        // 0.
        corners.push_back(
            {std::round(at.x * 1e4f) / 1e4f, std::round(at.y * 1e4f) / 1e4f, std::round(at.z * 1e4f) / 1e4f});
    }
    // The file's ground is the engine's; its x is mirrored as always, and what lies behind in the file lies at -z.
    EXPECT_THAT(corners, testing::UnorderedElementsAre(Vec3{0, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, -1}));
}

TEST_F(ModelImporterTest, FbxFilesComeInMetresWhateverTheirUnit) {
    struct Case {
        const char* file;
        float metresPerUnit;  // From the unit that the file declares: metres, then centimetres.
    };
    for (const Case& example : {Case{"box.fbx", 1}, Case{"spider.fbx", 0.01f}}) {
        SCOPED_TRACE(example.file);
        // The files are sample models expected under Assimp's shared folder on the system. If one
        // is not installed, the raw read returns null and the ASSERT on the scene stops the test.
        const std::string path = std::string("/usr/share/assimp/models/FBX/") + example.file;
        Assimp::Importer raw;
        // Together with the sorting by type below, this makes the library drop points and lines,
        // so the first mesh found is made of triangles.
        raw.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
        const aiScene* const stored =
            raw.ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType);
        ASSERT_TRUE(stored && stored->mRootNode);
        // The first object with a mesh, depth first, and the first corner of its first mesh.
        std::vector<const aiNode*> open{stored->mRootNode};
        const aiNode* holder = nullptr;
        while (!open.empty() && !holder) {
            const aiNode* node = open.back();
            open.pop_back();
            if (node->mNumMeshes) holder = node;
            for (unsigned i = node->mNumChildren; i-- > 0;) open.push_back(node->mChildren[i]);
        }
        ASSERT_TRUE(holder);
        const aiVector3D first = stored->mMeshes[holder->mMeshes[0]]->mVertices[0];
        const ModelData model = ModelImporter::Read(path);
        // Objects are matched by name, and the one found must also hold a mesh, as an object
        // without one may bear the same name.
        const auto node = std::ranges::find_if(model.nodes, [&](const ModelData::Node& n) {
            return n.name == holder->mName.C_Str() && !n.meshes.empty();
        });
        ASSERT_NE(node, model.nodes.end());
        const Vec3 converted = model.meshes.at(node->meshes[0]).mesh->positions.at(0);
        // The raw read keeps the file's numbers, so the importer's result should be those numbers
        // times the unit, with x negated. In the centimetre file, a raw corner at x = 50 has to
        // arrive at -0.5. The comparison relies on both reads putting the same corner first.
        EXPECT_NEAR(converted.x, -first.x * example.metresPerUnit, 1e-5f);
        EXPECT_NEAR(converted.y, first.y * example.metresPerUnit, 1e-5f);
        EXPECT_NEAR(converted.z, first.z * example.metresPerUnit, 1e-5f);
    }
}

TEST_F(ModelImporterTest, PicturesAreFoundBesideTheModelButNeverOutsideItsFolder) {
    Image picture(1, 1, Color32{10, 20, 30, 255});
    // The file is saved as Skin.png while the material below asks for skin.PNG, so finding it
    // needs a search that ignores case in both the name and the extension.
    SavePng(WithFolderCreated(folder / "model" / "Skin.png"), picture);
    SavePng(folder / "secret.png", picture);
    test::Write(folder / "model" / "looks.mtl",
                "newmtl inside\nKd 1 0.5 0.25\nmap_Kd skin.PNG\nnewmtl outside\nKd 1 1 1\nmap_Kd ../secret.png\n");
    test::Write(folder / "model" / "tri.obj",
                "mtllib looks.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                "usemtl inside\nf 1 2 3\nusemtl outside\nf 1 3 4\n");
    const ModelData model = ModelImporter::Read(folder / "model" / "tri.obj");
    // Materials are looked up by name, since the test makes no claim about their order. The result
    // is a copy.
    const auto material = [&](std::string_view name) {
        const auto found = std::ranges::find(model.materials, name, &ModelData::MaterialData::name);
        EXPECT_NE(found, model.materials.end()) << name;
        return *found;
    };
    const ModelData::MaterialData inside = material("inside"), outside = material("outside");
    // The Kd values of the material library are taken as they stand, without conversion from
    // linear, unlike the factors of a glTF file.
    EXPECT_EQ(inside.baseColor, (Color{1, 0.5f, 0.25f, 1}));
    ASSERT_TRUE(inside.texture);
    EXPECT_EQ(model.textures.at(*inside.texture)->Pixels(), picture);
    // The picture one folder up exists and is a valid PNG, so its place is the one reason for not
    // using it. The material itself remains, without a texture, and no second entry is added to
    // the model's textures.
    EXPECT_FALSE(outside.texture);
    EXPECT_EQ(model.textures.size(), 1u);
}

/// A 1 by 1 uncompressed 24-bit TGA picture of that colour.
std::string TgaPixel(Color32 colour) {
    std::string tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0};
    // TGA stores a pixel as blue, green, red, the reverse of Color32's order.
    tga += {static_cast<char>(colour.b), static_cast<char>(colour.g), static_cast<char>(colour.r)};
    return tga;
}

TEST_F(ModelImporterTest, ReadersNameTheFilesBesideTheModelThatTheyTookAndThoseTheyCouldNot) {
    const fs::path model = folder / "model";
    test::Write(WithFolderCreated(model / "tex" / "skin.tga"), TgaPixel({200, 100, 50, 255}));
    test::Write(model / "looks.mtl",
                "newmtl skin\nmap_Kd tex/skin.tga\nnewmtl eyes\nmap_Kd eyes.jpg\nnewmtl bad\nmap_Kd bad.png\n");
    test::Write(model / "bad.png", "\x89PNG but nothing more");
    test::Write(model / "tri.obj",
                "mtllib looks.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl skin\nf 1 2 3\nusemtl eyes\nf 1 3 2\n"
                "usemtl bad\nf 2 1 3\n");
    const ModelData obj = ModelImporter::Read(model / "tri.obj");
    // bad.png appears both here and in unread: it was found beside the model and opened, but could
    // not be decoded. eyes.jpg does not exist, so it is in unread alone. The order, with the
    // library first and then its pictures, is part of the check.
    EXPECT_THAT(obj.sideFiles, ElementsAre(model / "looks.mtl", model / "tex" / "skin.tga", model / "bad.png"));
    ASSERT_EQ(obj.textures.size(), 1u) << "a TGA picture is read like any other";
    EXPECT_EQ(obj.textures[0]->Pixels().At(0, 0), Color32(200, 100, 50, 255));
    ASSERT_EQ(obj.unread.size(), 2u);
    EXPECT_THAT(obj.unread[0], testing::HasSubstr("eyes.jpg"));
    EXPECT_THAT(obj.unread[1], testing::HasSubstr("bad.png"));

    // The material library itself may be missing; the model is whole without it, and says so.
    test::Write(model / "alone.obj", "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const ModelData alone = ModelImporter::Read(model / "alone.obj");
    EXPECT_THAT(alone.sideFiles, testing::IsEmpty());
    EXPECT_THAT(alone.unread, ElementsAre("the file \"gone.mtl\": it is not beside the model"))
        << "the library's other guesses at where it lies, and a library named after the model, are no file it names";
    // A model in a folder of its own below the picked file's folder says the same of the name that it holds.
    test::Write(WithFolderCreated(model / "deep" / "inner" / "alone.obj"),
                "mtllib sub/gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    EXPECT_THAT(ModelImporter::Read(model / "deep" / "inner" / "alone.obj").unread,
                ElementsAre("the file \"sub/gone.mtl\": it is not beside the model"));

    // A picture named by the path it had on the machine that made the model is found by its name beside it.
    test::Write(model / "far.tga", TgaPixel({1, 2, 3, 255}));
    // In the C++ text the backslashes are doubled; the file holds D:\art\old\Far.tga. Folders
    // written in the Windows manner must be cut off on any system, and Far.tga must then match
    // far.tga on the disk.
    test::Write(model / "far.mtl", "newmtl far\nmap_Kd D:\\art\\old\\Far.tga\n");
    test::Write(model / "far.obj", "mtllib far.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl far\nf 1 2 3\n");
    const ModelData far = ModelImporter::Read(model / "far.obj");
    EXPECT_THAT(far.sideFiles, ElementsAre(model / "far.mtl", model / "far.tga"));
    EXPECT_EQ(far.textures.size(), 1u);

    // A glTF file's own buffer and pictures count too.
    SavePng(model / "pic.png", Image(1, 1, Color32{1, 2, 3, 255}));
    std::string gltf = test::GltfTriangle("tri.bin");
    // No texture uses these two images. They still count as files that the model names, so one is
    // listed as taken and the other as unread.
    gltf.insert(gltf.rfind('}'), R"(, "images": [{"uri": "pic.png"}, {"uri": "lost.png"}])");
    test::Write(model / "tri.bin", test::TriangleBuffer());
    test::Write(model / "tri.gltf", gltf);
    const ModelData fromGltf = ModelImporter::Read(model / "tri.gltf");
    EXPECT_THAT(fromGltf.sideFiles, ElementsAre(model / "tri.bin", model / "pic.png"));
    EXPECT_THAT(fromGltf.unread, ElementsAre(testing::HasSubstr("the picture \"lost.png\"")));

    // An Inter-Quake model names its material's picture, "skin.png", which is missing at first.
    test::Write(model / "wave.iqm", test::IqmWave());
    EXPECT_THAT(ModelImporter::Read(model / "wave.iqm").unread,
                ElementsAre(testing::HasSubstr("the picture \"skin.png\": there is no file")));
    // The picture is added after the first read, and the same model is read again. The second
    // result has to reflect the disk as it is now, with nothing kept from the failed search.
    SavePng(model / "skin.png", Image(1, 1, Color32{1, 2, 3, 255}));
    const ModelData iqm = ModelImporter::Read(model / "wave.iqm");
    EXPECT_THAT(iqm.sideFiles, ElementsAre(model / "skin.png"));
    EXPECT_THAT(iqm.unread, testing::IsEmpty());
}

TEST_F(ModelImporterTest, AGltfFileThatCannotBeReadSaysWhy) {
    std::string draco = test::GltfTriangle("tri.bin");
    // The triangle itself stays uncompressed. The refusal is due to the file's own statement that
    // it cannot be read without the extension.
    draco.insert(
        draco.rfind('}'),
        R"(, "extensionsUsed": ["KHR_draco_mesh_compression"], "extensionsRequired": ["KHR_draco_mesh_compression"])");
    // A compressed part with nothing to fall back on, in a file that does not say that it needs the compression.
    std::string unlisted = test::GltfTriangle("tri.bin");
    // This has to come before the next replacement. find takes the first match, and the extension
    // inserted below contains the same "bufferView": 0 text, which could then be removed in place
    // of the accessor's.
    unlisted.replace(unlisted.find("\"bufferView\": 0, "), 17, "");
    unlisted.replace(unlisted.find(R"("attributes")"), 12,
                     R"("extensions": {"KHR_draco_mesh_compression": {"bufferView": 0, "attributes": {"POSITION": 0}}},
                        "attributes")");
    unlisted.insert(unlisted.rfind('}'), R"(, "extensionsUsed": ["KHR_draco_mesh_compression"])");
    // The binary chunk holds the buffer, which names no file.
    std::string json = test::GltfTriangle("");
    // The 11 characters removed are the empty uri and the comma before it. In a .glb, a first
    // buffer without a uri means the binary chunk in the same file.
    json.erase(json.find(R"(, "uri": "")"), 11);
    const std::string whole = test::Glb(json, test::TriangleBuffer());
    test::Write(folder / "whole.glb", whole);
    // Shows that the file is readable when complete, so the failure of cut.glb, the same bytes
    // less the last 20, is due to the cut.
    ASSERT_NO_THROW(ModelImporter::Read(folder / "whole.glb"));
    const struct {
        const char* file;
        std::string content;
        const char* reason;
    } kCases[] = {
        {"draco.gltf", draco, "Draco"},
        {"unlisted.gltf", unlisted, "Draco"},
        {"cut.glb", whole.substr(0, whole.size() - 20), ".glb could not be read: "},
        {"headless.glb", "glTF\2\0\0\0", ".glb could not be read: "},
    };
    // The buffer is in place for the glTF cases, so none of them can fail merely because tri.bin
    // is missing.
    test::Write(folder / "tri.bin", test::TriangleBuffer());
    for (const auto& [file, content, reason] : kCases) {
        test::Write(folder / file, content);
        try {
            ModelImporter::Read(folder / file);
            // Records a failure without throwing, so the catch below does not take it for the
            // importer's error and the loop goes on to the next file.
            ADD_FAILURE() << file << " was read";
        } catch (const std::exception& failure) {
            const std::string text = failure.what();
            EXPECT_THAT(text, testing::HasSubstr(reason)) << file;
            // Something follows the colon: the cause itself.
            EXPECT_FALSE(text.ends_with(": ")) << file << ": " << text;
        }
    }
}

TEST_F(ModelImporterTest, AnFbxOrObjFileThatCannotBeReadSaysWhy) {
    using namespace std::literals;
    // The s suffix keeps the zero bytes inside the first content; a plain literal turned into a
    // string would end at the first of them. The OBJ cases cover faces without corners, zeros in
    // place of text, an index far beyond the three corners given, and lines with no face at all.
    const std::pair<const char*, std::string> kDamaged[] = {
        {"cut.fbx", "Kaydara FBX Binary  \0\x1a\0\xe8\x1c\0\0"s},
        {"empty.fbx", ""},
        {"text.fbx", "; FBX 7.4.0 project file\nObjects:  {\n"},
        {"faces.obj", "f 1 2 3\n"},
        {"zeros.obj", std::string(64, '\0')},
        {"far.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999\n"},
        {"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\n"},
    };
    for (const auto& [file, content] : kDamaged) {
        test::Write(folder / file, content);
        try {
            ModelImporter::Read(folder / file);
            ADD_FAILURE() << file << " was read";
        } catch (const std::exception& failure) {
            const std::string text = failure.what();
            EXPECT_THAT(text, testing::HasSubstr(" could not be read: ")) << file;
            // The general words alone would say nothing to the user. Text has to follow the colon,
            // whatever the library gives as its cause, even for an empty file.
            EXPECT_FALSE(text.ends_with(": ")) << file << ": " << text;
        }
    }
}

TEST_F(ModelImporterTest, KtxPicturesFallBackOnThePlainPictureOrAreNamedAsUnread) {
    SavePng(folder / "plain.png", Image(1, 1, Color32{10, 20, 30, 255}));
    test::Write(folder / "packed.ktx2", "\xABKTX 20\xBB\r\n\x1A\n and what follows");
    test::Write(folder / "tri.bin", test::TriangleBuffer());
    // The helper closes one square bracket after the text it is given. Callers that add more
    // members therefore close the textures array themselves and leave their own last array open,
    // such as "extensionsUsed", for the helper to finish.
    const auto withTextures = [](const std::string& extensions) {
        std::string gltf = test::GltfTriangle("tri.bin");
        gltf.insert(gltf.rfind('}'),
                    R"(, "images": [{"uri": "plain.png"}, {"uri": "packed.ktx2"}], "textures": [)" + extensions + "]");
        return gltf;
    };
    // The first texture gives a plain picture beside its KTX2 one; the second gives only a KTX2 one.
    test::Write(folder / "both.gltf",
                withTextures(R"({"source": 0, "extensions": {"KHR_texture_basisu": {"source": 1}}},
                                {"extensions": {"KHR_texture_basisu": {"source": 1}}}], "extensionsUsed": [
                                "KHR_texture_basisu")"));
    const ModelData both = ModelImporter::Read(folder / "both.gltf");
    // One entry for two textures: the first falls back on source 0, the plain picture, and the
    // second has nothing to fall back on and adds none. The message counts from 0, so the second
    // is "texture 1".
    ASSERT_EQ(both.textures.size(), 1u);
    EXPECT_EQ(both.textures[0]->Pixels().At(0, 0), Color32(10, 20, 30, 255));
    EXPECT_THAT(both.unread,
                ElementsAre(testing::AllOf(testing::HasSubstr("texture 1"), testing::HasSubstr("KTX2 picture"),
                                           testing::HasSubstr("no other picture"))));

    // A KTX2 file named as a plain picture is refused by what it is, and a file that requires them is not read.
    test::Write(folder / "named.gltf", withTextures(R"({"source": 1})"));
    EXPECT_THAT(ModelImporter::Read(folder / "named.gltf").unread,
                ElementsAre(testing::AllOf(testing::HasSubstr("packed.ktx2"), testing::HasSubstr("KTX2 picture"))));
    test::Write(folder / "required.gltf",
                withTextures(R"({"extensions": {"KHR_texture_basisu": {"source": 1}}}], "extensionsUsed": [
                                "KHR_texture_basisu"], "extensionsRequired": ["KHR_texture_basisu")"));
    // A file that lists the extension as required allows no fallback, so the read throws. In the
    // two cases above, the model still comes and the picture is just noted.
    EXPECT_THAT([&] { ModelImporter::Read(folder / "required.gltf"); }, FailsWith("KTX2 pictures", "not read here"));
}

TEST_F(ModelImporterTest, ARequiredExtensionThatIsNotReadIsNamedAsUnread) {
    test::Write(folder / "tri.bin", test::TriangleBuffer());
    for (const auto& [required, unread] :
         {std::pair("KHR_technique_webgl", true), std::pair("KHR_texture_transform", false)}) {
        // Both extensions are declared in the same way on the same triangle. The one that the
        // importer does not apply leaves a note, the one that it applies leaves none, and neither
        // stops the read.
        std::string gltf = test::GltfTriangle("tri.bin");
        gltf.insert(gltf.rfind('}'),
                    fmt::format(R"(, "extensionsUsed": ["{0}"], "extensionsRequired": ["{0}"])", required));
        test::Write(folder / "required.gltf", gltf);
        const ModelData model = ModelImporter::Read(folder / "required.gltf");
        EXPECT_EQ(model.meshes.size(), 1u) << required;
        if (unread) {
            EXPECT_THAT(model.unread, ElementsAre(testing::AllOf(testing::HasSubstr(required),
                                                                 testing::HasSubstr("drawn without it"))));
        } else {
            EXPECT_THAT(model.unread, testing::IsEmpty()) << required;
        }
    }
}

TEST_F(ModelImporterTest, AGltfSamplerWrapsItsPictureEachWay) {
    SavePng(folder / "a.png", Image(1, 1, Color32{1, 2, 3, 255}));
    SavePng(folder / "b.png", Image(1, 1, Color32{4, 5, 6, 255}));
    test::Write(folder / "tri.bin", test::TriangleBuffer());
    std::string gltf = test::GltfTriangle("tri.bin");
    gltf.insert(gltf.rfind('}'), R"(, "images": [{"uri": "a.png"}, {"uri": "b.png"}],
        "samplers": [{"wrapS": 33648, "wrapT": 33071}],
        "textures": [{"source": 0, "sampler": 0}, {"source": 1}])");
    test::Write(folder / "wrapped.gltf", gltf);
    const ModelData model = ModelImporter::Read(folder / "wrapped.gltf");
    ASSERT_EQ(model.textures.size(), 2u);
    // The two directions are given different codes so that a swap, or one value used for both,
    // would show: wrapS 33648 arrives as Mirror in wrap, and wrapT 33071 as Clamp from WrapUp().
    EXPECT_EQ(model.textures[0]->wrap, Wrap::Mirror);
    EXPECT_EQ(model.textures[0]->WrapUp(), Wrap::Clamp);
    // A texture without a sampler repeats its picture both ways.
    EXPECT_EQ(model.textures[1]->wrap, Wrap::Repeat);
    EXPECT_EQ(model.textures[1]->WrapUp(), Wrap::Repeat);
}

TEST_F(ModelImporterTest, BuffersOutsideTheModelsFolderAreNotRead) {
    // The buffer holds a complete triangle, so these reads would succeed if the location were not
    // checked. One model reaches it by going up a folder, the other by an absolute path that
    // points into the model's own folder.
    test::Write(folder / "secret.bin", test::TriangleBuffer());
    test::Write(folder / "model" / "tri.gltf", test::GltfTriangle("../secret.bin"));
    test::Write(folder / "abs.gltf", test::GltfTriangle((folder / "secret.bin").string()));
    EXPECT_THROW(ModelImporter::Read(folder / "model" / "tri.gltf"), std::exception);
    EXPECT_THROW(ModelImporter::Read(folder / "abs.gltf"), std::exception);
}

TEST_F(ModelImporterTest, UnreadableFilesThrow) {
    test::Write(folder / "tri.bin", test::TriangleBuffer());
    std::string huge = test::GltfTriangle("tri.bin");
    // The count is the largest signed 32-bit number, while the buffer holds three corners. At 12
    // bytes a corner, the size asked for is about 24 GiB, more than a 32-bit size can express.
    huge.replace(huge.find("\"count\": 3"), 10, "\"count\": 2147483647");
    test::Write(folder / "huge.gltf", huge);
    std::string unbacked = huge;
    // Without a buffer view the accessor has no data to run past; glTF would have it filled with
    // zeros. The count itself must therefore be refused, not just a read beyond the buffer.
    unbacked.replace(unbacked.find("\"bufferView\": 0, "), 17, "");
    test::Write(folder / "unbacked.gltf", unbacked);
    test::Write(folder / "broken.gltf", "{\"asset\": ");
    test::Write(folder / "broken.glb", "glTF\2\0\0\0");
    test::Write(folder / "broken.obj", "f 1 2 3\n");
    for (const char* file : {"huge.gltf", "unbacked.gltf", "broken.gltf", "broken.glb", "broken.obj", "missing.fbx"}) {
        EXPECT_THROW(ModelImporter::Read(folder / file), std::exception) << file;
    }
}

TEST_F(ModelImporterTest, AModelFileLargerThanTheLimitIsRefusedBeforeItIsRead) {
    rusage before{};
    // This has to be taken before the first read, as it is the mark against which growth in memory
    // is measured at the end.
    getrusage(RUSAGE_SELF, &before);
    // Sparse: they take no room on the disk, and reading one would take 4 GiB of memory or minutes.
    for (const char* name : {"big.glb", "big.vrm", "big.gltf", "big.fbx", "big.obj", "big.iqm"}) {
        { std::ofstream file(folder / name); }
        // The block around the stream has closed the new, empty file by now. The size set is 4 GiB
        // and 1 byte, which cut to 32 bits would be 1, so a check made on a narrower number would
        // let it through.
        fs::resize_file(folder / name, (uint64_t{4} << 30) + 1);
        EXPECT_THAT([&] { ModelImporter::Read(folder / name); }, FailsWith(name, "at most 1024.0 MB")) << name;
    }
    // Small models that name a file that large beside them: a material library and a buffer.
    test::Write(folder / "named.obj", "mtllib big.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
    test::Write(folder / "named.gltf", test::GltfTriangle("big.bin"));
    for (const char* name : {"big.mtl", "big.bin"}) {
        { std::ofstream file(folder / name); }
        fs::resize_file(folder / name, (uint64_t{4} << 30) + 1);
    }
    for (const char* name : {"named.obj", "named.gltf"}) {
        // The models themselves are tiny and pass the limit, so the check has to be made again for
        // the files that they name. The message is expected to name the large file, not the model.
        EXPECT_THAT([&] { ModelImporter::Read(folder / name); }, FailsWith("big.", "at most 1024.0 MB")) << name;
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // On Linux ru_maxrss is the highest memory use of the process so far, in kB, so the difference
    // is how far the reads above raised that peak. The bound, 64 << 10, is 65536 kB or 64 MiB, far
    // less than one of the files would take.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 << 10) << "kB more at the peak";
}

TEST_F(ModelImporterTest, AVrmAvatarIsAHiddenHumanoidWithItsOwnBones) {
    test::Write(folder / "avatar.vrm", test::VrmHumanoid());
    const Ref<SceneObject> root = ModelImporter::Load(folder / "avatar.vrm");
    const Ref<Animator> animator = root->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    // On failure the avatar's own account of the problem is printed, as a missing or misplaced
    // bone would otherwise show just as false.
    ASSERT_TRUE(animator->IsHuman()) << animator->GetAvatar()->Problem();
    // Older avatars face backwards in their files and are turned to face +z, which keeps their left at -x.
    EXPECT_NEAR(animator->GetBone(HumanBone::LeftHand)->Position().x, -0.7f, 1e-5f);
}

TEST_F(ModelImporterTest, ByNameTablesFindTheBonesOfTheirFamily) {
    for (const char* table : {"MixamoAndBipedByNameHumanoidAvatarMapper", "iCloneByNameHumanoidAvatarMapper",
                              "DazByNameHumanoidAvatarMapper"}) {
        const HumanoidMapper mapper = HumanoidMapper::Load(std::string("Mappers/Avatar/") + table);
        EXPECT_FALSE(mapper.Candidates(HumanBone::Hips).empty()) << table;
        EXPECT_FALSE(mapper.Candidates(HumanBone::LeftHand).empty()) << table;
    }
    const Ref<SceneObject> root = SceneObject::Create("model");
    SceneObject::Create("mixamorig:Hips", root->GetTransform());
    // The hierarchy has a single bone below the root, so the map must hold a single pair: bones
    // that are not found are left out, not listed with an empty name. The value is the object's
    // full name, prefix included.
    const BoneMap map =
        HumanoidMapper::Load("Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper").Map(root->GetTransform());
    EXPECT_THAT(map, ElementsAre(std::pair(HumanBone::Hips, std::string("mixamorig:Hips"))));
}

TEST_F(ModelImporterTest, AnAsyncLoadReportsLaterOnTheMainThreadInOrder) {
    test::Write(folder / "tri.obj", test::ObjTriangle());
    std::vector<std::string> reports;
    // Each callback holds its own copy of the tag, because the calls come long after this lambda
    // has returned. The list is held by reference, so all callbacks add to the one that the test
    // reads.
    const auto callbacks = [&](std::string tag) {
        return ModelImporter::Callbacks{
            .progress = [&reports, tag](float p) { reports.push_back(fmt::format("{} {}", tag, p)); },
            .model = [&reports, tag](Ref<SceneObject> root) { reports.push_back(tag + " model " + root->name); },
            .materials = [&reports, tag](Ref<SceneObject>) { reports.push_back(tag + " materials"); },
            .error = [&reports, tag](std::exception_ptr) { reports.push_back(tag + " error"); },
        };
    };
    ModelImporter::LoadAsync(folder / "tri.obj", {}, callbacks("a"));
    // The file does not exist, yet the call itself must not throw; the failure is expected through
    // the error callback, after the first progress report.
    ModelImporter::LoadAsync(folder / "none.obj", {}, callbacks("b"));
    // Nothing may be reported from inside LoadAsync, not even progress 0, so a caller can finish
    // setting up before the first callback arrives.
    EXPECT_THAT(reports, testing::IsEmpty());
    // Seven is the sum of the reports expected below, five for "a" and two for "b". The limit of
    // 600 turns keeps a lost report from hanging the test; the comparisons then fail and show what
    // did arrive.
    for (int i = 0; i < 600 && reports.size() < 7; ++i) {
        RunFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<std::string> a, b;
    // The order between the two loads is not fixed, so the reports are split by their first letter
    // and the order is checked within each load.
    for (const std::string& report : reports) (report[0] == 'a' ? a : b).push_back(report);
    EXPECT_THAT(a, ElementsAre("a 0", "a 0.9", "a 1", "a model tri", "a materials"));
    EXPECT_THAT(b, ElementsAre("b 0", "b error"));
}

}  // namespace
}  // namespace platform
