/*
 * Tests how materials are edited, replaced and stored for objects in a scene. Edit chooses the
 * target, and the MaterialOperation messages that follow carry no index, so they act on that
 * target. Edits become overrides on the object's renderers and entries in its material profile,
 * which is what a saved scene brings back. General materials and visual effects swap the
 * renderers' materials instead, and must give the object's own ones back. MaterialPixels draws to
 * check visible colours, while MaterialEditing reads overrides and materials without drawing.
 */
#include "actor/materials/material_com.h"

#include "actor/materials/kuvo_actor_material_profile.h"
#include "platform/assets/package_writer.h"
#include "platform/geometry/primitives.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/line_renderer.h"
#include "render/wireframe/wire_frame_eff.h"
#include "scene/assets/assets_com.h"
#include "support/scene_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

// Names the part that stands for the whole object. The key Color ends up in the shader property
// _BaseColor, which IsRed looks at.
constexpr const char* kPaintRed =
    R"({"partName": "整体", "operKeyValue": {"key": "Color", "colorValue": {"r": 255, "a": 255}}})";

class MaterialEditing : public SceneTest {
protected:
    explicit MaterialEditing(Drawing drawing = Drawing::Off) : SceneTest(drawing) {}

    static MaterialCom& Materials() { return *World::Com<MaterialCom>(); }
    static Renderer& RendererOf(Ref<ArchiveBase> prop) { return *prop->GetComponentInChildren<MeshRenderer>(); }
    // Looks at the override and not at a picture, so it works without drawing but does not prove
    // what is visible.
    static bool IsRed(Ref<ArchiveBase> prop) {
        return RendererOf(prop).overrides.GetColor("_BaseColor") == Color(1, 0, 0, 1);
    }
    static void LoadGeneralMaterials() {
        World::Com<AssetsCom>()->LoadAsset("basic_mat", LibraryPath("mat/basic/basic_mat"));
    }

    // Asking for the material data of an object also makes it the target of later edits.
    void Edit(Ref<ArchiveBase> object) {
        pb::GetMaterialData request;
        request.set_index(object->index);
        Send(request);
    }
};

class MaterialPixels : public MaterialEditing {
protected:
    MaterialPixels() : MaterialEditing(Drawing::On) {}

    /// The middle of the top of a library box.
    static Color32 ColorOf(Ref<ArchiveBase> box) {
        const Ref<SceneObject> holder = SceneObject::Create("Eye");
        Camera& camera = *holder->AddComponent<Camera>();
        camera.target = RenderTarget::Take({.size = {16, 16}});
        // Two units above the box and pitched by 90 degrees, the camera looks straight down on its
        // top.
        camera.GetTransform().SetWorldPose({box->GetTransform().Position() + kUp * 2, Quat::Euler(90, 0, 0)});
        camera.Render();
        const Color32 color = camera.target->Read().At(8, 8);
        // Removed at once, so that no extra camera is left in the scene for the frames that
        // follow.
        holder->DestroyNow();
        return color;
    }
};

TEST_F(MaterialPixels, AnEditReachesOnePropAndOutlastsASave) {
    const auto first = AddProp(), second = AddProp("pro_box", {3, 0, 0});
    const Color32 plain = ColorOf(second);
    Edit(first);
    Send<pb::MaterialOperation>(kPaintRed);
    EXPECT_THAT(ReceivedMethods(), testing::IsEmpty());
    EXPECT_GT(ColorOf(first).r, ColorOf(first).g + 100);
    // Both boxes come from the same library prop, so an edit written into a shared material would
    // show here too.
    EXPECT_EQ(ColorOf(second), plain);

    const pb::MaterialProfile stored = Unpack<pb::PropExt>(first->Archive().ext()).materialprofile();
    EXPECT_EQ(stored.profilename(), "default");
    ASSERT_THAT(stored.partdatas(), SizeIs(1));
    // Only the key that was changed is stored, not the full list of properties.
    EXPECT_THAT(stored.partdatas(0).keyvalue(), ElementsAre(testing::Property(&pb::MaterialKeyValue::key, "Color")));

    // The scene is built anew on reloading, so objects are found again by index and not through
    // the old references.
    const int red = first->index, other = second->index;
    SaveAndReload();
    EXPECT_GT(ColorOf(Find(red)).r, ColorOf(Find(red)).g + 100);
    EXPECT_FALSE(IsRed(Find(other)));
}

