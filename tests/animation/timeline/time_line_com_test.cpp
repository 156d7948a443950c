#include "animation/timeline/time_line_com.h"

#include <limits>
#include <span>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "animation/timeline/face_drive_track_behaviour.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/kuvo_audio_behaviour.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/models/anim_model.h"
#include "core/preferences/preference_setting_com.h"
#include "messages/equality.h"
#include "messages/ordered_map.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/particles/particle_emitter.h"
#include "posing/constraints/constraint_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/lights/archive_light.h"
#include "support/scene_test.h"
#include "support/sound_files.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;
using testing::UnorderedElementsAre;
using Op = pb::TimelineClipOperation;

constexpr int kProp = 5;  // The first prop of a new scene.

class Timeline : public SceneTest {
protected:
    Timeline() {
        setenv("SDL_AUDIODRIVER", "none", true);
        PreferenceSettingCom::Values().isAutoClip = false;
    }

    Ref<ArchiveBase> prop = AddProp();
    Ref<TimeLineCom> timeline = TimeLineCom::Get();

    Transform& Prop() const { return prop->GetTransform(); }

    /// The prop's x and turn at a frame of the timeline.
    struct Shown {
        float x;
        Quat turn;
    };
    std::vector<Shown> ShownAt(std::span<const int> frames) const {
        std::vector<Shown> shown;
        for (const int frame : frames) {
            AnimCom::Seek(static_cast<float>(frame));
            shown.push_back({Prop().LocalPosition().x, Prop().LocalRotation()});
        }
        return shown;
    }
    void ExpectShownAgain(std::span<const int> frames, const std::vector<Shown>& before) const {
        const std::vector<Shown> now = ShownAt(frames);
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_NEAR(now[i].x, before[i].x, 1e-4) << "at frame " << frames[i];
            EXPECT_LT(Angle(now[i].turn, before[i].turn), 0.01f) << "at frame " << frames[i];
        }
    }

    /// Keys the prop's x and its three angles at that frame of a layer.
    void KeyXAndTurns(AnimCom& keys, int layer, int frame, float x, Vec3 angles) const {
        AnimationNode& node = *keys.GetNode(layer, Prop());
        node.Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", x, frame, AnimTangentMode::AUTO);
        const ANIM_CHANEL turns[] = {ANIM_CHANEL::localEulerAnglesX, ANIM_CHANEL::localEulerAnglesY,
                                     ANIM_CHANEL::localEulerAnglesZ};
        for (int axis = 0; axis < 3; ++axis) {
            node.Key(turns[axis], ChannelKey(turns[axis]), "Transform", angles[axis], frame, AnimTangentMode::AUTO);
        }
    }

    static pb::KuvoTimeLineClip Clip(const std::string& name, float begin, float end,
                                     const google::protobuf::Message& ext) {
        pb::KuvoTimeLineClip clip;
        clip.set_clipname(name);
        clip.set_begin(begin);
        clip.set_end(end);
        clip.mutable_clipdata()->PackFrom(ext);
        return clip;
    }
    static pb::KuvoTimeLineClip Animation(const std::string& name, float begin, float end) {
        return Clip(name, begin, end, pb::AnimationClipExt{});
    }

    void Operate(Op::Opertype type, int clipIndex = 0, pb::KuvoTimeLineClip clip = {},
                 pb::KuvoTimelineTrackType kind = pb::AnimationTrack, int objIndex = kProp, std::string key = {}) {
        pb::TimelineClipOperation request;
        request.set_opertype(type);
        request.set_objindex(objIndex);
        request.set_tracktype(kind);
        request.set_clipindex(clipIndex);
        request.set_key(std::move(key));
        *request.mutable_clipdata() = std::move(clip);
        Send(request);
    }
    void Add(const pb::KuvoTimeLineClip& clip, pb::KuvoTimelineTrackType kind = pb::AnimationTrack,
             int objIndex = kProp) {
        Operate(Op::Add, -1, clip, kind, objIndex);
    }

    /// Each clip of the track as index, name, begin and end.
    std::vector<std::tuple<int, std::string, float, float>> Clips(pb::KuvoTimelineTrackType kind = pb::AnimationTrack,
                                                                  int objIndex = kProp) const {
        std::vector<std::tuple<int, std::string, float, float>> clips;
        const std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(objIndex, kind);
        if (!track) return clips;
        for (const auto& entry : track->clips()) {
            EXPECT_EQ(entry.key(), entry.value().clipindex());
            clips.emplace_back(entry.key(), entry.value().clipname(), entry.value().begin(), entry.value().end());
        }
        return clips;
    }

    /// A keyframe clip that carries its keys of the prop's x, as (frame of the clip, value), as the host sends one.
    static pb::KuvoTimeLineClip KeyedClip(const std::string& name, float begin, float end,
                                          std::initializer_list<std::pair<int, float>> keys) {
        pb::AnimationClipExt ext;
        pb::KuvoAnim& anim = *ext.mutable_clipanim();
        anim.set_animname(name);
        anim.set_totaltime(end - begin);
        pb::KuvoTransform& root = *anim.add_node_data();
        root.set_relatepath("root");
        pb::KuvoCurve& curve = *root.add_curve();
        curve.set_keypath("localPosition.x");
        curve.set_channelname("localPositionX");
        for (const auto& [frame, x] : keys) {
            pb::KuvoKeyframe& key = *curve.add_framelist();
            key.set_time(static_cast<float>(frame) / 24);
            key.set_value(x);
        }
        return Clip(name, begin, end, ext);
    }

    /// `KeyedClip` over 0 to 2 seconds that also turns the prop about each axis from one angle to another, given as
    /// (axis, from, to).
    static pb::KuvoTimeLineClip TurningClip(const std::string& name, std::initializer_list<std::pair<int, float>> x,
                                            std::initializer_list<std::tuple<char, float, float>> turns) {
        pb::KuvoTimeLineClip clip = KeyedClip(name, 0, 2, x);
        pb::AnimationClipExt ext;
        clip.clipdata().UnpackTo(&ext);
        for (const auto& [axis, from, to] : turns) {
            pb::KuvoCurve& turn = *ext.mutable_clipanim()->mutable_node_data(0)->add_curve();
            turn.set_keypath(std::string("localEulerAngles.") + axis);
            turn.set_channelname(std::string("localEulerAngles") + static_cast<char>(std::toupper(axis)));
            for (const auto& [time, angle] : {std::pair{0.0f, from}, std::pair{2.0f, to}}) {
                pb::KuvoKeyframe& key = *turn.add_framelist();
                key.set_time(time);
                key.set_value(angle);
            }
        }
        clip.mutable_clipdata()->PackFrom(ext);
        return clip;
    }

    KuvoAnimationBehaviour& ClipAt(int index) const {
        auto* clip =
            dynamic_cast<KuvoAnimationBehaviour*>(timeline->GetTrack(kProp, pb::AnimationTrack)->GetClip(index));
        if (!clip) throw Error("No animation clip {}", index);
        return *clip;
    }

    /// Gives the clip keys of the prop's x, as (frame, value), and a content as long as the clip.
    void KeyClip(int index, std::initializer_list<std::pair<int, float>> keys) const {
        KuvoAnimationBehaviour& clip = ClipAt(index);
        std::optional<AnimationNode> node = clip.animCom->CreateNode(Prop());
        for (const auto& [frame, x] : keys) {
            node->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", x, frame, AnimTangentMode::AUTO);
        }
        clip.node_dict.clear();
        clip.node_dict.insert({Prop(), std::move(*node)});
        clip.originDuration = clip.duration;
    }

    void SetMode(int index, pb::AnimationClipExt::RootTransformMode mode) {
        pb::AnimationClipExt ext;
        ext.set_mode(mode);
        Operate(Op::Set, index, Clip("", 0, 0, ext), pb::AnimationTrack, kProp, "RootTransFormMode");
    }

    float XAt(float frame) {
        AnimCom::Seek(frame);
        return Prop().LocalPosition().x;
    }

    /// Opens this scene again as a host's document that plays frames `play` to `stop` of a timeline of 200.
    void UsePlayRange(int play, int stop, int rate = 30) {
        const std::string document = DataPath("range.scene");
        pb::KuvoScene scene = SaveScene(document);
        pb::AnimationPlayData& range = *scene.mutable_animationplaydata();
        range.set_beginframe(0);
        range.set_endframe(200);
        range.set_playframe(play);
        range.set_stopframe(stop);
        range.set_framerate(rate);
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(document, scene));
        LoadScene(document);
        prop = Find(kProp);
        timeline = TimeLineCom::Get();
    }
};

TEST_F(Timeline, ClipIndexesStartAtOneAndAreNeverReused) {
    Add(Animation("a", 0, 1));
    Add(Animation("b", 1, 2));
    Add(Animation("c", 2, 3));
    Operate(Op::Delete, 2);
    Add(Animation("d", 3, 4));
    EXPECT_EQ(timeline->GetTrack(kProp, pb::AnimationTrack)->GetClip(2), nullptr);
    EXPECT_EQ(timeline->GetTrack(kProp, pb::AnimationTrack)->GetClip(0), nullptr);
    EXPECT_THAT(Clips(),
                ElementsAre(std::tuple{1, "a", 0.f, 1.f}, std::tuple{3, "c", 2.f, 3.f}, std::tuple{4, "d", 3.f, 4.f}));
    // One track, named after its kind, in the prop's group.
    EXPECT_EQ(timeline->curTracks.size(), 1u);
    EXPECT_EQ(timeline->GetTrackData(kProp, pb::AnimationTrack)->trackname(), "AnimationTrack");
    EXPECT_THAT(timeline->groupInfos[1].membertracksindex(), ElementsAre(0));

    // A saved timeline comes back with the clips at their times, numbered afresh.
    const pb::KuvoScene saved = SaveAndReload();
    EXPECT_EQ(saved.timelineasset().name(), "");
    EXPECT_EQ(saved.timelineasset().groupinfos_size(), 4);
    timeline = TimeLineCom::Get();
    EXPECT_THAT(Clips(),
                ElementsAre(std::tuple{1, "a", 0.f, 1.f}, std::tuple{2, "c", 2.f, 3.f}, std::tuple{3, "d", 3.f, 4.f}));
    EXPECT_THAT(timeline->groupInfos[1].membertracksindex(), ElementsAre(0));
}

TEST_F(Timeline, AutomaticPlacementMovesAClipWholeAfterTheLastOne) {
    PreferenceSettingCom::Values().isAutoClip = true;
    Add(Animation("a", 0, 2));
    Add(Animation("b", 0, 3));
    Add(Animation("c", 10, 11));
    EXPECT_THAT(Clips(),
                ElementsAre(std::tuple{1, "a", 0.f, 2.f}, std::tuple{2, "b", 2.f, 5.f}, std::tuple{3, "c", 5.f, 6.f}));
    // Reloading keeps the saved times whatever the preference says.
    SaveAndReload();
    timeline = TimeLineCom::Get();
    EXPECT_THAT(Clips(),
                ElementsAre(std::tuple{1, "a", 0.f, 2.f}, std::tuple{2, "b", 2.f, 5.f}, std::tuple{3, "c", 5.f, 6.f}));
}

TEST_F(Timeline, AutomaticPlacementStartsNoEarlierThanThePlayRange) {
    UsePlayRange(60, 100, 30);
    PreferenceSettingCom::Values().isAutoClip = true;
    Add(Animation("a", 0, 2));
    Add(Animation("b", 0, 1));
    EXPECT_THAT(Clips(), ElementsAre(std::tuple{1, "a", 2.5f, 4.5f}, std::tuple{2, "b", 4.5f, 5.5f}))
        << "frame 60 lies 2.5 s into the timeline, whatever the rate that the document plays at";
}

TEST_F(Timeline, AClipEndingBeyondTheRangeWidensIt) {
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    model.animEndFrame = 200;
    model.animStopFrame = 50;
    Add(Animation("short", 0, 5));
    EXPECT_EQ(model.animEndFrame, 200);
    Add(Animation("long", 0, 12.5f));
    EXPECT_EQ(model.animEndFrame, 300);
    EXPECT_EQ(model.animStopFrame, 300);
}

// A clip placed after another ends on a frame that the sum of its start and length reaches a hair short of: the range
// takes in that frame all the same.
TEST_F(Timeline, AClipPlacedAfterAnotherWidensTheRangeToTheFrameItEndsOn) {
    KuvoLab::AnimModel& model = KuvoLab::AnimModel::Instance();
    model.animEndFrame = model.animStopFrame = 10;
    PreferenceSettingCom::Values().isAutoClip = true;
    // Frames 0 to 25, then 24 frames more: 25 to 49.
    Add(Animation("a", 0, 25.0f / 24));
    Add(Animation("b", 0, 1));
    EXPECT_EQ(model.animEndFrame, 49);
    EXPECT_EQ(model.animStopFrame, 49);
}

TEST_F(Timeline, PasteAddsTheCopyAndMovesOnlyACutClipThatItNames) {
    Operate(Op::Paste, 1, Animation("", 5, 0));
    EXPECT_FALSE(timeline->HasTrack(kProp, pb::AnimationTrack));
    Add(Animation("a", 0, 2));
    Add(Animation("b", 3, 4));
    Operate(Op::Paste, 1, Animation("", 5, 0));
    EXPECT_EQ(Clips().size(), 2u) << "nothing was copied yet";

    // A copy onto a free index keeps the source, also after a cut.
    Operate(Op::Cut, 1);
    Operate(Op::Paste, 9, Animation("", 10, 0));
    EXPECT_THAT(Clips(), ElementsAre(std::tuple{1, "a", 0.f, 2.f}, std::tuple{2, "b", 3.f, 4.f},
                                     std::tuple{3, "a", 10.f, 12.f}));
    // Naming another clip adds the copy there too and deletes nothing.
    Operate(Op::Paste, 2, Animation("", 20, 0));
    EXPECT_EQ(Clips().size(), 4u);
    // Naming the cut clip moves it.
    Operate(Op::Paste, 1, Animation("", 30, 0));
    EXPECT_THAT(Clips(), ElementsAre(std::tuple{2, "b", 3.f, 4.f}, std::tuple{3, "a", 10.f, 12.f},
                                     std::tuple{4, "a", 20.f, 22.f}, std::tuple{5, "a", 30.f, 32.f}));
    // A copy plays as its source does, in its root mode too.
    SetMode(2, pb::AnimationClipExt::None);
    Operate(Op::Copy, 2);
    Operate(Op::Paste, 2, Animation("", 50, 0));
    Operate(Op::Paste, 9, Animation("", 60, 0));
    for (const int copy : {6, 7}) EXPECT_EQ(ClipAt(copy).rootTransformMode, pb::AnimationClipExt::None) << copy;
    for (const int copy : {6, 7}) Operate(Op::Delete, copy);
    // A clip goes only onto a track of its own kind.
    Add(Clip("face", 0, 1, pb::FaceDriveExt{}), pb::FaceDriveTrack);
    Operate(Op::Copy, 2);
    Operate(Op::Paste, 9, Animation("", 40, 0), pb::FaceDriveTrack);
    EXPECT_EQ(Clips(pb::FaceDriveTrack).size(), 1u);
    // A copy of a missing clip empties the clipboard.
    Operate(Op::Copy, 1);
    Operate(Op::Paste, 9, Animation("", 40, 0));
    EXPECT_EQ(Clips().size(), 4u);
}

