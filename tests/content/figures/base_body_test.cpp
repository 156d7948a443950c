/*
 * Checks the base bodies both as raw geometry, through WholeSurface and FaceShapes, and as loaded
 * figures whose skins are deformed by shape weights and poses. The BaseBody fixture holds one
 * figure and its two renderers; a test changes a weight or the pose and then takes the triangles
 * afresh, so a weight has to return to zero before the next shape is tried. What is inside and
 * what is seen are both decided by a line along z through those triangles. Other tests hold the
 * tables, bones and materials against the meshes, and the last ones compare the builds of five
 * bodies.
 */
#include "content/figures/base_body/base_body.h"

#include <set>

#include "content/figures/base_body/face_shapes.h"
#include "content/figures/figure_test.h"
#include "content/figures/test_poses.h"
#include "platform/animation/clip_player.h"
#include "platform/assets/package_types.h"
#include "platform/base/text.h"
#include "platform/io/json.h"

namespace content {
namespace {

using namespace base_body;

struct FaceConfig {
    // Lies outside the range 0 to 51 that the mapping test demands, so a default entry cannot pass
    // for shape 0.
    int blendShapeType = -1;
    std::string shapeName;

    void Describe(Fields& fields) {
        fields("blendShapeType", blendShapeType);
        fields("shapeName", shapeName);
    }
};

struct FaceShapeMapping final : Resource {
    // A list of pairs rather than a map, so that a label stored twice is still there for the
    // mapping test to find.
    std::vector<std::pair<std::string, FaceConfig>> faceConfigs;

    void Describe(Fields& fields) { fields("faceConfigs", faceConfigs); }
};

/// The z at which a line along z passes through the triangle.
std::optional<float> DepthAt(const Triangle& t, Vec2 place) {
    // Cheap rejection by height before the division below; most useful because callers try every
    // triangle of a skin.
    if (place.y < std::min({t[0].y, t[1].y, t[2].y}) || place.y > std::max({t[0].y, t[1].y, t[2].y})) return {};
    const Vec2 a = t[0].XY() - place, b = t[1].XY() - place, c = t[2].XY() - place;
    // Each share is the signed area opposite a corner over that of the whole triangle. For corners
    // (0, 0), (1, 0), (0, 1) and the place (0.25, 0.25) they are 0.5, 0.25 and 0.25; with depths
    // 0, 4 and 8 the result is 3. Both winding orders work, since numerator and divisor change
    // sign together.
    const Vec3 shares = Vec3{Cross(b, c), Cross(c, a), Cross(a, b)} / Cross(b - a, c - a);
    // Written as a negation so that NaN is rejected too: a triangle seen edge-on can give 0 / 0,
    // and NaN fails every comparison.
    if (!(shares.x >= 0 && shares.y >= 0 && shares.z >= 0)) return {};
    return Dot(shares, {t[0].z, t[1].z, t[2].z});
}

/// Whether the first skin behind the point faces away from it.
bool IsInside(const std::vector<Triangle>& skin, Vec3 point) {
    // With no skin behind the point this start value remains, and the answer is false.
    std::pair nearest{-kInfinity, false};
    for (const Triangle& t : skin) {
        // The small uneven shift keeps the line off vertices and edges, such as those on the
        // middle plane, where neighbouring triangles would meet it at the same depth.
        const std::optional<float> depth = DepthAt(t, point.XY() + Vec2{1e-5f, 2e-5f});
        // A negative z of the cross product means that the triangle faces backward. From within
        // the body the nearest skin behind is its back, which does so; from in front of the body
        // it is a front that faces the point.
        if (depth && *depth < point.z) nearest = std::max(nearest, {*depth, Cross(t[1] - t[0], t[2] - t[0]).z < 0});
    }
    return nearest.second;
}

class BaseBody : public RuntimeTest {
protected:
    // Both skins must have the shape, since value() throws on a missing one. Setting them together
    // keeps body and face joined; 100 is the full weight.
    void SetShape(const std::string& name, float weight) {
        for (const auto& skin : {body, face})
            skin->SetBlendShapeWeight(skin->mesh->FindBlendShape(name).value(), weight);
    }

