#include "import/mmd/manager/mmd_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actor/rig/fk/fk_bone.h"
#include "core/boot/boot.h"
#include "core/events/event_manager.h"
#include "core/scenes/scene_com.h"
#include "core/world/world.h"
#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/manager/toon_character_controller.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/zip.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Preset = MMDManager::ToonSurfaceTypePreset;
namespace fs = std::filesystem;

TEST(ToonSurfaceTypes, FollowTheShaderNameAndQueue) {
    struct Case {
        std::string_view shader;
        int queue;
        Preset preset;
    };
    constexpr Case kCases[] = {
        {"VRM/UnlitTexture", 2000, Preset::Opaque},
        {"VRM/UnlitTexture", 3000, Preset::TransparentQueueTransparent_ZWrite},
        {"VRM/UnlitTransparentZWrite", 3000, Preset::Transparent},
        {"VRM/UnlitTransparentZWrite", 2000, Preset::Transparent_ZWrite},
        {"Toon/Outline", 2000, Preset::Opaque_Outline},
        {"Toon/CutoutOutline", 3000, Preset::CutoutTransparentQueueTransparent_ZWrite_Outline},
        {"Toon/Cutout", 3000, Preset::CutoutOpaque},
        {"Toon/OverlayCutout", 2500, Preset::CutoutTransparentQueueTransparent_ZWrite},
        {"Toon/transparent", 2000, Preset::Opaque},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(MMDManager::ChooseSurfaceType(c.shader, c.queue), c.preset) << c.shader << " " << c.queue;
    }
}

TEST(ToonMaterialClasses, GoByKeywordsInTheName) {
    struct Case {
        std::string_view name;
        bool face, skin, eye;
    };
    constexpr Case kCases[] = {
        {"Face_skin", true, true, false}, {"mouth.hada", false, true, false}, {"brown_eye", false, false, true},
        {"body", false, true, false},     {"eye_white", true, false, true},   {"SurfaceEye", false, true, true},
        {"coat", false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MMDManager::IsFaceMaterial(c.name), c.face);
        EXPECT_EQ(MMDManager::IsSkinMaterial(c.name), c.skin);
        EXPECT_EQ(MMDManager::IsEyeMaterial(c.name), c.eye);
    }
}

class MMDToonSetup : public EngineTest {
protected:
    static Shared<Material> Unlit(std::string name, std::string_view shader = "VRM/UnlitTexture") {
        const auto material = MakeShared<Material>(shader);
        material->name = std::move(name);
        return material;
    }
};

TEST_F(MMDToonSetup, SwitchesEveryMaterialButTheBoneHandles) {
    const Ref<SceneObject> character = SceneObject::Create("character");
    const auto texture = MakeShared<Texture2D>(Image(2, 2, {10, 20, 30, 255}));
    const Shared<Material> face = Unlit("Face_skin", "VRM/UnlitTransparentZWrite");
    face->SetTexture("_MainTex", texture);
    face->SetColor("_Color", {0.5f, 0.25f, 1, 1});
    const Shared<Material> shared = Unlit("body");
    const Ref<MeshRenderer> body =
        SceneObject::Create("body", &character->GetTransform())->AddComponent<MeshRenderer>();
    body->materials = {face, shared, nullptr};
    const Ref<MeshRenderer> other =
        SceneObject::Create("hair", &character->GetTransform())->AddComponent<MeshRenderer>();
    other->materials = {shared};
    const Ref<SceneObject> handle = SceneObject::Create("handle", &character->GetTransform());
    handle->AddComponent<FKBone>();
    const Shared<Material> handleLook = Unlit("eye handle");
    handle->AddComponent<MeshRenderer>()->materials = {handleLook};

    const Ref<ToonCharacterController> toon = character->AddComponent<ToonCharacterController>();
    MMDManager::AutoSetupCharacterGameObject(toon.Get());

    EXPECT_EQ(face->GetShader()->name, "Kuvo/Toon");
    EXPECT_EQ(face->GetTexture("_BaseMap"), texture);
    EXPECT_THAT(face->GetColor("_BaseColor").RGBA(), IsNear(Vec4{0.5f, 0.25f, 1, 1})) << "the colour is kept";
    EXPECT_FLOAT_EQ(face->GetFloat("_SurfaceTypePreset"), static_cast<float>(Preset::Transparent))
        << "a see-through shader in queue 3000";
    EXPECT_FLOAT_EQ(face->GetFloat("_IsFace"), 1);
    EXPECT_TRUE(face->HasKeyword("_ISFACE"));
    EXPECT_FLOAT_EQ(face->GetFloat("_IsSkin"), 1);

    // A material of two renderers is set up twice, and the second time finds it on the toon shader already.
    EXPECT_EQ(shared->GetShader()->name, "Kuvo/Toon");
    EXPECT_FLOAT_EQ(shared->GetFloat("_SurfaceTypePreset"), static_cast<float>(Preset::Opaque));
    EXPECT_FLOAT_EQ(shared->GetFloat("_IsFace"), 0);

    EXPECT_EQ(handleLook->GetShader()->name, "VRM/UnlitTexture");
    EXPECT_EQ(toon->pendingRefreshCount, 2);
    RunFrames(3);
    EXPECT_EQ(toon->pendingRefreshCount, 0);

    MMDManager::AutoSetupCharacterGameObject(nullptr);
}

