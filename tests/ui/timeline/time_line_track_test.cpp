// The track editor of the timeline panel: rows, clip boxes, clip drags and the clip buttons.

#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/canvas/scroll_view.h"
#include "platform/device/folders.h"
#include "scene/archive/archive_base.h"
#include "ui/panels/anim_panels/animation_layer_ban_view.h"
#include "ui/timeline/timeline_test.h"
#include "ui/timeline/track/time_line_track_elements.h"
#include "ui/widgets/buttons/common_button.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using Clip = pb::TimelineClipOperation;
using KuvoLab::TimeLineAnimaitonClipElement;
using KuvoLab::TimeLineAudioClipElement;
using KuvoLab::TimeLineClipElementBase;

// Drives the timeline's track editor as a user would and checks both what it shows and what it
// sends. A test opens the tracks, puts a keyed clip or a sound on them, brings its box into view,
// then taps, drags or presses a button. Edits leave the panel as messages in the shared queue, so
// a test notes the queue's length before a gesture and reads the messages added after it. Running
// some frames lets those edits reach the timeline, after which the stored clip and its box can be
// compared. A box has to be in view before it is tapped, and tapped before a clip button acts on
// it.
class TimelineTracks : public TimelineTest {
protected:
    // Clips go where they are put, not after the last one.
    TimelineTracks() { PreferenceSettingCom::Values().isAutoClip = false; }

    /// Turns the prop's keys into a clip with the track view's button, and unfolds the props' group.
    Ref<TimeLineAnimaitonClipElement> MakeClip() {
        // The prop stands at x 0 on frame 12 and x 4 on frame 36, so the clip made from the keys
        // runs from 0.5 s to 1.5 s. Other tests derive their expected numbers from these two keys.
        KeyX({{12, 0}, {36, 4}});
        OpenTracks();
        const size_t from = queued.size();
        Tap("生成片段");
        const auto made = LastQueued<pb::AnimationOperation>();
        // ASSERT macros need a function that returns void, so this helper checks with EXPECT and
        // reports a missing track as a null clip, which callers assert on.
        EXPECT_EQ(made.index(), prop->index);
        EXPECT_EQ(made.type(), pb::AnimationOperation::ToTimelineClip);
        EXPECT_GT(queued.size(), from);
        RunSeconds(0.2);
        // On a phone the headers scroll with the frames: they are in sight at the first frame.
        GoTo(0);
        Unfold("Prop");
        // Frame 24 is the middle of the clip's 12 to 36, so the centre of its box is in sight for
        // the taps that follow.
        GoTo(24);
        return Tracks().tracks.empty()
                   ? nullptr
                   : Tracks().tracks.begin()->second->clips.front().As<TimeLineAnimaitonClipElement>();
    }

    // The canvas is refreshed first, so that the rectangle read reflects the current layout and
    // not one from before the last change. An overload declared here hides the base class's
    // functions of the same name, which the using declaration below brings back.
    static Vec2 CentreOf(const Ref<RectTransform>& rect) {
        if (const Ref<Canvas> canvas = Canvas::Of(*rect)) canvas->Refresh();
        return rect->WorldRect().Center();
    }
    using TimelineTest::CentreOf;

    /// Adds a sound clip from `begin` to `end` seconds on a sound track, the scene's own unless one is named.
    void AddSound(float begin, float end, int track = -1, const std::string& name = "voice") {
        // These tests look at the clip's time, track and box, not at its audio, so the path may
        // name a file that is not there. The errors gathered up to the end of this function are
        // dropped, which lets a later TakeErrors() list just what the test itself caused.
        pb::AudioClipExt sound;
        sound.set_clippath((DataFolder() / "missing.wav").string());
        AddClip(track, pb::SoundTrack, name, begin, end, sound);
        Tracks().Refresh();
        TakeErrors();
    }

    static Ref<TimeLineAudioClipElement> SoundClip() {
        // Takes the first clip of the first sound track and looks it up anew at each call, so it
        // also finds a box that a refresh has replaced. A sound must have been added before, since
        // neither container may be empty here.
        return Tracks().audioTracks.begin()->second->clips.front().As<TimeLineAudioClipElement>();
    }

