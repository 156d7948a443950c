/*
 * Runs props through a live test engine, partly by calling ArchiveProp and PropCom directly and
 * partly by sending JSON operations as a host would. The fixture loads a door package whose hinge
 * bone serves as the probe: saving, undo, clips and baking are judged largely by where that bone
 * ends up. Operations find their prop by its index, and an answer comes back as a command whose
 * details have to be unpacked.
 */
#include "actor/asset/package_records.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "platform/particles/particle_emitter.h"
#include "platform/physics/collider.h"
#include "scene/props/archive_prop.h"
#include "scene/props/prop_com.h"
#include "support/assets_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using Operation = pb::PropAnimationOperation;

class Props : public AssetsTest {
protected:
    // Add names a package by its id, so the door has to be loaded before a test body runs.
    Props() { Load(Door("door")); }

    static ArchiveProp& Add(const std::string& id = "door") { return As<ArchiveProp>(Assets().AddProp(id)); }
    static Transform& Hinge(const ArchiveProp& door) { return *door.GetTransform().Find("door/root_grp/hinge"); }

    void Operate(const ArchiveProp& prop, const char* json) {
        Operation operation = Msg<Operation>(json);
        // The prop's own index goes over whatever the JSON holds, so the literals in the tests
        // leave it out.
        operation.set_index(prop.index);
        Send(operation);
    }
    // The state is not returned directly: GetData makes the engine send a GetCurSelectArchiveNodes
    // command, whose details hold the filled-in operation.
    Operation Data(const ArchiveProp& prop) {
        Operate(prop, R"({"operTpye": "GetData"})");
        return Unpack<Operation>(Await(pb::Command::GetCurSelectArchiveNodes).details());
    }
};

TEST_F(Props, ALoadBringsBackPlacePivotPoseAndMaterial) {
    OpenScene();
    ArchiveProp& saved = Add();
    saved.GetObject().name = "Front door";
    saved.GetTransform().SetLocal({{1, 2, 3}, Quat::Euler({0, 90, 0}), {2, 2, 2}});
    saved.GetTransform().Child(0).SetLocalPosition({0, 1, 0});
    Hinge(saved).SetLocalPosition({3, 0, 0});
    saved.materialId = 4;
    saved.matprofile.emplace().set_profilename("default");

    SaveAndReopenScene();

    ArchiveProp& loaded = *Ring::Get().GetGoEntityCom<ArchiveProp>();
    EXPECT_EQ(loaded.GetName(), "Front door");
    // The hinge lies 3 along x and 1 up inside the root. Doubled by the scale that is (6, 2, 0),
    // the quarter turn makes it (0, 2, -6), and adding (1, 2, 3) gives (1, 4, -3). One lost part
    // of the pose would move the result.
    EXPECT_THAT(Hinge(loaded).Position(), IsNear(Vec3{1, 4, -3}));
    // The collider has to follow the restored bone, not stay where the freshly loaded model had
    // it.
    EXPECT_THAT(loaded.propColliders.at(0)->WorldBounds().Center(), IsNear(Vec3{1, 4, -3}));
    EXPECT_EQ(loaded.materialId, 4);
    EXPECT_EQ(loaded.matprofile.value().profilename(), "default");
}

TEST_F(Props, UndoAndResetReachTheBones) {
    ArchiveProp& door = Add();
    Hinge(door).SetLocal({{1, 0, 0}, Quat::Euler({0, 30, 0})});
    const pb::ArchiveNode posed = door.Archive();

    // ResetPos clears the bone's position but keeps its rotation of 30 degrees.
    door.ResetPos();
    EXPECT_EQ(Hinge(door).LocalPosition(), kZero);
    EXPECT_THAT(Hinge(door).LocalRotation(), IsNear(Quat::Euler({0, 30, 0})));
    // The command decides whether the node is applied: a light edit leaves the pose alone, while
    // UpdateTran takes the hinge back to x = 1.
    door.OnUndo(pb::Command::EditLightNode, posed, {});
    EXPECT_EQ(Hinge(door).LocalPosition(), kZero);
    door.OnUndo(pb::Command::UpdateTran, posed, {});
    EXPECT_EQ(Hinge(door).LocalPosition(), kRight);
}