TEST_F(MaterialPixels, AGeneralMaterialIsSharedAndCanBeTakenOff) {
    const auto first = AddProp(), second = AddProp("pro_box", {3, 0, 0});
    const MaterialCom::Materials own = RendererOf(first).materials;
    Materials().UseGenernalMatById(first->index, 503);
    // An id of -1 means that the object wears its own materials.
    EXPECT_EQ(first->materialId, -1) << "The package has not been loaded";

    LoadGeneralMaterials();
    Edit(first);
    Send<pb::MaterialOperation>(kPaintRed);
    // The general material takes the red paint off the first box. The paint is not lost, for it
    // returns with RestoreOriginMat below.
    Materials().UseGenernalMatById(first->index, 503);
    Materials().UseGenernalMatById(second->index, 503);
    const Color32 blue = ColorOf(second);
    EXPECT_GT(blue.b, blue.r);
    EXPECT_FALSE(IsRed(first));

    Materials().UseGenernalMatById(first->index, 404);
    // An unknown id changes nothing, so the box keeps 404 from the call before.
    Materials().UseGenernalMatById(first->index, 99999);
    EXPECT_EQ(first->materialId, 404);
    EXPECT_EQ(ColorOf(second), blue);

    Materials().RestoreOriginMat(first->index);
    EXPECT_EQ(RendererOf(first).materials, own);
    EXPECT_EQ(first->materialId, -1);
    EXPECT_TRUE(IsRed(first));

    const int index = second->index;
    SaveAndReload();
    // The reloaded box must hold the very same material object that the id yields, not a copy of
    // it.
    EXPECT_EQ(RendererOf(Find(index)).materials[0], Materials().GetMaterialByGeneralId(503));
    EXPECT_THAT(Materials().GetMatbyPath("Toon_mat").value(), SizeIs(3));
}

TEST_F(MaterialEditing, TheProfileHoldsTheLastValueOfEachKnownKey) {
    // No target has been chosen yet, so this edit has nothing to act on and must pass quietly.
    Send<pb::MaterialOperation>(kPaintRed);
    const auto prop = AddProp();
    Edit(prop);
    // The second Smoothness replaces the first in its place, so the order stays Smoothness,
    // Metallic. The unknown key is not stored. The value for the last part reaches the renderer as
    // 0.5, while the entry of the whole object keeps its 1.
    for (const auto& [part, key, value] : {std::tuple{"整体", "Smoothness", 0.25f},
                                           {"整体", "Metallic", 1.0f},
                                           {"整体", "Smoothness", 0.75f},
                                           {"整体", "Unknown", 1.0f},
                                           {"头发", "Metallic", 0.5f}}) {
        pb::MaterialOperation request;
        request.set_partname(part);
        request.mutable_operkeyvalue()->set_key(key);
        request.mutable_operkeyvalue()->set_floatvalue(value);
        Send(request);
    }
    // An operation without a key and value, and a colour key without a colour, must each log one
    // error.
    Send<pb::MaterialOperation>(R"({"partName": "整体"})");
    Send<pb::MaterialOperation>(R"({"partName": "整体", "operKeyValue": {"key": "Color"}})");
    EXPECT_THAT(TakeErrors(), SizeIs(2));

    std::string stored;
    for (const auto& value : prop->matprofile->partdatas(0).keyvalue())
        stored += fmt::format("{}={} ", value.key(), value.floatvalue());
    EXPECT_EQ(stored, "Smoothness=0.75 Metallic=1 ");
    EXPECT_EQ(RendererOf(prop).overrides.GetFloat("_Metallic"), 0.5f);

    // While the profile bears another name, an edit is shown on the object but not written into
    // the profile, which stays at two entries.
    prop->matprofile->set_profilename("foreign");
    Send<pb::MaterialOperation>(kPaintRed);
    EXPECT_TRUE(IsRed(prop));
    EXPECT_THAT(prop->matprofile->partdatas(0).keyvalue(), SizeIs(2));
}

