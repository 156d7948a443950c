#include "devtools/debug/test_dolls.h"

#include <optional>
#include <random>

#include "actor/asset/package_records.h"
#include "actor/body/pose_effector.h"
#include "actor/poses/pose_component.h"
#include "common/models/layer_model.h"
#include "core/demo/demo_systems.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_sampler.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/base/type_name.h"
#include "platform/canvas/button.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/device/screen.h"
#include "platform/geometry/primitives.h"
#include "platform/graphics/material.h"
#include "platform/ik/full_body_ik.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "platform/scene/object_template.h"
#include "render/layers/layer_com.h"
#include "ui/framework/base_view.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3::Test {

namespace {

/// Posted with the doll whose blend shapes are to be tried; no board of the editor takes it up yet.
constexpr EventKey<Ref<SceneObject>> SHOW_BLENDSHAPE{"SHOW_BLENDSHAPE"};

/// The editor's gizmo as the toolkit found it, and as the toolkit last set it. The toolkit shows its gizmos through
/// the editor's one gizmo; once the last of them goes, this puts back each setting that the toolkit changed and that
/// nobody has changed since, so that a selection or a mode chosen meanwhile stays.
class Borrowed {
public:
    explicit Borrowed(ModelSublineCom& shown)
        : shown_(shown),
          target_(shown.targetObj),
          locks_(shown.lockOptTypes),
          updatePos_(shown.isUpdatePos),
          vertexMove_(shown.isVertexMove),
          mode_(shown.transformType),
          moveSpace_(shown.moveTranSpace),
          rotateSpace_(shown.rotateTranSpace) {}
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    ~Borrowed() {
        // Gone with the engine, or between scenes.
        if (!shown_) return;
        ModelSublineCom& shown = *shown_;
        // A target that was destroyed under the gizmo still equals the one that the toolkit set.
        if (shown.targetObj == lastTarget_) shown.SetTarget(target_, locks_, updatePos_, vertexMove_);
        if (shown.transformType == lastMode_ && lastMode_ != mode_) shown.SetOptType(mode_, false);
        if (shown.moveTranSpace == lastMoveSpace_) shown.moveTranSpace = moveSpace_;
        if (shown.rotateTranSpace == lastRotateSpace_) shown.rotateTranSpace = rotateSpace_;
    }

    /// Shows the gizmo through the editor's, unless it shows already as it is: what the editor chose since stays.
    void Show(const Shared<HandleGizmo>& newest) {
        const HandleGizmo& gizmo = *newest;
        if (!shown_ || (newest == showing_ && gizmo.kind == showingKind_ && gizmo.target == showingTarget_ &&
                        gizmo.global == showingGlobal_)) {
            return;
        }
        showing_ = newest;
        showingKind_ = gizmo.kind;
        showingTarget_ = gizmo.target;
        showingGlobal_ = gizmo.global;
        ModelSublineCom& shown = *shown_;
        if (shown.targetObj != gizmo.target) shown.SetTarget(gizmo.target, {}, true, false);
        if (shown.transformType != ModeOf(gizmo.kind)) shown.SetOptType(ModeOf(gizmo.kind), false);
        const TransformSpace space = gizmo.global ? TransformSpace::Global : TransformSpace::Local;
        (gizmo.kind == HandleGizmo::Kind::Rotate ? shown.rotateTranSpace : shown.moveTranSpace) = space;
        lastTarget_ = shown.targetObj;
        lastMode_ = shown.transformType;
        lastMoveSpace_ = shown.moveTranSpace;
        lastRotateSpace_ = shown.rotateTranSpace;
    }

private:
    static pb::SublineOptMode ModeOf(HandleGizmo::Kind kind) {
        switch (kind) {
            case HandleGizmo::Kind::Rotate: return pb::Rotate;
            case HandleGizmo::Kind::Scale: return pb::Scale;
            default: return pb::Move;
        }
    }

    Ref<ModelSublineCom> shown_;
    Ref<Transform> target_;
    std::vector<pb::SublineOptMode> locks_;
    bool updatePos_, vertexMove_;
    pb::SublineOptMode mode_;
    TransformSpace moveSpace_, rotateSpace_;

    Shared<HandleGizmo> showing_;
    HandleGizmo::Kind showingKind_ = HandleGizmo::Kind::Move;
    Ref<Transform> showingTarget_;
    bool showingGlobal_ = false;

    Ref<Transform> lastTarget_;
    pb::SublineOptMode lastMode_;
    TransformSpace lastMoveSpace_, lastRotateSpace_;
};

struct Gizmos {
    std::vector<Shared<HandleGizmo>> live;
    /// While any gizmo lives.
    std::optional<Borrowed> borrowed;
};

/// The scene's "RTE" object, which every board shows and hides; the engine's, so another engine finds its own.
struct SharedRte {
    Ref<SceneObject> object;
};

/// The camera that shows the view, which the editor's gizmo picks with too.
Ref<Camera> ViewCamera() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    const Ref<Camera> view = layers ? layers->mainCamera() : nullptr;
    return view ? view : Camera::Main();
}

/// A screen point in the view's own pixels: the view may be a page that lies scaled within the screen.
Vec2 InView(Vec2 screenPoint) {
    const Ref<InputCom> input = World::Com<InputCom>();
    return input ? input->GetPosByCamera(ToVec3(screenPoint)).XY() : screenPoint;
}

