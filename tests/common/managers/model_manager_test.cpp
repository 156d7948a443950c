/*
 * Checks that posting SWITCH_SPINE makes a bound ModelManager apply the moreIK preference to the
 * IK controls of an actor. The preference is written first and the event makes it take effect, so
 * each change below comes as that pair.
 */
#include "common/managers/model_manager.h"

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/models/mod_model.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/preferences/preference_setting_com.h"
#include "scene/actors/archive_actor.h"
#include "support/actor_test.h"

namespace KuvoLab {
namespace {

class ModelTools : public Kuvo3::ActorTest {
protected:
    // Binding here puts the listener in place before a test body posts.
    ModelTools() { SceneObject::Create("client")->AddComponent<ModelManager>()->BindEvent(); }
};

TEST_F(ModelTools, HidingTheSpineControlsLeavesTheOthersAlone) {
    IKComponent& ik = *AddActor().GetComponentInChildren<IKComponent>(Inactive::Include);
    PreferenceSettingCom::Values().moreIK = false;
    EventManager::Post(MODEL_EVENT::SWITCH_SPINE);

    for (const IKtype type : {IKtype::Spine2, IKtype::Head, IKtype::LeftHandTip, IKtype::RightHandTip,
                              IKtype::LeftHeelTip, IKtype::RightHeelTip}) {
        // A missing control stops the test here, before it is dereferenced, and the number names
        // the type.
        const Ref<IKCtrl> control = ik.GetIK(type);
        ASSERT_TRUE(control) << static_cast<int>(type);
        EXPECT_FALSE(control->active) << static_cast<int>(type);
        EXPECT_FALSE(control->activeInDisplayer) << static_cast<int>(type);
    }
    // A foot control outside the list shows that the switch does not simply turn everything off.
    EXPECT_TRUE(ik.GetIK(IKtype::LeftFoot)->active);
    EXPECT_TRUE(ik.GetIK(IKtype::LeftFoot)->activeInDisplayer);

    PreferenceSettingCom::Values().moreIK = true;
    EventManager::Post(MODEL_EVENT::SWITCH_SPINE);
    EXPECT_TRUE(ik.GetIK(IKtype::Head)->active);
}

}  // namespace
}  // namespace KuvoLab
