/*
 * Tests how whole scenes and self-made items are written to files and read back, and what the host
 * is told meanwhile. Tests send the host's messages, run frames, and check the answers, the
 * rebuilt objects and the messages parsed from the file. Several alter a saved scene before
 * loading it, to bring in gaps, foreign numbers or another order. A new scene takes the indexes 1
 * to 4 for two cameras, a light and the ambient light, so the first object added is 5; the ambient
 * light gets a new index on each load.
 */
#include "scene/archive/archive_com.h"

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/bus/native_bridge.h"
#include "messages/equality.h"
#include "messages/unpack.h"
#include "platform/assets/data_file.h"
#include "platform/assets/resources.h"
#include "platform/io/files.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/light.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_nodes.h"
#include "scene/archive/look_preset.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/groups/archive_group.h"
#include "scene/lights/archive_ambient.h"
#include "scene/lights/archive_light.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/props/archive_prop.h"
#include "support/scene_test.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class SceneFile : public SceneTest {
protected:
    static ArchiveCom& Archive() { return *World::Com<ArchiveCom>(); }

    // The path is set on the parsed message instead of being written into the JSON, where some
    // characters would need escaping.
    template <class Request>
    static Request WithPath(const std::string& path, const char* json = "{}") {
        auto request = Msg<Request>(json);
        request.set_path(path);
        return request;
    }

    // Goes through a real file, so an altered message meets the same reading code as a saved
    // scene.
    void Load(const pb::KuvoScene& scene) {
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(DataPath("made.scene"), scene));
        LoadScene(DataPath("made.scene"));
    }

    /// Makes `target` follow the position of `source`.
    static Ref<ArchiveConstraint> Constrain(Ref<ArchiveBase> target, Ref<ArchiveBase> source) {
        // One slider at full weight, with its source index filled in after parsing because it is
        // known only at run time.
        const auto constraint = World::Com<AssetsCom>()->AddConstraint()->GetComponent<ArchiveConstraint>();
        constraint->SetTargetIndex(target->index);
        auto node = Msg<pb::ConstraintNode>(R"({"isOn": true, "allWeight": 100, "sliders": [{"value": 100}]})");
        node.mutable_sliders(0)->set_cstindex(source->index);
        constraint->UpdateInfo(pb::CstPos, node);
        return constraint;
    }
};

TEST_F(SceneFile, ANewSceneHasTwoCamerasAndItsLights) {
    AddProp();
    NewScene();
    // The change of scenes sends a single snapshot, not one for each object removed or made.
    ASSERT_THAT(ReceivedMethods(), ElementsAre("SceneSnapshot"));
    const pb::ArchiveNode tree = Await<pb::SceneSnapshot>().root();
    EXPECT_THAT(Outline(tree), testing::MatchesRegex("1:c_0 2:c_1 3:[^ ]+ 4:Ambient"));
    EXPECT_EQ(tree.nodes(2).type(), pb::Light);
    EXPECT_TRUE(tree.nodes(3).isscenechildnode());
    // The prop of the earlier scene had 5 as well: the counter starts over with each new scene.
    EXPECT_EQ(AddProp()->index, 5);
}

TEST_F(SceneFile, KeepsItsIdItsIndexesAndItsMarks) {
    NewScene("A");
    const auto table = AddProp("pro_table");
    const auto box = AddProp("pro_box");
    const auto ball = AddProp("pro_sphere");
    table->assetMark = "outer";
    box->assetMark = "inner";
    Attach(box, table);
    Constrain(box, ball);

    // The indexes so far are table 5, box 6, ball 7 and constraint 8, which the lookups after the
    // load rely on.
    const std::string path = DataPath("a.scene");
    // The request names another id, but the open scene keeps the one that it was given when it was
    // made.
    EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(WithPath<pb::SaveKuvoScene>(path, R"({"archiveUUID": "B"})")).archiveuuid(),
              "A");
    pb::KuvoScene file = Parse<pb::KuvoScene>(AsText(ReadFile(path)));
    EXPECT_THAT(file.ids(), ElementsAre("1", "pro_table", "pro_box", "pro_sphere"));
    EXPECT_EQ(file.nodes().rbegin()->type(), pb::Constraint);
    for (pb::ArchiveNode& top : *file.mutable_nodes()) {
        ForEachNode(top, [&](const pb::ArchiveNode& node) {
            EXPECT_TRUE(node.isfromkuvoscene());
            // A constraint is written as a top node only, and not a second time inside the object
            // that it is attached to.
            EXPECT_TRUE(node.type() != pb::Constraint || &node == &top);
        });
    }

    // Whatever order a file has, a constraint is rebuilt after its objects.
    std::reverse(file.mutable_nodes()->begin(), file.mutable_nodes()->end());
    // Opens a scene under another id first, so that the "A" at the end can only come from the
    // file.
    NewScene("other");
    Load(file);
    EXPECT_EQ(Find(5)->assetMark, "outer");
    EXPECT_EQ(Find(6)->assetMark, "inner");
    EXPECT_EQ(Find<ArchiveConstraint>(8)->targetIndex, 6);
    EXPECT_TRUE(Find<ArchiveConstraint>(8)->HaveSlider(7));
    // The file's highest index is the constraint's 8. The ambient light takes the next one on
    // loading, and the prop added afterwards gets 10.
    EXPECT_EQ(Find(9)->nodeType, pb::Ambient);
    EXPECT_EQ(AddProp()->index, 10);
    EXPECT_EQ(SaveScene(path).archiveuuid(), "A");
}

TEST_F(SceneFile, SavingAgainWritesTheSameNodes) {
    AssetsCom& assets = *World::Com<AssetsCom>();
    Constrain(AddProp("pro_door", {1, 0, 0}), AddProp("pro_campfire", {1, 0, 0}));
    Attach(AddProp("pro_chair", {0, 0, 2}), assets.AddGroup()->GetComponent<ArchiveBase>());
    assets.AddLight(pb::Spot);
    assets.AddCamera(2)->GetComponent<ArchiveCamera>()->SwitchCameraMode(true);
    assets.AddLocator();
    assets.AddWind();
    assets.AddPoint3D();
    Send<pb::OperPath>(R"({"operType": "Create"})");

    // Maps the top nodes by index, so that two saves can be compared whatever order they list them
    // in. The ambient light, with its index cleared, lands under 0 in both.
    const auto nodesOf = [](const pb::KuvoScene& scene) {
        std::map<int, pb::ArchiveNode> nodes;
        for (pb::ArchiveNode node : scene.nodes()) {
            if (node.type() == pb::Ambient) {  // Its index is the one that changes.
                node.clear_index();
                node.clear_object();
            }
            nodes[node.index()] = node;
        }
        return nodes;
    };
    const auto expectSame = [](const auto& before, const auto& after) {
        EXPECT_THAT(after, SizeIs(before.size()));
        // A node that is missing after the load is compared as an empty message, which reports it
        // with its content instead of throwing.
        for (const auto& [index, node] : before) {
            const pb::ArchiveNode& again =
                after.contains(index) ? after.at(index) : pb::ArchiveNode::default_instance();
            EXPECT_TRUE(MessagesEqual(again, node)) << ToJson(node) << "\nbecame\n" << ToJson(again);
        }
    };
    const auto original = nodesOf(SaveScene(DataPath("a.scene")));
    // The scene's own four, then door, campfire, constraint, group, spot light, camera, locator,
    // wind, point and path. The chair and the camera's target lie inside the nodes of their
    // holders.
    EXPECT_THAT(original, SizeIs(14));
    const auto first = nodesOf(SaveAndReload());
    expectSame(original, first);
    expectSame(first, nodesOf(SaveAndReload()));
}