    // Pass the queue's length from before a gesture as `from`: the result is then the clip
    // messages of that gesture alone, in the order sent. Messages of other kinds are passed over,
    // so a test can count clip edits exactly.
    std::vector<Clip> ClipOperations(size_t from) const {
        std::vector<Clip> found;
        for (size_t i = from; i < queued.size(); ++i) {
            if (queued[i].main() == pb::Command::TimelineClipOperation)
                found.push_back(Unpack<Clip>(queued[i].details()));
        }
        return found;
    }
};

TEST_F(TimelineTracks, KeysBecomeAClipOnTheFrameScaleOfTheRuler) {
    const Ref<TimeLineAnimaitonClipElement> clip = MakeClip();
    ASSERT_TRUE(clip);
    const auto& row = *Tracks().tracks.begin()->second;
    EXPECT_TRUE(row.GetObject().IsActiveInHierarchy());
    EXPECT_EQ(row.view->text->GetText(), "pro_cylinder#" + std::to_string(prop->index));
    EXPECT_EQ(clip->GetObject().name, "frame_to_clip");
    // The width, 1300.8, is the clip's 24 frames at 54.2 each. The position is 12 such frames,
    // 650.4, plus a margin of 549.5 before frame 0.
    EXPECT_NEAR(clip->rect->AnchoredPosition().x, 1199.9f, 0.01f);
    EXPECT_NEAR(clip->rect->SizeDelta().x, 1300.8f, 0.01f);
}

// A pose keyed once becomes a clip of its one frame, which shows and can be picked.
TEST_F(TimelineTracks, APoseKeyedOnceBecomesAClipOneFrameWideThatCanBePicked) {
    // First and last key are the same frame here, so a width taken from end minus begin would be 0
    // and leave nothing to tap.
    KeyX({{12, 3}});
    OpenTracks();
    Tap("生成片段");
    RunSeconds(0.2);
    GoTo(0);
    Unfold("Prop");
    GoTo(12);
    ASSERT_FALSE(Tracks().tracks.empty());
    const Ref<TimeLineAnimaitonClipElement> clip =
        Tracks().tracks.begin()->second->clips.front().As<TimeLineAnimaitonClipElement>();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->rect->SizeDelta().x, KuvoLab::TimeLine::FrameSpace(), 0.01f);
    TapAt(CentreOf(clip->rect));
    EXPECT_TRUE(clip->isSelected);
    (void)TakeErrors();  // The keys of a single pose span no time, which loading the clip notes.
}

// The parameter picks the pointer: true drags with the mouse, false with a finger. Both have to
// give the same result.
class TimelineClipDrag : public TimelineTracks, public testing::WithParamInterface<bool> {};

TEST_P(TimelineClipDrag, ADraggedClipSnapsToAFrameAndSendsItsNewTime) {
    const Ref<TimeLineAnimaitonClipElement> clip = MakeClip();
    ASSERT_TRUE(clip);
    const Vec2 centre = CentreOf(clip->rect);
    TapAt(centre);
    ASSERT_TRUE(clip->isSelected);
    // Ten frames right, in five steps, by finger or by mouse.
    const float frame = KuvoLab::TimeLine::FrameSpace() * (clip->rect->WorldRect().Size().x / clip->rect->Size().x);
    // A frame's width is in the canvas's own units while pointer steps are in world units, hence
    // the factor of world width to own width above. Five steps of two frames make the ten.
    const std::vector<Vec2> steps(5, Vec2{2 * frame, 0});
    const size_t from = queued.size();
    if (GetParam()) {
        MouseDrag(centre, steps);
    } else {
        FingerDrag(centre, steps);
    }
    const std::vector<Clip> sent = ClipOperations(from);
    // Five moves give one message: the new time is sent for the drag as a whole, not for each
    // step.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opertype(), Clip::Set);
    EXPECT_EQ(sent[0].objindex(), prop->index);
    // Clips are numbered from 1 within their track.
    EXPECT_EQ(sent[0].clipindex(), 1);
    EXPECT_EQ(sent[0].tracktype(), pb::AnimationTrack);
    EXPECT_EQ(sent[0].key(), "Time");
    EXPECT_EQ(sent[0].clipdata().clipname(), "frame_to_clip");
    // Frames 12 and 36 moved by ten are 22 and 46, and at 24 frames a second the message carries
    // them as seconds.
    EXPECT_NEAR(sent[0].clipdata().begin(), 22.0f / 24, 1e-5f);
    EXPECT_NEAR(sent[0].clipdata().end(), 46.0f / 24, 1e-5f);
    // The queued message has to be carried out before the prop is posed, or frame 34 would still
    // be read from the clip's old place.
    RunFrames(2);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE, 34);
    RunFrames(2);
    // Frame 34 is halfway between 22 and 46, so x is halfway between 0 and 4. With the clip
    // unmoved, frame 34 would lie near its end and x near 4.
    EXPECT_NEAR(prop->GetTransform().LocalPosition().x, 2, 0.01f);
}

