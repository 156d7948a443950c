/*
 * Writes small PMX and PMD models to disk, imports them in a running engine and checks the mesh,
 * bones, materials, colliders, hair springs and avatar that result. An import is a routine, so the
 * fixture starts it on an owner object and runs frames until it ends; an avatar is made
 * afterwards, from a model already imported. Expected numbers follow from one conversion:
 * positions and sizes are multiplied by 0.08 and x changes sign, so (2, 2, 0) in a file becomes
 * (-0.16, 0.16, 0). Bones keep the file's order, which lets file indexes address the imported
 * ones.
 */
#include "import/mmd/model/mmd_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/preferences/preference_setting_com.h"
#include "import/mmd/model/avatar_maker.h"
#include "import/models/pmx_model_loader.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "pmd_writer.h"
#include "pmx_writer.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Imports model files as the model loader does, awaiting the import from a routine.
class MmdModelBuild : public EngineTest {
protected:
    MmdModelBuild() { std::filesystem::create_directories(folder); }

    std::filesystem::path Save(const PmxModel& model, const std::string& name = "model.pmx") {
        const std::filesystem::path file = folder / name;
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file, WritePmx(model));
        return file;
    }

    // Returns a null reference when the import fails, leaving the reason in the error log for
    // TakeErrors. The routine writes to this function's locals by reference, so the function may
    // not return before the routine is through.
    Ref<MMDModel> Import(const std::filesystem::path& file) {
        Ref<MMDModel> model;
        bool done = false;
        const Ref<SceneObject> owner = SceneObject::Create("Importer");
        owner->GetTransform().StartRoutine([&]() -> Routine {
            // A failed import throws with its reason, which the engine logs as an error like the build's own.
            try {
                co_await MMDModel::ImportModel(file.string(), true, model);
            } catch (const std::exception& failure) {
                LogError("{}", failure.what());
            }
            // Set outside the try block, so that a failed import ends the wait as well.
            done = true;
        });
        RunUntil([&] { return done; }, "the import");
        owner->DestroyNow();
        return model;
    }

    /// Makes the avatar of an imported model, as the model loader does.
    bool MakeAvatar(const Ref<MMDModel>& model) {
        AvatarMaker& maker = *model->GetObject().AddComponent<AvatarMaker>();
        // Prepare must come before MakeAvatar. The routine runs on the maker itself, so the maker
        // may be destroyed only after `done` is set.
        maker.Prepare(model);
        bool done = false, made = false;
        maker.StartRoutine([&]() -> Routine {
            co_await maker.MakeAvatar(made);
            done = true;
        });
        RunUntil([&] { return done; }, "the avatar");
        maker.DestroyNow();
        return made;
    }

    // Gives the first bone of that name in the file's order, or null. Where a file repeats a name,
    // tests have to go by index into BoneTransforms instead.
    static Ref<Transform> Bone(const Ref<MMDModel>& model, std::string_view name) {
        for (const Ref<Transform>& bone : model->BoneTransforms()) {
            if (bone->GetName() == name) return bone;
        }
        return nullptr;
    }

    // Counts over the whole scene, inactive objects included, so that a half-built model that was
    // never shown is found too.
    static int ObjectsNamed(std::string_view name) {
        int count = 0;
        for (const Ref<Transform>& t : SceneObject::FindAll<Transform>(Inactive::Include))
            count += t->GetName() == name;
        return count;
    }

    std::filesystem::path folder = dataFolder.Path() / "models";
};

/// Three parts of 3, 6 and 3 indexes over five vertices, three bones and morphs of both kinds that become something.
PmxModel ThreeParts() {
    PmxModel model;
    model.name = "Parts";
    // Vertex i stands at x = i, so a position in the mesh tells which vertex of the file it came
    // from.
    for (int i = 0; i < 5; ++i) model.vertices.push_back({.position = {float(i), 0, 0}, .uv = {0.25f, 0.25f}});
    model.vertices[1].skinning = 3;
    model.vertices[1].bones = {1, 2, 0, 0};
    // Only the first weight is given. The second bone of this kind gets the rest, 1 - 0.7 = 0.3.
    model.vertices[1].weights = {0.7f, 0, 0, 0};
    model.vertices[2].skinning = 1;
    // The second slot names no bone, so its 0.4 must not end up on one.
    model.vertices[2].bones = {2, -1, 0, 0};
    model.vertices[2].weights = {0.6f, 0, 0, 0};
    model.indexes = {0, 1, 2, 0, 2, 3, 1, 3, 4, 2, 3, 4};
    // The parts take their indexes one after another: 0 to 2, 3 to 8 and 9 to 11, which uses up
    // all twelve.
    model.materials = {
        {.name = "skin", .indexCount = 3}, {.name = "cloth", .indexCount = 6}, {.name = "blush", .indexCount = 3}};
    model.bones = {{"root", {0, 0, 0}, -1}, {"arm", {1, 2, 0}, 0}, {"hand", {2, 2, 0}, 1}};
    // The vertices are numbered 0 to 4, so an offset for vertex 5 hits nothing. The first "smile"
    // loses that offset and keeps the other, while "beyond" has nothing left and makes no shape.
    // That leaves two shapes out of four morphs, the second "smile" being renamed and the last
    // morph acting on a material.
    model.morphs = {{.name = "smile", .vertexOffsets = {{0, {1, 0, 0}}, {5, {1, 0, 0}}}},
                    {.name = "beyond", .vertexOffsets = {{5, {1, 0, 0}}}},
                    {.name = "smile", .vertexOffsets = {{1, {0, 1, 0}}}},
                    {.name = "blush", .type = 8}};
    return model;
}