TEST_F(SceneFile, ALookPresetSetsTheCameraAndMakesItsLight) {
    const auto look = Parse<pb::KuvoFilter>(Resources::Load<DataFile>(kLookPresetPath)->Text());
    // This is the camera with index 2, whose effects are read below.
    World::Com<CameraCom>()->curVCameraId = "c_1";
    // Removes the scene's own light, so the preset finds none to set and has to make one, which
    // gets index 5.
    Find(3)->RemoveFromScene();
    Archive().LoadFliter(look);

    const auto vignette = Find<ArchiveCamera>(2)->GetVolumeData(pb::EditCameraPostEffects::CameraVignette);
    EXPECT_NEAR(Unpack<pb::CameraVignette>(vignette.value()).intensity().svalue(), 28, 0.5);
    EXPECT_EQ(Environment::Get().ambientMode, AmbientMode::Trilight);
    const auto light = Find<ArchiveLight>(5);
    EXPECT_EQ(light->GetKVLightType(), pb::Directional);
    EXPECT_THAT(light->thisLight->GetTransform().Rotation(), IsNear(Quat::Euler({42, 205, 0})));
    EXPECT_EQ(light->thisLight->cullingMask, kAllLayers);
}

TEST_F(SceneFile, AFailedSaveSaysSoAndKeepsTheEarlierFile) {
    const std::string path = DataPath("a.scene");
    SaveScene(path);
    const Bytes before = ReadFile(path);
    // Changes the scene, so that a file written in spite of the failure would differ from the
    // earlier one.
    AddProp();

    FailNextWrite("a.scene");
    const auto failed = Ask<pb::SaveKuvoSceneDone>(WithPath<pb::SaveKuvoScene>(path));
    EXPECT_EQ(failed.errcode(), 1);
    EXPECT_EQ(failed.path(), path) << "the answer names the file asked for";
    EXPECT_EQ(ReadFile(path), before);
    // A missing folder is the second way to fail; each failure is expected to log one error.
    EXPECT_EQ(Ask<pb::SaveKuvoSceneDone>(WithPath<pb::SaveKuvoScene>(DataPath("no/folder.scene"))).errcode(), 1);
    EXPECT_THAT(TakeErrors(), SizeIs(2));
}

TEST_F(SceneFile, APathWithANulIsRefusedAndNamesNoOtherFile) {
    // Built by count, because a string literal would end at the NUL when turned into a string.
    const std::string nul(1, '\0');
    pb::SaveKuvoScene save;
    save.set_path(DataPath("victim") + nul + ".scene");
    const auto refused = Ask<pb::SaveKuvoSceneDone>(save);
    EXPECT_EQ(refused.errcode(), 1);
    EXPECT_EQ(refused.path(), save.path());
    // System calls read a path only up to its NUL, so passing this one on would have created the
    // shorter name.
    EXPECT_FALSE(std::filesystem::exists(DataPath("victim")));

    const auto box = AddProp();
    pb::LoadKuvoScene load;
    load.set_path("/etc/passwd" + nul + ".scene");
    Send(load);
    RunFrames(3);
    // A refused load still reports its end and sends a snapshot, so a host that waits for either
    // does not hang.
    EXPECT_THAT(ReceivedMethods(), ElementsAre("LoadAssetError", "LoadKuvoSceneFinished", "SceneSnapshot"));
    EXPECT_EQ(Await<pb::LoadAssetError>().assetpath(), load.path());
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("holds a NUL"), HasSubstr("holds a NUL")));
    // The box is still alive, so the open scene was not cleared before the path was checked.
    EXPECT_TRUE(box);
}

TEST_F(SceneFile, AFileThatIsNoSceneLeavesTheOpenOneAlone) {
    const auto box = AddProp();
    // These bytes are no valid protobuf message, so reading succeeds and parsing fails.
    WriteFile(DataPath("damaged.scene"), "\xff\xff\xff");
    // Sparse, so that it takes no room on the disk; read, it would take 4 GiB of memory.
    WriteFile(DataPath("huge.scene"), "");
    std::filesystem::resize_file(DataPath("huge.scene"), uint64_t{4} << 30);
    // Each file fails at another step: finding it, parsing it, and checking its size before it is
    // read. 4 << 30 bytes are 4096 times 1024 * 1024, hence the 4096.0 MB in the message.
    const std::pair<std::string, std::string> kFiles[] = {
        {DataPath("missing.scene"), "Cant Find"},
        {DataPath("damaged.scene"), "are not a valid kuvo3.KuvoScene"},
        {DataPath("huge.scene"), "it holds 4096.0 MB, and such a file may hold at most 256.0 MB"},
    };
    for (const auto& [path, reason] : kFiles) {
        // Asks for another scene id, which must not be taken over when the load fails.
        Send(WithPath<pb::LoadKuvoScene>(path, R"({"archiveUUID": "other"})"));
        RunFrames(3);
        EXPECT_THAT(ReceivedMethods(), ElementsAre("LoadAssetError", "LoadKuvoSceneFinished", "SceneSnapshot"));
        EXPECT_EQ(Await<pb::LoadAssetError>().assetpath(), path);
        EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr(reason)));
    }
    EXPECT_TRUE(box);
    EXPECT_EQ(Archive().curArchiveUUID, "new");

    // An object template is such a file too.
    Send(Msg<pb::LoadKuvoPose>(
        fmt::format(R"({{"operTarget": "Prop", "path": "{}", "id": "huge"}})", DataPath("huge.scene"))));
    RunFrames(3);
    EXPECT_THAT(TakeErrors(), testing::Contains(HasSubstr("at most 256.0 MB")));
}

TEST_F(SceneFile, ALoadSendsOneSnapshotOfTheWholeTreeWhenItIsDone) {
    AddProp();
    World::Com<AssetsCom>()->AddGroup();
    const std::string path = DataPath("a.scene");
    pb::KuvoScene scene = SaveScene(path);
    // The host redraws its tree on each snapshot: one for each object that the load makes grows with the square.
    constexpr int kGroups = 2000;
    // Copies one saved group 2000 times under fresh indexes, which is much quicker than building
    // the objects in the editor.
    const pb::ArchiveNode group = *std::ranges::find(scene.nodes(), pb::Group, &pb::ArchiveNode::type);
    for (int i = 1; i <= kGroups; ++i) {
        pb::ArchiveNode& node = *scene.add_nodes();
        node = group;
        node.set_index(scene.baseindex() + i);
    }
    // Raises the file's counter to its highest index, as a real save would have it.
    scene.set_baseindex(scene.baseindex() + kGroups);
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(path, scene));

    Send(WithPath<pb::LoadKuvoScene>(path));
    // A load spreads over several frames, so this waits for its end, and then a little longer to
    // catch a late second snapshot.
    RunUntil([&] { return std::ranges::count(ReceivedMethods(), "LoadKuvoSceneFinished") == 1; }, "the load");
    RunFrames(3);
    std::vector<int> sizes;
    bool isFinished = false;
    // Walks the messages in the order in which they were sent. A snapshot before the end of the
    // load would show a half-built tree.
    for (const pb::Command& command : received) {
        if (command.main() == pb::Command::LoadKuvoSceneFinished) {
            EXPECT_FALSE(command.has_details());
            isFinished = true;
        } else if (command.main() == pb::Command::SceneSnapshot) {
            EXPECT_TRUE(isFinished) << "sent before the load was done";
            sizes.push_back(Unpack<pb::SceneSnapshot>(command.details()).root().nodes_size());
        }
    }
    // Two cameras, the light, the ambient light, the prop and the groups.
    EXPECT_THAT(sizes, ElementsAre(5 + 1 + kGroups));
    // The scene itself is counted as well, so the snapshot is held against what was really
    // rebuilt.
    EXPECT_EQ(Snapshot().nodes_size(), 5 + 1 + kGroups);
}

