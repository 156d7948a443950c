#include "common/models/kuvo_assets.h"

#include "actor/asset/kuvo_asset.h"
#include "common/models/editor_models.h"
#include "core/world/ring.h"
#include "platform/assets/package_writer.h"
#include "platform/device/folders.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "scene/scene_models/archive_scene.h"
#include "support/engine_test.h"

namespace KuvoLab {
namespace {

using KuvoAssets = Kuvo3::EngineTest;

/// A package of that name holding these pictures, opened from a file of the data folder.
Shared<KuvoAsset> PackageOf(const std::string& name, const std::vector<std::string>& pictures) {
    PackageWriter writer(name);
    for (size_t each = 0; each < pictures.size(); ++each) {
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

TEST_F(KuvoAssets, AKeptPackageIsFoundAndAnOpenOneIsFoundWithoutBeingKept) {
    ResModel& model = ResModel::Instance();
    const Shared<KuvoAsset> open = PackageOf("hat", {"hat.png"});
    EXPECT_EQ(model.GetAssetBundle(open->bundle->GetName()), open->bundle);
    EXPECT_TRUE(model._cacheBundle.empty());
    model.SetAssetBundle(open->bundle);
    EXPECT_EQ(model._cacheBundle.size(), 1u);
    model.RemoveAssetBundle(open->bundle->GetName());
    EXPECT_TRUE(model._cacheBundle.empty());
    EXPECT_FALSE(model.GetAssetBundle("nothing"));
}

TEST_F(KuvoAssets, AWholeSceneMakesObjectsOfItsMovablePartsOrElseOfItself) {
    const auto build = [](std::optional<std::string> configs) {
        const Ref<SceneObject> root = SceneObject::Create("room");
        for (const char* part : {"chair", "table"}) {
            const Ref<SceneObject> child = SceneObject::Create(part, &root->GetTransform());
            child->AddComponent<MeshRenderer>()->mesh = MakeShared<Mesh>();
        }
        const Ref<KuvoFullScene> scene = root->AddComponent<KuvoFullScene>();
        scene->configs = std::move(configs);
        scene->InitData(nullptr);
        return scene;
    };
    const Ref<KuvoFullScene> listed =
        build(R"({"config": {"movable": {"val": "chair,lamp,table"}, "light": {"val": "warm"}}})");
    for (const char* part : {"chair", "table"}) {
        const Ref<Transform> child = listed->GetTransform().Find(part);
        EXPECT_TRUE(child->GetObject().GetComponent<ArchiveScene>()) << part;
        EXPECT_TRUE(child->GetObject().GetComponent<MeshCollider>()) << part;
    }
    EXPECT_FALSE(listed->GetComponent<ArchiveScene>());
    EXPECT_EQ(listed->config.at("light").at("val"), "warm");

    for (const std::optional<std::string>& configs : {std::optional<std::string>(), std::optional<std::string>("{}")}) {
        const Ref<KuvoFullScene> whole = build(configs);
        EXPECT_TRUE(whole->GetComponent<ArchiveScene>());
        EXPECT_FALSE(whole->GetTransform().Find("chair")->GetObject().GetComponent<ArchiveScene>());
    }
    EXPECT_EQ(Ring::Get().Collect<ArchiveScene>().size(), 4u);

    // The engine scene that the wrapper joined is the user's, and stays with everything else in it.
    const Ref<SceneObject> other = SceneObject::Create("lamp");
    listed->DeleteScene();
    RunFrames();
    EXPECT_FALSE(listed);
    EXPECT_TRUE(other);
}

}  // namespace
}  // namespace KuvoLab
