/*
 * Tests the wrappers around asset packages: textures looked up by name, the cache of open bundles,
 * and whole scenes that turn their parts into ArchiveScene objects. Packages are really written to
 * the data folder and opened again, while rooms are built in memory with a configuration text. For
 * a scene the order is fixed: set configs, call InitData, and later DeleteScene.
 */
#include "common/models/kuvo_assets.h"

#include "actor/asset/kuvo_asset.h"
#include "common/models/editor_models.h"
#include "core/world/ring.h"
#include "platform/assets/package_writer.h"
#include "platform/device/folders.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"
#include "platform/graphics/texture.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/scenes.h"
#include "scene/scene_models/archive_scene.h"
#include "support/engine_test.h"

namespace KuvoLab {
namespace {

/// A room with a chair and a table, each with a mesh, wrapped as a whole scene with that configuration.
Ref<KuvoFullScene> RoomWith(std::optional<std::string> configs) {
    const Ref<SceneObject> root = SceneObject::Create("room");
    for (const char* part : {"chair", "table"}) {
        const Ref<SceneObject> child = SceneObject::Create(part, &root->GetTransform());
        // Parts carry a mesh because the tests expect a MeshCollider on them after InitData.
        child->AddComponent<MeshRenderer>()->mesh = MakeShared<Mesh>();
    }
    const Ref<KuvoFullScene> scene = root->AddComponent<KuvoFullScene>();
    // Set before InitData, which reads the text to decide which parts become objects.
    scene->configs = std::move(configs);
    scene->InitData(nullptr);
    return scene;
}

// Counts the ArchiveScene components on one child, or on the root when the name is empty. Any
// other name must belong to an existing child, as the result is dereferenced directly.
int ArchivesOn(const KuvoFullScene& scene, const char* part) {
    const Ref<Transform> found = *part ? scene.GetTransform().Find(part) : Ref<Transform>(&scene.GetTransform());
    return static_cast<int>(found->GetObject().GetComponents<ArchiveScene>().size());
}

using KuvoAssets = Kuvo3::EngineTest;

/// A package of that name holding these pictures, opened from a file of the data folder.
Shared<KuvoAsset> PackageOf(const std::string& name, const std::vector<std::string>& pictures) {
    PackageWriter writer(name);
    for (size_t each = 0; each < pictures.size(); ++each) {
        // The width is the index plus one, so a test can tell from it which entry was returned.
        writer.Add(pictures[each],
                   MakeShared<Texture2D>(Image(static_cast<int>(each) + 1, 1, Color32{255, 0, 0, 255})));
    }
    const std::filesystem::path file = DataFolder() / (name + ".kvb");
    writer.Save(file);
    return KuvoAsset::LoadFromFile(file);
}

TEST_F(KuvoAssets, TheTextureIsTheFirstPictureWhoseNameContainsThePackageName) {
    // The widths tell the pictures apart: the first is 1 pixel wide, the second 2, the third 3.
    const KuvoTexture texture{PackageOf("main", {"icon.png", "xmain.png", "main.png"})};
    const Shared<Texture> found = texture.GetTexture2D();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Width(), 2);
    EXPECT_FALSE(KuvoTexture{PackageOf("sky", {"icon.png"})}.GetTexture2D());
}

TEST_F(KuvoAssets, TheMainItemIsLoadedByItsSuffixAsTheTypeAskedFor) {
    const KuvoTexture texture{PackageOf("wall", {"wall.png.bak", "wall.png", "wall.tga"})};
    const Shared<Texture2D> found = texture.GetMainTexture<Texture2D>(".tga");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Width(), 3);
    // Width 1 is wall.png.bak: the name has to contain wall.png, not end with it, and the earlier
    // entry wins over wall.png itself.
    EXPECT_EQ(texture.GetMainTexture<Texture2D>(".png")->Width(), 1);
    EXPECT_FALSE(texture.GetMainTexture<Texture2D>(".jpg"));
    // An item of another type throws, whereas a missing item or a wrapper without a package gives
    // null.
    EXPECT_THROW(texture.GetMainTexture<Material>(".tga"), Error);
    EXPECT_FALSE(KuvoTexture{}.GetMainTexture<Texture2D>(".png"));
}

TEST_F(KuvoAssets, AKeptPackageIsFoundAndAnOpenOneIsFoundWithoutBeingKept) {
    ResModel& model = ResModel::Instance();
    const Shared<KuvoAsset> open = PackageOf("hat", {"hat.png"});
    EXPECT_EQ(model.GetAssetBundle(open->bundle->GetName()), open->bundle);
    // Finding an open bundle must not put it in the cache; SetAssetBundle does that explicitly.
    EXPECT_TRUE(model._cacheBundle.empty());
    model.SetAssetBundle(open->bundle);
    EXPECT_EQ(model._cacheBundle.size(), 1u);
    model.RemoveAssetBundle(open->bundle->GetName());
    EXPECT_TRUE(model._cacheBundle.empty());
    EXPECT_FALSE(model.GetAssetBundle("nothing"));
}

