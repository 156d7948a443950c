#pragma once

#include <string>
#include <vector>

#include "core/prelude.h"
#include "core/world/ring.h"
#include "platform/runtime/routine.h"

namespace platform {
class AnimationClip;
class FullBodyIk;
class ObjectTemplate;
class Text;
}  // namespace platform

namespace Kuvo3 {
class PoseInfos;
}

// A stage on which developers try the posing rig on test dolls, without the editor: the dolls hold poses and hand
// gestures of their own, and their handles stand for the IK effectors.
namespace Kuvo3::Test {

// ---- Gizmos on handles

/// One gizmo on one object, of the developers' toolkit. The newest of them is the one on screen: the engine's gizmo
/// shows it, in its kind and space.
struct HandleGizmo {
    enum class Kind { Move, Rotate, Scale, Universal };
    Kind kind = Kind::Move;
    Ref<Transform> target;
    bool global = false;
    /// Moves snap to the vertices of the target's own mesh.
    bool snapToVertices = false;
};

/// The live gizmos of the toolkit, oldest first.
namespace HandleGizmos {
Shared<HandleGizmo> Create(HandleGizmo::Kind kind, Transform& target, bool snapToVertices = false);
/// Points a gizmo at another object.
void Retarget(HandleGizmo& gizmo, Transform& target);
void SetGlobal(HandleGizmo& gizmo, bool global);
/// Takes a gizmo off the screen; one that is gone already changes nothing.
void Remove(const Shared<HandleGizmo>& gizmo);
const std::vector<Shared<HandleGizmo>>& Live();
}  // namespace HandleGizmos

// ---- The doll's animator

/// Plays named states on layers, as the test dolls need: the base layer holds the body's poses, the others a hand's
/// gestures over it while their weight is on. A speed of 0 holds each state where it is; disabled, it leaves the bones
/// as they are.
class PoseAnimator final : public Component {
public:
    struct State {
        std::string name;
        Shared<AnimationClip> clip;
    };
    struct Layer {
        std::string name;
        float weight = 1;
        std::vector<State> states;
        std::string current;
        float time = 0;
    };

    std::vector<Layer> layers;  ///< Layer 0 is the base.
    float speed = 1;

    /// -1 for a name that no layer has.
    int GetLayerIndex(std::string_view name) const;
    /// Throws for a layer that is not there.
    void SetLayerWeight(int layer, float weight);
    /// Goes to the state from its start: at once, as the dolls use no blend time. An unknown state is logged and
    /// changes nothing.
    void CrossFade(std::string_view state, float transition, int layer);
    /// Shows every layer's state at its time.
    void Sample();

private:
    void Update() override;
};

// ---- The doll's controller and its handles

class TestHandlerTrigger;

/// Holds a doll in a pose or a hand gesture taken from its animator, and switches between two sets of poses.
class TestAnimationController final : public Component {
public:
    Ref<PoseAnimator> animator;
    std::vector<Shared<PoseInfos>> clipInfos;  ///< The two pose sets.
    Ref<FullBodyIk> ik;                        ///< Found on the animator's object at start.
    int clipIndex = 0;
    std::string poseDisplayName;  ///< The pose chosen last at random.
    std::vector<Ref<TestHandlerTrigger>> handlers;

    /// Starts the test routine again; the set is not read.
    void init(const Shared<PoseInfos>& clip);
    /// A second after it starts: a random pose, and the left hand's first gesture.
    Routine Test();
    /// Holds the first frame of a body pose, with neither hand's layer.
    void PlayPose(const std::string& code);
    /// Holds the first frame of a left-hand gesture, state "l" + code, over the body.
    void PlayHand(const std::string& code);
    /// Picks a pose of the active set but its last, holds the fixed pose "p_1_2", and lets the IK take over half a
    /// second later. Returns the picked pose's name.
    std::string RandomPose();
    void SwitchPoseInfos();
    Routine DelayReset();
    void EnableAnimation(bool b);
    /// The shoulders switch the IK solver off, the hands and the body on; other effectors change nothing.
    void SetIKMode(int effector);
    Shared<PoseInfos> GetPoseInfos() const;
    void Reset() {}
    void ClearIK() {}
    void LockUpBody() {}
    void ResetBodyIK() {}

private:
    void OnStart() override;
};

enum class HandlerTriggerType { LeftHand = 0, LeftElbow = 1, LeftShoudler = 2 };

/// Stands for one IK effector: on a doll's handle, or as a toggle of the IK board that shows and hides that handle.
class TestHandlerTrigger final : public Component {
public:
    HandlerTriggerType htType = HandlerTriggerType::LeftHand;
    /// In the solver's numbering: 0 body, 1 and 2 the left and right shoulder, 3 and 4 the thighs, 5 and 6 the hands,
    /// 7 and 8 the feet.
    int effector = 0;
    Ref<SceneObject> handler;
    Ref<Transform> target;
    Ref<TestAnimationController> ctrl;
    bool isIK = false;