TEST_F(MmdModelBuild, BuildsTheMeshBonesAndMaterialsOfTheFile) {
    const Ref<MMDModel> model = Import(Save(ThreeParts()));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetName(), "Parts");
    EXPECT_EQ(model->ModelRootTransform()->GetName(), "Root");
    EXPECT_EQ(&model->ModelRootTransform()->GetObject(), &model->GetTransform().Child(0).GetObject()) << "one child";

    const Mesh& mesh = *model->GetMesh();
    EXPECT_EQ(mesh.name, "model.pmx");
    ASSERT_EQ(mesh.subMeshes.size(), 3u);
    EXPECT_THAT(mesh.subMeshes[0].indices, ElementsAre(0, 1, 2));
    EXPECT_THAT(mesh.subMeshes[1].indices, ElementsAre(0, 2, 3, 1, 3, 4));
    EXPECT_THAT(mesh.subMeshes[2].indices, ElementsAre(2, 3, 4));
    // The v coordinate is turned over: 1 - 0.25 = 0.75.
    EXPECT_THAT(mesh.uvs[0], IsNear(Vec2{0.25f, 0.75f}));
    EXPECT_THAT(mesh.positions[1], IsNear(Vec3{-0.08f, 0, 0})) << "the file's x runs the other way";

    // Spherical skinning keeps its two bones; a slot that the file leaves at -1 weighs nothing.
    EXPECT_EQ(mesh.boneWeights[1], (BoneWeights{{1, 2, 0, 0}, {0.7f, 0.3f, 0, 0}}));
    // An unused slot is set to bone 0 instead of -1, so that each slot holds a valid index and the
    // weight of 0 alone switches it off.
    EXPECT_EQ(mesh.boneWeights[2].bones[1], 0);
    EXPECT_FLOAT_EQ(mesh.boneWeights[2].weights[1], 0);

    // Each bone is at its place, under its parent, with the top bone under "Root".
    ASSERT_EQ(model->BoneTransforms().size(), 3u);
    EXPECT_EQ(Bone(model, "arm")->Parent(), Bone(model, "root"));
    EXPECT_EQ(Bone(model, "root")->Parent(), model->ModelRootTransform());
    EXPECT_THAT(Bone(model, "hand")->Position(), IsNear(Vec3{-0.16f, 0.16f, 0}));
    // A bind pose takes a point of the model into the bone's own space, so the bone's place has to
    // land on the origin.
    EXPECT_THAT(mesh.bindPoses[2].TransformPoint(Bone(model, "hand")->Position()), IsNear(Vec3{}));

    // Vertex morphs become shapes of what they move, a repeated name numbered; the material morph hides its
    // material.
    ASSERT_EQ(mesh.blendShapes.size(), 2u);
    EXPECT_EQ(mesh.blendShapes[0].name, "smile");
    EXPECT_THAT(mesh.blendShapes[0].frames[0].positions[0], IsNear(Vec3{-0.08f, 0, 0}));
    EXPECT_FLOAT_EQ(mesh.blendShapes[0].frames[0].weight, 100);
    EXPECT_EQ(mesh.blendShapes[1].name, "smile_2");
    EXPECT_THAT(mesh.blendShapes[1].frames[0].positions[1], IsNear(Vec3{0, 0.08f, 0}));
    // The shape has an entry for vertices that it doesn't move, and that entry must be zero.
    EXPECT_THAT(mesh.blendShapes[1].frames[0].positions[0], IsNear(Vec3{}));
    EXPECT_THAT(model->MaterialMorphNames(), ElementsAre("blush"));

    const auto& renderer = model->GetSkinnedMeshRenderer();
    EXPECT_TRUE(renderer->IsEnabled()) << "shown at once";
    ASSERT_EQ(renderer->materials.size(), 3u);
    EXPECT_EQ(renderer->materials[0]->name, "skin");
    EXPECT_EQ(renderer->materials[0]->GetShader()->name, "VRM/UnlitTexture");
    EXPECT_EQ(renderer->materials[2]->GetShader()->name, "Custom/VoidShader");
    EXPECT_THAT(renderer->materials[1]->GetColor("_Color").RGBA(), IsNear(Vec4{1, 1, 1, 1}));
    EXPECT_EQ(renderer->materials[0]->Queue(), 2000);
    // All three queues start out equal and the last one is raised by one, as the first case of
    // RenderQueuesNeverFallInPartOrder shows.
    EXPECT_EQ(renderer->materials[2]->Queue(), 2001);
}

TEST_F(MmdModelBuild, AModelThatItsFileLeavesUnnamedIsNamedAfterTheFile) {
    // Public files come with an empty name now and then; the scene would list such a model without one.
    for (const std::string name : {"", "  "}) {
        SCOPED_TRACE("name \"" + name + "\"");
        PmxModel unnamed = ThreeParts();
        unnamed.name = name;
        const Ref<MMDModel> model = Import(Save(unnamed, "matcap.pmx"));
        ASSERT_TRUE(model);
        // The model takes the stem of the file name, unlike the mesh, which is named after the
        // whole file name with its extension.
        EXPECT_EQ(model->GetName(), "matcap");
        model->GetObject().DestroyNow();
    }
}

TEST_F(MmdModelBuild, ARepeatedMorphNameIsNumberedPastTheNamesTheFileGivesItself) {
    PmxModel model = ThreeParts();
    model.morphs.clear();
    for (const char* name : {"smile", "smile_2", "smile", "smile", "wink", "wink"})
        model.morphs.push_back({.name = name, .vertexOffsets = {{0, {1, 0, 0}}}});
    const Ref<MMDModel> imported = Import(Save(model));
    ASSERT_TRUE(imported);
    std::vector<std::string> names;
    for (const BlendShape& shape : imported->GetMesh()->blendShapes) names.push_back(shape.name);
    // The third morph can't become "smile_2", because the file uses that name itself, so it moves
    // on to "smile_3" and the fourth to "smile_4". No morph is called "wink_2", so the second
    // "wink" may take it.
    EXPECT_THAT(names, ElementsAre("smile", "smile_2", "smile_3", "smile_4", "wink", "wink_2"));
}

TEST_F(MmdModelBuild, AVariantOfARepeatedBoneNameStandsForTheFiguresOwnBone) {
    // An accessory on the head repeats the leg's name; the leg's "D" bone carries the skin of the thigh.
    PmxModel figure = HumanoidPmx();
    // Looked up before the second "左足" is added, so the index can only be the leg's own.
    const int thigh = BoneIndex(figure, "左足");
    figure.bones.push_back({"左足D", figure.bones[thigh].position, BoneIndex(figure, "センター")});
    figure.bones.push_back({"左足", {0, 17, 1}, BoneIndex(figure, "頭")});
    // The "D" bone was added before the accessory's bone, which makes it the last but one.
    const int variant = std::ssize(figure.bones) - 2;
    figure.vertices.push_back({.position = figure.bones[thigh].position, .bones = {variant, 0, 0, 0}});

    const Ref<MMDModel> model = Import(Save(figure));
    ASSERT_TRUE(model);
    const Ref<Transform> leg = model->BoneTransforms()[thigh];
    // The dictionary leads from the variant to the bone it stands for. It is filled by the import,
    // while the skin moves over only when the avatar is made.
    EXPECT_EQ(model->Alt_OriginalBoneDictionary().at(model->BoneTransforms()[variant]), leg);
    ASSERT_TRUE(MakeAvatar(model));
    EXPECT_EQ(model->GetMesh()->boneWeights.back().bones[0], thigh) << "the skin goes to the thigh, not the accessory";
}

