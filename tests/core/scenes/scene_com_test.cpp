/*
 * Checks the service that loads scenes and the templates it saves and reads. A load tells its pre
 * listeners at once and finishes over the next frames, when the old entities are gone, the fin
 * listeners run and then the caller's callback. Further loads wait for their turn. Templates are
 * files below one root folder, kept in memory once read.
 */
#include "core/scenes/scene_com.h"

#include "core/boot/boot.h"
#include "core/undo/oper_stack_com.h"
#include "messages/ordered_map.h"
#include "platform/io/files.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

class SceneService : public EngineTest {
protected:
    void Load(std::string name, std::string label) {
        // The label is captured by value because the callback runs frames later, when the
        // parameter no longer exists.
        scenes->LoadSceneSync(std::move(name), [this, label] { events.push_back(label); });
    }
    void RecordEvents() {
        scenes->preLoadScene.Add([this](const std::string&) { events.push_back("pre"); });
        scenes->finLoadScene.Add([this](const std::string&) { events.push_back("fin"); });
    }

    const std::string stage{kDefaultScene};
    Ref<SceneCom> scenes = World::Com<SceneCom>();
    std::vector<std::string> events;
};

TEST_F(SceneService, ALoadReplacesTheEntitiesAndKeepsTheServicesThoughListenersFail) {
    const Ref<GoEntity> old = Ring::Get().AddGoEntity();
    const Ref<OperStackCom> history = World::Com<OperStackCom>();
    // Blocking is state inside the history service, so finding it still set after the load shows
    // that the same service lived on.
    Send<pb::BlockOperStack>(R"({"on": true})");
    const auto fail = [](const std::string&) { throw Error("a bad listener"); };
    scenes->preLoadScene.Add(fail);
    scenes->finLoadScene.Add(fail);
    // Recorded after the failing listeners were added, so "pre" and "fin" appear only if a throw
    // does not stop the listeners behind it.
    RecordEvents();
    scenes->finLoadScene.Add([&](const std::string&) {
        // The reference turns false once its entity is destroyed, which must have happened before
        // the fin listeners run.
        EXPECT_FALSE(old);
        const auto entities = Ring::Get().GetGoEntities();
        EXPECT_EQ(std::ranges::count(entities, "Global Volume", [](auto entity) { return entity->GetName(); }), 1);
    });

    Load(stage, "done");
    EXPECT_THAT(events, ElementsAre("pre"));
    RunFrames(2);
    EXPECT_THAT(events, ElementsAre("pre", "fin", "done"));
    EXPECT_TRUE(history->IsBlocking());
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("a bad listener"), HasSubstr("a bad listener")));
}

TEST_F(SceneService, ACommandDuringALoadCannotTakeAnIdOfTheNextScene) {
    struct Maker final : Component {
        void Make() { Ring::Get().AddGoEntity(SceneObject::Create("Early"), 1); }
    };
    // The component sits on the world's own object and not on a scene entity, so that it can still
    // answer the command while a scene is replaced.
    const Ref<Maker> maker = World::Get().GetObject().AddComponent<Maker>();
    ListenForCommand(pb::Command::KeyFrame, MakeCommandHandler(maker.Get(), &Maker::Make));

    scenes->LoadSceneSync(stage, [] { Ring::Get().AddGoEntity(SceneObject::Create("Loaded"), 1); });
    // Queued while the load is pending. If it ran before the load's callback, "Early" would hold
    // id 1 instead of "Loaded".
    Queue(pb::Command::KeyFrame);
    RunFrames(2);
    EXPECT_EQ(Ring::Get().GetGoEntity(1)->GetName(), "Loaded");
}

TEST_F(SceneService, LoadsTakeTurnsEvenAfterOneIsRefused) {
    RecordEvents();
    Load("Nowhere", "first");
    scenes->LoadSceneSync(stage, [&] { Load(stage, "third"); });
    RunFrames(6);
    // The refused load still gives "pre", "fin" and its callback. The second load has no label of
    // its own, as its callback only asks for the third.
    EXPECT_THAT(events, ElementsAre("pre", "fin", "first", "pre", "fin", "pre", "fin", "third"));
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("Nowhere")));
}

TEST_F(SceneService, ASavedTemplateListsItsAssetsAndIsReadOnceInFrameOrder) {
    auto saved = Msg<pb::DIYPreposing>(R"({"pId": "room", "frames": [
        {"fName": "1_10", "nodes": [{"id": "a1", "nodes": [{"id": "b"}, {"id": "c2"}]}]},
        {"fName": "1_2", "nodes": [{"id": "a1"}, {"id": "d3"}]}]})");
    ASSERT_TRUE(scenes->SaveSceneToLocalKvm(saved));

    const std::filesystem::path file = SceneCom::rootPath() / "room/room.kvm";
    const Shared<pb::DIYPreposing> read = scenes->GetPre("room", file);
    // Frames are ordered by number: as plain text "1_10" would come before "1_2".
    EXPECT_EQ(read->frames(0).fname(), "1_2");
    // The nodes hold four different ids, with a1 twice, but three are listed. c2 stands before d3,
    // which follows the frames as they were given and not as they are read back.
    ASSERT_EQ(read->baseids_size(), 3);
    EXPECT_EQ(MapAt(read->baseids(), 1), "c2");
    EXPECT_EQ(MapAt(read->baseids(), 2), "d3");

    std::filesystem::remove(file);
    // With the file gone, only the copy in memory can answer, and it has to be the same object.
    EXPECT_EQ(scenes->GetPre("room", file), read);
    Send<pb::SceneOperation>(R"({"operType": "LoadScene", "sId": "other", "sPath": "/missing.kvm"})");
    EXPECT_THAT(TakeErrors(), Contains("未加载到模板资源：/missing.kvm"));
}

TEST_F(SceneService, ATemplateIdCannotLeadOutOfTheTemplateFolder) {
    // The second id starts inside the folder and climbs out later, so looking at its beginning
    // alone would not catch it.
    for (const char* id : {"../out", "a/../../out", "..", ""}) {
        pb::DIYPreposing preposing;
        preposing.set_pid(id);
        EXPECT_FALSE(scenes->SaveSceneToLocalKvm(preposing)) << id;
        EXPECT_EQ(TakeErrors().size(), 1u) << id;
    }
    EXPECT_TRUE(ListFolder(SceneCom::rootPath()).empty());
    // A template written outside the root would show up here as a second entry.
    EXPECT_EQ(ListFolder(SceneCom::rootPath().parent_path()).size(), 1u);
}

}  // namespace
}  // namespace Kuvo3
