/*
 * Checks the wireframe look from the colouring of its vertices to the pixels on screen. The first
 * tests colour bare index lists, and the later ones run the effect on props, figures, copied props
 * and worn pieces. In the tests that call Init directly, the effect hangs line objects below the
 * renderers they are made from, and two separate switches then show or hide the lines and the
 * surfaces. The copy and dressing tests go through editor messages instead, so they run for a
 * moment before looking at the result. The last tests compare screen images taken before and after
 * a switch.
 */
#include "render/wireframe/wire_frame_eff.h"

#include "actor/rig/fk/fk_bone.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/material.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/props/archive_prop.h"
#include "support/actor_test.h"
#include "support/dressing_test.h"
#include "support/graphics_test.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAreArray;
using testing::IsEmpty;

// One full channel per colour, so a triangle whose corners carry all three has a different channel
// at its peak in each corner.
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Only the number of vertices and the index list matter for the colouring, so no positions are set
// here. A test that draws the mesh must assign them itself, as the fan test does.
Mesh MeshOf(int vertices, std::vector<uint32_t> indices) {
    Mesh mesh;
    mesh.positions.resize(vertices);
    mesh.subMeshes.push_back({.indices = std::move(indices)});
    return mesh;
}

// Shared vertices keep the colour of the first sorted triangle that reaches them. In the third
// case (0, 1, 2) gives red, green, blue, and (1, 2, 3) then finds green and blue taken, which
// leaves red for vertex 3. In the last case vertex 2 is already blue when (2, 3, 4) is reached, so
// 3 and 4 become red and green.
TEST(WireframeColouring, CornersOfEachTriangleDifferWhereTheirNeighboursAllow) {
    const struct {
        int vertices;
        std::vector<uint32_t> indices;
        std::vector<Color> colours;
    } kCases[] = {
        {3, {0, 1, 2}, {kRed, kGreen, kBlue}},
        {3, {2, 0, 1}, {kRed, kGreen, kBlue}},
        {4, {1, 2, 3, 0, 1, 2}, {kRed, kGreen, kBlue, kRed}},
        // Vertex 4 is used by no triangle.
        {5, {0, 1, 2}, {kRed, kGreen, kBlue, kRed, kRed}},
        // Sorted, (0, 1, 3) comes before (0, 2, 3), which is left with two blue corners.
        {4, {0, 1, 2, 0, 2, 3, 0, 1, 3}, {kRed, kGreen, kBlue, kBlue}},
        // Triangles are taken in sorted order, not in the order of the list.
        {5, {2, 3, 4, 0, 1, 2}, {kRed, kGreen, kBlue, kRed, kGreen}},
    };
    for (const auto& test : kCases) {
        EXPECT_THAT(WireFrameEff::_SortedColoring(MeshOf(test.vertices, test.indices)), ElementsAreArray(test.colours))
            << testing::PrintToString(test.indices);
    }
}

// Eight indices make two triangles, and the leftover 7 and 8 are dropped. Only the corners inside
// a triangle are ordered here: (1, 3, 5) stays ahead of (0, 2, 9), so ordering the triangles among
// themselves is a separate step of the colouring.
TEST(WireframeColouring, TrianglesAreSortedInsideAndAShortTailIsDropped) {
    const std::vector<uint32_t> indices{5, 1, 3, 2, 9, 0, 7, 8};
    EXPECT_THAT(WireFrameEff::_GetSortedTriangles(indices),
                ElementsAreArray({std::array<uint32_t, 3>{1, 3, 5}, std::array<uint32_t, 3>{0, 2, 9}}));
}

class Wireframe : public ActorTest {
protected:
    static float Thickness(const WireFrameEff& effect) { return effect.wf->GetFloat("_Wireframe_Thickness"); }
};