TEST_F(MmdModelBuild, AFailedImportLeavesNothingBehind) {
    PmxModel badIndex = ThreeParts();
    // With five vertices the highest valid index is 4, so this is the first one out of range.
    badIndex.indexes[4] = 5;
    // Bones each under the one before, deeper than any model's objects may nest: walks down a figure would run out.
    PmxModel deep = ThreeParts();
    // Each new bone hangs on the one before it, which carries the chain on from "hand", bone 2,
    // and makes it 1001 bones long.
    for (int i = 3; i <= 1000; ++i) deep.bones.push_back({"b" + std::to_string(i), {0, 2, 0}, i - 1});
    // The four fail for different reasons: an index out of range, too deep a tree, a file cut in
    // half, and sound content under an extension that is no MMD model's.
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"index.pmx", WritePmx(badIndex)},
        {"deep.pmx", WritePmx(deep)},
        {"cut.pmx",
         [] {
             Bytes bytes = WritePmx(ThreeParts());
             bytes.resize(bytes.size() / 2);
             return bytes;
         }()},
        {"model.obj", WritePmx(ThreeParts())},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        WriteFile(folder / name, bytes);
        EXPECT_FALSE(Import(folder / name));
        EXPECT_THAT(TakeErrors(), Not(IsEmpty()));
        RunFrames();
        // "Root" is the object that the bones hang under, so finding one would mean that part of a
        // failed model stayed in the scene.
        EXPECT_EQ(ObjectsNamed("Root"), 0);
        EXPECT_EQ(ObjectsNamed("MMDModel"), 0);
    }
    EXPECT_FALSE(Import(folder / "missing.pmx"));
    EXPECT_THAT(TakeErrors(), Not(IsEmpty()));
}

TEST_F(MmdModelBuild, AModelDestroyedWhileItIsBuiltIsGivenUp) {
    const std::filesystem::path file = Save(ThreeParts());
    Ref<MMDModel> model;
    bool done = false;
    const Ref<SceneObject> owner = SceneObject::Create("Importer");
    // No frame passes between this call and the search for "Parts", so the routine has to get as
    // far as creating and naming the model before StartRoutine returns.
    owner->GetTransform().StartRoutine([&]() -> Routine {
        co_await MMDModel::ImportModel(file.string(), true, model);
        done = true;
    });
    // The file has been read; its shapes are being made.
    SceneObject::Find("Parts")->Destroy();
    // The import still has to come to its end after its model is gone. A routine that waited for
    // the destroyed object would never set `done`.
    RunUntil([&] { return done; }, "the import");
    EXPECT_FALSE(model);
    EXPECT_EQ(ObjectsNamed("Root"), 0);
}

TEST_F(MmdModelBuild, AModelDestroyedWhileItsAvatarIsMadeIsGivenUp) {
    const std::filesystem::path file = Save(HumanoidPmx());
    // Starts as a live object, so that the null at the end proves that the loader cleared the
    // reference and didn't merely leave it alone.
    Ref<Transform> model = SceneObject::Create("placeholder")->GetTransform();
    std::string fault;
    bool done = false;
    const Ref<SceneObject> owner = SceneObject::Create("Importer");
    owner->GetTransform().StartRoutine([&]() -> Routine {
        co_await PMXModelLoader::LoadPMXModel(file.string(), model, fault);
        done = true;
    });
    // The model is built, and its skin is being moved off the main thread.
    RunUntil([&] { return !SceneObject::FindAll<AvatarMaker>().empty(); }, "the avatar maker");
    // Destroys the object that carries the maker, not just the component. The load must then end
    // normally and give its reason in `fault`, because an exception would leave `done` unset.
    SceneObject::FindAll<AvatarMaker>().front()->GetObject().DestroyNow();
    RunUntil([&] { return done; }, "the load");
    EXPECT_FALSE(model);
    EXPECT_THAT(fault, HasSubstr("removed while it loaded"));
}

TEST_F(MmdModelBuild, APartBeyondTheTrianglesStaysEmpty) {
    RawMMDModel raw;
    raw.TriangleIndexes = {0, 1, 2, 0, 2, 3};
    // The numbers are each part's first index and its index count. The third part would start at
    // 6, just past the six indexes there are.
    raw.Parts = {{nullptr, 0, 3}, {nullptr, 3, 3}, {nullptr, 6, 3}};
    Mesh mesh;
    MMDModel::FillSubMesh(mesh, raw);
    EXPECT_THAT(mesh.subMeshes[1].indices, ElementsAre(0, 2, 3));
    EXPECT_THAT(mesh.subMeshes[2].indices, IsEmpty());
    // Parts are counted from 0 in the message, so the third one is called part 2.
    EXPECT_THAT(TakeErrors(), ElementsAre("too many triangles in model part 2"));
}

TEST_F(MmdModelBuild, RenderQueuesNeverFallInPartOrder) {
    // Each pair holds the queues before and after. A queue lower than one before it is lifted to
    // that one, so {3000, 2000} becomes {3000, 3000}, while a list that already rises is left as
    // it is.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
        {{2000, 2000, 2000}, {2000, 2000, 2001}},
        {{3000, 2000}, {3000, 3000}},
        {{2000, 3000, 2000}, {2000, 3000, 3000}},
        {{2000, 2450, 3000}, {2000, 2450, 3000}},
    };
    for (const auto& [queues, expected] : cases) {
        std::vector<Shared<Material>> materials;
        for (int queue : queues) {
            materials.push_back(MakeShared<Material>(Shader::Find("Custom/VoidShader")));
            materials.back()->SetQueue(queue);
        }
        MMDModel::ReorderRender(materials);
        std::vector<int> result;
        for (const auto& material : materials) result.push_back(material->Queue());
        EXPECT_EQ(result, expected);
    }
}

TEST(ModelSkin, TakesTheSlotsOfEachKind) {
    SkinningOperator op;
    // With a limit of 5 the valid bones are 0 to 4, so -1 and 70 both fall out and become bone 0
    // with weight 0. The remaining weights are not scaled up: 0.5 and 0.1 stay as they are and add
    // up to 0.6.
    op.Set(Bdef4{{3, -1, 70, 1}, {0.5f, 0.2f, 0.2f, 0.1f}});
    EXPECT_EQ(MMDModel::ConvertBoneWeight(op, 5), (BoneWeights{{3, 0, 0, 1}, {0.5f, 0, 0, 0.1f}}));
    op.Set(Bdef1{4});
    EXPECT_EQ(MMDModel::ConvertBoneWeight(op, 5), (BoneWeights{{4, 0, 0, 0}, {1, 0, 0, 0}}));
    // One weight serves two bones: the first gets 0.25 and the second 1 - 0.25 = 0.75.
    op.Set(Bdef2{{3, 4}, 0.25f});
    EXPECT_EQ(MMDModel::ConvertBoneWeight(op, 5), (BoneWeights{{3, 4, 0, 0}, {0.25f, 0.75f, 0, 0}}));
}

