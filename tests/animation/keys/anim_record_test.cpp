/*
 * Turns automatic keying on and checks which frames hold keys after something selected is moved
 * and AnimEvent::ONRECORD is posted. Both tests key frame 0, seek frame 12, move, end the move and
 * read the keyed frames of localPosition.x back from layer 0. One moves a prop that a constraint
 * ties to an actor's hand, so two animations are involved; the other moves rig controls directly.
 */
#include <gtest/gtest.h>

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "support/posing_test.h"

namespace Kuvo3 {
namespace {

/// Automatic keying while the user moves what is selected.
class AutoRecord : public PosingTest {
protected:
    // The flag sits on the shared AnimModel instance and outlives the fixture, so the destructor
    // has to clear it or later tests in the same process would run with automatic keying on.
    AutoRecord() { AnimModel::Instance().isAuto = true; }
    ~AutoRecord() override { AnimModel::Instance().isAuto = false; }

    void Key(const ArchiveBase& object, int frame) {
        AnimCom::Seek(static_cast<float>(frame));
        pb::AnimationKeyOperation key;
        key.set_index(object.index);
        key.set_type(pb::AnimationKeyOperation::Add);
        Send(key);
    }

    /// What the gizmo does when a move ends.
    void EndMove() {
        // Frames run before the event, so that a control following the moved object through a
        // constraint can reach its new place before it is recorded.
        RunFrames(3);
        EventManager::Post(AnimEvent::ONRECORD);
    }

    // A target without a node, or a node without that curve, gives an empty set, so a missing key
    // shows up as a failed comparison and not as an exception.
    static std::set<int> KeyedFrames(AnimCom& animation, Ref<Transform> target, const std::string& curve) {
        std::set<int> frames;
        const auto& nodes = animation.animationLayers.at(0).node_dict;
        const auto node = nodes.find(target);
        if (node == nodes.end() || !node->second.curves.contains(curve)) return frames;
        for (const auto& [frame, key] : node->second.curves.at(curve).keyMap) frames.insert(frame);
        return frames;
    }
};

TEST_F(AutoRecord, AnIkControlTiedToAMovedPropIsKeyedInItsActorsAnimation) {
    const Ref<ArchiveActor> actor = AddFigure();
    const Ref<ArchiveBase> prop = AddProp("pro_box", {0.5f, 1, 0.3f});
    auto tie = Msg<pb::EditConstraintNode>(R"({"operType": "AddSlider", "cstType": "CstPos", "targetBoneName":
        "LeftHand", "tarTranType": "Ik", "node": {"isOn": true, "allWeight": 100, "curSliderIndex": 0}})");
    tie.set_targetindex(actor->index);
    pb::ConstraintSlider& slider = *tie.mutable_node()->add_sliders();
    slider.set_cstindex(prop->index);
    slider.set_value(100);
    Send(tie);
    RunFrames(3);

    // Only the prop is keyed here. That is why the hand is later expected at frame 12 alone, while
    // the prop has 0 and 12.
    Key(*prop, 0);
    const Ref<AnimCom> props = prop->GetComponent<AnimCom>();
    const Ref<AnimCom> actors = AnimCom::CheckAnimation(actor->GetTransform());
    ASSERT_TRUE(props && actors);
    const Ref<Transform> hand = actors->GetIK(IKtype::LeftHand)->GetTransform();

    Select({prop});
    // The seek comes before the move, because sampling the key at frame 0 would put the prop back.
    AnimCom::Seek(12);
    prop->GetTransform().Translate({0.2f, 0.1f, 0}, Space::World);
    EndMove();

    EXPECT_EQ(KeyedFrames(*props, prop->GetTransform(), "localPosition.x"), (std::set<int>{0, 12}));
    EXPECT_EQ(KeyedFrames(*actors, hand, "localPosition.x"), (std::set<int>{12}));
    // The prop's animation holds nothing of the actor.
    for (const auto& [target, node] : props->animationLayers.at(0).node_dict) {
        EXPECT_EQ(target, Ref<Transform>(prop->GetTransform())) << node.relative_path;
    }
}

// A thigh or a toe has no control of the animation to stand in for it: its keys are its own, and a move of it is
// recorded there like that of any keyed control.
TEST_F(AutoRecord, AMovedControlKeyedOnItsOwnIsRecordedAgain) {
    AddFigure();
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(rig->GetTransform());
    ASSERT_TRUE(animation);
    for (const IKtype type : {IKtype::LeftLegThigh, IKtype::RightFootFinger0, IKtype::LeftHand}) {
        const Ref<IKCtrl> control = rig->GetIK(type);
        ASSERT_TRUE(control) << EnumName(type);
        const Ref<AnimIkCtrl> standIn = animation->GetIK(type);
        const Ref<Transform> keyed = standIn ? Ref<Transform>(standIn->GetTransform()) : control->GetTransform();

        AnimCom::Seek(0);
        animation->OnKeyAll(0, control->GetTransform(), 0);
        ASSERT_EQ(KeyedFrames(*animation, keyed, "localPosition.x"), (std::set<int>{0})) << EnumName(type);

        Select(type);
        AnimCom::Seek(12);
        control->GetTransform().Translate({0.05f, 0.02f, 0}, Space::World);
        EndMove();
        EXPECT_EQ(KeyedFrames(*animation, keyed, "localPosition.x"), (std::set<int>{0, 12})) << EnumName(type);
    }
}

}  // namespace
}  // namespace Kuvo3
