/*
 * Tests how an actor is written to a node and rebuilt from it: by reopening the scene, by undo and
 * redo, as content of a template instance and by replacement. A test brings a figure into a known
 * state, records its joints in the world, triggers the rebuild and measures how far the joints
 * have strayed. Indexes are noted before a scene is reopened, because references into the old
 * scene do not outlast it. Poses and keys are sent as messages, while the viewport's part is
 * played by setting the selection and raising its event.
 */
#include "animation/keys/anim_com.h"
#include "core/bus/protocal_tools.h"
#include "messages/ordered_map.h"
#include "platform/image/codecs.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/groups/archive_group.h"
#include "scene/prefabs/archive_prefab.h"
#include "support/actor_test.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

class ActorArchive : public ActorTest {
protected:
    /// Running, away from the origin, turned and enlarged, with its model off its pivot.
    ArchiveActor& AddRunner() {
        ArchiveActor& actor = AddActor();
        Send(BodyPose("run", actor));
        actor.GetTransform().SetLocal({{3, 0, 2}, Quat::Euler(0, 90, 0), kOne * 2});
        // Child 0 is the model below the actor's own transform. With both of them off their
        // defaults, a rebuild that restores only one of the two is caught.
        actor.GetTransform().Child(0).SetLocal({{0.1f, 0, 0}, Quat::Euler(0, 20, 0)});
        return actor;
    }

    /// Places an item of a group that holds a figure: the figure lies further in than the content.
    ArchivePrefab& PlaceGroupedFigure() {
        // The group that is saved stays in the scene beside the instance made from its file, so
        // tests reach the placed figure through the instance and not by searching for an actor.
        ArchiveGroup& group = As<ArchiveGroup>(Assets().AddGroup());
        group.AddToGroup(AddActor());
        return As<ArchivePrefab>(Assets().CreatePrefab("grouped", SaveItem(group, dataFolder / "grouped.bytes")));
    }

    // Wraps the node in a DIYNode and returns the path, so that the call can stand as an argument
    // of CreatePrefab. A failed write is reported but does not stop the test.
    static std::string SaveItem(ArchiveBase& source, const std::string& path) {
        pb::DIYNode item;
        *item.mutable_node() = source.Archive();
        EXPECT_TRUE(ProtocalTools::WriteMsgToFile(path, item));
        return path;
    }

    /// The figure of `PlaceGroupedFigure`, in that instance or in one whose content it is.
    static ArchiveActor& FigureIn(const ArchivePrefab& instance) {
        // The content is either the group itself or, for an instance saved as an item again, an
        // inner instance whose content is the group. The figure is the group's first attached
        // object.
        const Ref<ArchiveBase> content = instance.prefab;
        const auto inner = content.As<ArchivePrefab>();
        return *(inner ? inner->prefab : content)->AttachedObjects().at(0).As<ArchiveActor>();
    }
};

TEST_F(ActorArchive, AHiddenActorComesBackWithItsPoseItsNameItsSetsAndWhatItHolds) {
    ArchiveActor& actor = AddRunner();
    Load(Cube("hat"));
    const ArchiveBase& hat = As<ArchiveBase>(Assets().AddProp("hat"));
    // A world position, given before the hat goes under an actor that is turned by 90 degrees and
    // twice as large. The same world position is expected after the load, so local values read as
    // world ones would fail.
    hat.GetTransform().SetPosition({3, 3, 2});
    hat.GetTransform().SetParent(actor.childContainer());
    actor.GetObject().name = "Runner";
    // Only the fifth set gets a name, so a list that comes back shortened or shifted is noticed.
    actor.quickSelects[4].add_ikfkname("Head");
    actor.isShowFK = false;
    actor.SetArchiveActive(false);
    const std::vector<Vec3> joints = Joints(actor);
    const int index = actor.index, hatIndex = hat.index;

    SaveAndReopenScene();
    RunSeconds(0.3);
    const ArchiveActor& loaded = *Ring::Get().Find<ArchiveActor>(index);
    EXPECT_LT(Strayed(loaded, joints), 1e-3f);
    EXPECT_EQ(loaded.GetName(), "Runner");
    EXPECT_FALSE(loaded.GetObject().IsActive());
    EXPECT_FALSE(loaded.isShowFK);
    EXPECT_EQ(loaded.quickSelects[4].ikfkname_size(), 1);
    EXPECT_THAT(Ring::Get().Find<ArchiveBase>(hatIndex)->GetTransform().Position(), IsNear(Vec3{3, 3, 2}));
}