TEST_F(MMDToonSetup, TheRimLightSwitchWinsOverTheMaterials) {
    const Ref<SceneObject> character = SceneObject::Create("character");
    const Ref<MeshRenderer> renderer = character->AddComponent<MeshRenderer>();
    renderer->materials = {Unlit("coat")};
    const Ref<ToonCharacterController> toon = character->AddComponent<ToonCharacterController>();
    MMDManager::AutoSetupCharacterGameObject(toon.Get());
    toon->enableRimLight = false;
    RunFrames(2);
    EXPECT_FLOAT_EQ(renderer->overrides.GetFloat("_PerMaterialEnableDepthTextureRimLightAndShadow"), 0);
    toon->enableRimLight = true;
    toon->pendingRefreshCount = 1;
    RunFrames(2);
    EXPECT_FALSE(renderer->overrides.Find("_PerMaterialEnableDepthTextureRimLightAndShadow"));
    EXPECT_FLOAT_EQ(renderer->materials[0]->GetFloat("_PerMaterialEnableDepthTextureRimLightAndShadow"), 1);
}

/// The MMD menu's imports into the device cache, with picked files from a folder of the test's own.
class MMDCache : public EngineTest {
protected:
    MMDCache() {
        fs::create_directories(picked);
        // On the editor's client object, which outlasts scene loads.
        const Ref<SceneObject> client = SceneObject::Create("client");
        client->KeepAcrossSceneLoads();
        manager = client->AddComponent<MMDManager>();
        manager->BindEvent();
        EventManager::AddEventListener(MMDEvent::REFRESH_MMD_VIEW, this, [this] { ++refreshes; });
    }
    ~MMDCache() override {
        EventManager::RemoveEventListener(MMDEvent::REFRESH_MMD_VIEW, this, [this] { ++refreshes; });
    }

    fs::path Zip(const std::string& name, const std::vector<std::string>& entries) {
        ZipWriter writer;
        for (const std::string& entry : entries) writer.AddFile(entry, std::string_view("model"));
        writer.Save(picked / name);
        return picked / name;
    }

    fs::path File(const std::string& name) {
        WriteFile(picked / name, AsBytes("data"));
        return picked / name;
    }

    static std::vector<std::string> Names(const std::vector<MMDNode>& nodes) {
        std::vector<std::string> names;
        for (const MMDNode& node : nodes) names.push_back(node.modelName);
        return names;
    }

    KuvoLab::MMDModel& cache = KuvoLab::MMDModel::Instance();
    fs::path picked = dataFolder.Path() / "picked";
    Ref<MMDManager> manager;
    int refreshes = 0;
};

TEST_F(MMDCache, UnpacksModelsIntoFoldersNamedAfterTheirModel) {
    EXPECT_THAT(cache.GetModelList(), IsEmpty());
    manager->ImportModelFile(Zip("a.zip", {"a/a.pmx", "a/tex.png"}));
    manager->ImportModelFile(Zip("pack.zip", {"x.pmx", "../evil.pmx"}));
    EXPECT_EQ(refreshes, 2);
    const std::vector<MMDNode> models = cache.GetModelList();
    ASSERT_EQ(models.size(), 2u);
    const auto a = std::ranges::find(models, std::string("a"), &MMDNode::modelName);
    ASSERT_NE(a, models.end());
    EXPECT_EQ(fs::path(a->modelPath), KuvoLab::MMDModel::MMD_PATH() / "a/a/a.pmx");
    EXPECT_EQ(fs::path(*a->modelDir), KuvoLab::MMDModel::MMD_PATH() / "a");
    EXPECT_TRUE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "x/x.pmx")) << "named after its model";
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "evil.pmx"));
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH().parent_path().parent_path() / "evil.pmx"));

    manager->DeletePMD(*a);
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "a"));
    EXPECT_THAT(Names(cache.GetModelList()), ElementsAre("x"));
    manager->DeletePMD({"root", "", DataFolder().string()});
    EXPECT_TRUE(fs::exists(KuvoLab::MMDModel::MMD_PATH() / "x")) << "only a model folder is ever removed";
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("no model of the cache")));
}