/// The editor's gizmo shows the newest of the toolkit's; once there is none, it is the editor's again.
void ShowNewest() {
    Gizmos& gizmos = EngineLocal<Gizmos>();
    if (gizmos.live.empty()) return gizmos.borrowed.reset();
    if (!gizmos.borrowed) {
        const Ref<ModelSublineCom> shown = World::Com<ModelSublineCom>();
        if (!shown) return;
        gizmos.borrowed.emplace(*shown);
    }
    gizmos.borrowed->Show(gizmos.live.back());
}

}  // namespace

// ---- Gizmos

namespace HandleGizmos {

Shared<HandleGizmo> Create(HandleGizmo::Kind kind, Transform& target, bool snapToVertices) {
    auto gizmo = MakeShared<HandleGizmo>();
    gizmo->kind = kind;
    gizmo->target = target;
    gizmo->snapToVertices = snapToVertices;
    EngineLocal<Gizmos>().live.push_back(gizmo);
    ShowNewest();
    return gizmo;
}

void Retarget(HandleGizmo& gizmo, Transform& target) {
    gizmo.target = target;
    ShowNewest();
}

void SetGlobal(HandleGizmo& gizmo, bool global) {
    gizmo.global = global;
    ShowNewest();
}

void Remove(const Shared<HandleGizmo>& gizmo) {
    std::erase(EngineLocal<Gizmos>().live, gizmo);
    ShowNewest();
}

const std::vector<Shared<HandleGizmo>>& Live() { return EngineLocal<Gizmos>().live; }

}  // namespace HandleGizmos

// ---- The animator

int PoseAnimator::GetLayerIndex(std::string_view name) const {
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void PoseAnimator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) throw Error("The animator has no layer {}", layer);
    layers[static_cast<size_t>(layer)].weight = weight;
}

void PoseAnimator::CrossFade(std::string_view state, float, int layer) {
    if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) throw Error("The animator has no layer {}", layer);
    Layer& on = layers[static_cast<size_t>(layer)];
    if (std::ranges::find(on.states, state, &State::name) == on.states.end()) {
        LogWarning("The layer {} has no state {}", on.name, state);
        return;
    }
    on.current = state;
    on.time = 0;
    Sample();
}

void PoseAnimator::Sample() {
    ClipSampler sampler;
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        // A hand's layer lies over the body while it has weight; the base always shows.
        if (i > 0 && layer.weight <= 0) continue;
        const auto state = std::ranges::find(layer.states, layer.current, &State::name);
        if (state != layer.states.end() && state->clip) sampler.Sample(*state->clip, GetTransform(), layer.time);
    }
}

void PoseAnimator::Update() {
    for (Layer& layer : layers) layer.time += static_cast<float>(Clock::DeltaTime()) * speed;
    Sample();
}

// ---- The controller

void TestAnimationController::OnStart() {
    if (!animator) {
        LogError("Cant Find Animator : {} {}", GetObject().name, platform::TypeName(Type().type));
        return;
    }
    ik = animator->GetObject().GetComponent<FullBodyIk>();
    if (static_cast<size_t>(clipIndex) < clipInfos.size()) init(clipInfos[static_cast<size_t>(clipIndex)]);
}

void TestAnimationController::init(const Shared<PoseInfos>&) { StartRoutine(Test()); }

Routine TestAnimationController::Test() {
    co_await Seconds(1);
    RandomPose();
    PlayHand("h_1_1");
}

void TestAnimationController::PlayPose(const std::string& code) {
    if (!animator) return;
    for (const char* hand : {"lh", "rh"}) {
        if (const int layer = animator->GetLayerIndex(hand); layer >= 0) animator->SetLayerWeight(layer, 0);
    }
    animator->speed = 1;
    animator->CrossFade(code, 0, 0);
    animator->speed = 0;
}

void TestAnimationController::PlayHand(const std::string& code) {
    if (!animator) return;
    const int left = animator->GetLayerIndex("lh"), right = animator->GetLayerIndex("rh");
    if (left < 0) throw Error("The doll {} has no left hand's layer", GetObject().name);
    animator->SetLayerWeight(left, 1);
    if (right >= 0) animator->SetLayerWeight(right, 0);
    animator->speed = 1;
    animator->CrossFade("l" + code, 0, left);
    animator->speed = 0;
}

std::string TestAnimationController::RandomPose() {
    EnableAnimation(true);
    if (ik) ik->SetEnabled(false);
    const Shared<PoseInfos> set =
        static_cast<size_t>(clipIndex) < clipInfos.size() ? clipInfos[static_cast<size_t>(clipIndex)] : nullptr;
    if (!set || set->poses.empty()) throw Error("The doll {} has no poses in set {}", GetObject().name, clipIndex);
    // The last pose of a set is never chosen.
    const int last = std::max(static_cast<int>(set->poses.size()) - 2, 0);
    static std::mt19937 random{std::random_device{}()};
    const int index = std::uniform_int_distribution(0, last)(random);
    PlayPose("p_1_2");
    poseDisplayName = set->poses[static_cast<size_t>(index)].stateName;
    StartRoutine(DelayReset());
    return poseDisplayName;
}