TEST_P(TimelineClipDrag, AClipLetGoOffTheTracksGoesBackWithATipAndNothingIsStored) {
    const Ref<TimeLineAnimaitonClipElement> clip = MakeClip();
    ASSERT_TRUE(clip);
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    const Vec2 centre = CentreOf(clip->rect);
    TapAt(centre);
    // Taken before the drag, because the box may follow the pointer while it is held. The checks
    // below compare against these values after the release.
    const float start = clip->start, end = clip->end;
    const float x = clip->rect->AnchoredPosition().x;
    // Along the track, then out of the track view, over the scene, and let go there.
    const Rect area = Tracks().scrollRect->GetComponent<RectTransform>()->WorldRect();
    // Picks a point 150 beyond the track view on a side that has room: past its low edge if that
    // lies above 200, otherwise past its high edge.
    const float outside = area.y > 200 ? area.y - 150 : area.Max().y + 150;
    // The first two steps move the clip 120 along its track, so there is a change to take back.
    // The last two each cover half the way from the clip's centre to the point outside.
    const std::vector<Vec2> steps{{60, 0}, {60, 0}, {0, (outside - centre.y) / 2}, {0, (outside - centre.y) / 2}};
    const size_t from = queued.size();
    if (GetParam()) {
        MouseDrag(centre, steps);
    } else {
        FingerDrag(centre, steps);
    }
    RunFrames(2);
    // Nothing sent means that the clip's return is the box's own doing and adds no edit to the
    // timeline.
    EXPECT_TRUE(ClipOperations(from).empty());
    EXPECT_FLOAT_EQ(clip->start, start);
    EXPECT_FLOAT_EQ(clip->end, end);
    EXPECT_NEAR(clip->rect->AnchoredPosition().x, x, 0.01f);
    // The drag makes two moves towards the outside, yet the tip may come up just once.
    EXPECT_THAT(tips, ElementsAre("片段只能放在轨道上"));
}

