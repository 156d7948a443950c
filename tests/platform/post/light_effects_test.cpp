/*
 * Checks lens flares, light haze and ambient occlusion by sampling small windows of rendered
 * pictures. The camera clears to black, so light in an empty region has to come from the effect,
 * and black unlit screens act as covers. The tests change settings, hide or switch off the source,
 * and compare the new shot with an earlier one or a known level.
 */
#include "platform/base/scoped.h"
#include "platform/post/lens_flare.h"
#include "platform/post/volumetric_light.h"
#include "post_test.h"

namespace platform {
namespace {

class LightEffects : public PostTest {
protected:
    LightEffects() { camera->backgroundColor = kBlack; }

    Ref<MeshRenderer> PlaceScreen(Vec3 point, Vec2 size) {
        return Place(MakeQuadMesh(size), point, "Kuvo/Unlit", kBlack);
    }
};

TEST_F(LightEffects, AFlareLiesOnTheLineThroughTheMiddleUntilItsLightIsHidden) {
    // The points mirror each other about the middle. Position 2 takes an element twice the way
    // from the light to the middle: 0.25 + 2 * 0.25 = 0.75.
    constexpr Vec2 kLamp{0.25f, 0.75f}, kOpposite{0.75f, 0.25f};
    const Vec3 position = camera->ViewportToWorldPoint(ToVec3(kLamp, 5));
    for (const LightType type : {LightType::Point, LightType::Spot, LightType::Directional}) {
        SCOPED_TRACE(static_cast<int>(type));
        // Aimed at the camera in the origin, a directional light appears at the same point as the
        // lamps.
        const auto light = AddLight(type, position, -position);
        light->color = kRed;
        const auto flare = light->GetObject().AddComponent<LensFlare>();
        flare->data = MakeShared<LensFlareData>();
        flare->data->elements = {{}, {.shape = LensFlareData::Shape::Polygon, .position = 2, .size = {0.1f, 0.1f}}};

        const Image seen = Shot();
        EXPECT_GT(Around(seen, kLamp).x, 200);
        EXPECT_EQ(Around(seen, kLamp).y, 0);
        EXPECT_GT(Around(seen, kOpposite).x, 100);
        EXPECT_EQ(Around(seen, {0.75f, 0.65f}).x, 0);
        EXPECT_EQ(Around(seen, kOpposite + Vec2{0.1f, 0}).x, 0);

        flare->scale = 3;
        flare->intensity = 0.25f;
        // The sample lies 16 pixels beside the element, dark before, and is reached thanks to the
        // tripled scale; the lower intensity shows at the centre.
        EXPECT_GT(Around(Shot(), kOpposite + Vec2{0.1f, 0}).x, 50);
        EXPECT_LT(Around(Shot(), kOpposite).x, Around(seen, kOpposite).x - 50);

        // At depth 3 the screen hides the light at depth 5 but covers just a sixth of the view, so
        // the far element vanishes because its light is hidden, not because it is covered.
        const auto screen = PlaceScreen(ToVec3(kLamp, 3), {1, 1});
        EXPECT_EQ(Around(Shot(), kOpposite).x, 0);
        screen->GetObject().DestroyNow();
        // Clears the stage for the next light type.
        light->GetObject().DestroyNow();
    }
}

TEST_F(LightEffects, HazeFillsTheConeAndObeysItsSettings) {
    constexpr Vec2 kHigh{0.5f, 0.7f}, kLow{0.5f, 0.3f};
    // The sliver of z keeps the direction off the vertical, where a look rotation has no unique
    // roll.
    const auto light = AddLight(LightType::Spot, {0, 4, 5}, {0, -1, 0.001f});
    light->intensity = 4;
    light->shadows = LightShadows::Soft;
    const auto haze = light->GetObject().AddComponent<VolumetricLight>();
    Place(MakeCubeMesh({4, 0.1f, 4}), {0.5f, 0.5f, 5}, "Kuvo/Lit", kBlack);

    const Image even = Shot();
    EXPECT_GT(BrightnessAt(even, kHigh), 40);
    EXPECT_GT(BrightnessAt(even, kLow), 20);
    EXPECT_EQ(BrightnessAt(even, {0.2f, 0.7f}), 0);
    {
        // The scope restores the old value at its end, so each setting is tried alone.
        const ScopedValue brighter(haze->brightness, 2);
        EXPECT_GT(BrightnessAt(Shot(), kHigh), BrightnessAt(even, kHigh) + 15);
    }
    {
        const ScopedValue tighter(haze->rangeFalloff, 30);
        const Image tight = Shot();
        // The high point lies 2 below the lamp and the low one 6, so a steeper falloff lowers the
        // ratio between them even if the overall brightness changes.
        EXPECT_LT(BrightnessAt(tight, kLow) / BrightnessAt(tight, kHigh),
                  0.8f * BrightnessAt(even, kLow) / BrightnessAt(even, kHigh));
    }
    {
        const ScopedValue smoky(haze->noise, true);
        EXPECT_GT(CountChanged(Shot(), even), 100);
    }
    // The slab lies between the two points, so the haze above it stays and the haze below goes
    // dark.
    haze->shadows = true;
    EXPECT_NEAR(BrightnessAt(Shot(), kHigh), BrightnessAt(even, kHigh), 2);
    EXPECT_LT(BrightnessAt(Shot(), kLow), 5);

    PlaceScreen(ToVec3(kHigh, 2), {1, 1});
    EXPECT_EQ(BrightnessAt(Shot(), kHigh), 0);
}

TEST_F(LightEffects, HazeIsBrightestTowardsALampOrTheSun) {
    for (const LightType type : {LightType::Point, LightType::Directional}) {
        const auto light = AddLight(type, {2, 0, 4}, {-2, 0, -4});
        light->GetObject().AddComponent<VolumetricLight>();
        const Image image = Shot();
        // The light at x 2, depth 4 appears at 0.5 + 2/8 = 0.75, so haze must be stronger there
        // than far to the left.
        EXPECT_GT(BrightnessAt(image, {0.75f, 0.5f}), BrightnessAt(image, {0.1f, 0.5f}) + 15);
        light->SetEnabled(false);
        EXPECT_EQ(BrightnessAt(Shot(), {0.75f, 0.5f}), 0);
    }
}

TEST_F(LightEffects, AmbientOcclusionDarkensOnlyTheCorner) {
    camera->postProcessing = false;
    Place(MakeQuadMesh({20, 20}), {0.5f, 0.5f, 4}, "Kuvo/Unlit");
    // Puts the floor at y -2, meeting the wall in a corner at z 4. Unlit white surfaces read 255
    // unless occlusion darkens them.
    Place(MakePlaneMesh(), {0.5f, 0.25f, 4}, "Kuvo/Unlit");
    for (const bool orthographic : {false, true}) {
        camera->orthographic = orthographic;
        // Level, an orthographic camera would see the floor edge-on, hence the tilt.
        camera->GetTransform().SetRotation(Quat::Euler(orthographic ? 30 : 0, 0, 0));
        // Projects at each call, because the sample points move when the camera changes.
        const auto pointOf = [&](Vec3 place) { return camera->WorldToViewportPoint(place).XY(); };
        RenderFeature& feature = *Pipeline::Get().FindFeature("ScreenSpaceAmbientOcclusion");
        feature.active = true;
        const Image image = Shot();
        EXPECT_LT(BrightnessAt(image, pointOf({0, -2, 4}), 1), 235);
        EXPECT_EQ(BrightnessAt(image, pointOf({0, 0, 4})), 255);
        // This floor point is 1.6 in front of the corner, where the darkening must have ended.
        EXPECT_EQ(BrightnessAt(image, pointOf({0, -2, 2.4f})), 255);
        feature.active = false;
        EXPECT_EQ(BrightnessAt(Shot(), pointOf({0, -2, 4}), 1), 255);
    }
}

}  // namespace
}  // namespace platform