TEST_F(MmdModelBuild, TexturesAreSharedShrunkAndNeverTakenFromOutside) {
    std::filesystem::create_directories(folder / "Tex");
    SavePng(folder / "Tex/Skin.PNG", Image(3000, 800, {200, 150, 100, 255}));
    Image faint(4, 4, {255, 255, 255, 255});
    faint.At(2, 1).a = 249;  // 0.98 of full alpha.
    SavePng(folder / "faint.png", faint);
    // A good picture beside the model's folder, which would load if a path could leave the folder.
    const std::filesystem::path outside = folder.parent_path() / "outside.png";
    SavePng(outside, Image(2, 2, {0, 255, 0, 255}));

    PmxModel model = ThreeParts();
    // Without the material morph no material is swapped for the void shader, so the shaders
    // checked below follow from the colours and textures.
    model.morphs.clear();
    // The first path is written with a backslash, as Windows tools do, and has to find the file in
    // the folder "Tex".
    model.textures = {"Tex\\Skin.PNG", "/etc/passwd", "faint.png", "../outside.png", outside.string()};
    model.materials = {{.name = "a", .texture = 0, .indexCount = 3},
                       {.name = "b", .texture = 0, .indexCount = 3},
                       {.name = "c", .texture = 1, .indexCount = 3},
                       {.name = "d", .texture = 2, .indexCount = 3}};
    // The first four materials use up the twelve indexes, so the three added here have a count of
    // 0. They still become materials, seven in all.
    model.materials.push_back({.name = "e", .diffuse = {1, 0, 0, 0.99985f}, .indexCount = 0});
    model.materials.push_back({.name = "f", .texture = 3, .indexCount = 0});
    model.materials.push_back({.name = "g", .texture = 4, .indexCount = 0});
    const Ref<MMDModel> imported = Import(Save(model));
    ASSERT_TRUE(imported);
    const auto& materials = imported->Materials();
    ASSERT_EQ(materials.size(), 7u);
    const Shared<Texture> skin = materials[0]->GetTexture("_MainTex");
    ASSERT_TRUE(skin);
    EXPECT_EQ(materials[1]->GetTexture("_MainTex"), skin) << "decoded once";
    EXPECT_EQ(skin->Width(), 1024);
    // Each side is limited on its own: 3000 is cut to 1024 while 800 stays, so the proportions of
    // the picture are not kept.
    EXPECT_EQ(skin->Height(), 800);
    EXPECT_EQ(materials[0]->GetShader()->name, "VRM/UnlitTexture");

    EXPECT_FALSE(materials[2]->Find("_MainTex")) << "a path outside the model's folder counts as missing";
    // One pixel in sixteen with an alpha of 249 is enough to make the whole material transparent.
    EXPECT_EQ(materials[3]->GetShader()->name, "VRM/UnlitTransparentZWrite");
    // This material has no texture, so the colour's alpha decides alone, and even 0.99985 does not
    // count as opaque.
    EXPECT_EQ(materials[4]->GetShader()->name, "VRM/UnlitTransparentZWrite");
    EXPECT_THAT(materials[4]->GetColor("_Color").RGBA(), IsNear(Vec4{1, 0, 0, 0.99985f}));
    EXPECT_FALSE(materials[5]->Find("_MainTex")) << "a relative path that climbs out";
    EXPECT_FALSE(materials[6]->Find("_MainTex")) << "an absolute path to a good picture";
}

TEST_F(MmdModelBuild, CollidersAndSpringBonesStayWithinTheModel) {
    PmxModel model = ThreeParts();
    // The four bodies differ in what keeps them from being built: "free" has no bone and "strict"
    // is of type 2, so only "ball" and "box" get colliders. The ball's radius of 2 becomes 2 x
    // 0.08 = 0.16.
    model.bodies = {{.name = "ball", .bone = 1, .shape = 0, .size = {2, 0, 0}},
                    {.name = "free", .bone = -1},
                    {.name = "strict", .bone = 2, .type = 2},
                    {.name = "box", .bone = 2, .shape = 1, .type = 1, .size = {1, 2, 3}}};
    // A joint gives its name and the indexes of two bodies. The first joins the ball to the box on
    // "hand" and makes a spring. The second asks for body 9 where the last is 3, and the third
    // starts from "free", which has no bone, so neither makes one.
    model.joints = {{"hand", 0, 3}, {"arm", 0, 9}, {"root", 1, 3}};
    // Another model whose bones have the joints' names.
    const Ref<MMDModel> other = Import(Save(ThreeParts(), "other.pmx"));
    const Ref<MMDModel> imported = Import(Save(model));
    ASSERT_TRUE(imported);

    EXPECT_FLOAT_EQ(Bone(imported, "arm")->GetTransform().GetComponentInChildren<SphereCollider>()->Radius(), 0.16f)
        << "sizes are scaled as positions are";
    EXPECT_EQ(ObjectsNamed("ballCollider"), 1);
    EXPECT_EQ(ObjectsNamed("boxCollider"), 1);
    EXPECT_EQ(ObjectsNamed("freeCollider") + ObjectsNamed("strictCollider"), 0);

    EXPECT_TRUE(Bone(imported, "hand")->GetObject().GetComponent<SpringBone>());
    EXPECT_FALSE(Bone(imported, "arm")->GetObject().GetComponent<SpringBone>()) << "its second body is missing";
    EXPECT_FALSE(Bone(imported, "root")->GetObject().GetComponent<SpringBone>()) << "the body has no bone";
    // The other model has no joints of its own, so a spring found on it could only come from a
    // bone looked up by name across the whole scene.
    EXPECT_THAT(other->GetComponentsInChildren<SpringBone>(Inactive::Include), IsEmpty());

    // The preference is shared by all imports, so it is switched off only after those that need
    // their colliders and springs.
    PreferenceSettingCom::Values().isOpenFkPhysics = false;
    const Ref<MMDModel> still = Import(Save(model, "still.pmx"));
    EXPECT_THAT(still->GetComponentsInChildren<Collider>(Inactive::Include), IsEmpty());
    EXPECT_THAT(still->GetComponentsInChildren<SpringBone>(Inactive::Include), IsEmpty());
}

