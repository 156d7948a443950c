/*
 * Plays poses through host messages and compares joint positions before and after. The usual path
 * is to record the joints, send a request, then measure how far the actor strayed or read which
 * errors were reported. The joints have to be recorded ahead of the message that moves them, and
 * errors are taken after a failing request so that the next expectation sees only its own. The
 * last two tests go to the asset tables and the scene template directly, without a pose message.
 */
#include "actor/rig/limits/limit_joint_angle.h"
#include "core/scenes/scene_com.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;

class PoseLibrary : public ActorTest {
protected:
    void SetPreview(pb::SetIsPreviewPose::PreviewState state) {
        auto request = Msg<pb::SetIsPreviewPose>(R"({"operType": "SetData"})");
        request.set_viewstate(state);
        Send(request);
    }

    static void LoadBothFigures() {
        // Tests in which the program itself adds or seats figures call this first. The file is
        // found as "ch/" plus the id.
        for (const std::string id : {kMannequin, kBaseBody}) Assets().LoadAsset(id, LibraryPath("ch/" + id));
    }
};

TEST_F(PoseLibrary, APreviewedPalmMovesOnlyThoseFingersAndClosingTakesItBack) {
    const ArchiveActor& actor = AddActor();
    Send(BodyPose("kneel", actor));
    const std::vector<Vec3> before = Joints(actor);
    SetPreview(pb::SetIsPreviewPose::StartPreview);

    pb::PlayPose fist = BodyPose("fist", actor);
    fist.set_id("hand_basic");
    fist.set_path(LibraryPath("pose/hand/single/hand_basic"));
    fist.set_type(pb::PlayPose::LeftPalm);
    Send(fist);
    for (const HumanBone bone : kHumanBones) {
        // `before` is indexed by the enum value, so this relies on Joints listing the positions in
        // HumanBone order.
        const float moved = Distance(Bone(actor, bone).Position(), before[static_cast<int>(bone)]);
        // Holds only while the left finger bones are consecutive in the enum, from
        // LeftThumbProximal to LeftLittleDistal.
        EXPECT_TRUE(moved < 1e-4f || (bone >= LeftThumbProximal && bone <= LeftLittleDistal)) << BoneName(bone);
    }
    // Without a lower bound the loop above would also pass if the fist had moved nothing.
    EXPECT_GT(Strayed(actor, before), 0.02f);

    // A second start while the preview is open must not make the fist the pose to return to:
    // closing is measured against the joints from before the first start.
    SetPreview(pb::SetIsPreviewPose::StartPreview);
    Send(BodyPose("jump", actor));
    SetPreview(pb::SetIsPreviewPose::StopByClose);
    EXPECT_LT(Strayed(actor, before), 1e-3f);
    EXPECT_EQ(Ask<pb::SetIsPreviewPose>().viewstate(), pb::SetIsPreviewPose::StopByClose);
}

TEST_F(PoseLibrary, APreviewThatWasUsedOrBelongsToAnotherSceneIsNotTakenBack) {
    const int index = AddActor().index;
    // Reopening the scene may replace the actor object, so it is looked up by its index on each
    // use.
    const auto actor = [&]() -> ArchiveActor& { return *Ring::Get().Find<ArchiveActor>(index); };
    for (const bool reload : {false, true}) {
        SetPreview(pb::SetIsPreviewPose::StartPreview);
        // The first round leaves the jump in place, so the second needs another pose; with the
        // same one, taking it back would change nothing that could be measured.
        Send(BodyPose(reload ? "sit" : "jump", actor()));
        const std::vector<Vec3> previewed = Joints(actor());
        reload ? SaveAndReopenScene() : SetPreview(pb::SetIsPreviewPose::StopByUse);
        SetPreview(pb::SetIsPreviewPose::StopByClose);
        EXPECT_LT(Strayed(actor(), previewed), 1e-3f) << reload;
    }
}

