/*
 * Drives scenes through the host's commands: load, save, snapshot and adding props each send a
 * request and run frames until its effect can be read. Selection, attachment and a prop's position
 * are instead set directly on the objects, without a command. The constructor opens a new scene
 * and empties `received`, so a test starts with no messages from the boot or the load.
 */
#include "platform/assets/resources.h"
#include "scene/archive/archive_com.h"
#include "support/scene_test.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {

SceneTest::SceneTest(Drawing drawing) : EngineTest(drawing) {
    NewScene();
    received.clear();
}

std::string SceneTest::LibraryPath(std::string_view package) {
    return Resources::InstallFolder() / "library" / fmt::format("{}.kvb", package);
}

// Unlike `Await`, this also drops what came before the end of the load and keeps what came after:
// [A, Finished, B] becomes [B]. The search is repeated at each use because new messages can
// invalidate iterators into `received`.
void SceneTest::Load(const pb::LoadKuvoScene& request) {
    Send(request);
    const auto end = [this] {
        return std::ranges::find(received, pb::Command::LoadKuvoSceneFinished, &pb::Command::main);
    };
    RunUntil([&] { return end() != received.end(); }, "the end of the load");
    received.erase(received.begin(), end() + 1);
}

void SceneTest::NewScene(const std::string& uuid) {
    pb::LoadKuvoScene request;
    request.set_archiveuuid(uuid);
    Load(request);
}

void SceneTest::LoadScene(const std::string& path) {
    pb::LoadKuvoScene request;
    request.set_path(path);
    Load(request);
}

// The file is read only once the reply has come. A nonzero error code marks the test as failed but
// does not stop it here.
pb::KuvoScene SceneTest::SaveScene(const std::string& path) {
    pb::SaveKuvoScene request;
    request.set_path(path);
    EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(request).errcode(), 0);
    return ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(path).value();
}

// Returns the scene as it was saved, not as it stands after the reload; each call writes to the
// same file name.
pb::KuvoScene SceneTest::SaveAndReload() {
    const std::string path = DataPath("reloaded.scene");
    const pb::KuvoScene scene = SaveScene(path);
    LoadScene(path);
    return scene;
}

pb::ArchiveNode SceneTest::Snapshot() {
    Send(pb::Command::SceneSnapshot);
    return Await<pb::SceneSnapshot>().root();
}

// The root itself is left out. Node 1 "a" with a child 2 "b", followed by node 3 "c", gives
// "1:a[2:b] 3:c".
std::string SceneTest::Outline(const pb::ArchiveNode& root) {
    std::string text;
    for (const pb::ArchiveNode& node : root.nodes()) {
        text += fmt::format("{}{}:{}", text.empty() ? "" : " ", node.index(), node.name());
        if (!node.nodes().empty()) text += "[" + Outline(node) + "]";
    }
    return text;
}

// Takes the object at `baseIndex` for the new prop, so the single frame that `Send` runs must have
// added it.
Ref<ArchiveBase> SceneTest::AddProp(const std::string& id, Vec3 position) {
    pb::AddProp request;
    request.set_id(id);
    request.set_path(LibraryPath("pro/" + id));
    Send(request);
    const Ref<ArchiveBase> prop = Find(World::Com<ArchiveCom>()->baseIndex);
    prop->GetTransform().SetPosition(position);
    return prop;
}

// The earlier mark goes first; a null object therefore just clears the selection.
void SceneTest::MarkSelected(Ref<ArchiveBase> object) {
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    if (object) Ring::Get().AddGoComponent<SelectedTarget>(object->GetObject());
}

void SceneTest::Attach(Ref<ArchiveBase> object, Ref<ArchiveBase> holder) {
    object->GetTransform().SetParent(holder->childContainer());
}

Placement WorldPlacement(const Component& object) {
    const Transform& transform = object.GetTransform();
    return {transform.Position(), transform.Rotation(), transform.WorldScale()};
}

// All three parts must match, the rotation with a looser tolerance (0.1) than position and scale
// (0.001).
testing::Matcher<Placement> IsPlacedAt(const Placement& expected) {
    return testing::AllOf(testing::Field("position", &Placement::position, IsNear(expected.position, 1e-3f)),
                          testing::Field("rotation", &Placement::rotation, IsNear(expected.rotation, 0.1f)),
                          testing::Field("scale", &Placement::scale, IsNear(expected.scale, 1e-3f)));
}

}  // namespace Kuvo3