/// Objects, triangles, props, lights, cameras and groups.
std::array<int, 6> Figures(const pb::GetProjectInfo& info) {
    return {info.num(), info.tris(), info.prop(), info.light(), info.camera(), info.group()};
}

/// The same figures of the scene as it stands, counted afresh by the rules that the host relies on.
std::array<int, 6> CountedAfresh() {
    std::array<int, 6> figures{};
    // Names the array's places, so their order here has to match the one in Figures().
    auto& [objects, triangles, props, lights, cameras, groups] = figures;
    for (const Ref<GoEntity>& entity : Ring::Get().GetGoEntityList<ArchiveBase>()) {
        const ArchiveBase& archive = *entity->GetComponent<ArchiveBase>();
        if (archive.nodeType == pb::None || archive.nodeType == pb::Note3D) continue;
        ++objects;
        props += archive.nodeType == pb::Prop;
        lights += archive.nodeType == pb::Light;
        cameras += archive.nodeType == pb::Camera;
        groups += archive.nodeType == pb::Group;
        // The group itself counts as an object, but its members count their own triangles.
        if (archive.nodeType == pb::Group) continue;
        // An object held by another counts its own triangles, and is not counted again in its holder.
        const auto ownedByAnother = [&archive](const MeshRenderer& renderer) {
            // Climbs from the renderer to the object. The loop ends because the renderer was found
            // below that object; one that sits on the object itself never enters it and counts as
            // the object's own.
            for (const Transform* at = &renderer.GetTransform(); at != &archive.GetTransform();
                 at = at->Parent().Get()) {
                if (at->GetComponent<GoEntity>() && at->GetComponent<ArchiveBase>()) return true;
            }
            return false;
        };
        for (const Ref<MeshRenderer>& renderer : archive.GetTransform().GetComponentsInChildren<MeshRenderer>()) {
            if (renderer->mesh && !ownedByAnother(*renderer)) triangles += renderer->mesh->TriangleCount();
        }
    }
    return figures;
}

// Each report that the host hears while a large scene loads, with props held by props and grouped ones among them, is
// what a fresh count of the scene at that moment gives, and so is the one after the load.
TEST_F(SceneFile, EveryReportOfALoadCountsTheSceneAsItStandsThen) {
    const Ref<ArchiveBase> group = World::Com<AssetsCom>()->AddGroup()->GetComponent<ArchiveBase>();
    Ref<ArchiveBase> holder;
    // In each run of six, 0 and 3 become holders, 1 and 4 go onto the holder just before them, 2
    // goes into the group and 5 stays loose. This mixes held, grouped and free props.
    for (int i = 0; i < 24; ++i) {
        const Ref<ArchiveBase> prop = AddProp(i % 2 ? "pro_box" : "pro_chair");
        if (i % 3 == 0) holder = prop;
        if (i % 3 == 1) Attach(prop, holder);
        if (i % 6 == 2) Attach(prop, group);
    }
    const std::string path = DataPath("large.scene");
    SaveScene(path);

    std::vector<std::array<int, 6>> heard, counted;
    // Runs at the moment a message is sent, so the fresh count sees the scene in exactly the state
    // that the report describes. Both lists grow together and can be compared place by place.
    NativeBridge::WatchSent([&](std::string_view bytes) {
        const auto command = Parse<pb::Command>(bytes);
        if (command.main() != pb::Command::GetProjectInfo) return;
        heard.push_back(Figures(Unpack<pb::GetProjectInfo>(command.details())));
        counted.push_back(CountedAfresh());
    });
    LoadScene(path);
    const auto after = Figures(Ask<pb::GetProjectInfo>());
    // The watcher refers to local variables, so it has to be removed before they go out of scope.
    NativeBridge::WatchSent({});

    EXPECT_THAT(heard, SizeIs(testing::Gt(24)));
    EXPECT_EQ(heard, counted);
    EXPECT_EQ(after, CountedAfresh());
    // Skips objects and triangles and checks the rest by hand: 24 props, one light, two cameras
    // and one group.
    EXPECT_THAT(std::span(after).subspan(2), ElementsAre(24, 1, 2, 1));
}

using FirstLoad = EngineTest;

// Uses the plain engine fixture, so there is no earlier scene to fall back on. The four objects
// expected are those of a new scene: two cameras, a light and the ambient light.
TEST_F(FirstLoad, StartsAnEmptySceneWhenItFails) {
    Send<pb::LoadKuvoScene>(R"({"path": "/no/such.scene"})");
    Await(pb::Command::LoadAssetError);
    Await(pb::Command::LoadKuvoSceneFinished);
    EXPECT_THAT(Ring::Get().Collect<ArchiveBase>(), SizeIs(4));
    EXPECT_THAT(TakeErrors(), SizeIs(1));
}

TEST_F(SceneFile, ASaveRightBehindALoadWritesTheLoadedScene) {
    AddProp();
    const std::string path = DataPath("a.scene");
    SaveScene(path);
    // Both requests are queued before a frame runs. The save has to wait for the load, or it would
    // write a scene without its objects over the very file being loaded.
    Queue(WithPath<pb::LoadKuvoScene>(path));
    Queue(WithPath<pb::SaveKuvoScene>(path));
    Await(pb::Command::SaveKuvoSceneDone);
    // The prop and the four objects that belong to a new scene.
    EXPECT_THAT(ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(path)->nodes(), SizeIs(5));
}

// The view mode outlasts a load. In the camera view the work comes back as it was framed; the free view, the camera
// of no page, would leave the picture to no camera.
TEST_F(SceneFile, AWorkOpenedInTheCameraViewIsSeenThroughTheCameraItWasSavedWith) {
    CameraCom& cameras = *World::Com<CameraCom>();
    Send<pb::SetViewMode>(R"({"mode": "Camera"})");
    Send<pb::CreateCamera>("{}");
    Send<pb::SetCamera>(R"({"id": "c_2"})");
    // A pose of its own, so that looking through any other camera after the load would show at
    // once.
    Find<ArchiveCamera>(5)->GetTransform().SetWorldPose({{1, 2, 3}, Quat::Look({-1, -1, -3})});
    const std::string path = DataPath("framed.scene");
    SaveScene(path);
    LoadScene(path);
    EXPECT_EQ(cameras.curVCameraId, "c_2");
    EXPECT_THAT(cameras.curCameraTran().Position(), IsNear(Vec3{1, 2, 3}));

    // Saved from the free view, or looking through a camera that the file no longer has: the first camera.
    pb::KuvoScene scene = SaveScene(path);
    for (const int number : {0, 7}) {
        scene.set_cameraindex(number);
        Load(scene);
        EXPECT_EQ(cameras.curVCameraId, "c_1") << number;
    }
    // In the default view the same file leads to the free camera, so the choice depends on the
    // view mode and not on the file alone.
    Send<pb::SetViewMode>(R"({"mode": "Default"})");
    Load(scene);
    EXPECT_EQ(cameras.curVCameraId, "c_0");
}

