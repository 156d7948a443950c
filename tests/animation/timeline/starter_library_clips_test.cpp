/*
 * Sends timeline requests for models of the starter library, seeks to chosen frames and looks at
 * what the models then show: a door's turn, a fire's particles, a figure's mouth. Clips begin and
 * end in seconds while Seek takes frames, 24 to the second. Several tests reach the same frame by
 * different ways or compare it before and after an edit, because what a frame shows must not
 * depend on what came earlier.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "animation/timeline/kuvo_audio_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/utils/hierarchy.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/audio/lip_sync.h"
#include "platform/particles/particle_emitter.h"
#include "platform/rendering/renderer.h"
#include "scene/archive/archive_com.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

/// The models of the starter library whose own motions, effects and mouths the timeline plays.
class StarterLibraryClips : public ActorTest {
protected:
    StarterLibraryClips() {
        setenv("SDL_AUDIODRIVER", "none", true);
        PreferenceSettingCom::Values().isAutoClip = false;
    }

    int AddLibraryProp(const std::string& id) {
        pb::AddProp request;
        request.set_id(id);
        request.set_path(LibraryPath("pro/" + id));
        Send(request);
        // The index is read straight after the request; another object added in between would put
        // its own index here.
        return World::Com<ArchiveCom>()->baseIndex;
    }

    /// Each clip of the object's animation track as name, type and begin.
    static std::vector<std::tuple<std::string, pb::AnimationClipExt::ClipType, float>> Clips(int index) {
        std::vector<std::tuple<std::string, pb::AnimationClipExt::ClipType, float>> clips;
        const std::optional<pb::KuvoTimeLineTrack> track = TimeLineCom::Get()->GetTrackData(index, pb::AnimationTrack);
        // An object without an animation track gives an empty list, so the matchers in the tests
        // fail instead of the helper crashing.
        if (!track) return clips;
        for (const auto& entry : track->clips()) {
            pb::AnimationClipExt ext;
            EXPECT_TRUE(entry.value().clipdata().UnpackTo(&ext));
            clips.emplace_back(entry.value().clipname(), ext.cliptype(), entry.value().begin());
        }
        return clips;
    }
};

TEST_F(StarterLibraryClips, AModelsOwnClipsAndItsEffectGetDefaultTimelineClips) {
    const int door = AddLibraryProp("pro_door");
    // "Open" lasts two seconds, so a begin above 2 means that "Close" does not overlap it.
    EXPECT_THAT(Clips(door), ElementsAre(FieldsAre("Open", pb::AnimationClipExt::Vexa, 0),
                                         FieldsAre("Close", pb::AnimationClipExt::Vexa, testing::Gt(2))));
    const int campfire = AddLibraryProp("pro_campfire");
    EXPECT_THAT(Clips(campfire), ElementsAre(FieldsAre("Flames", pb::AnimationClipExt::Particle, 0)));
}

TEST_F(StarterLibraryClips, AVoiceOnTheTimelineMovesTheMouthWhenSoughtInsideIt) {
    ArchiveActor& actor = AddActor(kBaseBody);
    const Ref<LipSync> lips = actor.GetComponentInChildren<LipSync>(Inactive::Include);
    ASSERT_TRUE(lips);
    ASSERT_EQ(lips->expressions.size(), 5u);
    // Adds up the weights of all five expressions, so the test need not know which of them a vowel
    // moves.
    const auto mouth = [&] {
        float open = 0;
        for (const MouthExpression& expression : lips->expressions) {
            open += expression.mesh->BlendShapeWeight(expression.blendShape);
        }
        return open;
    };

    pb::AudioClipExt ext;
    ext.set_clippath(Resources::InstallFolder() / "library/audio/voice_aiu.wav");
    // The track belongs to index -1 and not to the figure; this binding is what ties the sound to
    // the figure's mouth.
    ext.add_bindingindex(actor.index);
    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    add.set_objindex(-1);
    add.set_tracktype(pb::SoundTrack);
    add.mutable_clipdata()->set_clipname("voice");
    // Seconds 1 to 2.5 are frames 24 to 60, so frame 12 falls before the sound and frame 30 a
    // quarter of a second into it.
    add.mutable_clipdata()->set_begin(1);
    add.mutable_clipdata()->set_end(2.5f);
    add.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
    Send(add);
    const auto& sound =
        dynamic_cast<KuvoAudioBehaviour&>(*TimeLineCom::Get()->GetTrack(-1, pb::SoundTrack)->GetClip(1));
    // Seeking has to wait until the source holds its clip, since the mouth is checked against that
    // sound.
    RunUntil([&] { return sound.source && sound.source->clip; }, "the sound");

    AnimCom::Seek(12);  // Before the sound: the mouth stays closed.
    RunFrames(2);
    EXPECT_FLOAT_EQ(mouth(), 0);
    // The middle of the first vowel, while the mouth of the first seek is still being let go.
    AnimCom::Seek(30);
    RunFrames(2);
    // The mouth must follow the very source of this clip, not merely be open.
    EXPECT_EQ(lips->source, sound.source);
    EXPECT_GT(mouth(), 20);
}

// A frame of the timeline shows the same door whichever frame was shown before it.
TEST_F(StarterLibraryClips, AModelsOwnClipHoldsItsLastPoseUntilTheNextOneStarts) {
    const int door = AddLibraryProp("pro_door");
    // "Open" plays over frames 0 to 48, "Close" from 50.4 to 98.4.
    ASSERT_THAT(Clips(door), ElementsAre(FieldsAre("Open", pb::AnimationClipExt::Vexa, 0),
                                         FieldsAre("Close", pb::AnimationClipExt::Vexa, 2.1f)));
    const Ref<Transform> found = KuvoUtils::FindDeepChild(Ring::Get().Find<ArchiveBase>(door)->GetTransform(), "Leaf");
    ASSERT_TRUE(found);
    const Transform& leaf = *found;
    const auto leafAt = [&](float frame) {
        AnimCom::Seek(frame);
        return leaf.LocalRotation();
    };
    // Frame 98 is just short of the end of "Close" at 98.4, so both poses are taken while a clip
    // still plays.
    const Quat open = leafAt(48), shut = leafAt(98);
    // Without a clear difference between the two poses, the comparisons below would pass for a
    // door that never moves.
    ASSERT_GT(Angle(open, shut), 45) << "the door opens";
    // Frame 50 lies in the gap between the end of "Open" at 48 and the start of "Close" at 50.4;
    // frame 200 lies after both clips.
    const struct {
        float frame;
        Quat shows;
    } cases[] = {{50, open}, {200, shut}};
    for (const auto& [frame, shows] : cases) {
        // The starting frames lie in both clips, so frame 50 is reached forwards from "Open" and
        // backwards from "Close".
        for (const float before : {0.f, 10.f, 40.f, 60.f, 80.f}) {
            leafAt(before);
            EXPECT_LT(Angle(leafAt(frame), shows), 0.01f) << "frame " << frame << " sought after " << before;
        }
    }
}

// A second burst of the fire, pasted later on the track, leaves the first burning as it did.
TEST_F(StarterLibraryClips, ACopyOfAnEffectLaterOnTheTrackLeavesTheFirstPlaying) {
    const int fire = AddLibraryProp("pro_campfire");
    const Ref<ParticleEmitter> flames =
        Ring::Get().Find<ArchiveBase>(fire)->GetComponentInChildren<ParticleEmitter>(Inactive::Include);
    ASSERT_TRUE(flames);
    constexpr float frames[] = {36, 300};  // Inside the first clip, and after it, where it goes on looping.
    // Playing time and particle count are compared exactly, so the effect must come out the same
    // each time a frame is sought.
    const auto shown = [&] {
        std::vector<std::pair<double, size_t>> seen;
        for (const float frame : frames) {
            AnimCom::Seek(frame);
            seen.emplace_back(flames->Time(), flames->Particles().size());
        }
        return seen;
    };
    const auto alone = shown();
    ASSERT_GT(alone[0].second, 0u) << "the fire burns";

    pb::TimelineClipOperation copy;
    copy.set_opertype(pb::TimelineClipOperation::Copy);
    copy.set_objindex(fire);
    copy.set_tracktype(pb::AnimationTrack);
    copy.set_clipindex(1);
    Send(copy);
    // The paste keeps the object and track of the copy request, but names no existing clip.
    pb::TimelineClipOperation paste = copy;
    paste.set_opertype(pb::TimelineClipOperation::Paste);
    paste.set_clipindex(-1);
    // Second 20 is frame 480, beyond both frames looked at, so the pasted clip has not begun at
    // either.
    paste.mutable_clipdata()->set_begin(20);
    Send(paste);
    // Makes sure that the paste took effect; otherwise the comparison below would hold for an
    // unchanged track.
    ASSERT_EQ(Clips(fire).size(), 2u);
    EXPECT_EQ(shown(), alone);
}

}  // namespace
}  // namespace Kuvo3