void TestAnimationController::SwitchPoseInfos() {
    clipIndex = clipIndex == 0 ? 1 : 0;
    init(GetPoseInfos());
}

Routine TestAnimationController::DelayReset() {
    co_await Seconds(0.5);
    EnableAnimation(false);
}

void TestAnimationController::EnableAnimation(bool b) {
    if (animator) animator->SetEnabled(b);
}

void TestAnimationController::SetIKMode(int effector) {
    if (!ik) return;
    if (effector == 1 || effector == 2) ik->SetEnabled(false);
    if (effector == 5 || effector == 6 || effector == 0) ik->SetEnabled(true);
}

Shared<PoseInfos> TestAnimationController::GetPoseInfos() const {
    return clipInfos.empty() ? nullptr : clipInfos.front();
}

// ---- Triggers

void TestHandlerTrigger::OnToggle(bool isOn) {
    static constexpr std::string_view kNames[] = {"LeftHand", "LeftElbow", "LeftShoudler"};
    const auto type = static_cast<size_t>(htType);
    Log("{} : {}", type < std::size(kNames) ? kNames[type] : "?", isOn ? "True" : "False");
    if (const Ref<SceneObject> rte = DebugBoard::GetRTE()) rte->SetActive(isOn);
    if (handler) handler->SetActive(isOn);
    if (isOn && effector == 1 && ctrl) ctrl->EnableAnimation(false);
}

void TestHandlerTrigger::Bind(SceneObject& object, const Ref<TestAnimationController>& controller) {
    Log("Bind : {}", object.name);
    handler = object;
    ctrl = controller;
}

void TestHandlerTrigger::Active() {
    if (const Ref<TestHandlerCom> service = Ring::Get().GetSingleton<TestHandlerCom>())
        service->SetTarget(GetTransform());
}

HandleGizmo& TestHandlerCom::GetPosHandler(SceneObject& target) {
    if (moveHandler) {
        HandleGizmos::Retarget(*moveHandler, target.GetTransform());
    } else {
        moveHandler = HandleGizmos::Create(HandleGizmo::Kind::Move, target.GetTransform());
    }
    HandleGizmos::SetGlobal(*moveHandler, true);
    return *moveHandler;
}

HandleGizmo& TestHandlerCom::GetRotHandler(SceneObject& target) {
    if (rotationHandler) {
        HandleGizmos::Retarget(*rotationHandler, target.GetTransform());
    } else {
        rotationHandler = HandleGizmos::Create(HandleGizmo::Kind::Rotate, target.GetTransform());
        HandleGizmos::SetGlobal(*rotationHandler, true);
    }
    return *rotationHandler;
}

void TestHandlerCom::SetTrigger(bool ik) {
    Ring::Get().Execute<TestIK>([ik](TestIK& handle) { handle.GetObject().SetActive(ik); });
    Ring::Get().Execute<TestFK>([ik](TestFK& handle) { handle.GetObject().SetActive(!ik); });
    isIK = ik;
    ClearHandler();
}

void TestHandlerCom::EnableTrigger(bool b) {
    Ring::Get().Execute<TestIK>([b](TestIK& handle) { handle.GetObject().SetActive(b); });
    Ring::Get().Execute<TestFK>([b](TestFK& handle) { handle.GetObject().SetActive(b); });
    if (b) ClearHandler();
}

void TestHandlerCom::ClearHandler() {
    for (Shared<HandleGizmo>* gizmo : {&moveHandler, &rotationHandler}) {
        if (!*gizmo) continue;
        HandleGizmos::Remove(*gizmo);
        gizmo->reset();
    }
}

void TestHandlerCom::SetTarget(Transform& target) {
    if (isIK) {
        GetPosHandler(target.GetObject());
    } else {
        GetRotHandler(target.GetObject());
    }
    EnableTrigger(false);
}

void TestDollHandler::OnUpdate() {
    std::vector<Ref<TestHandlerTrigger>> hit;
    Ring::Get().Execute<Orvex::Test::TestHitTag, TestHandlerTrigger>(
        [&hit](Orvex::Test::TestHitTag&, TestHandlerTrigger& trigger) { hit.emplace_back(trigger); });
    // Activating hides the handles, which the visit must not see happen.
    for (const Ref<TestHandlerTrigger>& trigger : hit) {
        if (trigger) trigger->Active();
    }
}

TestSystemTouchInput::TestSystemTouchInput() {
    if (const Ref<TestHandlerCom> service = Ring::Get().GetSingleton<TestHandlerCom>()) service->SetTrigger(true);
}

void TestSystemTouchInput::OnUpdate() { handleTouch(); }

void TestSystemTouchInput::handleTouch() {
    const std::span<const Touch> touches = Input::Touches();
    const bool lifted = !touches.empty() && touches.front().phase == TouchPhase::Ended;
    if (lifted) click(touches.front().position);
    // The first finger also holds the left button: its release is the touch's, which has had its click.
    if (Input::WasReleased(MouseButton::Left) && !lifted) click(Input::PointerPosition());
}