TEST_F(ActorArchive, AnUndoRestoresThePoseWithinAHolderThatHasTurnedSince) {
    ArchiveActor& actor = AddRunner();
    ArchiveGroup& group = As<ArchiveGroup>(Assets().AddGroup());
    group.AddToGroup(actor);
    // The node dates from before the group's turn, while the joints are recorded after it. The
    // undo must therefore restore the pose within the group, and not the place that the figure had
    // in the world.
    pb::ArchiveNode node = actor.Archive();
    group.GetTransform().SetEulerAngles({0, 70, 0});
    const std::vector<Vec3> joints = Joints(actor);

    Send(BodyPose("sit", actor));
    // The name changes after the node was written; undoing a pose must not bring the old name
    // back.
    actor.GetObject().name = "Renamed";
    actor.OnUndo(pb::Command::PlayPose, node, {});
    EXPECT_LT(Strayed(actor, joints), 1e-3f);
    EXPECT_EQ(actor.GetName(), "Renamed");

    // Without its extension the node holds nothing that an actor could be rebuilt from, which is
    // expected to log one error.
    node.clear_ext();
    actor.Unpack(node);
    EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(ActorArchive, UndoAndRedoKeepOneAttachedPropAndTheConstraint) {
    ArchiveActor& actor = AddActor();
    Load(Cube("hat"));
    const ArchiveBase& hat = As<ArchiveBase>(Assets().AddProp("hat"));
    hat.GetTransform().SetPosition({0, 1.7f, 0});
    hat.GetTransform().SetParent(actor.childContainer());
    // Scaled after the hat was attached, which lifts the hat from 1.7 to 3.4.
    actor.GetTransform().SetLocalScale(kOne * 2);

    const ArchiveBase& locator = As<ArchiveBase>(Assets().AddLocator());
    auto edit = Msg<pb::EditConstraintNode>(R"({"operType": "AddSlider", "cstType": "CstPos",
        "node": {"cstType": "CstPos", "isOn": true, "allWeight": 100, "sliders": [{"value": 100}]}})");
    // The locator's index is known only at run time, so it is filled in after the JSON has been
    // parsed.
    edit.mutable_node()->mutable_sliders(0)->set_cstindex(locator.index);
    ArchiveConstraint& constraint = As<ArchiveConstraint>(Assets().AddConstraint());
    constraint.SetTargetIndex(actor.index);
    constraint.OnEditConstraintNode(edit);
    // Moved after the constraint was set up, so the actor's shift by 1 along x comes from
    // following the locator.
    locator.GetTransform().Translate({1, 0, 0});
    RunFrames(2);

    const pb::ArchiveNode standing = actor.Archive();
    Send(BodyPose("kneel", actor));
    const pb::ArchiveNode kneeling = actor.Archive();
    const std::vector<Vec3> joints = Joints(actor);
    // Even rounds apply the standing node and odd ones the kneeling node. Round 5 is the last, so
    // the actor ends kneeling, as the recorded joints expect.
    for (int round = 0; round < 6; ++round) {
        actor.OnUndo(pb::Command::PlayPose, round % 2 == 0 ? standing : kneeling, {});
        RunFrames(2);
    }
    // The hat and the constraint. An undo that added them anew instead of keeping them would raise
    // this count round by round.
    EXPECT_THAT(actor.AttachedObjects(), testing::SizeIs(2));

    const int index = actor.index, hatIndex = hat.index;
    SaveAndReopenScene();
    RunSeconds(0.3);
    const ArchiveActor& loaded = *Ring::Get().Find<ArchiveActor>(index);
    EXPECT_LT(Strayed(loaded, joints), 1e-3f);
    EXPECT_THAT(loaded.AttachedObjects(), testing::SizeIs(2));
    const Transform& loadedHat = Ring::Get().Find<ArchiveBase>(hatIndex)->GetTransform();
    // The hat stands at 1.7 * 2 = 3.4, and its up vector is doubled by the actor's scale: 3.4 + 2
    // = 5.4. The 1 along x is the constraint's shift.
    EXPECT_THAT(loadedHat.TransformPoint(kUp), IsNear(Vec3{1, 5.4f, 0}));
}