TEST_F(MmdModelBuild, HairWhoseJointsAreNamedApartFromItsBonesSwingsAndSettlesUnderGravity) {
    PmxModel figure = HumanoidPmx();
    // A tail of hair behind the head, whose joints write their digits narrow and its bones wide, as figures do.
    int parent = BoneIndex(figure, "頭");
    for (const char* bone : {"髪１", "髪２", "髪先"}) {
        const std::array<float, 3> above = figure.bones[parent].position;
        figure.bones.push_back({bone, {above[0], above[1] - 2, above[2] + 0.5f}, parent});
        parent = static_cast<int>(figure.bones.size()) - 1;
    }
    // The bodies are numbered 0 to 4 in this order, and the joints below refer to them by those
    // numbers. The last bone of the tail has no body and only marks where the hair ends.
    figure.bodies = {{.name = "頭", .bone = BoneIndex(figure, "頭")},
                     {.name = "髪１", .bone = BoneIndex(figure, "髪１"), .type = 1},
                     {.name = "髪２", .bone = BoneIndex(figure, "髪２"), .type = 1},
                     {.name = "腕", .bone = BoneIndex(figure, "左腕"), .type = 1},
                     {.name = "肩", .bone = BoneIndex(figure, "左肩")}};
    // None of the joints has the exact name of a bone, so the spring must go to the bone of the
    // joint's second body: bodies 1 and 2 for the hair. The last two joints lead to the arm and
    // the shoulder, which must not swing.
    figure.joints = {{"髪1", 0, 1}, {"髪2", 1, 2}, {"腕1", 4, 3}, {"肩1", 3, 4}};
    const Ref<MMDModel> model = Import(Save(figure));
    ASSERT_TRUE(model);
    for (const char* bone : {"髪１", "髪２"}) EXPECT_TRUE(Bone(model, bone)->GetComponent<SpringBone>()) << bone;
    EXPECT_FALSE(Bone(model, "左腕")->GetComponent<SpringBone>()) << "a bone that motions drive";
    EXPECT_FALSE(Bone(model, "左肩")->GetComponent<SpringBone>()) << "a body that follows its bone";

    const Ref<Transform> head = Bone(model, "頭"), tip = Bone(model, "髪先");
    const auto tipBelowHead = [&] { return tip->Position() - head->Position(); };
    // Lets the tail settle in the upright pose first, so that what is measured later comes from
    // the bow alone.
    RunSeconds(5);
    // Bowed forward by 80 degrees, a stiff tail would point out in front; the hair falls back under its weight.
    head->SetLocalRotation(Quat::AngleAxis(80, kRight) * head->LocalRotation());
    RunFrames(1);
    // Taken one frame after the bow, before the hair has had time to fall, so it stands for where
    // a stiff tail would stay.
    const Vec3 bowed = tipBelowHead();
    RunSeconds(10);
    const Vec3 settled = tipBelowHead();
    EXPECT_LT(settled.y, bowed.y - 0.05f) << "it falls";
    EXPECT_LT(settled.y, -0.2f) << "and hangs below the head";
    RunSeconds(1);
    EXPECT_LT(Length(tipBelowHead() - settled), 0.005f) << "and comes to rest";
}

TEST_F(MmdModelBuild, LongHairTrailsATurningHeadAndSoonHangsUnderGravityAfterABow) {
    PmxModel figure = HumanoidPmx();
    // A tail of six bones, 0.72 m long, hanging straight down from the left of the head, as twin tails do.
    figure.bodies = {{.name = "頭", .bone = BoneIndex(figure, "頭")}};
    int parent = BoneIndex(figure, "頭");
    for (int i = 1; i <= 7; ++i) {
        const std::string name = i < 7 ? "髪" + std::to_string(i) : "髪先";
        // The bones stand 1.5 apart, from y = 18 down to y = 9. Those 9 units times 0.08 make the
        // length of 0.72 m.
        figure.bones.push_back({name, {2, 18 - 1.5f * (i - 1), 0}, parent});
        parent = static_cast<int>(figure.bones.size()) - 1;
        // The seventh bone is only the tip. It gets no body and no joint, which leaves six bones
        // that swing.
        if (i == 7) break;
        figure.bodies.push_back({.name = name, .bone = parent, .type = 1});
        const int body = static_cast<int>(figure.bodies.size()) - 1;
        // Body 0 is the head's and body i belongs to the tail's bone i, so each joint ties a bone
        // to the one above it and the first ties the tail to the head.
        figure.joints.push_back({"j" + name, body - 1, body});
    }
    const Ref<MMDModel> model = Import(Save(figure));
    ASSERT_TRUE(model);
    const Ref<Transform> head = Bone(model, "頭"), root = Bone(model, "髪1"), tip = Bone(model, "髪先");
    ASSERT_TRUE(root->GetComponent<SpringBone>());
    // Seen from above, how far the tip is round the head's axis behind the root, in the way the head turns.
    const auto lag = [&] {
        const auto around = [&](Vec3 point) {
            // The angle is taken about the vertical axis through the head, which works only
            // because the tail hangs to one side. On the axis itself both differences would be
            // near 0 and the angle would mean nothing.
            return ToDegrees(std::atan2(point.x - head->Position().x, point.z - head->Position().z));
        };
        // With the tip at -20 degrees and the root at 0, the lag is 20. DeltaAngle keeps the
        // result right where the angles jump from 180 to -180.
        return DeltaAngle(around(tip->Position()), around(root->Position()));
    };
    RunSeconds(3);
    ASSERT_NEAR(lag(), 0, 1);

    // A quarter turn in a second, then a stop.
    const Quat rest = head->LocalRotation();
    float most = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        // The angle is counted from the resting pose each time and does not add up from frame to
        // frame: 1.5 x 60 = 90 degrees at the last frame.
        head->SetLocalRotation(Quat::AngleAxis(1.5f * frame, kUp) * rest);
        RunFrames();
        most = std::max(most, lag());
    }
    EXPECT_GT(most, 20) << "a stiff tail turns with the head";
    EXPECT_GT(lag(), 10) << "still behind as the head stops";
    RunSeconds(2);
    EXPECT_NEAR(lag(), 0, 2) << "and round behind it soon after";

    // Bowed by 60 degrees in a frame, as a jump in the timeline does, the tail falls back to hang below its root.
    head->SetLocalRotation(Quat::AngleAxis(60, kRight) * head->LocalRotation());
    std::vector<Vec3> track;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        RunFrames();
        track.push_back(tip->Position());
    }
    EXPECT_LT(Angle(track.back() - root->Position(), kDown), 2) << "gravity alone holds it";
    // Searches backwards for the last frame in which the tip was more than 1 cm from its final
    // place. The distance to `rend` counts the frames up to and including that one: if it was the
    // 120th, the result is 120 / 60 = 2 seconds. If the tip never was that far off, the result is
    // 0.
    const auto still =
        std::find_if(track.rbegin(), track.rend(), [&](Vec3 at) { return Distance(at, track.back()) > 0.01f; });
    EXPECT_LT(std::distance(still, track.rend()) / 60.0, 4) << "seconds until it stays within 1 cm";
    // Lying still is not enough: the spring must also report that it is at rest.
    EXPECT_TRUE(root->GetComponent<SpringBone>()->IsAtRest());
}