TEST_F(Timeline, TrackAndAssetCommandsOtherThanTheBakeChangeNothing) {
    Add(Animation("a", 0, 2));
    const pb::SceneTimelineAsset before = timeline->GetData();
    for (int type = 0; type <= 5; ++type) {
        pb::TimelineTrackOperation track;
        track.set_opertype(static_cast<pb::TimelineTrackOperation::Opertype>(type));
        track.set_objindex(kProp);
        Send(track);
    }
    for (int type = 0; type <= 4; ++type) {
        pb::TimelineAssetOperation asset;
        asset.set_opertype(static_cast<pb::TimelineAssetOperation::Opertype>(type));
        Send(asset);
    }
    Operate(Op::Combine, 1);
    EXPECT_EQ(timeline->GetData().SerializeAsString(), before.SerializeAsString());
    // A kind of track that holds no clips is not made.
    Add(Animation("camera", 0, 1), pb::CameraTrack);
    EXPECT_FALSE(timeline->HasTrack(kProp, pb::CameraTrack));
}

TEST_F(Timeline, AnAddThatCannotPlayIsRefusedAndLeavesNoTrack) {
    Add(Animation("kept", 0, 2));
    const pb::SceneTimelineAsset before = timeline->GetData();
    log.TakeLines();
    struct Refused {
        const char* what;
        pb::KuvoTimeLineClip clip;
        pb::KuvoTimelineTrackType kind;
        int objIndex;
        const char* warning;
    };
    const Refused refused[] = {
        {"a sound on a new animation track", Clip("voice", 0, 1, pb::AudioClipExt{}), pb::AnimationTrack, 1,
         "cannot play"},
        {"a sound on the existing track", Clip("voice", 0, 1, pb::AudioClipExt{}), pb::AnimationTrack, kProp,
         "cannot play"},
        {"a motion on a sound track", Animation("walk", 0, 1), pb::SoundTrack, -1, "cannot play"},
        {"a motion on a face track", Animation("walk", 0, 1), pb::FaceDriveTrack, kProp, "cannot play"},
        {"a motion for an object that is not there", Animation("walk", 0, 1), pb::AnimationTrack, 99, "no object 99"},
        {"a kind that holds no clips", Animation("walk", 0, 1), pb::CameraTrack, kProp, "holds no clips"},
    };
    for (const Refused& add : refused) {
        Add(add.clip, add.kind, add.objIndex);
        EXPECT_EQ(timeline->GetData().SerializeAsString(), before.SerializeAsString()) << add.what;
        EXPECT_THAT(log.TakeLines(), Contains(HasSubstr(add.warning))) << add.what;
    }

    // A clip of the right kind whose content cannot be read fails, and its new track goes with it.
    pb::KuvoTimeLineClip damaged = Animation("damaged", 0, 1);
    damaged.mutable_clipdata()->set_value("\xff\xff\xff");
    Add(damaged, pb::AnimationTrack, 1);
    EXPECT_FALSE(timeline->HasTrack(1, pb::AnimationTrack));
    EXPECT_EQ(timeline->GetData().SerializeAsString(), before.SerializeAsString());
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("AnimationClipExt")));
}

TEST_F(Timeline, ClipTimesThatAreNoNumbersAreRefusedAndTheTimelineStaysAsItWas) {
    PreferenceSettingCom::Values().isAutoClip = true;
    Add(Animation("kept", 0, 2));
    Operate(Op::Copy, 1);
    const pb::SceneTimelineAsset before = timeline->GetData();
    log.TakeLines();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    struct Refused {
        const char* what;
        Op::Opertype type;
        int clipIndex;
        pb::KuvoTimeLineClip clip;
        const char* key;
    };
    const Refused refused[] = {
        {"an add that begins at no time", Op::Add, -1, Animation("walk", kNaN, 1), ""},
        {"an add that ends at no time", Op::Add, -1, Animation("walk", 0, kInf), ""},
        {"a paste at no time", Op::Paste, 9, Animation("", -kInf, 0), ""},
        {"a move to no time", Op::Set, 1, Animation("", kNaN, kInf), "Time"},
        {"a whole clip at no time", Op::Set, 1, Animation("kept", 0, kNaN), ""},
    };
    for (const Refused& request : refused) {
        Operate(request.type, request.clipIndex, request.clip, pb::AnimationTrack, kProp, request.key);
        EXPECT_EQ(timeline->GetData().SerializeAsString(), before.SerializeAsString()) << request.what;
        EXPECT_THAT(log.TakeLines(), Contains(HasSubstr("is refused"))) << request.what;
    }
    // A property that is no time still applies, whatever the times beside it.
    pb::AnimationClipExt looping;
    looping.set_playmode(pb::AnimationClipExt::Loop);
    Operate(Op::Set, 1, Clip("", kNaN, kNaN, looping), pb::AnimationTrack, kProp, "PlayMode");
    EXPECT_EQ(ClipAt(1).playMode, pb::AnimationClipExt::Loop);
    EXPECT_THAT(Clips(), ElementsAre(std::tuple{1, "kept", 0.f, 2.f}));
}

TEST_F(Timeline, OverlappingClipsCrossFadeAndThreeGiveNothing) {
    Add(Animation("low", 0, 2));
    Add(Animation("high", 1, 3));
    KeyClip(1, {{0, 0}});
    KeyClip(2, {{0, 4}});
    SetMode(1, pb::AnimationClipExt::None);
    SetMode(2, pb::AnimationClipExt::None);
    EXPECT_FLOAT_EQ(XAt(12), 0);
    EXPECT_FLOAT_EQ(XAt(36), 2);
    EXPECT_FLOAT_EQ(XAt(60), 4);

    Add(Animation("third", 1, 3));
    KeyClip(3, {{0, 9}});
    Prop().SetLocalPosition({7, 0, 0});
    EXPECT_FLOAT_EQ(XAt(36), 7) << "three clips at once drive nothing";
}

// Half-way through a cross-fade the prop turns half-way between the two clips' turns: an angle that only one of them
// sets stays that clip's, rather than starting from where the prop stands or from its turn in the world, and a tip past
// a quarter turn stays one.
TEST_F(Timeline, ACrossFadeTurnsHalfWayBetweenTheAnglesTheClipsSet) {
    using Turns = std::initializer_list<std::tuple<char, float, float>>;
    const struct {
        Turns first, second;
        Vec3 halfWay;
    } cases[] = {
        {{{'x', 30, 30}, {'y', 40, 40}}, {{'y', 80, 80}}, {30, 60, 0}},
        {{{'x', 100, 100}}, {{'x', 120, 120}}, {110, 0, 0}},
    };
    const Ref<SceneObject> group = SceneObject::Create("group");
    group->GetTransform().SetEulerAngles({0, 0, 90});
    for (const auto& [first, second, halfWay] : cases) {
        const Ref<ArchiveBase> object = AddProp();
        Transform& turned = object->GetTransform();
        turned.SetParent(group->GetTransform(), Keep::Local);
        Add(TurningClip("first", {{0, 0}}, first), pb::AnimationTrack, object->index);
        pb::KuvoTimeLineClip later = TurningClip("second", {{0, 0}}, second);
        later.set_begin(1);
        later.set_end(3);
        Add(later, pb::AnimationTrack, object->index);
        pb::AnimationClipExt none;
        none.set_mode(pb::AnimationClipExt::None);
        for (const int clip : {1, 2}) {
            Operate(Op::Set, clip, Clip("", 0, 0, none), pb::AnimationTrack, object->index, "RootTransFormMode");
        }
        turned.SetLocalEulerAngles({10, 0, 0});
        AnimCom::Seek(36);
        EXPECT_LT(Angle(turned.LocalRotation(), Quat::Euler(halfWay)), 0.05f)
            << turned.LocalEulerAngles().x << ", " << turned.LocalEulerAngles().y << ", "
            << turned.LocalEulerAngles().z;
    }
}

// A weight keyed at the shown frame, from the channel box or a host, shows at once, as every other layer edit does.
TEST_F(Timeline, AWeightKeyedAtTheShownFrameShowsAtOnce) {
    Add(KeyedClip("still", 0, 2, {{0, 4}, {48, 4}}));
    SetMode(1, pb::AnimationClipExt::None);
    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    const int layer = keys.AddLayer().layerIndex;
    // 2 above the track's 4.
    keys.GetNode(layer, Prop())
        ->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", 6, 12, AnimTangentMode::AUTO);
    AnimCom::Seek(12);
    ASSERT_FLOAT_EQ(Prop().LocalPosition().x, 6);
    for (const auto& [type, weight, x] :
         {std::tuple{pb::AnimationLayerOperation::SetWeight, 50, 5.0f}, {pb::AnimationLayerOperation::Key, 0, 4.0f}}) {
        pb::AnimationLayerOperation keyed;
        keyed.set_objindex(kProp);
        keyed.set_layerindex(layer);
        keyed.set_opertype(type);
        keyed.set_operint(weight);
        Send(keyed);
        EXPECT_FLOAT_EQ(Prop().LocalPosition().x, x) << weight;
        EXPECT_EQ(keys.GetLayerWeight(layer, 12), weight);
    }
}

// The track tips the prop forwards from 10 to 40 degrees over two seconds, facing ahead, and a layer turns it aside.
class TurningLayer : public Timeline {
protected:
    TurningLayer() {
        pb::AnimationClipExt ext;
        pb::KuvoTransform& root = *ext.mutable_clipanim()->add_node_data();
        root.set_relatepath("root");
        for (const auto& [axis, from, to] : {std::tuple{"x", 10.0f, 40.0f}, {"y", 0.0f, 0.0f}}) {
            pb::KuvoCurve& curve = *root.add_curve();
            curve.set_keypath(std::string("localEulerAngles.") + axis);
            curve.set_channelname(curve.keypath());
            for (const auto& [frame, angle] : {std::pair{0, from}, {48, to}}) {
                pb::KuvoKeyframe& key = *curve.add_framelist();
                key.set_time(static_cast<float>(frame) / 24);
                key.set_value(angle);
            }
        }
        Add(Clip("tip", 0, 2, ext));
        SetMode(1, pb::AnimationClipExt::None);
    }

    /// Keys the layer's turn aside at these frames.
    int TurnAside(std::initializer_list<std::pair<int, float>> keys) {
        const int layer = animation.AddLayer().layerIndex;
        for (const auto& [frame, y] : keys) {
            animation.GetNode(layer, Prop())
                ->Key(ANIM_CHANEL::localEulerAnglesY, "localEulerAngles.y", "Transform", y, frame,
                      AnimTangentMode::AUTO);
        }
        return layer;
    }

    /// The prop's angles as every fourth frame is shown in turn.
    std::vector<Vec3> Play() {
        std::vector<Vec3> shown;
        for (int frame = 0; frame <= 44; frame += 4) {
            AnimCom::Seek(static_cast<float>(frame));
            shown.push_back(Prop().LocalEulerAngles());
        }
        return shown;
    }

    static void ExpectNear(const std::vector<Vec3>& shown, const std::vector<Vec3>& expected) {
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(shown[i][axis], expected[i][axis], 1e-3f) << 4 * i;
        }
    }

    AnimCom& animation = *AnimCom::CheckAnimation(Prop());
};

// Played, the prop tips as the track says while it faces aside: the layer's turn holds none of the other angles still,
// and lets none drift.
TEST_F(TurningLayer, LeavesTheTracksOtherAnglesPlaying) {
    const std::vector<Vec3> tipping = Play();
    ASSERT_GT(tipping.back().x, tipping.front().x + 20);
    TurnAside({{6, 30}});
    std::vector<Vec3> expected = tipping;
    for (Vec3& angles : expected) angles.y = 30;
    ExpectNear(Play(), expected);
}

// A layer that also turns the prop about an axis the track never turns plays that turn too, whichever frame is shown
// first: the layer's own angle is not held where the frame before left it.
TEST_F(TurningLayer, AlsoTurnsAboutAnAxisTheTrackLeavesAlone) {
    const int layer = TurnAside({{6, 30}, {30, 80}});
    for (const auto& [frame, z] : {std::pair{6, 0.0f}, {30, 60.0f}}) {
        animation.GetNode(layer, Prop())
            ->Key(ANIM_CHANEL::localEulerAnglesZ, "localEulerAngles.z", "Transform", z, frame, AnimTangentMode::AUTO);
    }
    // Flat at both keys, the layer's roll is halfway at frame 18 and 0.15625 of the way at frame 12.
    for (const auto& [frame, y, z] : {std::tuple{18, 55.0f, 30.0f}, {30, 80.0f, 60.0f}, {12, 42.5f, 9.375f}}) {
        AnimCom::Seek(static_cast<float>(frame));
        EXPECT_NEAR(Prop().LocalEulerAngles().y, y, 1e-3f) << frame;
        EXPECT_NEAR(Prop().LocalEulerAngles().z, z, 1e-3f) << frame;
    }
}

// Merging the clips and the layers keeps what played, whatever frame was shown when the merge was asked for.
TEST_F(TurningLayer, MergesIntoTheTurnThatPlayed) {
    const int layer = TurnAside({{6, 30}, {30, 80}});
    animation.SetLayerWeight(layer, 12, 100);
    animation.SetLayerWeight(layer, 36, 40);
    const std::vector<Vec3> played = Play();
    AnimCom::Seek(47);
    animation.CombineAllToBaseLayer();
    ExpectNear(Play(), played);
}