INSTANTIATE_TEST_SUITE_P(Pointers, TimelineClipDrag, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Mouse" : "Finger"; });

TEST_F(TimelineTracks, ASoundClipsButtonsActOnTheSoundTrack) {
    OpenTracks();
    // At 24 frames a second, 2 s to 2.5 s is frames 48 to 60, so the playhead at frame 48 brings
    // the box into view.
    AddSound(2, 2.5f);
    ASSERT_FALSE(Tracks().audioTracks.empty());
    GoTo(48);
    // The sound rows come after the groups, at the foot of the rows.
    Tracks().scrollRect->SetNormalizedPosition(1, 0);
    RunFrames(1);
    TapAt(CentreOf(SoundClip()->rect));
    // Type 2 is a selected sound clip. The buttons pressed below depend on it, so the test stops
    // here if the tap missed.
    ASSERT_EQ(Tracks().curSelectedType, 2);
    // The playhead leaves the clip after it has been selected, so that the time in the messages
    // can be told apart from the clip's own begin of 2 s.
    GoTo(30);
    const size_t from = queued.size();
    for (const char* label : {"复制片段", "粘贴片段", "剪切片段"}) Tap(label);
    const std::vector<Clip> sent = ClipOperations(from);
    ASSERT_EQ(sent.size(), 3u);
    for (const Clip& operation : sent) {
        EXPECT_EQ(operation.tracktype(), pb::SoundTrack);
        // The playhead to the frame: 30 frames are 1.25 s.
        EXPECT_FLOAT_EQ(operation.clipdata().begin(), 1.25f);
    }
    EXPECT_EQ(sent[0].opertype(), Clip::Copy);
    EXPECT_EQ(sent[1].opertype(), Clip::Paste);

    // Editing a sound opens no keys.
    Tap("编辑片段");
    // Time for the edit message to be carried out; checked at once, the editing state could not
    // have changed yet.
    RunSeconds(0.2);
    EXPECT_EQ(LastQueued<Clip>().tracktype(), pb::SoundTrack);
    EXPECT_FALSE(KuvoLab::TimeLine::isEditingAnimationClip());
}

// A host numbers its sound tracks as it likes, above 0 too: each shows its row, and a clip's buttons act on its track.
TEST_F(TimelineTracks, ASoundOnATrackThatTheHostNumberedShowsItsRowAndItsButtonsActThere) {
    OpenTracks();
    AddSound(2, 2.5f, -1, "scene");
    // Both sounds are the first on their track and so both have clip number 1, at the same time.
    // Just the track number tells them apart, which is what the deletion below puts to the test.
    AddSound(2, 2.5f, 3, "host");
    ASSERT_EQ(Tracks().audioTracks.size(), 2u);
    GoTo(48);
    Tracks().scrollRect->SetNormalizedPosition(1, 0);
    RunFrames(1);
    // The sound rows are looked up by the host's own track number, 3, not by their place in the
    // list.
    const Ref<TimeLineAudioClipElement> hosts =
        Tracks().audioTracks.at(3)->clips.front().As<TimeLineAudioClipElement>();
    ASSERT_TRUE(hosts);
    EXPECT_TRUE(hosts->IsRunning());
    TapAt(CentreOf(hosts->rect));
    ASSERT_EQ(Tracks().curSelectedType, 2);
    Tap("删除片段");
    RunFrames(2);
    EXPECT_EQ(TimeLineCom::Get()->GetTrack(3, pb::SoundTrack)->GetClip(1), nullptr);
    EXPECT_NE(TimeLineCom::Get()->GetTrack(-1, pb::SoundTrack)->GetClip(1), nullptr) << "the other sound stays";
}

TEST_F(TimelineTracks, ADraggedSoundClipMovesOnTheTimeline) {
    OpenTracks();
    AddSound(2, 4);
    GoTo(72);
    Tracks().scrollRect->SetNormalizedPosition(1, 0);
    RunFrames(1);
    const Ref<TimeLineAudioClipElement> clip = SoundClip();
    const Vec2 centre = CentreOf(clip->rect);
    TapAt(centre);
    ASSERT_EQ(Tracks().curSelectedType, 2);
    // Six frames right.
    const float frame = KuvoLab::TimeLine::FrameSpace() * (clip->rect->WorldRect().Size().x / clip->rect->Size().x);
    const size_t from = queued.size();
    // Three steps of two frames are six frames, or 0.25 s, so the sound's 2 s to 4 s becomes 2.25
    // s to 4.25 s.
    FingerDrag(centre, std::vector<Vec2>(3, Vec2{2 * frame, 0}));
    const std::vector<Clip> sent = ClipOperations(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].key(), "Time");
    RunFrames(2);
    const KuvoClip* moved = TimeLineCom::Get()->GetTrack(-1, pb::SoundTrack)->GetClip(1);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->begin, 2 + 6.0f / 24, 1e-4f);
    EXPECT_NEAR(moved->end, 4 + 6.0f / 24, 1e-4f);
    // The message's key is "Time", so carrying it out must leave the other fields as they were,
    // the name among them.
    EXPECT_EQ(moved->clipName, "voice") << "the rest of the clip stays";
}

