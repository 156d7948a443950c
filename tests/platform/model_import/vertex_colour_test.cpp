/*
 * Writes small GLB squares to a temporary folder, imports them and checks what becomes of their
 * corner colours. One test reads the mesh data directly; the others render a frame and sample the
 * pixel at the world origin, where the shape is centred. The shared fixture supplies camera, light
 * and folder, and a last test draws a mesh without corner colours for comparison.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/model_import/model_files.h"
#include "platform/model_import/model_importer.h"
#include "platform/rendering/renderer.h"
#include "support/rendering_test.h"

namespace platform {
namespace {

/// A GLB of one square, two metres a side about the origin and facing +z, whose corners are coloured `colour` by
/// `COLOR_0` and whose material is white.
std::string ColouredSquare(std::array<float, 4> colour) {
    const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    std::vector<float> colours;
    for (int corner = 0; corner < 4; ++corner) colours.insert(colours.end(), colour.begin(), colour.end());
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    // The buffer holds 48 bytes of positions, 64 of colours and 12 of indices, 124 in all. The
    // offsets 48 and 112 below and the lengths in the JSON repeat this layout, so a change to one
    // array must be carried through all of them.
    std::string binary(sizeof(positions) + colours.size() * sizeof(float) + sizeof(indices), '\0');
    std::memcpy(binary.data(), positions, sizeof(positions));
    std::memcpy(binary.data() + 48, colours.data(), 64);
    std::memcpy(binary.data() + 112, indices, sizeof(indices));
    // Without a base colour factor glTF takes the material as white, so any tint in the picture
    // comes from the corners.
    return test::Glb(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "square", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}, "indices": 2, "material": 0}]}],
        "materials": [{"name": "white", "doubleSided": true, "pbrMetallicRoughness": {"roughnessFactor": 1,
                       "metallicFactor": 0}}],
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-1, -1, 0], "max": [1, 1, 0]},
            {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC4"},
            {"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}],
        "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 64},
                        {"buffer": 0, "byteOffset": 112, "byteLength": 12}],
        "buffers": [{"byteLength": 124}]})",
                     binary);
}

class VertexColours : public RenderingTest {
protected:
    VertexColours() {
        LookFrom({0, 0, 5});
        // From aside, so that no highlight reaches the eye.
        AddLight(LightType::Directional, {4, 3, 5});
    }

    TemporaryFolder folder;
};

TEST_F(VertexColours, AreKeptEncodedAsTheEngineKeepsColours) {
    // The sRGB curve gives 1.055 * 0.2140411^(1/2.4) - 0.055 = 0.5 for red, while green 1 maps to
    // itself.
    test::Write(folder / "half.glb", ColouredSquare({0.2140411f, 1, 0, 0.5f}));
    const ModelData model = ModelImporter::Read(folder / "half.glb");
    ASSERT_EQ(model.meshes.size(), 1u);
    const Color corner = model.meshes[0].mesh->colors.at(0);
    // Linear 0.2140411 is the picker's middle grey; alpha is no colour and stays.
    EXPECT_NEAR(corner.r, 0.5f, 1e-4f);
    EXPECT_NEAR(corner.g, 1, 1e-4f);
    // Had alpha gone through the same curve, 0.5 would have become about 0.735.
    EXPECT_NEAR(corner.a, 0.5f, 1e-4f);
}

TEST_F(VertexColours, TintTheBaseColourOnEveryLitShader) {
    test::Write(folder / "red.glb", ColouredSquare({1, 0, 0, 1}));
    const Ref<SceneObject> root = ModelImporter::Load(folder / "red.glb");
    const Ref<MeshRenderer> square = root->GetComponentInChildren<MeshRenderer>();
    ASSERT_TRUE(square);
    // Holds on to the imported material, since the loop replaces the renderer's list on its first
    // pass.
    const Shared<Material> imported = square->materials.at(0);
    for (const std::string_view shader : {"", "Kuvo/Lit", "Kuvo/Toon", "Kuvo/Sketch", "Kuvo/Skin", "Kuvo/Hair/Core"}) {
        SCOPED_TRACE(shader.empty() ? "as imported" : shader);
        square->materials = {shader.empty() ? imported : MakeMaterial(shader)};
        square->materials[0]->SetFloat("_Cull", 0);
        // Highlights are the light's colour, not the surface's.
        if (square->materials[0]->Has("_Smoothness")) square->materials[0]->SetFloat("_Smoothness", 0);
        // The list mixes shaders with different properties, so each one is set only where the
        // material has it.
        if (square->materials[0]->Has("_SpecularStrength")) square->materials[0]->SetFloat("_SpecularStrength", 0);
        const Color32 centre = At(Picture(), {0, 0, 0});
        // White light on a white material shows the corners' red alone.
        EXPECT_GT(centre.r, 60);
        // The bounds are relative because shaders differ in brightness: a red of 200 allows green
        // and blue up to 49. The floor of 60 on red keeps a black picture from passing.
        EXPECT_LT(centre.g, centre.r / 4);
        EXPECT_LT(centre.b, centre.r / 4);
    }
}

TEST_F(VertexColours, AMeshWithoutThemKeepsItsMaterialColour) {
    // Blue comes from the material alone here. If absent corner colours were read as black, the
    // centre would be dark and the floor of 60 would fail.
    const auto square = AddShape(MakePlaneMesh(), MakeMaterial("Kuvo/Lit", {0, 0, 1, 1}));
    // Turns the plane a quarter about x so that it faces the camera.
    square->GetTransform().SetRotation(Quat::Euler(-90, 0, 0));
    square->materials[0]->SetFloat("_Cull", 0);
    square->materials[0]->SetFloat("_Smoothness", 0);
    const Color32 centre = At(Picture(), {0, 0, 0});
    EXPECT_GT(centre.b, 60);
    EXPECT_LT(centre.r, centre.b / 4);
}

}  // namespace
}  // namespace platform
