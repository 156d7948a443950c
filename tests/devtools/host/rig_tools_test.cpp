/*
 * Runs the simulator's developer tools on bones, volumes, textures and library figures, and checks
 * what they leave in the scene, in the log and on disk. The fixture waits for the simulator
 * component, and its helper loads a figure through the command queue and marks it as selected,
 * because tools such as TestBinding are given no figure of their own. The smaller tests build a
 * few bones by hand and call one tool directly. The larger ones load a figure, run the tool and
 * work out the expected result by a second route, so that the two can disagree.
 */
#include <filesystem>

#include "actor/body/body_rebinding.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_component.h"
#include "common/utils/hierarchy.h"
#include "common/vocabulary/obj_type.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "devtools/host/kuvo3_test_com.h"
#include "devtools/host/vertex_mapper.h"
#include "messages/Operation.pb.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/assets/data_file.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/graphics/texture.h"
#include "platform/image/image.h"
#include "platform/input/input.h"
#include "platform/post/volume.h"
#include "platform/rendering/renderer.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/actors/archive_actor.h"
#include "support/editor_test.h"
#include "ui/framework/game_control.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;

class RigTools : public EditorTest {
protected:
    // Simulator() dereferences the pointer without a check, so the wait has to succeed before a
    // test body runs.
    RigTools() {
        RunUntil([] { return bool(Kuvo3TestCom::Get()); }, "the simulator");
    }

    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    /// A figure of the starter library, selected.
    Ref<ArchiveActor> AddFigure(const std::string& id) {
        // The id names both the actor and its file: "ch_mannequin" loads
        // library/ch/ch_mannequin.kvb from the install folder.
        pb::AddActor figure;
        figure.set_id(id);
        figure.set_path((Resources::InstallFolder() / fmt::format("library/ch/{}.kvb", id)).string());
        Queue(figure);
        // The command is only queued here, so frames must run before the actor exists. The wait
        // ends at whichever ArchiveActor the ring holds, whatever its id, so a test should add one
        // figure only.
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        // Selection is kept in two places, the selection component and a SelectedTarget on the
        // figure's entity. Both are set, so a tool finds the figure by either.
        World::Com<ObjSelectCom>()->ClearAndAddSelectEntity(actor->GetTransform(), ObjType::Actor, true);
        // As a tap on the figure marks it.
        Ring::Get().AddGoComponent<SelectedTarget>(Ring::GetGoEntity(actor->GetObject()));
        RunFrames(3);
        return actor;
    }

    // Presses B without Left Control. The key goes down and up in separate frames, so a second
    // call is a new press and not one long hold.
    void PressB() {
        Input::FeedKey(Key::B, true);
        RunFrames();
        Input::FeedKey(Key::B, false);
        RunFrames();
    }

    /// A proportion rig with its own clip, whose bone "Arm" stands at `at`.
    static Ref<Transform> Rig(Vec3 at) {
        const Ref<SceneObject> rig = SceneObject::Create("rig");
        // Nothing is added to the clip, so the place of "Arm" comes from SetLocalPosition alone.
        rig->AddComponent<ClipPlayer>()->AddClip(MakeShared<AnimationClip>(), "mix");
        const Ref<SceneObject> arm = SceneObject::Create("Arm", rig->GetTransform());
        arm->GetTransform().SetLocalPosition(at);
        return rig->GetTransform();
    }
};

// Each bone ends at its neutral place plus every rig's displacement from it.
TEST_F(RigTools, TheOffsetsOfSeveralRigsAddUp) {
    // The rigs hold "Arm" at (1, 1, 0) and (0, 3, 0), which is (1, 0, 0) and (0, 2, 0) away from
    // neutral. Neutral plus both gives (1, 3, 0); adding the places themselves would give (1, 4,
    // 0), so counting neutral twice fails the test.
    const Vec3 neutral{0, 1, 0};
    const std::vector<Ref<Transform>> rigs = {Rig(neutral + Vec3{1, 0, 0}), Rig(neutral + Vec3{0, 2, 0})};
    const Ref<SceneObject> target = SceneObject::Create("target");
    const Ref<SceneObject> arm = SceneObject::Create("Arm", target->GetTransform());
    const std::map<std::string, Vec3> normal = {{"Arm", neutral}};
    // "Leg" is asked for but has no transform and no neutral place. It must cost one error line
    // and leave the result for "Arm" as it is.
    Simulator().AddPos({"Arm", "Leg"}, rigs, target->GetTransform(), 0.5f, {{"Arm", arm->GetTransform()}}, normal);
    EXPECT_EQ(arm->GetTransform().LocalPosition(), (Vec3{1, 3, 0}));
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("AddPos Cant Find Bone : Leg")));
}

