/*
 * Converts small FBX files written on the spot, and one recorded BVH file, into stored KuvoAnim
 * messages and checks their timing, rotations, hip travel and failures. A test names a humanoid's
 * bones from a mapper table, adds curves, runs a conversion and reads the saved message back.
 * Helpers then measure a bone's curves, or apply the last keys to a fresh rig to see where the
 * hands end up. Motions are sampled at 24 frames a second, so key counts and total times follow
 * from each other.
 */
#include <cmath>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/bus/protocal_tools.h"
#include "import/motion/human_anim_copier.h"
#include "import/motion/mapper_templates.h"
#include "import/motion/motion_conversion.h"
#include "messages/import_asset_names.h"
#include "platform/assets/resources.h"
#include "platform/humanoid/animator.h"
#include "platform/model_import/fbx_files.h"
#include "platform/model_import/humanoid_mapper.h"
#include "platform/model_import/model_files.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using platform::test::FbxCurve;
using testing::HasSubstr;

/// Names each standard bone as the first entry of a by-name table does.
auto NamesOf(std::string_view table) {
    // The table is loaded once and moved into the closure, so naming a whole skeleton does not
    // load it again. The bone must be a standard one with at least one candidate in the table,
    // since both are taken as given.
    return [mapper = HumanoidMapper::Load(table)](const std::string& bone) {
        return mapper.Candidates(*FindHumanBone(bone)).front();
    };
}
constexpr std::string_view kServiceTable = "Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper";
constexpr std::string_view kICloneTable = "Mappers/Avatar/iCloneByNameHumanoidAvatarMapper";

/// The place of a standard bone in `FbxHumanoid`.
enum Bone { Hips = 0, LeftUpperArm = 6, RightUpperArm = 10, LeftUpperLeg = 13 };

/// Two seconds of walking: the hips go one metre forward, the left arm rises by 60 degrees and the left leg swings.
std::vector<FbxCurve> Walk(double seconds = 2) {
    // A curve names a bone, T for translation or R for rotation, an axis from 0 for x to 2 for z,
    // and its keys as pairs of time and value. The leg is back at 0 at the end, so its swing of 30
    // degrees shows only in the middle of the motion.
    return {{Hips, 'T', 1, {{0, 1}, {seconds, 1}}},
            {Hips, 'T', 2, {{0, 0}, {seconds, 1}}},
            {LeftUpperArm, 'R', 2, {{0, 0}, {seconds, 60}}},
            {LeftUpperLeg, 'R', 0, {{0, 0}, {seconds / 2, 30}, {seconds, 0}}}};
}

class FbxMotionImport : public EngineTest {
protected:
    fs::path Write(const std::string& name, const std::string& content) {
        const fs::path file = dataFolder.Path() / "picked" / name;
        platform::test::Write(file, content);
        return file;
    }
    // The table decides the bone names in the file, and so which conversion can recognise them.
    fs::path WriteWalk(const std::string& name, std::string_view table, std::vector<FbxCurve> curves = Walk()) {
        return Write(name, platform::test::FbxMotion(platform::test::FbxHumanoid(NamesOf(table)), curves));
    }

    static pb::KuvoAnim Read(const fs::path& file) {
        auto anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(file);
        // An unreadable file is reported here and replaced by an empty message, so the caller gets
        // a value either way.
        EXPECT_TRUE(anim) << file;
        return anim.value_or(pb::KuvoAnim{});
    }

    /// The rig and the loaded model are gone, however the conversion ended.
    static void ExpectNothingLeft(const std::string& model) {
        // The first name is the one an instantiated rig template carries. The loaded model is
        // named after its file without the extension, so walk.fbx is looked for as walk.
        for (const std::string& name : {std::string("KuvoMapper(Clone)"), model}) {
            EXPECT_FALSE(SceneObject::Find(name)) << name;
        }
    }

    // Conversions within a test write to this same path, so a check that no file was left needs
    // the earlier one removed first.
    fs::path save = dataFolder.Path() / "walk.bytes";
};

const pb::KuvoTransform& BoneOf(const pb::KuvoAnim& anim, std::string_view humanPath) {
    for (const auto& transform : anim.node_data()) {
        if (transform.humanpath() == humanPath) return transform;
    }
    throw Error("no keys for {}", humanPath);
}

// A missing curve gives an empty list, whereas a missing bone throws in BoneOf. The check that
// only the hips have position keys relies on this, and a caller that takes front() or back() must
// know that the curve exists.
std::vector<float> Values(const pb::KuvoTransform& transform, std::string_view keyPath) {
    for (const auto& curve : transform.curve()) {
        if (curve.keypath() != keyPath) continue;
        std::vector<float> values;
        for (const auto& key : curve.framelist()) values.push_back(key.value());
        return values;
    }
    return {};
}

