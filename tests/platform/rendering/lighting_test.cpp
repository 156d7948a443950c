/*
 * Renders small scenes and compares single pixels with values worked out from geometry and light:
 * shadows, falloff, cookies, toon and normal-mapped surfaces, sky light and reflections. A test
 * changes a light, a material or the environment and takes a new picture, often holding it against
 * one taken before the change. Brightness is compared in linear light, where halves and quarters
 * can be read off directly, and plain colours as bytes. Lights that a loop adds are destroyed at
 * the end of each round, so that they don't add up.
 */
#include "platform/rendering/surface_type.h"
#include "support/rendering_test.h"

namespace platform {
namespace {

/// The camera looks down on a white floor.
class Lights : public RenderingTest {
protected:
    Lights() {
        camera->target = RenderTarget::Take({.size = {256, 256}});
        camera->orthographic = true;
        // Half the height of the view: 8 units of floor fill 256 pixels, 32 pixels to a unit. Seen
        // from above with this rotation, +x runs to the right of the picture and +z up.
        camera->orthographicSize = 4;
        camera->GetTransform().SetWorldPose({{0, 8, 0}, Quat::Euler(90, 0, 0)});
        floor->materials[0]->SetFloat("_Smoothness", 0);
    }

    // Reads the green channel alone, which serves for the white floor under white light. Undoing
    // the sRGB curve makes the result proportional to the light that arrives, so it can be
    // compared with 1/2 or 1/4.
    float LinearAt(const Image& picture, Vec3 point) const { return SrgbToLinear(At(picture, point).g / 255.0f); }