TEST_F(SceneFile, NodesThatCannotBeRebuiltArePassedOver) {
    AddProp();
    pb::KuvoScene scene = SaveScene(DataPath("a.scene"));
    // The box was added last and no constraint follows it, so it is the last node of the file.
    const pb::ArchiveNode box = *scene.nodes().rbegin();
    scene.clear_nodes();
    for (const char* json : {R"({"type": "Camera"})", R"({"type": "Light"})", R"({"type": "Quad"})",
                             R"({"type": "Prefab"})", R"({"type": "Prop", "id": "@/no/such.fbx"})",
                             R"({"type": "Prop", "id": "never_loaded"})", R"({"type": "Music"})"}) {
        *scene.add_nodes() = Msg<pb::ArchiveNode>(json);
    }
    *scene.add_nodes() = box;
    *scene.add_nodes() = box;

    Load(scene);
    // The box is listed twice and built once, under its old index. The file has no usable cameras,
    // so two are made behind it as 6 and 7, and the ambient light follows as 8.
    EXPECT_EQ(Outline(Snapshot()), "5:pro_box_parent 6:c_0 7:c_1 8:Ambient");
    // There are fewer errors than rejected nodes, as some are passed over in silence.
    EXPECT_THAT(TakeErrors(), SizeIs(5));
}

TEST_F(SceneFile, AFileWithGapsInEveryNodeStillLoadsWhatItCan) {
    AssetsCom& assets = *World::Com<AssetsCom>();
    const auto table = AddProp("pro_table", {1, 0, 0});
    Attach(AddProp("pro_box"), table);
    Constrain(table, AddProp("pro_sphere", {0, 0, 2}));
    Attach(AddProp("pro_chair", {0, 0, 2}), assets.AddGroup()->GetComponent<ArchiveBase>());
    assets.AddLight(pb::Spot);
    assets.AddCamera(2)->GetComponent<ArchiveCamera>()->SwitchCameraMode(true);
    Attach(assets.AddLocator()->GetComponent<ArchiveBase>(), table);
    assets.AddWind();
    assets.AddPoint3D();
    Send<pb::OperPath>(R"({"operType": "Create"})");
    const pb::KuvoScene whole = SaveScene(DataPath("whole.scene"));

    // Each case damages the nodes in one way and tells under which index the table is expected
    // afterwards. With -7 in each node the old indexes are lost, so -1 leaves that check out;
    // raising them by 100 takes the table from 5 to 105.
    const struct {
        const char* gap;
        std::function<void(pb::ArchiveNode&)> make;
        int keptIndex;  // Of the table.
    } cases[] = {
        {"no extension", [](pb::ArchiveNode& node) { node.clear_ext(); }, 5},
        {"an extension of another kind", [](pb::ArchiveNode& node) { node.mutable_ext()->PackFrom(pb::Position()); },
         5},
        {"no transforms",
         [](pb::ArchiveNode& node) {
             node.clear_traninfo();
             node.clear_root();
         },
         5},
        {"an index that no creator gives", [](pb::ArchiveNode& node) { node.set_index(-7); }, -1},
        {"an index above the counter", [](pb::ArchiveNode& node) { node.set_index(node.index() + 100); }, 105},
    };
    for (const auto& [gap, make, keptIndex] : cases) {
        SCOPED_TRACE(gap);
        pb::KuvoScene scene = whole;
        // Goes to any depth, so attached objects are damaged along with their holders.
        for (pb::ArchiveNode& top : *scene.mutable_nodes()) ForEachNode(top, make);
        Load(scene);
        TakeErrors();
        // Table, box, sphere and chair come back in each case, whatever else is lost.
        EXPECT_THAT(Ring::Get().Collect<ArchiveProp>(), SizeIs(4));
        if (keptIndex > 0) {
            const auto table = Find(keptIndex);
            EXPECT_TRUE(table && table->id == "pro_table");
        }
        // Some gaps may cost the third camera, but the scene must not fall below the two that it
        // starts with.
        EXPECT_GE(Ring::Get().Collect<ArchiveCamera>().size(), 2u);
        EXPECT_EQ(World::Com<CameraCom>()->curVCameraId, "c_0");

        // Nothing that comes after takes an index that is in use.
        const int objects = static_cast<int>(Ring::Get().Collect<ArchiveBase>().size());
        // 120 locators reach beyond the shift of 100, so a counter that had not followed the
        // raised indexes would run into one in use.
        for (int i = 0; i < 120; ++i) World::Com<AssetsCom>()->AddLocator();
        EXPECT_THAT(Ring::Get().Collect<ArchiveBase>(), SizeIs(objects + 120));
        EXPECT_EQ(SaveScene(DataPath("again.scene")).archiveuuid(), "new");
        TakeErrors();
    }
}

/// Sets every number in `message`, to any depth, to `value`, or to the nearest that its enum has.
void SetEveryNumber(google::protobuf::Message& message, int value) {
    using google::protobuf::FieldDescriptor;
    const google::protobuf::Reflection& reflection = *message.GetReflection();
    const google::protobuf::Descriptor& type = *message.GetDescriptor();
    for (int i = 0; i < type.field_count(); ++i) {
        const FieldDescriptor& field = *type.field(i);
        // Map entries look like repeated messages here, and setting a numeric key in each would
        // make the keys equal.
        if (field.is_map()) continue;
        // Treats a single field as a list of one, so that both kinds share the switch below.
        const int count = field.is_repeated() ? reflection.FieldSize(message, &field) : 1;
        for (int at = 0; at < count; ++at) {
            const bool many = field.is_repeated();
            switch (field.cpp_type()) {
                case FieldDescriptor::CPPTYPE_INT32:
                    many ? reflection.SetRepeatedInt32(&message, &field, at, value)
                         : reflection.SetInt32(&message, &field, value);
                    break;
                case FieldDescriptor::CPPTYPE_FLOAT:
                    many ? reflection.SetRepeatedFloat(&message, &field, at, static_cast<float>(value))
                         : reflection.SetFloat(&message, &field, static_cast<float>(value));
                    break;
                case FieldDescriptor::CPPTYPE_ENUM:
                    many ? reflection.SetRepeatedEnumValue(&message, &field, at, value)
                         : reflection.SetEnumValue(&message, &field, value);
                    break;
                case FieldDescriptor::CPPTYPE_MESSAGE:
                    if (many) {
                        SetEveryNumber(*reflection.MutableRepeatedMessage(&message, &field, at), value);
                    } else if (reflection.HasField(message, &field)) {
                        SetEveryNumber(*reflection.MutableMessage(&message, &field), value);
                    }
                    break;
                default: break;
            }
        }
    }
}

