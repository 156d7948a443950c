/*
 * Sends the host's requests to load, add, delete and modify assets, and checks the replies, the
 * reports and the resulting scene. The tests load small packages under an id, add objects from
 * them, and in places read an object's index from the SceneSnapshot to find it in Ring. The
 * statistics tests compare triangle counts with those of the opened scene, so they hold whatever
 * that scene draws. Others call Assets() directly to check the indexes, names and places that new
 * objects get.
 */
#include "actor/asset/kuvo_asset.h"
#include "platform/assets/resources.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/props/archive_prop.h"
#include "scene/quads/archive_quad.h"
#include "scene/quads/quad_component.h"
#include "support/assets_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Creating = AssetsTest;

TEST_F(Creating, ALoadStopsAtTheFirstBadPackageAndAnIdKeepsItsFirst) {
    pb::LoadAsset request = Msg<pb::LoadAsset>(R"({"list": [{"id": "a"}, {"id": "b", "path": "/no/b"}, {"id": "c"}]})");
    request.mutable_list(0)->set_path(Pack(Cube("first")));
    request.mutable_list(2)->set_path(Pack(Cube("third")));
    Send(request);

    EXPECT_THAT(ReceivedMethods(), ElementsAre("LoadAssetError", "LoadAssetFinished"));
    const auto error = Await<pb::LoadAssetError>();
    EXPECT_EQ(error.assetid() + " " + error.assetpath(), "b /no/b");
    EXPECT_EQ(Await<pb::LoadAssetFinished>().errcode(), 1);
    EXPECT_THAT(TakeErrors(), Contains("bundle加载失败/no/b"));
    // The package of c is valid, so its absence shows that the load ended at b.
    EXPECT_FALSE(Assets().GetAsset("c"));

    // This path leads nowhere, so the prop can come only from the package already held under a.
    Send<pb::AddProp>(R"({"id": "a", "path": "/no/such/file"})");
    EXPECT_EQ(Ring::Get().GetGoEntityCom<ArchiveProp>()->GetName(), "first_parent");
    EXPECT_EQ(Ask<pb::LoadAssetFinished>(Msg<pb::LoadAsset>(R"({"list": [{"id": "a"}]})")).errcode(), 0);
}

TEST_F(Creating, APackageThatIsMissingOrHasNoModelAddsNothing) {
    for (const pb::Command::Method method : {pb::Command::AddActor, pb::Command::AddProp, pb::Command::AddScene}) {
        // The message type is found by the method's name, in the file that declares AddActor, so
        // one loop drives three kinds of request.
        const auto request = NewMessage(*pb::AddActor::descriptor()->file()->FindMessageTypeByName(MethodName(method)));
        FromJson(R"({"id": "missing", "path": "/no/such/file"})", *request);
        Send(*request);
        EXPECT_THAT(ReceivedMethods(), ElementsAre("LoadAssetError"));
        TakeErrors();

        // Saved without a model put in: such a package brings no error message to the host, and
        // still no object or snapshot follows.
        PackageWriter("pro/empty").Save(dataFolder / "empty.kvb");
        FromJson(fmt::format(R"({{"id": "empty", "path": "{}"}})", (dataFolder / "empty.kvb").string()), *request);
        Send(*request);
        EXPECT_THAT(ReceivedMethods(), IsEmpty());
    }
    EXPECT_THAT(Ring::Get().Collect<ArchiveBase>(), IsEmpty());
}