TEST_F(RigTools, CopiedBonesTakeTheirNamesakesPlaceAndOthersStay) {
    const Ref<Transform> source = Rig({1, 2, 3});
    const Ref<SceneObject> target = SceneObject::Create("target");
    const Ref<SceneObject> arm = SceneObject::Create("Arm", target->GetTransform());
    const Ref<SceneObject> leg = SceneObject::Create("Leg", target->GetTransform());
    // The leg stands away from the origin so that being left alone can be told from being reset to
    // zero.
    leg->GetTransform().SetLocalPosition({0, 5, 0});
    Simulator().CopyBones(target->GetTransform(), *source, {"Arm", "Leg"});
    EXPECT_EQ(arm->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(leg->GetTransform().LocalPosition(), (Vec3{0, 5, 0})) << "the rig has no leg";
    TakeErrors();  // Each copy is written as an error line, for a developer to find.
}

TEST_F(RigTools, TheLensIsSwitchedOnEveryVolumeThatHasOne) {
    // The lens is a part of the volume's profile, so the profile and its LensDistortion must exist
    // before SelectLens looks for them.
    const Ref<Volume> volume = SceneObject::Create("volume")->AddComponent<Volume>();
    volume->profile = MakeShared<VolumeProfile>();
    LensDistortion& lens = volume->profile->GetOrAdd<LensDistortion>();
    Simulator().SelectLens(2);
    EXPECT_TRUE(lens.active);
    EXPECT_FLOAT_EQ(lens.intensity.Get(), 0.69f);
    Simulator().SelectLens(0);
    EXPECT_FALSE(lens.active);
    EXPECT_FLOAT_EQ(lens.intensity.Get(), 0.69f) << "switched off, it keeps its values";
    // Lens 0 left the intensity of lens 2 at 0.69, so lens 3 has to write 0 itself. If it set only
    // its scale, the old distortion would come back with it.
    Simulator().SelectLens(3);
    EXPECT_TRUE(lens.active);
    EXPECT_EQ(lens.intensity.Get(), 0);
    EXPECT_FLOAT_EQ(lens.scale.Get(), 1.23f);
    EXPECT_TRUE(lens.scale.overrides);
}

TEST_F(RigTools, DumpsAreNumberedInOrderAndWrittenOnceCompleted) {
    const Shared<Texture2D> picture = MakeShared<Texture2D>(Image({2, 2}));
    Simulator().TexDump(picture);
    // The refused dump must not use up a number either: if it did, the next three would be 2, 3
    // and 4, and the check for 1.png below would fail.
    EXPECT_TRUE(Simulator().tmpJobs.empty()) << "nothing is dumped while dumping is off";
    Simulator().isDump = true;
    for (int i = 0; i < 3; ++i) Simulator().TexDump(picture);
    // The files are looked for only after this call, which finishes the pending dumps and empties
    // tmpData.
    Simulator().TexDumpComplete();
    EXPECT_TRUE(Simulator().tmpData.empty());
    for (const char* name : {"1.png", "2.png", "3.png"}) {
        EXPECT_TRUE(std::filesystem::exists(home / "Output" / "TexDump" / name)) << name;
    }
}

// The base body's hairstyle, worn as its hair part: B fits its bones to the body's sizes, for a developer only.
TEST_F(RigTools, BFitsTheHairOfTheBaseBodyToItsSizesBehindTheDeveloperSwitch) {
    const Ref<ArchiveActor> actor = AddFigure("ch_vriod_002");
    const Package clothes(Resources::InstallFolder() / "library/cloth/cloth_ch_vriod_002.kvb");
    const Ref<Transform> model = actor->GetTransform().Child(0);
    const Ref<SceneObject> hair = clothes.Load<ObjectTemplate>("波波头")->Instantiate(model);
    hair->name = "ch_vriod_002_110";
    const Ref<SkinnedMeshRenderer> skin = hair->GetComponentInChildren<SkinnedMeshRenderer>(Inactive::Include);
    ASSERT_TRUE(skin);
    // Entries of the bones list may be null, so each is tested before its name is read. The first
    // bone with "Hair" in its name stands for the whole part.
    const auto bone = std::ranges::find_if(skin->bones, [](const Ref<Transform>& each) {
        return each && each->GetName().find("Hair") != std::string::npos;
    });
    ASSERT_NE(bone, skin->bones.end());
    const BodyScales sizes = {{"Neck_Length", 1.0f}, {"Torso_Length", 1.0f}};
    // The sizes are stored under the figure's prefab before the first press. Between the two
    // presses only the developer switch changes, so the switch alone explains a different result.
    BonesTools::ScaleDic()[actor->prefab] = sizes;
    const Vec3 before = (*bone)->Position();

    PressB();
    EXPECT_THAT((*bone)->Position(), IsNear(before)) << "no developer, no fitting";

    Simulator().SetShowDebugPannel(true);
    PressB();
    pb::ArchiveNode reference;
    ASSERT_TRUE(reference.ParseFromString(std::string(Resources::Load<DataFile>("hairs")->Text())));
    // The expected place is worked out apart from the tool, from the "hairs" data and the same
    // sizes. CalculatePosition answers in the model's space, while Position() is in world space,
    // hence TransformPoint.
    const Vec3 fitted = model->TransformPoint(BoneMapperTool(reference).CalculatePosition((*bone)->GetName(), sizes));
    EXPECT_THAT((*bone)->Position(), IsNear(fitted));
    // Without this check, sizes that move nothing would let the comparison above pass even if B
    // did nothing.
    EXPECT_GT(Distance(fitted, before), 0.01f) << "a longer neck and torso lift the hair";
    EXPECT_EQ(Simulator().ScaleDic, sizes);
    TakeErrors();
}

// The body's first shape at 50 is half way along the reference skeleton's clip.
TEST_F(RigTools, TheReferenceSkeletonGivesTheSelectedFigureTheBuildItsBodyShows) {
    const Ref<ArchiveActor> actor = AddFigure("ch_vriod_002");
    const auto skins = actor->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include);
    const auto body = std::ranges::find_if(
        skins, [](const auto& skin) { return skin->GetObject().name.find("Body") != std::string::npos; });
    ASSERT_NE(body, skins.end());
    (*body)->SetBlendShapeWeight(0, 50);
    // Drops the lines written while the figure loaded, so that the ones taken next come from
    // TestBinding alone.
    log.TakeLines();
    Simulator().TestBinding();
    const std::vector<std::string> lines = log.TakeLines();

    const Ref<SceneObject> reference = Resources::Instantiate("Gebulin_Gujia_ani_p");
    const Ref<ClipPlayer> player = reference->GetComponent<ClipPlayer>();
    // Blend shape weights run to 100, so 50 stands for half of the clip. The clip lasts 1 s, which
    // puts the sample at 0.5 s.
    player->Sample(*player->States().front().clip, 0.5f);
    int copied = 0;
    for (const Ref<Transform>& source : reference->GetComponentsInChildren<Transform>(Inactive::Include)) {
        // Only bones with the "J_" prefix that the figure also has are expected in the log; the
        // skeleton's other transforms have nothing to be copied onto.
        if (!source->GetName().starts_with("J_")) continue;
        if (!KuvoUtils::FindDeepChild(actor->GetTransform(), source->GetName())) continue;
        // Each bone says what it takes from the skeleton, which the figure's own reset may then move again.
        const std::string taken = fmt::format("[{}] P: ", source->GetName());
        const std::string to = fmt::format(" => {}", source->LocalPosition());
        // Both pieces must stand in the same line: the bone's name at its start and the sampled
        // position at its end. Matched separately, one bone's name could pair with another's
        // position.
        EXPECT_THAT(lines, Contains(AllOf(HasSubstr(taken), testing::EndsWith(to)))) << source->GetName();
        ++copied;
    }
    // Guards against an empty pass: if the names stopped matching, the loop would skip each bone
    // and check nothing.
    EXPECT_GT(copied, 20);
    TakeErrors();
}

