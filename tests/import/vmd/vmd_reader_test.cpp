/*
 * Builds small motion files in memory, or cuts, alters and extends whole ones, and checks what
 * comes out at each stage of reading. Load parses the bytes into a VMD, which keeps the keys it
 * could read and notes in EndedEarly where the bytes ran out; DescribeCut turns that note into
 * messages; VMDReader groups the keys by bone and by morph for look-ups by frame. Logged wraps the
 * calls whose log lines matter. A look-up leaves the keys around the frame in its group, so the
 * order in which the tests ask for frames is part of what they check.
 */
#include "import/vmd/vmd_reader.h"

#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../motion/motion_files.h"
#include "import/mmd/reader/mmd_reader_util.h"
#include "import/vmd/cut_motion_notice.h"
#include "platform/base/log.h"

namespace Kuvo3 {
namespace {

using namespace test;
using Names = VMDReader::BoneNames;

// A damaged file does not make this throw: the motion comes back with whatever was read before the
// fault, and the tests below go on to examine it.
VMD Load(const Bytes& bytes) {
    VMD motion;
    motion.LoadFromBytes(bytes);
    return motion;
}

// The observer is declared after the list it writes to, so it is destroyed first and cannot write
// to a list that is gone. Each text becomes a string of its own and outlasts its log entry.
std::vector<std::string> Logged(const std::function<void()>& action) {
    std::vector<std::string> lines;
    const LogObserver observer([&](const LogEntry& entry) { lines.emplace_back(entry.text); });
    action();
    return lines;
}

// The sections have no offsets, so the switches are found only if each key before them is stepped
// over by its exact length: 61 bytes for the camera key, 28 for the light and 9 for the
// self-shadow. One byte too many or too few would garble frame 12 and the name that follows it.
TEST(MotionFiles, ReadEverySectionAndFindTheSwitchesAfterTheCamera) {
    FileBuilder f = BoneAndFaceSections({{"センター", 3, {1, 2, 3}}}, {{"あ", 10, 1}, {"あ", 5, 0.5f}});
    // The camera section: a count of 1, then frame 7, distance, position, angles, 24 curve bytes,
    // the view angle 30 and one closing byte.
    f.I32(1).I32(7).F32(-20).Floats({1, 2, 3, 0.1f, 0.2f, 0.3f});
    for (int i = 0; i < 6; ++i) f.Raw({20, 107, 20, 107});
    f.I32(30).U8(0);
    f.I32(1).I32(0).Floats({0.6f, 0.6f, 0.6f, -0.5f, -1, 0.5f});
    f.I32(1).I32(0).U8(1).F32(8875);
    f.I32(1).I32(12).U8(1).I32(1).Fixed("左足ＩＫ", 20).U8(0);

    std::optional<VMD> motion;
    // A whole file is read without a single log line, so any line at all points to a misread.
    EXPECT_THAT(Logged([&] { motion = Load(f.bytes); }), testing::IsEmpty());
    EXPECT_EQ(motion->MotionName, "model");
    ASSERT_EQ(motion->BoneKeyFrames.size(), 1u);
    EXPECT_EQ(motion->BoneKeyFrames[0].Position, (Vec3{-1, 2, -3})) << "turned, not scaled";
    EXPECT_EQ(motion->FaceKeyFrames[0].FrameNumber, 5u) << "faces are sorted by frame";
    EXPECT_EQ(motion->CameraFrames.at(0).Angle, 30);
    ASSERT_EQ(motion->IKFrames.size(), 1u);
    EXPECT_EQ(motion->IKFrames[0].Frame, 12);
    EXPECT_EQ(motion->IKFrames[0].IKEnable.at(0).IKName, "左足ＩＫ");
    EXPECT_FALSE(motion->IKFrames[0].IKEnable[0].Enable);
}

TEST(MotionFiles, CutNamesAtTheirFirstNulAndKeepWhatADamagedFileHeld) {
    FileBuilder f = BoneAndFaceSections({{"センター", 0, {}}, {"頭", 1, {}}});
    // Filler after the NUL of the first name, undecodable and then readable, as some makers leave it.
    const size_t nameAt = 54;
    // The name takes 8 bytes and its NUL is at offset 8, so the filler starts at 9 and still lies
    // inside the 15-byte field. Decoding the whole field would trip over 0x83 0xFF or add "on" to
    // the name, and the bone would no longer be found.
    f.bytes[nameAt + 9] = 0x83;
    f.bytes[nameAt + 10] = 0xFF;
    f.bytes[nameAt + 11] = 'o';
    f.bytes[nameAt + 12] = 'n';
    // The 4 bytes are the empty face list's count and the 20 reach back into the 111-byte key. The
    // first key is complete and has to survive.
    f.bytes.resize(f.bytes.size() - 4 - 20);  // Cut inside the second bone key.

    std::optional<VMD> motion;
    const auto lines = Logged([&] { motion = Load(f.bytes); });
    EXPECT_THAT(lines, testing::ElementsAre(testing::StartsWith("VMD読み込みエラー")));
    ASSERT_EQ(motion->BoneKeyFrames.size(), 1u);
    EXPECT_EQ(motion->BoneKeyFrames[0].Name, "センター");

    // This count promises 2147483647 keys with no byte behind it. Reading has to end in the one
    // error line, without trusting the count for the amount of keys to expect.
    FileBuilder forged;
    forged.Ascii("Vocaloid Motion Data").Raw({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Fixed("m", 20).I32(2147483647);
    EXPECT_THAT(Logged([&] { Load(forged.bytes); }), testing::ElementsAre(testing::StartsWith("VMD読み込みエラー")));
    EXPECT_THAT(Logged([] { Load(Bytes{'V', 'o'}); }), testing::ElementsAre(testing::StartsWith("VMD読み込みエラー")));
}

// A key holding a number that is not finite is left out, with one warning that counts them: played, it would throw at
// every frame it covers, or carry its NaN into the pose.
TEST(MotionFiles, LeaveOutKeysWhoseNumbersAreNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Four keys are bad: one bone by its position, one by its rotation, one face by its weight and
    // one camera by its distance. That is the 4 in the warning, and it leaves one good key in each
    // list, the one on frame 10.
    const Bytes file = WriteMotion(
        {.bones = {{"センター", 0, {nan, 0, 0}}, {"センター", 10, {1, 2, 3}}, {"頭", 5, {}, Quat{inf, 0, 0, 1}}},
         .faces = {{"あ", 0, nan}, {"あ", 10, 1}},
         .cameras = {{.frame = 0, .distance = inf}, {.frame = 10, .distance = -20}}});
    // Most files end after their lights or their self-shadows, without the later counts; they are whole all the same.
    for (const size_t countsLeftOut : {0, 1, 2}) {
        SCOPED_TRACE(countsLeftOut);
        std::optional<VMD> motion;
        // Each count is 4 bytes and the lists behind it are empty, so this drops no count, then
        // that of the switches, then that of the self-shadows as well.
        const auto lines = Logged([&] { motion = Load(Bytes(file.begin(), file.end() - 4 * countsLeftOut)); });
        EXPECT_THAT(lines, testing::ElementsAre(testing::HasSubstr("4")));
        EXPECT_FALSE(motion->EndedEarly);
        ASSERT_EQ(motion->BoneKeyFrames.size(), 1u);
        EXPECT_EQ(motion->BoneKeyFrames[0].FrameNumber, 10);
        ASSERT_EQ(motion->FaceKeyFrames.size(), 1u);
        EXPECT_EQ(motion->FaceKeyFrames[0].FrameNumber, 10u);
        ASSERT_EQ(motion->CameraFrames.size(), 1u);
        EXPECT_EQ(motion->CameraFrames[0].Frame, 10);
    }
}

TEST(MotionFiles, SayWhereTheyWereCutAndHowMuchOfThatListWasRead) {
    const Bytes whole =
        WriteMotion({.bones = {{"センター", 0, {}}, {"頭", 1, {}}, {"首", 2, {}}}, .faces = {{"あ", 0, 1}}});
    // The header is 50 bytes and each count 4. A bone key is 15 + 4 + 28 + 64 = 111 bytes for
    // name, frame, seven floats and curves; a face key is 15 + 4 + 4 = 23. With three bones and
    // one face the faces end at 50 + 4 + 333 + 4 + 23 = 414.
    const size_t boneKey = 111, faceKey = 23, afterFaces = 50 + 4 + 3 * boneKey + 4 + faceKey;
    EXPECT_FALSE(Load(whole).EndedEarly);
    struct Case {
        const char* where;
        size_t length;
        VMD::Section section;
        size_t kept;
        std::optional<int32_t> counted;
        const char* onScreen;  // Empty when nothing that a figure plays was lost.
    };
    // A count that was itself cut is unknown, hence nullopt, while the cut at 50 + 4 + 222 + 30 =
    // 306 falls after a complete count of 3 and two complete keys. A file that stops exactly after
    // its faces is still marked as ended early, but has nothing to tell the user; a single byte
    // more means that a camera list had begun.
    const Case cases[] = {
        {"inside the header", 40, VMD::Section::Header, 0, std::nullopt, "文件头不完整"},
        {"inside the third bone key", 50 + 4 + 2 * boneKey + 30, VMD::Section::Bones, 2, 3, "骨骼关键帧只读到2/3个"},
        {"inside the count of faces", 50 + 4 + 3 * boneKey + 2, VMD::Section::Faces, 0, std::nullopt,
         "表情关键帧之前的内容已读取"},
        {"right after the faces", afterFaces, VMD::Section::Cameras, 0, std::nullopt, ""},
        {"inside the count of cameras", afterFaces + 1, VMD::Section::Cameras, 0, std::nullopt,
         "镜头关键帧之前的内容已读取"},
    };
    for (const Case& cut : cases) {
        SCOPED_TRACE(cut.where);
        VMD motion;
        // The log lines are dropped here, as this test looks at the record of the cut and at the
        // notice made from it.
        Logged([&] { motion = Load(Bytes(whole.begin(), whole.begin() + cut.length)); });
        ASSERT_TRUE(motion.EndedEarly);
        EXPECT_EQ(motion.EndedEarly->section, cut.section);
        EXPECT_EQ(motion.EndedEarly->kept, cut.kept);
        EXPECT_EQ(motion.EndedEarly->counted, cut.counted);
        // A cut in the bones leaves the keys counted as kept, one in the header leaves none, and
        // any later cut leaves all three.
        EXPECT_EQ(motion.BoneKeyFrames.size(), cut.section == VMD::Section::Bones    ? cut.kept
                                               : cut.section == VMD::Section::Header ? 0
                                                                                     : 3);
        const CutMotionNotice notice = DescribeCut(motion, "/in/dance.vmd");
        // Both texts are filled or both are empty, so a caller has nothing to show or send for a
        // harmless cut.
        if (*cut.onScreen) {
            EXPECT_THAT(notice.onScreen, testing::HasSubstr("dance.vmd"));
            EXPECT_THAT(notice.onScreen, testing::HasSubstr(cut.onScreen));
            EXPECT_THAT(notice.forHost, testing::StartsWith("/in/dance.vmd ended early"));
        } else {
            EXPECT_EQ(notice.onScreen, "");
            EXPECT_EQ(notice.forHost, "");
        }
    }
}

// Neither a foreign signature nor leftover bytes stop the reading: each gives exactly one log
// line, and the keys and switches are there as usual. EndedEarly stays empty, since nothing was
// missing.
TEST(MotionFiles, AreReadWhateverTheirSignatureAndSayWhatTheyDoNotKnow) {
    const Bytes whole = WriteMotion({.bones = {{"頭", 4, {1, 0, 0}}}, .iks = {{12, {{"右足ＩＫ", false}}}}});
    struct Case {
        const char* what;
        Bytes file;
        std::vector<std::string> logged;
    };
    Bytes otherSignature = whole;
    otherSignature[0] = 'W';
    Bytes trailing = whole;
    trailing.insert(trailing.end(), {'e', 'n', 'd'});
    const Case cases[] = {
        {"another signature", otherSignature, {"読み込もうとしたファイルはVMDファイルではありません"}},
        {"bytes after the switches", trailing, {"データの最後に不明な部分があります"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<VMD> motion;
        EXPECT_EQ(Logged([&] { motion = Load(c.file); }), c.logged);
        EXPECT_FALSE(motion->EndedEarly);
        ASSERT_EQ(motion->BoneKeyFrames.size(), 1u);
        EXPECT_EQ(motion->BoneKeyFrames[0].Name, "頭");
        ASSERT_EQ(motion->IKFrames.size(), 1u);
        EXPECT_EQ(motion->IKFrames[0].Frame, 12);
    }
}

// Makers write the keys of a morph in any order. A file cut inside its faces is played with those that were read,
// which are looked up by frame like those of a whole file.
TEST(MotionFiles, KeepTheFacesOfAListCutShortInTheOrderOfTheirFrames) {
    const Bytes whole = WriteMotion({.faces = {{"あ", 30, 1}, {"あ", 0, 0}, {"あ", 60, 0}}});
    // After the header come the bone count of 0 and the face count of 3, so the cut is at 50 + 4 +
    // 4 + 46 + 10 = 114, ten bytes into the third key. The keys on frames 30 and 0 remain, in that
    // order.
    const size_t faceKey = 23, insideTheThirdFace = 50 + 4 + 4 + 2 * faceKey + 10;
    std::optional<VMDReader> reader;
    Logged([&] { reader.emplace(Load(Bytes(whole.begin(), whole.begin() + insideTheThirdFace))); });
    ASSERT_TRUE(reader->RawVMD().EndedEarly);
    EXPECT_EQ(reader->RawVMD().EndedEarly->kept, 2u);

    VMDReader::FaceKeyFrameGroup& mouth = reader->FaceKeyFrameGroups.at("あ");
    // There is no key on 15, so only the neighbours matter: 0 before and 30 after. With the faces
    // left in the order of the file, 30 would come first and the search would go wrong.
    mouth.GetKeyFrame(15);
    ASSERT_NE(mouth.LastMorphKeyFrame, nullptr);
    ASSERT_NE(mouth.NextMorphKeyFrame, nullptr);
    EXPECT_EQ(mouth.LastMorphKeyFrame->FrameNumber, 0u);
    EXPECT_EQ(mouth.NextMorphKeyFrame->FrameNumber, 30u);
    // The key on 60 was lost in the cut, so nothing follows the one on 30.
    mouth.GetKeyFrame(45);
    ASSERT_NE(mouth.LastMorphKeyFrame, nullptr);
    EXPECT_EQ(mouth.LastMorphKeyFrame->Weight, 1) << "the mouth stays open after its last key that was read";
    EXPECT_EQ(mouth.NextMorphKeyFrame, nullptr);
}

TEST(MotionFiles, EaseAlongTheirCurves) {
    VMD::BoneKeyFrame::Interpolation linear;
    for (auto& curve : linear.BezierCurves) curve = {{{20, 20}, {107, 107}}};
    EXPECT_NEAR(linear.GetInterpolationValue(VMD::BoneKeyFrame::BezierCurveNames::X, 5, 0, 10), 0.5f, 0.01f);
    EXPECT_NEAR(linear.GetInterpolationValue(VMD::BoneKeyFrame::BezierCurveNames::X, 0, 0, 10), 0, 0.01f);
    EXPECT_NEAR(linear.GetInterpolationValue(VMD::BoneKeyFrame::BezierCurveNames::X, 10, 0, 10), 1, 0.01f);
    // Frame numbers are the file's: the widest span and keys on one frame still give a place on the curve.
    constexpr int kFirst = std::numeric_limits<int>::min(), kLast = std::numeric_limits<int>::max();
    // The span is 4294967295 frames, more than an int holds, so the difference has to be taken in
    // a wider type. Frame 0 lies in the middle of it.
    EXPECT_NEAR(linear.GetInterpolationValue(VMD::BoneKeyFrame::BezierCurveNames::X, 0, kFirst, kLast), 0.5f, 0.01f);
    // A span of zero frames would divide zero by zero; the answer is the end of the curve.
    EXPECT_NEAR(linear.GetInterpolationValue(VMD::BoneKeyFrame::BezierCurveNames::X, 7, 7, 7), 1, 0.01f);

    VMD::BoneKeyFrame::Interpolation easeIn;
    // With both points at the far right the curve stays low for long: halfway through the time it
    // has risen to only about 0.11. The limit of 0.3 tells it clearly from the 0.5 of a linear
    // one.
    for (auto& curve : easeIn.BezierCurves) curve = {{{127, 0}, {127, 127}}};
    EXPECT_LT(easeIn.GetInterpolationValue(VMD::BoneKeyFrame::BezierCurveNames::X, 5, 0, 10), 0.3f);
}

TEST(MotionReaders, LookKeysUpAndInterpolateBetweenThem) {
    VMDReader reader(
        Load(BoneAndFaceSections(
                 {{"センター", 10, {0, 0, 10}}, {"センター", 0, {0, 0, 2}}, {"頭", 4, {}}, {"知らない", 99, {1, 1, 1}}},
                 {{"あ", 0, 0}, {"あ", 10, 1}})
                 .bytes));
    EXPECT_EQ(reader.FrameCount, 10) << "the bone that nobody knows does not count";
    auto& centre = reader.GetBoneKeyFrameGroup(Names::センター);
    // The file holds frame 10 before frame 0, so the group has to be sorted for its first key to
    // be the earliest.
    EXPECT_EQ(centre.BoneKeyFrames.front()->FrameNumber, 0);

    // No key lies on 5, hence the null. The position is still found from the keys around it:
    // halfway between 2 and 10 is 6, and the turn of the axes makes it -6.
    EXPECT_EQ(reader.GetBoneKeyFrame(Names::センター, 5), nullptr);
    EXPECT_NEAR(VMDReader::InterporatePosition(reader, Names::センター, 5).z, -6, 0.1f);
    EXPECT_EQ(VMDReader::InterporatePosition(reader, Names::頭, 5), Vec3{}) << "a key at the origin moves nothing";
    // Past the last key its position holds, turned but not carried any further.
    reader.GetBoneKeyFrame(Names::センター, 20);
    EXPECT_EQ(VMDReader::InterporatePosition(reader, Names::センター, 20), (Vec3{0, 0, -10}));

    // Stepping frame by frame gives what a jump to each frame gives, also from a first look-up past frame 0.
    VMDReader stepped(Load(BoneAndFaceSections({{"センター", 0, {0, 0, 2}}, {"センター", 10, {0, 0, 10}}}).bytes));
    VMDReader jumped(Load(BoneAndFaceSections({{"センター", 0, {0, 0, 2}}, {"センター", 10, {0, 0, 10}}}).bytes));
    for (int frame = 1; frame <= 12; ++frame) {
        stepped.GetBoneKeyFrame(Names::センター, frame);
        // Going to 100 first makes the next look-up a jump backwards, so this reader cannot get by
        // with steps to the following frame. Frames 11 and 12 also cover the stretch after the
        // last key.
        jumped.GetBoneKeyFrame(Names::センター, 100);
        jumped.GetBoneKeyFrame(Names::センター, frame);
        EXPECT_EQ(VMDReader::InterporatePosition(stepped, Names::センター, frame),
                  VMDReader::InterporatePosition(jumped, Names::センター, frame))
            << "frame " << frame;
    }

    VMDReader::FaceKeyFrameGroup& mouth = reader.FaceKeyFrameGroups.at("あ");
    // Reached directly, the key on 10 is returned while the last key is still the one on 0. Coming
    // from 9, as below, the same key is both.
    EXPECT_EQ(mouth.GetKeyFrame(10)->Weight, 1);
    EXPECT_EQ(mouth.LastMorphKeyFrame->FrameNumber, 0u);
    mouth.GetKeyFrame(8);
    mouth.GetKeyFrame(9);
    EXPECT_EQ(mouth.GetKeyFrame(10), mouth.LastMorphKeyFrame) << "arriving at a key makes it the last one too";

    // Of two keys of one morph on one frame the later in the file stands, whether the frame is stepped to or jumped to.
    const auto twoOnFive = [] {
        // The loop reaches frame 5 step by step, while the other reader goes there at once. Both
        // have to pass over 0.2 and settle on 0.8.
        return Load(BoneAndFaceSections({}, {{"い", 5, 0.2f}, {"い", 5, 0.8f}, {"い", 9, 0}}).bytes);
    };
    VMDReader steppedFace(twoOnFive()), jumpedFace(twoOnFive());
    auto& stepping = steppedFace.FaceKeyFrameGroups.at("い");
    auto& jumping = jumpedFace.FaceKeyFrameGroups.at("い");
    for (int frame = 0; frame <= 5; ++frame) stepping.GetKeyFrame(frame);
    ASSERT_NE(jumping.GetKeyFrame(5), nullptr);
    EXPECT_EQ(jumping.CurrentMorphKeyFrame->Weight, 0.8f);
    ASSERT_NE(stepping.CurrentMorphKeyFrame, nullptr);
    EXPECT_EQ(stepping.CurrentMorphKeyFrame->Weight, 0.8f);
    EXPECT_EQ(stepping.GetKeyFrame(6), nullptr);
    // From 100 back to 6 is a jump past the pair on 5, which must also choose 0.8 as the last key.
    EXPECT_EQ(jumping.GetKeyFrame(100), nullptr);
    EXPECT_EQ(jumping.GetKeyFrame(6), nullptr);
    EXPECT_EQ(stepping.LastMorphKeyFrame->Weight, 0.8f) << "the pose after the frame eases on from the key that stood";
    EXPECT_EQ(jumping.LastMorphKeyFrame->Weight, 0.8f);

    // A key at the origin places the bone there too: a centre that crouches, stands up at frame 10 and crouches a
    // little again comes up to stand at 10, whether the frames are stepped through or jumped to.
    const auto crouching = [] {
        return Load(
            BoneAndFaceSections({{"センター", 0, {0, -1.4f, 0}}, {"センター", 10, {}}, {"センター", 20, {0, -0.2f, 0}}})
                .bytes);
    };
    VMDReader steppedUp(crouching()), jumpedUp(crouching());
    for (int frame = 0; frame <= 20; ++frame) {
        steppedUp.GetBoneKeyFrame(Names::センター, frame);
        jumpedUp.GetBoneKeyFrame(Names::センター, 100);
        jumpedUp.GetBoneKeyFrame(Names::センター, frame);
        // The centre rises from -1.4 to 0 and then sinks to -0.2: frame 5 gives -0.7, frame 10
        // gives 0 and frame 15 gives -0.1. Were the key at the origin skipped, frame 10 would lie
        // between -1.4 and -0.2.
        const float expected = frame <= 10 ? -1.4f * (10 - frame) / 10 : -0.2f * (frame - 10) / 10;
        for (VMDReader* reader : {&steppedUp, &jumpedUp}) {
            EXPECT_NEAR(VMDReader::InterporatePosition(*reader, Names::センター, frame).y, expected, 0.02f)
                << "frame " << frame;
        }
    }

    // A file of face keys alone moves no bone, and keeps its faces.
    VMDReader facesOnly(Load(BoneAndFaceSections({}, {{"あ", 0, 1}}).bytes));
    // FrameCount is the frame of the last known bone key, so 0 would already stand for a key on
    // frame 0; -1 says that there is none.
    EXPECT_EQ(facesOnly.FrameCount, -1);
    ASSERT_TRUE(facesOnly.FaceKeyFrameGroups.contains("あ"));
    EXPECT_EQ(facesOnly.FaceKeyFrameGroups.at("あ").GetKeyFrame(0)->Weight, 1);
}

}  // namespace
}  // namespace Kuvo3