TEST_F(Creating, ANewPropIsCountedOnlyAfterItsOwnReport) {
    OpenScene();
    const int trianglesBefore = Ask<pb::GetProjectInfo>().tris();
    Load(Cube("box"));
    Send<pb::AddProp>(R"({"id": "box", "assetMark": "mine"})");
    // The statistics go out before the snapshot, and still say 0 props; the question asked below
    // counts the new one.
    EXPECT_THAT(ReceivedMethods(), ElementsAre("GetProjectInfo", "SceneSnapshot"));
    EXPECT_EQ(Await<pb::GetProjectInfo>().prop(), 0);
    // The opened scene fills nodes 0 to 3, so the new prop is node 4.
    const pb::ArchiveNode listed = Await<pb::SceneSnapshot>().root().nodes(4);
    EXPECT_EQ(listed.assetmark(), "mine");

    auto info = Ask<pb::GetProjectInfo>();
    EXPECT_THAT((std::array{info.num(), info.prop(), info.camera(), info.light()}), ElementsAre(5, 1, 2, 1));

    Transform& holder = Ring::Get().GetGoEntity(listed.index())->GetTransform();
    EXPECT_EQ(holder.GetObject().Layer(), 0);
    EXPECT_EQ(holder.Child(0).GetName(), "box");
    EXPECT_EQ(holder.Child(0).GetObject().Layer(), 9);

    // A group counts, but not its member's triangles again. The other two do not count at all.
    holder.SetParent(As<ArchiveBase>(Assets().AddGroup()).childContainer());
    Assets().AddAiRoot("AiRootTran");
    Assets().AddNote3D();
    info = Ask<pb::GetProjectInfo>();
    // One more than the five before, for the group. The cube's 12 triangles, two for each of six
    // faces, are counted once though the prop now sits inside the group.
    EXPECT_THAT((std::array{info.num(), info.group(), info.tris() - trianglesBefore}), ElementsAre(6, 1, 12));
}

// Whatever changes what an object draws, the next statistics count it, once, also while another object holds it.
TEST_F(Creating, TheTrianglesFollowEveryChangeToWhatTheSceneDraws) {
    OpenScene();
    const int empty = Ask<pb::GetProjectInfo>().tris();
    Load(Cube("box"));
    Send<pb::AddProp>(R"({"id": "box"})");
    const int index = Await<pb::SceneSnapshot>().root().nodes(4).index();
    Transform& holder = Ring::Get().GetGoEntity(index)->GetTransform();
    Transform& box = holder.Child(0);
    // Looks the mesh up at each call, because one of the steps gives the renderer another mesh.
    const auto mesh = [&box]() -> Mesh& { return *box.GetComponent<MeshRenderer>()->mesh; };
    Ref<SceneObject> hat;

    // The steps run in this order and build on each other. The box and the hat have 12 triangles
    // each. A hidden part leaves the count, but one with its renderer switched off stays in it.
    // The quad mesh has 2 triangles, so the swap gives 2 + 12 = 14, and the doubled submesh 4 + 12
    // = 16; without the hat 4 are left. Moving into the light and out again leaves the sum as it
    // was.
    const struct {
        const char* change;
        std::function<void()> make;
        int triangles;  // Beyond those of the empty scene.
    } steps[] = {
        {"nothing", [] {}, 12},
        {"a part put on", [&] { hat = Cube("hat", box); }, 24},
        {"the part hidden", [&] { hat->SetActive(false); }, 12},
        {"the part shown", [&] { hat->SetActive(true); }, 24},
        {"a renderer switched off", [&] { hat->GetComponent<MeshRenderer>()->SetEnabled(false); }, 24},
        {"a mesh swapped", [&] { box.GetComponent<MeshRenderer>()->mesh = MakeQuadMesh(); }, 14},
        {"a mesh edited in place",
         [&] {
             // Lists the quad's submesh twice, so its 2 triangles count as 4.
             mesh().subMeshes.push_back(mesh().subMeshes.front());
             mesh().MarkChanged();
         },
         16},
        {"the part destroyed", [&] { hat->DestroyNow(); }, 4},
        {"the prop put inside a light, which does not count it again",
         [&] { holder.SetParent(Ring::Get().GetGoEntityCom<ArchiveLight>()->GetTransform()); }, 4},
        {"a part put on inside the light", [&] { hat = Cube("hat", box); }, 16},
        {"the prop taken out of the light", [&] { holder.SetParent(nullptr); }, 16},
    };
    for (const auto& step : steps) {
        step.make();
        EXPECT_EQ(Ask<pb::GetProjectInfo>().tris() - empty, step.triangles) << step.change;
    }

    Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", index)));
    RunFrames();
    const auto info = Ask<pb::GetProjectInfo>();
    EXPECT_THAT((std::array{info.prop(), info.tris() - empty}), ElementsAre(0, 0));
}