void TestSystemTouchInput::click(Vec2 pos) {
    const Ref<Camera> camera = ViewCamera();
    if (!camera) return;
    for (const RayHit& hit : RaycastAll(camera->ScreenPointToRay(InView(pos)))) {
        const Ref<Transform> parent = hit.collider ? hit.collider->GetTransform().Parent() : nullptr;
        if (parent) Log("{}", parent->GetObject().name);
        if (parent && parent->GetObject().GetComponent<PoseEffector>()) {
            // What a click on an effector would do to the posed figures is still open.
            Ring::Get().Execute<PoseComponent>([](PoseComponent&) {});
            return;
        }
        Log("Cant Find PoseEffector");
    }
}

// ---- The board

Ref<SceneObject> DebugBoard::GetRTE() {
    Ref<SceneObject>& remembered = EngineLocal<SharedRte>().object;
    if (!remembered) remembered = SceneObject::Find("RTE");
    return remembered;
}

void DebugBoard::OnStart() {
    if (!testNode) LogError("testNode is Null!!!");
}

Ref<Transform> DebugBoard::GetEmptyPS() const {
    for (const Ref<Transform>& slot : testPs) {
        if (slot && slot->ChildCount() == 0) return slot;
    }
    return nullptr;
}

void DebugBoard::CreatKuvoDoll() {
    std::erase_if(dolls, [](const Ref<SceneObject>& doll) { return !doll; });
    const Ref<Transform> slot = GetEmptyPS();
    if (!slot || dolls.size() >= testPs.size() || dollTemplates.empty()) {
        Log("已经没有空位");
        return;
    }
    const Ref<SceneObject> doll = dollTemplates.front()->Instantiate(slot);
    // The handle service finds the doll's handles among the ring's entities.
    for (const Ref<TestHandlerTrigger>& handle : doll->GetComponentsInChildren<TestHandlerTrigger>(Inactive::Include)) {
        if (!Ring::GetGoEntity(handle->GetObject())) Ring::Get().AddGoEntity(handle->GetObject());
    }
    // Its handles show by the service's mode, as every other doll's do again.
    if (const Ref<TestHandlerCom> service = Ring::Get().GetSingleton<TestHandlerCom>())
        service->SetTrigger(service->isIK);
    CameraForce(*doll);
    dolls.push_back(doll);
    if (!itemKVDoll) return;
    const Ref<SceneObject> item = itemKVDoll->Instantiate(container);
    const Ref<DebugKuvoDollItem> entry = item->GetComponent<DebugKuvoDollItem>();
    if (!entry) throw Error("The list item has no DebugKuvoDollItem");
    entry->board = Ref<DebugBoard>(*this);
    entry->SetObj(*doll);
}

void DebugBoard::CameraForce(SceneObject& doll) {
    if (ik) ik->Forcues(doll.GetTransform());
}

void DebugBoard::DelKuvoDoll(SceneObject& doll) {
    std::erase(dolls, Ref<SceneObject>(doll));
    for (const Ref<TestHandlerTrigger>& handle : doll.GetComponentsInChildren<TestHandlerTrigger>(Inactive::Include)) {
        Ring::Get().RemoveGoEntity(Ring::GetGoEntity(handle->GetObject()), false);
    }
    doll.DestroyNow();
}

void DebugBoard::HumanIK(bool show) {
    if (ik) ik->GetObject().SetActive(show);
}

void DebugKuvoDollItem::SetObj(SceneObject& doll) {
    ctrl = doll.GetComponentInChildren<TestAnimationController>(Inactive::Include);
    DisplayRefresh();
}

void DebugKuvoDollItem::DisplayRefresh() {
    if (!poseName || !ctrl) return;
    poseName->SetText(ctrl->poseDisplayName + "_" + (ctrl->clipIndex != 0 ? "JoJo" : "斗笠"));
}

void DebugKuvoDollItem::Del() {
    if (board && ctrl) board->DelKuvoDoll(ctrl->GetObject());
    GetObject().Destroy();
}

void DebugKuvoDollItem::RandomPose() {
    if (!ctrl) return;
    if (poseName) poseName->SetText(ctrl->RandomPose());
    DisplayRefresh();
}

void DebugKuvoDollItem::SwtichPoseInfo() {
    if (!ctrl) return;
    ctrl->SwitchPoseInfos();
    DisplayRefresh();
}

void DebugKuvoDollItem::ShowBlendShape() {
    if (ctrl) EventManager::Post(SHOW_BLENDSHAPE, Ref<SceneObject>(ctrl->GetObject()));
    if (board) board->GetObject().SetActive(false);
}

void DebugKuvoDollItem::HumanIK() {
    if (!board) return;
    board->GetObject().SetActive(false);
    board->HumanIK(true);
}

void DebugHumanIK::Forcues(Transform& doll) {
    const Ref<TestAnimationController> controller =
        doll.GetObject().GetComponentInChildren<TestAnimationController>(Inactive::Include);
    if (!controller) return;
    // Only the toggles that show now: a hidden board keeps its bindings.
    const std::vector<Ref<TestHandlerTrigger>> toggles = GetComponentsInChildren<TestHandlerTrigger>();
    for (const Ref<TestHandlerTrigger>& handle : controller->handlers) {
        if (!handle) continue;
        for (const Ref<TestHandlerTrigger>& toggle : toggles) {
            if (toggle->effector == handle->effector) toggle->Bind(handle->GetObject(), controller);
        }
    }
}

}  // namespace Kuvo3::Test