// A track that tips the prop from 60 to 150 degrees, past a quarter turn, where the angles read back differ from
// those typed on all three axes; a layer turns it aside about y alone.
class TippingPastAQuarterTurn : public Timeline {
protected:
    TippingPastAQuarterTurn() {
        Add(TurningClip("tip", {{0, 0}, {48, 0}}, {{'x', 60, 150}, {'y', 0, 0}, {'z', 0, 0}}));
        SetMode(1, pb::AnimationClipExt::None);
    }
    void TurnAside(int layer, int frame, float y) {
        keys.GetNode(layer, Prop())
            ->Key(ANIM_CHANEL::localEulerAnglesY, "localEulerAngles.y", "Transform", y, frame, AnimTangentMode::AUTO);
    }
    std::vector<Quat> Play(std::span<const int> frames) {
        std::vector<Quat> shown;
        for (const int frame : frames) {
            AnimCom::Seek(static_cast<float>(frame));
            shown.push_back(Prop().LocalRotation());
        }
        return shown;
    }
    void ExpectPlays(std::span<const int> frames, const std::vector<Quat>& played) {
        const std::vector<Quat> shown = Play(frames);
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_LT(Angle(shown[i], played[i]), 0.05f) << frames[i];
    }

    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
};

TEST_F(TippingPastAQuarterTurn, MergedThePropTurnsAsItPlayed) {
    TurnAside(keys.AddLayer().layerIndex, 6, 30);
    const int frames[] = {6, 12, 18, 24, 30, 36, 42, 48};
    const std::vector<Quat> played = Play(frames);
    keys.CombineAllToBaseLayer();
    ExpectPlays(frames, played);
}

TEST_F(TippingPastAQuarterTurn, CombinedLayersTurnThePropAsTheyPlayed) {
    const int target = keys.AddLayer().layerIndex, source = keys.AddLayer().layerIndex;
    TurnAside(target, 6, 30);
    TurnAside(source, 36, 50);
    const int frames[] = {6, 36};
    const std::vector<Quat> played = Play(frames);
    const int both[] = {target, source};
    keys.CombineLayers(both);
    ExpectPlays(frames, played);
}

// A clip that ends on a jump: merged into keys, the prop still jumps on the clip's last frame and stays there.
TEST_F(Timeline, MergedClipsKeepTheirLastFrame) {
    Add(KeyedClip("jump", 0, 0.5, {{0, 0}, {11, 0}, {12, 6}}));
    SetMode(1, pb::AnimationClipExt::None);
    const std::vector<float> played = {XAt(11), XAt(12), XAt(20)};
    ASSERT_EQ(played, (std::vector<float>{0, 6, 6}));
    AnimCom::CheckAnimation(Prop())->CombineAllToBaseLayer();
    EXPECT_EQ((std::vector<float>{XAt(11), XAt(12), XAt(20)}), played);
}

// Two layers that both lift the prop off the track, one of them rising and falling over three keys: merged, the prop
// moves frame by frame as it played, each layer's lift counted from the track and not from the other's.
TEST_F(Timeline, MergingSeveralLayersKeepsWhatTheyPlayedTogether) {
    Add(KeyedClip("still", 0, 2, {{0, 4}, {48, 4}}));
    SetMode(1, pb::AnimationClipExt::None);
    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    const auto keyX = [&](int layer, std::initializer_list<std::pair<int, float>> xs) {
        for (const auto& [frame, x] : xs) {
            keys.GetNode(layer, Prop())
                ->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", x, frame, AnimTangentMode::AUTO);
        }
    };
    const int lift = keys.AddLayer().layerIndex, wave = keys.AddLayer().layerIndex;
    keyX(lift, {{12, 6}});                   // 2 above the track
    keyX(wave, {{6, 5}, {18, 8}, {30, 5}});  // 1, 4 and 1 above it
    std::vector<float> played;
    for (int frame = 0; frame <= 48; frame += 3) played.push_back(XAt(static_cast<float>(frame)));
    ASSERT_FLOAT_EQ(played[6], 4 + 2 + 4);  // frame 18
    keys.CombineAllToBaseLayer();
    for (int frame = 0, i = 0; frame <= 48; frame += 3, ++i) {
        EXPECT_NEAR(XAt(static_cast<float>(frame)), played[i], 1e-4f) << frame;
    }
}

TEST_F(Timeline, CombinedLayersAddEachOffsetFromTheTrackOntoTheFirst) {
    // The track holds the prop at x = 4 throughout.
    Add(KeyedClip("still", 0, 2, {{0, 4}, {48, 4}}));
    SetMode(1, pb::AnimationClipExt::None);
    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    const int target = keys.AddLayer().layerIndex, source = keys.AddLayer().layerIndex,
              locked = keys.AddLayer().layerIndex;
    const auto keyX = [&](int layer, float x) {
        keys.GetNode(layer, Prop())
            ->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", x, 12, AnimTangentMode::AUTO);
    };
    keyX(target, 2);
    keyX(source, 5);
    keyX(locked, 7);
    keys.SetLayerIsLock(locked, true);

    // The track has been played, as it is at every shown frame.
    AnimCom::Seek(12);
    ASSERT_FLOAT_EQ(timeline->GetMixFrameValue(kProp, 12, Prop(), "localPosition.x", 0), 4);
    const int chosen[] = {-1, target, source, locked};
    keys.CombineLayers(chosen);
    // 2 on the first layer, and 5 - 4 by which the second stands off the track.
    EXPECT_FLOAT_EQ(keys.GetNode(target, Prop())->GetCurveData("localPosition.x")->keyMap.at(12).value(), 3);
    EXPECT_FALSE(keys.animationLayers.contains(source));
    EXPECT_TRUE(keys.animationLayers.contains(locked));
    EXPECT_TRUE(keys.animationLayers.contains(-1));

    // The track turns nothing, so the first layer's 30 degrees play as they stand and the other layer adds no turn:
    // combined, the prop still faces as it did.
    const int turned = keys.AddLayer().layerIndex;
    const auto keyTurn = [&](int layer, float y) {
        keys.GetNode(layer, Prop())
            ->Key(ANIM_CHANEL::localEulerAnglesY, "localEulerAngles.y", "Transform", y, 12, AnimTangentMode::AUTO);
    };
    keyTurn(target, 30);
    keyTurn(turned, 50);
    Prop().SetLocalEulerAngles({0, 20, 0});
    AnimCom::Seek(12);
    ASSERT_NEAR(Prop().LocalEulerAngles().y, 30, 1e-3);
    const int turns[] = {target, turned};
    keys.CombineLayers(turns);
    EXPECT_NEAR(keys.GetNode(target, Prop())->GetCurveData("localEulerAngles.y")->keyMap.at(12).value(), 30, 1e-3);

    // A single layer combines into itself unchanged.
    const int alone[] = {target};
    keys.CombineLayers(alone);
    EXPECT_FLOAT_EQ(keys.GetNode(target, Prop())->GetCurveData("localPosition.x")->keyMap.at(12).value(), 3);
}

// Whichever frames each layer keyed, the combined layer plays at each of them what the two played together: the second
// layer's offsets from the track go on top of the first's, and its turns after the first's.
TEST_F(Timeline, CombinedLayersPlayAsTheyDidTogetherAtEveryKeyOfEither) {
    // The track slides the prop along x and turns it a quarter round about y.
    Add(TurningClip("slide", {{0, 0}, {48, 4}}, {{'x', 0, 0}, {'y', 0, 90}, {'z', 0, 0}}));
    SetMode(1, pb::AnimationClipExt::None);

    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    const int target = keys.AddLayer().layerIndex, source = keys.AddLayer().layerIndex;
    const auto key = [&](int layer, int frame, float x, Vec3 angles) { KeyXAndTurns(keys, layer, frame, x, angles); };
    key(target, 12, 3, {30, 20, 0});
    key(target, 36, 1, {0, 80, 10});
    key(source, 24, 5, {-20, 70, 25});

    const int frames[] = {12, 24, 36};
    const std::vector<Shown> played = ShownAt(frames);
    const int both[] = {target, source};
    keys.CombineLayers(both);
    ASSERT_FALSE(keys.animationLayers.contains(source));
    // The ruler marks the combined layer's keys at the frames of either.
    EXPECT_THAT(keys.GetInfo(target, Prop()).frameList, ElementsAre(12, 24, 36));
    ExpectShownAgain(frames, played);
}

TEST_F(Timeline, CombinedLayersOfOtherWeightsPlayAsTheyDidTogether) {
    Add(TurningClip("slide", {{0, 0}, {48, 4}}, {{'x', 0, 0}, {'y', 0, 90}, {'z', 0, 0}}));
    SetMode(1, pb::AnimationClipExt::None);

    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    const int target = keys.AddLayer().layerIndex, source = keys.AddLayer().layerIndex;
    const auto key = [&](int layer, int frame, float x, Vec3 angles) { KeyXAndTurns(keys, layer, frame, x, angles); };
    key(target, 12, 3, {30, 20, 0});
    key(target, 36, 1, {0, 80, 10});
    key(source, 24, 5, {-20, 70, 25});
    // The first fades to half its weight by frame 36; the second plays at half throughout.
    keys.SetLayerWeight(target, 36, 50);
    keys.SetLayerWeight(source, 0, 50);

    const int frames[] = {12, 24, 36};
    const std::vector<Shown> played = ShownAt(frames);
    const int both[] = {target, source};
    keys.CombineLayers(both);
    ASSERT_FALSE(keys.animationLayers.contains(source));
    EXPECT_EQ(keys.GetLayerWeight(target, 36), 100);
    ExpectShownAgain(frames, played);
}

// A key set between two keys of a turning layer leaves the prop as it was set, also where the layer's turn eases out
// towards a key that turns nothing.
TEST_F(Timeline, AKeyUnderAnEasingTurnLeavesThePropAsItWasSet) {
    // The track tips the prop forward; a layer turns it 30 degrees aside at the start and not at all at the end,
    // keyed whole as a host keys it.
    Add(TurningClip("tip", {{0, 0}, {48, 0}}, {{'x', 10, 40}, {'y', 0, 0}, {'z', 0, 0}}));
    SetMode(1, pb::AnimationClipExt::None);
    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    const int layer = keys.AddLayer().layerIndex;
    for (const auto& [frame, angles] : {std::pair{0, Vec3{10, 30, 0}}, std::pair{48, Vec3{40, 0, 0}}}) {
        AnimCom::Seek(static_cast<float>(frame));
        Prop().SetLocalEulerAngles(angles);
        keys.KeyObj(layer, Prop(), frame, ANIM_CHANEL::ALL);
    }
    AnimCom::Seek(24);
    ASSERT_NEAR(Prop().LocalEulerAngles().y, 15, 2) << "half way, about half the turn has eased out";

    const Vec3 set = Prop().LocalEulerAngles() + Vec3{5, 10, 20};
    Prop().SetLocalEulerAngles(set);
    keys.KeyObj(0, Prop(), 24, ANIM_CHANEL::ALL);
    AnimCom::Seek(0);
    AnimCom::Seek(24);
    EXPECT_LT(Angle(Prop().LocalRotation(), Quat::Euler(set)), 0.01f);
}

// A host that adds the clip and combines in one batch sends no frame between them.
TEST_F(Timeline, LayersCombineAgainstATrackNotYetPlayed) {
    Add(KeyedClip("still", 0, 2, {{0, 4}, {48, 4}}));
    SetMode(1, pb::AnimationClipExt::None);
    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    const int target = keys.AddLayer().layerIndex, source = keys.AddLayer().layerIndex;
    for (const auto& [layer, x] : {std::pair{target, 2.0f}, std::pair{source, 5.0f}}) {
        keys.GetNode(layer, Prop())
            ->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", x, 12, AnimTangentMode::AUTO);
    }
    pb::AnimationLayerOperation combine;
    combine.set_objindex(kProp);
    combine.set_opertype(pb::AnimationLayerOperation::Combine);
    for (const int layer : {target, source}) combine.add_operlayers(layer);
    Send(combine);
    EXPECT_FALSE(keys.animationLayers.contains(source));
    EXPECT_FLOAT_EQ(keys.GetNode(target, Prop())->GetCurveData("localPosition.x")->keyMap.at(12).value(), 3);
}

// Keying a layer takes out what the other layers add over the clips, also before the track is first played: the
// first layer stands 2 - 4 off the track, so the prop set at 7 keys 9 on the second when its whole state is keyed.
TEST_F(Timeline, AKeyTakesOutTheOtherLayersOffsetsFromATrackNotYetPlayed) {
    Add(KeyedClip("still", 0, 2, {{0, 4}, {48, 4}}));
    SetMode(1, pb::AnimationClipExt::None);
    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    const int first = keys.AddLayer().layerIndex, second = keys.AddLayer().layerIndex;
    keys.GetNode(first, Prop())
        ->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", 2, 12, AnimTangentMode::AUTO);
    Prop().SetLocalPosition({7, 0, 0});
    keys.KeyObj(second, Prop(), 12, ANIM_CHANEL::ALL);
    EXPECT_FLOAT_EQ(keys.GetNode(second, Prop())->GetCurveData("localPosition.x")->keyMap.at(12).value(), 9);
}

// With the clip layer switched off the prop plays its base layer alone, clips and other layers aside: a key there is
// the prop as it stands, with nothing taken out for a layer that does not play.
TEST_F(Timeline, AKeyWithTheClipLayerOffIsThePropAsItStands) {
    Add(KeyedClip("still", 0, 2, {{0, 4}, {48, 4}}));
    SetMode(1, pb::AnimationClipExt::None);
    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    keys.GetNode(keys.AddLayer().layerIndex, Prop())
        ->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", 6, 12, AnimTangentMode::AUTO);
    keys.SetLayerActive(-1, false);
    Prop().SetLocalPosition({7, 0, 0});
    keys.KeyObj(0, Prop(), 12, ANIM_CHANEL::ALL);
    EXPECT_FLOAT_EQ(XAt(12), 7);
}

// Before the track's first clip begins, the prop plays its base layer alone, as without clips: a key set there is the
// prop as it stands, though a layer lifts it off the clip later on.
TEST_F(Timeline, AKeyBeforeTheFirstClipIsThePropAsItStands) {
    Add(KeyedClip("late", 1, 3, {{0, 4}, {48, 4}}));
    SetMode(1, pb::AnimationClipExt::None);
    AnimCom& keys = *AnimCom::CheckAnimation(Prop());
    keys.GetNode(keys.AddLayer().layerIndex, Prop())
        ->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", 6, 36, AnimTangentMode::AUTO);
    ASSERT_FLOAT_EQ(XAt(36), 6);
    Prop().SetLocalPosition({7, 0, 0});
    keys.KeyObj(0, Prop(), 6, ANIM_CHANEL::ALL);
    EXPECT_FLOAT_EQ(XAt(6), 7);
}