TEST_F(SceneFile, NumbersOutOfRangeInAFileHarmNothing) {
    AssetsCom& assets = *World::Com<AssetsCom>();
    const auto table = AddProp("pro_table", {1, 0, 0});
    Attach(AddProp("pro_box"), table);
    Constrain(table, AddProp("pro_sphere", {0, 0, 2}));
    Attach(AddProp("pro_chair", {0, 0, 2}), assets.AddGroup()->GetComponent<ArchiveBase>());
    assets.AddLight(pb::Spot);
    assets.AddCamera(2)->GetComponent<ArchiveCamera>()->SwitchCameraMode(true);
    assets.AddWind();
    assets.AddPoint3D();
    assets.AddNote3D();
    Send<pb::OperPath>(R"({"operType": "Create"})");
    const pb::KuvoScene whole = SaveScene(DataPath("whole.scene"));

    // One value below any valid number and one far above the few objects in the scene, to reach
    // both ends of index lookups.
    for (const int value : {-5, 1000}) {
        SCOPED_TRACE(value);
        pb::KuvoScene scene = whole;
        for (pb::ArchiveNode& top : *scene.mutable_nodes()) {
            ForEachNode(top, [value](pb::ArchiveNode& node) {
                if (!node.has_ext()) return;
                // The extension carries its own type name, so it can be unpacked, changed and
                // packed again without naming the type here. Nodes whose type cannot be resolved
                // stay as they are.
                const auto ext = UnpackByTypeUrl(node.ext());
                if (!ext) return;
                SetEveryNumber(*ext, value);
                node.mutable_ext()->PackFrom(*ext);
            });
        }
        Load(scene);
        // Lets the loaded objects run for a while, since a bad number may matter only when it is
        // used in a later frame.
        RunSeconds(0.5);
        TakeErrors();
        EXPECT_THAT(Ring::Get().Collect<ArchiveProp>(), SizeIs(4));
        // The three cameras all carry -5 and have to be told apart again. Index 12 is the added
        // camera: the scene's four, three props, the constraint, chair, group and spot light come
        // before it.
        if (value < 0) {  // Each camera is kept, under a number of its own.
            EXPECT_THAT(Ring::Get().Collect<ArchiveCamera>(), SizeIs(3));
            EXPECT_TRUE(Find<ArchiveCamera>(12) && Find(12)->GetName() == "c_2");
        }
        EXPECT_EQ(World::Com<CameraCom>()->curVCameraId, "c_0");
        // The scene must also remain fit to be saved, and under its own id.
        EXPECT_EQ(SaveScene(DataPath("again.scene")).archiveuuid(), "new");
        TakeErrors();
    }
}

TEST_F(SceneFile, CamerasAndLightsWithNumbersBelowZeroGetNewOnes) {
    World::Com<AssetsCom>()->AddLight(pb::Spot);
    pb::KuvoScene scene = SaveScene(DataPath("a.scene"));
    for (pb::ArchiveNode& node : *scene.mutable_nodes()) {
        // The extension's type decides between light and camera; for any other node both lookups
        // give nothing and the node stays unchanged.
        if (auto light = ExtensionOf<pb::LightExt>(node)) {
            light->mutable_node()->set_lightindex(-5);
            node.mutable_ext()->PackFrom(*light);
        } else if (auto camera = ExtensionOf<pb::VirtualCameraExt>(node)) {
            camera->mutable_node()->set_cameraindex(-5);
            node.mutable_ext()->PackFrom(*camera);
        }
    }
    Load(scene);
    // The objects keep their indexes, while the numbers in their names are given anew: 0 and 1 to
    // the cameras, 2 and 3 to the lights. The ambient light takes 6, the first index after the
    // spot light.
    EXPECT_EQ(Outline(Snapshot()), "6:Ambient 1:c_0 2:c_1 3:dir_2 5:spot_3");
}

TEST_F(SceneFile, ATargetCameraIsListedWithItsLocatorOnce) {
    Find<ArchiveCamera>(2)->SwitchCameraMode(true);
    // The locator stands inside the brackets of its camera, and the list goes on with the light 3
    // instead of naming the locator again.
    EXPECT_THAT(Outline(Snapshot()), HasSubstr("2:c_1[5:定位器] 3:"));
}

TEST_F(SceneFile, KeepsTheAmbientLightAndThePlayRange) {
    Environment& environment = Environment::Get();
    environment.ambientMode = AmbientMode::Trilight;
    environment.ambientGroundColor = {1, 0, 0.2f};
    // Differs from the 50 of a new scene, so that the value after the load can be traced to the
    // file.
    AnimModel::Instance().animStopFrame = 77;
    pb::KuvoScene scene = SaveScene(DataPath("a.scene"));
    std::vector<std::string> keys;
    for (const pb::GIKeyValue& setting : scene.gisettings()) keys.push_back(setting.key());
    EXPECT_THAT(keys, ElementsAre("DefaultReflectionMode", "CustomReflection", "AmbientMode", "AmbientColor",
                                  "AmbientGroundColor", "AmbientEquatorColor"));

    NewScene();
    EXPECT_EQ(AnimModel::Instance().animStopFrame, 50);
    // Undoes the ambient settings by hand before the load, so that they cannot merely be left
    // over.
    environment.ambientMode = AmbientMode::Flat;
    environment.ambientGroundColor = {};
    Load(scene);
    EXPECT_EQ(environment.ambientMode, AmbientMode::Trilight);
    EXPECT_NEAR(environment.ambientGroundColor.b, 0.2f, 0.005f);
    EXPECT_EQ(AnimModel::Instance().animStopFrame, 77);
}

// The ambient light takes a new index in every scene that is opened, while the timeline finds the objects of its
// tracks by index: a sky turned by keys that became a clip turns the same after the scene is saved and opened, twice.
TEST_F(SceneFile, TheSkysClipsStayWithItThroughReopenedScenes) {
    // Looked up on each use, because a reload replaces the object and its index.
    const auto sky = [] { return Ring::Get().GetGoEntityCom<ArchiveAmbient>(); };
    // Two keys, 10 degrees at frame 0 and 90 degrees at frame 24, which are then turned into a
    // clip.
    for (const auto& [frame, angle] : {std::pair{0, 10.0f}, {24, 90.0f}}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        sky()->SetHDRAngle(angle);
        Send(Msg<pb::AnimationKeyOperation>(
            fmt::format(R"({{"index": {}, "type": "Add", "channel": "ambient_angle"}})", sky()->index)));
    }
    Send(Msg<pb::AnimationOperation>(fmt::format(R"({{"index": {}, "type": "ToTimelineClip"}})", sky()->index)));
    // Seeks out of order, so each reading has to come from its own seek. Frame 30 lies behind the
    // last key and holds 90, frame 0 gives 10, and frame 12 lies halfway: (10 + 90) / 2 = 50.
    const auto turns = [&] {
        std::vector<float> angles;
        for (const float frame : {30.0f, 0.0f, 12.0f}) {
            AnimCom::Seek(frame);
            angles.push_back(sky()->ambNode.hdrangle());
        }
        return angles;
    };
    ASSERT_THAT(turns(), ElementsAre(90, 10, 50));
    // Opened twice, because the index changes with each load and a link mended only once would
    // break on the second.
    for (int reopened = 1; reopened <= 2; ++reopened) {
        SaveAndReload();
        EXPECT_THAT(turns(), ElementsAre(90, 10, 50)) << "opened " << reopened << " times";
    }
}

