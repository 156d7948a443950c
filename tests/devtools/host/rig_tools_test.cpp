#include <filesystem>

#include "common/control/game_control.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/assets/resources.h"
#include "platform/graphics/texture.h"
#include "platform/image/image.h"
#include "platform/post/volume.h"
#include "scene/actors/archive_actor.h"
#include "support/editor_test.h"

namespace Kuvo3 {
namespace {

class RigTools : public EditorTest {
protected:
    RigTools() {
        RunUntil([] { return bool(Kuvo3TestCom::Get()); }, "the simulator");
    }

    static Kuvo3TestCom& Simulator() { return *Kuvo3TestCom::Get(); }

    /// A proportion rig with its own clip, whose bone "Arm" stands at `at`.
    static Ref<Transform> Rig(Vec3 at) {
        const Ref<SceneObject> rig = SceneObject::Create("rig");
        rig->AddComponent<ClipPlayer>()->AddClip(MakeShared<AnimationClip>(), "mix");
        const Ref<SceneObject> arm = SceneObject::Create("Arm", rig->GetTransform());
        arm->GetTransform().SetLocalPosition(at);
        return rig->GetTransform();
    }
};

// Each bone ends at its neutral place plus every rig's displacement from it.
TEST_F(RigTools, TheOffsetsOfSeveralRigsAddUp) {
    const Vec3 neutral{0, 1, 0};
    const std::vector<Ref<Transform>> rigs = {Rig(neutral + Vec3{1, 0, 0}), Rig(neutral + Vec3{0, 2, 0})};
    const Ref<SceneObject> target = SceneObject::Create("target");
    const Ref<SceneObject> arm = SceneObject::Create("Arm", target->GetTransform());
    const std::map<std::string, Vec3> normal = {{"Arm", neutral}};
    Simulator().AddPos({"Arm", "Leg"}, rigs, target->GetTransform(), 0.5f, {{"Arm", arm->GetTransform()}}, normal);
    EXPECT_EQ(arm->GetTransform().LocalPosition(), (Vec3{1, 3, 0}));
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("AddPos Cant Find Bone : Leg")));
}

TEST_F(RigTools, CopiedBonesTakeTheirNamesakesPlaceAndOthersStay) {
    const Ref<Transform> source = Rig({1, 2, 3});
    const Ref<SceneObject> target = SceneObject::Create("target");
    const Ref<SceneObject> arm = SceneObject::Create("Arm", target->GetTransform());
    const Ref<SceneObject> leg = SceneObject::Create("Leg", target->GetTransform());
    leg->GetTransform().SetLocalPosition({0, 5, 0});
    Simulator().CopyBones(target->GetTransform(), *source, {"Arm", "Leg"});
    EXPECT_EQ(arm->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(leg->GetTransform().LocalPosition(), (Vec3{0, 5, 0})) << "the rig has no leg";
    TakeErrors();  // Each copy is written as an error line, for a developer to find.
}

TEST_F(RigTools, TheLensIsSwitchedOnEveryVolumeThatHasOne) {
    const Ref<Volume> volume = SceneObject::Create("volume")->AddComponent<Volume>();
    volume->profile = MakeShared<VolumeProfile>();
    LensDistortion& lens = volume->profile->GetOrAdd<LensDistortion>();
    Simulator().SelectLens(2);
    EXPECT_TRUE(lens.active);
    EXPECT_FLOAT_EQ(lens.intensity.Get(), 0.69f);
    Simulator().SelectLens(0);
    EXPECT_FALSE(lens.active);
    EXPECT_FLOAT_EQ(lens.intensity.Get(), 0.69f) << "switched off, it keeps its values";
    Simulator().SelectLens(3);
    EXPECT_TRUE(lens.active);
    EXPECT_EQ(lens.intensity.Get(), 0);
    EXPECT_FLOAT_EQ(lens.scale.Get(), 1.23f);
    EXPECT_TRUE(lens.scale.overrides);
}

TEST_F(RigTools, DumpsAreNumberedInOrderAndWrittenOnceCompleted) {
    const Shared<Texture2D> picture = MakeShared<Texture2D>(Image({2, 2}));
    Simulator().TexDump(picture);
    EXPECT_TRUE(Simulator().tmpJobs.empty()) << "nothing is dumped while dumping is off";
    Simulator().isDump = true;
    for (int i = 0; i < 3; ++i) Simulator().TexDump(picture);
    Simulator().TexDumpComplete();
    EXPECT_TRUE(Simulator().tmpData.empty());
    for (const char* name : {"1.png", "2.png", "3.png"}) {
        EXPECT_TRUE(std::filesystem::exists(home / "Output" / "TexDump" / name)) << name;
    }
}

TEST_F(RigTools, TheHairOfTheBaseBodyIsNotRefittedWithoutItsReference) {
    pb::AddActor figure;
    figure.set_id("ch_mannequin");
    figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
    Queue(figure);
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
    EXPECT_NO_THROW(Simulator().ResetHairBone()) << "a figure without the base body has no hair bones to fit";

    const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
    SceneObject::Create("ch_vriod_002_110", actor->GetTransform());
    EXPECT_THROW(Simulator().ResetHairBone(), Error);
}

}  // namespace
}  // namespace Kuvo3
