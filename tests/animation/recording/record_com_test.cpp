/*
 * These tests drive video recording through the same host commands a client sends, then read the
 * written file back to check it. Settings are stored by one command and used by the next recording
 * request, so a test sends them first, sends the request, and then waits for the report with the
 * outcome and the path. A recording runs over many engine frames, which leaves room to check what
 * is refused meanwhile. The tests also cover the state that recording shares with baking, timeline
 * filming and playback: the posed frame, the busy flags and the editing aids, which have to be
 * back afterwards.
 */
#include "animation/recording/record_com.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/commands/animation_com.h"
#include "animation/commands/kuvo_play_utils.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/recording/hidden_editing_aids.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/media/video_reader.h"
#include "support/scene_test.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// The end frame is exclusive: begin 10, end 20 and step 3 record frames 10, 13, 16 and 19. The
// kind of request is fixed to `Set`, so a caller that compares with a `Get` reply has to change it
// first.
pb::RecordData Settings(int width, int height, int begin, int end, int step, int rate) {
    pb::RecordData data;
    data.set_opertype(pb::RecordData::Set);
    data.set_recordwidth(width);
    data.set_recordheight(height);
    data.set_recordbeginframe(begin);
    data.set_recordendframe(end);
    data.set_recordframespace(step);
    data.set_recordframerate(rate);
    return data;
}

pb::RecordOpeartion Request(const std::string& path) {
    pb::RecordOpeartion request;
    request.set_savepath(path);
    return request;
}

// Drawing is off unless a derived fixture asks for it, so tests on this class judge reports,
// timing and posed frames but not what the pictures show.
class Recording : public SceneTest {
protected:
    explicit Recording(Drawing drawing = Drawing::Off) : SceneTest(drawing) {}

    void SetSettings(const pb::RecordData& data) { Send(pb::Command::RecordSetData, data); }
    // The reply comes back under the same command as the request, with the settings packed in its
    // details.
    pb::RecordData GetSettings() {
        Send(pb::Command::RecordSetData, Msg<pb::RecordData>(R"({"operType": "Get"})"));
        return Unpack<pb::RecordData>(Await(pb::Command::RecordSetData).details());
    }

    /// Waits for the report of the recording that the last `Send` started.
    pb::RecordOpeartion Report() { return Await<pb::RecordOpeartion>(); }
};

TEST_F(Recording, SettingsStartAtTheirDefaultsAndAreReplacedWhole) {
    const auto defaults = GetSettings();
    EXPECT_EQ(defaults.recordwidth(), 256);
    EXPECT_EQ(defaults.recordheight(), 256);
    EXPECT_EQ(defaults.recordbeginframe(), 0);
    EXPECT_EQ(defaults.recordendframe(), 50);
    EXPECT_EQ(defaults.recordframespace(), 1);
    EXPECT_EQ(defaults.recordframerate(), 24);

    SetSettings(Settings(640, 360, 5, 30, 2, 30));
    // Storing settings is silent. A reply here would also be taken by the next `GetSettings` as
    // its own.
    EXPECT_TRUE(received.empty());
    const auto set = GetSettings();
    // Comparing the serialized bytes covers every field at once. The reply carries the kind `Get`,
    // so the expected message takes that kind too.
    EXPECT_EQ(set.SerializeAsString(), [] {
        pb::RecordData expected = Settings(640, 360, 5, 30, 2, 30);
        expected.set_opertype(pb::RecordData::Get);
        return expected.SerializeAsString();
    }());

    // An unknown kind of request is ignored.
    pb::RecordData odd = Settings(1, 1, 1, 1, 1, 1);
    odd.set_opertype(static_cast<pb::RecordData::OperType>(7));
    SetSettings(odd);
    EXPECT_TRUE(received.empty());
    // Read straight from the recorder: a width of 1 here would mean that the request of unknown
    // kind had been stored.
    EXPECT_EQ(RecordCom::Settings().recordWidth, 640);
}

TEST_F(Recording, FramesFollowTheTimelineNumbersAndStep) {
    SetSettings(Settings(64, 64, 10, 20, 3, 24));
    const std::string path = DataPath("steps.mp4");
    Send(Request(path));
    EXPECT_TRUE(Report().issucceed());

    // Frames 10, 13, 16 and 19, three twenty-fourths of a second apart.
    platform::VideoReader video(path);
    std::vector<double> times;
    while (const auto frame = video.NextFrame()) times.push_back(frame->time);
    // After 19 the next step would be 22, past the exclusive end of 20, so there is no fifth
    // frame.
    ASSERT_EQ(times.size(), 4u);
    // The step stretches the time between pictures instead of speeding up the motion: 3 / 24 is
    // 0.125 seconds, where a step of 1 would give about 0.042.
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 3.0 / 24, 1e-3);
}