// The editor draws a tick for every frame of the timeline, so a damaged file's range would take all the memory that
// there is.
TEST_F(SceneFile, APlayRangeOutsideTheTimelineIsHeldToIt) {
    pb::KuvoScene scene = SaveScene(DataPath("a.scene"));
    pb::AnimationPlayData& range = *scene.mutable_animationplaydata();
    range.set_beginframe(-20);
    range.set_endframe(2000000000);
    range.set_playframe(10);
    range.set_stopframe(100001);
    Load(scene);
    const AnimModel& model = AnimModel::Instance();
    // -20 rises to 0, and 2000000000 and 100001 both fall to 100000, while 10 lies within the
    // timeline and stays.
    EXPECT_EQ(std::tuple(model.animBeginFrame, model.animEndFrame, model.animPlayFrame, model.animStopFrame),
              std::tuple(0, 100000, 10, 100000));
}

// A file keeps no frame of the timeline. What a work is posed in when it comes back is what its keys hold at the
// timeline's current frame, 0 in a new run, and not the pose of the frame it was saved at.
TEST_F(SceneFile, AReopenedWorkIsPosedAtTheTimelinesCurrentFrame) {
    const int box = AddProp()->index;
    // Keys x = 0 at frame 0 and x = 4 at frame 24. The seek comes before the move, since it poses
    // the box by the keys there are and would overwrite the new position.
    for (const auto& [frame, x] : {std::pair{0, 0.0f}, {24, 4.0f}}) {
        AnimCom::Seek(static_cast<float>(frame));
        Find(box)->GetTransform().SetLocalPosition({x, 0, 0});
        Send(Msg<pb::AnimationKeyOperation>(fmt::format(R"({{"index": {}, "channel": "localPosition.x"}})", box)));
        RunFrames(1);
    }
    AnimCom::Seek(12);
    RunFrames(1);
    // Frame 12 of 24 gives half of 4. The scene is saved in this state, so a load that restored
    // the saved placement would show 2 in the loop below.
    ASSERT_FLOAT_EQ(Find(box)->GetTransform().LocalPosition().x, 2) << "keyed halfway";
    const pb::KuvoScene scene = SaveScene(DataPath("a.scene"));

    for (const auto& [frame, x] : {std::pair{0, 0.0f}, {24, 4.0f}}) {
        AnimModel::Instance().TimeLine_Frame = frame;
        Load(scene);
        EXPECT_FLOAT_EQ(Find(box)->GetTransform().LocalPosition().x, x) << "at frame " << frame;
        // The load must leave the current frame alone as well.
        EXPECT_EQ(AnimModel::Instance().TimeLine_Frame, frame);
    }
}

TEST_F(SceneFile, AugmentedRealityLeavesNoTraceInTheFile) {
    const auto box = AddProp("pro_box", {1, 0, 2});
    World::Com<AssetsCom>()->AddLocator()->GetTransform().SetPosition({0, 3, 0});
    const auto root = World::Com<AssetsCom>()->AddAiRoot("AiRootTran")->GetComponent<ArchiveArRoot>();
    root->SetArModel();
    // Moved, turned and shrunk at once, so that a trace of any of the three in the file would
    // show.
    root->GetTransform().SetLocal({{5, -1, 0}, Quat::Euler({0, 90, 0}), kOne / 4});
    // The root has taken both objects in, so their local transforms are now relative to it.
    EXPECT_THAT(Outline(Snapshot()), HasSubstr("7:AiRootTran[5:pro_box_parent 6:"));
    const Placement onTheSurface = WorldPlacement(*box);

    SaveScene(DataPath("ar.scene"));
    // Writing the objects at their own size must not disturb the shrunken scene that is on
    // display.
    EXPECT_THAT(WorldPlacement(*box), IsPlacedAt(onTheSurface));
    root->SetUnArModel();
    EXPECT_THAT(WorldPlacement(*box), IsPlacedAt({{1, 0, 2}}));

    LoadScene(DataPath("ar.scene"));
    // The file gives the placement from before augmented reality, without a root to undo it.
    EXPECT_THAT(WorldPlacement(*Find(5)), IsPlacedAt({{1, 0, 2}}));
    EXPECT_THAT(Find(6)->GetTransform().Position(), IsNear(Vec3{0, 3, 0}));
    for (const auto& object : Ring::Get().Collect<ArchiveBase>()) EXPECT_TRUE(object->GetObject().IsActive());
}

TEST_F(SceneFile, ListsAttachedPropsButNoLocators) {
    const auto table = AddProp("pro_table");
    Attach(AddProp("pro_box"), table);
    World::Com<AssetsCom>()->AddLocator();
    // The request brings an empty entry of its own; two are expected in the answer, the table and
    // the box attached to it, so that entry must not be carried over.
    EXPECT_THAT(Ask<pb::GetArchiveNodeList>(R"({"nType": "Prop", "nodeList": [{}]})").nodelist(), SizeIs(2));
    EXPECT_THAT(Ask<pb::GetArchiveNodeList>(R"({"nType": "Locator"})").nodelist(), IsEmpty());
}

TEST_F(SceneFile, RenamesEverythingButCameras) {
    AddProp();
    Send<pb::ChangeName>(R"({"index": 5, "newName": "crate"})");
    EXPECT_THAT(Outline(Await<pb::SceneSnapshot>().root()), HasSubstr("5:crate"));
    Send<pb::ChangeName>(R"({"index": 2, "newName": "wide"})");
    // A camera's name is also its id, so the request is answered with a snapshot but changes
    // nothing.
    EXPECT_THAT(Outline(Await<pb::SceneSnapshot>().root()), HasSubstr("2:c_1"));
    SaveAndReload();
    EXPECT_EQ(Find(5)->GetName(), "crate");
}