TEST_F(ActorArchive, ATurnedInstanceThatWasPosedAgainSavesThatPoseAlone) {
    const ArchiveActor& original = AddActor();
    auto save = Msg<pb::SaveKuvoPose>(R"({"operTarget": "Actor"})");
    save.set_optindex(original.index);
    save.set_path(dataFolder / "mine.bytes");
    Send(save);
    ArchivePrefab& instance = As<ArchivePrefab>(Assets().CreatePrefab("mine", save.path()));
    instance.GetTransform().SetWorldPose({{3, 0, 2}, Quat::Euler(0, 90, 0)});
    // Placing and turning the instance changes nothing in its content, so the mark expected below
    // can only stem from the new pose.
    EXPECT_TRUE(instance.GetPrefabDirtyDatas().empty());

    const ArchiveActor& content = *instance.prefab.As<ArchiveActor>();
    Send(BodyPose("run", content));
    EXPECT_THAT(instance.dirtyParts, testing::ElementsAre(pb::PrefabDirtyData::Pose));
    const std::vector<Vec3> joints = Joints(content);

    SaveAndReopenScene();
    RunSeconds(0.3);
    EXPECT_LT(Strayed(*Ring::Get().GetSingleton<ArchivePrefab>()->prefab.As<ArchiveActor>(), joints), 1e-3f);
}

TEST_F(ActorArchive, APoseOfAFigureHeldDeepInAnInstanceIsSavedWithEveryInstanceAroundIt) {
    ArchivePrefab& grouped = PlaceGroupedFigure();
    // Saved from the first instance, so this one holds an instance within an instance. Its file is
    // written before either figure is posed, so the running pose has to come from the scene file.
    ArchivePrefab& held =
        As<ArchivePrefab>(Assets().CreatePrefab("held", SaveItem(grouped, dataFolder / "held.bytes")));
    std::vector<std::vector<Vec3>> posed;
    for (const ArchivePrefab* instance : {&grouped, &held}) {
        Send(BodyPose("run", FigureIn(*instance)));
        posed.push_back(Joints(FigureIn(*instance)));
    }
    const int groupedIndex = grouped.index, heldIndex = held.index;

    SaveAndReopenScene();
    RunSeconds(0.3);
    // The counter runs along with the indexes, in the order in which the poses were recorded:
    // grouped first, held second.
    for (int i = 0; const int index : {groupedIndex, heldIndex}) {
        EXPECT_LT(Strayed(FigureIn(*Ring::Get().Find<ArchivePrefab>(index)), At(posed, i++)), 1e-3f) << index;
    }
}

TEST_F(ActorArchive, KeysOnAFigureHeldDeepInAnInstanceAreSaved) {
    const int index = PlaceGroupedFigure().index;
    pb::AnimationKeyOperation key;
    // The key names the figure inside, not the instance around it, so the scene file has to carry
    // the change of an object that lies two levels down.
    key.set_index(FigureIn(*Ring::Get().Find<ArchivePrefab>(index)).index);
    Send(key);
    SaveAndReopenScene();
    const auto keys = FigureIn(*Ring::Get().Find<ArchivePrefab>(index)).GetComponentInChildren<AnimCom>();
    ASSERT_TRUE(keys);
    EXPECT_TRUE(keys->SaveAnim());
}