TEST_F(Recording, SettingsThatMakeNoVideoAndFailedWritesReportFalseAndFreeTheRecorder) {
    struct Case {
        const char* what;
        pb::RecordData settings;
        std::string path;
    };
    // A plain file stands where the last case needs a folder, so creating `inside` below it fails
    // on any platform.
    const std::string blocker = DataPath("blocker");
    WriteFile(blocker, "a file, not a folder");
    // The first four cases fail on their settings alone. With an exclusive end, 50 to 50 is an
    // empty range. The last one has valid settings and fails on its path.
    const Case cases[] = {
        {"a frame step of 0", Settings(256, 256, 0, 50, 0, 24), DataPath("a.mp4")},
        {"a frame rate of 0", Settings(256, 256, 0, 50, 1, 0), DataPath("b.mp4")},
        {"a size of 0 by 256", Settings(0, 256, 0, 50, 1, 24), DataPath("c.mp4")},
        {"no frame from 50 to 50", Settings(256, 256, 50, 50, 1, 24), DataPath("e.mp4")},
        {"a folder that cannot be made", Settings(32, 32, 0, 2, 1, 24), blocker + "/inside/d.mp4"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        SetSettings(test.settings);
        Send(Request(test.path));
        const auto report = Report();
        EXPECT_FALSE(report.issucceed());
        EXPECT_EQ(report.savepath(), test.path);
        // A recorder left busy by the case before would also answer false, so the flag is checked
        // on its own.
        EXPECT_FALSE(World::Com<RecordCom>()->isRecording);
        EXPECT_FALSE(std::filesystem::exists(test.path));
        // Each failure has to log an error. Taking the errors here also empties the list, so one
        // case cannot pass on the error of another.
        EXPECT_FALSE(TakeErrors().empty());
    }
    // Recording switches the gizmo off while it runs, so a failure that skipped the clean-up would
    // leave it off here.
    EXPECT_TRUE(World::Com<ModelSublineCom>()->isRenderObject);
}

// A bake and the two recordings each pose the scene frame by frame: while one runs, the others do not start, or the
// frames of one would go into the other.
TEST_F(Recording, NoRecordingOrBakeStartsWhileAnotherPosesTheScene) {
    const Ref<ArchiveBase> prop = AddProp();
    Transform& moved = prop->GetTransform();
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(moved);
    for (const auto& [frame, x] : {std::pair{0, 0.0f}, {47, 1.0f}}) {
        moved.SetLocalPosition({x, 0, 0});
        animation->KeyObj(0, moved, frame, ANIM_CHANEL::localPositionX);
    }
    AnimModel::Instance().animPlayFrame = 0;
    AnimModel::Instance().animStopFrame = 48;
    SetSettings(Settings(32, 32, 0, 48, 1, 24));
    pb::TimelineAssetOperation bake;
    bake.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    AnimationCom& commands = *AnimationCom::Get();
    // Empty means that the callback has not run yet, and false means that the recording was
    // refused. Comparing with false therefore fails if no answer came at all.
    std::optional<bool> filmed;
    const auto filmTimeline = [&] {
        filmed.reset();
        commands.StartRoutine(commands.RecordTimeLine(0, 48, 24, "", [&](bool ok) { filmed = ok; }));
    };

    Send(bake);
    ASSERT_TRUE(timeline->IsBaking());
    Send(Request(DataPath("during-bake.mp4")));
    EXPECT_FALSE(Report().issucceed());
    filmTimeline();
    // No frame runs between the start and this check, so the refusal has to arrive within
    // `StartRoutine` itself.
    EXPECT_EQ(filmed, false);
    RunUntil([&] { return !timeline->IsBaking(); }, "the bake");

    Send(Request(DataPath("first.mp4")));
    ASSERT_TRUE(World::Com<RecordCom>()->isRecording);
    Send(bake);
    EXPECT_FALSE(timeline->IsBaking());
    filmTimeline();
    EXPECT_EQ(filmed, false);
    // This is the report of the first recording: the bake and the timeline recording refused while
    // it ran must not have ended or spoiled it.
    EXPECT_TRUE(Report().issucceed());

    filmTimeline();
    ASSERT_TRUE(commands.isRecording);
    Send(bake);
    EXPECT_FALSE(timeline->IsBaking());
    Send(Request(DataPath("during-timeline.mp4")));
    EXPECT_FALSE(Report().issucceed());
    TakeErrors();
}

// A player ticking between the frames of a bake or a recording would put its own frame there: each of them stops it
// first, so that only their own frames are posed.
TEST_F(Recording, PlaybackStopsForABakeOrARecordingSoOnlyTheirFramesArePosed) {
    const Ref<ArchiveBase> prop = AddProp();
    Transform& moved = prop->GetTransform();
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(moved);
    AnimModel& model = AnimModel::Instance();
    std::vector<float> posed;
    // The event carries the number of each frame posed, whoever poses it, so a player still
    // ticking would show up among the frames of the bake or recording.
    EventManager::AddEventListener(AnimEvent::PLAY_FRAME, [&](const float& frame) { posed.push_back(frame); });
    SetSettings(Settings(32, 32, 5, 10, 1, 24));
    AnimationCom& commands = *AnimationCom::Get();
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();

    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<bool()> running;
    };
    // Each case pairs a way to start with the flag that tells whether it still runs. All three
    // cover the range from 5 to 10, so the same five frames are expected of each.
    const Case cases[] = {
        {"a recording asked for by the host", [&] { Send(Request(DataPath("host.mp4"))); },
         [] { return World::Com<RecordCom>()->isRecording; }},
        {"a recording of the timeline",
         [&] { commands.StartRoutine(commands.RecordTimeLine(5, 10, 24, "", [](bool) {})); },
         [&] { return commands.isRecording; }},
        {"a bake", [&] { Send(Msg<pb::TimelineAssetOperation>(R"({"operType": "BakeAllAnimInScene"})")); },
         [&] { return timeline->IsBaking(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Keys to bake: the bake reposes the prop along them.
        for (const auto& [frame, x] : {std::pair{0, 0.0f}, {47, 1.0f}}) {
            moved.SetLocalPosition({x, 0, 0});
            animation->KeyObj(0, moved, frame, ANIM_CHANEL::localPositionX);
        }
        model.animPlayFrame = 5;
        model.animStopFrame = 10;
        model.TimeLine_Frame = 5;
        // As the timeline panel plays: without the bone overlay and the gizmo.
        ShowEditingAids(false);
        KuvoPlayUtils::Play();
        RunFrames(3);
        ASSERT_TRUE(model.isPlaying);
        // Drops the frames that the player posed itself, so the first entry from here on belongs
        // to the operation under test.
        posed.clear();
        test.start();
        // Checked before the wait below, which would end at once if nothing had started.
        ASSERT_TRUE(test.running());
        EXPECT_FALSE(model.isPlaying);
        RunUntil([&] { return !test.running(); }, test.what);
        RunFrames(2);
        // Only the first five are compared, since more may be posed once the range is done, as
        // when the frame shown before is put back.
        ASSERT_GE(posed.size(), 5u);
        EXPECT_THAT(std::vector<float>(posed.begin(), posed.begin() + 5), ElementsAre(5, 6, 7, 8, 9));
        // Counted after the two extra frames, so that late posing by the clean-up is not mistaken
        // for playback. A player still running would add to the count within the next half second.
        const size_t done = posed.size();
        RunSeconds(0.5);
        EXPECT_EQ(posed.size(), done) << "playback went on";
        EXPECT_TRUE(World::Com<ModelSublineCom>()->isRenderObject) << "the gizmo is back, as after a pause";
    }
    TakeErrors();
}

class DrawnRecording : public Recording {
protected:
    DrawnRecording() : Recording(Drawing::On) {}
};

TEST_F(DrawnRecording, ARequestWritesADecodableVideoOfTheAnimationAtThePathAndASecondIsRefused) {
    // A prop driven by a timeline clip alone: across the view in the 50 recorded frames.
    const Ref<ArchiveBase> prop = AddProp();
    Transform& moved = prop->GetTransform();
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(moved);
    // No settings are sent in this test, so the defaults apply: 256 by 256, frames 0 to 49. The
    // second key lies on the last recorded frame, which makes the first and last pictures differ
    // the most.
    for (const auto& [frame, x] : {std::pair{0, -0.6f}, {49, 0.6f}}) {
        moved.SetLocalPosition({x, 0, 0});
        animation->KeyObj(0, moved, frame, ANIM_CHANEL::localPositionX);
    }
    pb::AnimationOperation toClip;
    toClip.set_index(prop->index);
    toClip.set_type(pb::AnimationOperation::ToTimelineClip);
    Send(toClip);
    const std::optional<pb::KuvoTimeLineTrack> track =
        TimeLineCom::Get()->GetTrackData(prop->index, pb::AnimationTrack);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->clips().size(), 1u);
    ASSERT_FALSE(animation->GetNode(0, moved)->GetCurveData("localPosition.x")) << "the keys have moved into the clip";
    // Frame 20 is neither end of the recorded range, so the checks at the end can tell a restored
    // frame from one where the recording merely started or stopped.
    AnimCom::Seek(20);
    RunFrames();
    const float shownX = moved.LocalPosition().x;

    const std::string path = DataPath("videos/walk.mp4");
    Send(Request(path));
    EXPECT_TRUE(World::Com<RecordCom>()->isRecording);
    EXPECT_FALSE(World::Com<ModelSublineCom>()->isRenderObject);
    Send(Request(DataPath("second.mp4")));
    // The refusal is answered at once while the accepted recording still runs, so the first report
    // belongs to the second request. Swapping the two waits would mix them up.
    const auto refused = Report();
    EXPECT_FALSE(refused.issucceed());
    EXPECT_EQ(refused.savepath(), DataPath("second.mp4"));
    EXPECT_THAT(log.TakeLines(), Contains(HasSubstr("A recording is running already")));

    const auto report = Report();
    EXPECT_TRUE(report.issucceed());
    EXPECT_EQ(report.savepath(), path);
    EXPECT_FALSE(std::filesystem::exists(DataPath("second.mp4")));

    platform::VideoReader video(path);
    EXPECT_EQ(video.Size(), (Vec2Int{256, 256}));
    const Image first = video.NextFrame()->image;
    Image last = first;
    // Starts at 1 because the first picture has been read already.
    int count = 1;
    while (auto frame = video.NextFrame()) {
        last = std::move(frame->image);
        ++count;
    }
    EXPECT_EQ(count, 50);
    SavePng(DataPath("first.png"), first);
    SavePng(DataPath("last.png"), last);
    if (const char* keep = std::getenv("KUVO3_KEEP_FRAMES")) {
        SavePng(std::filesystem::path(keep) / "record_first.png", first);
        SavePng(std::filesystem::path(keep) / "record_last.png", last);
    }
    int changed = 0;
    for (size_t i = 0; i < first.pixels.size(); ++i) {
        const auto a = first.pixels[i], b = last.pixels[i];
        // The margin keeps small colour shifts from video compression out of the count: a pixel
        // that differs by 20 in each channel sums to 60 and is not counted, while 61 is.
        if (std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b)) > 60) {
            ++changed;
        }
    }
    EXPECT_GT(changed, 100) << "the prop should have moved";

    // The aids come back, and the frame that was shown before is shown again.
    EXPECT_FALSE(World::Com<RecordCom>()->isRecording);
    EXPECT_TRUE(World::Com<ModelSublineCom>()->isRenderObject);
    EXPECT_EQ(AnimModel::Instance().TimeLine_Frame, 20);
    EXPECT_FLOAT_EQ(moved.LocalPosition().x, shownX);
}

