#include "import/motion/motion_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim_curves.h"
#include "core/bus/protocal_tools.h"
#include "import/motion/human_anim_copier.h"
#include "import/motion/mapper_templates.h"
#include "import/motion/mmd_vmd_camera_load.h"
#include "import/motion/tolvane_player.h"
#include "motion_files.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/curve.h"
#include "platform/assets/resources.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "support/engine_test.h"
#include "support/test_skeleton.h"

namespace Kuvo3 {
namespace {

using namespace test;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class MotionImport : public EngineTest {
protected:
    std::filesystem::path Write(std::string name, const Motion& motion) {
        const auto file = dataFolder.Path() / name;
        WriteFile(file, WriteMotion(motion));
        return file;
    }

    pb::KuvoAnim Read(const std::filesystem::path& file) {
        auto anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(file);
        EXPECT_TRUE(anim) << file;
        return anim.value_or(pb::KuvoAnim{});
    }

    /// The rigs and auxiliary objects that a conversion makes are all gone afterwards.
    void ExpectNothingLeft() {
        for (const char* name : {"KuvoMapper(Clone)", "MMDMapper(Clone)", "cameraCenter", "LeftFootIKTarget"}) {
            EXPECT_FALSE(SceneObject::Find(name)) << name;
        }
    }

    std::filesystem::path save = dataFolder.Path() / "walk.bytes";
};

void ExpectNear(Vec3 actual, Vec3 expected) { EXPECT_LT(Length(actual - expected), 1e-5f); }

/// The keys of a morph's curve, as (timeline frame, value).
std::vector<std::pair<float, float>> FaceKeys(const pb::KuvoAnim& anim, std::string_view morph) {
    std::vector<std::pair<float, float>> keys;
    for (const auto& key : CurveOf(anim.node_data(0), morph).framelist())
        keys.emplace_back(key.time() * 24, key.value());
    return keys;
}

/// A walk: the centre and the left arm keyed at 0 and 48, and a half-open mouth at 48.
Motion Walk() {
    return {
        .bones = {{"センター", 0, {0, 0, 0}},
                  {"センター", 48, {0, -1, 5}},
                  {"左腕", 0, {}, {}},
                  {"左腕", 48, {}, Quat::Euler(0, 0, 40)}},
        .faces = {{"あ", 0, 0}, {"あ", 48, 0.5f}},
    };
}

TEST_F(MotionImport, KeysEveryBoneOnEveryFrameOfAnMMDMotion) {
    MotionConversion::ReadMMDAnimation(Write("walk.vmd", Walk()), save);
    const pb::KuvoAnim anim = Read(save);

    EXPECT_TRUE(anim.ishuman());
    // Frames 0 to 48 at 30 a second: the timeline's frames 0 to 38 fall within them, and its frame 39 holds the last.
    EXPECT_FLOAT_EQ(anim.totaltime(), 40.0f / 24);
    EXPECT_EQ(anim.animname(), save.string());
    ASSERT_GT(anim.node_data_size(), 50);

    const pb::KuvoTransform& root = anim.node_data(0);
    EXPECT_EQ(root.relatepath(), "root");
    EXPECT_THAT(Values(CurveOf(root, "localEulerAngles.y")), ElementsAre(0)) << "the figure keeps facing the camera";
    const pb::KuvoCurve& mouth = CurveOf(root, "あ");
    EXPECT_EQ(mouth.channelname(), "set_blendshape_value");
    ASSERT_EQ(mouth.framelist_size(), 2);
    EXPECT_FLOAT_EQ(mouth.framelist(1).time(), 38.0f / 24) << "frame 48 at 30 a second is frame 38.4 at 24";
    EXPECT_FLOAT_EQ(mouth.framelist(1).value(), 50);

    for (int i = 1; i < anim.node_data_size(); ++i) {
        const pb::KuvoTransform& bone = anim.node_data(i);
        for (const char* axis : {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
            const pb::KuvoCurve& curve = CurveOf(bone, axis);
            ASSERT_EQ(curve.framelist_size(), 40) << bone.humanpath();
            EXPECT_FLOAT_EQ(curve.framelist(39).time(), 39.0f / 24);
        }
        const bool moves =
            std::ranges::any_of(bone.curve(), [](const auto& c) { return c.keypath().starts_with("localPosition"); });
        EXPECT_EQ(moves, bone.humanpath() == "Hips") << bone.humanpath();
    }
    EXPECT_GT(anim.originskeletonbonedata_size(), 50);
    EXPECT_GT(anim.originalhipsworldposition().y(), 0.5f);
    ExpectNothingLeft();
}

TEST_F(MotionImport, ADanceWhoseFaceGoesOnAfterItsLastStepLastsUntilItsLastFaceKey) {
    // The arm is up at frame 24 of 30 a second; the mouth opens until frame 48.
    MotionConversion::ReadMMDAnimation(
        Write("smile.vmd", {.bones = {{"左腕", 0, {}, {}}, {"左腕", 24, {}, Quat::Euler(0, 0, 40)}},
                            .faces = {{"あ", 0, 0}, {"あ", 48, 1}}}),
        save);
    const pb::KuvoAnim anim = Read(save);
    // Motion frame 48 is 1.6 s in: the timeline's frames 0 to 39, the last the first at or after it.
    EXPECT_FLOAT_EQ(anim.totaltime(), 40.0f / 24) << "as long as a dance whose last step is at frame 48";
    const auto arm = std::ranges::find(anim.node_data(), "LeftArm", &pb::KuvoTransform::humanpath);
    ASSERT_NE(arm, anim.node_data().end());
    float turned = 0;
    for (const char* axis : {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
        const std::vector<float> angles = Values(CurveOf(*arm, axis));
        ASSERT_EQ(angles.size(), 40u) << axis;
        turned += std::abs(std::remainder(angles[20] - angles[0], 360.0f));
        EXPECT_NEAR(angles[39], angles[20], 1e-3f) << axis << ": the arm holds after its last key";
    }
    EXPECT_GT(turned, 30) << "the arm rose by its key";
}

TEST_F(MotionImport, CarriesTheMotionOntoTheRigsOwnBones) {
    MotionConversion::ReadMMDAnimation(Write("walk.vmd", Walk()), save);
    const pb::KuvoAnim anim = Read(save);
    const auto bone = std::ranges::find(anim.node_data(), "LeftArm", &pb::KuvoTransform::humanpath);
    ASSERT_NE(bone, anim.node_data().end());
    const std::vector<float> z = Values(CurveOf(*bone, "localEulerAngles.z"));
    const std::vector<float> y = Values(CurveOf(*bone, "localEulerAngles.y"));
    // The arm starts lowered into the A pose, and its 40 degree turn lifts it by 40 degrees more.
    const auto lift = [&](int f) { return std::remainder(z[f] - z[0], 360.0f) + std::remainder(y[f] - y[0], 360.0f); };
    EXPECT_GT(std::abs(lift(37)), 30) << "the arm turns by most of its key";

    const auto hips = std::ranges::find(anim.node_data(), "Hips", &pb::KuvoTransform::humanpath);
    ASSERT_NE(hips, anim.node_data().end());
    EXPECT_GT(CurveOf(*hips, "localPosition.y").framelist_size(), 1) << "the centre moves the hips";
}

TEST_F(MotionImport, APoseKeyedOnlyAtFrameZeroKeepsItsOneFrame) {
    MotionConversion::ReadMMDAnimation(Write("pose.vmd", {.bones = {{"左腕", 0, {}, Quat::Euler(0, 0, 40)}}}), save);
    const pb::KuvoAnim anim = Read(save);
    EXPECT_FLOAT_EQ(anim.totaltime(), 1.0f / 24);
    ASSERT_GT(anim.node_data_size(), 1);
    EXPECT_EQ(CurveOf(anim.node_data(1), "localEulerAngles.x").framelist_size(), 1);
}

TEST_F(MotionImport, AMotionEndsOnItsLastKeyedPose) {
    // The arm turns by 40 degrees on the last key alone; the pose keyed at frame 0 is what it must end on.
    const auto lastZ = [&](const pb::KuvoAnim& anim) {
        const auto bone = std::ranges::find(anim.node_data(), "LeftArm", &pb::KuvoTransform::humanpath);
        EXPECT_NE(bone, anim.node_data().end());
        return bone == anim.node_data().end() ? 0.0f : Values(CurveOf(*bone, "localEulerAngles.z")).back();
    };
    const Quat turned = Quat::Euler(0, 0, 40);
    MotionConversion::ReadMMDAnimation(Write("pose.vmd", {.bones = {{"左腕", 0, {}, turned}}}), save);
    const float posed = lastZ(Read(save));

    // The last key at 50 of the file's 30 frames a second is timeline frame 40; one at 48 falls at 38.4, so frame 39
    // holds it.
    for (const auto& [last, frames] : {std::pair(50, 41), std::pair(48, 40)}) {
        SCOPED_TRACE(last);
        MotionConversion::ReadMMDAnimation(
            Write("turn.vmd", {.bones = {{"左腕", 0, {}, {}}, {"左腕", last - 1, {}, {}}, {"左腕", last, {}, turned}}}),
            save);
        const pb::KuvoAnim anim = Read(save);
        EXPECT_FLOAT_EQ(anim.totaltime(), frames / 24.0f);
        EXPECT_NEAR(std::remainder(lastZ(anim) - posed, 360.0f), 0, 1e-3f) << "the last pose is kept";
    }
}

// The centre stands until frame 61 of the file's 30 a second and then steps 0.8 forward within one frame: timeline
// frame 48 (the file's 60) still shows the figure standing, frame 49 (61.25) a quarter into the step.
TEST_F(MotionImport, AFigureThatWaitsAndThenStepsStandsStillUntilItSteps) {
    MotionConversion::ReadMMDAnimation(
        Write("wait.vmd",
              {.bones = {{"センター", 0, {0, 0, 0}}, {"センター", 61, {0, 0, 0}}, {"センター", 62, {0, 0, 10}}}}),
        save);
    const pb::KuvoAnim anim = Read(save);
    const auto hips = std::ranges::find(anim.node_data(), "Hips", &pb::KuvoTransform::humanpath);
    ASSERT_NE(hips, anim.node_data().end());
    const auto at = [&](std::string_view keyPath, int frame) {
        std::vector<CurveKey> keys;
        for (const auto& key : CurveOf(*hips, keyPath).framelist()) {
            keys.push_back({key.time(), key.value(), key.intangent(), key.outtangant()});
        }
        return Curve(keys).Evaluate(static_cast<float>(frame) / 24);
    };
    for (const char* keyPath : {"localPosition.x", "localPosition.y", "localPosition.z"}) {
        for (int f = 1; f <= 48; ++f) EXPECT_NEAR(at(keyPath, f), at(keyPath, 0), 1e-4f) << keyPath << " at " << f;
    }
    EXPECT_NEAR(std::abs(at("localPosition.z", 49) - at("localPosition.z", 0)), 0.2f, 0.01f);
    EXPECT_NEAR(std::abs(at("localPosition.z", 50) - at("localPosition.z", 0)), 0.8f, 0.01f);
}

TEST_F(MotionImport, FacesKeyedPastTheLastBoneKeyStayWithinTheMotionsLength) {
    // A lip sync: the figure stands from frame 0, and the mouth moves until frame 300 of the file's 30 a second,
    // which is timeline frame 240.
    MotionConversion::ReadMMDAnimation(
        Write("lips.vmd", {.bones = {{"左腕", 0}}, .faces = {{"あ", 0, 0}, {"あ", 150, 1}, {"あ", 300, 0}}}), save);
    const pb::KuvoAnim anim = Read(save);
    EXPECT_FLOAT_EQ(anim.totaltime(), 241.0f / 24);
    EXPECT_THAT(FaceKeys(anim, "あ"),
                ElementsAre(std::pair(0.0f, 0.0f), std::pair(120.0f, 100.0f), std::pair(240.0f, 0.0f)));
    ASSERT_GT(anim.node_data_size(), 1);
    EXPECT_EQ(CurveOf(anim.node_data(1), "localEulerAngles.x").framelist_size(), 241) << "the figure stands on";
}

TEST_F(MotionImport, AMotionOfFaceKeysAloneGivesTheRootWithTheFacesAndTheRestSkeletonByEitherRoute) {
    // No standard bone has a key, so there is no frame to copy; the faces are kept on the root.
    const auto faces = Write("faces.vmd", {.bones = {{"no such bone", 3}}, .faces = {{"あ", 0, 1}, {"い", 12, 0.5f}}});
    MotionConversion::ReadMMDAnimation(faces, save);
    const pb::KuvoAnim anim = Read(save);
    EXPECT_TRUE(anim.ishuman());
    EXPECT_EQ(anim.animname(), save.string());
    EXPECT_FLOAT_EQ(anim.totaltime(), 0);
    ASSERT_EQ(anim.node_data_size(), 1) << "no bone transform";
    const pb::KuvoTransform& root = anim.node_data(0);
    EXPECT_EQ(root.relatepath(), "root");
    ASSERT_EQ(root.curve_size(), 5);
    EXPECT_THAT(Values(CurveOf(root, "localEulerAngles.y")), ElementsAre(0));
    EXPECT_THAT(Values(CurveOf(root, "あ")), ElementsAre(100));
    EXPECT_THAT(Values(CurveOf(root, "い")), ElementsAre(50));
    EXPECT_GT(anim.originskeletonbonedata_size(), 50);
    EXPECT_GT(anim.originboneparentrotation_size(), 50);
    EXPECT_GT(anim.originalhipsworldposition().y(), 0.5f);
    ExpectNothingLeft();

    const Bytes whole = ReadFile(save);
    std::filesystem::remove(save);
    const Ref<Component> owner = SceneObject::Create("converter")->AddComponent<Component>();
    const RoutineHandle converting = owner->StartRoutine(MotionConversion::ReadMMDAnimationOverFrames(faces, save));
    RunUntil([&] { return !converting.IsRunning(); }, "the conversion");
    EXPECT_EQ(ReadFile(save), whole);
    ExpectNothingLeft();
}

TEST_F(MotionImport, FailsWithoutLeavingAFileOrARig) {
    // Neither a standard bone nor a face has a key.
    const auto nothing = Write("nothing.vmd", {.bones = {{"no such bone", 3}}});
    EXPECT_THROW(MotionConversion::ReadMMDAnimation(nothing, save), Error);
    EXPECT_FALSE(std::filesystem::exists(save));
    ExpectNothingLeft();

    const auto endless = Write("endless.vmd", {.bones = {{"センター", 0}, {"センター", 2000000000}}});
    EXPECT_THROW(MotionConversion::ReadMMDAnimation(endless, save), Error) << "too long to convert";
    EXPECT_FALSE(std::filesystem::exists(save));

    const auto walk = Write("walk.vmd", Walk());
    EXPECT_THROW(MotionConversion::ReadMMDAnimation(walk, dataFolder.Path() / "missing/walk.bytes"), Error);
    EXPECT_THROW(MotionConversion::ReadMMDAnimation(dataFolder.Path() / "none.vmd", save), std::exception);
    ExpectNothingLeft();
    TakeErrors();
}

TEST_F(MotionImport, ACopierServesOneConversion) {
    const Ref<SceneObject> kuvo = Resources::Instantiate(kKuvoMapperTemplate);
    const Ref<SceneObject> mmd = Resources::Instantiate(kMMDMapperTemplate);
    const Ref<TolvanePlayer> player = mmd->GetComponent<TolvanePlayer>();
    player->Play(Write("walk.vmd", Walk()));
    player->Stop();
    HumanAnimCopier& copier = *kuvo->GetComponent<HumanAnimCopier>();

    AnimCopySetting setting{.target = mmd,
                            .beginFrame = 0,
                            .endFrame = HumanAnimCopier::kMaxFrames + 1,
                            .saveName = "long",
                            .savePath = save.string()};
    EXPECT_THROW(copier.BeginCopyAnim(setting), Error) << "too long";
    EXPECT_FALSE(std::filesystem::exists(save));

    // Frames 0 to 9 at 30 a second end at timeline frame 7.2, which frame 8 holds.
    setting.endFrame = 10;
    copier.BeginCopyAnim(setting);
    EXPECT_FLOAT_EQ(Read(save).totaltime(), 9.0f / 24);
    std::filesystem::remove(save);
    copier.BeginCopyAnim(setting);
    EXPECT_FALSE(std::filesystem::exists(save)) << "a second request is ignored";
}

TEST_F(MotionImport, AMotionCopiedAFrameAtATimeOrOverFramesGivesTheFileOfOneCopy) {
    const auto file = Write("walk.vmd", Walk());
    MotionConversion::ReadMMDAnimation(file, save);
    const Bytes whole = ReadFile(save);

    // A deadline already past keys one frame a call.
    const Ref<SceneObject> kuvo = Resources::Instantiate(kKuvoMapperTemplate);
    const Ref<SceneObject> mmd = Resources::Instantiate(kMMDMapperTemplate);
    const Ref<TolvanePlayer> player = mmd->GetComponent<TolvanePlayer>();
    player->Play(file);
    player->Stop();
    HumanAnimCopier& copier = *kuvo->GetComponent<HumanAnimCopier>();
    copier.StartCopy({.target = mmd, .endFrame = 49, .saveName = save.string(), .savePath = save.string()});
    int calls = 1;
    while (!copier.CopyFrames(std::chrono::steady_clock::time_point::min())) ++calls;
    EXPECT_EQ(calls, 40) << "one call for each timeline frame up to the one that holds frame 48 at 30 a second";
    const pb::KuvoAnim stepped = copier.FinishCopy();
    EXPECT_THROW(copier.StartCopy({.target = mmd, .endFrame = 48}), Error) << "a copier serves one conversion";
    kuvo->DestroyNow();
    mmd->DestroyNow();
    std::string bytes;
    ASSERT_TRUE(stepped.SerializeToString(&bytes));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), whole);

    const Ref<Component> owner = SceneObject::Create("converter")->AddComponent<Component>();
    std::filesystem::remove(save);
    const RoutineHandle converting = owner->StartRoutine(MotionConversion::ReadMMDAnimationOverFrames(file, save));
    RunUntil([&] { return !converting.IsRunning(); }, "the conversion");
    EXPECT_EQ(ReadFile(save), whole);
    ExpectNothingLeft();

    std::filesystem::remove(save);
    owner->StartRoutine(MotionConversion::ReadMMDAnimationOverFrames(dataFolder.Path() / "none.vmd", save));
    // A file that cannot be read fails the routine, which is logged.
    RunUntil([&] { return !TakeErrors().empty(); }, "the failure to be logged");
    EXPECT_FALSE(std::filesystem::exists(save));
    ExpectNothingLeft();
}

TEST_F(MotionImport, AMotionConvertedOverFramesCopiesAsLongAsAFrameDrawsWithinItsBoundsAndNoSliceOverruns) {
    using namespace std::chrono_literals;
    using Duration = std::chrono::steady_clock::duration;
    // 480 timeline frames, each of which costs one look at the clock.
    const auto file = Write("stroll.vmd", {.bones = {{"センター", 0, {0, 0, 0}}, {"センター", 600, {0, -1, 5}}}});
    MotionConversion::ReadMMDAnimation(file, save);
    const Bytes whole = ReadFile(save);
    constexpr Duration kShortest = 4ms, kLongest = 33ms, kFrameCost = 500us;

    std::vector<Duration> toReady;
    for (const Duration draw : {Duration{2ms}, Duration{150ms}}) {
        std::filesystem::remove(save);
        // Every look at the clock finds one more frame of the motion copied since the look before.
        std::chrono::steady_clock::time_point now{};
        std::vector<std::pair<decltype(now), decltype(now)>> slices;  // The first and last look of each frame.
        bool newFrame = true;
        MotionConversion::CopySlices slicing{.shortest = kShortest, .longest = kLongest, .now = [&] {
                                                 now += kFrameCost;
                                                 if (std::exchange(newFrame, false)) slices.emplace_back(now, now);
                                                 slices.back().second = now;
                                                 return now;
                                             }};
        const Ref<Component> owner = SceneObject::Create("converter")->AddComponent<Component>();
        const RoutineHandle converting =
            owner->StartRoutine(MotionConversion::ReadMMDAnimationOverFrames(file, save, {}, std::move(slicing)));
        RunUntil(
            [&] {
                now += draw;  // The rest of the frame, drawing the scene.
                newFrame = true;
                return !converting.IsRunning();
            },
            "the conversion");
        EXPECT_EQ(ReadFile(save), whole) << "the same keys however the frames are divided";
        ASSERT_GT(slices.size(), 2u);
        for (size_t i = 0; i < slices.size(); ++i) {
            // A frame copies for as long as the one before took after its copying, within the bounds.
            const Duration budget =
                i == 0 ? kShortest : std::clamp<Duration>(slices[i].first - slices[i - 1].second, kShortest, kLongest);
            EXPECT_LE(slices[i].second - slices[i].first, budget) << "draw " << draw.count() << ", frame " << i;
        }
        // The motion is read and written on workers, which take their own time; the frames that copy are timed.
        toReady.push_back(slices.back().second - slices.front().first);
        owner->GetObject().DestroyNow();
    }
    // A frame drawn in 2 ms copies for 4 and lasts 6, one drawn in 150 ms copies for 33 and lasts 183: the copying
    // takes 6 / 4 of itself to be ready in the first case and 183 / 33 in the second, 3.7 times as long. Slices end
    // one frame short of their budget and the first is short; a quarter more covers both. Were every slice 4 ms, the
    // slow drawing would take 154 / 6, some 26 times as long.
    constexpr double kRatio = (183.0 / 33) / (6.0 / 4) * 1.25;
    EXPECT_LT(std::chrono::duration<double>(toReady[1]) / std::chrono::duration<double>(toReady[0]), kRatio)
        << "to ready in " << std::chrono::duration<double>(toReady[0]).count() << " s and "
        << std::chrono::duration<double>(toReady[1]).count() << " s";
    ExpectNothingLeft();
}

TEST_F(MotionImport, CopiesAClipThatPlaysOnAnotherHumanoid) {
    const Ref<SceneObject> kuvo = Resources::Instantiate(kKuvoMapperTemplate);
    const Ref<Animator> figure = MakeTestSkeleton();
    const auto clip = MakeShared<AnimationClip>();
    clip->SetCurve("Hips/Spine", "localEulerAngles.x", {{0, 0}, {1, 30}});
    AnimCopySetting setting{.target = figure->GetObject(),
                            .copyType = CopyType::fbx,
                            .beginFrame = 0,
                            .endFrame = 25,
                            .saveName = "Figure",
                            .savePath = save.string(),
                            .clip = clip};
    kuvo->GetComponent<HumanAnimCopier>()->BeginCopyAnim(setting);

    const pb::KuvoAnim anim = Read(save);
    EXPECT_EQ(anim.animname(), "Figure");
    EXPECT_EQ(anim.node_data(0).curve_size(), 3) << "no morph curves";
    const auto spine = std::ranges::find(anim.node_data(), "Spine", &pb::KuvoTransform::humanpath);
    ASSERT_NE(spine, anim.node_data().end());
    const std::vector<float> x = Values(CurveOf(*spine, "localEulerAngles.x"));
    ASSERT_EQ(x.size(), 25u);
    EXPECT_NEAR(x[0], 0, 0.1);
    EXPECT_NEAR(x[24], 30, 0.5) << "the spine bends as the clip bends the figure's";
    EXPECT_EQ(CurveOf(*spine, "localScale.x").framelist_size(), 1) << "an unchanging channel keeps one key";

    setting.clip = nullptr;
    const Ref<SceneObject> other = Resources::Instantiate(kKuvoMapperTemplate);
    EXPECT_THROW(other->GetComponent<HumanAnimCopier>()->BeginCopyAnim(setting), Error) << "no clip";
}

// ---- Cameras

/// Keys at frames 0 and 10: x from 0 to 125, field of view from 35 to 60, every curve (20, 107, 20, 107).
Motion Dolly() {
    return {.cameras = {{.frame = 0, .position = {0, 10, 0}, .fieldOfView = 35},
                        {.frame = 10, .position = {125, 10, 0}, .fieldOfView = 60}}};
}

TEST_F(MotionImport, BakesACameraMotionIntoSevenCurves) {
    // The view's camera, somewhere in the scene.
    const Ref<SceneObject> rig = SceneObject::Create("Rig");
    const Ref<SceneObject> view = SceneObject::Create("View", rig->GetTransform());
    view->tag = std::string(Camera::kMainTag);
    const Ref<Camera> main = view->AddComponent<Camera>();
    main->fieldOfView = 50;
    view->GetTransform().SetWorldPose({{1, 2, 3}, Quat::Euler(10, 20, 0)});
    ASSERT_EQ(Camera::Main(), main);

    MotionConversion::ReadMMDCameraAnimation(Write("camera.vmd", Dolly()), save);
    const pb::KuvoAnim anim = Read(save);
    EXPECT_EQ(anim.animname(), "camera");
    EXPECT_FALSE(anim.ishuman());
    EXPECT_EQ(anim.animtype(), pb::KuvoAnim::Camera);
    ASSERT_EQ(anim.node_data_size(), 1);
    const pb::KuvoTransform& root = anim.node_data(0);
    ASSERT_EQ(root.curve_size(), 7);
    // Ten frames at 30 a second are eight at 24.
    for (const auto& curve : root.curve()) EXPECT_EQ(curve.framelist_size(), 9) << curve.keypath();
    EXPECT_EQ(root.curve(6).keypath(), "LensArea");
    EXPECT_EQ(root.curve(6).channelname(), "set_cameraNode_value");

    // The path is turned half round, as the motions of the bodies that it films are.
    const std::vector<float> x = Values(CurveOf(root, "localPosition.x"));
    EXPECT_NEAR(x[0], 0, 1e-5);
    EXPECT_NEAR(x[4], -5, 1e-4);
    EXPECT_NEAR(x[8], -10, 1e-4) << "the last key is shown too";
    EXPECT_NEAR(Values(CurveOf(root, "localPosition.y"))[3], 0.8f, 1e-5);
    const std::vector<float> lens = Values(root.curve(6));
    EXPECT_NEAR(lens.front(), 20, 1e-4);
    EXPECT_NEAR(lens.back(), 40, 1e-4);
    EXPECT_FLOAT_EQ(root.curve(0).framelist(8).time(), 8.0f / 24);

    EXPECT_EQ(view->GetTransform().Parent().Get(), &rig->GetTransform()) << "the view's camera stays where it was";
    ExpectNear(view->GetTransform().Position(), {1, 2, 3});
    EXPECT_LT(Angle(view->GetTransform().Rotation(), Quat::Euler(10, 20, 0)), 0.01f);
    EXPECT_EQ(main->fieldOfView, 50);
    ExpectNothingLeft();
}

TEST_F(MotionImport, AnMMDMotionKeepsItsOwnTimeOnTheTimeline) {
    // The centre glides 6 units forward in two seconds of the file's 30 frames, then holds for one more.
    MotionConversion::ReadMMDAnimation(
        Write("glide.vmd",
              {.bones = {{"センター", 0, {0, 0, 0}}, {"センター", 60, {0, 0, 6}}, {"センター", 90, {0, 0, 6}}},
               .faces = {{"あ", 30, 1}, {"あ", 32, 0}, {"あ", 33, 0.5f}}}),
        save);
    const pb::KuvoAnim anim = Read(save);
    EXPECT_FLOAT_EQ(anim.totaltime(), 73.0f / 24) << "timeline frames 0 to 72, the last at the last key";
    const auto hips = std::ranges::find(anim.node_data(), "Hips", &pb::KuvoTransform::humanpath);
    ASSERT_NE(hips, anim.node_data().end());
    const pb::KuvoCurve& z = CurveOf(*hips, "localPosition.z");
    const auto at = [&](int frame) {
        for (const auto& key : z.framelist()) {
            if (RoundToInt(key.time() * 24) == frame) return key.value();
        }
        ADD_FAILURE() << "no key at frame " << frame;
        return 0.0f;
    };
    const float start = at(0), glide = Values(z).back() - start;
    EXPECT_GT(std::abs(glide), 0.1f);
    EXPECT_NEAR(at(24) - start, glide / 2, std::abs(glide) * 0.01f) << "one second in, the glide is half done";
    EXPECT_NEAR(at(48), start + glide, std::abs(glide) * 0.01f) << "two seconds in, it is over";

    // Face keys land on the frames of their times; of two on one timeline frame, the later moves to the free frame
    // after it.
    EXPECT_THAT(FaceKeys(anim, "あ"),
                ElementsAre(std::pair(24.0f, 100.0f), std::pair(26.0f, 0.0f), std::pair(27.0f, 50.0f)));
}

TEST_F(MotionImport, AOneFrameBlinkKeepsItsPeakWhereTwoFaceKeysFallOnOneTimelineFrame) {
    // Keys on every frame of the file's 30 a second: its frames 2 and 3 both fall on timeline frame 2 (1.6 and 2.4).
    const auto everyFrame = [](const char* morph, std::vector<float> weights) {
        std::vector<FaceKey> keys;
        for (int frame = 0; frame < std::ssize(weights); ++frame) keys.push_back({morph, frame, weights[frame]});
        return keys;
    };
    Motion motion{.bones = {{"センター", 0}, {"センター", 30}}};
    for (const auto& keys : {everyFrame("まばたき", {0, 0, 1, 0, 0}), everyFrame("い", {0, 0.25f, 0.5f, 0.75f, 1})}) {
        motion.faces.insert(motion.faces.end(), keys.begin(), keys.end());
    }
    // A blink alone, on the file's frames 2 and 3, with a free timeline frame after it.
    motion.faces.insert(motion.faces.end(), {{"あ", 0, 0}, {"あ", 2, 1}, {"あ", 3, 0}});
    MotionConversion::ReadMMDAnimation(Write("blink.vmd", motion), save);
    const pb::KuvoAnim anim = Read(save);

    using Key = std::pair<float, float>;
    EXPECT_THAT(FaceKeys(anim, "まばたき"), ElementsAre(Key(0, 0), Key(1, 0), Key(2, 100), Key(3, 0)))
        << "with no frame free beside them, the blink's peak stays";
    EXPECT_THAT(FaceKeys(anim, "あ"), ElementsAre(Key(0, 0), Key(2, 100), Key(3, 0)))
        << "the eye opens again on the next frame, which is free";
    EXPECT_THAT(FaceKeys(anim, "い"), ElementsAre(Key(0, 0), Key(1, 25), Key(2, 75), Key(3, 100)))
        << "on a steady ramp, neither stands out and the later holds";
}

TEST_F(MotionImport, ACameraCutComesAtTheTimelineFrameOfItsOwnTime) {
    MotionConversion::ReadMMDCameraAnimation(Write("cut.vmd", {.cameras = {{.frame = 0, .position = {0, 10, 0}},
                                                                           {.frame = 394, .position = {0, 10, 0}},
                                                                           {.frame = 395, .position = {250, 10, 0}},
                                                                           {.frame = 400, .position = {250, 10, 0}}}}),
                                             save);
    const std::vector<float> x = Values(CurveOf(Read(save).node_data(0), "localPosition.x"));
    ASSERT_EQ(x.size(), 321u) << "400 frames at 30 a second are 320 at 24";
    EXPECT_NEAR(x[315], 0, 1e-4) << "the first shot holds up to the cut";
    EXPECT_NEAR(x[316], -20, 1e-4) << "frame 395 at 30 a second is frame 316 at 24";
}

TEST_F(MotionImport, ACameraMotionEndsOnItsLastKeyAlsoWhereThatFallsBetweenTwoTimelineFrames) {
    // A last shot of one frame, cut to on the file's frame 11: 8.8 timeline frames in, so frame 9 holds it.
    MotionConversion::ReadMMDCameraAnimation(Write("end.vmd", {.cameras = {{.frame = 0, .position = {0, 10, 0}},
                                                                           {.frame = 10, .position = {0, 10, 0}},
                                                                           {.frame = 11, .position = {250, 10, 0}}}}),
                                             save);
    const pb::KuvoAnim anim = Read(save);
    const pb::KuvoCurve& x = CurveOf(anim.node_data(0), "localPosition.x");
    ASSERT_EQ(x.framelist_size(), 10) << "timeline frames 0 to 9";
    EXPECT_NEAR(x.framelist(8).value(), 0, 1e-4) << "frame 8 is the file's frame 10, before the cut";
    EXPECT_NEAR(x.framelist(9).value(), -20, 1e-4) << "the last shot is kept";
    EXPECT_FLOAT_EQ(x.framelist(9).time(), 9.0f / 24);
}

TEST_F(MotionImport, RefusesCameraMotionsItCannotBake) {
    const std::vector<std::pair<std::string, Motion>> cases = {
        {"no camera keys", {.bones = {{"センター", 0}}}},
        {"a negative frame", {.cameras = {{.frame = -1}, {.frame = 10}}}},
        {"a frame beyond the limit", {.cameras = {{.frame = 0}, {.frame = 2000000000}}}},
    };
    for (const auto& [what, motion] : cases) {
        EXPECT_THROW(MotionConversion::ReadMMDCameraAnimation(Write("bad.vmd", motion), save), Error) << what;
        EXPECT_FALSE(std::filesystem::exists(save)) << what;
        ExpectNothingLeft();
    }
    // A count that promises more keys than the file holds.
    Bytes cut = WriteMotion(Dolly());
    cut.resize(cut.size() - 80);
    WriteFile(dataFolder.Path() / "cut.vmd", cut);
    EXPECT_THROW(MotionConversion::ReadMMDCameraAnimation(dataFolder.Path() / "cut.vmd", save), Error);
}

TEST_F(MotionImport, CameraTablesEaseByTheirCurvesAndHoldTheLastKey) {
    Transform& center = SceneObject::Create("Center")->GetTransform();
    Transform& loader = SceneObject::Create("Loader", center)->GetTransform();
    const Ref<Camera> camera = SceneObject::Create("Lens", loader)->AddComponent<Camera>();
    camera->SetEnabled(false);
    const Ref<MMD_VmdCameraLoad> player = loader.GetObject().AddComponent<MMD_VmdCameraLoad>();
    player->MainCamera = camera;
    player->CameraCenter = center;
    player->MMD_model = SceneObject::Create("Model")->GetTransform();
    Motion motion = Dolly();
    motion.cameras.push_back({.frame = 11, .distance = -25, .position = {0, 0, 0}, .radians = {0, 1.5707964f, 0}});
    player->mmd_data = WriteMotion(motion);
    player->init();
    player->Stop();
    EXPECT_EQ(player->frameCount(), 12);

    player->JumpToFrame(5);
    EXPECT_NEAR(center.Position().x, -62.5f / 12.5f, 1e-5) << "eased to 63.5 / 127 of the way, turned half round";
    EXPECT_NEAR(camera->fieldOfView, 35 + 25 * 63.0f / 127, 1e-4) << "the lens easing is cut to a whole number";
    player->JumpToFrame(500);
    EXPECT_NEAR(loader.LocalPosition().z, -2, 1e-5);
    EXPECT_LT(Angle(center.Rotation(), Quat::Euler(0, 180 - 90, 0)), 0.01f);

    // Beside an actor the camera follows the frame of the actor's motion player.
    const Ref<SceneObject> rig = Resources::Instantiate(kMMDMapperTemplate);
    const Ref<TolvanePlayer> body = rig->GetComponent<TolvanePlayer>();
    body->Play(Write("still.vmd", {.bones = {{"センター", 30}}}));
    body->Stop();
    body->JumpToFrame(5);
    player->player = body;
    player->Play();
    RunFrames(2);
    EXPECT_NEAR(center.Position().x, -5, 1e-4);

    // Another motion read in at the same frame shows its own state there, also where a key follows at once.
    player->mmd_data = WriteMotion({.cameras = {{.frame = 0}, {.frame = 5, .position = {50, 0, 0}}, {.frame = 6}}});
    player->init();
    RunFrames(2);
    EXPECT_NEAR(center.Position().x, -4, 1e-4);
}

}  // namespace
}  // namespace Kuvo3