TEST_F(TimelineTracks, ASoundClipsEndDraggedInCutsItShortThere) {
    OpenTracks();
    // Six frames long, 48 to 54, which keeps the end grip in view while the playhead is at the
    // start.
    AddSound(2, 2.25f);
    GoTo(48);
    Tracks().scrollRect->SetNormalizedPosition(1, 0);
    RunFrames(1);
    const Ref<TimeLineAudioClipElement> clip = SoundClip();
    TapAt(CentreOf(clip->rect));
    ASSERT_EQ(Tracks().curSelectedType, 2);
    const float frame = KuvoLab::TimeLine::FrameSpace() * (clip->rect->WorldRect().Size().x / clip->rect->Size().x);
    // Two frames in from the end grip, which lies within the view.
    const Vec2 grip = CentreOf(clip->right->GetComponent<RectTransform>());
    ASSERT_TRUE(Tracks().scrollRect->GetComponent<RectTransform>()->WorldRect().Contains(grip));
    FingerDrag(grip, std::vector<Vec2>(2, Vec2{-frame, 0}));
    RunFrames(2);
    const KuvoClip* cut = TimeLineCom::Get()->GetTrack(-1, pb::SoundTrack)->GetClip(1);
    ASSERT_TRUE(cut);
    EXPECT_FLOAT_EQ(cut->begin, 2) << "the start stays";
    // Two frames in from frame 54 is 52. The tolerance of one and a half frames allows for where
    // on the grip the drag began, yet an end that never moved is two frames off and fails.
    EXPECT_NEAR(cut->end, 2.25f - 2.0f / 24, 1.5f / 24);
    // Builds the boxes from the stored clips again, so the end compared below comes from the
    // timeline and not from the drag.
    Tracks().Refresh();
    RunFrames(1);
    EXPECT_FLOAT_EQ(SoundClip()->end, cut->end) << "the box shows the cut";
}

// A sound clip has no start grip: a drag at its start moves the box and the clip alike, and the box does not jump when
// the timeline answers.
TEST_F(TimelineTracks, ASoundClipsStartDraggedMovesTheWholeClipAsItsBoxShowed) {
    OpenTracks();
    AddSound(2, 3);
    GoTo(48);
    Tracks().scrollRect->SetNormalizedPosition(1, 0);
    RunFrames(1);
    const Ref<TimeLineAudioClipElement> clip = SoundClip();
    const float frame = KuvoLab::TimeLine::FrameSpace() * (clip->rect->WorldRect().Size().x / clip->rect->Size().x);
    const Rect box = clip->rect->WorldRect();
    // Selects the clip by a point four frames in, well away from its start, so the drag below is
    // the first touch there.
    TapAt({box.x + 4 * frame, box.Center().y});
    ASSERT_EQ(Tracks().curSelectedType, 2);
    EXPECT_FALSE(clip->left->IsActive());
    EXPECT_TRUE(clip->right->IsActive());
    // Where the start grip of another clip lies, clear of the row's name.
    const Vec2 start{box.x + frame / 2, box.Center().y};
    const Rect name = clip->GetTransform().Parent()->Find("header")->GetComponent<RectTransform>()->WorldRect();
    // The row's name may cover the start of the box, and a drag begun on it would not reach the
    // clip.
    ASSERT_GT(start.x, name.Max().x);
    FingerDrag(start, std::vector<Vec2>(3, Vec2{2 * frame, 0}));
    RunFrames(2);
    // Read before any explicit refresh of the tracks, so these are the times that the box itself
    // shows after the drag. They are then held against the stored clip: 2.25 s and 3.25 s.
    const float shownStart = SoundClip()->start, shownEnd = SoundClip()->end;
    const KuvoClip* moved = TimeLineCom::Get()->GetTrack(-1, pb::SoundTrack)->GetClip(1);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->begin, 2 + 6.0f / 24, 1e-4f);
    EXPECT_NEAR(moved->end, 3 + 6.0f / 24, 1e-4f) << "a second long still";
    EXPECT_NEAR(shownStart, moved->begin, 1e-4f);
    EXPECT_NEAR(shownEnd, moved->end, 1e-4f) << "the box showed what the clip became";
}