TEST_F(Timeline, ClipsSentWithTheirKeysCrossFadeAndSplitIntoHalvesThatPoseAlike) {
    Add(KeyedClip("low", 0, 2, {{0, 0}, {48, 0}}));
    Add(KeyedClip("high", 1, 3, {{0, 4}, {48, 4}}));
    for (const int clip : {1, 2}) SetMode(clip, pb::AnimationClipExt::None);
    EXPECT_FLOAT_EQ(XAt(12), 0);
    EXPECT_FLOAT_EQ(XAt(36), 2);
    EXPECT_FLOAT_EQ(XAt(60), 4);

    for (const int clip : {1, 2}) Operate(Op::Delete, clip);
    Add(KeyedClip("a", 0, 2, {{0, 0}, {48, 4}}));
    SetMode(3, pb::AnimationClipExt::None);
    const float whole[] = {XAt(6), XAt(30), XAt(42)};
    ASSERT_LT(whole[0], whole[2]);
    AnimCom::Seek(24);
    Operate(Op::Split, 3);
    EXPECT_THAT(Clips(), ElementsAre(std::tuple{4, "a_1", 0.f, 1.f}, std::tuple{5, "a_2", 1.f, 2.f}));
    for (const int half : {4, 5}) SetMode(half, pb::AnimationClipExt::None);
    EXPECT_FLOAT_EQ(XAt(6), whole[0]);
    EXPECT_FLOAT_EQ(XAt(30), whole[1]);
    EXPECT_FLOAT_EQ(XAt(42), whole[2]);

    pb::AudioClipExt sound;
    sound.set_clippath(DataPath("missing.wav"));
    Add(Clip("voice", 0, 5, sound), pb::SoundTrack, -1);
    AnimCom::Seek(24);
    Operate(Op::Split, 1, {}, pb::SoundTrack, -1);
    EXPECT_THAT(Clips(pb::SoundTrack, -1), ElementsAre(std::tuple{1, "voice", 0.f, 5.f}));
}

TEST_F(Timeline, AGapFadesFromTheLastPoseToTheNextAndTouchingClipsDoNot) {
    Add(Animation("first", 0, 1));
    Add(Animation("second", 2, 3));
    Add(Animation("touching", 3, 4));
    KeyClip(1, {{0, 0}});
    KeyClip(2, {{0, 4}});
    KeyClip(3, {{0, 8}});
    for (const int clip : {1, 2, 3}) SetMode(clip, pb::AnimationClipExt::None);
    EXPECT_FLOAT_EQ(XAt(36), 2) << "half-way through the gap";
    EXPECT_FLOAT_EQ(XAt(72), 4) << "where two clips meet, the first";
    EXPECT_FLOAT_EQ(XAt(84), 8);
    EXPECT_FLOAT_EQ(XAt(200), 8) << "the last clip holds";
}

TEST_F(Timeline, AClipInRootModeCarriesOnFromTheOneBefore) {
    Add(Animation("walk", 0, 1));
    Add(Animation("more", 1, 2));
    KeyClip(1, {{0, 0}, {24, 2}});
    KeyClip(2, {{0, 0}, {24, 2}});
    EXPECT_FLOAT_EQ(XAt(24), 2);
    EXPECT_FLOAT_EQ(XAt(36), 3);
    EXPECT_FLOAT_EQ(XAt(48), 4);
    SetMode(2, pb::AnimationClipExt::None);
    EXPECT_FLOAT_EQ(XAt(36), 1) << "a clip in mode None plays as recorded";
}

// A clip that carries none of its axes on from the one before plays its own place, and still does once the scene is
// saved and opened again: a saved clip without axes is not one that never had any set.
// A looping clip followed by another has played its part: the next one carries on from where it ended, steadily.
// A clip that turns the prop, after one that only moves it, turns it as its own keys do: the clip before sets no
// angle to carry on from, and the turn is not taken as one from no angle at all.
TEST_F(Timeline, AClipCarriesOnOnlyWhatTheClipBeforeSets) {
    Add(KeyedClip("slide", 0, 1, {{0, 0}, {24, 1}}));
    Add(TurningClip("turn", {{0, 0}, {48, 2}}, {{'y', 90, 180}}));
    Operate(Op::Set, 2, Clip("", 1, 3, pb::AnimationClipExt{}), pb::AnimationTrack, kProp, "Time");
    AnimCom::Seek(48);
    EXPECT_NEAR(Prop().LocalPosition().x, 2, 1e-3f) << "a unit on from where the slide ended";
    EXPECT_LT(Angle(Prop().LocalRotation(), Quat::Euler({0, 135, 0})), 0.01f);
}

TEST_F(Timeline, AClipAfterALoopingOneCarriesOnWithoutSliding) {
    Add(KeyedClip("walk", 0, 2, {{0, 0}, {48, 2}}));
    pb::AnimationClipExt loop;
    loop.set_playmode(pb::AnimationClipExt::Loop);
    Operate(Op::Set, 1, Clip("", 0, 0, loop), pb::AnimationTrack, kProp, "PlayMode");
    Add(KeyedClip("step", 2, 4, {{0, 0}, {48, 1}}));
    std::vector<float> own;
    SetMode(2, pb::AnimationClipExt::None);
    for (int frame = 49; frame <= 96; ++frame) own.push_back(XAt(static_cast<float>(frame)));
    // Carried on, the step keeps its own motion, moved by where the walk left the prop.
    SetMode(2, pb::AnimationClipExt::Hips);
    const float offset = XAt(49) - own[0];
    for (int frame = 49; frame <= 96; ++frame) {
        EXPECT_NEAR(XAt(static_cast<float>(frame)) - own[frame - 49], offset, 1e-4) << "frame " << frame;
    }
}

TEST_F(Timeline, AClipThatCarriesNoAxesOnStillPlaysItsOwnPlaceOnceReopened) {
    Add(KeyedClip("walk", 0, 1, {{0, 0}, {24, 2}}));
    Add(KeyedClip("more", 1, 2, {{0, 0}, {24, 2}}));
    EXPECT_FLOAT_EQ(XAt(36), 3) << "carried on from 2, half-way through its own 0 to 2";
    Operate(Op::Set, 2, Clip("", 0, 0, pb::AnimationClipExt{}), pb::AnimationTrack, kProp, "RootTransFormType");
    EXPECT_FLOAT_EQ(XAt(36), 1);
    SaveAndReload();
    prop = Find(kProp);
    timeline = TimeLineCom::Get();
    EXPECT_FLOAT_EQ(XAt(36), 1);
}

// A motion may hold on past its last key, or set off after its first frame: the clip keeps its pace all the same once
// the scene is saved and opened again, or the clip is copied.
TEST_F(Timeline, AClipWhoseKeysEndBeforeItsMotionKeepsItsPaceOnceReopened) {
    Add(KeyedClip("hold", 0, 3, {{0, 0}, {48, 2}}));
    Add(KeyedClip("late", 4, 6, {{12, 0}, {36, 2}}));
    SetMode(2, pb::AnimationClipExt::None);
    constexpr int kFrames[] = {24, 48, 60, 100, 108, 120, 140};
    const std::vector<Shown> played = ShownAt(kFrames);
    EXPECT_NEAR(played[0].x, 1, 1e-4) << "half-way from its first key to its last";
    EXPECT_NEAR(played[4].x, 0, 1e-4) << "at its first key, half a second in";
    SaveAndReload();
    prop = Find(kProp);
    timeline = TimeLineCom::Get();
    ExpectShownAgain(kFrames, played);
    Operate(Op::Copy, 1);
    Operate(Op::Paste, 9, Animation("", 10, 0));
    // The copy carries on from where the clips before leave the prop, at the same pace.
    const std::vector<Shown> copied = ShownAt(std::array{240, 264, 288});
    EXPECT_NEAR(copied[1].x - copied[0].x, played[0].x, 1e-4);
    EXPECT_NEAR(copied[2].x - copied[0].x, played[1].x, 1e-4);
}

// A prop lying tipped past a quarter turn through two clips, the second carrying on only the heading of the first: it
// goes on lying as it did, not turned about.
TEST_F(Timeline, AHeadingCarriedOnAloneKeepsAPropTippedPastAQuarterTurn) {
    Add(TurningClip("lie", {{0, 0}}, {{'x', 100, 100}}));
    pb::KuvoTimeLineClip more = TurningClip("more", {{0, 0}}, {{'x', 100, 100}, {'y', 0, 0}, {'z', 0, 0}});
    more.set_begin(2);
    more.set_end(4);
    Add(more);
    SetMode(1, pb::AnimationClipExt::None);
    SetMode(2, pb::AnimationClipExt::Hips);
    pb::AnimationClipExt heading;
    heading.add_types(pb::AnimationClipExt::RotationY);
    Operate(Op::Set, 2, Clip("", 0, 0, heading), pb::AnimationTrack, kProp, "RootTransFormType");
    AnimCom::Seek(72);
    EXPECT_LT(Angle(Prop().LocalRotation(), Quat::Euler(100, 0, 0)), 0.05f)
        << Prop().LocalEulerAngles().x << ", " << Prop().LocalEulerAngles().y << ", " << Prop().LocalEulerAngles().z;
}

TEST_F(Timeline, AStretchedClipPlaysSlowerAndAClipOfNoLengthShowsItsFirstFrame) {
    Add(Animation("a", 0, 2));
    KeyClip(1, {{0, 0}, {24, 2}});
    ClipAt(1).originDuration = 1;  // One second of keys over two on the timeline.
    EXPECT_FLOAT_EQ(XAt(24), 1);
    EXPECT_FLOAT_EQ(XAt(48), 2);
    ClipAt(1).originDuration = 0;
    EXPECT_FLOAT_EQ(XAt(24), 0);
}

TEST_F(Timeline, AfterTheLastClipEndsItHoldsItsLastPoseOrGoesOnLooping) {
    for (const auto& [mode, atOneAndAHalf] :
         {std::pair{pb::AnimationClipExt::Stop, 4.0f}, std::pair{pb::AnimationClipExt::Loop, 2.0f}}) {
        const Ref<ArchiveBase> object = AddProp();
        pb::KuvoTimeLineClip clip = KeyedClip("walk", 0, 1, {{0, 0}, {24, 4}});
        pb::AnimationClipExt ext;
        clip.clipdata().UnpackTo(&ext);
        ext.set_playmode(mode);
        clip.mutable_clipdata()->PackFrom(ext);
        Add(clip, pb::AnimationTrack, object->index);
        AnimCom::Seek(12);
        EXPECT_NEAR(object->GetTransform().LocalPosition().x, 2, 1e-3f) << pb::AnimationClipExt::PlayMode_Name(mode);
        AnimCom::Seek(36);
        EXPECT_NEAR(object->GetTransform().LocalPosition().x, atOneAndAHalf, 1e-3f)
            << pb::AnimationClipExt::PlayMode_Name(mode) << ", half a second past the clip's end";
    }
}

// An object whose animation is all in clips shows the first one's first pose before it begins, as keys hold their first
// value before it: left as the frame shown before had put it, it would show a frame differently at every visit.
TEST_F(Timeline, BeforeItsFirstClipAnObjectWithoutKeysOfItsOwnShowsThatClipsFirstPose) {
    Add(KeyedClip("late", 1, 2, {{0, 4}, {24, 6}}));
    Add(KeyedClip("later", 3, 4, {{0, 9}, {24, 9}}));
    for (const int before : {36, 84, 0}) {
        AnimCom::Seek(static_cast<float>(before));
        EXPECT_FLOAT_EQ(XAt(6), 4) << "after frame " << before;
    }
}

TEST_F(Timeline, SplitCutsOnlyAKeyframeClipStrictlyInsideIt) {
    Add(Animation("a", 0, 2));
    KeyClip(1, {{0, 0}, {48, 2}});
    AnimCom::Seek(24);
    Operate(Op::Split, 1);
    EXPECT_THAT(Clips(), ElementsAre(std::tuple{2, "a_1", 0.f, 1.f}, std::tuple{3, "a_2", 1.f, 2.f}));
    // At a clip's edge, or outside it, nothing is cut.
    Operate(Op::Split, 3);
    AnimCom::Seek(100);
    Operate(Op::Split, 2);
    EXPECT_EQ(Clips().size(), 2u);

    // Sound and built-in clips stay as they are.
    pb::AudioClipExt sound;
    sound.set_clippath(DataPath("missing.wav"));
    Add(Clip("voice", 0, 5, sound), pb::SoundTrack, -1);
    pb::AnimationClipExt builtIn;
    builtIn.set_cliptype(pb::AnimationClipExt::Vexa);
    Add(Clip("wave", 0, 5, builtIn));
    EXPECT_THAT(TakeErrors(), ElementsAre("该资源未包含内置片段"));
    AnimCom::Seek(24);
    Operate(Op::Split, 1, {}, pb::SoundTrack, -1);
    Operate(Op::Split, 4);
    EXPECT_THAT(Clips(pb::SoundTrack, -1), ElementsAre(std::tuple{1, "voice", 0.f, 5.f}));
    EXPECT_EQ(Clips().size(), 3u);
}

TEST_F(Timeline, EditingAClipSetsTheObjectsOwnKeysAsideUntilItEnds) {
    Add(Animation("a", 0, 2));
    KeyClip(1, {{0, 5}});
    AnimCom& animation = *ClipAt(1).animCom;
    const auto baseX = [&]() -> float {
        const AnimationCurveData* curve = animation.GetNode(0, Prop())->GetCurveData("localPosition.x");
        return curve && !curve->IsEmpty() ? curve->keyMap.begin()->second.value() : NAN;
    };
    Prop().SetLocalPosition({1, 0, 0});
    animation.KeyObj(0, Prop(), 0, ANIM_CHANEL::localPositionX);

    Operate(Op::Edit, 1);
    EXPECT_TRUE(animation.isEditingAnimationClip);
    EXPECT_FLOAT_EQ(baseX(), 5);
    Prop().SetLocalPosition({7, 0, 0});
    animation.KeyObj(0, Prop(), 0, ANIM_CHANEL::localPositionX);
    EXPECT_FLOAT_EQ(XAt(12), 7) << "the edit shows at once";
    Operate(Op::Revert);
    EXPECT_FLOAT_EQ(baseX(), 5) << "Revert takes back the key edit";
    EXPECT_FLOAT_EQ(XAt(12), 5);

    Prop().SetLocalPosition({8, 0, 0});
    animation.KeyObj(0, Prop(), 0, ANIM_CHANEL::localPositionX);
    Operate(Op::Save);
    Prop().SetLocalPosition({9, 0, 0});
    animation.KeyObj(0, Prop(), 0, ANIM_CHANEL::localPositionX);
    Operate(Op::Revert);
    EXPECT_FLOAT_EQ(baseX(), 8) << "as it stood at the last Save";

    Operate(Op::EndEdit);
    EXPECT_FALSE(animation.isEditingAnimationClip);
    EXPECT_FLOAT_EQ(baseX(), 1) << "the object's own keys are back";
    EXPECT_FLOAT_EQ(ClipAt(1).node_dict.begin()->second.curves.begin()->second.keyMap.at(0).value(), 8);
}

