/*
 * Puts the materials of one library package on a ball and judges them by the pixels the camera
 * draws. The fixture opens the package and adds the ball without a material; each test then calls
 * Wear, sets up camera and light as it needs, and reads back either a whole picture or the colour
 * at a point of the scene. Expected colours are worked out from the geometry, so moving the ball
 * or the camera changes them.
 */
#include <set>

#include "content/figures/figure_test.h"
#include "content/modelling/solids.h"
#include "platform/assets/package_types.h"
#include "platform/io/json.h"
#include "support/rendering_test.h"

namespace content {
namespace {

// Describe ties the field to its name in the package. The type has to be registered with
// PackageTypes before a profile is loaded, as the label test does.
struct ColorProfile final : Resource {
    std::vector<Color> aiColors;

    void Describe(Fields& fields) { fields("aiColors", aiColors); }
};

class BasicMaterials : public RenderingTest {
protected:
    void Wear(const std::string& name) {
        ball->materials = {package.Load<Material>(name)};
        ASSERT_TRUE(ball->materials[0]) << name;
    }

    const Package package = OpenFromLibrary("mat/basic/basic_mat");
    const Ref<MeshRenderer> ball = AddShape(ToMesh(Ellipsoid(kZero, kOne, 48), "Ball"), nullptr);
};

TEST_F(BasicMaterials, EveryPresetAndDisplayEffectDrawsALookOfItsOwn) {
    // A name here that config.json lists as well would be drawn twice, and its second picture
    // would fail for matching its first.
    std::vector<std::string> names{"Xray.mat", "Wireframe", "MaterialWireframe"};
    std::set<int> ids;
    std::set<std::string> categories;
    for (const Json& row : Json::parse(*package.Read("config.json"))) {
        EXPECT_TRUE(ids.insert(row["id"].get<int>()).second) << row;
        categories.insert(row["path"].get<std::string>());
        names.push_back(row["name"]);
    }
    EXPECT_THAT(categories, testing::UnorderedElementsAre("Skecth_mat", "metal_mat", "Plastic_mat", "skin_mat",
                                                          "Toon_mat", "Lights_mat"));

    AddLight(LightType::Directional, {-3, 3, -2});
    Environment::Get().ambientMode = AmbientMode::Trilight;
    camera->target = RenderTarget::Take({.size = {256, 256}});
    camera->backgroundColor = kGray;
    LookFrom({0, 0, -2.4f});
    // The first entry is taken before any Wear, so a material that leaves that view as it was
    // fails too.
    std::vector<Image> seen{Picture()};
    for (const std::string& name : names) {
        Wear(name);
        const Image picture = Picture();
        SavePicture("material_" + name, picture);
        for (const Image& other : seen) EXPECT_GT(Difference(picture, other), 10) << name;
        seen.push_back(picture);
    }
}

TEST_F(BasicMaterials, NormalsAreThoseOfTheView) {
    Wear("kuvo3_Normal");
    camera->target = RenderTarget::Take({.size = {512, 512}});
    LookFrom({5, 0, 0});
    const Image picture = Picture();
    // Each component n of the normal is drawn as (n + 1) / 2, so 0 gives 127, 0.6 gives 204 and
    // 0.8 gives 229. Seen from +x, the world's x axis points at the viewer and lands in blue, and
    // z lands in red; world normals would make this first point red instead.
    EXPECT_THAT(At(picture, {1, 0, 0}), IsColor({127, 127, 255, 255}, 3));
    EXPECT_THAT(At(picture, {0.8f, 0.6f, 0}), IsColor({127, 204, 229, 255}, 3));
    EXPECT_THAT(At(picture, {0.8f, 0, 0.6f}), IsColor({204, 127, 229, 255}, 3));
}

TEST_F(BasicMaterials, DepthShowsNearnessWithinItsSpanWhateverTheClipPlanes) {
    Wear("DepthCopy");
    // The span lies well inside the clip planes of 1 and 100, so a shade scaled by the planes
    // would miss the values below.
    ball->OwnMaterial()->SetVector("_DepthSpan", {2, 12, 0, 0});
    camera->nearPlane = 1;
    camera->farPlane = 100;
    // The ball's face is 4 m off: (1/4 - 1/12) / (1/2 - 1/12) = 0.4 of the way from black to white.
    EXPECT_THAT(At(Picture(), kZero), IsColor({102, 102, 102, 255}, 2));
    // 9 m off: (1/9 - 1/12) / (1/2 - 1/12) = 0.067.
    LookFrom({0, 0, -10});
    EXPECT_THAT(At(Picture(), kZero), IsColor({17, 17, 17, 255}, 2));
}

TEST_F(BasicMaterials, LabelsComeOutInExactlyTheirDistinctColours) {
    PackageTypes::Get().AddRecords<ColorProfile>();
    AddLight(LightType::Directional, {-3, 3, -2});
    std::vector<Color32> used{ToColor32(kWhite), ToColor32(kBlack)};
    for (const Color color : package.Load<ColorProfile>("ColorProfile")->aiColors) {
        // The count starts at 2 and grows by one for each colour, so the two materials take turns,
        // AILabelColorProp first.
        Wear(used.size() % 2 ? "AILabelColor" : "AILabelColorProp");
        ball->OwnMaterial()->SetColor("_Color", color);
        const Color32 drawn = At(Picture(), kZero);
        // A tolerance of 0 means that the light above may not shade the label at all.
        EXPECT_THAT(drawn, IsColor(ToColor32(color.WithAlpha(1)), 0));
        EXPECT_EQ(color.a, 1);
        EXPECT_THAT(used, testing::Not(testing::Contains(drawn)));
        used.push_back(drawn);
    }
    // White and black are in the list from the start, so this asks for at least 11 colours in the
    // profile.
    EXPECT_GT(used.size(), 12u);
}

}  // namespace
}  // namespace content
