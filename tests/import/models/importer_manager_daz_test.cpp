/*
 * Follows a clothing model from the load request to the SKIN_CLOTH events that hand it to actors.
 * The fixture listens for that event and notes each hand-over, while cacheGameobject in
 * ImoprterModel keeps the loaded model for later requests. The first request is served in a later
 * frame, and a repeated one gets copies at once. The targets are the actor being edited in one
 * test and the selected actors in another.
 */
#include <gtest/gtest.h>

#include "actor/cloth/cloth_com.h"
#include "actor/editing/edit_mode_com.h"
#include "core/events/event_manager.h"
#include "importer_client.h"
#include "platform/model_import/model_files.h"
#include "support/actor_test.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

/// Clothing files handed to the actor being edited, as the wardrobe asks for them.
class DazClothing : public ActorTest {
protected:
    struct Handed {
        IMPORT_ASSET_TYPE type;
        Ref<ClothCom> target;
        Ref<SceneObject> model;
    };

    // The registration holds a pointer to this fixture, so the destructor has to remove it with
    // the same event, object and method.
    DazClothing() { EventManager::AddEventListener(SkinEvent::SKIN_CLOTH, this, &DazClothing::OnSkinCloth); }
    ~DazClothing() override {
        EventManager::RemoveEventListener(SkinEvent::SKIN_CLOTH, this, &DazClothing::OnSkinCloth);
        // The cache belongs to a singleton. An entry left in it would reach the next test and end
        // its wait before anything had loaded.
        ImoprterModel::Instance().ClearCache(false);
    }

    void OnSkinCloth(const IMPORT_ASSET_TYPE& type, const Ref<ClothCom>& target, const Ref<SceneObject>& model) {
        handed.push_back({type, target, model});
    }

    ImportAsset Clothing() {
        // A single triangle is enough for a file that really loads. The asset returned below is
        // also what the cache entry is compared with.
        platform::test::Write(dataFolder / "skirt" / "skirt.obj", platform::test::ObjTriangle());
        return {.asset_type = IMPORT_ASSET_TYPE::daz_cloth,
                .filePath = (dataFolder / "skirt" / "skirt.obj").string(),
                .fileName = "skirt.obj"};
    }

    /// Frames until the asynchronous load has kept its model.
    void AwaitCache() {
        // This only waits if the cache is empty when it is called, since an older entry satisfies
        // the condition at once.
        RunUntil([] { return !ImoprterModel::Instance().cacheGameobject.empty(); }, "the clothing model");
    }

    Ref<ImporterManager> manager = test::AddImporterManager();
    std::vector<Handed> handed;
};

TEST_F(DazClothing, TheFirstRequestLoadsTheModelAndLaterOnesGetCopiesOfIt) {
    ArchiveActor& actor = AddActor();
    if (!actor.clothCom) actor.AddClothCom();
    World::Com<EditModeCom>()->curActor = actor;
    const ImportAsset skirt = Clothing();

    EventManager::Post(ImportEvent::LOAD_ASSETS, skirt.asset_type, skirt);
    EXPECT_TRUE(handed.empty()) << "the first load is handed over in a later frame";
    AwaitCache();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].type, IMPORT_ASSET_TYPE::daz_cloth);
    EXPECT_EQ(handed[0].target, actor.clothCom);
    ASSERT_TRUE(handed[0].model);
    EXPECT_EQ(handed[0].model->name, "skirt");

    // The loaded object itself went to the first request, so this one must receive a different
    // object, recognisable by the (Clone) in its name.
    EventManager::Post(ImportEvent::LOAD_ASSETS, skirt.asset_type, skirt);
    ASSERT_EQ(handed.size(), 2u) << "a kept model is copied at once";
    EXPECT_EQ(handed[1].target, actor.clothCom);
    EXPECT_NE(handed[1].model, handed[0].model);
    EXPECT_EQ(handed[1].model->name, "skirt(Clone)");
}

TEST_F(DazClothing, EverySelectedActorGetsTheLoadedModelAndThenACopyOfItsOwn) {
    ArchiveActor& first = AddActor();
    ArchiveActor& second = AddActor();
    for (ArchiveActor* actor : {&first, &second}) {
        if (!actor->clothCom) actor->AddClothCom();
    }
    // The second actor is listed ahead of the first, against the order of creation, so the order
    // of the hand-overs checked below reflects the selection.
    World::Com<ObjSelectCom>()->selectTranList = {MakeShared<ObjTranInfo>(second.GetTransform(), ObjType::Actor),
                                                  MakeShared<ObjTranInfo>(first.GetTransform(), ObjType::Actor)};
    const ImportAsset skirt = Clothing();

    ImporterManager::LoadDazFBX(skirt);
    AwaitCache();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].target, second.clothCom);
    EXPECT_EQ(handed[1].target, first.clothCom);
    // On the first load both actors are handed the very same object; separate copies start with
    // the next request.
    EXPECT_EQ(handed[0].model, handed[1].model);

    ImporterManager::LoadDazFBX(skirt);
    ASSERT_EQ(handed.size(), 4u);
    EXPECT_EQ(handed[2].target, second.clothCom);
    EXPECT_EQ(handed[3].target, first.clothCom);
    EXPECT_NE(handed[2].model, handed[3].model);
    EXPECT_NE(handed[2].model, handed[0].model);
    // The entries refer to transforms of this test's actors, so they are dropped before the test
    // ends.
    World::Com<ObjSelectCom>()->selectTranList.clear();
}

TEST_F(DazClothing, WithoutATargetTheModelIsStillLoadedAndKept) {
    World::Com<EditModeCom>()->curActor = nullptr;
    const ImportAsset skirt = Clothing();
    ImporterManager::LoadDazFBX(skirt);
    AwaitCache();
    EXPECT_TRUE(handed.empty());
    // Bound by reference, so the checks below see the cache itself change as entries come and go.
    const auto& cache = ImoprterModel::Instance().cacheGameobject;
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache[0].first, skirt);
    EXPECT_TRUE(cache[0].second);

    // A kept model that was destroyed since is loaded afresh.
    cache[0].second->DestroyNow();
    ImporterManager::LoadDazFBX(skirt);
    // The stale entry goes as soon as the request is made, before the new load is done. That is
    // also what makes the wait below wait.
    EXPECT_TRUE(cache.empty());
    AwaitCache();
    ASSERT_EQ(cache.size(), 1u);
    // A reference of its own is needed, because the cache entry through which the object is
    // reached is about to disappear.
    const Ref<SceneObject> kept = cache[0].second;
    EXPECT_TRUE(kept);

    // The wardrobe's clearing forgets the kept model and leaves it in the scene.
    EventManager::Post(SkinEvent::CLEAR_CACHE);
    EXPECT_TRUE(cache.empty());
    EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace Kuvo3