/// The pixels of the yellow in which the view marks the selection's box and draws the models of lights.
int MarkPixels(const Image& picture) {
    // All three limits have to hold: (200, 170, 90) counts, while white fails on its blue.
    return static_cast<int>(std::ranges::count_if(
        picture.pixels, [](const auto& pixel) { return pixel.r > 190 && pixel.g > 160 && pixel.b < 100; }));
}

TEST_F(DrawnRecording, AVideoHoldsTheSceneWithoutTheMarksOfTheEditor) {
    // A selected prop, whose box the view marks at its corners.
    pb::SelectObject select;
    select.set_object(AddProp("pro_box", {0, 0, -4})->index);
    Send(select);
    RunFrames(2);
    // Shows that the marks are on screen and that the count finds them. Without this, finding none
    // in the video would prove nothing.
    ASSERT_GT(MarkPixels(ReadScreen()), 20);

    SetSettings(Settings(540, 960, 0, 3, 1, 24));
    const std::string path = DataPath("marks.mp4");
    Send(Request(path));
    ASSERT_TRUE(Report().issucceed());
    platform::VideoReader video(path);
    int frames = 0;
    while (auto frame = video.NextFrame()) {
        ++frames;
        EXPECT_EQ(MarkPixels(frame->image), 0) << "frame " << frames;
    }
    // The loop above checks nothing if the video is empty, so the count matters: 0 to 3 with an
    // exclusive end gives frames 0, 1 and 2.
    EXPECT_EQ(frames, 3);
    RunFrames(2);
    EXPECT_GT(MarkPixels(ReadScreen()), 20) << "the marks are back";
}

}  // namespace
}  // namespace Kuvo3
