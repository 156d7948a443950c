#include "viewport/ar/ar_subline_com.h"

#include "common/timers/global_time_com.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/quads/archive_quad.h"
#include "viewport/ar/ar_com.h"
#include "viewport/ar/ar_control_shape.h"
#include "viewport/ar/ar_event.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using Zone = ArControlShape::Zone;

constexpr float kNoPoint = 9.9999994e-11f;  // Below this squared length a vector means "none".
/// The timer that moves the latest new object to the root's origin.
constexpr std::string_view kToRootOrigin = "CheckIsAddToArRoot";

bool IsPoint(Vec3 v) { return Dot(v, v) >= kNoPoint; }

template <class Found>
Ref<Found> LastOf(const std::function<bool(Found&)>& matches = [](Found&) { return true; }) {
    Ref<Found> found;
    Ring::Get().Execute<Found>([&](Found& candidate) {
        if (matches(candidate)) found = candidate;
    });
    return found;
}

}  // namespace

void ARSublineCom::OnCreate() {
    Listen(pb::Command::ArOperation, &ARSublineCom::OnArOperation);
    Listen(pb::Command::SetCamera, &ARSublineCom::OnSetCamera);
    // The load takes the root and the camera along with the scene, so AR mode cannot outlast it.
    World::Com<SceneCom>()->preLoadScene.Add(this, [this](const std::string&) { LeaveAr(false); });
}

void ARSublineCom::OnArOperation(const pb::ArOperation& request) {
    using Op = pb::ArOperation;
    const bool on = request.optbool();
    switch (request.opertype()) {
        case Op::EnterAR: return EnterAr();
        case Op::QuitAR: return QuitAR();
        case Op::Locator: return EventManager::Post(AREvent::AR_LOCATE);
        case Op::SetIsMax: return EventManager::Post(AREvent::AR_ISMAX, on);
        case Op::Photograph: return EventManager::Post(AREvent::RECORD);
        case Op::SetIsVideo: return EventManager::Post(AREvent::VIDEO_RECORD, on);
        case Op::SetIsShadow: return EventManager::Post(AREvent::AR_ISSHADOW, on);
        case Op::SetIsDir: return EventManager::Post(AREvent::AR_HEAD, on);
        case Op::SetIsAnim: return EventManager::Post(AREvent::AR_ISANIM, on);
        case Op::SetIsShowBg:
            // The host's own choice stands.
            picture_ = on;
            pictureOnArrival_ = false;
            return EventManager::Post(AREvent::AR_BACKGROUND, on);
        default: return;
    }
}

// ---- Entering and leaving

void ARSublineCom::EnterAr() {
    LayerCom& layers = *World::Com<LayerCom>();
    const Ref<Camera> view = layers.mainCamera();
    Log("EnterAr,FOV is {}", view ? view->fieldOfView : 0.0f);

    Ring::Get().Execute<ArchiveQuad>([](ArchiveQuad& quad) {
        if (quad.quadType == pb::BackGround) quad.isHideInOverview = true;
    });

    targetObj = LastOf<ArchiveArRoot>();
    AssetsCom& assets = *World::Com<AssetsCom>();
    if (!targetObj) targetObj = assets.AddAiRoot("AiRootTran")->GetComponent<ArchiveArRoot>();
    // Again while in AR mode, the scene already stands on its surface: what was made meanwhile is taken in as the first
    // entry took in the rest, and the scene stays where it stands.
    const std::optional<Placement> standing =
        isArModel ? std::optional(targetObj->GetTransform().Local()) : std::nullopt;
    targetObj->SetArModel();
    if (standing) targetObj->GetTransform().SetLocal(*standing);

    arArchiveCamera = LastOf<ArchiveCamera>([](ArchiveCamera& camera) { return camera.cameraNode().isarcamera(); });
    if (!arArchiveCamera) {
        arArchiveCamera = assets.AddCamera(ArchiveCamera::indexDic().GetId(0))->GetComponent<ArchiveCamera>();
        arArchiveCamera->cameraNode().set_isarcamera(true);
    }

    // A second entry keeps what the first one found to return to.
    if (!isArModel) {
        const CameraCom& cameras = *World::Com<CameraCom>();
        cameraBeforeAr_ = cameras.curArchive ? cameras.curVCameraId : std::string();
        viewModeBeforeAr_ = layers.curViewMode;
    }
    // The tracking that runs goes on, with the surfaces it has found and the picture as the bar's switch has it.
    const bool isTracking = isArModel && rig_;
    isArModel = true;
    World::Com<InputCom>()->canOptCamera = false;
    if (!isTracking) {
        isShowCtrl = false;
        if (!rig_) rig_ = Resources::Instantiate(std::string(kRigPath));
    }

    pb::SetCamera look;
    look.set_id(fmt::format("c_{}", arArchiveCamera->cameraIndex));
    ProtocalTools::QueueProtocal(pb::Command::SetCamera, look);
    if (!isTracking) picture_ = true;
    pictureOnArrival_ = true;
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, pb::SetViewMode::Camera);
    EventManager::Post(AREvent::OPEN_AR);
}