TEST_F(ActorArchive, ABoneTurnedOnAFigureHeldDeepInAnInstanceIsSaved) {
    const int index = PlaceGroupedFigure().index;
    const ArchiveActor& figure = FigureIn(*Ring::Get().Find<ArchivePrefab>(index));
    Transform& arm = Bone(figure, HumanBone::LeftLowerArm);
    // Plays the end of a drag in the viewport: the bone is selected, turned through its transform,
    // and the event is raised. Turning the transform sends no message by itself.
    World::Com<ObjSelectCom>()->selectTranList = {MakeShared<ObjTranInfo>(arm, ObjType::Actor)};
    arm.SetLocalRotation(arm.LocalRotation() * Quat::Euler(0, 0, 50));
    World::Com<ModelSublineCom>()->onEndOpt.Raise(arm);
    const std::vector<Vec3> joints = Joints(figure);

    SaveAndReopenScene();
    RunSeconds(0.3);
    EXPECT_LT(Strayed(FigureIn(*Ring::Get().Find<ArchivePrefab>(index)), joints), 1e-3f);
}

// An animated figure takes its stored pose back only once its animation has let go of the rig, and shows what its keys
// give until then. A save in between, as one right behind the load, writes the stored pose; later ones the pose shown.
// The work stands at the timeline's current frame, which the file does not keep, so once the rig is handed back the
// figure shows what its keys give there, as the timeline would on its first look.
TEST_F(ActorArchive, ASaveRightBehindALoadKeepsThePoseOfAnAnimatedFigure) {
    ArchiveActor& actor = AddRunner();
    pb::AnimationKeyOperation key;
    key.set_index(actor.index);
    Send(key);
    const std::vector<Vec3> keyed = Joints(actor);
    // Posed again after the key, which still holds it running.
    Send(BodyPose("sit", actor));
    const std::vector<Vec3> joints = Joints(actor);
    // The two poses must lie clearly apart, or the checks below could not tell the stored pose
    // from the keyed one.
    ASSERT_GT(Strayed(actor, keyed), 0.1f);
    const int index = actor.index;

    // Looks among the top nodes only. A missing figure is reported and gives an empty frame, so
    // the caller can go on comparing.
    const auto poseIn = [index](const std::string& path) {
        const pb::KuvoScene scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(path).value();
        for (const pb::ArchiveNode& node : scene.nodes()) {
            if (node.index() == index) return node.frame();
        }
        ADD_FAILURE() << path << " holds no figure " << index;
        return pb::Frame();
    };
    // The most that a bone's turn differs by, in any component of its quaternion.
    const auto turnedApart = [](const pb::Frame& saved, const pb::Frame& again) {
        // A differing count is reported, and the loop then stays within the shorter list.
        EXPECT_EQ(saved.nodes_size(), again.nodes_size());
        float most = 0;
        for (int i = 0; i < std::min(saved.nodes_size(), again.nodes_size()); ++i) {
            const pb::Position &a = saved.nodes(i).rotation(), &b = again.nodes(i).rotation();
            for (const float difference : {a.x() - b.x(), a.y() - b.y(), a.z() - b.z(), a.w() - b.w()})
                most = std::max(most, std::abs(difference));
        }
        return most;
    };
    pb::SaveKuvoScene save;
    save.set_path(dataFolder / "first.scene");
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    const pb::Frame saved = poseIn(save.path());

    pb::LoadKuvoScene load;
    load.set_path(save.path());
    // Load and save are queued with no frame run in between, so the save meets the figure while
    // its animation still holds the rig.
    Queue(load);
    save.set_path(dataFolder / "behind.scene");
    Queue(save);
    ASSERT_EQ(Await<pb::SaveKuvoSceneDone>().errcode(), 0);
    EXPECT_LT(turnedApart(saved, poseIn(save.path())), 1e-4f);

    RunSeconds(0.3);
    const ArchiveActor& loaded = *Ring::Get().Find<ArchiveActor>(index);
    // By now the rig is handed back, and the figure shows its keyed run instead of the stored
    // sitting pose.
    EXPECT_LT(Strayed(loaded, keyed), 1e-3f);
    Send(BodyPose("walk", loaded));
    save.set_path(dataFolder / "later.scene");
    ASSERT_EQ(Ask<pb::SaveKuvoSceneDone>(save).errcode(), 0);
    // The walk differs from the stored pose, which shows that a later save writes what is on
    // display and no longer the pose from the file.
    EXPECT_GT(turnedApart(saved, poseIn(save.path())), 0.1f);
}