// A scene saved while a clip is edited keeps the clip as it showed, and leaves the object's own keys as they were.
TEST_F(Timeline, ASceneSavedWhileAClipIsEditedKeepsTheClipAsItShowed) {
    Add(Animation("a", 0, 2));
    KeyClip(1, {{0, 5}, {48, 5}});
    Operate(Op::Edit, 1);
    AnimCom::Seek(0);
    Prop().SetLocalPosition({7, 0, 0});
    AnimCom::CheckAnimation(Prop())->KeyObj(0, Prop(), 0, ANIM_CHANEL::localPositionX);
    ASSERT_FLOAT_EQ(XAt(0), 7);

    SaveAndReload();
    prop = Find(kProp);
    timeline = TimeLineCom::Get();
    EXPECT_FLOAT_EQ(XAt(0), 7) << "the clip as it showed";
    EXPECT_FLOAT_EQ(XAt(48), 5);
    AnimationNode* own = AnimCom::CheckAnimation(Prop())->GetNode(0, Prop());
    const AnimationCurveData* x = own ? own->GetCurveData("localPosition.x") : nullptr;
    EXPECT_TRUE(!x || x->IsEmpty()) << "the prop has no keys of its own";
}

// While a clip is edited, the base layer holds the clip's own keys: it is what the clip gives, not a layer on top.
TEST_F(Timeline, AClipShowsTheSamePoseBetweenItsKeysWhileItIsEdited) {
    Add(Animation("a", 0, 2));
    KeyClip(1, {{0, 0}, {12, -1}, {24, -2}});
    const float played = XAt(18);
    Operate(Op::Edit, 1);
    EXPECT_NEAR(XAt(18), played, 1e-5f);
    Operate(Op::EndEdit);
    EXPECT_NEAR(XAt(18), played, 1e-5f);
}

// A key undo puts back the keys it was taken of: the object's own, or those of the clip edit that it was taken in.
TEST_F(Timeline, AKeyStepOfAClipEditNeverLandsOnTheObjectsOwnKeys) {
    Add(Animation("a", 0, 2));
    KeyClip(1, {{0, 5}});
    AnimCom& animation = *ClipAt(1).animCom;
    const auto ownX = [&]() -> float {
        const AnimationCurveData* curve = animation.GetNode(0, Prop())->GetCurveData("localPosition.x");
        return curve && !curve->IsEmpty() ? curve->keyMap.begin()->second.value() : NAN;
    };
    const auto clipX = [&] {
        return ClipAt(1).node_dict.begin()->second.curves.find("localPosition.x")->second.keyMap.at(0).value();
    };
    Prop().SetLocalPosition({1, 0, 0});
    animation.KeyObj(0, Prop(), 0, ANIM_CHANEL::localPositionX);

    Operate(Op::Edit, 1);
    AnimCom::Seek(0);
    Prop().SetLocalPosition({7, 0, 0});
    Send<pb::AnimationKeyOperation>(R"({"index": 5, "type": "Add", "neetToSaveUndo": true})");
    Operate(Op::EndEdit);
    ASSERT_FLOAT_EQ(clipX(), 7);
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_FLOAT_EQ(ownX(), 1) << "the object keeps its own keys";
    EXPECT_FLOAT_EQ(clipX(), 7);
}

// Editing a clip selects the object that it moves; a sound track's number is no object.
TEST_F(Timeline, EditingAClipSelectsItsObjectButASoundSelectsNone) {
    const auto selected = [] { return World::Com<ObjSelectCom>()->selectTranList.size(); };
    pb::AudioClipExt sound;
    sound.set_clippath(DataPath("missing.wav"));
    Add(Clip("voice", 0, 5, sound), pb::SoundTrack, kProp);
    Operate(Op::Edit, 1, {}, pb::SoundTrack, kProp);
    EXPECT_EQ(selected(), 0u);
    Operate(Op::EndEdit);

    Add(Animation("a", 0, 2));
    Operate(Op::Edit, 1);
    EXPECT_EQ(selected(), 1u);
}

TEST_F(Timeline, ASecondEditEndsTheFirst) {
    Add(Animation("a", 0, 2));
    Add(Animation("b", 2, 4));
    KeyClip(1, {{0, 5}});
    KeyClip(2, {{0, 6}});
    AnimCom& animation = *ClipAt(1).animCom;
    Operate(Op::Edit, 1);
    Prop().SetLocalPosition({3, 0, 0});
    animation.KeyObj(0, Prop(), 0, ANIM_CHANEL::localPositionX);
    Operate(Op::Edit, 2);
    EXPECT_TRUE(animation.isEditingAnimationClip);
    EXPECT_FLOAT_EQ(ClipAt(1).node_dict.begin()->second.curves.begin()->second.keyMap.at(0).value(), 3);
    Operate(Op::EndEdit);
    EXPECT_FLOAT_EQ(ClipAt(2).node_dict.begin()->second.curves.begin()->second.keyMap.at(0).value(), 6);
}

TEST_F(Timeline, DeletingAnObjectRemovesExactlyItsOwnTracks) {
    Add(Animation("a", 0, 2));
    pb::FaceDriveExt face;
    Add(Clip("face", 0, 2, face), pb::FaceDriveTrack);
    pb::AudioClipExt sound;
    sound.set_clippath(DataPath("missing.wav"));
    Add(Clip("voice", 0, 5, sound), pb::SoundTrack, kProp);
    EXPECT_THAT(timeline->groupInfos[1].membertracksindex(), ElementsAre(0, 1));

    timeline->CheckDeleteObject(kProp);
    EXPECT_FALSE(timeline->HasTrack(kProp, pb::AnimationTrack));
    EXPECT_FALSE(timeline->HasTrack(kProp, pb::FaceDriveTrack));
    EXPECT_TRUE(timeline->HasTrack(kProp, pb::SoundTrack));
    EXPECT_THAT(timeline->groupInfos[1].membertracksindex(), ElementsAre());
}

TEST_F(Timeline, ANewTrackNeverTakesTheIndexOfATrackStillThere) {
    const Ref<ArchiveBase> second = AddProp();
    Add(Animation("a", 0, 2));
    Add(Animation("b", 0, 2), pb::AnimationTrack, second->index);
    timeline->RemoveTrack(kProp, pb::AnimationTrack);
    pb::FaceDriveExt face;
    Add(Clip("face", 0, 2, face), pb::FaceDriveTrack);

    const int kept = timeline->GetTrackData(second->index, pb::AnimationTrack)->trackindex();
    const int added = timeline->GetTrackData(kProp, pb::FaceDriveTrack)->trackindex();
    EXPECT_NE(added, kept);
    EXPECT_THAT(timeline->groupInfos[1].membertracksindex(), UnorderedElementsAre(kept, added));
}

TEST_F(Timeline, AFaceClipLastsFromItsFirstKeyToItsLastInFractionsOfASecond) {
    pb::FaceDriveExt ext;
    ext.mutable_faceanim()->set_relatepath("root");
    pb::KuvoCurve& curve = *ext.mutable_faceanim()->add_curve();
    curve.set_channelname("set_blendshape_value");
    curve.set_keypath("mouth_a");
    for (const auto& [frame, value] : {std::pair{10, 0.f}, {110, 100.f}}) {
        pb::KuvoKeyframe& key = *curve.add_framelist();
        key.set_time(static_cast<float>(frame) / 24);
        key.set_value(value);
    }
    Add(Clip("face", 1, 0, ext), pb::FaceDriveTrack);
    ASSERT_EQ(Clips(pb::FaceDriveTrack).size(), 1u);
    EXPECT_FLOAT_EQ(std::get<3>(Clips(pb::FaceDriveTrack)[0]), 1 + 100.f / 24);

    // The face is read at the time into the clip, and saved back as it came.
    timeline->Evaluate(24 + 60);
    const std::optional<ClipFrameData> data = timeline->GetCurrentFaceDriveData(kProp);
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->datas.at("mouth_a").value, 50);
    SaveAndReload();
    timeline = TimeLineCom::Get();
    timeline->Evaluate(24 + 60);
    ASSERT_TRUE(timeline->GetCurrentFaceDriveData(kProp)) << "a reloaded face track is bound again";

    // Moved without an end, it keeps its face and its length.
    pb::KuvoTimeLineClip moved;
    moved.set_clipname("face");
    moved.set_begin(3);
    Operate(Op::Set, 1, moved, pb::FaceDriveTrack, kProp, "Time");
    EXPECT_THAT(Clips(pb::FaceDriveTrack), ElementsAre(std::tuple{1, "face", 3.f, 3 + 100.f / 24}));
}

TEST_F(Timeline, OfTwoOverlappingFaceClipsTheFirstGivesTheFace) {
    const auto face = [](float value) {
        pb::FaceDriveExt ext;
        pb::KuvoCurve& curve = *ext.mutable_faceanim()->add_curve();
        curve.set_keypath("mouth_a");
        for (const float time : {0.f, 2.f}) {
            pb::KuvoKeyframe& key = *curve.add_framelist();
            key.set_time(time);
            key.set_value(value);
        }
        return ext;
    };
    Add(Clip("first", 1, 3, face(20)), pb::FaceDriveTrack);
    Add(Clip("second", 0, 4, face(70)), pb::FaceDriveTrack);
    ASSERT_EQ(Clips(pb::FaceDriveTrack).size(), 2u);
    const auto mouthAt = [&](int frame) {
        timeline->Evaluate(frame);
        const std::optional<ClipFrameData> data = timeline->GetCurrentFaceDriveData(kProp);
        return data ? data->datas.at("mouth_a").value : -1;
    };
    EXPECT_FLOAT_EQ(mouthAt(12), 70) << "before the first begins";
    EXPECT_FLOAT_EQ(mouthAt(48), 20) << "where both run";
    EXPECT_FLOAT_EQ(mouthAt(84), 70) << "after the first ends";
}

TEST_F(Timeline, SavedClipsKeepTheirRootModeBoundActorsAndMissingFiles) {
    pb::AnimationClipExt ext;
    ext.set_clippath(DataPath("gone.bytes"));
    Add(Clip("a", 0, 2, ext));
    SetMode(1, pb::AnimationClipExt::None);
    pb::AudioClipExt sound;
    sound.set_clippath(DataPath("missing.wav"));
    sound.add_bindingindex(7);
    sound.add_bindingindex(8);
    Add(Clip("voice", 0, 5, sound), pb::SoundTrack, -1);
    TakeErrors();

    SaveAndReload();
    TakeErrors();
    timeline = TimeLineCom::Get();
    const pb::KuvoTimeLineTrack track = *timeline->GetTrackData(kProp, pb::AnimationTrack);
    const auto clip = Unpack<pb::AnimationClipExt>(MapAt(track.clips(), 1).clipdata());
    EXPECT_EQ(clip.mode(), pb::AnimationClipExt::None);
    EXPECT_EQ(clip.clippath(), DataPath("gone.bytes"));
    EXPECT_EQ(clip.types_size(), 9);
    const auto voice =
        Unpack<pb::AudioClipExt>(MapAt(timeline->GetTrackData(-1, pb::SoundTrack)->clips(), 1).clipdata());
    EXPECT_THAT(voice.bindingindex(), ElementsAre(7, 8));
    EXPECT_EQ(voice.clippath(), DataPath("missing.wav"));
    // A host's full change of the sound names no actors, and they stay bound to it.
    pb::AudioClipExt unnamed;
    unnamed.set_clippath(DataPath("missing.wav"));
    Operate(Op::Set, 1, Clip("voice", 1, 6, unnamed), pb::SoundTrack, -1);
    const auto changed =
        Unpack<pb::AudioClipExt>(MapAt(timeline->GetTrackData(-1, pb::SoundTrack)->clips(), 1).clipdata());
    EXPECT_THAT(changed.bindingindex(), ElementsAre(7, 8));
    EXPECT_THAT(Clips(pb::SoundTrack, -1), ElementsAre(std::tuple(1, "voice", 1.0f, 6.0f)));

    // A new clip starts in mode Hips whatever its message says.
    Add(Clip("b", 3, 4, clip));
    EXPECT_EQ(ClipAt(2).rootTransformMode, pb::AnimationClipExt::Hips);
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("gone.bytes")));
}

TEST_F(Timeline, TheOutlineIsTheSavedTimelineWithoutTheKeysOfItsAnimationClips) {
    Add(KeyedClip("a", 0, 2, {{0, 0}, {48, 1}}));
    pb::AudioClipExt sound;
    sound.set_clippath(DataPath("missing.wav"));
    Add(Clip("voice", 0, 5, sound), pb::SoundTrack, -1);
    TakeErrors();

    pb::SceneTimelineAsset expected = timeline->GetData();
    int keyed = 0;
    for (auto& owner : *expected.mutable_scenetracks()) {
        for (auto& track : *owner.mutable_value()->mutable_tracks()) {
            if (track.value().type() != pb::AnimationTrack) continue;
            for (auto& clip : *track.mutable_value()->mutable_clips()) {
                auto ext = Unpack<pb::AnimationClipExt>(clip.value().clipdata());
                keyed += ext.clipanim().node_data_size() > 0;
                ext.clear_clipanim();
                clip.mutable_value()->mutable_clipdata()->PackFrom(ext);
            }
        }
    }
    ASSERT_EQ(keyed, 1) << "the saved clip holds its keys";
    EXPECT_TRUE(MessagesEqual(timeline->GetOutline(), expected));
}