// ---- The stage: a doll, its list item, the board, and the slots the dolls stand on

namespace Kuvo3::Test {

namespace {

using KuvoLab::Style::AddFill;
using KuvoLab::Style::AddLabel;
using KuvoLab::Style::AddRect;
using KuvoLab::TemplateParts::AddPressCell;
using KuvoLab::TemplateParts::AddSwitch;
using KuvoLab::TemplateParts::RectOf;

constexpr std::string_view kDollPath = "debug/testdoll", kItemPath = "debug/dollitem", kBoardPath = "debug/debugboard";
constexpr Vec2 kTop{0.5f, 1}, kCentre{0.5f, 0.5f};
constexpr float kBoardWidth = 760, kCellHeight = 56, kPad = 10, kBoardHeight = 510;

/// A clip that turns one bone about z to `degrees`.
PoseAnimator::State Turn(std::string name, std::string bone, char axis, float degrees) {
    auto clip = MakeShared<AnimationClip>();
    clip->SetCurve(bone, fmt::format("localEulerAngles.{}", axis), Curve{{0, degrees, 0, 0}, {1, degrees, 0, 0}});
    return {std::move(name), clip};
}

Shared<PoseInfos> PoseSet(std::initializer_list<const char*> states) {
    auto set = MakeShared<PoseInfos>();
    for (const char* state : states) set->poses.push_back({.name = state, .stateName = state});
    return set;
}

/// Wood for the doll, warm for the IK handles that are moved, cool for the FK handles that are turned.
constexpr Color kWood{0.72f, 0.58f, 0.42f, 1}, kIKColor{1, 0.62f, 0.1f, 1}, kFKColor{0.3f, 0.65f, 1, 1};
constexpr Color kHandleOutline{0.12f, 0.1f, 0.08f, 1};
constexpr float kHandleSize = 0.12f;

Shared<Material> Paint(std::string_view shader, Color color) {
    const auto material = MakeShared<Material>(shader);
    material->SetMainColor(color);
    return material;
}

/// A visible part of the doll: a box of that size whose middle lies at `centre` in the bone's space. Clicks pass
/// through it to the handles.
void AddPart(Transform& bone, std::string name, Vec3 centre, Vec3 size) {
    const Ref<SceneObject> part = SceneObject::Create(std::move(name), bone);
    part->GetTransform().SetLocalPosition(centre);
    const Ref<MeshRenderer> renderer = part->AddComponent<MeshRenderer>();
    renderer->mesh = MakeCubeMesh(size);
    renderer->materials = {Paint("Kuvo/Lit", kWood)};
}

/// A handle of the doll's left arm: a ball that stands for an effector, which a click picks.
Ref<TestHandlerTrigger> AddHandle(SceneObject& parent, std::string name, int effector, bool isIK) {
    const Ref<SceneObject> handle = SceneObject::Create(std::move(name), parent.GetTransform());
    const Ref<MeshRenderer> renderer = handle->AddComponent<MeshRenderer>();
    renderer->mesh = MakeSphereMesh(kHandleSize / 2, 16);
    const auto material = MakeShared<Material>("Kuvo/BoneHandle");
    material->SetColor("_Color", isIK ? kIKColor : kFKColor);
    material->SetColor("_OutlineColor", kHandleOutline);
    renderer->materials = {material};
    renderer->castShadows = false;
    handle->AddComponent<SphereCollider>()->SetRadius(kHandleSize / 2);
    if (isIK) {
        handle->AddComponent<TestIK>();
    } else {
        handle->AddComponent<TestFK>();
    }
    const Ref<TestHandlerTrigger> trigger = handle->AddComponent<TestHandlerTrigger>();
    trigger->effector = effector;
    trigger->isIK = isIK;
    return trigger;
}

// A wooden doll whose left arm has three bones, an upper arm, a lower arm and a hand: its poses turn the arm and its
// gestures turn the hand. Its feet stand on its slot.
void BuildDoll(SceneObject& root) {
    Transform& body = root.GetTransform();
    AddPart(body, "torso", {0, 1.15f, 0}, {0.28f, 0.45f, 0.14f});
    AddPart(body, "head", {0, 1.52f, 0}, {0.18f, 0.22f, 0.18f});
    AddPart(body, "leftLeg", {0.08f, 0.46f, 0}, {0.1f, 0.86f, 0.1f});
    AddPart(body, "rightLeg", {-0.08f, 0.46f, 0}, {0.1f, 0.86f, 0.1f});
    AddPart(body, "rightArm", {-0.19f, 1.08f, 0}, {0.07f, 0.52f, 0.07f});

    const Ref<SceneObject> arm = SceneObject::Create("LeftArm", body);
    arm->GetTransform().SetLocalPosition({0.17f, 1.33f, 0});
    AddPart(arm->GetTransform(), "upperArm", {0.15f, 0, 0}, {0.3f, 0.07f, 0.07f});
    const Ref<SceneObject> elbow = SceneObject::Create("LeftForeArm", arm->GetTransform());
    elbow->GetTransform().SetLocalPosition({0.3f, 0, 0});
    AddPart(elbow->GetTransform(), "foreArm", {0.125f, 0, 0}, {0.25f, 0.06f, 0.06f});
    const Ref<SceneObject> hand = SceneObject::Create("LeftHand", elbow->GetTransform());
    hand->GetTransform().SetLocalPosition({0.25f, 0, 0});
    AddPart(hand->GetTransform(), "palm", {0.05f, 0, 0}, {0.1f, 0.08f, 0.03f});

    const Ref<PoseAnimator> animator = root.AddComponent<PoseAnimator>();
    animator->layers = {
        {.name = "base",
         .states = {Turn("p_1_1", "LeftArm", 'z', 20), Turn("p_1_2", "LeftArm", 'z', 45),
                    Turn("p_1_3", "LeftArm", 'z', 70), Turn("p_2_1", "LeftArm", 'y', 30),
                    Turn("p_2_2", "LeftArm", 'y', 60)},
         .current = "p_1_1"},
        {.name = "lh",
         .weight = 0,
         .states = {Turn("lh_1_1", "LeftArm/LeftForeArm/LeftHand", 'x', 40),
                    Turn("lh_1_2", "LeftArm/LeftForeArm/LeftHand", 'x', 80)}},
        {.name = "rh", .weight = 0},
    };
    const Ref<TestAnimationController> controller = root.AddComponent<TestAnimationController>();
    controller->animator = animator;
    controller->clipInfos = {PoseSet({"p_1_1", "p_1_2", "p_1_3"}), PoseSet({"p_2_1", "p_2_2"})};
    controller->handlers = {AddHandle(*arm, "ik_shoulder", 1, true), AddHandle(*hand, "ik_hand", 5, true),
                            AddHandle(*elbow, "fk_elbow", 1, false)};
}

void BuildItem(SceneObject& root) {
    RectTransform& rect = RectOf(root);
    rect.SetAnchors(kTop);
    rect.SetPivot(kTop);
    rect.SetSizeDelta({kBoardWidth - 2 * kPad, 2 * kCellHeight + 8});
    KuvoLab::Style::AddCellBackground(root, KuvoLab::Style::kBarColor);
    const Ref<DebugKuvoDollItem> item = root.AddComponent<DebugKuvoDollItem>();
    SceneObject& label = AddRect(root, "poseName", {0, 1}, {1, 1}, kTop, {0, -4}, {-2 * kPad, kCellHeight - 8});
    item->poseName = AddLabel(label, "", KuvoLab::Style::kTextSize, {0, 0.5f});
    using Operation = void (DebugKuvoDollItem::*)();
    const std::pair<const char*, Operation> buttons[] = {{"随机姿势", &DebugKuvoDollItem::RandomPose},
                                                         {"切换姿势组", &DebugKuvoDollItem::SwtichPoseInfo},
                                                         {"表情", &DebugKuvoDollItem::ShowBlendShape},
                                                         {"IK", &DebugKuvoDollItem::HumanIK},
                                                         {"删除", &DebugKuvoDollItem::Del}};
    const float width = (kBoardWidth - 2 * kPad) / static_cast<float>(std::size(buttons));
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const float x = (static_cast<float>(i) + 0.5f) * width - (kBoardWidth - 2 * kPad) / 2;
        AddPressCell(root, buttons[i].first, buttons[i].first, {0.5f, 0}, {x, kCellHeight / 2 + 2},
                     {width - 6, kCellHeight - 6})
            .clicked.Add([item, operation = buttons[i].second] { ((*item).*operation)(); });
    }
}

void LayOutBoard(RectTransform& rect, bool landscape);

void BuildBoard(SceneObject& root) {
    RectTransform& rect = RectOf(root);
    LayOutBoard(rect, false);
    rect.SetSizeDelta({kBoardWidth, kBoardHeight});
    KuvoLab::Style::AddPanelFrame(root);
    const Ref<DebugBoard> board = root.AddComponent<DebugBoard>();
    SceneObject& title = AddRect(root, "title", {0, 1}, {1, 1}, kTop, {0, 0}, {0, kCellHeight});
    AddLabel(title, "人偶调试", KuvoLab::Style::kTitleSize).catchesPointer = false;
    const float half = (kBoardWidth - 2 * kPad) / 2;
    AddPressCell(root, "addBtn", "添加人偶", kTop, {-half / 2, -kCellHeight * 1.5f}, {half - 6, kCellHeight - 6})
        .clicked.Add([board] { board->AddKuvoDoll(); });
    // Off, the handles are the IK ones and move; on, the FK ones, which turn.
    AddSwitch(root, "fkTog", "FK 旋转", kTop, {half / 2, -kCellHeight * 1.5f}, {half - 6, kCellHeight - 6})
        .changed.Add([](bool on) {
            Ring& ring = Ring::Get();
            const Ref<TestHandlerCom> service = ring.GetSingleton<TestHandlerCom>();
            if (!service) return;
            // The handle picked last is let go, so that the handles of the other kind show until the next pick.
            ring.FindAndRemoveComponent<Orvex::Test::TestHitTag>();
            service->SetTrigger(!on);
        });
    SceneObject& list =
        AddRect(root, "container", {0, 0}, {1, 1}, kCentre, {0, -kCellHeight}, {-2 * kPad, -2 * (kCellHeight + kPad)});
    const Ref<LinearLayout> layout = list.AddComponent<LinearLayout>();
    layout->direction = LinearLayout::Direction::Vertical;
    layout->spacing = 6;
    board->container = list.GetTransform();
    board->itemKVDoll = Resources::Load<ObjectTemplate>(kItemPath);
    board->dollTemplates = {Resources::Load<ObjectTemplate>(kDollPath)};
}

/// The IK board: one switch for each effector it offers, hidden until a list item asks for it.
Ref<DebugHumanIK> BuildIKBoard(Transform& parent) {
    const Ref<SceneObject> root = SceneObject::CreateInactive("ik", parent);
    root->AddComponent<RectTransform>();
    RectTransform& rect = RectOf(*root);
    LayOutBoard(rect, false);
    rect.SetSizeDelta({kBoardWidth, 3 * kCellHeight + 2 * kPad});
    KuvoLab::Style::AddPanelFrame(*root);
    const Ref<DebugHumanIK> board = root->AddComponent<DebugHumanIK>();
    const std::tuple<const char*, HandlerTriggerType, int> effectors[] = {{"左肩", HandlerTriggerType::LeftShoudler, 1},
                                                                          {"左手", HandlerTriggerType::LeftHand, 5}};
    float y = -kPad - kCellHeight / 2;
    for (const auto& [label, type, effector] : effectors) {
        Toggle& toggle = AddSwitch(*root, label, label, kTop, {0, y}, {kBoardWidth - 2 * kPad, kCellHeight - 6});
        const Ref<TestHandlerTrigger> trigger = toggle.GetObject().AddComponent<TestHandlerTrigger>();
        trigger->htType = type;
        trigger->effector = effector;
        toggle.changed.Add([trigger](bool on) { trigger->OnToggle(on); });
        y -= kCellHeight;
    }
    AddPressCell(*root, "closeBtn", "关闭", kTop, {0, y}, {kBoardWidth - 2 * kPad, kCellHeight - 6})
        .clicked.Add([root] { root->SetActive(false); });
    return board;
}

/// Tags the handle under a tap with the hit tag, for the trigger to put the gizmo on it. A press on the interface,
/// and one that became a drag, of the view or of the gizmo, picks nothing, nor goes through to the handles behind.
struct HandlePicker final : SystemBase, ISystemOnUpdate {
    Vec2 pressedAt;
    bool armed = false;