TEST_F(Wireframe, APropGetsThickLinesThatSwitchApartFromItsOwnRenderers) {
    // The renderers are collected before Init, because the line objects become children with
    // renderers of their own and would otherwise be found too.
    SceneObject& prop = Assets().AddPropCheckLoad("pro_box", LibraryPath("pro/pro_box"))->GetObject();
    const auto own = prop.GetComponentsInChildren<MeshRenderer>();
    ASSERT_FALSE(own.empty());
    std::vector<std::vector<Color>> ownColours;
    // Copies the colour lists by value, so that a change Init made to the object's own mesh would
    // show in the comparison below.
    for (const auto& renderer : own) ownColours.push_back(renderer->mesh->colors);
    WireFrameEff& effect = *prop.AddComponent<WireFrameEff>();
    // The second argument decides whether the lines start out shown, the third whether they are
    // thin: 0.86 here, 0.34 when it is true.
    effect.Init(prop, true, false);

    EXPECT_FLOAT_EQ(Thickness(effect), 0.86f);
    ASSERT_EQ(effect.objs.size(), own.size());
    EXPECT_EQ(effect.origins.size(), own.size());
    for (size_t i = 0; i < own.size(); ++i) {
        const SceneObject& copy = *effect.objs[i];
        // Line objects come in the order of the renderers, each directly below its own, and so
        // move with it.
        EXPECT_EQ(&*copy.GetTransform().Parent(), &own[i]->GetTransform());
        EXPECT_TRUE(copy.IsActive());
        const auto& materials = copy.GetComponent<MeshRenderer>()->materials;
        // A renderer with three materials gets the line material three times, and one with none
        // still gets it once.
        EXPECT_EQ(materials.size(), std::max<size_t>(own[i]->materials.size(), 1));
        for (const auto& material : materials) EXPECT_EQ(material, effect.wf);
        // Painted for the lines alone: the object's own mesh may be shared, and its materials may tint by colour.
        const Mesh& painted = *copy.GetComponent<MeshRenderer>()->mesh;
        EXPECT_NE(&painted, own[i]->mesh.get());
        EXPECT_EQ(painted.positions, own[i]->mesh->positions);
        EXPECT_EQ(painted.colors, WireFrameEff::_SortedColoring(painted));
        EXPECT_EQ(own[i]->mesh->colors, ownColours[i]);
    }

    effect.SetEffActive(false);
    effect.SetOriginMatActive(true);
    for (const auto& copy : effect.objs) EXPECT_FALSE(copy->IsActive());
    for (const auto& renderer : own) EXPECT_TRUE(renderer->IsEnabled());
    // Surfaces are switched by the enabled flag of the renderer and not by its object, since
    // hiding the object would hide the line object below it as well.
    effect.SetOriginMatActive(false);
    for (const auto& renderer : own) EXPECT_FALSE(renderer->IsEnabled());
}

TEST_F(Wireframe, AFigureGetsThinLinesAndItsHandlesNone) {
    SceneObject& actor = AddActor().GetObject();
    WireFrameEff& effect = *actor.AddComponent<WireFrameEff>();
    effect.Init(actor, false, true);

    EXPECT_FLOAT_EQ(Thickness(effect), 0.34f);
    ASSERT_FALSE(effect.objs.empty());
    for (const auto& copy : effect.objs) {
        EXPECT_FALSE(copy->IsActive());
        // The copies start inactive in this test, so the search must include inactive objects or
        // it could come back empty for that reason alone.
        EXPECT_FALSE(copy->GetComponentInParent<FKBone>(Inactive::Include)) << copy->name;
        if (const auto skinned = copy->GetComponent<SkinnedMeshRenderer>()) {
            const auto source = copy->GetTransform().Parent()->GetComponent<SkinnedMeshRenderer>();
            // Sharing the bones of the source makes the lines bend with the skin.
            EXPECT_EQ(skinned->bones, source->bones);
        }
    }
}

TEST_F(Wireframe, TheLinesOfAFigureFollowItsFaceShapes) {
    SceneObject& actor = AddActor("ch_vriod_002").GetObject();
    WireFrameEff& effect = *actor.AddComponent<WireFrameEff>();
    effect.Init(actor, true, true);
    int followed = 0;
    for (const auto& copy : effect.objs) {
        const auto twin = copy->GetComponent<SkinnedMeshRenderer>();
        const auto source = copy->GetTransform().Parent()->GetComponent<SkinnedMeshRenderer>();
        // Skips copies that are not skinned or whose source has no shapes. The count after the
        // loop keeps the test from passing when every copy was skipped.
        if (!twin || !source || source->mesh->blendShapes.empty()) continue;
        const int last = static_cast<int>(source->mesh->blendShapes.size()) - 1;
        source->SetBlendShapeWeight(last, 80);
        RunFrames(1);
        EXPECT_EQ(twin->BlendShapeWeight(last), 80) << copy->name;
        // Going back to 0 matters as well: a twin that only took over raised weights would keep
        // the 80.
        source->SetBlendShapeWeight(last, 0);
        RunFrames(1);
        EXPECT_EQ(twin->BlendShapeWeight(last), 0) << copy->name;
        ++followed;
    }
    EXPECT_GT(followed, 0) << "the figure has a mesh with shapes";
}