// The file names bones by their part of the body, whatever the figure calls them, and any case reads back.
TEST_F(RigTools, ChannelLimitsGoToTheirFileAndComeBackOntoEveryFigure) {
    const Ref<ArchiveActor> actor = AddFigure("ch_mannequin");
    const Ref<IKComponent> ik = actor->GetComponentInChildren<IKComponent>(Inactive::Include);
    // A developer limits the turn of two bones about one axis each.
    ChannelBoxCom& channels = *World::Com<ChannelBoxCom>();
    // Bones, axes and bounds all differ, and no range is symmetric, so swapped bounds or limits
    // written to the wrong bone show up.
    const struct {
        BonePath bone;
        pb::ChannelAxis axis;
        float min, max;
    } set[] = {{BonePath::RightForeArm, pb::RotateY, -20, 45}, {BonePath::LeftUpLeg, pb::RotateZ, -5, 30}};
    for (const auto& limit : set) {
        const ObjTranInfo bone(*ik->fkNodes.at(limit.bone), ObjType::FK);
        channels.UpdateChannelBoxNodes(bone);
        // A bound and the flag that turns it on are separate settings, so both are set here and
        // both are read back from the file.
        channels.SetMinLimitValue(bone, limit.axis, limit.min);
        channels.SetMaxLimitValue(bone, limit.axis, limit.max);
        channels.SetIsLimitMin(bone, limit.axis, true);
        channels.SetIsLimitMax(bone, limit.axis, true);
    }
    Simulator().SaveActorLimit();
    const std::filesystem::path file = home / "Output" / "TestLimit.kuvoLimit";
    std::optional<pb::ArchiveNode> node = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(file);
    ASSERT_TRUE(node && node->has_traninfo());
    // An entry is named after its BonePath value and not by its place in the figure's hierarchy.
    // Looking the name up as a path must therefore not lead to a bone handle.
    for (const pb::TranInfo& entry : node->traninfo().childs()) {
        const Ref<Transform> bone = actor->GetTransform().Find(entry.pathname());
        EXPECT_FALSE(bone && bone->GetObject().GetComponent<FKBone>()) << entry.pathname() << " is a handle's path";
    }
    for (const auto& limit : set) {
        const auto& entries = node->traninfo().childs();
        const auto entry = std::ranges::find(entries, EnumName(limit.bone), &pb::TranInfo::pathname);
        ASSERT_NE(entry, entries.end()) << EnumName(limit.bone) << " is not in the file";
        const auto axis = std::ranges::find(entry->axis(), limit.axis, &pb::ChannelBoxNode::caxis);
        ASSERT_NE(axis, entry->axis().end()) << EnumName(limit.bone);
        EXPECT_TRUE(axis->islimitmin() && axis->islimitmax()) << EnumName(limit.bone);
        EXPECT_FLOAT_EQ(axis->minvalue(), limit.min) << EnumName(limit.bone);
        EXPECT_FLOAT_EQ(axis->maxvalue(), limit.max) << EnumName(limit.bone);
    }
    TakeErrors();  // The count of entries is written as an error line, for a developer to find.

    // The saved file is extended by hand for the load. The new entry spells its bone in lower
    // case, turns both limits on and sets no values, so both bounds read as 0 and leave no room to
    // turn.
    pb::TranInfo& limited = *node->mutable_traninfo()->add_childs();
    limited.set_pathname("leftarm");
    pb::ChannelBoxNode& axis = *limited.add_axis();
    axis.set_caxis(pb::RotateX);
    axis.set_islimitmin(true);
    axis.set_islimitmax(true);
    // This name matches no bone, and the load has to report it as an error line.
    node->mutable_traninfo()->add_childs()->set_pathname("Tail");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(file, *node));

    const Ref<Transform> arm = ik->fkNodes.at(BonePath::LeftArm);
    // Checked before loading, so that the lock found afterwards can only come from the file.
    ASSERT_FALSE(World::Com<ChannelBoxCom>()->IsLock(arm, pb::Rotate, pb::X));
    Simulator().LoadActorLimit();
    EXPECT_TRUE(World::Com<ChannelBoxCom>()->IsLock(arm, pb::Rotate, pb::X)) << "a range of nothing forbids the turn";
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("Parse BonePath None: Tail")));
}

TEST_F(RigTools, TheVertexMapperGathersTheVerticesOfEachBone) {
    const Ref<ArchiveActor> actor = AddFigure("ch_vriod_002");
    Kuvo3TestCom::CombineBS(actor->GetTransform());
    const Ref<VertexMapper> mapper = SceneObject::FindAll<VertexMapper>().back();
    EXPECT_EQ(mapper->GetObject().name, "CombineBS");
    EXPECT_EQ(mapper->root.Get(), &actor->GetTransform());
    size_t vertices = 0;
    // Positions are summed over the bones, so a vertex moved by two bones counts twice. A mesh of
    // 100 vertices with two bones each gives 200, which is why the total is compared with "at
    // least".
    for (const auto& [bone, positions] : mapper->vertices) vertices += positions.size();
    size_t expected = 0;
    for (const auto& skin : actor->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include)) {
        expected += static_cast<size_t>(skin->mesh->VertexCount());
    }
    EXPECT_GE(vertices, expected) << "each vertex is listed under every bone that moves it";
    EXPECT_GT(mapper->vertices.size(), 20u);
}

}  // namespace
}  // namespace Kuvo3