    void OnUpdate() override {
        if (Input::WasPressed(MouseButton::Left)) {
            pressedAt = Input::PointerPosition();
            armed = !OverTheInterface(pressedAt);
        }
        if (!Input::WasReleased(MouseButton::Left) || !armed) return;
        armed = false;
        const Vec2 at = Input::PointerPosition();
        if (Length(at - pressedAt) <= 0.02f * static_cast<float>(Screen::Get().size.x)) Pick(at);
    }

    static bool OverTheInterface(Vec2 at) {
        const Ref<EventSystem> events = EventSystem::Current();
        if (!events) return false;
        if (events->IsPointerOverUi()) return true;
        std::vector<UiHit> hits;
        EventSystem::Raycast(at, hits);
        return !hits.empty();
    }

    static void Pick(Vec2 at) {
        const Ref<Camera> camera = ViewCamera();
        if (!camera) return;
        for (const RayHit& hit : RaycastAll(camera->ScreenPointToRay(InView(at)))) {
            if (!hit.collider || !hit.collider->GetObject().GetComponent<TestHandlerTrigger>()) continue;
            Ring& ring = Ring::Get();
            ring.FindAndRemoveComponent<Orvex::Test::TestHitTag>();
            ring.AddGoComponent<Orvex::Test::TestHitTag>(hit.collider->GetObject());
            return;
        }
    }
};

/// Keeps a stage's systems on its ring while the stage stands.
class StageSystems final : public Component {
public:
    Ref<Ring> ring;
    std::vector<Shared<SystemBase>> systems;

private:
    void OnDestroy() override {
        if (!ring) return;
        for (const Shared<SystemBase>& system : systems) {
            if (system) ring->RemoveSystem(*system);
        }
    }
};

/// How tall a doll stands, with room above its head and below its feet.
constexpr float kDollHeight = 1.8f;

/// The board lies low in the middle of a portrait screen, and beside the right-hand column of a landscape one, so that
/// the dolls have the rest of the view.
void LayOutBoard(RectTransform& rect, bool landscape) {
    const Vec2 side = landscape ? Vec2{1, 0.5f} : Vec2{0.5f, 0};
    rect.SetAnchors(side);
    rect.SetPivot(side);
    rect.SetAnchoredPosition(landscape ? Vec2{-(KuvoLab::Style::kCell + 4 * KuvoLab::Style::kGap), 0}
                                       : Vec2{0, KuvoLab::Style::kBelowTopRows});
}

/// The part of the view, in the camera's pixels, that the board leaves free: above it when the screen stands, to its
/// left when it lies.
Rect FreeView(const Camera& camera, const RectTransform& board, bool landscape) {
    const Vec2 size = ToVec2(camera.PixelSize());
    const Rect onScreen = board.WorldRect();
    const Vec2 low = InView(onScreen.Min()), high = InView(onScreen.Max());
    if (landscape) {
        const float right = std::clamp(low.x, size.x * 0.3f, size.x);
        return {0, 0, right, size.y};
    }
    const float bottom = std::clamp(high.y, 0.0f, size.y * 0.7f);
    return {0, bottom, size.x, size.y - bottom};
}

/// Stands the row of slots, a metre apart, where the view shows every doll whole: in the middle of the free part of
/// the view, far enough for the row's width and a doll's height, its feet level and the row across the screen.
void FaceTheView(Transform& row, int slots, const Camera& camera, const Rect& free) {
    const Transform& eye = camera.GetTransform();
    const Vec2 size = ToVec2(camera.PixelSize());
    if (size.x <= 0 || size.y <= 0 || free.width <= 0 || free.height <= 0) return;
    const float tangent = std::tan(ToRadians(camera.fieldOfView) / 2);
    const float halfWidth = static_cast<float>(std::max(slots, 1)) / 2 + 0.3f;
    // The depth at which the free part spans a doll's height, and the row's width.
    const float tall = kDollHeight / (2 * tangent * free.height / size.y);
    const float wide = 2 * halfWidth / (2 * tangent * std::max(camera.Aspect(), 0.1f) * free.width / size.x);
    const float depth = 1.1f * std::max(tall, wide);
    const Ray ray = camera.ScreenPointToRay(free.Center());
    const float along = Dot(ray.direction, eye.Forward());
    if (along <= 1e-3f) return;
    Vec3 level = eye.Forward();
    level.y = 0;
    level = LengthSquared(level) > 1e-6f ? Normalize(level) : kForward;
    row.SetPosition(ray.origin + ray.direction * (depth / along) - Vec3{0, kDollHeight / 2, 0});
    row.SetRotation(Quat::Look(level));
}

/// Lays the board out for the screen's orientation and stands the dolls in the view that it leaves free, once there
/// is a view and again whenever the screen turns or the view is fitted anew; never as the camera merely moves.
class StageLayout final : public Component {
public:
    Ref<RectTransform> board, ikBoard;  ///< The IK board takes the board's place.
    int slots = 0;

private:
    /// What the stage was fitted to. The board's place on the screen settles a frame after the canvas turns.
    struct Fit {
        Vec2Int screen{-1, -1}, view;
        Rect page, board;
        Ref<Camera> camera;
        bool operator==(const Fit&) const = default;
    };