// The statistics keep what they found in each entity. An entity that leaves the middle of the scene's list gives its
// place to the last one, and the counts stay those of a fresh look at what is left.
TEST_F(Creating, TheStatisticsFollowObjectsThatLeaveAndTheOnesThatTakeTheirPlace) {
    OpenScene();
    const int empty = Ask<pb::GetProjectInfo>().tris();
    Load(Cube("box"));
    std::vector<int> indices;
    for (int i = 0; i < 3; ++i) {
        Send<pb::AddProp>(R"({"id": "box"})");
        indices.push_back(Await<pb::SceneSnapshot>().root().nodes(4 + i).index());
    }
    auto info = Ask<pb::GetProjectInfo>();
    EXPECT_THAT((std::array{info.prop(), info.tris() - empty}), ElementsAre(3, 36));

    Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", indices[0])));
    RunFrames();
    info = Ask<pb::GetProjectInfo>();
    EXPECT_THAT((std::array{info.prop(), info.tris() - empty}), ElementsAre(2, 24));

    // The prop that moved into the freed place is still followed: a part put on it counts, and so does its removal.
    Transform& moved = Ring::Get().GetGoEntity(indices[2])->GetTransform().Child(0);
    Cube("hat", moved);
    // Two boxes and a hat make 3 x 12 = 36 triangles.
    EXPECT_EQ(Ask<pb::GetProjectInfo>().tris() - empty, 36);
    Send(Msg<pb::DelObject>(fmt::format(R"({{"object": {}}})", indices[2])));
    RunFrames();
    info = Ask<pb::GetProjectInfo>();
    // The box and the hat on it go together, 24 triangles, which leaves the 12 of the second prop.
    EXPECT_THAT((std::array{info.prop(), info.tris() - empty}), ElementsAre(1, 12));
}

TEST_F(Creating, PropsLineUpInARowUnlessTheyFollowThePointer) {
    Load(Cube("box"));
    const auto addInRow = [this] {
        Send<pb::AddProp>(R"({"id": "box", "isAutoRank": true, "screenMessage": {}})");
        EXPECT_THAT(ReceivedMethods(), Contains("SceneSnapshot"));
        return Ring::Get().Collect<ArchiveProp>().back()->GetTransform().Position().x;
    };
    EXPECT_FLOAT_EQ(addInRow(), 0);
    EXPECT_FLOAT_EQ(addInRow(), 0.33f);
    EXPECT_FLOAT_EQ(addInRow(), 0.66f);
    PreferenceSettingCom::Values().isAlignGrid = true;
    // The next place in the row would be 0.99; with the grid setting on, the prop goes to 0
    // instead.
    EXPECT_FLOAT_EQ(addInRow(), 0);
}

TEST_F(Creating, AStoredIndexIsKeptAndNeverGivenTwice) {
    Load(Cube("box"));
    EXPECT_EQ(As<ArchiveBase>(Assets().AddProp("box", 40)).index, 40);
    EXPECT_FALSE(Assets().AddProp("box", 40));
    RunFrames();
    // The search looks for the objects themselves after frames have run, so that a refused prop
    // left lying in the scene would be found.
    EXPECT_EQ(SceneObject::FindAll<ArchiveProp>().size(), 1u);
}

TEST_F(Creating, OnlyTheFirstActorWithAFaceHasItsShapesRescaled) {
    const auto openMouthOf = [this](const std::string& id) {
        const Ref<SceneObject> model = Figure(id);
        const auto face = SceneObject::Create("Blend_Face", model->GetTransform())->AddComponent<SkinnedMeshRenderer>();
        face->mesh = MakeQuadMesh();
        face->mesh->AddBlendShape({"Expssion.Fcl_MTH_OShape", {{100, std::vector(4, kUp), {}, {}}}});
        Load(model);

        const ArchiveActor& actor = As<ArchiveActor>(Assets().AddActor(id));
        EXPECT_EQ(actor.GetName(), id + "(Clone)_parent");
        EXPECT_EQ(actor.defaultPose.value().sourceid(), id);
        return actor.GetComponentInChildren<SkinnedMeshRenderer>()->mesh->blendShapes[0].frames[0].positions[0].y;
    };
    // The shape shifts each point by kUp, whose y is 1, as the second actor shows; for the first
    // one the shift has become three times as long.
    EXPECT_EQ(openMouthOf("first"), 3);
    EXPECT_EQ(openMouthOf("second"), 1);
}