TEST_F(Timeline, ANewObjectGetsATrackOfItsModelsOwnClipsEndToEnd) {
    ClipPlayer& player = *Prop().GetObject().AddComponent<ClipPlayer>();
    for (const auto& [name, length] : {std::pair{"idle", 2.f}, {"wave", 1.f}, {"jump", 3.f}}) {
        const Shared<AnimationClip> clip = MakeShared<AnimationClip>();
        clip->SetCurve("", "localPosition.x", Curve{{0, 0}, {length, 1}});
        player.AddClip(clip, name);
    }
    ParticleEmitter& sparks = *SceneObject::Create("sparks", Prop())->AddComponent<ParticleEmitter>();
    sparks.settings.duration = 2;
    sparks.settings.lifetime = {0.5f, 1};
    timeline->CreateDefaultTrackForArchvieBase(*prop);
    EXPECT_EQ(timeline->GetTrackData(kProp, pb::AnimationTrack)->trackname(), prop->GetName());
    const auto clips = Clips();
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(std::get<1>(clips[3]), "sparks");
    const float expected[][2] = {{0, 2}, {2.1f, 3.1f}, {3.2f, 6.2f}, {0, 3}};
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_FLOAT_EQ(std::get<2>(clips[i]), expected[i][0]);
        EXPECT_FLOAT_EQ(std::get<3>(clips[i]), expected[i][1]);
    }
    // A built-in clip sent without an end takes its own length.
    pb::AnimationClipExt builtIn;
    builtIn.set_cliptype(pb::AnimationClipExt::Vexa);
    Add(Clip("jump", 10, 0, builtIn));
    EXPECT_FLOAT_EQ(std::get<3>(Clips().back()), 13);
    // So does a particle clip, from its system's run and the longest life of a particle.
    pb::AnimationClipExt effect;
    effect.set_cliptype(pb::AnimationClipExt::Particle);
    effect.set_playmode(pb::AnimationClipExt::Stop);
    Add(Clip("sparks", 1, 0, effect));
    EXPECT_FLOAT_EQ(std::get<3>(Clips().back()), 4);
    EXPECT_FALSE(sparks.settings.loop);
}

TEST_F(Timeline, ASoundPlaysInsideItsClipAndStopsWhenPlaybackLeavesOrDeletesIt) {
    const std::string path = DataPath("VOICE.MP3");  // A WAV by its content, whatever the name says.
    WriteSound(path);
    pb::AudioClipExt sound;
    sound.set_clippath(path);
    Add(Clip("voice", 1, 3, sound), pb::SoundTrack, -1);
    auto& clip = dynamic_cast<KuvoAudioBehaviour&>(*timeline->GetTrack(-1, pb::SoundTrack)->GetClip(1));
    RunUntil([&] { return clip.source && clip.source->clip; }, "the sound");
    EXPECT_FLOAT_EQ(clip.end, 3) << "a sound read after its clip was placed keeps the clip's span";
    EXPECT_FLOAT_EQ(clip.originDuration, 1);

    const Ref<AudioSource> source = clip.source;
    TimeLineCom::isPlaying() = true;
    AnimCom::Seek(30);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25, 1e-4);
    AnimCom::Seek(96);
    EXPECT_FALSE(source->IsPlaying()) << "playback has left the clip";
    AnimCom::Seek(30);
    EXPECT_TRUE(source->IsPlaying());
    Operate(Op::Delete, 1, {}, pb::SoundTrack, -1);
    EXPECT_TRUE(!source || !source->IsPlaying()) << "the deleted clip is silent";

    // Scrubbing sounds for a moment only.
    TimeLineCom::isPlaying() = false;
    Add(Clip("again", 1, 3, sound), pb::SoundTrack, -1);
    auto& again = dynamic_cast<KuvoAudioBehaviour&>(*timeline->GetTrack(-1, pb::SoundTrack)->GetClip(2));
    RunUntil([&] { return again.source && again.source->clip; }, "the sound");
    AnimCom::Seek(36);
    EXPECT_TRUE(again.source->IsPlaying());
    RunSeconds(0.3);
    EXPECT_FALSE(again.source->IsPlaying());
}

TEST_F(Timeline, ASoundPlacedWithoutAnEndLastsAsLongAsItsSoundOnceItIsRead) {
    const std::string path = DataPath("voice.wav");
    WriteSound(path);  // One second.
    pb::AudioClipExt sound;
    sound.set_clippath(path);
    Add(Clip("voice", 20, 0, sound), pb::SoundTrack, -1);
    auto& clip = dynamic_cast<KuvoAudioBehaviour&>(*timeline->GetTrack(-1, pb::SoundTrack)->GetClip(1));
    RunUntil([&] { return clip.source && clip.source->clip; }, "the sound");
    EXPECT_THAT(Clips(pb::SoundTrack, -1), ElementsAre(std::tuple{1, "voice", 20.f, 21.f}));
    EXPECT_EQ(KuvoLab::AnimModel::Instance().animEndFrame, 504) << "the timeline reaches the sound's end";
    TimeLineCom::isPlaying() = true;
    AnimCom::Seek(492);  // Half a second in.
    EXPECT_TRUE(clip.source->IsPlaying());
    EXPECT_NEAR(clip.source->Time(), 0.5, 1e-4);
    TimeLineCom::isPlaying() = false;
}

TEST_F(Timeline, TwoSoundsScrubbedTogetherBothFallSilentOnceThePlayheadRests) {
    // A song and a voice over it, whose sounds are read in the same frame, as when a scene opens.
    const std::string path = DataPath("voice.wav");
    WriteSound(path);
    pb::AudioClipExt sound;
    sound.set_clippath(path);
    Add(Clip("song", 1, 2, sound), pb::SoundTrack, -1);
    Add(Clip("voice", 1, 2, sound), pb::SoundTrack, -1);
    TimeLineTrackNode& track = *timeline->GetTrack(-1, pb::SoundTrack);
    auto& song = dynamic_cast<KuvoAudioBehaviour&>(*track.GetClip(1));
    auto& voice = dynamic_cast<KuvoAudioBehaviour&>(*track.GetClip(2));
    RunUntil([&] { return song.source && song.source->clip && voice.source && voice.source->clip; }, "the sounds");
    TimeLineCom::isPlaying() = false;
    AnimCom::Seek(36);
    EXPECT_TRUE(song.source->IsPlaying());
    EXPECT_TRUE(voice.source->IsPlaying());
    RunSeconds(0.3);
    EXPECT_FALSE(song.source->IsPlaying());
    EXPECT_FALSE(voice.source->IsPlaying());
}

// The end of a sound clip drawn in cuts the sound short there, and the cut stays with the saved scene; a change of its
// start moves it whole, as a sound always starts from its own beginning.
TEST_F(Timeline, ASoundCutShortAtItsEndFallsSilentThereAndStaysCut) {
    const std::string path = DataPath("voice.wav");
    WriteSound(path);  // One second.
    pb::AudioClipExt sound;
    sound.set_clippath(path);
    Add(Clip("voice", 1, 2, sound), pb::SoundTrack, -1);
    const auto voice = [&]() -> KuvoAudioBehaviour& {
        auto& clip = dynamic_cast<KuvoAudioBehaviour&>(*timeline->GetTrack(-1, pb::SoundTrack)->GetClip(1));
        RunUntil([&] { return clip.source && clip.source->clip; }, "the sound");
        return clip;
    };
    voice();
    Operate(Op::Set, 1, Clip("voice", 1, 1.5f, sound), pb::SoundTrack, -1, "Time");
    EXPECT_THAT(Clips(pb::SoundTrack, -1), ElementsAre(std::tuple{1, "voice", 1.f, 1.5f}));

    SaveAndReload();
    timeline = TimeLineCom::Get();
    const Ref<AudioSource> source = voice().source;
    EXPECT_THAT(Clips(pb::SoundTrack, -1), ElementsAre(std::tuple{1, "voice", 1.f, 1.5f}));
    TimeLineCom::isPlaying() = true;
    AnimCom::Seek(30);
    EXPECT_TRUE(source->IsPlaying());
    AnimCom::Seek(42);
    EXPECT_FALSE(source->IsPlaying()) << "past the cut";
    TimeLineCom::isPlaying() = false;

    Operate(Op::Set, 1, Clip("voice", 2, 2.5f, sound), pb::SoundTrack, -1, "Time");
    Operate(Op::Set, 1, Clip("voice", 3, 3.2f, sound), pb::SoundTrack, -1, "Time");
    EXPECT_THAT(Clips(pb::SoundTrack, -1), ElementsAre(std::tuple{1, "voice", 3.f, 3.5f}));
}

TEST_F(Timeline, KeysTurnedIntoAClipPlayTheSameBeforeAndAfterReloading) {
    for (const bool isAutoClip : {false, true}) {
        SCOPED_TRACE(isAutoClip);
        NewScene();
        prop = AddProp();
        timeline = TimeLineCom::Get();
        PreferenceSettingCom::Values().isAutoClip = isAutoClip;
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(Prop());
        for (const auto& [frame, x] : {std::pair{12, 0.f}, {36, 4.f}}) {
            Prop().SetLocalPosition({x, 0, 0});
            animation->KeyObj(0, Prop(), frame, ANIM_CHANEL::localPositionX);
        }
        EXPECT_FLOAT_EQ(XAt(24), 2);
        const std::optional<pb::KuvoTimeLineClip> clip = animation->CovertToClip();
        ASSERT_TRUE(clip);
        EXPECT_FALSE(animation->CoverDriveToClip()) << "no face keys, no face clip";
        timeline->AddTrack(kProp, "AnimationTrack", pb::AnimationTrack);
        EXPECT_EQ(timeline->AddClip(kProp, pb::AnimationTrack, *clip), 1);
        animation->DeleteAnim();
        EXPECT_THAT(Clips(), ElementsAre(std::tuple{1, "frame_to_clip", 0.5f, 1.5f}));
        EXPECT_FALSE(timeline->HasTrack(kProp, pb::FaceDriveTrack));
        EXPECT_FLOAT_EQ(XAt(24), 2);
        SaveAndReload();
        prop = Find(kProp);
        timeline = TimeLineCom::Get();
        EXPECT_FLOAT_EQ(XAt(24), 2);
    }
}

TEST_F(Timeline, TheHalvesOfASplitClipPoseAsTheWholeDidWithItsSettings) {
    Add(Animation("a", 0, 2));
    KeyClip(1, {{0, 0}, {48, 4}});
    SetMode(1, pb::AnimationClipExt::None);
    pb::AnimationClipExt settings;
    settings.add_types(pb::AnimationClipExt::PositionY);
    settings.add_banbodyparts(pb::AnimationClipExt::Head);
    Operate(Op::Set, 1, Clip("", 0, 0, settings), pb::AnimationTrack, kProp, "RootTransFormType");
    Operate(Op::Set, 1, Clip("", 0, 0, settings), pb::AnimationTrack, kProp, "AnimationBanPart");
    const float whole[] = {XAt(12), XAt(24), XAt(36)};
    AnimCom::Seek(24);
    Operate(Op::Split, 1);
    EXPECT_FLOAT_EQ(XAt(12), whole[0]);
    EXPECT_FLOAT_EQ(XAt(24), whole[1]);
    EXPECT_FLOAT_EQ(XAt(36), whole[2]);
    const pb::KuvoTimeLineTrack track = *timeline->GetTrackData(kProp, pb::AnimationTrack);
    for (const int half : {2, 3}) {
        const auto ext = Unpack<pb::AnimationClipExt>(MapAt(track.clips(), half).clipdata());
        EXPECT_EQ(ext.mode(), pb::AnimationClipExt::None) << half;
        EXPECT_THAT(ext.types(), ElementsAre(pb::AnimationClipExt::PositionY)) << half;
        EXPECT_THAT(ext.banbodyparts(), ElementsAre(pb::AnimationClipExt::Head)) << half;
    }
}

// A clip drawn out on the timeline shows its own frames at times that fall between the timeline's: its halves must go
// on counting them as the whole did.
TEST_F(Timeline, TheHalvesOfAClipDrawnOutOnTheTimelinePoseAsTheWholeDid) {
    Add(KeyedClip("a", 0, 2, {{0, 0}, {20, 3}, {48, 4}}));
    Operate(Op::Set, 1, Animation("", 0, 2.9f), pb::AnimationTrack, kProp, "Time");
    SetMode(1, pb::AnimationClipExt::None);
    std::vector<float> whole;
    for (int frame = 0; frame <= 72; ++frame) whole.push_back(XAt(static_cast<float>(frame)));

    for (const float at : {37.f, 50.f}) {
        AnimCom::Seek(at);
        const int last = std::get<0>(Clips().back());
        Operate(Op::Split, last);
        const auto clips = Clips();
        ASSERT_EQ(clips.size(), at == 37 ? 2u : 3u) << "cut at " << at;
        // The cut stays within a frame of the playhead, and the halves still meet.
        const float cut = std::get<3>(clips[clips.size() - 2]);
        EXPECT_NEAR(cut, at / 24, 1.45f / 24) << "cut at " << at;
        EXPECT_EQ(std::get<2>(clips.back()), cut);
        for (int frame = 0; frame <= 72; ++frame) {
            EXPECT_FLOAT_EQ(XAt(static_cast<float>(frame)), whole[frame]) << "frame " << frame << ", cut at " << at;
        }
    }
}

// A motion may hold still before its first key and after its last: cut there, each half still shows the pose held.
TEST_F(Timeline, TheHalvesOfAClipCutWhereItHoldsStillPoseAsTheWholeDid) {
    const struct {
        const char* where;
        std::initializer_list<std::pair<int, float>> keys;
        float cut;
    } cases[] = {
        {"after its last key", {{0, 0}, {24, 2}}, 48},
        {"before its first key", {{48, 1}, {72, 2}}, 24},
    };
    constexpr int frames[] = {5, 30, 60, 90};
    for (const auto& [where, keys, cut] : cases) {
        for (const auto mode : {pb::AnimationClipExt::None, pb::AnimationClipExt::Hips}) {
            for (const auto& clip : Clips()) Operate(Op::Delete, std::get<0>(clip));
            // Four seconds of motion, keyed over one of them.
            Add(KeyedClip("a", 0, 4, keys));
            const int whole = std::get<0>(Clips().back());
            SetMode(whole, mode);
            const std::vector<Shown> before = ShownAt(frames);
            AnimCom::Seek(cut);
            Operate(Op::Split, whole);
            ASSERT_EQ(Clips().size(), 2u) << where;
            SCOPED_TRACE(testing::Message() << "cut " << where << " in mode " << mode);
            ExpectShownAgain(frames, before);
        }
    }
}