    std::vector<Triangle> SkinAsDrawn() const {
        std::vector<Triangle> triangles = TrianglesOf(*body->Deformed());
        // Part 0 of the face is its skin; eyes and mouth are left out, as they would disturb the
        // volume and the inside test. The order of triangles is the same on every call, which lets
        // callers compare them by index.
        std::ranges::copy(TrianglesOf(*face->Deformed(), 0), std::back_inserter(triangles));
        return triangles;
    }

    /// The name of the face's material that is seen there from the front.
    std::string SeenAt(Vec2 place) const {
        // Stays empty when nothing at that place faces the front.
        std::pair<float, std::string> nearest{-kInfinity, ""};
        for (size_t part = 0; part < face->materials.size(); ++part) {
            for (const Triangle& t : TrianglesOf(*face->Deformed(), part)) {
                const std::optional<float> depth = DepthAt(t, place);
                // Triangles facing backward are skipped, so the inner side of a surface never
                // counts as seen; among the others the greatest z wins.
                if (depth && Cross(t[1] - t[0], t[2] - t[0]).z > 0)
                    nearest = std::max(nearest, {*depth, face->materials[part]->name});
            }
        }
        return nearest.second;
    }

    /// Tables name a shape without the label before its dot, as the sliders do.
    bool HasCell(const std::string& name) const {
        // A name that already carries a label would find its shape in the mesh, so it has to be
        // refused before the lookup.
        if (name.find('.') != std::string::npos) return false;
        return face->mesh->FindBlendShape(name) || face->mesh->FindBlendShape("Expression." + name);
    }