TEST_F(Props, OnlyAPropWithBonesGivesUpItsSurfaceWhileSelected) {
    Load(Cube("box"));
    for (const auto& [id, staysPickable] : {std::pair{"door", false}, {"box", true}}) {
        ArchiveProp& prop = Add(id);
        prop.OnArchiveSelect();
        // Selecting the door switches its first collider off, while the box, which has no bones,
        // keeps its own on. Unselecting must bring the door's back.
        EXPECT_EQ(prop.propColliders.at(0)->IsEnabled(), staysPickable) << id;
        prop.OnArchiveUnSelect();
        EXPECT_TRUE(prop.propColliders.at(0)->IsEnabled()) << id;
    }
}

TEST_F(Props, TheSkeletonRootIsThePairsParentOrElseTheShallowestRoot) {
    // Roots "right" and "left" share the parent "frame", so that is chosen. "knob" and "left" have
    // different parents, so the one nearer the top wins, although the mesh with the deeper root
    // was added first.
    for (const auto& [secondRoot, expected] : {std::pair{"frame/right", "frame"}, {"frame/right/knob", "left"}}) {
        Transform& model = SceneObject::Create()->GetTransform();
        Transform& frame = SceneObject::Create("frame", model)->GetTransform();
        SceneObject::Create("left", frame);
        SceneObject::Create("knob", SceneObject::Create("right", frame)->GetTransform());
        for (const char* root : {secondRoot, "frame/left"}) {
            SceneObject::Create("mesh", model)->AddComponent<SkinnedMeshRenderer>()->rootBone = model.Find(root);
        }
        EXPECT_EQ(As<ArchiveProp>(Assets().AddPropWithGameobj(model.GetObject(), "1")).boneRoot->GetName(), expected);
    }
}

TEST_F(Props, TakesMaskBindingsAndParticlesFromItsPackage) {
    const Ref<SceneObject> model = Door("torch");
    model->AddComponent<ParticleEmitter>();
    Load(model, [](PackageWriter& package) {
        package.AddText("fkmask.json", R"([{"bone_name": "hinge"}])");
        package.AddText("config.json", R"([{"bingding": ["a", "b"]}, {}, {"bingding": ["b", "c"]}])");
    });
    const ArchiveProp& torch = Add("torch");
    EXPECT_EQ(torch.bm.at(0).bone_name, "hinge");
    // The lists of the entries are joined in order, the entry without the key is skipped, and the
    // second "b" is dropped.
    EXPECT_THAT(torch.bindingList, ElementsAre("a", "b", "c"));
    EXPECT_TRUE(torch.IsEf());
}

TEST_F(Props, AClipWaitsUntilItIsPlayedAndGoesOnFromTheSlider) {
    ArchiveProp& door = Add();
    RunSeconds(0.5);
    EXPECT_EQ(Hinge(door).LocalPosition(), kZero);
    const Operation fresh = Data(door);
    EXPECT_TRUE(fresh.hasanimation() && !fresh.isplaying());
    EXPECT_THAT(fresh.clips(), ElementsAre("Slide", "Lift"));

    // Whole rounds drop out of the slider's value: 2.25 means a quarter of the clip, reported as
    // 25 percent. The pose is applied at once, without playing.
    Operate(door, R"({"operTpye": "SetProgress", "progress": 2.25})");
    EXPECT_NEAR(Data(door).progress(), 25, 0.01);
    EXPECT_NEAR(Hinge(door).LocalPosition().x, 1.25, 1e-3);

    Operate(door, R"({"operTpye": "SetPlaying", "isPlaying": true})");
    RunSeconds(0.5);
    // Half a second of playing adds 1 to the 1.25 that the slider had set. A start from the
    // beginning would give about 1 instead.
    EXPECT_NEAR(Hinge(door).LocalPosition().x, 2.25, 0.05);

    Operate(door, R"({"operTpye": "SetClip", "curClip": "Lift"})");
    // An unknown name is ignored: the current clip stays and goes on playing.
    Operate(door, R"({"operTpye": "SetClip", "curClip": "unknown"})");
    EXPECT_EQ(Data(door).curclip(), "Lift");
    EXPECT_TRUE(Data(door).isplaying());

    Operate(door, R"({"operTpye": "SetPlaying", "isPlaying": false})");
    // Choosing a clip while stopped does not start it, and it puts the hinge at the clip's
    // beginning instead of the earlier progress.
    Operate(door, R"({"operTpye": "SetClip", "curClip": "Slide"})");
    RunSeconds(0.5);
    EXPECT_FALSE(Data(door).isplaying());
    EXPECT_EQ(Hinge(door).LocalPosition().x, 0);

    // An index without a prop gives an empty message, which serializes to zero bytes.
    EXPECT_EQ(World::Com<PropCom>()->GetAnimationData(99).ByteSizeLong(), 0u);
}