TEST_F(TimelineTracks, ASoundIsBoundToTheFigureThatItsToggleNumbersAndAMalformedNumberIsAnError) {
    OpenTracks();
    AddSound(2, 2.5f);
    GoTo(48);
    Tracks().scrollRect->SetNormalizedPosition(1, 0);
    RunFrames(1);
    TapAt(CentreOf(SoundClip()->rect));
    ASSERT_EQ(Tracks().curSelectedType, 2);
    const size_t from = queued.size();
    // Both labels are posted as toggles switched on. The first ends in a plain number, 7, and
    // sends one message; in the second a character follows the 8, so it must send none and be
    // reported by its full label.
    for (const char* toggle : {"绑定_7", "绑定_8号"}) {
        EventManager::Post(KuvoLab::TimeLineTrack::audioKey, true, std::any(std::string(toggle)));
    }
    const std::vector<Clip> sent = ClipOperations(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].key(), "BindingIndex");
    pb::AudioClipExt bound;
    ASSERT_TRUE(sent[0].clipdata().clipdata().UnpackTo(&bound));
    EXPECT_THAT(bound.bindingindex(), ElementsAre(7));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("\"绑定_8号\"")));
}

TEST_F(TimelineTracks, EveryKindOfClipStandsOnTheRangesFirstFrame) {
    OpenTracks();
    AddSound(2, 3);
    // Moves the first frame of the shown range to 48. Positions on the tracks count from there,
    // not from frame 0.
    Panel()->OnValueChanged(48, std::string("动画开始"));
    Tracks().Refresh();
    // 2 s is frame 48: the first frame of the range, at the margin.
    EXPECT_NEAR(SoundClip()->rect->AnchoredPosition().x, KuvoLab::TimeLineTrack::beginPosX(), 0.01f);
}