// A host redraws its outline from the latest snapshot, so the one that a change sends must show the scene after it.
TEST_F(SceneFile, TheSnapshotOfAChangeShowsTheSceneAfterIt) {
    const auto box = AddProp("pro_box");
    const auto ball = AddProp("pro_sphere");
    // The last index given out. Read right after an object was made, it is the index of that
    // object.
    const auto baseIndex = [] { return Archive().baseIndex; };
    // Addresses the instance that was collected last, which is looked up when the step runs, as it
    // does not exist yet when the table is built.
    const auto Template = [](const char* operation) {
        auto request = Msg<pb::PrefabOperation>(fmt::format(R"({{"operType": "{}"}})", operation).c_str());
        request.set_index(Ring::Get().Collect<ArchivePrefab>().back()->index);
        return request;
    };
    // Keeps the latest of the snapshots received. If there was none, the text makes the comparison
    // fail with a readable reason.
    const auto lastTold = [this] {
        std::optional<pb::ArchiveNode> told;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::SceneSnapshot)
                told = Unpack<pb::SceneSnapshot>(command.details()).root();
        }
        return told ? Outline(*told) : "no snapshot";
    };
    // The steps run in this order on one scene and build on each other: the locator deleted is the
    // one just made, and the undo takes back the grouping before it. Moving or removing one
    // changes what the later ones act on.
    const struct {
        const char* change;
        std::function<void()> make;
    } steps[] = {
        {"a light made", [&] { Send<pb::CreateLight>(R"({"lType": "Point"})"); }},
        {"a light copied", [&] { Send<pb::CopyLight>(R"({"lightIndex": 1})"); }},
        {"a quad made",
         [&] {
             Send<pb::ModifyQuad>(
                 fmt::format(R"({{"isNew": true, "is3D": true, "tex": {{}}, "id": "quad_1_1", "path": "{}"}})",
                             LibraryPath("quad/base/quad_1_1"))
                     .c_str());
         }},
        {"a camera made", [&] { Send<pb::CreateCamera>("{}"); }},
        {"a camera given a target",
         [&] { Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetIsTarget", "optBool": true})"); }},
        {"the camera freed of it",
         [&] { Send<pb::EditCameraNode>(R"({"cameraIndex": 1, "operType": "SetIsTarget", "optBool": false})"); }},
        {"a locator made", [&] { Send<pb::OperLocator>(R"({"operType": "Add"})"); }},
        {"the locator deleted",
         [&] { Send<pb::OperLocator>(fmt::format(R"({{"operType": "Del", "index": {}}})", baseIndex()).c_str()); }},
        {"a note made",
         [&] { Send<pb::OperNote3D>(R"({"operType": "Create", "cameraIndex": 0, "title": "a", "des": "b"})"); }},
        {"the note deleted", [&] { Send<pb::OperNote3D>(R"({"operType": "Del", "cameraIndex": 0, "title": "a"})"); }},
        {"a wind made", [&] { Send<pb::OperWind>(R"({"operType": "Create", "wInfo": {"isOn": true}})"); }},
        {"an empty group made", [&] { Send<pb::EditGroup>(R"({"operType": "CreateByNull"})"); }},
        {"two props grouped",
         [&] {
             // Grouping works on the selection, so it is set here as clicking the two props would
             // do.
             World::Com<ObjSelectCom>()->selectTranList = {
                 MakeShared<ObjTranInfo>(box->GetTransform(), ObjType::Prop),
                 MakeShared<ObjTranInfo>(ball->GetTransform(), ObjType::Prop)};
             Send<pb::EditGroup>(R"({"operType": "CreateBySelect"})");
         }},
        {"the grouping undone", [&] { Send<pb::OperHistory>(R"({"operType": "Last"})"); }},
        {"the grouping redone", [&] { Send<pb::OperHistory>(R"({"operType": "Next"})"); }},
        {"the group dissolved",
         [&] {
             // Undo and redo may have replaced the group, so it is found from the box upwards
             // instead of through a kept reference.
             MarkSelected(box->GetComponentInParent<ArchiveGroup>(Inactive::Include));
             Send<pb::EditGroup>(R"({"operType": "Remove"})");
         }},
        {"the dissolving undone", [&] { Send<pb::OperHistory>(R"({"operType": "Last"})"); }},
        {"a constraint added",
         [&] {
             Send<pb::EditConstraintNode>(fmt::format(R"({{"targetIndex": {}, "cstType": "CstPos", "operType":
                 "AddSlider", "node": {{"isOn": true, "sliders": [{{"cstIndex": {}, "value": 100}}]}}}})",
                                                      box->index, ball->index)
                                              .c_str());
         }},
        {"a constraint dropped through the channel box",
         [&] {
             // The first request gives the ball a rotation constraint, so that the second one has
             // something to drop.
             Send<pb::EditConstraintNode>(
                 fmt::format(R"({{"targetIndex": {}, "cstType": "CstRot", "operType": "SetIsEdit"}})", ball->index)
                     .c_str());
             Send<pb::EditChannelBoxNode>(
                 fmt::format(R"({{"operType": "DeleteAllChannel", "optIndex": {}}})", ball->index).c_str());
         }},
        {"its source deleted, and the constraint with it",
         [&] {
             // The ball is what the box's constraint follows. The frames give the constraint time
             // to go after it.
             Send<pb::DelObject>(fmt::format(R"({{"object": {}}})", ball->index).c_str());
             RunFrames(30);
         }},
        {"an object placed from its item file",
         [&] {
             // Saves the selected box as an item and places it at once; the steps after this one
             // open, leave and unpack that instance.
             MarkSelected(box);
             auto save = Msg<pb::SaveKuvoPose>(R"({"operTarget": "Prop"})");
             save.set_path(DataPath("box.bytes"));
             Send(save);
             auto load = Msg<pb::LoadKuvoPose>(R"({"operTarget": "Prop", "id": "box"})");
             load.set_path(DataPath("box.bytes"));
             Send(load);
         }},
        {"the item opened on its own",
         [&] {
             Send(Template("BeginEdit"));
             RunFrames(10);
         }},
        {"and left again",
         [&] {
             Send<pb::PrefabOperation>(R"({"operType": "EndEdit"})");
             RunFrames(10);
         }},
        {"the placed item unpacked", [&] { Send(Template("Unpack")); }},
    };
    for (const auto& step : steps) {
        step.make();
        const std::string told = lastTold();
        // Compares the tree that the host was last told with one made afresh, and names the step
        // if they differ.
        EXPECT_EQ(told, Outline(Snapshot())) << step.change;
    }
}

TEST_F(SceneFile, AnEditSceneGivesTheUsersSceneBack) {
    AddProp();
    std::optional<pb::KuvoScene> kept;
    // The user's scene arrives through the callback some frames later, so the test waits until it
    // is there.
    Archive().EnterDiyActorScene([&](pb::KuvoScene scene) { kept = scene; });
    RunUntil([&] { return kept.has_value(); });
    EXPECT_EQ(Archive().curArchiveUUID, "EditScene");
    // The box belongs to the user's scene and must not be visible in the edit scene.
    EXPECT_FALSE(Find(5));

    bool isBack = false;
    Archive().QuitEditScene(*kept, [&] { isBack = true; });
    RunUntil([&] { return isBack; });
    // The id comes back with the kept scene, not just the objects.
    EXPECT_EQ(Archive().curArchiveUUID, "new");
    EXPECT_EQ(Find(5)->id, "pro_box");
}

// ---- Self-made items

TEST_F(SceneFile, ASceneItemHoldsEachObjectOnceAndChangesNoConstraint) {
    const auto table = AddProp("pro_table");
    const auto box = AddProp("pro_box");
    Attach(box, table);
    const auto constraint = Constrain(box, AddProp("pro_sphere"));
    // Nothing is selected, so the item is made of the scene as a whole.
    MarkSelected(nullptr);

    const std::string path = DataPath("room.bytes");
    EXPECT_EQ(Ask<pb::SaveKuvoPoseDone>(WithPath<pb::SaveKuvoPose>(path, R"({"operTarget": "Scene"})")).errcode(), 0);
    const pb::ArchiveNode item = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(path)->node();
    std::vector<int> members;
    for (const pb::ArchiveNode& member : item.nodes()) members.push_back(member.index());
    // Camera 1 is left out, and the box 6 lies inside the node of the table 5. The constraint 8
    // comes last, behind the objects that it needs.
    EXPECT_THAT(members, ElementsAre(2, 3, 4, 5, 7, 8));
    // The mark is set in the item alone; the constraint in the open scene must not be altered by
    // the saving.
    EXPECT_TRUE(ExtensionOf<pb::ConstraintInfo>(*item.nodes().rbegin())->isposecst());
    EXPECT_FALSE(constraint->isPoseCst);
}