TEST_F(MmdModelBuild, LongHairTurnsTowardsTheBodyNoFurtherThanItsJointsAllow) {
    // A tail of six bones hanging down the back, whose joints let each turn 5 degrees towards the body and 30 away
    // from it, as figures with long hair limit theirs, and 5 degrees to her left and 30 to her right; the file's first
    // joint holds its bone where it was modelled.
    PmxModel figure = HumanoidPmx();
    figure.bodies = {{.name = "頭", .bone = BoneIndex(figure, "頭")}};
    int parent = BoneIndex(figure, "頭");
    for (int i = 0; i <= 7; ++i) {
        const std::string name = i < 7 ? "髪" + std::to_string(i) : "髪先";
        // The bones start 1.5 behind the figure's middle, on the file's +z side, so that turning
        // forward means turning towards the body.
        figure.bones.push_back({name, {0, 18 - 1.5f * i, 1.5f}, parent});
        parent = static_cast<int>(figure.bones.size()) - 1;
        if (i == 7) break;
        figure.bodies.push_back({.name = name, .bone = parent, .type = 1});
        const int body = static_cast<int>(figure.bodies.size()) - 1;
        if (i == 0) {
            // Equal limits of 0 leave this joint no play at all, so bone 0 must keep its direction
            // whatever the head does.
            figure.joints.push_back({"j" + name, body - 1, body, {0, 0, 0}, {0, 0, 0}});
        } else {
            // The last two arrays are the lower and upper limits in degrees about x, y and z. Six
            // bones are joined this way, and their turns add up along the tail: at most 6 x 5 = 30
            // degrees to the narrow side and 6 x 30 = 180 to the wide one.
            figure.joints.push_back({"j" + name, body - 1, body, {-5, -5, -5}, {30, 5, 30}});
        }
    }
    const Ref<MMDModel> model = Import(Save(figure));
    ASSERT_TRUE(model);
    const Ref<Transform> head = Bone(model, "頭"), held = Bone(model, "髪0"), below = Bone(model, "髪1"),
                         last = Bone(model, "髪6"), tip = Bone(model, "髪先");
    ASSERT_TRUE(last->GetComponent<SpringBone>());
    // How far the last bone has turned from where it was modelled, against the head: towards the front of the figure,
    // and towards her right.
    const auto turned = [&] {
        // Undoing the head's rotation gives the direction in the head's own space, where the tail
        // was modelled pointing straight down. That direction gives (0, 0), and one that points as
        // far forward as down gives 45 degrees in x.
        const Vec3 along = Inverse(head->Rotation()) * (tip->Position() - last->Position());
        return Vec2{ToDegrees(std::atan2(along.z, -along.y)), ToDegrees(std::atan2(along.x, -along.y))};
    };
    const auto heldOff = [&] {
        // A bone's turn shows in where its child lies, so the direction from bone 0 to bone 1 is
        // compared with the downward one that it was modelled with.
        return Angle(Inverse(head->Rotation()) * (below->Position() - held->Position()), kDown);
    };
    RunSeconds(3);
    ASSERT_THAT(turned(), IsNear(Vec2{}, 1));

    // With a lean of 60 degrees, gravity asks for 60 degrees in all, or 10 from each of the six
    // joints. Where the limit is 5 the tail stops near 30, and the windows of 25 to 31 reflect
    // that. Where the limit is 30 it reaches the full 60, within 2 degrees.
    const struct {
        const char* lean;
        Quat turn;
        Vec2 low, high;  // Of what `turned` gives.
    } kLeans[] = {
        // Bowing, the hair falls towards the body: each joint gives 5 degrees.
        {"forward", Quat::AngleAxis(60, kRight), {25, -1}, {31, 1}},
        // Leaning back, it falls away from the body, and hangs straight down, the joints giving 10 degrees each.
        {"back", Quat::AngleAxis(-60, kRight), {-62, -1}, {-58, 1}},
        // Leaning to one side, it may turn 5 degrees a joint to her left and 30 to her right.
        {"to her left", Quat::AngleAxis(60, kForward), {-1, -31}, {1, -25}},
        {"to her right", Quat::AngleAxis(-60, kForward), {-1, 58}, {1, 62}},
    };
    const Quat upright = head->LocalRotation();
    for (const auto& [lean, turn, low, high] : kLeans) {
        SCOPED_TRACE(lean);
        // Each lean starts from the upright pose and not from the lean before. The hair itself
        // still hangs as the last lean left it, so it gets ten seconds to settle.
        head->SetLocalRotation(turn * upright);
        RunSeconds(10);
        EXPECT_GE(turned().x, low.x);
        EXPECT_GE(turned().y, low.y);
        EXPECT_LE(turned().x, high.x);
        EXPECT_LE(turned().y, high.y);
        EXPECT_LT(heldOff(), 1) << "the first joint holds";
    }
}

TEST_F(MmdModelBuild, BodiesOfOneCollisionGroupIgnoreEachOtherAndSpringsGetTheHairSettings) {
    PmxModel model = ThreeParts();
    // Three bodies share group 1 and "c" alone is in group 2. The shapes and bones differ on
    // purpose, since only the group may decide who ignores whom.
    model.bodies = {{.name = "a", .bone = 0, .group = 1},
                    {.name = "b", .bone = 1, .group = 1, .shape = 1},
                    {.name = "c", .bone = 2, .group = 2, .shape = 2},
                    {.name = "d", .bone = 2, .group = 1, .shape = 2}};
    // The joint has the exact name of a bone, and that bone gets its spring although body "c" sets
    // no type. In the hair test above, the shoulder's body sets none either, but its joint is
    // named apart from the bone and makes no spring.
    model.joints = {{"hand", 1, 2}};
    const Ref<MMDModel> imported = Import(Save(model));
    ASSERT_TRUE(imported);
    std::map<std::string, Ref<Collider>> colliders;
    for (const Ref<Collider>& collider : imported->GetComponentsInChildren<Collider>(Inactive::Include))
        colliders[collider->GetName()] = collider;
    ASSERT_EQ(colliders.size(), 4u);
    const auto ignore = [&](std::string a, std::string b) {
        return colliders.at(a + "Collider")->IsIgnoringCollision(*colliders.at(b + "Collider"));
    };
    EXPECT_TRUE(ignore("a", "b"));
    // Ignoring has to hold from either side, so the same pair is asked both ways round.
    EXPECT_TRUE(ignore("b", "a"));
    EXPECT_TRUE(ignore("a", "d"));
    EXPECT_TRUE(ignore("b", "d"));
    EXPECT_FALSE(ignore("a", "c")) << "another group";
    EXPECT_FALSE(ignore("c", "d"));

    const Ref<SpringBone> spring = Bone(imported, "hand")->GetObject().GetComponent<SpringBone>();
    ASSERT_TRUE(spring);
    EXPECT_FLOAT_EQ(spring->settings.damping, 0.06f);
    EXPECT_FLOAT_EQ(spring->settings.stiffness, 0);
    EXPECT_FLOAT_EQ(spring->settings.inertia, 0.7f);
}