TEST_F(TimelineTracks, AnUnfoldedRowShowsItsPartsWithAMarkAtEachKeyInTheRange) {
    using KuvoLab::TimeLineAnimationSubTrackElement;
    using KuvoLab::TimeLineTrackElementBase;
    OpenTracks();
    Panel()->OnValueChanged(48, std::string("动画开始"));
    pb::KuvoTimeLineTrack track;
    // The row and its part are built by hand from messages, so the test can pick the frames freely
    // and needs no clip with body parts.
    track.set_bindingindex(prop->index);
    const Ref<KuvoLab::TimeLineAnimationTrackElement> row =
        KuvoLab::TimeLineAnimationTrackElement::Create(track, &Tracks().mainArea->GetTransform());
    pb::AnimationMixFrameData mix;
    mix.set_path("pro_cylinder_parent/Body_ANIM/arm_L(CLONE)");
    // Frame 10 lies before the range and 300 after it, while 48 is its very first frame and must
    // still count as inside.
    for (const int frame : {10, 48, 60, 300}) mix.add_framedata(frame);
    const Ref<TimeLineAnimationSubTrackElement> part =
        TimeLineAnimationSubTrackElement::Create(mix, &row->GetTransform());
    // Folding and layout go through the row's list of parts; being a child of the row's transform
    // alone would not bring the part into them.
    row->subTracks.push_back(part);

    // The label is cut down from the whole path to its last distinguishing piece, and an empty
    // path, the root itself, gets a name of its own.
    EXPECT_EQ(part->view->text->GetText(), "L");
    EXPECT_EQ(TimeLineAnimationSubTrackElement::LabelOf(""), "root");
    ASSERT_EQ(part->frames.size(), 2u) << "only frames within 48..200 are marked";
    // The marks stand on the frame scale that starts at the range's first frame.
    EXPECT_NEAR(part->frames[0]->rect->AnchoredPosition().x, KuvoLab::TimeLineTrack::beginPosX(), 0.01f);
    // Frame 60 is 12 frames after the range's first, so its mark stands 12 frame widths from the
    // margin.
    EXPECT_NEAR(part->frames[1]->rect->AnchoredPosition().x,
                KuvoLab::TimeLineTrack::beginPosX() + 12 * KuvoLab::TimeLine::FrameSpace(), 0.01f);

    row->OnStorage();
    // Resize() has to follow each folding or unfolding before the height is read.
    row->Resize();
    EXPECT_FALSE(part->IsShowing());
    EXPECT_FLOAT_EQ(row->GetHeight(), TimeLineTrackElementBase::rowHeight);
    row->OnExtend();
    row->Resize();
    EXPECT_TRUE(part->IsShowing());
    // Unfolded, the row is its own height, one gap and one part. The part's y is negative because
    // it hangs below the row's top.
    EXPECT_FLOAT_EQ(row->GetHeight(), 2 * TimeLineTrackElementBase::rowHeight + KuvoLab::TimeLineTrack::trackSpace);
    EXPECT_FLOAT_EQ(part->rect->AnchoredPosition().y,
                    -(KuvoLab::TimeLineTrack::trackSpace + TimeLineTrackElementBase::rowHeight));

    // Marks are reused by position: fewer frames hide the rest, more frames add only what is lacking.
    mix.clear_framedata();
    mix.add_framedata(50);
    part->RefreshData(mix);
    ASSERT_EQ(part->frames.size(), 2u);
    EXPECT_TRUE(part->frames[0]->GetObject().IsActive());
    EXPECT_FALSE(part->frames[1]->GetObject().IsActive());
    for (const int frame : {51, 52}) mix.add_framedata(frame);
    // With 50, 51 and 52 to show, the two marks at hand are used again, the hidden one among them,
    // and one is added.
    part->RefreshData(mix);
    EXPECT_EQ(part->frames.size(), 3u);
    EXPECT_TRUE(part->frames[1]->GetObject().IsActive());
    // The row was made by this test and never entered among the panel's tracks, so the test
    // removes it itself.
    row->DestroySelf();
}

TEST_F(TimelineTracks, SwitchingEveryRootAxisOffCarriesNothingOver) {
    const Ref<TimeLineAnimaitonClipElement> clip = MakeClip();
    ASSERT_TRUE(clip);
    TapAt(CentreOf(clip->rect));
    Tap("片段属性");
    Tap("关/开");
    EXPECT_EQ(LastQueued<Clip>().key(), "RootTransFormMode");
    Tap("编辑");
    // Leaves a single axis on, so that switching it off below empties the list.
    clip->rootTransformTypes = {pb::AnimationClipExt::PositionX};
    // Calls the handler directly with the toggle's new state and label, as if the axis had been
    // switched off by hand.
    Tracks().OnClipBtnClick(false, std::string("位移X"));
    const Clip last = LastQueued<Clip>();
    pb::AnimationClipExt ext;
    ASSERT_TRUE(last.clipdata().clipdata().UnpackTo(&ext));
    EXPECT_EQ(last.key(), "RootTransFormMode") << "an empty list of axes would read back as all nine";
    EXPECT_EQ(ext.mode(), pb::AnimationClipExt::None);
    EXPECT_EQ(clip->rootTransformMode, 0);
}

TEST_F(TimelineTracks, MotionSettingsOpenTheBodyPartsOfTheSelectedClipAndCloseThem) {
    const Ref<TimeLineAnimaitonClipElement> clip = MakeClip();
    ASSERT_TRUE(clip);
    TapAt(CentreOf(clip->rect));
    Tap("动作设置");
    ASSERT_TRUE(Tracks().banView);
    EXPECT_EQ(Tracks().banView->objIndex, prop->index);
    EXPECT_EQ(Tracks().banView->clipIndex, clip->clipIndex);
    // The same button opens and closes the panel. The two frames after it let the closing take
    // effect before the reference is tested.
    Tap("动作设置");
    RunFrames(2);
    EXPECT_FALSE(Tracks().banView) << "closed, it counts as no panel";
}