TEST_F(SceneFile, AnObjectItemRemembersWhatItDrives) {
    const auto ball = AddProp("pro_sphere");
    // The ball is the source and the box follows it, so an item made of the ball has to note the
    // box without containing it.
    Constrain(AddProp("pro_box"), ball);
    MarkSelected(ball);
    const std::string path = DataPath("ball.bytes");
    Ask<pb::SaveKuvoPoseDone>(WithPath<pb::SaveKuvoPose>(path, R"({"operTarget": "Prop"})"));

    const pb::DIYNode item = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(path).value();
    EXPECT_THAT(item.ids(), ElementsAre("pro_sphere"));
    ASSERT_THAT(item.infos(), SizeIs(1));
    EXPECT_EQ(item.infos(0).node().id(), "pro_box");
}

TEST_F(SceneFile, SavingAnItemAnswersOnlyWhenThereIsSomethingToSave) {
    const auto box = AddProp();
    const std::string path = DataPath("item.bytes");
    const struct {
        const char* request;
        bool isSelected;
        // An empty value means that no answer is sent at all, 0 a success and 1 a reported
        // failure.
        std::optional<int> errCode;
    } cases[] = {
        {R"({"operTarget": "Prop"})", false, std::nullopt},
        {R"({"operTarget": "Prop", "optIndex": 5})", true, std::nullopt},  // An index names actors only.
        {R"({"operTarget": "Pose"})", true, std::nullopt},
        {R"({"operTarget": "Preposing"})", true, std::nullopt},
        {R"({"operTarget": "PropAnim"})", false, 0},
        {R"({"operTarget": "Prop", "operType": "Delete"})", true, 1},  // Outside the store.
        {R"({"operTarget": "Prop"})", true, 1},
    };
    for (const auto& [request, isSelected, errCode] : cases) {
        SCOPED_TRACE(request);
        MarkSelected(isSelected ? box : nullptr);
        if (errCode == 1) FailNextWrite("item.bytes");
        Send(WithPath<pb::SaveKuvoPose>(path, request));
        EXPECT_EQ(received.empty() ? std::nullopt : std::optional(Await<pb::SaveKuvoPoseDone>().errcode()), errCode);
        // Holds for the case that answers 0 as well: it succeeds without leaving a file at this
        // path.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // Only three of the seven cases log something, in the order of the table.
    EXPECT_THAT(TakeErrors(),
                ElementsAre(HasSubstr("no rig"), HasSubstr("not among the self-made"), HasSubstr("item.bytes")));
}

// The first save of a kind makes its folder; a copy takes the next free name with the picture beside it; a delete
// takes the files and answers success only once they are gone, whether named by file or by name.
TEST_F(SceneFile, StoredItemsAreSavedCopiedAndDeletedByTheirFiles) {
    AddProp();
    MarkSelected(Ring::Get().GetGoEntityCom<ArchiveProp>());
    const std::string file = DataPath("self/Prop/box.bytes");
    Send(WithPath<pb::SaveKuvoPose>(file, R"({"operTarget": "Prop"})"));
    EXPECT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 0);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Stands in for a thumbnail lying beside the item, which copies and deletes have to take
    // along.
    WriteFile(DataPath("self/Prop/box.png"), "picture");

    // The first copy takes box_1; the second finds that name in use and goes on to box_2.
    for (const char* expected : {"box_1", "box_2"}) {
        Send(WithPath<pb::SaveKuvoPose>(file, R"({"operTarget": "Prop", "operType": "Copy"})"));
        EXPECT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 0);
        EXPECT_TRUE(std::filesystem::exists(DataPath(std::string("self/Prop/") + expected + ".bytes")));
    }
    EXPECT_EQ(Archive().GetLocalDiyFilesWithImage(pb::SaveKuvoPose::Prop).at("box_1"), "picture");

    // Deletes the item by its full path here, and box_1 by its bare name below; both forms have to
    // reach the same folder.
    Send(WithPath<pb::SaveKuvoPose>(file, R"({"operTarget": "Prop", "operType": "Delete"})"));
    EXPECT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 0);
    Send(WithPath<pb::SaveKuvoPose>("box_1", R"({"operTarget": "Prop", "operType": "Delete"})"));
    EXPECT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(DataPath("self/Prop/box.png")));
    // The second copy is the only one left, so each delete took just the item that it named.
    EXPECT_THAT(Archive().GetLocalDiyFiles(pb::SaveKuvoPose::Prop), ElementsAre("box_2"));

    // A path into another folder, the folder above and the store's folder itself are refused
    // instead of being deleted.
    for (const char* path : {"../Pose/x.bytes", "..", ""}) {
        Send(WithPath<pb::SaveKuvoPose>(DataPath("self/Prop/") + path,
                                        R"({"operTarget": "Prop", "operType": "Delete"})"));
        EXPECT_EQ(Await<pb::SaveKuvoPoseDone>().errcode(), 1) << path;
    }
    TakeErrors();
}

TEST_F(SceneFile, TheStoreListsItsItemsWithTheirThumbnails) {
    constexpr auto kPose = pb::SaveKuvoPose::Pose;
    pb::Frame pose;
    pose.set_thumbnail("picture");
    Archive().WritePose2Local(kPose, pose.SerializeAsString(), "old");
    Archive().CopyLocalDiyFiles(kPose, "old", "new");
    // Its content cannot be parsed as a pose, so it has a name but no picture to show.
    Archive().WritePose2Local(kPose, "\xff", "damaged");
    // A file that macOS leaves in folders; it is no item and must be neither listed nor reported.
    WriteFile(DataPath("self/Pose/.DS_Store"), "");
    const std::string oldFile = DataPath("self/Pose/old.bytes");
    // The files are written within moments of each other, so their times could be equal. Setting
    // one back by an hour makes their order by age certain.
    std::filesystem::last_write_time(oldFile, std::filesystem::last_write_time(oldFile) - std::chrono::hours(1));

    // The damaged item is left out here with one error, while the plain list of names below still
    // has it, as that needs no parsing.
    EXPECT_THAT(Archive().GetLocalDiyFilesWithImage(kPose),
                ElementsAre(testing::Pair("new", "picture"), testing::Pair("old", "picture")));
    EXPECT_THAT(TakeErrors(), SizeIs(1));
    Archive().DeleteLocalDiyFiles(kPose, "old");
    EXPECT_THAT(Archive().GetLocalDiyFiles(kPose), testing::UnorderedElementsAre("new", "damaged"));
}

TEST_F(SceneFile, TheStoreRefusesNamesThatLeadElsewhere) {
    // An imported model lies in a folder of its own that bears its name, so deleting by name
    // removes a whole folder, and a wrong name would take far more.
    const std::string model = WithFolderCreated(DataPath("self/FbxProp/chair/chair.fbx"));
    WriteFile(model, "model");
    // An empty name and "." mean the store's folder itself, "chair/.." leads back to it, ".."
    // leads above it, and a backslash separates folders on Windows.
    for (const char* name : {"", ".", "..", "chair/..", "a\\b"}) {
        EXPECT_THROW(Archive().DeleteImportedAssetByName(pb::FBX_Prop, name), Error) << name;
        EXPECT_THROW(Archive().WritePose2Local(pb::SaveKuvoPose::Pose, "", name), Error) << name;
    }
    // Checked after the refused names, so that none of them can have removed anything before it
    // threw.
    EXPECT_TRUE(std::filesystem::exists(model));
    Archive().DeleteImportedAssetByName(pb::FBX_Prop, "chair");
    EXPECT_FALSE(std::filesystem::exists(DataPath("self/FbxProp/chair")));
}

}  // namespace
}  // namespace Kuvo3
