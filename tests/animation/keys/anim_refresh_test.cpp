/*
 * Checks what an object shows after its keys or clips change, and how motion data is decoded into
 * keys. The BuiltInClip test plays a clip brought by a template while new keys go to a separate
 * clip. The RangeRefresh tests send copy, paste and delete requests to an actor, push bakes and
 * key times to their limits, switch an MMD player through the timeline, and decode hips for two
 * bodies. Several read transforms directly after an operation, so the number of frames run in
 * between matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "animation/curves/anim_container.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "import/motion/tolvane_player.h"
#include "platform/animation/animation_clip.h"
#include "support/actor_test.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

// ---- A chosen built-in clip

/// A prop whose template brought a clip "bob" that holds its y at 3.
class BuiltInClip : public SceneTest {
protected:
    Ref<ArchiveBase> prop = AddProp();
    // The members initialise in the order they are declared: this needs prop, and the container
    // must be on the object before CheckAnimation runs for the animation below.
    Shared<AnimationClip> bob = [this] {
        const Ref<AnimContainer> container = prop->GetObject().AddComponent<AnimContainer>();
        container->clip_name = "bob";
        container->clip = AnimCom::CreateNewClip("bob");
        container->clip->SetCurve("", "localPosition.y", Curve{{0, 3, 0, 0}, {2, 3, 0, 0}});
        return container->clip;
    }();
    Ref<AnimCom> animation = AnimCom::CheckAnimation(prop->GetTransform());

    Transform& Prop() const { return prop->GetTransform(); }

    // KeyObj takes no value and keys what the transform holds, so x is set first. The current y is
    // kept and z is set to 0.
    void KeyX(int layer, int frame, float x) {
        Prop().SetLocalPosition({x, Prop().LocalPosition().y, 0});
        animation->KeyObj(layer, Prop(), frame, localPositionX);
    }
};

TEST_F(BuiltInClip, PlaysAsItIsWhileKeysGoToTheObjectsOwnClip) {
    // The clip is chosen by an event, so the animation must be bound before the post. It is
    // unbound again at the end of the test.
    animation->BindEvent();
    EventManager::Post(AnimEvent::READ_INSIDE_ANIMATION, std::string("bob"));
    ASSERT_EQ(animation->currentClip, bob);

    KeyX(0, 0, 0);
    KeyX(0, 24, 4);
    // Keys of a layer that is then deleted must not reach the object through any clip.
    const int extra = animation->AddLayer().layerIndex;
    KeyX(extra, 12, 10);
    animation->DeleteLayer(extra);

    // One track with one channel is what bob started with; a key written into it by KeyX would add
    // a channel for x.
    ASSERT_EQ(bob->Tracks().size(), 1u);
    EXPECT_EQ(bob->Tracks()[0].path, "");
    EXPECT_EQ(bob->Tracks()[0].channels.size(), 1u);

    // Frame 12 is half way between x = 0 at frame 0 and x = 4 at frame 24, which gives 2. The
    // deleted layer had x = 10 at this very frame, so a leftover of it would show here. The y of 3
    // can come only from bob.
    AnimCom::Seek(12);
    EXPECT_FLOAT_EQ(Prop().LocalPosition().x, 2);
    EXPECT_FLOAT_EQ(Prop().LocalPosition().y, 3);
    // The object's own keys still have a clip of their own.
    ASSERT_NE(animation->KeysClip(), bob);
    EXPECT_FALSE(animation->KeysClip()->Tracks().empty());
    animation->UnBindEvent();
}

// ---- A paste or delete shows the base layer at once, and very long spans are refused

class RangeRefresh : public ActorTest {
protected:
    static Transform& Bone(const ArchiveActor& actor, BonePath path) {
        return actor.Rig()->fk->GetBone(path)->GetTransform();
    }
};

TEST_F(RangeRefresh, AnActorShowsAPastedPoseRightAfterThePaste) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    Transform& arm = Bone(actor, BonePath::LeftArm);
    AnimModel::Instance().TimeLine_Frame = 0;
    arm.SetLocalEulerAngles({0, 20, -60});
    keys->OnKeyAll(0, actor.GetTransform(), 0);
    const Quat keyed = arm.LocalRotation();

    const auto operate = [&](pb::AnimationKeyOperation::Opertype type, int from, int to) {
        pb::AnimationKeyOperation request;
        request.set_index(actor.index);
        request.set_type(type);
        request.set_beginframe(from);
        request.set_endframe(to);
        Send(request);
    };
    operate(pb::AnimationKeyOperation::Copy, 0, 0);
    AnimCom::Seek(30);
    // The arm is straightened after the seek, so the keyed rotation can return only through the
    // paste. It is checked before a frame has run and again after one, since the next update must
    // not undo it.
    arm.SetLocalEulerAngles({0, 0, 0});
    operate(pb::AnimationKeyOperation::Paste, 30, 30);
    EXPECT_LT(Angle(arm.LocalRotation(), keyed), 0.1f);
    RunFrames(1);
    EXPECT_LT(Angle(arm.LocalRotation(), keyed), 0.1f);

    // A delete shows the keys that are left as soon as it has run.
    arm.SetLocalEulerAngles({0, 0, 0});
    // Frames 1 to 40 take in the pasted key at 30 but not the one at 0. The timeline still stands
    // at 30, where the remaining key has to give the same rotation.
    operate(pb::AnimationKeyOperation::Delete, 1, 40);
    RunFrames(1);
    EXPECT_LT(Angle(arm.LocalRotation(), keyed), 0.1f);
    RunFrames(5);
}

TEST_F(RangeRefresh, ABakeOfKeysSpanningTooManyFramesIsRefusedAndFarOffsetsSaturate) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    keys->KeyObj(0, actor.GetTransform(), 0, localPositionX);
    // Both ends count: keys at 0 and kMaxBakeFrames - 1 span exactly kMaxBakeFrames frames, the
    // longest bake that is accepted.
    keys->KeyObj(0, actor.GetTransform(), static_cast<int>(AnimCom::kMaxBakeFrames) - 1, localPositionX);
    EXPECT_EQ(keys->BakeAnim().node_data(0).curve(0).framelist_size(), AnimCom::kMaxBakeFrames);

    // The same curve now reaches far past the limit. The bake throws and also logs an error, which
    // TakeErrors collects.
    keys->KeyObj(0, actor.GetTransform(), 1'000'000'000, localPositionX);
    EXPECT_THROW(keys->BakeAnim(), Error);
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("can be baked")));

    // A key far out moved further still stays at the end of the frame range.
    const Ref<AnimCom> other = keys;
    const std::string below = PathBelowRig(actor, Ref<Transform>(Bone(actor, BonePath::Hips)));
    pb::KuvoAnim motion;
    motion.set_isthirdparty(true);
    pb::KuvoTransform& record = *motion.add_node_data();
    record.set_relatepath(below);
    pb::KuvoCurve& curve = *record.add_curve();
    curve.set_keypath("localPosition.x");
    // A time of 3e30 is far beyond the range of int even before the offset of 1000 is applied. The
    // key must land on the largest int, as a plain conversion or addition would overflow.
    curve.add_framelist()->set_time(3e30f);
    const NodeMap decoded = other->DecodeAnim2(motion, 1000);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_THAT(decoded.begin()->second.curves.at("localPosition.x").keyMap,
                testing::ElementsAre(testing::Key(std::numeric_limits<int>::max())));
}

TEST_F(RangeRefresh, TheTimelinesPlaybackPlaysAndPausesAnMmdMotion) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
    // The player is attached by hand and has no motion loaded; only its playing state is compared.
    keys->mmd_vmd = actor.GetObject().AddComponent<TolvanePlayer>();
    keys->PlayListen(true);
    EXPECT_TRUE(keys->mmd_vmd->IsPlaying());
    keys->PlayListen(false);
    EXPECT_FALSE(keys->mmd_vmd->IsPlaying());
    RunFrames(10);
}

// ---- A reshaped actor's hips

TEST_F(RangeRefresh, AReshapedActorTakesMotionHipsAtItsOwnTPoseHips) {
    // The standard body's hips table names the base body and not the mannequin.
    for (const auto& [id, reshaped] : {std::pair{kBaseBody, true}, std::pair{kMannequin, false}}) {
        ArchiveActor& actor = AddActor(id);
        const Ref<AnimCom> keys = AnimCom::CheckAnimation(actor.GetTransform());
        const Ref<FKComponet> fk = actor.Rig()->fk;
        // The y equals the 0.7 that the motion gives as its original hips height, so y alone would
        // not tell the two apart. The motion's x and z are 0, so 0.05 and -0.02 can come only from
        // this actor's T-pose hips.
        const Vec3 own{0.05f, 0.7f, -0.02f};
        fk->tposeHipsWorldPosition = own;

        // The motion's hips stand still at their own rest place, so they land on the receiving rest place.
        pb::KuvoAnim motion;
        motion.set_ishuman(true);
        auto& rest = *motion.add_originskeletonbonedata();
        rest.set_key("Hips");
        rest.mutable_value()->mutable_position()->set_y(1.1f);
        rest.mutable_value()->mutable_rotation()->set_w(1);
        *rest.mutable_value()->mutable_scale() = [] {
            pb::Position one;
            one.set_x(1), one.set_y(1), one.set_z(1);
            return one;
        }();
        motion.mutable_originalhipsworldposition()->set_y(0.7f);
        pb::KuvoTransform& record = *motion.add_node_data();
        record.set_relatepath("hips");
        record.set_humanpath("Hips");
        for (const auto& [key, value] : {std::pair{"localPosition.x", 0.0f}, std::pair{"localPosition.y", 1.1f},
                                         std::pair{"localPosition.z", 0.0f}}) {
            pb::KuvoCurve& curve = *record.add_curve();
            curve.set_keypath(key);
            // No time is set, so it stays at the protobuf default of 0 and the value is found at
            // frame 0 below. The height of 1.1 equals the motion's rest height, which leaves no
            // offset from rest.
            curve.add_framelist()->set_value(value);
        }
        const NodeMap nodes = keys->DecodeAnim(motion, 0, false);
        const auto hips = nodes.find(Ref<Transform>(Bone(actor, BonePath::Hips)));
        ASSERT_NE(hips, nodes.end()) << id;
        const auto valueOf = [&](const char* key) { return hips->second.curves.at(key).keyMap.at(0).value(); };
        const Vec3 decoded{valueOf("localPosition.x"), valueOf("localPosition.y"), valueOf("localPosition.z")};
        // The comparison must come out true for the base body and false for the mannequin, so a
        // decoder that used the T-pose hips for both would fail too.
        EXPECT_EQ(Distance(decoded, own) < 1e-4f, reshaped) << id << " " << decoded;
    }
}

}  // namespace
}  // namespace Kuvo3