TEST_F(TimelineTracks, ARangeOfOneFrameDragsNoClipToNowhere) {
    const Ref<TimeLineAnimaitonClipElement> clip = MakeClip();
    ASSERT_TRUE(clip);
    // First and last frame equal make a range of length 0, and dividing by that length would give
    // infinity or NaN as a time.
    Model().animEndFrame = Model().animBeginFrame;
    Tracks().Resize();
    const Vec2 centre = CentreOf(clip->rect);
    TapAt(centre);
    const size_t from = queued.size();
    FingerDrag(centre, {{40, 0}, {40, 0}});
    // The drag may send nothing at all; whatever it does send must carry finite times.
    for (const Clip& sent : ClipOperations(from)) {
        EXPECT_TRUE(std::isfinite(sent.clipdata().begin()));
        EXPECT_TRUE(std::isfinite(sent.clipdata().end()));
    }
}

TEST_F(TimelineTracks, RevertingAnOpenClipShowsItsKeysAgain) {
    const Ref<TimeLineAnimaitonClipElement> clip = MakeClip();
    ASSERT_TRUE(clip);
    TapAt(CentreOf(clip->rect));
    Tap("编辑片段");
    RunSeconds(0.2);
    ASSERT_TRUE(KuvoLab::TimeLine::isEditingAnimationClip());
    EXPECT_EQ(Panel()->curMode, KuvoLab::TimeLine::TimeLineMode::Curve);
    // Reads the frames marked on the ruler at the moment of the call, so the same lambda serves
    // before the edit and after the revert.
    const auto marks = [] {
        std::vector<int> frames;
        for (const auto& [frame, tick] : Ruler().keyDic) frames.push_back(frame);
        return frames;
    };
    const std::vector<int> opened = marks();
    ASSERT_FALSE(opened.empty());
    // Frame 20 lies inside the clip's 12 to 36 but holds no key, so the key added there is a mark
    // that the revert has to take away.
    GoTo(20);
    TapInPanel("添加Key");
    RunSeconds(0.2);
    ASSERT_TRUE(Ruler().HasKey(20));

    TapInPanel("复原");
    EXPECT_EQ(LastQueued<Clip>().opertype(), Clip::Revert);
    RunSeconds(0.2);
    EXPECT_EQ(marks(), opened) << "the marks are the clip's again, not the reverted ones";

    TapInPanel("退出");
    EXPECT_EQ(LastQueued<Clip>().opertype(), Clip::EndEdit);
    RunSeconds(0.2);
    // Leaving the edit must both end the editing state and bring the tracks back in place of the
    // curves.
    EXPECT_FALSE(KuvoLab::TimeLine::isEditingAnimationClip());
    EXPECT_TRUE(Tracks().IsShowing());
}

TEST_F(TimelineTracks, ABakePausesPlaybackAndNothingPlaysOrScrubsUntilItEnds) {
    KeyX({{0, 0}, {10, 4}});
    OpenTracks();
    // Playback has to be running before the button is pressed, or the pause checked below would
    // prove nothing.
    Panel()->controller->PlayOnTimelineUI(true);
    ASSERT_TRUE(Model().isPlaying);
    Tap("烘焙动画");
    EXPECT_FALSE(Model().isPlaying) << "a tick between the bake's frames would pose the play frame";
    EXPECT_EQ(LastQueued<pb::TimelineAssetOperation>().opertype(), pb::TimelineAssetOperation::BakeAllAnimInScene);
    // The bake is a queued message and begins when the frames run. The assertion makes sure that
    // the next attempt to play really falls within it.
    RunFrames(2);
    ASSERT_TRUE(TimeLineCom::Get()->IsBaking());
    Panel()->controller->PlayOnTimelineUI(true);
    EXPECT_FALSE(Model().isPlaying);
    // Waits the bake out, so that it does not run on past the end of the test.
    RunUntil([] { return !TimeLineCom::Get()->IsBaking(); }, "the bake");
    TakeErrors();
}

}  // namespace
}  // namespace Kuvo3