TEST_F(MaterialEditing, TheTargetOutlastsRebuildsAndOtherSelections) {
    const auto target = AddProp(), other = AddProp();
    auto& selection = World::Com<ObjSelectCom>()->selectTranList;
    selection.clear();
    Edit(target);
    // Rebuilding another object while the target is being edited must not turn the edit towards
    // that object.
    other->Unpack(other->Archive());
    Send<pb::MaterialOperation>(kPaintRed);
    EXPECT_TRUE(IsRed(target));
    EXPECT_FALSE(IsRed(other));

    selection = {MakeShared<ObjTranInfo>()};
    selection[0]->archiveBase = other;
    // As long as something is selected, even another object, the target is kept. Only an empty
    // selection lets EndEdit drop it.
    Materials().EndEdit();
    EXPECT_EQ(Materials().curAr, target);
    selection.clear();
    Materials().EndEdit();
    EXPECT_FALSE(Materials().curAr);
}

TEST_F(MaterialEditing, HiddenObjectsAreReachedButAttachedOnesAndLinesAreNot) {
    LoadGeneralMaterials();
    const auto desk = AddProp(), lamp = AddProp();
    // The lamp now hangs below the desk but is an object of its own, so neither the paint nor the
    // effect may reach it.
    Attach(lamp, desk);
    const MaterialCom::Materials own = RendererOf(lamp).materials;
    const auto line = SceneObject::Create("line", desk->GetTransform())->AddComponent<LineRenderer>();
    // An empty material slot shows whether the effect touches lines: it must still be empty
    // afterwards.
    line->materials = {nullptr};
    Renderer& top = RendererOf(desk);

    desk->SetArchiveActive(false);
    // The desk is hidden while it is edited, so its renderers must be found even when inactive.
    Edit(desk);
    Send<pb::MaterialOperation>(kPaintRed);
    EXPECT_TRUE(top.overrides.Has("_BaseColor"));
    desk->SetArchiveActive(true);
    EXPECT_FALSE(IsRed(lamp));

    Materials().UseVisualEffect(desk->index, pb::TranInfo::Xray);
    EXPECT_EQ(top.materials[0]->name, "Xray");
    EXPECT_EQ(RendererOf(lamp).materials, own);
    EXPECT_FALSE(line->materials[0]);
    // Going back to Material returns the very same materials, and the red paint with them.
    Materials().UseVisualEffect(desk->index, pb::TranInfo::Material);
    EXPECT_EQ(top.materials, own);
    EXPECT_TRUE(IsRed(desk));
}

TEST_F(MaterialEditing, AWireframeShowsTheLinesAloneOrOverTheObjectAndTouchesNoOtherObject) {
    const auto box = AddProp(), other = AddProp("pro_box", {3, 0, 0});
    // Returns the colours by value, so the lists taken before the effect cannot change along with
    // the mesh.
    const auto colours = [](Ref<ArchiveBase> prop) {
        return prop->GetComponentInChildren<MeshRenderer>()->mesh->colors;
    };
    const std::vector<Color> own = colours(box), others = colours(other);
    const auto show = [&](pb::TranInfo::VisualEffect effect) {
        pb::EditCurSelectNodes request;
        request.set_opertype(pb::EditCurSelectNodes::SetVisualEffect);
        request.set_optindex(box->index);
        request.set_optvalue(effect);
        Send(request);
        // The lines are checked only after some frames, which gives the effect time to build them.
        RunSeconds(0.2);
    };
    const auto lines = [&] { return box->GetComponent<WireFrameEff>()->objs.front()->IsActive(); };

    // The first choice of an effect looks as every later one does.
    for (const auto effect : {pb::TranInfo::Wireframe, pb::TranInfo::MaterialWireframe, pb::TranInfo::Wireframe}) {
        show(effect);
        EXPECT_TRUE(lines()) << effect;
        // Wireframe hides the object behind its lines, and MaterialWireframe keeps it visible. The
        // loop ends on Wireframe again, so the change is tested in both directions.
        EXPECT_EQ(RendererOf(box).IsEnabled(), effect == pb::TranInfo::MaterialWireframe) << effect;
    }
    // The corners that the lines are found by are painted on the lines' own copy of the mesh.
    EXPECT_EQ(colours(box), own);
    EXPECT_EQ(colours(other), others);

    show(pb::TranInfo::Material);
    EXPECT_FALSE(lines());
    EXPECT_TRUE(RendererOf(box).IsEnabled());

    // Another look takes the lines away, at once and for good, and the lines come back over it.
    LoadGeneralMaterials();
    for (const auto effect : {pb::TranInfo::Wireframe, pb::TranInfo::MaterialWireframe}) {
        show(effect);
        // Sent directly and not through show, because the lines must be gone before another frame
        // has run. The second check after 0.2 seconds makes sure that no later step switches them
        // on again.
        pb::EditCurSelectNodes xray;
        xray.set_opertype(pb::EditCurSelectNodes::SetVisualEffect);
        xray.set_optindex(box->index);
        xray.set_optvalue(pb::TranInfo::Xray);
        Send(xray);
        EXPECT_FALSE(lines()) << effect;
        RunSeconds(0.2);
        EXPECT_FALSE(lines()) << effect;
        EXPECT_TRUE(RendererOf(box).IsEnabled()) << effect;
        EXPECT_EQ(RendererOf(box).materials[0]->name, "Xray") << effect;
    }
    show(pb::TranInfo::Wireframe);
    EXPECT_TRUE(lines());
    EXPECT_FALSE(RendererOf(box).IsEnabled());
    // The wireframe must also undo the Xray material, not just draw its lines over it.
    EXPECT_NE(RendererOf(box).materials[0]->name, "Xray");
}