TEST_F(ActorArchive, AReplacementKeepsThePlaceThePoseAndTheGroupButNotTheLook) {
    // Held as a Ref because the replacement removes this actor; the Ref then tests false, where a
    // plain reference would dangle.
    const Ref<ArchiveActor> old = AddRunner();
    ArchiveGroup& group = As<ArchiveGroup>(Assets().AddGroup());
    group.GetTransform().SetPosition({-4, 0, 0});
    group.AddToGroup(old);
    // Set on the old actor alone, to show that the heir does not take it over.
    old->diyData.emplace();
    const std::vector<Vec3> joints = Joints(*old);

    ArchiveActor& heir = AddActor(kBaseBody);
    heir.OnReplace(*old);
    RunFrames();
    EXPECT_FALSE(old);
    EXPECT_EQ(heir.id, kBaseBody);
    EXPECT_FALSE(heir.diyData);
    EXPECT_THAT(group.GetGroupMembers(), testing::ElementsAre(Ref<ArchiveBase>(heir)));
    // The heir is another body, so its joints need not fall on the same points. The bound is 0.4
    // instead of the usual 1e-3.
    EXPECT_LT(Strayed(heir, joints), 0.4f);
}

TEST_F(ActorArchive, EachActorShowsItsOwnPackedTextures) {
    // Returns the texture object itself, so callers can compare its pixels and also whether two
    // actors share it.
    const auto skinOf = [](const ArchiveActor& actor) {
        const Ref<Transform> body = actor.GetTransform().Child(0).Find("Meshes/Body");
        return body->GetComponent<SkinnedMeshRenderer>()->materials[0]->MainTexture().As<Texture2D>();
    };
    const auto addPainted = [](Color32 color) -> ArchiveActor& {
        ArchiveActor& actor = AddActor(kBaseBody);
        pb::ArchiveNode node = actor.Archive();
        pb::TextureData picture;
        // A picture of 2 by 2 pixels is told apart from the model's own skin by its width alone.
        picture.set_data(std::string(AsText(EncodePng(Image(2, 2, color)))));
        MapSet(*node.mutable_texpack()->mutable_texmap(), "Meshes_BodySkin", picture);
        actor.Unpack(node);
        return actor;
    };
    const ArchiveActor &red = addPainted({200, 0, 0, 255}), &blue = addPainted({0, 0, 200, 255});
    RunSeconds(0.2);

    EXPECT_EQ(skinOf(red)->Pixels().At(0, 0).r, 200);
    EXPECT_EQ(skinOf(blue)->Pixels().At(0, 0).b, 200);
    // The same picture packed in a third actor is expected to give the same texture object, not a
    // second one.
    EXPECT_EQ(skinOf(addPainted({200, 0, 0, 255})), skinOf(red));
    // An actor without a packed picture keeps the model's own skin, so painting the others must
    // not have altered what they share.
    EXPECT_GT(skinOf(AddActor(kBaseBody))->Width(), 2);
    EXPECT_TRUE(red.matDic.contains("eyelris_l"));
}

}  // namespace
}  // namespace Kuvo3
