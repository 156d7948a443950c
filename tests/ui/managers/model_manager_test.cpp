/*
 * The tests put an actor with a full rig into the scene, post a tool's event and read the rig
 * afterwards. The manager is reached through the EventManager alone, so it has to be bound before
 * the first post. The events carry no values: what they act on is read from shared state, the
 * moreIK preference or ModModel's selected object, which each test sets before posting.
 */
#include "ui/managers/model_manager.h"

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/models/mod_model.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/math/quat.h"
#include "scene/actors/archive_actor.h"
#include "support/actor_test.h"
#include "ui/editor_keys.h"

namespace KuvoLab {
namespace {

class ModelTools : public Kuvo3::ActorTest {
protected:
    ModelTools() { SceneObject::Create("client")->AddComponent<ModelManager>()->BindEvent(); }
};

TEST_F(ModelTools, HidingTheSpineControlsLeavesTheOthersAlone) {
    IKComponent& ik = *AddActor().GetComponentInChildren<IKComponent>(Inactive::Include);
    PreferenceSettingCom::Values().moreIK = false;
    EventManager::Post(MODEL_EVENT::SWITCH_SPINE);

    for (const IKtype type : {IKtype::Spine2, IKtype::Head, IKtype::LeftHandTip, IKtype::RightHandTip,
                              IKtype::LeftHeelTip, IKtype::RightHeelTip}) {
        // Both flags have to follow the preference, for the hand and heel tips as well as for the
        // spine and head. The left foot, checked after the loop, is the control that must keep
        // both.
        const Ref<IKCtrl> control = ik.GetIK(type);
        ASSERT_TRUE(control) << static_cast<int>(type);
        EXPECT_FALSE(control->active) << static_cast<int>(type);
        EXPECT_FALSE(control->activeInDisplayer) << static_cast<int>(type);
    }
    EXPECT_TRUE(ik.GetIK(IKtype::LeftFoot)->active);
    EXPECT_TRUE(ik.GetIK(IKtype::LeftFoot)->activeInDisplayer);

    PreferenceSettingCom::Values().moreIK = true;
    EventManager::Post(MODEL_EVENT::SWITCH_SPINE);
    EXPECT_TRUE(ik.GetIK(IKtype::Head)->active);
}

TEST_F(ModelTools, ResettingABoneTakesItsParentItAndTheBonesBelowBackToTheirFirstPose) {
    ArchiveActor& actor = AddActor();
    // Finds the bone anew at each call, inactive ones included. A missing bone throws, so the
    // reference returned is valid and a rig without the bone cannot pass unnoticed.
    const auto bone = [&actor](BonePath path) -> Transform& {
        for (const Ref<FKBone>& each : actor.GetComponentsInChildren<FKBone>(Inactive::Include)) {
            if (each->bonePath == path) return each->GetTransform();
        }
        throw Error("No bone {}", static_cast<int>(path));
    };
    const BonePath turned[] = {BonePath::Spine, BonePath::LeftArm, BonePath::LeftForeArm, BonePath::LeftHand,
                               BonePath::RightArm};
    std::map<BonePath, Quat> first;
    for (const BonePath path : turned) {
        first[path] = bone(path).LocalRotation();
        // The pose is noted before the bone is turned. A turn of 40 degrees put in front of any
        // rotation leaves an angle of 40 to it, so the later checks need not know the rig's own
        // pose.
        bone(path).SetLocalRotation(Quat::Euler(0, 0, 40) * first[path]);
    }

    // From the forearm, the arm is the parent and the hand the bone below; the spine and the right
    // arm lie outside that range.
    ModModel::Instance().selectObj = &bone(BonePath::LeftForeArm);
    EventManager::Post(MODEL_EVENT::RESET_BONE);

    for (const BonePath path : {BonePath::LeftArm, BonePath::LeftForeArm, BonePath::LeftHand}) {
        // Local rotations are compared, so the spine, still turned by 40 degrees above the arm,
        // does not disturb the result.
        EXPECT_LT(Angle(bone(path).LocalRotation(), first[path]), 0.01f) << static_cast<int>(path);
    }
    // Neither the grandparent nor another limb.
    for (const BonePath path : {BonePath::Spine, BonePath::RightArm}) {
        EXPECT_NEAR(Angle(bone(path).LocalRotation(), first[path]), 40, 0.01f) << static_cast<int>(path);
    }
}

}  // namespace
}  // namespace KuvoLab
