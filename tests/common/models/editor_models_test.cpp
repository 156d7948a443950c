/*
 * Tests the editor's singleton models as caches: the local file listing, the IK tables, the parsed
 * configuration, the post effects and the material list of the current model. Most cases fill a
 * model, change or break its source, and check whether the kept value stays or is replaced.
 */
#include "common/models/editor_models.h"

#include "common/models/data_model.h"
#include "common/models/layer_model.h"
#include "common/models/mod_model.h"
#include "platform/device/folders.h"
#include "platform/graphics/material.h"
#include "platform/io/files.h"
#include "platform/post/volume.h"
#include "platform/rendering/renderer.h"
#include "support/engine_test.h"

namespace KuvoLab {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using testing::SizeIs;

using EditorModels = Kuvo3::EngineTest;

TEST_F(EditorModels, TheLocalCacheIsListedByFolderWithItsOwnFilesUnderTheEmptyName) {
    const fs::path cache = DataFolder() / "file_cache";
    fs::create_directories(cache / "a" / "b");
    WriteFile(cache / "a" / "b" / "hat.kvb", "x");
    WriteFile(cache / "res.json", "[]");
    DataModel& model = DataModel::Instance();
    // A leftover entry that the scan has to drop, since the listing below must match exactly.
    model.localDict["stale"] = {};

    model.ScanLocalDir();

    // Keys are folder paths relative to the cache, built with fs::path so that the separator fits
    // the platform.
    EXPECT_THAT(model.localDict, ElementsAre(Pair("", ElementsAre(cache / "res.json")),
                                             Pair((fs::path("a") / "b").string(), ElementsAre(cache / "a/b/hat.kvb"))));
}

TEST_F(EditorModels, TheIkTablesAreReadOnceAndSplitTheirLists) {
    DataModel& model = DataModel::Instance();
    const fkconfig* arm = model.GetFkConfig("LeftArm");
    ASSERT_TRUE(arm);
    EXPECT_THAT(arm->paths, ElementsAre("LeftShoulder", "LeftArm", "LeftForeArm", "LeftHand"));
    EXPECT_FALSE(model.GetFkConfig("Tail"));
    const ikconfig* foot = model.GetIkConfig("LeftFoot");
    ASSERT_TRUE(foot);
    EXPECT_TRUE(foot->isIk);
    // Read from one text field of the table, these are already separate names.
    EXPECT_THAT(foot->extra_iks, ElementsAre("LeftLegBend", "LeftHeel", "LeftToe"));
    // Kept: a second look finds the same row.
    EXPECT_EQ(model.GetFkConfig("LeftArm"), arm);
}

TEST_F(EditorModels, AConfigurationThatDoesNotParseKeepsThePreviousOne) {
    DataModel& model = DataModel::Instance();
    EXPECT_EQ(model.GetConfigWithName("body_config"), "");
    model.SetConfigsData(R"({"body_config": "[1]"})");
    // The broken text must be rejected before the old table is touched: one error is logged and
    // body_config still answers [1].
    model.SetConfigsData("{not json");
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("配置解析异常")));
    EXPECT_EQ(model.GetConfigWithName("body_config"), "[1]");
    EXPECT_EQ(model.GetConfigWithName("head_config"), "");
}

TEST_F(EditorModels, AMissingEffectIsAddedSwitchedOffOnce) {
    // Without a Volume in the scene there is nothing to add the effect to, so the call throws. The
    // failure is not remembered, and the same call works once a Volume exists.
    EXPECT_THROW(RenderModel::Instance().GetVolumeComponet<Bloom>(), Error);
    const Ref<Volume> volume = SceneObject::Create("volume")->AddComponent<Volume>();
    RenderModel& model = RenderModel::Instance();
    Bloom& added = model.GetVolumeComponet<Bloom>();
    EXPECT_FALSE(added.active);
    // The same address shows that the second call finds the first effect instead of adding
    // another.
    EXPECT_EQ(&model.GetVolumeComponet<Bloom>(), &added);
    EXPECT_EQ(model.GetVolume(), volume);
}

TEST_F(EditorModels, TheCurrentModelIsTheFirstUnderRootWithItsMaterialsPlainMeshesFirst) {
    ModModel& model = ModModel::Instance();
    // With no object named root, both calls return an empty result and do not throw.
    EXPECT_FALSE(model.GetCurrentModel());
    EXPECT_FALSE(model.UpdateMatList());

    const Ref<SceneObject> root = SceneObject::Create("root");
    const Ref<SceneObject> figure = SceneObject::Create("figure", &root->GetTransform());
    // A second child of root, which must not be chosen.
    SceneObject::Create("second", &root->GetTransform());
    const auto material = [] { return MakeShared<Material>("Hidden/Copy"); };
    const Shared<Material> skin = material(), cloth = material(), hat = material();
    // The skinned body is created before the hat, yet the hat's material comes first in the list,
    // so plain meshes are gathered ahead of skinned ones whatever the order of creation.
    SceneObject::Create("body", &figure->GetTransform())->AddComponent<SkinnedMeshRenderer>()->materials = {skin,
                                                                                                            cloth};
    SceneObject::Create("hat", &figure->GetTransform())->AddComponent<MeshRenderer>()->materials = {hat};

    EXPECT_EQ(model.GetCurrentModel(), figure);
    EXPECT_THAT(model.GetMatList(), ElementsAre(hat, skin, cloth));
    // Kept until it is updated.
    figure->GetTransform().Find("hat")->GetObject().Destroy();
    RunFrames();
    // The hat is gone by now, but the kept list still holds its material until UpdateMatList
    // gathers again.
    EXPECT_THAT(model.GetMatList(), SizeIs(3));
    EXPECT_THAT(*model.UpdateMatList(), ElementsAre(skin, cloth));
}

}  // namespace
}  // namespace KuvoLab