TEST_F(PoseLibrary, APoseForTwoCastsTheSelectedActorAndAddsOnlyWhoIsMissing) {
    LoadBothFigures();
    const ArchiveActor& body = AddActor(kBaseBody);
    SelectOnly(body);
    auto request = Msg<pb::PlayPose>(R"({"id": "pose_pair", "pose": "waltz", "type": "AllMultiActor"})");
    request.set_path(LibraryPath("pose/ch/movable/pose_pair"));
    Send(request);
    // An unknown pose must fail before anybody is cast: one error, and still one actor.
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(Ring::Get().Collect<ArchiveActor>().size(), 1u);

    request.set_pose("handshake");
    Send(request);
    // The host's outline shows the figure that the pose has cast.
    const auto told = Await<pb::SceneSnapshot>();
    EXPECT_EQ(std::ranges::count(told.root().nodes(), pb::Actor, &pb::ArchiveNode::type), 2);
    Send(request);
    EXPECT_THAT(ReceivedMethods(), testing::Not(testing::Contains("SceneSnapshot"))) << "nobody new";
    const auto cast = Ring::Get().Collect<ArchiveActor>();
    ASSERT_EQ(cast.size(), 2u);
    // The selected body was added first, so the newcomer is at 1. Their right hands must meet.
    EXPECT_LT(Distance(Bone(*cast[1], RightMiddleProximal).Position(), Bone(body, RightMiddleProximal).Position()),
              0.1f);

    // With the partner gone, the same request has to cast again, from one actor back to two.
    cast[1]->RemoveFromScene();
    Send(request);
    EXPECT_EQ(Ring::Get().Collect<ArchiveActor>().size(), 2u);
}

TEST_F(PoseLibrary, WhatCannotBePlayedIsReportedAndChangesNothing) {
    const ArchiveActor& actor = AddActor();
    SelectOnly(actor);
    const std::vector<Vec3> before = Joints(actor);

    Send(BodyPose("levitate", actor));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("PlayPose Failed : pose_basic ==> levitate", testing::_,
                                                   testing::HasSubstr("Cant Find item : levitate")));
    // The list in the request decides here, not the selection: an actor is selected, yet the
    // target is reported as empty.
    Send<pb::PlayPose>(R"({"id": "pose_basic", "pose": "run", "type": "Body", "actors": [1]})");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("执行对象为空，请检查 : run"));
    Send<pb::PlayPose>(R"({"id": "pose_basic", "pose": "smirk", "type": "PoseFace"})");
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("未加载到Face资源：smirk"));
    Send<pb::PlayPose>(R"({"id": "gone", "path": "/no/such/file", "pose": "run", "type": "Body"})");
    EXPECT_EQ(Await<pb::LoadAssetError>().assetpath(), "/no/such/file");
    TakeErrors();
    EXPECT_LT(Strayed(actor, before), 1e-5f);
}

TEST_F(PoseLibrary, MenusFindWhatThePackagesAndTheTablesHold) {
    const std::string path = LibraryPath("pose/ch/movable/pose_basic");
    Assets().AddPose("pose_basic", path);
    // The first path registered under an id stays; the second is ignored.
    Assets().AddPose("pose_basic", "elsewhere");
    EXPECT_EQ(Assets().GetPosePathByID("pose_basic"), path);
    EXPECT_TRUE(Assets().GetPoseClipByID("pose_basic", "walk"));
    EXPECT_FALSE(Assets().GetPoseClipByID("absent", "walk"));
    Assets().AddFace("face_basic", LibraryPath("face/face_basic"));
    EXPECT_TRUE(Assets().GetFaceFrame("face_basic", "wink"));

    EXPECT_EQ(Assets().GetFaceTextTranslateByKey("JawOpen", false), "张嘴");
    EXPECT_EQ(Assets().GetFaceTextTranslateByKey("JawOpen", true), "JawOpen");
    EXPECT_EQ(LimitJointAngle::GetBoneLimitInfo().size(), 83u);
    EXPECT_EQ(LimitJointAngle::GetBoneLimitInfo().at(BonePath::LeftLeg).leftLimit, 150);
}

TEST_F(PoseLibrary, TheSceneTemplateSeatsTwoFiguresAcrossATable) {
    LoadBothFigures();
    for (const std::string id : {"pro_table", "pro_chair"}) Assets().LoadAsset(id, LibraryPath("pro/" + id));
    SceneCom& scenes = *World::Com<SceneCom>();
    const std::string path = Resources::InstallFolder() / "library/scene/pre/scene_conversation.kvm";
    scenes.PlayScensFrame(scenes.GetPre("scene_conversation", path)->frames(0));

    const auto sitters = Ring::Get().Collect<ArchiveActor>();
    ASSERT_EQ(sitters.size(), 2u);
    for (const Ref<ArchiveActor>& sitter : sitters) {
        const Vec3 hips = Bone(*sitter, Hips).Position();
        EXPECT_NEAR(hips.y, 0.56f, 0.06f);
        // Seen from z = 0 the knees must be at least 0.3 nearer than the hips: with hips at z =
        // -0.9, the lower leg starts within 0.6. The absolute values let one check serve either
        // side of the table.
        EXPECT_LT(std::abs(Bone(*sitter, LeftLowerLeg).Position().z), std::abs(hips.z) - 0.3f);
    }
}

}  // namespace
}  // namespace Kuvo3