// Turning a clip into keys keeps the motion where the timeline played it: from the clip's start, and at its pace.
TEST_F(Timeline, AClipTurnedIntoKeysPlaysWhereAndAsFastAsItDid) {
    const struct {
        float end;
        std::vector<int> keyedFrames;
    } cases[] = {
        {3, {24, 44, 72}},  // At its own pace, a second in: its keys move along whole.
        {5.5f, {}},         // Drawn out to more than twice its length: keyed on every frame of its span.
    };
    for (const auto& [end, keyedFrames] : cases) {
        // A prop of its own each time, as the keys that a clip turns into take the place of the object's keys.
        const Ref<ArchiveBase> object = AddProp();
        Transform& moved = object->GetTransform();
        const auto xAt = [&](int frame) {
            AnimCom::Seek(static_cast<float>(frame));
            return moved.LocalPosition().x;
        };
        Add(KeyedClip("a", 1, 3, {{0, 0}, {20, 3}, {48, 4}}), pb::AnimationTrack, object->index);
        Operate(Op::Set, 1, Animation("", 1, end), pb::AnimationTrack, object->index, "Time");
        pb::AnimationClipExt none;
        none.set_mode(pb::AnimationClipExt::None);
        Operate(Op::Set, 1, Clip("", 0, 0, none), pb::AnimationTrack, object->index, "RootTransFormMode");
        std::vector<float> shown;
        for (int frame = 0; frame <= 150; ++frame) shown.push_back(xAt(frame));

        Operate(Op::AnimationClipToFrame, 1, {}, pb::AnimationTrack, object->index);
        ASSERT_TRUE(Clips(pb::AnimationTrack, object->index).empty());
        for (int frame = 0; frame <= 150; ++frame) {
            ASSERT_NEAR(xAt(frame), shown[frame], 1e-4f) << "frame " << frame << ", end " << end;
        }
        const AnimationCurveData& keys =
            *AnimCom::CheckAnimation(moved)->GetNode(0, moved)->GetCurveData("localPosition.x");
        std::vector<int> frames;
        for (const auto& [frame, key] : keys.keyMap) frames.push_back(frame);
        if (!keyedFrames.empty()) {
            EXPECT_EQ(frames, keyedFrames);
        } else {
            EXPECT_EQ(frames.size(), 132u - 24 + 1) << "frames 24 to 132";
        }
    }

    // Drawn out past what can be keyed, it stays a clip.
    Add(KeyedClip("long", 0, 2, {{0, 0}, {48, 4}}));
    Operate(Op::Set, 1, Animation("", 0, 3000), pb::AnimationTrack, kProp, "Time");
    Operate(Op::AnimationClipToFrame, 1);
    EXPECT_THAT(Clips(), ElementsAre(std::tuple{1, "long", 0.f, 3000.f}));
    EXPECT_THAT(TakeErrors(), Contains(HasSubstr("more than the 54000 that can be keyed")));
}

// A clip that carries on from the one before it, in the prop's one root mode, turns into keys where it played: on from
// where the walk before it left the prop, not back at its own start.
TEST_F(Timeline, AClipThatCarriesOnTurnsIntoKeysWhereItPlayed) {
    Add(Animation("walk", 0, 1));
    Add(Animation("more", 1, 2));
    KeyClip(1, {{0, 0}, {24, 2}});
    KeyClip(2, {{0, 0}, {24, 2}});
    SetMode(2, pb::AnimationClipExt::Hips);
    ASSERT_FLOAT_EQ(XAt(36), 3);
    Operate(Op::AnimationClipToFrame, 2);
    Operate(Op::Delete, 1);
    ASSERT_TRUE(Clips().empty());
    for (const auto& [frame, x] : {std::pair{24, 2.0f}, {36, 3.0f}, {48, 4.0f}, {60, 4.0f}}) {
        EXPECT_NEAR(XAt(static_cast<float>(frame)), x, 1e-4f) << "frame " << frame;
    }
}

TEST_F(Timeline, AClipWithoutKeysOfItsOwnStaysAClipAndTheObjectKeepsItsKeys) {
    // A built-in clip of the prop's model, and its particle effect, which hold no keys.
    ClipPlayer& player = *Prop().GetObject().AddComponent<ClipPlayer>();
    const Shared<AnimationClip> wave = MakeShared<AnimationClip>();
    wave->SetCurve("", "localPosition.y", Curve{{0, 0}, {1, 1}});
    player.AddClip(wave, "wave");
    ParticleEmitter& sparks = *SceneObject::Create("sparks", Prop())->AddComponent<ParticleEmitter>();
    sparks.settings.duration = 1;
    // The prop's own keys: x from 0 to 4 over two seconds.
    Add(KeyedClip("keys", 0, 2, {{0, 0}, {48, 4}}));
    Operate(Op::AnimationClipToFrame, 1);
    ASSERT_TRUE(Clips().empty());
    pb::AnimationClipExt builtIn, effect;
    builtIn.set_cliptype(pb::AnimationClipExt::Vexa);
    effect.set_cliptype(pb::AnimationClipExt::Particle);
    Add(Clip("wave", 3, 4, builtIn));
    Add(Clip("sparks", 5, 6, effect));

    Operate(Op::AnimationClipToFrame, 2);
    Operate(Op::AnimationClipToFrame, 3);
    EXPECT_THAT(Clips(), ElementsAre(std::tuple{2, "wave", 3.f, 4.f}, std::tuple{3, "sparks", 5.f, 6.f}));
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("no keys of its own"), HasSubstr("no keys of its own")));
    AnimationNode* own = AnimCom::CheckAnimation(Prop())->GetNode(0, Prop());
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetCurveData("localPosition.x"), nullptr);
    EXPECT_EQ(own->GetCurveData("localPosition.x")->keyMap.size(), 2u);
    EXPECT_NEAR(XAt(24), 2, 1e-4f);
}

TEST_F(Timeline, TheBakeKeysAConstrainedPropFrameByFrameAndDropsItsConstraint) {
    UsePlayRange(0, 48);

    // The prop follows a leader that moves one unit every 12 frames.
    const Ref<ArchiveBase> leader = AddProp("pro_box", {2, 0, 0});
    for (const auto& [frame, x] : {std::pair{0, 0.f}, {48, 4.f}}) {
        AnimCom::Seek(static_cast<float>(frame));
        pb::EditChannelBoxNode move;
        move.set_opertype(pb::EditChannelBoxNode::SetCurValue);
        move.set_caxis(pb::MoveX);
        move.set_optvalue(x);
        move.set_optindex(leader->index);
        Send(move);
        pb::AnimationKeyOperation key;
        key.set_index(leader->index);
        key.set_channel("localPosition.x");
        Send(key);
    }
    pb::AnimationKeyOperation linear;
    linear.set_index(leader->index);
    linear.set_channel("localPosition.x");
    linear.set_type(pb::AnimationKeyOperation::LINEAR);
    linear.set_endframe(48);
    Send(linear);
    AnimCom::Seek(0);  // Where both stand at 0, so that the constraint keeps no offset.
    pb::EditConstraintNode follow;
    follow.set_opertype(pb::EditConstraintNode::AddSlider);
    follow.set_targetindex(kProp);
    follow.set_csttype(pb::CstPos);
    follow.mutable_node()->set_ison(true);
    follow.mutable_node()->set_allweight(100);
    pb::ConstraintSlider& slider = *follow.mutable_node()->add_sliders();
    slider.set_cstindex(leader->index);
    slider.set_value(100);
    Send(follow);
    ASSERT_TRUE(World::Com<ConstraintCom>()->HasConstraint(*prop));
    // The scene's light brightens from 30 to 70 over the first second, keyed as the host keys it.
    pb::LightNode& light = Find<ArchiveLight>(3)->curNode();
    for (const auto& [frame, intensity] : {std::pair{0, 30.f}, {24, 70.f}}) {
        AnimCom::Seek(static_cast<float>(frame));
        light.set_intensity(intensity);
        pb::AnimationKeyOperation key;
        key.set_index(3);
        key.set_channel("light_intensity");
        Send(key);
    }
    constexpr int kFrames[] = {0, 12, 24, 47};
    const auto intensities = [&] {
        std::vector<float> seen;
        for (const int frame : kFrames) {
            AnimCom::Seek(static_cast<float>(frame));
            seen.push_back(Find<ArchiveLight>(3)->curNode().intensity());
        }
        return seen;
    };
    const std::vector<float> before = intensities();
    ASSERT_FLOAT_EQ(before[1], 50);
    World::Com<ObjSelectCom>()->selectTranList.clear();

    pb::TimelineAssetOperation bake;
    bake.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
    Send(bake);
    EXPECT_TRUE(timeline->IsBaking());
    RunFrames(48);
    EXPECT_TRUE(timeline->IsBaking()) << "one frame of the timeline per frame, and one more";
    for (int frame = 0; frame < 2 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking()) << "the play range is baked, not the whole timeline";
    EXPECT_FALSE(World::Com<ConstraintCom>()->HasConstraint(*prop));

    // In the frame that ends the bake, the prop's motion stands on its track as one clip, keyed at every frame where
    // the leader took it.
    const std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(kProp, pb::AnimationTrack);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->clips_size(), 1);
    const pb::KuvoTimeLineClip& clip = track->clips(0).value();
    EXPECT_FLOAT_EQ(clip.begin(), 0);
    EXPECT_FLOAT_EQ(clip.end(), 2) << "the stop frame, which playback shows, is baked too";
    const pb::AnimationClipExt ext = Unpack<pb::AnimationClipExt>(clip.clipdata());
    const pb::KuvoAnim& keys = ext.clipanim();
    ASSERT_EQ(keys.node_data_size(), 1);
    EXPECT_EQ(keys.node_data(0).relatepath(), "root");
    bool sawX = false;
    for (const pb::KuvoCurve& curve : keys.node_data(0).curve()) {
        ASSERT_EQ(curve.framelist_size(), 49) << curve.keypath();
        for (int frame = 0; frame <= 48; ++frame) {
            EXPECT_FLOAT_EQ(curve.framelist(frame).time(), frame / 24.f) << curve.keypath() << " " << frame;
            if (curve.keypath() == "localPosition.x") {
                EXPECT_NEAR(curve.framelist(frame).value(), frame / 12.f, 1e-4f) << "frame " << frame;
            }
        }
        sawX |= curve.keypath() == "localPosition.x";
    }
    EXPECT_TRUE(sawX);
    EXPECT_NEAR(XAt(30), 2.5f, 1e-4f) << "the clip plays the leader's path without the constraint";
    EXPECT_NEAR(XAt(48), 4, 1e-4f) << "the pose keyed at the stop frame stays";
    const std::vector<float> after = intensities();
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-3f) << "frame " << kFrames[i];
}

// The bake poses every frame of the range in turn; when it is done, the frame that the user was at is shown again,
// posed by the baked keys, and keys go there.
TEST_F(Timeline, ABakeShowsTheUsersFrameAgainWhenItIsDone) {
    UsePlayRange(0, 24);
    Add(KeyedClip("walk", 0, 1, {{0, 0}, {24, 2}}));
    const float atTen = XAt(10);
    World::Com<ObjSelectCom>()->selectTranList.clear();
    Send<pb::TimelineAssetOperation>(R"({"operType": "BakeAllAnimInScene"})");
    for (int frame = 0; frame < 30 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());
    RunFrames();
    EXPECT_EQ(KuvoLab::AnimModel::Instance().TimeLine_Frame, 10);
    EXPECT_NEAR(Prop().LocalPosition().x, atTen, 1e-3f);
}

// A hidden display layer switches its members off, which is no visibility of their own: a bake meanwhile keys the
// prop as shown, so that it comes back with its layer, and its keys do not show it while the layer hides it.
TEST_F(Timeline, ABakeUnderAHiddenDisplayLayerKeysThePropAsItsOwnSwitchHasIt) {
    UsePlayRange(0, 24);
    Add(KeyedClip("walk", 0, 1, {{0, 0}, {24, 2}}));
    Send<pb::SelectObject>(R"({"object": 5})");
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": false})");
    Send<pb::UnSelectObject>(R"({"object": -1})");
    ASSERT_FALSE(prop->GetObject().IsActive());
    // A key of the whole prop meanwhile holds it as shown, too.
    for (const char* channel : {"m_Enabled", ""}) {
        AnimCom::Seek(40);
        pb::AnimationKeyOperation key;
        key.set_index(kProp);
        key.set_channel(channel);
        Send(key);
        AnimationNode* own = AnimCom::CheckAnimation(Prop())->GetNode(0, Prop());
        ASSERT_TRUE(own && own->GetCurveData("m_Enabled"));
        EXPECT_EQ(own->GetCurveData("m_Enabled")->keyMap.at(40).value(), 1) << channel;
        Send<pb::AnimationKeyOperation>(R"({"index": 5, "type": "Delete", "beginFrame": 40, "endFrame": 40})");
    }

    Send<pb::TimelineAssetOperation>(R"({"operType": "BakeAllAnimInScene"})");
    for (int frame = 0; frame < 30 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());
    ASSERT_THAT(Clips(), ElementsAre(testing::FieldsAre(testing::_, "frame_to_clip", 0.f, 1.f)));
    XAt(12);
    EXPECT_FALSE(prop->GetObject().IsActive()) << "the layer still hides it";

    Send<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": true})");
    EXPECT_NEAR(XAt(12), 1, 1e-3f);
    EXPECT_TRUE(prop->GetObject().IsActive()) << "the baked keys show it";
}

TEST_F(Timeline, ABakeOfAPlayingClipTakesItsPlaceSoTheMotionPlaysOnce) {
    UsePlayRange(0, 48);
    PreferenceSettingCom::Values().isAutoClip = true;
    // A dance of three seconds, of which the play range takes two, and a clip after it.
    Add(KeyedClip("dance", 0, 3, {{0, 0}, {72, 6}}));
    Add(KeyedClip("after", 0, 1, {{0, 9}, {24, 9}}));
    ASSERT_EQ(std::get<2>(Clips().back()), 3.f);
    std::vector<float> before;
    for (int frame = 0; frame <= 96; ++frame) before.push_back(XAt(static_cast<float>(frame)));
    World::Com<ObjSelectCom>()->selectTranList.clear();

    pb::TimelineAssetOperation bake;
    bake.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
    Send(bake);
    for (int frame = 0; frame < 52 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());

    // The baked clip stands on the frames it was taken from, in place of the dance's first two seconds; the rest of
    // the dance and the later clip stay where they were.
    std::vector<std::tuple<std::string, float, float>> spans;
    for (const auto& [index, name, begin, end] : Clips()) spans.emplace_back(name, begin, end);
    EXPECT_THAT(spans, UnorderedElementsAre(std::tuple{"frame_to_clip", 0.f, 2.f},
                                            std::tuple{"dance_2", 49.f / 24, 3.f}, std::tuple{"after", 3.f, 4.f}));
    for (int frame = 0; frame <= 48; ++frame) {
        EXPECT_NEAR(XAt(static_cast<float>(frame)), before[frame], 1e-3f) << frame;
    }
    // The clips after the range go on from where the baked keys leave the prop, though they were added before them:
    // within a frame's movement, as the frame after the stop frame begins what is left of the dance.
    for (int frame = 49; frame <= 96; frame += 8) {
        EXPECT_NEAR(XAt(static_cast<float>(frame)), before[frame], 0.15f) << frame;
    }
}