    void LateUpdate() override {
        const Ref<Camera> camera = ViewCamera();
        if (!board || !camera) return;
        const Ref<LayerCom> layers = World::Com<LayerCom>();
        Fit now{Screen::Get().size, camera->PixelSize(), layers ? layers->OffsetRect() : Rect{}, board->WorldRect(),
                camera};
        if (now == fit_) return;
        const bool landscape = now.screen.x > now.screen.y;
        LayOutBoard(*board, landscape);
        if (ikBoard) LayOutBoard(*ikBoard, landscape);
        FaceTheView(GetTransform(), slots, *camera, FreeView(*camera, *board, landscape));
        now.board = board->WorldRect();
        fit_ = now;
    }

    Fit fit_;
};

}  // namespace

void RegisterDollStage() {
    Resources::RegisterTemplate(kDollPath, BuildDoll);
    Resources::RegisterTemplate(kItemPath, BuildItem);
    Resources::RegisterTemplate(kBoardPath, BuildBoard);
}

Ref<DebugBoard> OpenDollStage(int slots, Ref<Transform> parent, Ref<Transform> canvas) {
    const Ref<SceneObject> stage = SceneObject::Create("DollStage", parent);
    const Ref<Transform> layer = canvas ? canvas : KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI);
    if (!layer) throw Error("The doll stage needs the editor's canvas");
    const Ref<SceneObject> root = Resources::Load<ObjectTemplate>(kBoardPath)->Instantiate(layer);
    const Ref<DebugBoard> board = root->GetComponent<DebugBoard>();
    board->testNode = stage->GetTransform();
    for (int i = 0; i < slots; ++i) {
        const Ref<SceneObject> slot = SceneObject::Create(fmt::format("slot_{}", i), stage->GetTransform());
        slot->GetTransform().SetLocalPosition({static_cast<float>(i - slots / 2), 0, 0});
        board->testPs.push_back(slot->GetTransform());
    }
    board->ik = BuildIKBoard(*layer);
    const Ref<StageLayout> layout = stage->AddComponent<StageLayout>();
    layout->board = root->GetComponent<RectTransform>();
    layout->ikBoard = board->ik->GetComponent<RectTransform>();
    layout->slots = slots;
    // The handle service, and the systems that pick handles for it, live as long as the stage.
    Ring& ring = Ring::Get();
    const Ref<SceneObject> service = SceneObject::Create("TestHandler", stage->GetTransform());
    ring.AddGoComponent<TestHandlerCom>(ring.AddGoEntity(service));
    const Ref<StageSystems> systems = stage->AddComponent<StageSystems>();
    systems->ring = ring;
    systems->systems = {ring.AddSystem<HandlePicker>(true), ring.AddSystem<TestDollHandler>(true),
                        ring.AddSystem<TestSystemTouchInput>(true)};
    return board;
}

}  // namespace Kuvo3::Test