TEST_F(Props, ABakeHasNineCurvesForEachBoneAndAKeyOnEveryFrame) {
    ArchiveProp& door = Add();
    // Baking goes by the registered main bones, and with the hinge alone in the list exactly one
    // node comes out.
    door.fkCom()->allBoneDic[FkShowType::MainBone] = {Hinge(door).GetObject().GetOrAddComponent<FKBone>()};
    PropCom& props = *World::Com<PropCom>();
    EXPECT_FALSE(props.BakeClip(door.index, "unknown"));

    const pb::KuvoAnim anim = props.BakeClip(door.index, "Lift").value();
    ASSERT_EQ(anim.node_data_size(), 1);
    const pb::KuvoTransform& hinge = anim.node_data(0);
    EXPECT_EQ(hinge.relatepath(), "door/root_grp/hinge");
    ASSERT_EQ(hinge.curve_size(), 9);
    // The curves run in threes: x, y and z of position, then of angles, then of scale. Index 5 is
    // therefore the z angle, 8 the z scale and 1 the height.
    EXPECT_EQ(hinge.curve(5).keypath(), "localEulerAngles.z");
    EXPECT_EQ(hinge.curve(8).framelist(0).value(), 1);
    ASSERT_EQ(hinge.curve(1).framelist_size(), 60);
    // Keys stand at i / 24 seconds, so the last of 60 is at 59 / 24, one frame short of 2.5
    // seconds. The height is twice the time there.
    EXPECT_FLOAT_EQ(hinge.curve(1).framelist(59).time(), 59.0f / 24);
    EXPECT_NEAR(hinge.curve(1).framelist(59).value(), 59.0f / 12, 1e-4);
}

// A door that swings through its rest angle is baked as one smooth turn, not as a leap from 0 to 359 degrees.
TEST_F(Props, ABakedTurnThroughZeroStaysContinuous) {
    ArchiveProp& door = Add();
    door.fkCom()->allBoneDic[FkShowType::MainBone] = {Hinge(door).GetObject().GetOrAddComponent<FKBone>()};
    const auto swing = MakeShared<AnimationClip>();
    const CurveKey keys[] = {{0, 10}, {1, -30}};
    swing->name = "Swing";
    // This path starts below the object that holds the player, while a baked path also begins with
    // "door".
    swing->SetCurve("root_grp/hinge", "localEulerAngles.y", Curve::Linear(keys));
    door.GetComponentInChildren<ClipPlayer>()->AddClip(swing);

    const pb::KuvoAnim anim = World::Com<PropCom>()->BakeClip(door.index, "Swing").value();
    const pb::KuvoCurve& turn = anim.node_data(0).curve(4);
    ASSERT_EQ(turn.keypath(), "localEulerAngles.y");
    ASSERT_EQ(turn.framelist_size(), 24);
    for (int i = 0; i < turn.framelist_size(); ++i) {
        // The angle is 0 at i = 6 and about -1.67 at i = 7, where a wrapped value would read
        // 358.33.
        EXPECT_NEAR(turn.framelist(i).value(), 10 - 40.0f * i / 24, 0.01) << i;
    }
}

TEST_F(Props, DroppingAPosesPropsLeavesThoseOfOtherActors) {
    const Ref<ArchiveProp> mine = Add(), theirs = Add(), free = Add();
    mine->SetActorAndIndexByPose(7, 0);
    theirs->SetActorAndIndexByPose(8, 0);
    // A prop goes only if it is tied to the given actor. One tied to actor 8 stays, and so does
    // one that was never tied to any.
    World::Com<PropCom>()->DeletePoseProp(7);
    EXPECT_THAT(Ring::Get().Collect<ArchiveProp>(), testing::UnorderedElementsAre(theirs, free));
}

}  // namespace
}  // namespace Kuvo3