void ARSublineCom::OnSetCamera(const pb::SetCamera& request) {
    // AR mode opens on the device's picture, as the AR bar's background switch shows it. The camera's own background
    // and ground come back as the camera becomes current, so the switch is applied after that, once: on entering, and
    // on entering again with the switch as it stands.
    if (!isArModel || !pictureOnArrival_ || !arArchiveCamera) return;
    if (request.id() != fmt::format("c_{}", arArchiveCamera->cameraIndex)) return;
    pictureOnArrival_ = false;
    EventManager::Post(AREvent::AR_BACKGROUND, picture_);
}

void ARSublineCom::QuitAR() {
    if (!isArModel) return;
    if (targetObj) targetObj->SetUnArModel();
    LeaveAr(true);
}

void ARSublineCom::LeaveAr(bool restoreView) {
    if (!isArModel) return;
    optCoroutine.Stop();
    isTransforming = isSelectMove = isSelectRotate = false;
    // The rig's session component ends the tracking as it goes.
    if (rig_) rig_->DestroyNow();
    rig_ = nullptr;
    isArModel = false;
    isShowCtrl = false;
    pictureOnArrival_ = false;
    arAxis = {};
    World::Com<InputCom>()->canOptCamera = true;

    if (restoreView && !cameraBeforeAr_.empty()) {
        pb::SetCamera look;
        look.set_id(cameraBeforeAr_);
        ProtocalTools::QueueProtocal(pb::Command::SetCamera, look);
    }
    if (viewModeBeforeAr_) EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, *viewModeBeforeAr_);
    cameraBeforeAr_.clear();
    viewModeBeforeAr_.reset();
    EventManager::Post(AREvent::CLOSE_AR);
}

// ---- The root

void ARSublineCom::SetArRootTransform(Vec3 pos, Quat rot, Vec3 scale) {
    if (!isArModel || !targetObj) return;
    Transform& root = targetObj->GetTransform();
    root.SetWorldPose({pos, rot});
    root.SetLocalScale(scale);
    if (!isTransforming) return;
    isSelectMove = isSelectRotate = isTransforming = false;
    optCoroutine.Stop();
}

void ARSublineCom::CheckIsAddToArRoot(Transform& ab) {
    if (!isArModel || !targetObj) return;
    KuvoUtils::SetParentNotChangeTran(ab, targetObj->GetTransform());
    GlobalTimeCom::RunOnce(std::string(kToRootOrigin), GlobalTimeCom::TimerMinInterval_ms,
                           [added = Ref<Transform>(ab)] {
                               if (added) added->SetLocalPosition({});
                           });
}

void ARSublineCom::KeepNewObjectsWhereTheyStand() {
    World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kToRootOrigin));
}

// ---- The control

bool ARSublineCom::CanShowCtrl() const {
    return World::Com<ObjSelectCom>()->selectTranList.empty() && !Ring::Get().GetGoEntity<SelectedTarget>();
}

std::optional<Vec3> ARSublineCom::PointerOnRootPlane(const Camera& camera, Vec3 normal) const {
    return OnRootPlane(camera, normal, World::Com<InputCom>()->MousePosition().XY());
}

std::optional<Vec3> ARSublineCom::OnRootPlane(const Camera& camera, Vec3 normal, Vec2 viewPoint) const {
    if (!targetObj) return std::nullopt;
    const Vec3 origin = targetObj->GetTransform().Position();
    const Ray ray = camera.ScreenPointToRay(viewPoint);
    const std::optional<float> distance = Plane::Through(origin, normal).Raycast(ray);
    if (!distance) return std::nullopt;
    return ray.PointAt(*distance);
}

std::optional<float> ARSublineCom::PointerDistance() const {
    if (!isArModel || !targetObj) return std::nullopt;
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (!view) return std::nullopt;
    const std::optional<Vec3> point = PointerOnRootPlane(*view, targetObj->GetTransform().Up());
    if (!point) return std::nullopt;
    return Distance(*point, targetObj->GetTransform().Position());
}

bool ARSublineCom::IsInCenter(float radius) const {
    const std::optional<float> distance = PointerDistance();
    return distance && *distance < radius;
}

void ARSublineCom::ChooseZone() {
    isSelectMove = isSelectRotate = false;
    if (!CanShowCtrl()) return;
    const std::optional<float> distance = PointerDistance();
    if (!distance) return;
    switch (ArControlShape::ZoneAt(*distance, outRingRedius)) {
        case Zone::Move:
            isSelectMove = true;
            nearAxis = Axis::Any;
            transformType = pb::Move;
            return;
        case Zone::Rotate:
            isSelectRotate = true;
            nearAxis = Axis::Y;
            transformType = pb::Rotate;
            return;
        case Zone::None: return;
    }
}