TEST_F(MmdModelBuild, AHumanoidGetsAnAvatarWithLevelArms) {
    PmxModel figure = HumanoidPmx();
    // Skin on an auxiliary bone belongs to its standard bone.
    figure.bones.push_back({"左足D", {1, 8, 0}, BoneIndex(figure, "センター")});
    figure.bones.push_back({"右ひじ袖", {-5, 13, 0}, BoneIndex(figure, "右ひじ")});
    // The last but one bone is "左足D" and the last is "右ひじ袖", so vertex 0 hangs on the first and
    // vertex 1 on the second.
    figure.vertices[0].bones[0] = static_cast<int>(figure.bones.size()) - 2;
    figure.vertices[1].bones[0] = static_cast<int>(figure.bones.size()) - 1;
    const Ref<MMDModel> model = Import(Save(figure));
    ASSERT_TRUE(model);
    const Ref<Transform> auxiliary = Bone(model, "左足D");
    EXPECT_EQ(model->Alt_OriginalBoneDictionary().at(auxiliary), Bone(model, "左足"));

    ASSERT_TRUE(MakeAvatar(model)) << "although \"上半身2\" is missing";
    const Mesh& mesh = *model->GetMesh();
    // Making the avatar rewrites the weights in the mesh itself: the vertices now name the
    // standard bones, by the same indexes as in the file.
    EXPECT_EQ(mesh.boneWeights[0].bones[0], BoneIndex(figure, "左足"));
    EXPECT_EQ(mesh.boneWeights[1].bones[0], BoneIndex(figure, "右ひじ"));

    for (const char* side : {"左", "右"}) {
        SCOPED_TRACE(side);
        const Vec3 arm =
            Bone(model, std::string(side) + "ひじ")->Position() - Bone(model, std::string(side) + "腕")->Position();
        EXPECT_NEAR(arm.y, 0, 1e-4f) << "level";
        // Levelling may only turn the arm. Its length has to stay at 0.32, which is 4 units of the
        // file.
        EXPECT_NEAR(Length(arm), 0.32f, 1e-4f);
        const Vec3 hand =
            Bone(model, std::string(side) + "中指１")->Position() - Bone(model, std::string(side) + "手首")->Position();
        EXPECT_NEAR(hand.y, 0, 1e-3f);
    }
    // The file has the right side at negative x, and the change of sign on import puts it at
    // positive x.
    EXPECT_GT((Bone(model, "右ひじ")->Position() - Bone(model, "右腕")->Position()).x, 0) << "the right arm along +x";

    const Ref<Animator> animator = model->GetObject().GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_TRUE(animator->IsHuman());
    EXPECT_EQ(animator->GetAvatar()->name, "FigureAvatar");
    EXPECT_EQ(animator->GetBone(HumanBone::LeftUpperArm), Bone(model, "左腕"));
    // The chest bone that could fill this place is missing from the figure. The place stays empty
    // and the avatar is made all the same.
    EXPECT_FALSE(animator->GetBone(HumanBone::UpperChest));
}

