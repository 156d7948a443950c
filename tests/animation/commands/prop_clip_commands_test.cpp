/*
 * Sends requests to a prop as a host would, then checks the x position that comes back and the
 * keys and clips left behind. The helpers build on one another: a seek sets the current frame, a
 * channel edit sets x, and a key request records x as it stands at that frame. Frames turn into
 * seconds at 24 a second, so frame 12 is 0.5 s. The timeline position is shared state, so even
 * reading x at a frame moves it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::Pair;

/// Props of a new scene whose keys go to files, to timeline clips and to layers through commands, as a host sends them.
class PropClipCommands : public SceneTest {
protected:
    // The initialiser of prop runs before this body, so the prop already exists when the
    // preference changes.
    PropClipCommands() {
        setenv("SDL_AUDIODRIVER", "none", true);
        PreferenceSettingCom::Values().isAutoClip = false;
    }

    const int prop = AddProp()->index;

    // The JSON requests below and the default index of XAt spell out 5. If the scene numbered its
    // first added prop differently, this fatal check stops the test before its body runs.
    void SetUp() override { ASSERT_EQ(prop, 5); }

    void MoveX(int index, float x) {
        pb::EditChannelBoxNode edit;
        edit.set_opertype(pb::EditChannelBoxNode::SetCurValue);
        edit.set_caxis(pb::MoveX);
        edit.set_optvalue(x);
        edit.set_optindex(index);
        Send(edit);
    }

    void Seek(int frame) {
        AnimCom::Seek(static_cast<float>(frame));
        RunFrames();
    }

    /// Puts the prop's x there at the frame and keys it in the layer.
    void KeyX(int index, int frame, float x, int layer = 0) {
        // The seek has to come before the move: seeking poses the prop from its existing curves,
        // which would overwrite an x set earlier.
        Seek(frame);
        MoveX(index, x);
        // The request carries neither a frame nor a value, so the key takes both from the seek and
        // the move above.
        pb::AnimationKeyOperation key;
        key.set_index(index);
        key.set_channel("localPosition.x");
        key.set_type(pb::AnimationKeyOperation::Add);
        key.set_layerindex(layer);
        Send(key);
    }

    void Operate(int index, pb::AnimationOperation::Opertype type, const std::string& path) {
        pb::AnimationOperation request;
        request.set_index(index);
        request.set_type(type);
        request.set_clippath(path);
        Send(request);
    }

    /// The prop's x at the frame, as the host reads it.
    float XAt(int frame, int index = 5) {
        Seek(frame);
        const auto props = Ask<pb::GetArchiveNodeList>(R"({"nType": "Prop"})");
        for (const pb::ArchiveNode& node : props.nodelist()) {
            if (node.index() == index) return node.root().position().x();
        }
        // Throwing keeps an unlisted prop from passing as one at some position, since any float
        // would be a plausible x.
        throw Error("Prop {} is not listed", index);
    }

    /// The keys of the x curve in the layer, as (frame, value).
    std::vector<std::pair<int, float>> Keys(int index, int layer = 0) {
        std::vector<std::pair<int, float>> keys;
        AnimCom& animation = *Find(index)->GetComponent<AnimCom>();
        AnimationNode* node = animation.GetNode(layer, Find(index)->GetTransform());
        // A layer without a node for this transform, or a node without an x curve, gives an empty
        // list, which the tests use to show that nothing was keyed.
        if (const AnimationCurveData* curve = node ? node->GetCurveData("localPosition.x") : nullptr) {
            for (const auto& [frame, key] : curve->keyMap) keys.emplace_back(frame, key.value());
        }
        return keys;
    }

    /// A clip on the prop's animation track, over 0 to 3 s, that holds x at `x`.
    void AddHoldingClip(float x) {
        pb::AnimationClipExt ext;
        ext.set_mode(pb::AnimationClipExt::None);
        pb::KuvoAnim& anim = *ext.mutable_clipanim();
        anim.set_end(3);
        anim.set_totaltime(3);
        pb::KuvoTransform& root = *anim.add_node_data();
        // The prop itself goes by this path, as the saved file in the first test shows.
        root.set_relatepath("root");
        pb::KuvoCurve& curve = *root.add_curve();
        curve.set_keypath("localPosition.x");
        curve.set_channelname("localPosition.x");
        // Two equal keys at both ends keep x constant in between. Three seconds are 72 frames, so
        // frames 0, 24 and 60 of the layer test all fall inside the clip.
        for (const float time : {0.0f, 3.0f}) {
            pb::KuvoKeyframe& key = *curve.add_framelist();
            key.set_time(time);
            key.set_value(x);
        }
        pb::TimelineClipOperation add;
        add.set_opertype(pb::TimelineClipOperation::Add);
        add.set_objindex(prop);
        add.set_tracktype(pb::AnimationTrack);
        pb::KuvoTimeLineClip& clip = *add.mutable_clipdata();
        clip.set_clipname("hold");
        clip.set_begin(0);
        clip.set_end(3);
        // The payload travels as a packed message, so ClipValues has to unpack it as the same
        // type.
        clip.mutable_clipdata()->PackFrom(ext);
        Send(add);
    }

    /// The values of the keys that the prop's first timeline clip holds.
    std::vector<float> ClipValues() {
        std::vector<float> values;
        const std::optional<pb::KuvoTimeLineTrack> track = TimeLineCom::Get()->GetTrackData(prop, pb::AnimationTrack);
        if (!track) return values;
        for (const auto& entry : track->clips()) {
            pb::AnimationClipExt ext;
            // Entry 1 is the clip that the delete request below names by clipIndex 1. Other
            // entries, and payloads of another type, add nothing.
            if (entry.key() != 1 || !entry.value().clipdata().UnpackTo(&ext)) continue;
            for (const pb::KuvoTransform& node : ext.clipanim().node_data()) {
                for (const pb::KuvoCurve& curve : node.curve()) {
                    for (const pb::KuvoKeyframe& key : curve.framelist()) values.push_back(key.value());
                }
            }
        }
        return values;
    }
};

TEST_F(PropClipCommands, ASavedFileOfKeysPlaysOnAnotherPropFromTheCurrentFrame) {
    KeyX(prop, 12, 0);
    KeyX(prop, 36, 4);
    const std::string path = DataPath("x.bytes");
    Operate(prop, pb::AnimationOperation::SaveAnim, path);

    const std::optional<pb::KuvoAnim> anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(path);
    ASSERT_TRUE(anim);
    // Frames 12 and 36 become 12/24 = 0.5 s and 36/24 = 1.5 s, and the total time is the 1 s
    // between them, not the time from zero.
    EXPECT_FLOAT_EQ(anim->begin(), 0.5f);
    EXPECT_FLOAT_EQ(anim->end(), 1.5f);
    EXPECT_FLOAT_EQ(anim->totaltime(), 1);
    ASSERT_EQ(anim->node_data_size(), 1);
    EXPECT_EQ(anim->node_data(0).relatepath(), "root");

    const int other = AddProp()->index;
    Seek(12);
    Operate(other, pb::AnimationOperation::UseClip, path);
    // The keys keep their file times and are shifted by the current frame: 12 + 12 = 24 and 12 +
    // 36 = 48.
    EXPECT_THAT(Keys(other), ElementsAre(Pair(24, 0), Pair(48, 4)));
    // Frame 36 lies halfway between the new keys, so x is halfway from 0 to 4, while the source
    // prop is already at its last key.
    EXPECT_FLOAT_EQ(XAt(36, other), 2);
    EXPECT_FLOAT_EQ(XAt(36, prop), 4);
    // The source keeps its own keys.
    EXPECT_THAT(Keys(prop), ElementsAre(Pair(12, 0), Pair(36, 4)));
}

TEST_F(PropClipCommands, ALayerBlendsOverAClipByItsWeightsAndNeedsTheClip) {
    Send<pb::AnimationLayerOperation>(R"({"operType": "Create", "objIndex": 5})");
    // The layer's weight is keyed at the current frame, so each request needs its own seek: 100 at
    // frame 0, falling to 0 at frame 48.
    Seek(0);
    Send<pb::AnimationLayerOperation>(R"({"operType": "Key", "objIndex": 5, "layerIndex": 1, "operInt": 100})");
    Seek(48);
    Send<pb::AnimationLayerOperation>(R"({"operType": "Key", "objIndex": 5, "layerIndex": 1, "operInt": 0})");
    KeyX(prop, 0, 6, /*layer=*/1);
    ASSERT_THAT(Keys(prop, 1), ElementsAre(Pair(0, 6)));
    AddHoldingClip(4);

    EXPECT_FLOAT_EQ(XAt(0), 6);
    // At frame 24 the weight is 50, so x is half of the layer's 6 plus half of the clip's 4. By
    // frame 60 the weight has stayed at 0 and the clip shows alone.
    EXPECT_FLOAT_EQ(XAt(24), 5);
    EXPECT_FLOAT_EQ(XAt(60), 4);
    EXPECT_THAT(Keys(prop, 1), ElementsAre(Pair(0, 6)));
    EXPECT_THAT(ClipValues(), ElementsAre(4, 4));
    // Playing the clip must not copy its values into keys of the base layer.
    EXPECT_THAT(Keys(prop, 0), testing::IsEmpty());

    Send<pb::TimelineClipOperation>(
        R"({"operType": "Delete", "objIndex": 5, "trackType": "AnimationTrack", "clipIndex": 1})");
    ASSERT_TRUE(ClipValues().empty());
    MoveX(prop, 1);
    // At frame 0 the layer still has its key of 6 at full weight, yet x stays where it was moved:
    // without a clip beneath it the layer does not pose the prop.
    for (const int frame : {0, 24, 60}) EXPECT_FLOAT_EQ(XAt(frame), 1) << frame;
    EXPECT_THAT(Keys(prop, 1), ElementsAre(Pair(0, 6)));
}

}  // namespace
}  // namespace Kuvo3