TEST_F(MMDCache, RefusesArchivesThatNameNoFolderOfTheirOwn) {
    for (const char* name : {"..zip", "...zip"}) {
        SCOPED_TRACE(name);
        manager->ImportModelFile(Zip(name, {"x.pmx"}));
        EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("names no folder")));
    }
    manager->ImportModelFile(File("model.pmx"));
    manager->ImportModelFile(File("broken.zip"));
    EXPECT_THAT(TakeErrors(), testing::SizeIs(1)) << "a broken archive";
    EXPECT_EQ(refreshes, 0);
    EXPECT_THAT(cache.GetModelList(), IsEmpty());
    EXPECT_FALSE(fs::exists(KuvoLab::MMDModel::MMD_PATH().parent_path() / "x.pmx"));
}

TEST_F(MMDCache, CopiesMotionsAndSoundsOnceAndListsThemInAnyCase) {
    manager->ImportFlatFile(File("dance.VMD"), KuvoLab::MMDModel::VMD_PATH(), true);
    manager->ImportFlatFile(File("notes.txt"), KuvoLab::MMDModel::VMD_PATH(), true);
    manager->ImportFlatFile(File("song.MP3"), KuvoLab::MMDModel::MMD_VOICE_PATH(), false);
    EXPECT_EQ(refreshes, 3);
    const std::vector<MMDNode> motions = cache.GetVMDList();
    EXPECT_THAT(Names(motions), ElementsAre("dance.VMD"));
    EXPECT_FALSE(motions[0].modelDir);
    EXPECT_THAT(Names(cache.GetMMDVoiceList()), ElementsAre("song.MP3"));
    EXPECT_THAT(cache.GetCamVMDList(), IsEmpty());

    WriteFile(picked / "dance.VMD", AsBytes("newer"));
    manager->ImportFlatFile(picked / "dance.VMD", KuvoLab::MMDModel::VMD_PATH(), true);
    EXPECT_THAT(TakeErrors(), testing::SizeIs(1));
    EXPECT_EQ(ReadTextFile(KuvoLab::MMDModel::VMD_PATH() / "dance.VMD"), "data") << "kept";

    EventManager::Post(MMDEvent::DELETE_VMD, motions[0]);
    EXPECT_THAT(cache.GetVMDList(), IsEmpty());
    EXPECT_EQ(refreshes, 4);
}

TEST_F(MMDCache, DeletingACameraMotionPutsTheCameraBackUnlessTheSceneHasChanged) {
    const auto loadScene = [this] {
        World::Com<SceneCom>()->LoadSceneSync(std::string(kDefaultScene));
        RunUntil([] { return !World::Com<SceneCom>()->IsLoading(); });
    };
    loadScene();
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    ASSERT_TRUE(camera);
    Transform& view = camera->GetTransform();
    const Ref<Transform> home = view.Parent();
    const MMDNode motion{"cam.vmd", (KuvoLab::MMDModel::CAM_VMD_PATH() / "cam.vmd").string(), std::nullopt};
    const auto loadUnder = [&](Ref<Transform> parent, Vec3 position) {
        view.SetParent(parent, Keep::World);
        view.SetPosition(position);
        manager->LoadCamVMD(motion);
        EXPECT_THAT(TakeErrors(), ElementsAre("目前必须先有角色"));
        view.SetParent(home, Keep::World);
        view.SetPosition({0, 5, 5});
    };

    const Ref<SceneObject> stand = SceneObject::Create("stand");
    loadUnder(&stand->GetTransform(), {1, 2, 3});
    manager->DeleteCamVMD(motion);
    EXPECT_EQ(view.Parent(), &stand->GetTransform());
    EXPECT_THAT(view.Position(), IsNear(Vec3{1, 2, 3}));

    // A new scene forgets the placement along with the stand.
    view.SetParent(home, Keep::World);
    loadScene();
    EXPECT_FALSE(stand);
    Transform& newView = World::Com<LayerCom>()->cameraMain()->GetTransform();
    const Ref<Transform> newHome = newView.Parent();
    const Vec3 placed = newView.Position();
    manager->DeleteCamVMD(motion);
    EXPECT_EQ(newView.Parent(), newHome);
    EXPECT_THAT(newView.Position(), IsNear(placed));
}

}  // namespace
}  // namespace Kuvo3