// The lines are made once, so a figure hidden at the time gets those that it shows when it is shown again: the same as
// a shown twin, which leaves out the handles that hide inside it.
TEST_F(Wireframe, AHiddenFigureGetsTheLinesOfAShownOne) {
    SceneObject& shown = AddActor().GetObject();
    SceneObject& hidden = AddActor().GetObject();
    hidden.SetActive(false);
    const auto names = [](SceneObject& actor) {
        WireFrameEff& effect = *actor.AddComponent<WireFrameEff>();
        effect.Init(actor, true, false);
        std::vector<std::string> made;
        for (const auto& copy : effect.objs) made.push_back(copy->name);
        return made;
    };
    const std::vector<std::string> expected = names(shown);
    // Without this, two empty lists would count as equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(names(hidden), expected);
}

// With nothing to copy, Init must leave the list empty and both switches must run without harm;
// getting to the end is part of the check.
TEST_F(Wireframe, AnObjectWithoutRenderersGetsNothingToSwitch) {
    const Ref<SceneObject> empty = SceneObject::Create("empty");
    WireFrameEff& effect = *empty->AddComponent<WireFrameEff>();
    effect.Init(*empty, true, true);
    EXPECT_THAT(effect.objs, IsEmpty());
    effect.SetEffActive(true);
    effect.SetOriginMatActive(false);
}

// An imported prop has no package to be made from again, so its copy is a clone of it: lines and all, which the copy's
// own switches must reach.
class CopiedWireframe : public SceneTest {};

TEST_F(CopiedWireframe, TheCopyOfAnImportedPropSwitchesItsOwnLines) {
    ArchiveProp& original = *AddProp().As<ArchiveProp>();
    original.isImported = true;
    original.importPath = "/models/box.obj";
    const auto look = [this](int index, pb::TranInfo::VisualEffect effect) {
        pb::EditCurSelectNodes request;
        request.set_opertype(pb::EditCurSelectNodes::SetVisualEffect);
        request.set_optindex(index);
        request.set_optvalue(effect);
        Send(request);
        RunSeconds(0.2);
    };
    // Whether the lines and the surfaces of the object show.
    const auto shows = [](const ArchiveBase& object) {
        bool lines = false, surfaces = false;
        for (const Ref<MeshRenderer>& renderer : object.GetComponentsInChildren<MeshRenderer>(Inactive::Include)) {
            // Both conditions are needed because a surface goes away by its renderer's flag and a
            // line by its object's activity.
            const bool isShown = renderer->IsEnabled() && renderer->GetObject().IsActiveInHierarchy();
            (renderer->GetObject().name.ends_with("(Wireframe)") ? lines : surfaces) |= isShown;
        }
        return std::pair{lines, surfaces};
    };
    // The lines must exist before the copy is made, so that the clone brings them along.
    look(original.index, pb::TranInfo::Wireframe);
    // CopySelf acts on the selection, so the original is selected first. The doubled braces are
    // fmt escapes: index 7 gives {"object": 7}.
    Send<pb::SelectObject>(fmt::format(R"({{"object": {}}})", original.index).c_str());
    const auto copied = Ask<pb::CopyObject>(R"({"operType": "CopySelf"})");
    ASSERT_EQ(copied.indexmap_size(), 1);
    const Ref<ArchiveBase> copy = Find<ArchiveBase>(copied.indexmap(0).value());
    ASSERT_NE(copy.Get(), &original);
    EXPECT_EQ(shows(*copy), std::pair(true, false));

    look(copy->index, pb::TranInfo::Material);
    EXPECT_EQ(shows(*copy), std::pair(false, true));
    // Would fail if the effect on the clone still held the renderers or line objects of the
    // original.
    EXPECT_EQ(shows(original), std::pair(true, false)) << "the original keeps its lines";
    look(copy->index, pb::TranInfo::MaterialWireframe);
    EXPECT_EQ(shows(*copy), std::pair(true, true));
    EXPECT_EQ(shows(original), std::pair(true, false));
}

// A piece put on a figure that is shown in lines is drawn in lines too, and follows the figure's later looks.
class DressedWireframe : public DressingTest {};

TEST_F(DressedWireframe, APiecePutOnAFigureInLinesIsDrawnInLines) {
    const ArchiveActor& actor = AddActor(kBaseBody);
    const auto look = [this, &actor](pb::TranInfo::VisualEffect effect) {
        pb::EditCurSelectNodes request;
        request.set_opertype(pb::EditCurSelectNodes::SetVisualEffect);
        request.set_optindex(actor.index);
        request.set_optvalue(effect);
        Send(request);
        RunSeconds(0.2);
    };
    // Whether the piece's lines and its surface show.
    const auto shows = [&actor] {
        // Looked up at each call, so that after the second Wear the checks read the piece worn
        // then.
        SkinnedMeshRenderer& piece = Worn(actor, pb::OutfitTops);
        bool lines = false;
        for (const Ref<SkinnedMeshRenderer>& copy : piece.GetComponentsInChildren<SkinnedMeshRenderer>()) {
            // The search also returns the piece itself, which is the surface and must not count as
            // a line.
            lines = lines || (copy.Get() != &piece && copy->GetObject().IsActiveInHierarchy());
        }
        return std::pair{lines, piece.IsEnabled()};
    };
    // Set before anything is worn, so the blouse has to take the look over from the figure while
    // it is put on.
    look(pb::TranInfo::Wireframe);
    Wear(actor, {kBlouse});
    EXPECT_EQ(shows(), std::pair(true, false));
    look(pb::TranInfo::Material);
    EXPECT_EQ(shows(), std::pair(false, true));
    look(pb::TranInfo::MaterialWireframe);
    EXPECT_EQ(shows(), std::pair(true, true));
    Wear(actor, {kBlouse});
    EXPECT_EQ(shows(), std::pair(true, true)) << "worn again";
}
class DrawnWireframe : public DrawingSceneTest {};

