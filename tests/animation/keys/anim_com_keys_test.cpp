#include <gtest/gtest.h>

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "support/posing_test.h"

namespace Kuvo3 {
namespace {

/// Keys of what the channel box shows, some of whose channels it forbids.
class ForbiddenChannels : public PosingTest {
protected:
    static bool HasCurve(AnimCom& animation, Transform& target, const std::string& curve) {
        const AnimationNode* node = animation.GetNode(0, target);
        return node && node->curves.contains(curve);
    }
};

// What the user cannot change is left out of a key of all channels: of a prop, and of the control of the animation that
// keys an IK control for it. A control's place is always keyed, since the animation's control follows its bone.
TEST_F(ForbiddenChannels, StayOutOfAKeyOfWhatTheBoxShows) {
    const Ref<ArchiveBase> prop = AddProp();
    Select({prop});
    Channel(Edit::SetForbidden, pb::MoveY, 1);
    const Ref<AnimCom> props = AnimCom::CheckAnimation(prop->GetTransform());
    props->OnKeyAll(0, prop->GetTransform(), 0);
    EXPECT_TRUE(HasCurve(*props, prop->GetTransform(), "localPosition.x"));
    EXPECT_FALSE(HasCurve(*props, prop->GetTransform(), "localPosition.y"));

    AddFigure();
    const Ref<AnimCom> actors = AnimCom::CheckAnimation(rig->GetTransform());
    Select(IKtype::LeftHand);
    Channel(Edit::SetForbidden, pb::RotateX, 1);
    Channel(Edit::SetForbidden, pb::MoveY, 1);
    actors->OnKeyAll(0, rig->GetIK(IKtype::LeftHand)->GetTransform(), 0);
    Transform& hand = actors->GetIK(IKtype::LeftHand)->GetTransform();
    EXPECT_TRUE(HasCurve(*actors, hand, "localEulerAngles.y"));
    EXPECT_FALSE(HasCurve(*actors, hand, "localEulerAngles.x"));
    EXPECT_TRUE(HasCurve(*actors, hand, "localPosition.y"));
}

}  // namespace
}  // namespace Kuvo3
