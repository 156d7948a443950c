/*
 * Checks how the loader turns an MMD material into an engine material: which property takes the
 * sphere map, how textures wrap, which self-shadow keyword is set and which shader is chosen. Each
 * test starts from the same opaque material and changes one thing, so a difference in the result
 * can be put down to that change. The textures are small files written by the fixture, and one
 * loader serves all the materials of a test, handing out the same texture for the same name.
 */
#include "import/mmd/model/material_loader.h"

#include <gtest/gtest.h>

#include "platform/image/codecs.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using SubTexture = MMDMaterial::SubTextureTypeEnum;

class ModelMaterials : public EngineTest {
protected:
    ModelMaterials() {
        std::filesystem::create_directories(folder);
        // Alpha is 255 throughout, so none of these pictures can make a material transparent by
        // itself.
        for (const char* name : {"skin.png", "sphere.png", "ramp.png"})
            SavePng(folder / name, Image(2, 2, {90, 60, 30, 255}));
    }

    /// An opaque material with a main texture, a sphere map of `kind` and a toon ramp of the model's own.
    static MMDMaterial WithSphere(SubTexture kind) {
        MMDMaterial m;
        // Both alphas have to be 1 for the opaque shader. The outline's counts as well as the
        // surface's, as the last test shows by lowering it alone.
        m.DiffuseColor = m.EdgeColor = {1, 1, 1, 1};
        m.Texture = MakeShared<MMDTexture>("skin.png");
        m.SubTexture = MakeShared<MMDTexture>("sphere.png");
        m.SubTextureType = kind;
        m.Toon = MakeShared<MMDTexture>("ramp.png");
        return m;
    }

    // Must stay declared before `loader`, whose initializer reads it, since members are
    // initialized in the order of their declaration.
    std::filesystem::path folder = dataFolder.Path() / "model";
    MaterialLoader loader{std::make_shared<TextureLoader>(folder, 1024)};
};

TEST_F(ModelMaterials, TakeTheSphereMapOfItsKindAndClampTheMapsThatAreNoTiles) {
    const struct {
        SubTexture kind;
        const char* property;  // Where the sphere map goes, if anywhere.
    } kKinds[] = {{SubTexture::MatSubTexOff, nullptr},
                  {SubTexture::MatSubTexSph, "_SphereMulTex"},
                  {SubTexture::MatSubTexSpa, "_SphereAddTex"},
                  {SubTexture::MatSubTexSub, nullptr}};
    for (const auto& [kind, property] : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Shared<Material> material = loader.LoadMaterial(WithSphere(kind), {});
        EXPECT_EQ(material->GetShader()->name, "VRM/UnlitTexture");
        ASSERT_TRUE(material->MainTexture());
        EXPECT_EQ(material->MainTexture()->wrap, Wrap::Repeat) << "the main texture tiles";
        for (const char* sphere : {"_SphereMulTex", "_SphereAddTex"}) {
            // The null check comes first because a string_view must not be built from a null
            // pointer. For the kinds without a property, both names are then expected to be
            // absent.
            const bool isHere = property && std::string_view(property) == sphere;
            EXPECT_EQ(material->GetTexture(sphere) != nullptr, isHere) << sphere;
            if (isHere) {
                EXPECT_EQ(material->GetTextureScale(sphere), (Vec2{1, 1}));
            }
        }
        const Shared<Texture> toon = material->GetTexture("_ToonTex");
        ASSERT_TRUE(toon);
        EXPECT_EQ(toon->wrap, Wrap::Clamp);
    }
    // The map of kind Sub was loaded and clamped, though no property shows it; the loader hands out the same texture.
    EXPECT_EQ(loader.GetTextureLoader()->LoadTexture("sphere.png")->wrap, Wrap::Clamp);
}

TEST_F(ModelMaterials, DrawSelfShadowAsTheModelSaysUnlessTheImportForcesIt) {
    const struct {
        MMDConfigSwitch forcing;
        bool modelSays, drawn;
    } kCases[] = {{MMDConfigSwitch::AsConfig, true, true},
                  {MMDConfigSwitch::AsConfig, false, false},
                  {MMDConfigSwitch::ForceTrue, false, true},
                  {MMDConfigSwitch::ForceFalse, true, false}};
    for (const auto& [forcing, modelSays, drawn] : kCases) {
        SCOPED_TRACE(fmt::format("{} {}", static_cast<int>(forcing), modelSays));
        MMDMaterial m = WithSphere(SubTexture::MatSubTexOff);
        m.DrawSelfShadow = modelSays;
        // The forcing switch outranks the model: with ForceTrue a material that says false still
        // draws the shadow, and only AsConfig lets the model's flag through.
        const Shared<Material> material = loader.LoadMaterial(m, {.EnableDrawSelfShadow = forcing});
        EXPECT_EQ(material->HasKeyword("SELFSHADOW_ON"), drawn);
        // Exactly one of the two keywords is set, so the off state has its own keyword and is more
        // than the absence of the other.
        EXPECT_EQ(material->HasKeyword("SELFSHADOW_OFF"), !drawn);
    }
}

TEST_F(ModelMaterials, ASeeThroughOutlineMakesTheMaterialTransparent) {
    MMDMaterial m = WithSphere(SubTexture::MatSubTexOff);
    // The surface colour and the main texture stay opaque, so the shader can only change because
    // of the outline's alpha.
    m.EdgeColor.a = 0.5f;
    EXPECT_EQ(loader.LoadMaterial(m, {})->GetShader()->name, "VRM/UnlitTransparentZWrite");
}

}  // namespace
}  // namespace Kuvo3
