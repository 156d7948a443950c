/*
 * Checks how ActorDiyMat composes a stack of layers into the main texture of a material. Setters
 * only record a change; the picture is composed in a later frame, and only while the edit mode is
 * on, so Shown runs some frames before it reads a pixel. The base texture is plain yellow, which
 * keeps each expected colour easy to work out.
 */
#include "actor/materials/actor_diy_mat.h"

#include "actor/editing/edit_mode_com.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

constexpr Color kPureRed{1, 0, 0, 1}, kPureBlue{0, 0, 1, 1};

class LayeredMaterial : public DrawingEngineTest {
protected:
    LayeredMaterial() {
        // Without this flag nothing is composed, and the material would keep its own texture.
        World::Com<EditModeCom>()->isEditActor = true;
        material->SetMainTexture(own);
    }

    static Shared<Texture2D> Plain(Color32 color, int size = 4) {
        return MakeShared<Texture2D>(Image(size, size, color));
    }

    /// The linear colour that the material shows once it has been composed.
    Vec4 Shown() {
        RunSeconds(0.1);
        return material->MainTexture().As<RenderTarget>()->ReadFloats().At(1, 1).RGBA();
    }

    const Shared<Texture2D> own = Plain({255, 255, 0, 255}, 20);
    const Shared<Material> material = MakeShared<Material>("Kuvo/Toon");
};

TEST_F(LayeredMaterial, LayersAreTintedAndStackedOverTheBase) {
    const auto layers = MakeShared<ActorDiyMat>(material, true);
    // Blue times yellow makes the base black, but layer 1, a red tint of the same yellow, covers
    // it with (1, 0, 0).
    layers->SetColor(0, kPureBlue);
    layers->SetColorEnable(1, true);
    layers->SetColor(1, kPureRed);
    RunFrames(1);
    EXPECT_EQ(material->MainTexture(), own);
    EXPECT_THAT(Shown(), IsNear(Vec4{1, 0, 0, 1}));

    layers->SetColor(1, kPureBlue);
    EXPECT_THAT(Shown(), IsNear(Vec4{0, 0, 0, 1}));
    // In blend mode 1 the yellow of the texture no longer counts: half intensity gives the middle
    // between white and blue, (0.5, 0.5, 1).
    layers->SetBlendMode(1, 1);
    layers->SetIntensity(1, 0.5f);
    EXPECT_THAT(Shown(), IsNear(Vec4{0.5f, 0.5f, 1, 1}));

    layers->SetTexture2D(3, pb::FaceCheeks, "green", Plain({0, 255, 0, 255}));
    EXPECT_THAT(Shown(), IsNear(Vec4{0, 1, 0, 1}));
    layers->ClearTx(3, pb::FaceCheeks);
    layers->ClearTx(1, pb::FaceSkin);
    EXPECT_THAT(Shown(), IsNear(Vec4{1, 1, 1, 1}));
    EXPECT_TRUE(layers->faceIds.empty());
    EXPECT_EQ(layers->texs[1], own);

    // None of these four calls may ask for a new composition. The colour differs from the blue
    // already set by only a millionth and the intensity is the same, while layers 10 and -1 do not
    // exist and log one error each.
    layers->SetColor(1, {1e-6f, 0, 1, 1});
    layers->SetIntensity(1, 0.5f);
    layers->SetIntensity(10, 0.2f);
    layers->ClearTx(-1, pb::FaceCheeks);
    EXPECT_FALSE(layers->isSeting);
    EXPECT_THAT(TakeErrors(), testing::SizeIs(2));
}

TEST_F(LayeredMaterial, ComesBackAtFullSizeAfterBeingHidden) {
    const auto layers = MakeShared<ActorDiyMat>(material, false);
    layers->SetMapEnable(0, false);
    RunSeconds(0.1);
    EXPECT_EQ(material->MainTexture().As<Texture2D>()->GetPixel(0, 0).a, 0);

    layers->SetMapEnable(0, true);
    EXPECT_THAT(Shown(), IsNear(Vec4{1, 1, 0, 1}));
    // The composed picture must take its size from the original texture, not from the transparent
    // one that stood in while the layer was hidden.
    EXPECT_EQ(material->MainTexture()->Size(), own->Size());
}

TEST_F(LayeredMaterial, ComposesNeitherAfterItsEndNorOutsideTheEditMode) {
    // The temporary dies at the end of this statement with its change still pending, and that
    // change must die with it.
    MakeShared<ActorDiyMat>(material, true)->SetColorEnable(1, true);
    const auto destroyed = MakeShared<ActorDiyMat>(material, true);
    destroyed->SetColorEnable(1, true);
    destroyed->DestroyMatData();

    World::Com<EditModeCom>()->isEditActor = false;
    const auto saved = MakeShared<ActorDiyMat>(material, true);
    saved->SetColor(1, kPureRed);
    RunSeconds(0.1);
    // Outside the edit mode the colour is still stored, but the texture is left alone.
    EXPECT_EQ(saved->colors[1], kPureRed);
    EXPECT_EQ(material->MainTexture(), own);
}

}  // namespace
}  // namespace Kuvo3