TEST_F(MaterialEditing, ThePartsOfARealisticModelHaveTheirOwnShaders) {
    const Ref<SceneObject> model = SceneObject::Create("pro_bust");
    // Two hair shaders, one for skin and one general, in an order that the last check relies on.
    for (const char* shader : {"Kuvo/Hair/Core", "Kuvo/Hair/Fringe", "Kuvo/Skin", "Kuvo/Lit"}) {
        const auto renderer = SceneObject::Create("piece", model->GetTransform())->AddComponent<MeshRenderer>();
        renderer->mesh = MakeCubeMesh();
        renderer->materials = {MakeShared<Material>(shader)};
    }
    const auto profile = MakeShared<KuvoActorMaterialProfile>();
    profile->matType = ActorMatType::Real;
    // The model is written to a real package and loaded from it, so the profile is found in the
    // same way as for any other prop.
    PackageWriter package("pro/pro_bust.kvb");
    package.Add("pro_bust.prefab", ObjectTemplate::Capture(*model));
    package.Add("matConfig@kuvomat.asset", profile);
    package.Save(DataPath("bust.kvb"));
    const auto bust =
        World::Com<AssetsCom>()->AddPropCheckLoad("pro_bust", DataPath("bust.kvb"))->GetComponent<ArchiveBase>();

    // The parts follow from the type of the material, not from the pieces: eyes are listed
    // although the model has none.
    EXPECT_THAT(MaterialCom::GetPartDatas("pro_bust"), ElementsAre("头发", "服装", "皮肤", "眼睛"));
    EXPECT_EQ(MaterialCom::GetMaterialType("pro_unknown"), MaterialType::UnSupport);
    Edit(bust);
    // A realistic model has no part for the whole object, so this paint must change nothing.
    // Otherwise the skin or the last piece would carry an override too.
    Send<pb::MaterialOperation>(kPaintRed);
    Send<pb::MaterialOperation>(
        R"({"partName": "头发", "operKeyValue": {"key": "DiffuseColor", "colorValue": {"g": 9}}})");
    std::vector<bool> changed;
    for (const auto& renderer : bust->GetComponentsInChildren<MeshRenderer>())
        changed.push_back(!renderer->overrides.IsEmpty());
    // One value for the hair part reaches both hair shaders and leaves the other two pieces
    // untouched.
    EXPECT_THAT(changed, ElementsAre(true, true, false, false));
}

TEST_F(MaterialEditing, EveryEditablePropertyExistsInItsShaders) {
    ASSERT_THAT(Materials().materialProperties, SizeIs(22));
    for (const MaterialProperties& property : Materials().materialProperties) {
        const auto& rows = Materials().shaderProperties;
        // Each row is a map whose entry "key" holds the name of the property; the other entries
        // lead from a shader to the name used in that shader.
        const auto row = std::ranges::find(rows, property.name, [](const auto& each) { return each.at("key"); });
        ASSERT_NE(row, rows.end()) << property.name;
        // A row with only its "key" would name no shader at all, and the loop below would then
        // check nothing.
        EXPECT_GT(row->size(), 1u);
        for (const auto& [shader, name] : *row) {
            EXPECT_TRUE(shader == "key" || Material(shader).Has(name)) << shader << " lacks " << name;
        }
    }
}

}  // namespace
}  // namespace Kuvo3
