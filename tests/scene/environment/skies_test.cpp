/*
 * Draws skies as the camera's background and compares the resulting pictures, both with each other
 * and with the cube map of the same name. The tests work on the one shared Environment, whose sky
 * they replace. Materials are loaded by name through the fixture's Load, so the skies have to be
 * registered by its constructor before a test body runs.
 */
#include "scene/environment/skies.h"

#include "core/prelude.h"
#include "platform/assets/resources.h"
#include "scene/assets/kuvo_scene_profile.h"
#include "support/rendering_test.h"

namespace Kuvo3 {
namespace {

class Skies : public RenderingTest {
protected:
    Skies() { RegisterSkies(); }

    template <class T>
    static Shared<T> Load(std::string_view name) {
        return Resources::Load<T>(fmt::format("kuvo3/skybox/{}", name));
    }
};

TEST_F(Skies, EachHasAPictureOfItsOwnThatItsCubeMapAgreesWith) {
    camera->background = Camera::Background::Sky;
    LookFrom(kZero, {0.4f, 0.2f, -1});
    const auto mirror = MakeShared<Material>("Kuvo/Sky/Cubemap");
    std::vector<Image> seen;
    for (const std::string_view name : KuvoSceneProfile::BuiltInSkies()) {
        SCOPED_TRACE(name);
        Environment::Get().sky = Load<Material>(name);
        ASSERT_EQ(Environment::Get().sky->name, name);
        const Image picture = Picture();
        // Each picture is held against those of the skies before it, so twelve skies make 66
        // pairs, and a sky drawn with another's texture fails here.
        for (const Image& other : seen) EXPECT_GT(Difference(picture, other), 20);
        seen.push_back(picture);
        SavePicture(fmt::format("sky_{}", name), picture);
        EXPECT_TRUE(Load<Texture2D>(fmt::format("{}_p", name)));

        const Shared<Cubemap> cubemap = Load<Cubemap>(name);
        // Two skies, white and pink, are expected to have no cube map, and the comparison below is
        // skipped for them.
        EXPECT_EQ(!cubemap, name == "white" || name == "pink");
        if (!cubemap) continue;
        mirror->SetMainTexture(cubemap);
        Environment::Get().sky = mirror;
        const Image reflected = Picture();
        int sum = 0;
        for (size_t i = 0; i < picture.pixels.size(); ++i) sum += Difference(picture.pixels[i], reflected.pixels[i]);
        EXPECT_LT(sum / std::ssize(picture.pixels), 5);
    }
    EXPECT_EQ(seen.size(), 12u);
}

TEST_F(Skies, TheDefaultGivesASoftAndNearlyNeutralLight) {
    Environment::Get().sky = Load<Material>("sunset_in_the_chalk_quarry_2k");
    Environment::Get().RefreshLighting();
    const Vec3 light = Environment::Get().Ambient().At(kForward);
    EXPECT_THAT(light, IsNear(kOne * 0.42f, 0.15f));
}

TEST_F(Skies, ThePlainOnesAreThereUnderTheirNames) {
    for (const char* name : {"None", "solidColorSk", "PictureHdrSk", "PictureTexSk"})
        EXPECT_EQ(Load<Material>(name)->name, name);
}

TEST_F(Skies, NoPictureIsReadWhileDrawingIsOff) {
    Gpu::SetEnabled(false);
    EXPECT_FALSE(Load<Material>("dusk")->MainTexture());
}

}  // namespace
}  // namespace Kuvo3
