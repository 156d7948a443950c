/*
 * Loads templates from a file into a running scene and compares the result with the tree that the
 * host was sent. Stage writes nodes into a preset of one frame and sends the operation that loads
 * it; the other helpers read the resulting group and the last snapshot received. A scene template
 * becomes a group of new objects, while a colour preset replaces the one before it and passes its
 * camera's settings to the current camera.
 */
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/lights/archive_light.h"
#include "support/scene_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

class SceneTemplates : public SceneTest {
protected:
    void Stage(pb::SceneOperation::OperType type, const std::vector<pb::ArchiveNode>& nodes) {
        pb::DIYPreposing preset;
        pb::DIYFrame& frame = *preset.add_frames();
        frame.set_fname("street");
        frame.mutable_nodes()->Add(nodes.begin(), nodes.end());
        // On failure ASSERT_TRUE leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(DataPath("street.kvm"), preset));

        auto request = Msg<pb::SceneOperation>(R"({"sId": "street", "assetMark": "mine"})");
        request.set_opertype(type);
        request.set_spath(DataPath("street.kvm"));
        Send(request);
    }

    /// The scene tree as the host last heard of it, unasked.
    std::string TreeLastSent() const {
        // Later snapshots overwrite earlier ones; if none was received, the outline is that of an
        // empty message.
        pb::SceneSnapshot last;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::SceneSnapshot) last = Unpack<pb::SceneSnapshot>(command.details());
        }
        return Outline(last.root());
    }

    // The result is dereferenced at once, so a group must exist before this is called.
    static ArchiveGroup& Group() { return *Ring::Get().GetGoEntityCom<ArchiveGroup>(); }
    static std::vector<pb::NodeType> MemberKinds() {
        std::vector<pb::NodeType> kinds;
        for (const Ref<ArchiveBase>& member : Group().members) kinds.push_back(member->nodeType);
        return kinds;
    }
};

TEST_F(SceneTemplates, AFrameBecomesOneGroupWithCamerasAndLightsOfItsOwn) {
    auto group = Msg<pb::ArchiveNode>(R"({"type": "Group"})");
    *group.add_nodes() = AddProp("pro_box", {1, 2, 3})->Archive();
    // The type says light but the attached data is a Size message, so the node cannot be read as a
    // light.
    const auto damaged =
        Msg<pb::ArchiveNode>(R"({"type": "Light", "ext": {"@type": "type.googleapis.com/kuvo3.Size"}})");
    // The damaged node goes first, to show that the nodes behind it are still loaded.
    Stage(pb::SceneOperation::LoadScene, {damaged, Find(3)->Archive(), Find(1)->Archive(), Find(2)->Archive(), group});

    EXPECT_THAT(TakeErrors(), SizeIs(1));
    // Five nodes give three members: the damaged one is dropped with one error, the inner group
    // gives way to its prop, and one of the two cameras is kept. The light now follows the camera,
    // unlike in the file.
    ASSERT_THAT(MemberKinds(), ElementsAre(pb::Prop, pb::Camera, pb::Light));
    EXPECT_EQ(Group().members[1]->GetName(), "c_2");
    EXPECT_EQ(Group().assetMark, "mine");

    // Taken before Snapshot() is called, so it can hold only what was sent unasked.
    const std::string outline = TreeLastSent();
    EXPECT_EQ(outline, Outline(Snapshot()));
    SaveAndReload();
    // Only the part from the group onwards is compared after the reload.
    EXPECT_THAT(Outline(Snapshot()), testing::HasSubstr(outline.substr(outline.find("6:street"))));
    EXPECT_TRUE(Group().isScene);
    EXPECT_THAT(Group().members[0]->GetTransform().Position(), IsNear(Vec3{1, 2, 3}));
    // The scene's own cameras and light stay outside the group, so the template made new objects
    // from their archives.
    for (const int own : {1, 2, 3}) EXPECT_FALSE(Find(own)->GetTransform().Parent());
}

TEST_F(SceneTemplates, AColourPresetReplacesTheLastAndLendsItsCamerasLook) {
    const auto view = World::Com<CameraCom>()->curArchive = Find<ArchiveCamera>(1);
    Find<ArchiveCamera>(2)->SetCameraArea(55);
    // The second round must replace the first: one group remains, and two lights, the scene's own
    // and the preset's.
    for (int round = 0; round < 2; ++round) {
        Stage(pb::SceneOperation::LoadGlobalColor, {Find(2)->Archive(), Find(3)->Archive()});
        const std::string heard = TreeLastSent();
        EXPECT_EQ(heard, Outline(Snapshot())) << "the host's outliner shows the lights where they are";
    }
    EXPECT_THAT(Ring::Get().Collect<ArchiveGroup>(), SizeIs(1));
    EXPECT_THAT(MemberKinds(), ElementsAre(pb::Light));
    EXPECT_THAT(Ring::Get().Collect<ArchiveLight>(), SizeIs(2));
    // The current camera takes over the 55 set on camera 2 but keeps its own index, and the
    // preset's camera does not join the group.
    EXPECT_EQ(view->cameraNode().area(), 55);
    EXPECT_EQ(view->cameraNode().cameraindex(), 0);
}

}  // namespace
}  // namespace Kuvo3