TEST_F(KuvoAssets, AWholeSceneMakesObjectsOfItsMovablePartsOrElseOfItself) {
    // The room has no lamp, so that name is passed over while the chair and the table on either
    // side of it still become objects.
    const Ref<KuvoFullScene> listed =
        RoomWith(R"({"config": {"movable": {"val": "chair,lamp,table"}, "light": {"val": "warm"}}})");
    for (const char* part : {"chair", "table"}) {
        const Ref<Transform> child = listed->GetTransform().Find(part);
        EXPECT_TRUE(child->GetObject().GetComponent<ArchiveScene>()) << part;
        EXPECT_TRUE(child->GetObject().GetComponent<MeshCollider>()) << part;
    }
    // Since the configuration lists movable parts, the room itself does not become an object.
    EXPECT_FALSE(listed->GetComponent<ArchiveScene>());
    EXPECT_EQ(listed->config.at("light").at("val"), "warm");

    // A text that is no configuration is logged and counts as none.
    for (const std::optional<std::string>& configs : {std::optional<std::string>(), std::optional<std::string>("{}"),
                                                      std::optional<std::string>("{\"config\": 3")}) {
        const Ref<KuvoFullScene> whole = RoomWith(configs);
        EXPECT_TRUE(whole->GetComponent<ArchiveScene>()) << configs.value_or("none");
        EXPECT_FALSE(whole->GetTransform().Find("chair")->GetObject().GetComponent<ArchiveScene>());
        // The parts get colliders even when the room is the one object.
        EXPECT_TRUE(whole->GetTransform().Find("chair")->GetObject().GetComponent<MeshCollider>());
    }
    // One error in all, from the third text, which is cut off. A missing text and an empty object
    // are accepted silently.
    EXPECT_THAT(TakeErrors(),
                testing::ElementsAre(testing::HasSubstr("The configuration of the scene room cannot be read")));
    // Two from the listed room, chair and table, plus one for each of the three whole rooms.
    EXPECT_EQ(Ring::Get().Collect<ArchiveScene>().size(), 5u);

    // The engine scene that the wrapper joined is the user's, and stays with everything else in it.
    const Ref<SceneObject> other = SceneObject::Create("lamp");
    listed->DeleteScene();
    RunFrames();
    EXPECT_FALSE(listed);
    EXPECT_TRUE(other);
}

TEST_F(KuvoAssets, EmptyAndRepeatedMovableNamesMakeNoObjects) {
    struct Case {
        const char* configs;
        int room, chair, table;
    };
    // A movable entry that is present but empty, or has no val, yields no object at all: the
    // fallback to the room itself is for configurations without the entry. In the last row chair
    // is named three times and still gets a single ArchiveScene.
    for (const Case& each : std::initializer_list<Case>{
             {R"({"config": {"movable": {"val": "chair,"}}})", 0, 1, 0},
             {R"({"config": {"movable": {"val": "chair,,table"}}})", 0, 1, 1},
             {R"({"config": {"movable": {"val": ""}}})", 0, 0, 0},
             {R"({"config": {"movable": {}}})", 0, 0, 0},
             {R"({"config": {"movable": {"val": "chair,chair,table,chair"}}})", 0, 1, 1},
         }) {
        const Ref<KuvoFullScene> scene = RoomWith(each.configs);
        EXPECT_EQ(ArchivesOn(*scene, ""), each.room) << each.configs;
        EXPECT_EQ(ArchivesOn(*scene, "chair"), each.chair) << each.configs;
        EXPECT_EQ(ArchivesOn(*scene, "table"), each.table) << each.configs;
        // Removed at once, so that no room is left over when the next case builds its own.
        scene->GetObject().DestroyNow();
    }
}

TEST_F(KuvoAssets, APackageSceneLoadedBesideTheUsersIsUnloadedWithTheWrapper) {
    Scenes::Register("Package room", [] {
        const Ref<SceneObject> root = SceneObject::Create("room");
        SceneObject::Create("chair", &root->GetTransform());
        SceneObject::Create("poster");
    });
    // Loaded additively, the package scene stands beside the active one, which stays loaded.
    Scenes::Load("Package room", LoadMode::Additive);
    RunFrames();
    const Ref<SceneObject> poster = SceneObject::Find("poster");
    const Ref<SceneObject> room = SceneObject::Find("room");
    ASSERT_TRUE(room && poster);
    // Created after the load, it belongs to the user's scene and must outlive the unloading.
    const Ref<SceneObject> users = SceneObject::Create("user's lamp");

    const Ref<KuvoFullScene> scene = room->AddComponent<KuvoFullScene>();
    scene->InitData(nullptr);
    // InitData has noted the name of the engine scene in which the room stands, and DeleteScene
    // unloads that scene.
    EXPECT_EQ(scene->mainScene, "Package room");
    scene->DeleteScene();
    RunFrames();
    EXPECT_FALSE(room);
    // The poster is no child of the room, so its end shows that the whole package scene went and
    // not just the room.
    EXPECT_FALSE(poster);
    EXPECT_TRUE(users);
    EXPECT_EQ(Scenes::LoadedNames(), std::vector<std::string>{Scenes::ActiveName()});
}

}  // namespace
}  // namespace KuvoLab
