/*
 * Drives one sound clip through the timeline and checks what its audio source and the actors' lip
 * sync do in play, while scrubbing and during conversion to face clips. Edits go in as clip
 * operations through Send, the playhead moves by Seek or Play, and RunFrames lets engine time
 * pass. Timeline frames are 1/24 s, so the clip covers frames 24 to 48. Its position is the
 * playhead's time less one second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/commands/kuvo_play_utils.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/kuvo_audio_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/lip_sync.h"
#include "support/actor_test.h"
#include "support/sound_files.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

/// Two actors with lip sync and a sound clip of one second, from 1 s to 2 s, that both take.
class TimelineSound : public ActorTest {
protected:
    // The path and both actors are declared below but are initialised before this body runs, so
    // the file name and the indices are ready here. Each actor needs its LipSync, because LipsOf
    // dereferences it.
    TimelineSound() {
        // SDL takes the driver name from the environment when its audio starts, so the name has to
        // be set before then.
        setenv("SDL_AUDIODRIVER", "none", true);
        PreferenceSettingCom::Values().isAutoClip = false;
        WriteSound(path);
        pb::AudioClipExt ext;
        ext.set_clippath(path);
        for (const ArchiveActor* actor : {&first, &second}) {
            actor->GetObject().AddComponent<LipSync>();
            ext.add_bindingindex(actor->index);
        }
        pb::TimelineClipOperation add;
        add.set_opertype(pb::TimelineClipOperation::Add);
        // The track hangs on index -1 rather than on an actor; the binding list in the packed
        // extension says which actors take the sound.
        add.set_objindex(-1);
        add.set_tracktype(pb::SoundTrack);
        add.mutable_clipdata()->set_clipname("voice");
        add.mutable_clipdata()->set_begin(1);
        add.mutable_clipdata()->set_end(2);
        add.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
        Send(add);
        // The source and its clip may come some frames after the operation. The source is tested
        // first because it can still be empty, whereas the track and the clip object must already
        // exist for Sound() to work.
        RunUntil([&] { return Sound().source && Sound().source->clip; }, "the sound");
    }

    // Looks the clip up afresh on each call and dereferences every step, so call it only while the
    // clip exists. A clip of another type makes the reference cast throw std::bad_cast.
    KuvoAudioBehaviour& Sound() const {
        return dynamic_cast<KuvoAudioBehaviour&>(*TimeLineCom::Get()->GetTrack(-1, pb::SoundTrack)->GetClip(1));
    }
    // An empty result means that the lips are not bound. Inactive objects are searched too, so a
    // hidden face is still found.
    static Ref<AudioSource> LipsOf(const ArchiveActor& actor) {
        return actor.GetComponentInChildren<LipSync>(Inactive::Include)->source;
    }

    const std::string path = dataFolder.Path() / "voice.ogg";
    ArchiveActor& first = AddActor();
    ArchiveActor& second = AddActor();
};

TEST_F(TimelineSound, LipsFollowTheSoundWheneverItStartsAndLetGoWhenReleased) {
    // Adding the clip with both indices binds nothing yet; that waits for an evaluation inside the
    // clip.
    EXPECT_FALSE(LipsOf(first));
    TimeLineCom::isPlaying() = true;
    AnimCom::Seek(30);
    EXPECT_EQ(LipsOf(first), Sound().source) << "bound as playback enters the clip";
    EXPECT_EQ(LipsOf(second), Sound().source);

    // The new list replaces the old one instead of adding to it: leaving out the first actor is
    // what releases it.
    pb::TimelineClipOperation release;
    release.set_opertype(pb::TimelineClipOperation::Set);
    release.set_objindex(-1);
    release.set_tracktype(pb::SoundTrack);
    release.set_clipindex(1);
    release.set_key("BindingIndex");
    pb::AudioClipExt onlySecond;
    onlySecond.add_bindingindex(second.index);
    release.mutable_clipdata()->mutable_clipdata()->PackFrom(onlySecond);
    Send(release);
    // Changing the list lets go of both actors at once, even the one that stays in it.
    EXPECT_FALSE(LipsOf(first));
    EXPECT_FALSE(LipsOf(second)) << "the new list is bound at the next evaluation inside the clip";
    AnimCom::Seek(31);
    EXPECT_FALSE(LipsOf(first));
    EXPECT_EQ(LipsOf(second), Sound().source);
}

TEST_F(TimelineSound, PlayingFromInsideTheClipSoundsWithoutACut) {
    AnimModel& model = AnimModel::Instance();
    // The range is exactly the clip, and playback starts a quarter of a second into it, so the
    // sound has to start without the playhead crossing the clip's beginning.
    model.animPlayFrame = 24;
    model.animStopFrame = 48;
    model.TimeLine_Frame = 30;
    KuvoPlayUtils::Play();
    // Scrubbing would silence the sound a tenth of a second after its last evaluation; frames of 7 ms keep that moment
    // apart from the ticks, which would start it again.
    for (int frame = 0; frame < 40; ++frame) {
        // The check precedes the step, so the first pass covers the moment right after Play. The
        // 40 steps last 280 ms, well beyond the tenth of a second after which a scrubbed sound
        // stops, and end near 1.53 s, still inside the clip.
        EXPECT_TRUE(Sound().source->IsPlaying()) << "after " << frame * 7 << " ms";
        RunFrames(1, 0.007);
    }
    KuvoPlayUtils::Pause();
}

TEST_F(TimelineSound, APlayRangeInsideTheClipStartsTheSoundAgainAtEachTurn) {
    AnimModel& model = AnimModel::Instance();
    // Frames 30 to 36 lie wholly inside the clip, so the playhead never leaves it and the restart
    // cannot depend on entering it again.
    model.animPlayFrame = 30;
    model.animStopFrame = 36;
    model.TimeLine_Frame = 30;
    KuvoPlayUtils::Play();
    int turns = 0;
    for (int tick = 0; tick < 24; ++tick) {
        RunFrames(1, 1.0 / 24);
        // Only a tick that finds the playhead back at the start of the range counts as a turn.
        if (model.TimeLine_Frame != 30) continue;
        ++turns;
        // Frame 30 is 1.25 s, a quarter of a second into the clip.
        EXPECT_NEAR(Sound().source->Time(), 0.25f, 0.05f) << "at turn " << turns;
    }
    KuvoPlayUtils::Pause();
    // Without this the test would pass with nothing compared if frame 30 never came round. A round
    // of six or seven ticks fits at least three times into 24.
    EXPECT_GE(turns, 2);
}

TEST_F(TimelineSound, PlaybackKeepsThePictureWithTheSound) {
    AnimModel& model = AnimModel::Instance();
    model.animPlayFrame = 0;
    model.animStopFrame = 100;
    model.TimeLine_Frame = 23;
    KuvoPlayUtils::Play();  // Frame 24, where the sound begins.
    // 54 engine frames are 0.9 s, which ends before the clip does, so the source has a position to
    // compare throughout.
    for (int frame = 1; frame <= 54; ++frame) {
        RunFrames(1, 1.0 / 60);
        // Taking off the clip's begin gives the place in the sound: frame 36 is 36 / 24 - 1 = 0.5
        // s.
        const float picture = static_cast<float>(model.TimeLine_Frame) / 24 - 1;
        // The picture changes with each tick only, and the sound may start an engine frame late: they stay within one
        // frame of the timeline and one of the engine of each other.
        EXPECT_NEAR(Sound().source->Time(), picture, 1.0f / 24 + 1.0f / 60) << "after " << frame << " engine frames";
    }
    KuvoPlayUtils::Pause();
}

// Scrubbing a stopped timeline sounds the clip at the playhead, and falls silent a tenth of a second after it rests.
TEST_F(TimelineSound, ScrubbingSoundsAroundThePlayheadAndFallsSilentOnceItRests) {
    TimeLineCom::isPlaying() = false;
    AnimCom::Seek(36);
    ASSERT_TRUE(Sound().source->IsPlaying());
    EXPECT_NEAR(Sound().source->Time(), 0.5f, 0.01f) << "frame 36 is 1.5 s, half a second into the clip";
    // 60 ms is short enough for the sound to be still running at the next scrub. Left to itself it
    // would be at about 0.56 s, so the 0.75 s expected below shows that the scrub moved it.
    RunFrames(3, 0.02);
    AnimCom::Seek(42);
    EXPECT_NEAR(Sound().source->Time(), 0.75f, 0.01f);
    RunFrames(4, 0.02);
    EXPECT_TRUE(Sound().source->IsPlaying()) << "80 ms after the last scrub";
    RunFrames(3, 0.02);
    EXPECT_FALSE(Sound().source->IsPlaying()) << "140 ms after it";
}

TEST_F(TimelineSound, ASoundTurnsIntoAFaceClipForEachOfItsActors) {
    pb::TimelineClipOperation convert;
    convert.set_opertype(pb::TimelineClipOperation::AnimationClipToFrame);
    convert.set_objindex(-1);
    convert.set_tracktype(pb::SoundTrack);
    convert.set_clipindex(1);
    Send(convert);
    // Recording spans several frames; these let it begin, and the checks below need it unfinished.
    RunFrames(3);
    for (const ArchiveActor* actor : {&first, &second}) {
        EXPECT_EQ(LipsOf(*actor), Sound().source) << "the lips follow the sound while it is recorded";
        EXPECT_TRUE(actor->GetComponentInChildren<LipSync>(Inactive::Include)->IsEnabled());
    }
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    // Only the second actor's track is waited for, so the first actor's must be there no later, or
    // the loop below fails on it.
    RunUntil([&] { return timeline->HasTrack(second.index, pb::FaceDriveTrack); }, "the faces");
    for (const ArchiveActor* actor : {&first, &second}) {
        const std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(actor->index, pb::FaceDriveTrack);
        // Stops the test here, since reading an empty optional below would be undefined.
        ASSERT_TRUE(track);
        EXPECT_EQ(track->trackname(), "FaceDriveTrack");
        ASSERT_EQ(track->clips_size(), 1);
        const pb::KuvoTimeLineClip& face = track->clips(0).value();
        EXPECT_EQ(face.clipname(), "voice");
        EXPECT_FLOAT_EQ(face.begin(), 1);
        EXPECT_FLOAT_EQ(face.end(), 2);
        EXPECT_FALSE(LipsOf(*actor)) << "released from the sound";
    }
    // The conversion empties the sound's own list as well, so a later evaluation has no actor to
    // bind again.
    EXPECT_TRUE(Sound().bindActorsIndex.empty());
    EXPECT_TRUE(timeline->GetTrack(-1, pb::SoundTrack)->GetClip(1)) << "the sound stays";
}

TEST_F(TimelineSound, DeletingTheSoundWhileItsFaceIsRecordedKeepsWhatWasRecorded) {
    pb::TimelineClipOperation request;
    request.set_opertype(pb::TimelineClipOperation::AnimationClipToFrame);
    request.set_objindex(-1);
    request.set_tracktype(pb::SoundTrack);
    request.set_clipindex(1);
    Send(request);
    RunFrames(5);
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    // The case only means something if the recording is cut short, so the test stops if five
    // frames were enough to finish it.
    ASSERT_FALSE(timeline->HasTrack(first.index, pb::FaceDriveTrack)) << "still recording";
    // The request still names the same track and clip; only the operation changes. Sound() must
    // not be called after this, as its clip is gone.
    request.set_opertype(pb::TimelineClipOperation::Delete);
    Send(request);
    RunFrames(3);
    for (const ArchiveActor* actor : {&first, &second}) {
        const std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(actor->index, pb::FaceDriveTrack);
        ASSERT_TRUE(track) << "the face so far reaches the actor";
        EXPECT_EQ(track->clips_size(), 1);
        // The conversion has the LipSync enabled while it records, so an interrupted one has to
        // switch it off too.
        EXPECT_FALSE(actor->GetComponentInChildren<LipSync>(Inactive::Include)->IsEnabled()) << "the mouth is let go";
    }
}

}  // namespace
}  // namespace Kuvo3