TEST_F(Creating, CamerasLightsAndTheAmbientLightAreNotMadeTwice) {
    const Ref<GoEntity> first = Assets().AddCamera(0);
    EXPECT_EQ(Assets().AddCamera(0), first);
    EXPECT_THAT(first->GetTransform().Position(), IsNear(Vec3{-1.43419f, 2.06194f, 3.579867f}));

    // A new camera starts from the current one, so this one is made current and given a tPos that
    // can be recognised in the sixth.
    World::Com<CameraCom>()->curArchive = As<ArchiveCamera>(first);
    As<ArchiveCamera>(first).tPos = {1, 2, 3};
    const ArchiveCamera& sixth = As<ArchiveCamera>(Assets().AddCamera(5));
    EXPECT_EQ(sixth.GetName(), "c_5");
    EXPECT_EQ(sixth.tPos, (Vec3{1, 2, 3}));
    EXPECT_THAT(sixth.GetTransform().Position(), IsNear(first->GetTransform().Position()));

    const Ref<GoEntity> stored = Assets().AddLight(pb::Spot, 1);
    // The light with index 1 exists already, so new ones take the free numbers 0 and then 2.
    EXPECT_EQ(As<ArchiveLight>(Assets().AddLight(pb::Point)).lightIndex, 0);
    EXPECT_EQ(As<ArchiveLight>(Assets().AddLight(pb::Point)).lightIndex, 2);
    // The index decides: the stored spot light comes back, although a point light is asked for.
    EXPECT_EQ(Assets().AddLight(pb::Point, 1), stored);
    EXPECT_EQ(Assets().AddAmbient(), Assets().AddAmbient());
}

TEST_F(Creating, ModifyQuadMakesAPictureOnlyWhenItIsNew) {
    auto request = Msg<pb::ModifyQuad>(R"({"id": "quad_1_1", "is3D": true, "uuid": "mine", "tex": {}})");
    request.set_path(Resources::InstallFolder() / "library/quad/base/quad_1_1.kvb");
    Send(request);
    // Without isNew the request does not even leave the package loaded.
    EXPECT_FALSE(Assets().GetAsset("quad_1_1"));

    request.set_isnew(true);
    Send(request);
    EXPECT_THAT(ReceivedMethods(), ElementsAre("GetProjectInfo", "SceneSnapshot"));
    const ArchiveQuad& quad = *Ring::Get().GetGoEntityCom<ArchiveQuad>();
    EXPECT_EQ(quad.id + " " + quad.uuid, "quad_1_1 mine");
    EXPECT_EQ(quad.GetObject().Layer(), 10);
    // The flag belongs to the request alone; the finished quad does not have it set.
    EXPECT_TRUE(!quad.isNew && quad.GetComponent<QuadComponent>()->is3D);
}

TEST_F(Creating, AQuadWithoutAPackageIsCopiedFromTheBuiltInOne) {
    ArchiveQuad& quad =
        As<ArchiveQuad>(Assets().AddQuadLocal(Msg<pb::ModifyQuad>(R"({"id": "quad_1_1", "is3D": true, "tex": {}})")));
    quad.GetTransform().SetPosition({1, 2, 3});
    // Drops the reports about the first quad, so that the one awaited below comes from the copy.
    received.clear();

    CopyIndexMap indexMap;
    const Ref<ArchiveBase> copy = Assets().CopyAsset(quad, indexMap);
    EXPECT_EQ(copy->GetTransform().Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(Await<pb::GetProjectInfo>().quad(), 2);
}

}  // namespace
}  // namespace Kuvo3