TEST_F(MmdModelBuild, AThumbIsTheTwoJointsThatMotionsKeyOnFiguresOfEitherFormat) {
    using enum HumanBone;
    struct Case {
        const char* file;
        std::vector<const char*> joints;    // The thumb's bones, from the hand outwards.
        std::vector<const char*> humanoid;  // What proximal, intermediate and distal find; "" for none.
    };
    // Both formats must end up with the same two bones, since motions are written for "親指１" and
    // "親指２". The distal place stays empty even where the file has three joints, because the extra
    // one sits at the root and not at the tip.
    const Case cases[] = {
        {"older.pmd", {"親指１", "親指２"}, {"親指１", "親指２", ""}},
        // The extra root joint stays as the hand holds it.
        {"newer.pmx", {"親指０", "親指１", "親指２"}, {"親指１", "親指２", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PmxModel figure = HumanoidPmx();
        AddThumbs(figure, c.joints);
        const std::filesystem::path file = folder / c.file;
        // The extension chooses the writer here and has to agree with it, so that the older format
        // is really read as such.
        WriteFile(file, std::string(c.file).ends_with(".pmd") ? WritePmd(figure) : WritePmx(figure));
        const Ref<MMDModel> model = Import(file);
        ASSERT_TRUE(model);
        ASSERT_TRUE(MakeAvatar(model));
        const Ref<Animator> animator = model->GetObject().GetComponent<Animator>();
        const HumanBone left[] = {LeftThumbProximal, LeftThumbIntermediate, LeftThumbDistal};
        const HumanBone right[] = {RightThumbProximal, RightThumbIntermediate, RightThumbDistal};
        for (int j = 0; j < 3; ++j) {
            const std::string expected = c.humanoid[j];
            EXPECT_EQ(animator->GetBone(left[j]), expected.empty() ? nullptr : Bone(model, "左" + expected)) << j;
            EXPECT_EQ(animator->GetBone(right[j]), expected.empty() ? nullptr : Bone(model, "右" + expected)) << j;
        }
    }
}

TEST_F(MmdModelBuild, ABoneThatClosesACircleOfParentsHangsUnderRoot) {
    PmxModel circle = ThreeParts();
    // The parents run root, hand, arm and back to root, so no bone of the three is a natural top.
    // The fourth bone names itself as its parent, which is the smallest circle possible.
    circle.bones = {{"root", {0, 0, 0}, 2}, {"arm", {1, 2, 0}, 0}, {"hand", {2, 2, 0}, 1}, {"self", {0, 0, 0}, 3}};
    const Ref<MMDModel> model = Import(Save(circle));
    ASSERT_TRUE(model);
    EXPECT_EQ(Bone(model, "self")->Parent(), model->ModelRootTransform());
    int underRoot = 0;
    for (const Ref<Transform>& bone : model->BoneTransforms()) {
        // Being a descendant of "Root" proves that the circle was opened and that no bone was left
        // hanging outside the model.
        EXPECT_TRUE(bone->IsChildOf(model->ModelRootTransform())) << bone->GetName();
        underRoot += bone->Parent() == model->ModelRootTransform();
    }
    // Cutting a circle of three in one place is enough: one bone moves to "Root" and the other two
    // stay below it.
    EXPECT_EQ(underRoot, 2) << "one bone of the circle, and the bone that was its own parent";
}

TEST_F(MmdModelBuild, TheBaseFaceOfTheOlderFormatMakesNoShape) {
    // Three vertices on one bone, one material, and the faces "base" (vertices 0 and 2) and "smile" (the base's
    // entry 1, so vertex 2); the file ends before its physics.
    FileBuilder f;
    f.Ascii("Pmd").F32(1.0f).Fixed("顔", 20).Fixed("", 256);
    f.I32(3);
    // Both bone slots name bone 0 and the first weight is 100 percent, so the whole vertex belongs
    // to the one bone.
    for (int i = 0; i < 3; ++i) f.Floats({float(i), 1, 0, 0, 1, 0, 0, 0}).U16(0).U16(0).U8(100).U8(0);
    f.I32(3).U16(0).U16(1).U16(2);
    f.I32(1).Floats({1, 1, 1, 1, 5, 0, 0, 0, 0, 0, 0}).U8(255).U8(0).I32(3).Fixed("", 20);
    // The parent is an unsigned 16-bit number, so 65535, with all its bits set, stands for no
    // parent.
    f.U16(1).Fixed("センター", 20).U16(65535).U16(0).U8(1).U16(0).Floats({0, 1, 0});
    f.U16(0);
    f.U16(2);
    // The base face lists places in the model, and the faces after it list movements against that
    // list. The base therefore has to be read to resolve "smile", although it makes no shape
    // itself.
    f.Fixed("base", 20).I32(2).U8(0).I32(0).Floats({0, 1, 0}).I32(2).Floats({2, 1, 0});
    f.Fixed("smile", 20).I32(1).U8(3).I32(1).Floats({0, 1, 0});
    f.U8(0).U8(0).I32(0);
    WriteFile(folder / "face.pmd", f.bytes);

    const Ref<MMDModel> model = Import(folder / "face.pmd");
    ASSERT_TRUE(model);
    const Mesh& mesh = *model->GetMesh();
    ASSERT_EQ(mesh.blendShapes.size(), 1u);
    EXPECT_EQ(mesh.blendShapes[0].name, "smile");
    // The movement of 1 upwards becomes 0.08. It has to reach vertex 2: taking the face's entry
    // for a vertex number would move vertex 1 instead.
    EXPECT_THAT(mesh.blendShapes[0].frames[0].positions[2], IsNear(Vec3{0, 0.08f, 0}));
    EXPECT_THAT(mesh.blendShapes[0].frames[0].positions[0], IsNear(Vec3{}));
}

TEST_F(MmdModelBuild, SkinOnAToeTipWithoutItsToeStaysOnTheTip) {
    PmxModel figure = HumanoidPmx();
    // The figure has this tip but no toe bone, so the standard bone that the tip would stand for
    // does not exist.
    figure.bones.push_back({"左足先EX", {1, 0, -1}, BoneIndex(figure, "左足首")});
    const int tip = static_cast<int>(figure.bones.size()) - 1;
    figure.vertices[0].bones[0] = tip;
    const Ref<MMDModel> model = Import(Save(figure));
    ASSERT_TRUE(model);
    ASSERT_TRUE(MakeAvatar(model)) << "toes are optional";
    // With no toe to take it over, the skin keeps its own bone. Moving it to a bone that was not
    // found would tear the vertex away from the foot.
    EXPECT_EQ(model->GetMesh()->boneWeights[0].bones[0], tip);
    const Ref<Animator> animator = model->GetObject().GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_FALSE(animator->GetBone(HumanBone::LeftToes));
}

TEST_F(MmdModelBuild, AHandPointsAlongItsArmByAnyLongFingerAndWithoutFingersKeepsItsTurn) {
    const struct {
        std::string finger;
        bool levelled;
    } kHands[] = {{"人指１", true}, {"小指１", true}, {"手先", false}};
    for (const auto& hand : kHands) {
        SCOPED_TRACE(hand.finger);
        PmxModel figure = HumanoidPmx();
        for (const char* side : {"左", "右"}) {
            // The finger bent 45 degrees down from the hand, so only a turn of the hand makes it level.
            PmxBone& finger = figure.bones.at(BoneIndex(figure, std::string(side) + "中指１"));
            const std::array<float, 3> wrist = figure.bones.at(BoneIndex(figure, std::string(side) + "手首")).position;
            // The fingers have to point away from the body on both sides, so the sign follows the
            // side on which the wrist lies.
            const float sign = wrist[0] > 0 ? 1.0f : -1.0f;
            // The new finger overwrites the middle finger in place and keeps its parent, so the
            // hand has exactly one child to point by and no bone index shifts. The offsets of 0.7
            // outwards and 0.7 down make the 45 degrees.
            finger = {std::string(side) + hand.finger, {wrist[0] + sign * 0.7f, wrist[1] - 0.7f, 0}, finger.parent};
        }
        const Ref<MMDModel> model = Import(Save(figure, hand.finger + ".pmx"));
        ASSERT_TRUE(model);
        ASSERT_TRUE(MakeAvatar(model));
        EXPECT_TRUE(model->GetObject().GetComponent<Animator>()->IsHuman());
        for (const char* side : {"左", "右"}) {
            SCOPED_TRACE(side);
            const Transform& wrist = *Bone(model, std::string(side) + "手首");
            const Vec3 pointing = Bone(model, std::string(side) + hand.finger)->Position() - wrist.Position();
            // Runs from the elbow to the wrist, the same way as `pointing` runs outwards, so a
            // hand in line with its arm gives a dot product near 1.
            const Vec3 arm = wrist.Position() - Bone(model, std::string(side) + "ひじ")->Position();
            if (hand.levelled) {
                EXPECT_NEAR(pointing.y, 0, 1e-3f);
                EXPECT_GT(Dot(Normalize(pointing), Normalize(arm)), 0.999f) << "along the arm";
            } else {
                EXPECT_THAT(wrist.LocalRotation().EulerAngles(), IsNear(Vec3{}, 1e-3f)) << "the hand kept its turn";
                // As modelled, the bone lies 0.7 x 0.08 = 0.056 below the wrist. "手先" is no finger
                // that the hand could be levelled by, so it must stay clearly below.
                EXPECT_LT(pointing.y, -0.01f);
            }
        }
    }
}

TEST_F(MmdModelBuild, ABoneNameThatComesTwiceIsTheShallowestBoneOfIt) {
    // Model ─┬─ A ─┬─ 首 (deep)      An accessory may repeat a bone's name further down; the figure's own bone is
    //        │     └─ 右腕 (first)   the one nearer the root, and of two as near, the one met first.
    //        ├─ B ─── 右腕
    //        └─ 首 (shallow)
    const Ref<SceneObject> model = SceneObject::Create("Model");
    const Ref<SceneObject> a = SceneObject::Create("A", model->GetTransform());
    SceneObject::Create("首", a->GetTransform());
    const Ref<SceneObject> firstArm = SceneObject::Create("右腕", a->GetTransform());
    const Ref<SceneObject> b = SceneObject::Create("B", model->GetTransform());
    SceneObject::Create("右腕", b->GetTransform());
    const Ref<SceneObject> neck = SceneObject::Create("首", model->GetTransform());

    // The search has to go level by level. Going down the branches would meet the "首" under A
    // first, although the figure's own lies right under the model.
    const auto bones = AvatarMaker::MakeHumanBoneDictionary(model->GetTransform());
    EXPECT_EQ(bones.at("首"), Ref<Transform>(neck->GetTransform()));
    EXPECT_EQ(bones.at("右腕"), Ref<Transform>(firstArm->GetTransform()));
    EXPECT_FALSE(bones.contains("A")) << "only MMD bone names are kept";
}

TEST_F(MmdModelBuild, AModelWithoutArmsGetsNoAvatar) {
    const Ref<MMDModel> model = Import(Save(ThreeParts()));
    AvatarMaker& maker = *model->GetObject().AddComponent<AvatarMaker>();
    maker.Prepare(model);
    // Levelling the arms needs arm bones, and missing ones are reported by an exception, which the
    // caller has to expect.
    EXPECT_THROW(maker.EnforceTPose(), Error);
    // The bones are called "root", "arm" and "hand", and none of these is an MMD bone name, so the
    // dictionary stays empty.
    EXPECT_TRUE(AvatarMaker::MakeHumanBoneDictionary(model->GetTransform()).empty());
}

}  // namespace
}  // namespace Kuvo3