/// How far a bone's Euler curves swing over the motion, in degrees.
float Swing(const pb::KuvoTransform& transform) {
    float swing = 0;
    for (const char* axis : {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
        const std::vector<float> values = Values(transform, axis);
        for (const float value : values) {
            // Taking the remainder keeps a crossing of the full circle from counting as a large
            // swing: from 359 to 1 the difference is -358, which becomes 2. An empty curve never
            // gets here, so front() always has a value.
            const float turn = std::remainder(value - values.front(), 360.0f);
            swing = std::max(swing, std::abs(turn));
        }
    }
    return swing;
}

/// How far each hand of a fresh rig rises once the motion's last Euler keys are applied to its bones.
std::pair<float, float> HandsRiseAtTheEnd(const pb::KuvoAnim& anim) {
    // Euler curves tell how far a bone turns but not whether the arm goes up or down, so the keys
    // are tried on a real rig.
    const Ref<SceneObject> rig = Resources::Instantiate(kKuvoMapperTemplate);
    const Ref<Animator> animator = rig->GetComponentInChildren<Animator>(Inactive::Include);
    Transform &left = *animator->GetBone(HumanBone::LeftHand), &right = *animator->GetBone(HumanBone::RightHand);
    // Both heights are read before any bone is turned, which makes the result a change from the
    // rig's own starting pose.
    const float leftBefore = left.Position().y, rightBefore = right.Position().y;
    for (const auto& transform : anim.node_data()) {
        // Nodes without a human path are no standard bones and need not have the three Euler
        // curves read below.
        if (transform.humanpath().empty()) continue;
        const Ref<Transform> bone = rig->GetTransform().Find(transform.relatepath());
        if (!bone) throw Error("the rig has no {}", transform.relatepath());
        Vec3 angles;
        for (int axis = 0; axis < 3; ++axis) {
            // Axis 0 picks the x out of the string and so reads localEulerAngles.x. The last key
            // is taken, so each axis needs at least one.
            angles[axis] = Values(transform, fmt::format("localEulerAngles.{}", "xyz"[axis])).back();
        }
        bone->SetLocalEulerAngles(angles);
    }
    const std::pair rise{left.Position().y - leftBefore, right.Position().y - rightBefore};
    // Destroyed at once, because ExpectNothingLeft searches the scene for a rig of this name and
    // would otherwise find this one.
    rig->DestroyNow();
    return rise;
}

TEST_F(FbxMotionImport, AnFbxWalkBecomesAHumanMotionOnEveryMappedBone) {
    MotionConversion::ReadFBXAnimation(WriteWalk("walk.fbx", kServiceTable), save);
    const pb::KuvoAnim anim = Read(save);
    EXPECT_TRUE(anim.ishuman());
    EXPECT_EQ(anim.animname(), "walk");
    // The total time counts frames and not the steps between them: two seconds make 48 steps but
    // 49 frames, hence 49/24 and not 2.
    EXPECT_FLOAT_EQ(anim.totaltime(), 49.0f / 24) << "frames 0 to 48, the last at the clip's end";

    int bones = 0;
    for (const auto& transform : anim.node_data()) {
        if (transform.humanpath().empty()) continue;
        SCOPED_TRACE(transform.humanpath());
        ++bones;
        for (const char* axis : {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
            EXPECT_EQ(Values(transform, axis).size(), 49u) << axis;
        }
        // Works in both directions: the hips must have position keys, and every other mapped bone
        // must have none.
        EXPECT_EQ(!Values(transform, "localPosition.x").empty(), transform.humanpath() == "Hips");
    }
    EXPECT_GT(bones, 15);

    // The left arm rises and the left leg swings, while the right arm stays where it was.
    EXPECT_NEAR(Swing(BoneOf(anim, "LeftArm")), 60, 3);
    // Swing looks for the largest departure from the first value, so it finds the 30 degrees even
    // though the leg ends where it began.
    EXPECT_NEAR(Swing(BoneOf(anim, "LeftUpLeg")), 30, 3);
    EXPECT_LT(Swing(BoneOf(anim, "RightArm")), 0.01f);
    const auto [leftRise, rightRise] = HandsRiseAtTheEnd(anim);
    EXPECT_GT(leftRise, 0.2f);
    EXPECT_NEAR(rightRise, 0, 0.01f);
    // The hips walk forward.
    const std::vector<float> z = Values(BoneOf(anim, "Hips"), "localPosition.z");
    ASSERT_FALSE(z.empty());
    // Only the distance is checked, not its sign; of the one metre in the file, more than half has
    // to arrive.
    EXPECT_GT(std::abs(z.back() - z.front()), 0.5f);
    ExpectNothingLeft("walk");
}

TEST_F(FbxMotionImport, AnICloneMotionFindsItsBonesByItsOwnTable) {
    const fs::path file = WriteWalk("cc.fbx", kICloneTable);
    MotionConversion::ReadICloneAnimation(file, save);
    const pb::KuvoAnim anim = Read(save);
    EXPECT_TRUE(anim.ishuman());
    EXPECT_EQ(anim.animname(), "cc");
    EXPECT_NEAR(Swing(BoneOf(anim, "LeftArm")), 60, 3);
    ExpectNothingLeft("cc");

    // The other table knows none of its bones.
    fs::remove(save);
    EXPECT_THROW(MotionConversion::ReadFBXAnimation(file, save), Error);
    // This says something only because the file from the successful conversion was removed
    // beforehand.
    EXPECT_FALSE(fs::exists(save));
    ExpectNothingLeft("cc");
}

TEST_F(FbxMotionImport, ARecordedMotionOfAnotherFormatConvertsThroughTheSameImporter) {
    // 2752 frames at 120 a second: its last key is at 22.925 s, which is 550.2 frames at 24, so frame 551 holds it.
    const fs::path file = dataFolder.Path() / "picked" / "capture.bvh";
    fs::create_directories(file.parent_path());
    fs::copy_file("/usr/share/assimp/models/BVH/01_01.bvh", file);
    MotionConversion::ReadFBXAnimation(file, save);
    const pb::KuvoAnim anim = Read(save);
    EXPECT_TRUE(anim.ishuman());
    EXPECT_EQ(anim.animname(), "capture");
    // Counted from frame 0, a last frame of 551 makes 552 frames.
    EXPECT_FLOAT_EQ(anim.totaltime(), 552 / 24.0f);
    EXPECT_EQ(Values(BoneOf(anim, "LeftArm"), "localEulerAngles.x").size(), 552u);
    EXPECT_GT(Swing(BoneOf(anim, "LeftUpLeg")), 10);
    ExpectNothingLeft("capture");
}

TEST_F(FbxMotionImport, AClipRunsToTheFirstTimelineFrameAtOrAfterItsEndAndEndsOnItsLastPose) {
    // The walk's end pose, keyed at one instant.
    MotionConversion::ReadFBXAnimation(WriteWalk("end.fbx", kServiceTable,
                                                 {{Hips, 'T', 1, {{0, 1}}},
                                                  {Hips, 'T', 2, {{0, 1}}},
                                                  {LeftUpperArm, 'R', 2, {{0, 60}}},
                                                  {LeftUpperLeg, 'R', 0, {{0, 0}}}}),
                                       save);
    const pb::KuvoAnim end = Read(save);
    // The expected end values come from a file with a single instant, so they do not depend on how
    // a moving clip is sampled near its end.
    const float arm = Values(BoneOf(end, "LeftArm"), "localEulerAngles.z").back();
    const float hips = Values(BoneOf(end, "Hips"), "localPosition.z").back();

    // 48 frames end on frame 48; 49.5 and 52.5 end between two frames, so the later one holds the last pose.
    for (const auto& [seconds, frames] : {std::pair{2.0, 49}, std::pair{2.0625, 51}, std::pair{2.1875, 54}}) {
        // For 2.0625 seconds the end is at 2.0625 * 24 = 49.5, so the last frame is 50, which
        // makes 51 frames from 0. For 2.1875 seconds it is at 52.5, so the last frame is 53 and
        // there are 54.
        SCOPED_TRACE(seconds);
        MotionConversion::ReadFBXAnimation(WriteWalk("walk.fbx", kServiceTable, Walk(seconds)), save);
        const pb::KuvoAnim anim = Read(save);
        EXPECT_FLOAT_EQ(anim.totaltime(), frames / 24.0f);
        // The walk has no curve for the head, yet a mapped bone gets a key on every frame.
        EXPECT_EQ(Values(BoneOf(anim, "Head"), "localEulerAngles.x").size(), static_cast<size_t>(frames));
        // Angles a full turn apart describe the same pose, so -300 and 60 have to compare as
        // equal.
        EXPECT_NEAR(std::remainder(Values(BoneOf(anim, "LeftArm"), "localEulerAngles.z").back() - arm, 360.0f), 0,
                    1e-2f);
        EXPECT_NEAR(Values(BoneOf(anim, "Hips"), "localPosition.z").back(), hips, 1e-4f);
    }
}

/// What a conversion that should fail says; empty when it succeeds.
std::string FailureOf(void (*conversion)(const fs::path&, const fs::path&), const fs::path& file,
                      const fs::path& savePath) {
    try {
        conversion(file, savePath);
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return {};
}

TEST_F(FbxMotionImport, APoseKeyedAtOneInstantKeepsItsOneFrame) {
    MotionConversion::ReadFBXAnimation(
        WriteWalk("pose.fbx", kServiceTable, {{Hips, 'T', 2, {{0, 0.5}}}, {LeftUpperArm, 'R', 2, {{0, 60}}}}), save);
    const pb::KuvoAnim anim = Read(save);
    // One instant still fills one frame, so the total time is 1/24 and not 0.
    EXPECT_FLOAT_EQ(anim.totaltime(), 1 / 24.0f);
    EXPECT_EQ(Values(BoneOf(anim, "LeftArm"), "localEulerAngles.z").size(), 1u);
}

TEST_F(FbxMotionImport, AMotionThatCannotBeConvertedLeavesNoFileAndNoRig) {
    auto humanoid = platform::test::FbxHumanoid(NamesOf(kServiceTable));
    auto withProp = humanoid;
    // Appended last, the prop leaves the indices of the standard bones unchanged. The case with
    // keys on bone 19 moves the prop alone.
    withProp.push_back({"Prop", Hips, 0, 0, 0.3f});
    auto plain = humanoid;
    // With such names no bone can be found by name, although the skeleton and its motion are the
    // same as before.
    for (size_t i = 0; i < plain.size(); ++i) plain[i].name = fmt::format("bone{}", i);
    const float infinity = std::numeric_limits<float>::infinity();
    // At 24 frames a second this puts the end of the walk on frame kMaxFrames + 1, past the limit.
    const double tooLong = (HumanAnimCopier::kMaxFrames + 1) / 24.0;
    // Being a regular file, it cannot hold walk.bytes, so in the last case a valid motion fails
    // only when it is written.
    const fs::path blocker = Write("blocker", "a file where a folder should be");

    // The reason serves as the trace label and as the text expected within the error message.
    const struct {
        const char* why;
        std::string content;
        fs::path savePath;
    } cases[] = {
        {"could not be read", "not a model at all", save},
        {"holds no motion clip", platform::test::FbxMotion(humanoid, {}), save},
        {"no keys of the standard bones", platform::test::FbxMotion(withProp, {{19, 'T', 0, {{0, 0}, {2, 1}}}}), save},
        {"no humanoid", platform::test::FbxMotion(plain, Walk()), save},
        {"no number", platform::test::FbxMotion(humanoid, {{Hips, 'T', 2, {{0, 0}, {2, infinity}}}}), save},
        {"54000 frames", platform::test::FbxMotion(humanoid, Walk(tooLong)), save},
        {"could not be written", platform::test::FbxMotion(humanoid, Walk()), blocker / "walk.bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case overwrites the same file, so the model to look for afterwards is always called
        // bad.
        const fs::path file = Write("bad.fbx", c.content);
        EXPECT_THAT(FailureOf(MotionConversion::ReadFBXAnimation, file, c.savePath), HasSubstr(c.why));
        // Only a throw is asked for here, because this conversion goes by another table and may
        // refuse the file for a different reason.
        EXPECT_THROW(MotionConversion::ReadICloneAnimation(file, c.savePath), Error);
        EXPECT_FALSE(fs::exists(c.savePath));
        ExpectNothingLeft("bad");
        // A failed write is logged where it fails, and a file without a clip says so in the importer's words.
        const std::vector<std::string> errors = TakeErrors();
        if (std::string_view(c.why) == "holds no motion clip") {
            EXPECT_THAT(errors, testing::Each(std::string("导入失败，未检测到动画")));
            // One error comes from each of the two conversions above. The count matters, since the
            // check before it would also pass on an empty list.
            EXPECT_EQ(errors.size(), 2u);
        }
    }
}

TEST_F(FbxMotionImport, ImportingAMotionFileStoresItsConvertedMotion) {
    // The same file is imported as either kind, and each kind stores its result under its own
    // name.
    for (const pb::ImportAssetType type : {pb::FBX_Anim, pb::Mixamo_Anim}) {
        SCOPED_TRACE(ImportAssetName(type));
        pb::ImportAssetOperation request;
        request.set_opertype(pb::ImportAssetOperation::Import);
        request.set_opertarget(type);
        request.set_path(WriteWalk("walk.fbx", kServiceTable).string());
        Send(request);
        const fs::path stored =
            dataFolder.Path() / "import" / std::string(ImportAssetName(type)) / "walk" / "walk.bytes";
        // Stops here if nothing was stored, since the checks below need a message to read. The
        // file's stem names both the folder and the stored motion.
        ASSERT_TRUE(fs::is_regular_file(stored));
        const pb::KuvoAnim anim = Read(stored);
        EXPECT_TRUE(anim.ishuman());
        EXPECT_FLOAT_EQ(anim.totaltime(), 49.0f / 24);
        ExpectNothingLeft("walk");
    }
}

}  // namespace
}  // namespace Kuvo3