bool ARSublineCom::IsSelect(Vec3) {
    // Until a surface has been found the control is not drawn, so it must not take a tap or a drag from what lies
    // under it.
    if (!isShowCtrl) {
        isSelectMove = isSelectRotate = false;
        return false;
    }
    if (!CanShowCtrl()) return false;
    ChooseZone();
    return isSelectMove || isSelectRotate;
}

void ARSublineCom::Update() {
    // The part under the press stands until the release: the drag starts only once the finger has gone some way, and
    // by then it may be over another part, or off the control.
    if (!isArModel || !isShowCtrl || isTransforming || Input::IsHeld(MouseButton::Left)) return;
    ChooseZone();
}

void ARSublineCom::LateUpdate() {
    if (!isArModel) return;
    arAxis.centre.clear();
    arAxis.fill.clear();
    arAxis.outerRing.clear();
    if (!isShowCtrl || !CanShowCtrl() || !targetObj) return;
    Transform& root = targetObj->GetTransform();
    const Vec3 scale = root.LocalScale();
    if (Dot(scale, scale) < kNoPoint) return;  // Hidden while it is being placed.

    const Vec3 p = root.Position(), n = root.Up();
    const float r = outRingRedius;
    AddDisc(p, n, r * ArControlShape::kCentre, arAxis.centre);
    // The translucent disc shows only until a scene hangs on the root.
    if (!targetObj->GetObject().IsActiveInHierarchy() || root.ChildCount() == 0) {
        AddRing(p, n, r * ArControlShape::kFillOuter, r * ArControlShape::kCentre, arAxis.fill);
    }
    AddRing(p, n, r, r * ArControlShape::kFillOuter, arAxis.outerRing);
}

void ARSublineCom::ArRenderObject(ImmediateBatch& batch) const {
    const auto draw = [&batch](const std::vector<Vec3>& triangles, Color color) {
        batch.SetColor(color);
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            batch.Triangle(triangles[i], triangles[i + 1], triangles[i + 2]);
    };
    draw(arAxis.centre, isSelectMove ? selectedColor : centreColor);
    draw(arAxis.fill, fillColor);
    draw(arAxis.outerRing, isSelectRotate ? selectedColor : outRingColor);
}

// ---- Dragging

void ARSublineCom::StartOpt(Camera& camera) {
    myCamera = camera;
    optCoroutine.Stop();
    optCoroutine = StartRoutine(Drag());
}

float ARSublineCom::GetDistanceMultiplier() const {
    if (!isArModel || !myCamera || !targetObj) return 0;
    if (myCamera->orthographic) return std::max(myCamera->orthographicSize * 2, 0.01f);
    const Transform& eye = myCamera->GetTransform();
    const float depth = std::abs(Dot(targetObj->GetTransform().Position() - eye.Position(), eye.Forward()));
    return std::max(depth * 2.3f * std::tan(myCamera->fieldOfView * 0.017453292f / 2), 0.01f);
}

Routine ARSublineCom::Drag() {
    isTransforming = true;
    const Vec3 normal = targetObj ? targetObj->GetTransform().Up() : kUp;
    // A drag begins once the pointer has gone some way from its press. It is measured from the press, so that the root
    // keeps to the finger from where it was taken rather than trailing it by that way.
    const Ref<InputCom> input = World::Com<InputCom>();
    Vec3 previous{};
    if (Input::IsHeld(MouseButton::Left) && myCamera) {
        previous = OnRootPlane(*myCamera, normal, input->PressPosition().XY()).value_or(Vec3{});
    }
    while (true) {
        if (Input::WasReleased(MouseButton::Left) || !targetObj || !myCamera) {
            isTransforming = false;
            co_return;
        }
        Transform& root = targetObj->GetTransform();
        const Vec3 hit = PointerOnRootPlane(*myCamera, normal).value_or(Vec3{});
        if (IsPoint(previous) && IsPoint(hit)) {
            const Vec3 step = hit - previous;
            if (transformType == pb::Move) {
                root.Translate(step, Space::World);
            } else {
                // The turn axis and the plane's normal are the same up direction.
                const Vec3 tangent = Cross(root.Position() - hit, normal);
                const float degrees = Dot(step, Normalize(tangent)) * rotateSpeedMultiply / GetDistanceMultiplier();
                root.Rotate(Quat::AngleAxis(degrees, normal), Space::World);
            }
        }
        previous = hit;
        ProtocalTools::SendProtocal(pb::Command::OnTransformChangeBy3D);
        co_await NextFrame();
    }
}

}  // namespace Kuvo3