    // Members are initialised in the order of declaration: the package has to come before the
    // model, and the model before its two renderers.
    const Package package = OpenFromLibrary("ch/ch_vriod_002"), resources = OpenFromLibrary("engine/figures");
    const Ref<SceneObject> model = package.Load<ObjectTemplate>("ch_vriod_002")->Instantiate();
    const Ref<SkinnedMeshRenderer> body =
        model->GetTransform().Find("Meshes/Body")->GetComponent<SkinnedMeshRenderer>();
    const Ref<SkinnedMeshRenderer> face =
        model->GetTransform().Find("Meshes/Face")->GetComponent<SkinnedMeshRenderer>();
};

TEST_F(BaseBody, SkinIsOpenOnlyAtTheEyesMouthAndEars) {
    const Shape surface = WholeSurface();
    std::set<std::pair<int, int>> edges;
    for (const auto& [corners, part] : surface.faces) {
        // Faces of parts after the face's skin drop out through the loop condition. Each edge is
        // stored with its direction, and neighbours that are wound alike run along their common
        // edge in opposite directions; the same direction twice therefore means that one of them
        // is turned over.
        for (size_t i = 0; part <= kFaceSkin && i < corners.size(); ++i) {
            ASSERT_TRUE(edges.emplace(corners[i].point, corners[(i + 1) % corners.size()].point).second)
                << "A face is turned over at " << surface.points[corners[i].point].position;
        }
    }
    for (const auto& [from, to] : edges) {
        // An edge that also runs the other way has a face on both sides. What remains is the rim
        // of an opening.
        if (edges.contains({to, from})) continue;
        const Vec3 p = surface.points[from].position;
        // Abs folds the left half onto the right, so one place stands for both eyes and one for
        // both ears.
        const auto near = [&](Vec2 place) { return Near(Abs(p.XY()), place, 0.019f); };
        ASSERT_TRUE(near(kEyeCentre) || near({0, kMouthCorner.y}) || near({0.065f, 1.49f})) << "It is open at " << p;
    }
}

TEST_F(BaseBody, BendsWithoutSpikesOrLosingItsBulk) {
    const auto volume = [](const std::vector<Triangle>& skin) {
        double sum = 0;
        // Sums the signed volumes of the tetrahedra between the origin and each triangle; parts
        // outside the body cancel out. The corners (1, 0, 0), (0, 1, 0) and (0, 0, 1) give 1/6.
        // This needs a nearly closed skin with consistent winding.
        for (const Triangle& t : skin) sum += Dot(t[0], Cross(t[1], t[2])) / 6;
        return sum;
    };
    // Has to be taken before the crouch, which changes what the renderers return.
    const std::vector<Triangle> rest = SkinAsDrawn();
    Crouch(*model->GetComponent<Animator>());
    const std::vector<Triangle> bent = SkinAsDrawn();
    EXPECT_GT(volume(bent), volume(rest) * 0.9);
    for (size_t i = 0; i < rest.size(); ++i) {
        // The fixed 4 mm give tiny edges some room: one of 1 mm may grow to 7 mm, one of 10 mm to
        // 34 mm.
        ASSERT_LT(Distance(bent[i][0], bent[i][1]), Distance(rest[i][0], rest[i][1]) * 3 + 0.004f) << rest[i][0];
    }
}

TEST_F(BaseBody, ShapesMatchTheirReferenceSkeletons) {
    const auto neutral = resources.Load<ObjectTemplate>("ch_vriod_002_N_Skeleton")->Instantiate();
    const std::vector<Vec3> restVertices = body->mesh->positions;
    for (const std::string key : {"Foot_Size", "Leg_Length", "Hand_Size", "Neck_Length", "Torso_Length", "Arm_Length",
                                  "Shoulder_Width", "Body_Size", "Head_Size"}) {
        const auto source = resources.Load<ObjectTemplate>(key);
        // Head_Size alone has no reference of its own. The neutral skeleton stands in for it, so
        // that shape has to leave the bones' places valid as they are.
        EXPECT_EQ(!source, key == "Head_Size");
        const Ref<SceneObject> reference = source ? source->Instantiate() : neutral;
        const auto sample = [&](float time) {
            // The clip runs from the negative shape at 0 through rest at 0.5 to the positive shape
            // at 1. A reference without a player keeps its pose.
            if (const auto player = reference->GetComponent<ClipPlayer>())
                player->Sample(*player->CurrentState()->clip, time);
        };
        const auto at = [&](Ref<Transform> bone) {
            return FindNearest(reference->GetTransform(), bone->GetName())->Position();
        };

        sample(0.5f);
        // The middle of the clip must match the unshaped figure bone by bone; otherwise the
        // comparisons at both ends would start from different skeletons.
        for (const auto& bone : body->bones)
            ASSERT_THAT(at(bone), IsNear(bone->Position())) << key << " " << bone->GetName();

        for (const auto& [shape, time] : {std::pair{key + "_Neg", 0.0f}, {key + "_Pos", 1.0f}}) {
            SCOPED_TRACE(shape);
            SetShape(shape, 100);
            sample(time);
            const std::vector<Triangle> skin = SkinAsDrawn();
            const std::vector<Vec3>& vertices = body->Deformed()->positions;
            EXPECT_FALSE(vertices == restVertices);
            // The soles stay on the floor, even when the legs grow or shrink.
            EXPECT_NEAR(Bounds::Around(vertices).min.y, 0, 0.002f);
            // The shape moves vertices and not the model's bones, so the fingertip is looked up in
            // the sampled reference.
            EXPECT_NEAR(Bounds::Around(vertices).max.x, at(FindNearest(model->GetTransform(), "J_RightMiddleTip")).x,
                        0.002f);
            for (const auto& bone : body->bones) {
                // One side is enough to try here. Tips are left out because they lie at the very
                // end of the skin, where inside and outside cannot be told apart.
                if (bone->Position().x < 0 || bone->GetName().ends_with("Tip")) continue;
                EXPECT_TRUE(IsInside(skin, at(bone))) << bone->GetName();
            }
            // Weights add up, so the next shape would otherwise be measured on top of this one.
            SetShape(shape, 0);
        }
    }
}

// The expression panels and the lip sync name these shapes.
TEST_F(BaseBody, HasTheShapesOfBlinkingBrowsASmileAndTheVowels) {
    for (const char* name : {"Blink", "EyeBlinkLeft", "EyeBlinkRight", "BrowInnerUp", "BrowDownLeft",
                             "BrowOuterUpRight", "Smile", "A", "I", "U", "E", "O"}) {
        const std::optional<int> shape = face->mesh->FindBlendShape(fmt::format("Expression.{}", name));
        ASSERT_TRUE(shape) << name;
        float reach = 0;
        // The last frame holds the offsets at full weight. A shape that exists but moves no vertex
        // by more than 2 mm fails below.
        for (const Vec3 offset : face->mesh->blendShapes[*shape].frames.back().positions)
            reach = std::max(reach, Length(offset));
        EXPECT_GT(reach, 0.002f) << name;
    }
}

TEST_F(BaseBody, FaceShapesDoWhatTheirNamesSay) {
    const Vec2 left{-0.0331f, 1.5031f}, right{0.0331f, 1.5031f}, underLip{0.0003f, 1.4345f};
    // Each case names a place and the material to be seen there at full weight. A blink has to
    // cover its own eye and leave the other iris in view; the place under the lip shows skin in a
    // smile but the mouth in an open "A". When the right eye looks outward, white appears 5 mm
    // toward the nose.
    const std::tuple<std::string, Vec2, std::string> cases[] = {
        {"EyeBlinkLeft", left, "FaceSkin"},
        {"EyeBlinkLeft", right, "Eyelris_r"},
        {"EyeBlinkRight", left, "Eyelris_l"},
        {"Blink", right, "FaceSkin"},
        {"Smile", underLip, "FaceSkin"},
        {"A", underLip, "Mouth"},
        {"EyeLookOutRight", right - Vec2{0.005f, 0}, "EyeWhite"}};
    for (const auto& [name, place, seen] : cases) {
        const int shape = face->mesh->FindBlendShape("Expression." + name).value();
        face->SetBlendShapeWeight(shape, 100);
        EXPECT_EQ(SeenAt(place), seen) << name;
        face->SetBlendShapeWeight(shape, 0);
    }
}

// The body's mesh has no face shapes, so the two would come apart.
TEST_F(BaseBody, NoFaceShapeMovesTheNeck) {
    std::set<int> points;
    for (const Face& polygon : WholeSurface().faces) {
        for (const Corner& corner : polygon.corners) {
            // Points on the seam belong to polygons of both skins and are thus included; the set
            // removes repeats.
            if (polygon.material == kBodySkin) points.insert(corner.point);
        }
    }
    for (const FaceShape& shape : FaceShapes()) {
        // Compared exactly, without tolerance: even a tiny offset would open the seam.
        EXPECT_TRUE(std::ranges::all_of(points, [&](int point) { return shape.offsets[point] == kZero; }))
            << shape.name;
    }
}

TEST_F(BaseBody, TablesNameOnlyWhatIsThere) {
    const Json sliders = Json::parse(*resources.Read("diycf/BlendshapeClassifyCf_Vriod.json"));
    // The order within a slider matters too: the positive shape comes first.
    EXPECT_EQ(sliders["身体"]["腿部长度"], Json::array({"Leg_Length_Pos", "Leg_Length_Neg"}));
    size_t cells = 0;
    for (const Json& group : sliders) {
        for (const Json& slider : group) {
            // Adds 1 for a name that the face has and 0 for one it lacks; the total has to equal
            // the number of the face's shapes.
            for (const Json& name : slider) cells += HasCell(name);
        }
    }
    EXPECT_EQ(cells, face->mesh->blendShapes.size());

    const Json config = Json::parse(*package.Read("shape_config"));
    EXPECT_EQ(model->GetTransform().Find(config["path"].get<std::string>())->GetName(), "Face");
    for (int number = 1; const Json& point : config["points"]) {
        EXPECT_EQ(point["index"], number++);
        // The index has to lead to a vertex at the front of the face, more than 4 cm ahead of the
        // origin.
        EXPECT_GT(At(face->mesh->positions, point["meshIndex"].get<int>()).z, 0.04f);
        for (const char* list : {"horizontalShapes", "verticalShapes"}) {
            for (const Json& item : point[list]) EXPECT_TRUE(HasCell(item["name"])) << item["name"];
        }
    }

    // The standard shapes are numbered in the order of the alphabet.
    const auto standard = std::span(FaceShapes()).first(kStandardFaceShapeCount);
    // Ties the list to the stored numbers checked by the mapping test, where "BrowDownLeft" is 0
    // and "TongueOut" is 51. A new standard shape inserted in the middle would shift all those
    // after it.
    EXPECT_TRUE(std::ranges::is_sorted(standard, {}, &FaceShape::name));
    EXPECT_EQ(standard.back().name, "TongueOut");
}

// The editor reshapes the body by moving its "J_" bones, and measures its height against the standard skeleton's.
TEST_F(BaseBody, HasTheBonesThatTheEditorMoves) {
    const Ref<Animator> animator = model->GetComponent<Animator>();
    for (const HumanBone bone : kHumanBones) {
        // Bones that this rig lacks are passed over; only those present must carry the prefix.
        if (const Ref<Transform> joint = animator->GetBone(bone)) {
            EXPECT_THAT(joint->GetName(), testing::StartsWith("J_")) << BoneName(bone);
        }
    }
    // Compared exactly with the same number that the StandardSkeleton test expects of the standard
    // skeleton, since the height is measured against it.
    EXPECT_EQ(animator->GetBone(HumanBone::Hips)->Position().y, 0.8933725f);
}

// Face tracking reaches the face only through this table.
TEST_F(BaseBody, GivesEachStandardFaceShapeAShapeOfItsOwn) {
    // The record type has to be registered before the package can load an entry as one.
    PackageTypes::Get().AddRecords<FaceShapeMapping>();
    const auto mapping = package.Load<FaceShapeMapping>("FaceShapeConfig");
    ASSERT_TRUE(mapping);
    std::map<int, std::string> shapes;
    std::set<std::string> labels;
    for (const auto& [label, config] : mapping->faceConfigs) {
        EXPECT_TRUE(labels.insert(label).second) << label;
        EXPECT_TRUE(shapes.emplace(config.blendShapeType, config.shapeName).second) << config.blendShapeType;
        EXPECT_TRUE(HasCell(config.shapeName)) << config.shapeName;
    }
    // With 52 different keys, a smallest of 0 and a largest of 51, every number between them is
    // present exactly once.
    ASSERT_EQ(shapes.size(), 52u);
    EXPECT_EQ(shapes.begin()->first, 0);
    EXPECT_EQ(shapes.rbegin()->first, 51);
    // Stored faces keep these numbers.
    for (const auto& [type, name] : {std::pair{0, "BrowDownLeft"},
                                     {8, "EyeBlinkLeft"},
                                     {24, "JawOpen"},
                                     {37, "MouthPucker"},
                                     {43, "MouthSmileLeft"},
                                     {51, "TongueOut"}}) {
        EXPECT_EQ(shapes[type], name) << type;
    }
}

TEST_F(BaseBody, MaterialsCanBeToldApartByTheEditor) {
    std::vector<Shared<Material>> materials = body->materials;
    // Body materials come first, then the face's in their own order; the expectation of the left
    // iris before the right relies on it.
    std::ranges::copy(face->materials, std::back_inserter(materials));
    const auto named = [&](std::string_view word) {
        std::vector<std::string> names;
        for (const auto& material : materials) {
            // Matches a part of the name in lower case, so a further material with "body" or
            // "face" anywhere in its name would make the lookup ambiguous.
            if (ToLower(material->name).find(word) != std::string::npos) names.push_back(ToLower(material->name));
        }
        return names;
    };
    EXPECT_THAT(named("body"), testing::ElementsAre(ToLower(body->materials[0]->name)));
    EXPECT_THAT(named("face"), testing::ElementsAre(ToLower(face->materials[0]->name)));
    EXPECT_THAT(named("eyelris"), testing::ElementsAre(testing::EndsWith("_l"), testing::EndsWith("_r")));
    for (const auto& material : materials) EXPECT_TRUE(material->MainTexture()) << material->name;
    for (const char* color : {"_BaseColor", "_SkinShadowTintColor", "_DepthTexRimLightTintColor"}) {
        EXPECT_TRUE(body->materials[0]->GetShader()->Defaults().Has(color)) << color;
    }
}

// The other base bodies are the same rig in another build: the skin as drawn must still stand on the floor, reach the
// fingertips and hold every bone, and the builds must be told apart by height and breadth.
class BaseBodies : public RuntimeTest {};

TEST_F(BaseBodies, StandInTheirOwnBuildWithTheSkeletonInsideTheSkin) {
    std::set<std::pair<int, int>> builds;  // Height and shoulder breadth, in millimetres.
    for (const std::string id : {"ch_vriod_002", "ch_vriod_001", "ch_vriod_003", "ch_cc_001", "ch_cc_002"}) {
        SCOPED_TRACE(id);
        const Package package = OpenFromLibrary("ch/" + id);
        const Ref<SceneObject> model = package.Load<ObjectTemplate>(id)->Instantiate();
        const auto skin = [&](const char* path) {
            return model->GetTransform().Find(path)->GetComponent<SkinnedMeshRenderer>();
        };
        const Ref<SkinnedMeshRenderer> body = skin("Meshes/Body"), face = skin("Meshes/Face");
        for (const auto& [slider, value] : BuildOf(id)) {
            // A value of -0.3, for example, has to appear as a weight of 30 on the "_Neg" shape as
            // soon as the figure is instantiated.
            const std::string shape = fmt::format("{}{}", slider, value > 0 ? "_Pos" : "_Neg");
            EXPECT_FLOAT_EQ(body->BlendShapeWeight(*body->mesh->FindBlendShape(shape)), std::abs(value) * 100);
        }
        std::vector<Triangle> drawn = TrianglesOf(*body->Deformed());
        std::ranges::copy(TrianglesOf(*face->Deformed(), 0), std::back_inserter(drawn));
        const Bounds bounds = Bounds::Around(body->Deformed()->positions);
        EXPECT_NEAR(bounds.min.y, 0, 0.002f);
        EXPECT_NEAR(bounds.max.x, FindNearest(model->GetTransform(), "J_RightMiddleTip")->Position().x, 0.003f);
        for (const auto& bone : body->bones) {
            if (bone->Position().x < 0 || bone->GetName().ends_with("Tip")) continue;
            // Uses the figure's own bones, unlike the test of single shapes: here the skeleton has
            // to fit the build as well.
            EXPECT_TRUE(IsInside(drawn, bone->Position())) << bone->GetName();
        }
        const Vec3 shoulder = FindNearest(model->GetTransform(), "J_RightUpperArm")->Position();
        const Bounds all = Bounds::Around(face->Deformed()->positions);
        // The insertion fails only if both rounded numbers equal those of an earlier body; a
        // difference in one of them is enough.
        EXPECT_TRUE(builds.emplace(std::lround(all.max.y * 1000), std::lround(shoulder.x * 1000)).second);
    }
}

/// What tells a male figure from a female one at a glance: the chest seen from the side, the hips against the waist
/// seen from the front, and whether a top is painted on the chest.
struct Figure {
    float chestOverhang;  ///< How far the chest stands out before the skin below it, in metres.
    float hipsToWaist;    ///< The width of the hips over that of the waist.
    bool topOnTheChest;   ///< The chest's front is painted in cloth.
};

Figure MeasureFigure(const std::string& id) {
    const Package package = OpenFromLibrary("ch/" + id);
    const Ref<SceneObject> model = package.Load<ObjectTemplate>(id)->Instantiate();
    const Ref<SkinnedMeshRenderer> body =
        model->GetTransform().Find("Meshes/Body")->GetComponent<SkinnedMeshRenderer>();
    const Shared<const Mesh> drawn = body->Deformed();
    const auto height = [&](const char* bone) { return FindNearest(model->GetTransform(), bone)->Position().y; };
    // Bands by the figure's own bones, so that builds of every height compare.
    const float hips = height("J_Hips"), chest = height("J_Chest"), upperChest = height("J_UpperChest");
    const float legs = height("J_RightUpperLeg");
    const auto widest = [&](float from, float to, auto measure) {
        float most = -kInfinity;
        for (const Vec3 p : drawn->positions) {
            // The limit on x keeps the outstretched arms out of the measure. A band without
            // vertices gives minus infinity.
            if (p.y >= from && p.y <= to && std::abs(p.x) < 0.25f) most = std::max(most, measure(p));
        }
        return most;
    };
    // Only the middle strip counts for depth, 10 cm to either side.
    const auto front = [](Vec3 p) { return std::abs(p.x) < 0.1f ? p.z : -kInfinity; };
    const auto side = [](Vec3 p) { return std::abs(p.x); };
    Figure figure{};
    figure.chestOverhang = widest(chest, upperChest + 0.03f, front) - widest(hips + 0.12f, chest - 0.06f, front);
    // Both are half widths from the middle plane, so their ratio equals that of the full widths:
    // 0.17 over 0.12 gives about 1.42.
    figure.hipsToWaist = widest(legs - 0.02f, hips, side) / widest(hips + 0.13f, hips + 0.17f, side);
    // The point farthest forward on the chest, and the colour of the skin's picture there.
    size_t nearest = 0;
    for (size_t i = 0; i < drawn->positions.size(); ++i) {
        const Vec3 p = drawn->positions[i];
        if (p.y > chest && p.y < upperChest + 0.03f && front(p) > front(drawn->positions[nearest])) nearest = i;
    }
    const Shared<Texture2D> picture = body->materials[0]->MainTexture().As<Texture2D>();
    // Deforming keeps the order of vertices, so an index found in the drawn mesh also fits the
    // texture coordinates of the original.
    const Color colour = picture->GetPixelBilinear(body->mesh->uvs.at(nearest));
    // The cloth is told by its hue: more blue than red, the reverse of skin.
    figure.topOnTheChest = colour.b > colour.r;
    return figure;
}

// The bodies named male are male: no breasts and no top over them, hips little wider than the waist; the female ones
// keep theirs.
TEST_F(BaseBodies, MaleBodiesAreMaleAndFemaleOnesFemale) {
    for (const std::string id : {"ch_vriod_001", "ch_cc_001"}) {
        SCOPED_TRACE(id);
        const Figure figure = MeasureFigure(id);
        // The limits leave a gap to those of the female bodies, 0.012 against 0.02 and 1.3 against
        // 1.35, so a build in between fails either way.
        EXPECT_LT(figure.chestOverhang, 0.012f);
        EXPECT_LT(figure.hipsToWaist, 1.3f);
        EXPECT_FALSE(figure.topOnTheChest);
    }
    for (const std::string id : {"ch_vriod_002", "ch_vriod_003", "ch_cc_002"}) {
        SCOPED_TRACE(id);
        const Figure figure = MeasureFigure(id);
        EXPECT_GT(figure.chestOverhang, 0.02f);
        EXPECT_GT(figure.hipsToWaist, 1.35f);
        EXPECT_TRUE(figure.topOnTheChest);
    }
}

}  // namespace
}  // namespace content