// The bake keys the object and its rig, not the parts of its model that the model's own clips move, such as a door's
// leaf: those clips stay on the track and go on moving them.
TEST_F(Timeline, ABakeLeavesTheModelsOwnClipsPlaying) {
    UsePlayRange(0, 48);
    const Ref<SceneObject> leaf = SceneObject::Create("leaf", Prop());
    ClipPlayer& player = *leaf->AddComponent<ClipPlayer>();
    const Shared<AnimationClip> open = MakeShared<AnimationClip>();
    open->SetCurve("", "localPosition.x", Curve{{0, 0}, {2, 1}});
    player.AddClip(open, "open");
    timeline->CreateDefaultTrackForArchvieBase(*prop);
    AnimCom::Seek(24);
    const float halfOpen = leaf->GetTransform().LocalPosition().x;
    ASSERT_GT(halfOpen, 0.1f);

    Send<pb::SelectObject>(R"({"object": 5})");
    pb::TimelineAssetOperation bake;
    bake.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
    Send(bake);
    for (int frame = 0; frame < 60 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());

    EXPECT_THAT(Clips(), Contains(std::tuple{1, "open", 0.f, 2.f}));
    AnimCom::Seek(0);
    AnimCom::Seek(24);
    EXPECT_NEAR(leaf->GetTransform().LocalPosition().x, halfOpen, 1e-4f);
}

// A model's own clip plays at its own pace wherever its ends are put, as one placed with both ends does, and as it does
// once the scene is opened again: drawn out, it holds its last pose.
TEST_F(Timeline, AModelsOwnClipDrawnOutKeepsItsPace) {
    const Ref<SceneObject> leaf = SceneObject::Create("leaf", Prop());
    ClipPlayer& player = *leaf->AddComponent<ClipPlayer>();
    const Shared<AnimationClip> open = MakeShared<AnimationClip>();
    open->SetCurve("", "localPosition.x", Curve{{0, 0}, {2, 1}});
    player.AddClip(open, "open");
    timeline->CreateDefaultTrackForArchvieBase(*prop);
    const auto leafAt = [&](int frame) {
        AnimCom::Seek(static_cast<float>(frame));
        return leaf->GetTransform().LocalPosition().x;
    };
    const float halfOpen = leafAt(24), wide = leafAt(48);
    ASSERT_GT(wide, halfOpen);
    Operate(Op::Set, 1, Animation("open", 0, 4), pb::AnimationTrack, kProp, "Time");
    EXPECT_NEAR(leafAt(24), halfOpen, 1e-4f);
    EXPECT_NEAR(leafAt(72), wide, 1e-4f);
    // The same clip placed with those ends.
    Operate(Op::Delete, 1);
    pb::AnimationClipExt builtIn;
    builtIn.set_cliptype(pb::AnimationClipExt::Vexa);
    Add(Clip("open", 0, 4, builtIn));
    EXPECT_NEAR(leafAt(24), halfOpen, 1e-4f);
    EXPECT_NEAR(leafAt(72), wide, 1e-4f);
}

// The bake keys the play range only: the prop's own keys before and after it stay, and the motion goes on into them
// as it did, so that nothing outside the range changes.
TEST_F(Timeline, ABakeOfThePlayRangeKeepsTheMotionBeforeAndAfterIt) {
    UsePlayRange(24, 48);
    for (const auto& [frame, x] : {std::pair{0, 0.f}, {96, 8.f}}) {
        AnimCom::Seek(static_cast<float>(frame));
        pb::EditChannelBoxNode move;
        move.set_opertype(pb::EditChannelBoxNode::SetCurValue);
        move.set_caxis(pb::MoveX);
        move.set_optvalue(x);
        move.set_optindex(kProp);
        Send(move);
        pb::AnimationKeyOperation key;
        key.set_index(kProp);
        key.set_channel("localPosition.x");
        Send(key);
    }
    constexpr int kFrames[] = {0, 6, 12, 24, 36, 48, 60, 72, 84, 96, 120};
    std::vector<float> before;
    for (const int frame : kFrames) before.push_back(XAt(static_cast<float>(frame)));
    // Eased from rest to rest: at frame 72, three quarters of the way in time, 27/32 of the way.
    ASSERT_FLOAT_EQ(before[7], 6.75f);
    World::Com<ObjSelectCom>()->selectTranList.clear();

    Send<pb::TimelineAssetOperation>(R"({"operType": "BakeAllAnimInScene"})");
    for (int frame = 0; frame < 30 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());
    ASSERT_THAT(Clips(), ElementsAre(testing::FieldsAre(testing::_, "frame_to_clip", 0.f, 4.f)));
    for (size_t i = 0; i < std::size(kFrames); ++i) {
        EXPECT_NEAR(XAt(static_cast<float>(kFrames[i])), before[i], 2e-3f) << "frame " << kFrames[i];
    }
}

// A bake that takes the place of the clip being edited ends the edit first, keeping it, as a second edit would.
TEST_F(Timeline, ABakeOverTheClipBeingEditedEndsTheEdit) {
    UsePlayRange(0, 48);
    Add(KeyedClip("dance", 0, 3, {{0, 0}, {72, 6}}));
    AnimCom& animation = *ClipAt(1).animCom;
    Operate(Op::Edit, 1);
    ASSERT_TRUE(animation.isEditingAnimationClip);
    AnimCom::Seek(0);
    Prop().SetLocalPosition({2, 0, 0});
    animation.KeyObj(0, Prop(), 0, ANIM_CHANEL::localPositionX);

    pb::TimelineAssetOperation bake;
    bake.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
    Send(bake);
    for (int frame = 0; frame < 52 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());

    EXPECT_EQ(timeline->editingClip, nullptr) << "the edited clip is gone";
    EXPECT_FALSE(animation.isEditingAnimationClip);
    // Edit commands that come later find no edit open.
    Operate(Op::Save);
    Operate(Op::EndEdit);
    EXPECT_NEAR(XAt(0), 2, 1e-4f) << "the baked keys hold the edit";
}

// While a clip is edited, the object shows that clip alone, counted from its own start: a bake keys what the timeline
// plays all the same, the clip where it lies on the track.
TEST_F(Timeline, ABakeKeysAClipBeingEditedWhereItPlays) {
    UsePlayRange(0, 96);
    Add(KeyedClip("dance", 1, 4, {{0, 0}, {72, 6}}));
    constexpr int kFrames[] = {24, 48, 72, 90};
    const std::vector<Shown> played = ShownAt(kFrames);
    Operate(Op::Edit, 1);
    pb::TimelineAssetOperation bake;
    bake.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
    Send(bake);
    for (int frame = 0; frame < 120 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());
    EXPECT_EQ(timeline->editingClip, nullptr);
    ExpectShownAgain(kFrames, played);
}

// A prop that swings through its rest angle is baked as one smooth turn, not as a leap from 0 to 359 degrees.
TEST_F(Timeline, ABakedTurnThroughZeroStaysContinuous) {
    UsePlayRange(0, 24);
    pb::AnimationClipExt ext;
    pb::KuvoAnim& anim = *ext.mutable_clipanim();
    anim.set_animname("swing");
    anim.set_totaltime(1);
    pb::KuvoTransform& root = *anim.add_node_data();
    root.set_relatepath("root");
    pb::KuvoCurve& turn = *root.add_curve();
    turn.set_keypath("localEulerAngles.y");
    turn.set_channelname("localEulerAnglesY");
    for (const auto& [frame, angle] : {std::pair{0, 10.f}, {24, -30.f}}) {
        pb::KuvoKeyframe& key = *turn.add_framelist();
        key.set_time(static_cast<float>(frame) / 24);
        key.set_value(angle);
    }
    Add(Clip("swing", 0, 1, ext));
    World::Com<ObjSelectCom>()->selectTranList.clear();

    pb::TimelineAssetOperation bake;
    bake.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
    Send(bake);
    for (int frame = 0; frame < 30 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());

    const std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(kProp, pb::AnimationTrack);
    // The baked keys take the place of the clip they were taken from.
    ASSERT_TRUE(track && track->clips_size() == 1) << "the bake alone";
    const pb::KuvoAnim keys = Unpack<pb::AnimationClipExt>(track->clips(0).value().clipdata()).clipanim();
    ASSERT_EQ(keys.node_data_size(), 1);
    const pb::KuvoCurve* baked = nullptr;
    for (const pb::KuvoCurve& curve : keys.node_data(0).curve()) {
        if (curve.keypath() == "localEulerAngles.y") baked = &curve;
    }
    ASSERT_TRUE(baked);
    ASSERT_EQ(baked->framelist_size(), 25);
    EXPECT_NEAR(baked->framelist(0).value(), 10, 0.01);
    EXPECT_NEAR(baked->framelist(24).value(), -30, 0.01) << "it ends below zero, as the clip does";
    for (int frame = 1; frame < baked->framelist_size(); ++frame) {
        EXPECT_LT(std::abs(baked->framelist(frame).value() - baked->framelist(frame - 1).value()), 5) << frame;
    }
}

// A whole turn about x: the engine reads the far side of a quarter turn as half turns about y and z. Baked keys that
// took that reading would leap by half turns from one frame to the next, and a stretched clip would play them as a
// spin; keys that took only its x would play a tip that comes back instead of the turn.
TEST_F(Timeline, ABakedTipPastAQuarterTurnStaysContinuous) {
    UsePlayRange(0, 48);
    Add(TurningClip("tip", {{0, 0}, {48, 0}}, {{'x', 0, 360}}));
    const auto turnAt = [&](int frame) {
        AnimCom::Seek(static_cast<float>(frame));
        return Prop().LocalRotation();
    };
    std::map<int, Quat> played;
    for (const int frame : {10, 20, 30, 40}) played[frame] = turnAt(frame);
    World::Com<ObjSelectCom>()->selectTranList.clear();
    pb::TimelineAssetOperation bake;
    bake.set_opertype(pb::TimelineAssetOperation::BakeAllAnimInScene);
    Send(bake);
    for (int frame = 0; frame < 60 && timeline->IsBaking(); ++frame) RunFrames();
    ASSERT_FALSE(timeline->IsBaking());
    // The baked keys play the turn that the clip played.
    for (const auto& [frame, turn] : played) EXPECT_NEAR(std::abs(Dot(turnAt(frame), turn)), 1, 1e-4) << frame;

    const std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(kProp, pb::AnimationTrack);
    ASSERT_TRUE(track && track->clips_size() == 1);
    const pb::KuvoAnim keys = Unpack<pb::AnimationClipExt>(track->clips(0).value().clipdata()).clipanim();
    ASSERT_EQ(keys.node_data_size(), 1);
    std::map<std::string, const pb::KuvoCurve*> angles;
    for (const pb::KuvoCurve& curve : keys.node_data(0).curve()) {
        if (curve.keypath().starts_with("localEulerAngles.")) angles[curve.keypath()] = &curve;
    }
    ASSERT_EQ(angles.size(), 3u);
    for (const auto& [name, curve] : angles) {
        ASSERT_EQ(curve->framelist_size(), 49) << name;
        for (int frame = 1; frame < curve->framelist_size(); ++frame) {
            EXPECT_LT(std::abs(curve->framelist(frame).value() - curve->framelist(frame - 1).value()), 20)
                << name << " from frame " << frame - 1 << " to " << frame;
        }
    }
    // Nearly a whole turn about x by the last frame, and none about the other two.
    EXPECT_GT(angles["localEulerAngles.x"]->framelist(47).value(), 340);
    for (const char* other : {"localEulerAngles.y", "localEulerAngles.z"}) {
        EXPECT_NEAR(std::remainder(angles[other]->framelist(47).value(), 360.0f), 0, 0.01) << other;
    }
}

TEST_F(Timeline, TheTimelineViewShowsTheLowestCameraThatItsClipsMove) {
    const auto shown = [&] {
        std::string last;
        for (const std::string& line : log.TakeLines()) {
            if (line.starts_with("正在播放")) last = line;
        }
        return last;
    };
    for (const int camera : {2, 1}) {
        Add(Animation("move", 0, 2), pb::AnimationTrack, camera);
        auto& clip = dynamic_cast<KuvoAnimationBehaviour&>(*timeline->GetTrack(camera, pb::AnimationTrack)->GetClip(1));
        Transform& transform = Find(camera)->GetTransform();
        std::optional<AnimationNode> node = clip.animCom->CreateNode(transform);
        node->Key(ANIM_CHANEL::localPositionX, "localPosition.x", "Transform", 1, 0, AnimTangentMode::AUTO);
        clip.node_dict.insert({transform, std::move(*node)});
        clip.originDuration = clip.duration;
    }
    const int first = Find<ArchiveCamera>(1)->cameraIndex, second = Find<ArchiveCamera>(2)->cameraIndex;
    ASSERT_LT(first, second);
    timeline->Evaluate(12);
    EXPECT_EQ(shown(), fmt::format("正在播放{}", first));
    Operate(Op::Delete, 1, {}, pb::AnimationTrack, 1);
    timeline->Evaluate(12);
    EXPECT_EQ(shown(), fmt::format("正在播放{}", second));
}

TEST_F(Timeline, ATrackBakesIntoOneKeyAFrameUnderEachCurvesOwnName) {
    Add(Animation("a", 10.f / 24, 50.f / 24));
    KuvoAnimationBehaviour& clip = ClipAt(1);
    std::optional<AnimationNode> node = clip.animCom->CreateNode(Prop());
    for (const auto& [key, value] :
         {std::pair{"set_blendshape_value&smile", 10.f}, {"set_blendshape_value&blink", 20.f}}) {
        node->Key(ANIM_CHANEL::set_blendshape_value, key, "float", value, 0, AnimTangentMode::AUTO);
    }
    clip.node_dict.insert({Prop(), std::move(*node)});
    clip.originDuration = clip.duration;

    const std::optional<NodeMap> baked = timeline->GetMixClipsData(kProp);
    ASSERT_TRUE(baked && baked->contains(Prop()));
    const AnimationNode& result = baked->at(Prop());
    ASSERT_EQ(result.curves.size(), 2u);
    for (const auto& [key, value] :
         {std::pair{"set_blendshape_value&smile", 10.f}, {"set_blendshape_value&blink", 20.f}}) {
        const auto curve = result.curves.find(key);
        ASSERT_NE(curve, result.curves.end()) << key;
        EXPECT_EQ(curve->second.keyMap.begin()->first, 10);
        EXPECT_EQ(curve->second.keyMap.rbegin()->first, 50);
        EXPECT_EQ(curve->second.keyMap.size(), 41u);
        EXPECT_FLOAT_EQ(curve->second.keyMap.at(30).value(), value);
    }
    EXPECT_EQ(timeline->GetMixFrameValue(kProp, 30, Prop(), "localPosition.x", 42), 42) << "no clip drives x";
}

}  // namespace
}  // namespace Kuvo3