    Ref<MeshRenderer> floor = AddShape(MakePlaneMesh(), MakeMaterial("Kuvo/Lit"));
};

TEST_F(Lights, ShadowsFallWhereGeometrySays) {
    // The ball lies exactly halfway between the source and the origin, so the middle of its shadow
    // falls on the origin for parallel rays as well as for rays from a point. From a point the
    // shadow is about 0.5 in radius across the rays, twice the ball's, and some 0.62 where the
    // slanting rays stretch it, which leaves the probes 0.8 away in the light.
    const Vec3 source{-2, 3, 1}, ball{-1, 1.5f, 0.5f};
    const auto caster = AddShape(MakeSphereMesh(0.25f), MakeMaterial("Kuvo/Lit"), ball);
    const std::pair<LightType, float> kKinds[] = {
        {LightType::Directional, 0}, {LightType::Spot, 80}, {LightType::Spot, 170}, {LightType::Point, 0}};
    for (const auto& [type, angle] : kKinds) {
        SCOPED_TRACE(fmt::format("type {}, angle {}", static_cast<int>(type), angle));
        const auto light = AddLight(type, source, {}, type == LightType::Directional ? 1 : 12);
        light->spotAngle = angle;
        const Image unshadowed = Picture();
        for (const LightShadows mode : {LightShadows::Hard, LightShadows::Soft}) {
            light->shadows = mode;
            const Image picture = Picture();
            EXPECT_LT(LinearAt(picture, {}), 0.01f);
            for (const Vec3 beside : {Vec3{1, 0, 0}, {-1, 0, -0.3f}, {0, 0, 0.8f}, {0, 0, -0.8f}}) {
                EXPECT_GT(LinearAt(picture, beside), 0.1f);
                // Beside the shadow the pixel must match to the byte: a filter or bias that
                // darkened lit ground even slightly would show here.
                EXPECT_EQ(At(picture, beside), At(unshadowed, beside));
            }
        }
        light->shadowStrength = 0.5f;
        EXPECT_NEAR(LinearAt(Picture(), {}), LinearAt(unshadowed, {}) / 2, 0.02f);
        // Either flag alone is enough to take the shadow away. Each is restored at once, because
        // the caster and the floor are used again for the next kind of light.
        for (bool* flag : {&caster->castShadows, &floor->receiveShadows}) {
            *flag = false;
            EXPECT_EQ(At(Picture(), {}), At(unshadowed, {}));
            *flag = true;
        }
        light->GetObject().DestroyNow();
    }
}

TEST_F(Lights, ASoftShadowHasAWiderEdgeThanAHardOne) {
    // Only 0.2 units fill the picture's height, so a pixel is less than 0.001 wide and the
    // softness of an edge spreads over many pixels. With sides of 1, the cube's upper edge at x =
    // -1.5, y = 1.5 throws its shadow at 45 degrees to x = 0, the middle of the view.
    camera->orthographicSize = 0.1f;
    AddShape(MakeCubeMesh(), MakeMaterial("Kuvo/Lit"), {-2, 1, 0});
    const auto light = AddLight(LightType::Directional, {-1, 1, 0});
    const auto edgePixels = [&](LightShadows mode) {
        light->shadows = mode;
        // Counts what is neither in shadow nor fully lit. Light at 45 degrees gives the floor
        // about 0.71 in linear light, or byte 219, which lies above the upper bound of 200.
        return std::ranges::count_if(Picture().pixels, [](Color32 c) { return c.g > 20 && c.g < 200; });
    };
    const auto hard = edgePixels(LightShadows::Hard);
    EXPECT_GT(hard, 0);
    EXPECT_GT(edgePixels(LightShadows::Soft), 3 * hard);
}

TEST_F(Lights, ASurfaceNeverShadesItself) {
    // Tilted, so that it counts as a caster; the wide one needs cascades.
    floor->GetTransform().SetEulerAngles({0, 0, 4});
    for (const float size : {3.0f, 60.0f}) {
        floor->mesh = MakePlaneMesh({size, size});
        for (const LightType type : {LightType::Directional, LightType::Spot, LightType::Point}) {
            // The lowest light stands 0.6 above the floor's middle and about 3.2 to the side, so
            // its rays come in at some 11 degrees, where a small error in the depth of a shadow
            // map shows most.
            for (const float height : {0.6f, 2.0f, 6.0f}) {
                const auto light = AddLight(type, {-3, height, 1}, {}, type == LightType::Directional ? 1 : 15);
                light->spotAngle = 100;
                // The floor is the sole shape here, so whatever sets the shadowed picture apart
                // from this one can only be the floor's shadow on itself.
                const Image unshadowed = Picture();
                light->shadows = LightShadows::Soft;
                for (const bool wide : {false, true}) {
                    Pipeline::Get().quality.wideShadowFilter = wide;
                    EXPECT_LE(Difference(Picture(), unshadowed), 3) << size << " " << int(type) << " " << height;
                }
                light->GetObject().DestroyNow();
            }
        }
    }
}

TEST_F(Lights, ShadowsFollowTheirCastersAcrossAWideSceneUpToTheShadowDistance) {
    camera->orthographic = false;
    LookFrom({0, 6, -4}, {0, 0, 8});
    floor->mesh = MakePlaneMesh({100, 100});
    AddLight(LightType::Directional, {-1, 1, 0})->shadows = LightShadows::Hard;
    std::vector<Ref<MeshRenderer>> boxes;
    // The light comes down at 45 degrees along x, so a box at x = -2 and height 2 shades x = 0.
    // Being 3 long, the boxes shade z from 0 to 3, 6.5 to 9.5 and 23.5 to 26.5, with 5 and 15
    // lying in the gaps.
    for (const float z : {1.5f, 8.0f, 25.0f}) {
        boxes.push_back(AddShape(MakeCubeMesh({1, 1, 3}), MakeMaterial("Kuvo/Lit"), {-2, 2, z}));
    }
    const auto shadedAt = [&](float z) { return LinearAt(Picture(), {0, 0, z}) < 0.02f; };
    EXPECT_TRUE(shadedAt(1.5f) && shadedAt(8) && shadedAt(25));
    EXPECT_FALSE(shadedAt(5) || shadedAt(15));

    boxes[1]->GetTransform().Translate({0, 0, 7});
    // From the camera at (0, 6, -4), the shadow at z = 15 is about 20 away and the one at z = 25
    // about 30, so a limit of 24 keeps the first and drops the second. The one at z = 8 is gone
    // because its box has moved.
    Pipeline::Get().shadowDistance = 24;
    EXPECT_TRUE(shadedAt(15));
    EXPECT_FALSE(shadedAt(8) || shadedAt(25));
}

TEST_F(Lights, StrengthFollowsAngleDistanceConeAndLayers) {
    // The direction to the light has length 2 and height 1, so the floor gets the cosine, 1/2, of
    // its strength.
    const auto light = AddLight(LightType::Directional, {std::sqrt(3.0f), 1, 0});
    EXPECT_NEAR(LinearAt(Picture(), {}), 0.5f, 0.02f);

    light->type = LightType::Point;
    light->range = 100;
    // Straight above at a distance of 2 the strength falls to 1 / 2² = 0.25. The range of 100 is
    // long enough to take next to nothing from that.
    light->GetTransform().SetWorldPose({{0, 2, 0}, Quat::Euler(90, 0, 0)});
    EXPECT_NEAR(LinearAt(Picture(), {}), 0.25f, 0.02f);
    light->range = 2.5f;
    // The probe is sqrt(2² + 1.6²) = 2.56 from the light, just beyond the range of 2.5, and there
    // the light has to be exactly zero.
    EXPECT_EQ(LinearAt(Picture(), {1.6f, 0, 0}), 0);

    light->type = LightType::Spot;
    light->range = 100;
    light->spotAngle = 90;
    EXPECT_GT(LinearAt(Picture(), {1, 0, 0}), 0.02f);
    // The angle is that of the whole cone: 90 degrees is 45 to each side, which at a height of 2
    // makes a circle of radius 2. So 1 is inside and 2.1 outside.
    EXPECT_EQ(LinearAt(Picture(), {2.1f, 0, 0}), 0);

    light->cullingMask = ~MaskOf(kDefaultLayer);
    EXPECT_EQ(LinearAt(Picture(), {}), 0);
}

TEST_F(Lights, ACookieIsProjectedUpright) {
    Image quarters(2, 2, {0, 0, 0, 255});
    // Only the upper right quarter lets light through, and only green. A cookie that was mirrored,
    // turned or upside down would light one of the other quarters.
    quarters.At(1, 1) = {0, 255, 0, 255};
    for (const LightType type : {LightType::Directional, LightType::Spot, LightType::Point}) {
        const auto light = AddLight(type, {0, 2, 0}, {}, 4);
        // With the camera's own rotation the light's right and up are the picture's, so the
        // cookie's upper right belongs at +x and +z.
        light->GetTransform().SetRotation(camera->GetTransform().Rotation());
        light->spotAngle = 90;
        light->cookieSize = 2;
        light->cookie = MakeShared<Texture2D>(quarters);
        // Without smoothing between texels the green can't bleed into the black quarters, whose
        // pixels are expected to be exactly zero.
        light->cookie->filter = Filter::Point;
        const Image picture = Picture();
        EXPECT_GT(At(picture, {0.5f, 0, 0.5f}).g, 100);
        EXPECT_EQ(At(picture, {0.5f, 0, 0.5f}).r, 0);
        EXPECT_EQ(At(picture, {-0.5f, 0, 0.5f}).g + At(picture, {0.5f, 0, -0.5f}).g, 0);
        light->GetObject().DestroyNow();
    }
}

TEST_F(Lights, TheShadowFloorShowsNothingButShadows) {
    camera->backgroundColor = {0.2f, 0.6f, 1};
    floor->materials = {MakeShared<Material>("Kuvo/ShadowFloor")};
    AddShape(MakeSphereMesh(), MakeMaterial("Kuvo/Lit"), {-2, 2, 0});
    AddLight(LightType::Directional, {-1, 1, 0})->shadows = LightShadows::Soft;
    const Image picture = Picture();
    // Lit floor lets the background through unchanged: 0.2, 0.6 and 1 are the bytes 51, 153 and
    // 255. The ball at (-2, 2, 0) shades the origin under light at 45 degrees, and there the blue
    // drops below 130.
    EXPECT_EQ(At(picture, {2, 0, 2}), (Color32{51, 153, 255, 255}));
    EXPECT_LT(At(picture, {}).b, 130);
}

TEST_F(Lights, TheShadowFloorLosesNothingByBeingDrawnOnlyNearShadows) {
    camera->backgroundColor = kWhite;
    floor->materials = {MakeShared<Material>("Kuvo/ShadowFloor")};
    AddShape(MakeCubeMesh({1, 1, 1}), MakeMaterial("Kuvo/Lit"), {0, 0.5f, 0});
    const auto sun = AddLight(LightType::Directional, {});
    sun->shadows = LightShadows::Soft;
    for (const int quality : {0, 2}) {
        Pipeline::Get().quality = RenderQuality::Preset(quality);
        // The last eye stands in the long shadow, which then reaches behind it.
        for (const Vec3 eye : {Vec3{0.5f, 3, 0.2f}, Vec3{3, 2, -3}, Vec3{0, 0.5f, 2}}) {
            LookFrom(eye);
            // At 12 degrees a cube 1 high throws a shadow 1 / tan 12° = 4.7 long. At z = 2 that
            // shadow is still about 0.68 high, so the last eye, at 0.5, is inside it.
            for (const Vec3 angles : {Vec3{90, 0, 0}, Vec3{50, -120, 0}, Vec3{12, 0, 0}}) {
                sun->GetTransform().SetEulerAngles(angles);
                // The override makes the floor draw whole, as the reference; clearing it returns
                // to the material's own setting, and the two pictures must agree in each pixel.
                floor->overrides.SetFloat("_OnlyShadows", 0);
                const Image whole = Picture();
                floor->overrides.Clear();
                EXPECT_TRUE(Picture().pixels == whole.pixels) << fmt::format("from {} under {}", eye, angles);
            }
        }
    }
}

using Shading = RenderingTest;

TEST_F(Shading, ToonHasTwoFlatTonesAndAnOutline) {
    camera->target = RenderTarget::Take({.size = {256, 256}});
    camera->backgroundColor = kWhite;
    LookFrom({0, 0, -3});
    const auto material = MakeMaterial("Kuvo/Toon", Color::FromBytes(200, 100, 50));
    material->SetColor("_ShadowTintColor", {1, 0, 1});
    material->SetColor("_OutlineColor", kBlue);
    material->SetFloat("_OutlineWidth", 8);
    AddShape(MakeSphereMesh(1), material);
    AddLight(LightType::Directional, {1, 0, 0});

    const Image picture = Picture();
    // Two points on each side must have the same colour, which shading that ran smoothly over the
    // ball would fail. The shaded tone is the base times the tint: (200, 100, 50) times (1, 0, 1)
    // is (200, 0, 50).
    for (const float x : {0.25f, 0.6f}) {
        EXPECT_THAT(At(picture, {x, 0, -0.5f}), IsColor({200, 100, 50, 255}));
        EXPECT_THAT(At(picture, {-x, 0, -0.5f}), IsColor({200, 0, 50, 255}));
    }
    EXPECT_GT(CountPixels(picture, {0, 0, 255, 255}), 500);
    material->SetFloat("_Outline", 0);
    EXPECT_EQ(CountPixels(Picture(), {0, 0, 255, 255}), 0);
}

TEST_F(Shading, ToonSphereMapsFollowTheWayTheSurfaceFacesTheViewer) {
    LookFrom({0, 0, -3});
    const auto material = MakeMaterial("Kuvo/Toon");
    AddShape(MakeSphereMesh(1), material);
    AddLight(LightType::Directional, {0, 0, -1});
    // The middle of a picture of five rows, and its two top rows; the rest is black.
    Image sphere(5, 5, {0, 0, 0, 255});
    sphere.At(2, 2) = {200, 100, 50, 255};
    for (int x = 0; x < 5; ++x) sphere.At(x, 3) = sphere.At(x, 4) = {50, 200, 100, 255};
    material->SetTexture("_SphereMulTex", MakeShared<Texture2D>(sphere, PixelFormat::Srgb8));

    const Image picture = Picture();
    // The sphere's facets tilt its normals a little, towards the black around the middle.
    EXPECT_THAT(At(picture, {0, 0, -1}), IsColor({200, 100, 50, 255}, 5)) << "facing the viewer";
    // A surface tilted 30 degrees upwards has a normal with y = 0.5. Read at 0.5 + 0.5 / 2 = 0.75
    // of the map's height, that is row 3 of 0 to 4, the lower of the two top rows.
    EXPECT_THAT(At(picture, {0, 0.5f, -0.87f}), IsColor({50, 200, 100, 255}, 2)) << "facing somewhat upwards";
}

TEST_F(Shading, SeeThroughToonSurfacesHideWhatLiesBehindWhereTheyAreSolid) {
    LookFrom({0, 0, -3});
    AddLight(LightType::Directional, {0, 0, -1});
    // A red square before a green one; a far speck of the red part puts its middle behind the green one.
    const auto mesh = MakeShared<Mesh>();
    mesh->positions = {{-1, -1, -1},  {-1, 1, -1}, {0.5f, 1, -1}, {0.5f, -1, -1}, {0, 0, 9}, {0, 0.01f, 9},
                       {0.01f, 0, 9}, {0, -1, 0},  {0, 1, 0},     {2, 1, 0},      {2, -1, 0}};
    // The red part runs from z = -1 to 9 and so has its middle at 4, behind the green part at 0.
    // Sorted far to near, red is drawn first and green after it, so green would cover red if solid
    // pixels didn't hide what lies behind them. The two overlap from x = 0 to 0.5, where the probe
    // at 0.25 looks.
    mesh->subMeshes = {{{0, 1, 2, 0, 2, 3, 4, 5, 6}}, {{7, 8, 9, 7, 9, 10}}};
    mesh->RecalculateNormals();
    const auto shape = AddShape(mesh, nullptr);
    shape->materials = {MakeMaterial("Kuvo/Toon", kRed), MakeMaterial("Kuvo/Toon", kGreen)};
    for (const auto& material : shape->materials) SetToonSurfacePreset(*material, 3);  // Blends, writes no depth.

    Image picture = Picture();
    EXPECT_THAT(At(picture, {0.25f, 0, -1}), IsColor({255, 0, 0, 255}, 2)) << "the red square hides the green one";
    EXPECT_THAT(At(picture, {1.2f, 0, 0}), IsColor({0, 255, 0, 255}, 2)) << "beside it";
    shape->materials[0]->SetMainColor(kRed.WithAlpha(0.5f));
    picture = Picture();
    EXPECT_GT(At(picture, {0.25f, 0, -1}).g, 100) << "where it is see-through, the green one shows";
}

TEST_F(Shading, NormalMapsTiltTheSurfaceAndEmissionNeedsNoLight) {
    const auto material = MakeMaterial("Kuvo/Lit");
    AddShape(MakeQuadMesh(), material);
    const auto light = AddLight(LightType::Directional, {});
    // Byte 218 decodes to 218 / 255 * 2 - 1 = 0.71 and 128 to nearly 0, so each texel tilts the
    // normal 45 degrees to its side. Light from that side then meets the surface head on, and
    // light from the other side only grazes it. Linear8 keeps the bytes from being decoded as sRGB
    // colours, which would bend the normal.
    for (const auto& [texel, side] : {std::pair{Color32{218, 128, 218, 255}, kRight}, {{128, 218, 218, 255}, kUp}}) {
        material->SetTexture("_BumpMap", MakeShared<Texture2D>(Image(1, 1, texel), PixelFormat::Linear8));
        light->GetTransform().SetRotation(Quat::Look(kForward - side));
        EXPECT_GT(At(Picture(), {}).g, 245);
        light->GetTransform().SetRotation(Quat::Look(kForward + side));
        EXPECT_LT(At(Picture(), {}).g, 30);
    }
    light->SetEnabled(false);
    material->SetColor("_EmissionColor", kGreen);
    // The colour alone does nothing until the keyword switches emission on.
    EXPECT_EQ(At(Picture(), {}).g, 0);
    material->SetKeyword("_EMISSION", true);
    EXPECT_THAT(At(Picture(), {}), IsColor({0, 255, 0, 255}));
}

/// A ball under a sky that is red on the side of +x and blue on the other.
class Surroundings : public RenderingTest {
protected:
    Surroundings() {
        FloatImage picture(64, 32, kBlue);
        // Pixels are stored row by row, 64 to a row, so i % 64 is the column and the right half of
        // the panorama turns red.
        for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = i % 64 >= 32 ? kRed : kBlue;
        environment.sky = MakeShared<Material>("Kuvo/Sky/Panorama");
        environment.sky->SetMainTexture(MakeShared<Texture2D>(picture));
        camera->orthographic = true;
        camera->orthographicSize = 1.5f;
    }