    void OnToggle(bool isOn);
    void Bind(SceneObject& target, const Ref<TestAnimationController>& ctrl);
    /// Puts the handle service's gizmo on this trigger.
    void Active();
    void OnIK() {}
};

/// Marks the IK handles and the FK handles of a doll.
class TestIK final : public Component {};
class TestFK final : public Component {};

/// Puts a move gizmo (IK) or a rotation gizmo (FK) on a picked handle; one entity of ring 0 carries it.
class TestHandlerCom final : public Component {
public:
    bool isIK = true;
    Shared<HandleGizmo> moveHandler, rotationHandler;

    HandleGizmo& GetPosHandler(SceneObject& target);
    HandleGizmo& GetRotHandler(SceneObject& target);
    /// Shows the handles of that kind only, and clears the gizmos.
    void SetTrigger(bool isIK);
    /// Shows or hides every handle; showing them clears the gizmos.
    void EnableTrigger(bool b);
    void ClearHandler();
    /// The gizmo of the mode on the target, whose handles then hide.
    void SetTarget(Transform& target);

private:
    /// Its gizmos go with it.
    void OnDestroy() override { ClearHandler(); }
};

/// Every frame, activates each trigger that carries the hit tag.
struct TestDollHandler final : SystemBase, ISystemOnUpdate {
    void OnUpdate() override;
};

/// Turns a touch's or the mouse's release into a click on what lies under it.
struct TestSystemTouchInput final : SystemBase, ISystemOnUpdate {
    TestSystemTouchInput();
    void OnUpdate() override;
    void handleTouch();
    void click(Vec2 pos);
};

// ---- The board

class DebugHumanIK;

/// Places test dolls on free stage slots, one list item each, and binds the IK board to the doll placed last.
class DebugBoard final : public Component {
public:
    Ref<Transform> testNode;
    std::vector<Shared<ObjectTemplate>> dollTemplates;  ///< Only the first is placed.
    std::vector<Ref<Transform>> testPs;                 ///< The slots; a slot with any child is taken.
    Shared<ObjectTemplate> itemKVDoll;
    Ref<Transform> container;
    Ref<DebugHumanIK> ik;
    std::vector<Ref<SceneObject>> dolls;

    void AddKuvoDoll() { CreatKuvoDoll(); }
    void CreatKuvoDoll();
    Ref<Transform> GetEmptyPS() const;
    void CameraForce(SceneObject& doll);
    void DelKuvoDoll(SceneObject& doll);
    void HumanIK(bool show);
    /// The scene's object "RTE", looked up again once the one remembered is gone.
    static Ref<SceneObject> GetRTE();

private:
    void OnStart() override;
};

/// One doll's list item: its pose label and its buttons.
class DebugKuvoDollItem final : public Component {
public:
    Ref<Text> poseName;
    Ref<TestAnimationController> ctrl;
    Ref<DebugBoard> board;

    void SetBoard(const Ref<DebugBoard>& owner) { board = owner; }
    void SetObj(SceneObject& doll);
    /// The pose's name and the set's, "JoJo" or "斗笠".
    void DisplayRefresh();
    void Del();
    void RandomPose();
    void SwtichPoseInfo();
    /// Hands the doll to a blend-shape board, which nothing provides yet, and hides the board.
    void ShowBlendShape();
    void HumanIK();
    void CameraForce() {}
};

/// The IK board: toggles, each a trigger of one effector, bound to the handles of one doll.
class DebugHumanIK final : public Component {
public:
    void Forcues(Transform& doll);
};

/// Adds the doll stage's templates: "debug/debugboard" and the doll and list item it places.
void RegisterDollStage();
/// A stage of that many slots in the scene, or below `parent`, with its board and IK board on the editor's canvas, or
/// on `canvas`, and the ring's handle service.
Ref<DebugBoard> OpenDollStage(int slots, Ref<Transform> parent = nullptr, Ref<Transform> canvas = nullptr);

}  // namespace Kuvo3::Test