TEST_F(DrawnWireframe, TheLinesAloneReplaceTheSurfacesAndCanLieOverThem) {
    AddProp("pro_box", {0, 0.5f, 0});
    RunFrames(3);
    const Image plain = Gpu::ScreenTarget()->Read();
    // Taken near a corner of the picture, which the prop must leave free for the counts to mean
    // anything.
    const Color32 background = plain.At(2, 2);
    const auto covered = [&](const Image& image) { return image.pixels.size() - CountPixels(image, background, 2); };

    SceneObject& prop = Find(World::Com<ArchiveCom>()->baseIndex)->GetObject();
    WireFrameEff& effect = *prop.AddComponent<WireFrameEff>();
    effect.Init(prop, true, false);
    effect.SetOriginMatActive(false);
    RunFrames(3);
    const Image lines = Gpu::ScreenTarget()->Read();
    SavePicture("wireframe", lines);
    EXPECT_GT(covered(lines), 50u) << "the edges show";
    EXPECT_LT(covered(lines), covered(plain) / 2) << "but not the faces";

    effect.SetOriginMatActive(true);
    RunFrames(3);
    const Image over = Gpu::ScreenTarget()->Read();
    EXPECT_NEAR(double(covered(over)), double(covered(plain)), 500) << "the lines stay on the shape";
    EXPECT_GT(Difference(over, plain), 60) << "the lines lie over the surfaces";
}

TEST_F(DrawnWireframe, ATriangleLeftWithTwoCornersOfOneColourIsNotFilled) {
    // A fan of three triangles about vertex 0 in the middle: sorted, (0, 2, 3) comes last and gets two blue corners.
    const Vec3 corners[] = {{0, 0.5f, 0}, {0, 1.3f, 0}, {-0.7f, 0.1f, 0}, {0.7f, 0.1f, 0}};
    const Shared<Mesh> fan = MakeShared<Mesh>(MeshOf(4, {0, 1, 2, 0, 2, 3, 0, 1, 3}));
    fan->positions.assign(std::begin(corners), std::end(corners));
    // The drawing test proves nothing unless the colouring really leaves two blue corners, so this
    // is checked first.
    ASSERT_THAT(WireFrameEff::_SortedColoring(*fan), ElementsAreArray({kRed, kGreen, kBlue, kBlue}));
    RunFrames(3);
    const Image empty = Gpu::ScreenTarget()->Read();
    const Ref<SceneObject> object = SceneObject::Create("fan");
    object->AddComponent<MeshRenderer>()->mesh = fan;

    WireFrameEff& effect = *object->AddComponent<WireFrameEff>();
    effect.Init(*object, true, false);
    effect.SetOriginMatActive(false);
    RunFrames(3);
    const Image lines = Gpu::ScreenTarget()->Read();
    SavePicture("wireframe-fan", lines);
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    const auto seen = [&](const Image& image, Vec3 point) {
        const Vec3 screen = camera->WorldToScreenPoint(point);
        // Projects the point and cuts off the fractions to get its pixel.
        return image.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    // Through the middle of each triangle the scene behind shows, also through the one with two blue corners.
    EXPECT_GT(Difference(lines, empty), 0) << "the edges show";
    // The middle of a triangle lies away from all its edges; for (0, 2, 3) it is (0, 0.233, 0).
    // Its corners are red, blue and blue, so blended colours have no green anywhere inside, and a
    // rule that drew a line wherever one channel is near zero would fill the whole face.
    for (const auto& [a, b, c] : {std::array{0, 1, 2}, {0, 1, 3}, {0, 2, 3}}) {
        const Vec3 middle = (corners[a] + corners[b] + corners[c]) / 3.0f;
        EXPECT_EQ(seen(lines, middle), seen(empty, middle)) << a << b << c;
    }
}

}  // namespace
}  // namespace Kuvo3