    // Member initialisers run before the constructor's body, which already uses this reference.
    Environment& environment = Environment::Get();
    Shared<Material> material = AddShape(MakeSphereMesh(1), MakeMaterial("Kuvo/Lit"))->materials[0];
};

TEST_F(Surroundings, TheSkyLightsTheSceneAsOfTheLastRefresh) {
    Image picture = Picture();
    EXPECT_THAT(picture.At(120, 64), IsColor({255, 0, 0, 255}));
    EXPECT_THAT(environment.Ambient().At(kRight), IsNear(Vec3{1, 0, 0}, 0.03f));
    // Straight up sees as much of the red half as of the blue one, hence half of each.
    EXPECT_THAT(environment.Ambient().At(kUp), IsNear(Vec3{0.5f, 0, 0.5f}, 0.03f));
    EXPECT_GT(At(picture, {0.8f, 0, 0}).r, At(picture, {0.8f, 0, 0}).b + 100);

    environment.sky->SetTextureOffset("_MainTex", {0.5f, 0});
    picture = Picture();
    EXPECT_THAT(picture.At(120, 64), IsColor({0, 0, 255, 255}));
    // Half a turn of the texture shows in the background at once, but the ball is still lit by the
    // sky as it was, red from the right, until RefreshLighting.
    EXPECT_GT(At(picture, {0.8f, 0, 0}).r, 200);

    environment.sky->SetFloat("_Rotation", 90);
    environment.sky->SetFloat("_Exposure", 2);
    environment.RefreshLighting();
    // The half turn from the offset put red on the side of -x, and the further 90 degrees bring it
    // to the front. The ambient light isn't cut off at 1: an exposure of 2 doubles it.
    EXPECT_THAT(environment.Ambient().At(kForward), IsNear(Vec3{2, 0, 0}, 0.06f));
}

TEST_F(Surroundings, FlatAndGradientModesIgnoreTheSky) {
    material->SetFloat("_Smoothness", 0);
    environment.ambientMode = AmbientMode::Flat;
    environment.ambientColor = Color::FromBytes(10, 120, 200);
    EXPECT_THAT(At(Picture(), {0.5f, 0.5f, 0}), IsColor({10, 120, 200, 255}));

    environment.ambientMode = AmbientMode::Trilight;
    environment.ambientSkyColor = kRed;
    environment.ambientEquatorColor = kGreen;
    environment.ambientGroundColor = kBlue;
    const Image picture = Picture();
    EXPECT_GT(At(picture, {0, 0.95f, 0}).r, 230);
    EXPECT_GT(At(picture, {}).g, 250);
    EXPECT_GT(At(picture, {0, -0.95f, 0}).b, 230);
}

TEST_F(Surroundings, AMirrorShowsTheSkyOrTheCustomCube) {
    material->SetFloat("_Metallic", 1);
    material->SetFloat("_Smoothness", 1);
    // The middle of the ball reflects the seam between the two colours, so the probes sit a little
    // to either side of it.
    EXPECT_THAT(At(Picture(), {0.2f, 0, 0}), IsColor({255, 0, 0, 255}, 3));
    EXPECT_THAT(At(Picture(), {-0.2f, 0, 0}), IsColor({0, 0, 255, 255}, 3));

    Cubemap::Faces faces;
    faces.fill(FloatImage(8, 8, kBlack));
    // In the usual order of cube faces this is -z, which the middle of the ball reflects, as it
    // faces the viewer. The camera itself looks along +z, so the sky is turned by 180 degrees to
    // show the same face in the background. A mirror that followed the sky's rotation would turn
    // black.
    faces[5] = FloatImage(8, 8, kGreen);
    environment.reflectionMode = ReflectionMode::Custom;
    environment.customReflection = MakeShared<Cubemap>(faces);
    environment.sky = MakeShared<Material>("Kuvo/Sky/Cubemap");
    environment.sky->SetMainTexture(environment.customReflection);
    environment.sky->SetFloat("_Rotation", 180);
    const Image picture = Picture();
    EXPECT_THAT(At(picture, {}), IsColor({0, 255, 0, 255}, 3));
    EXPECT_THAT(picture.At(2, 2), IsColor({0, 255, 0, 255}, 3));
}

}  // namespace
}  // namespace platform
