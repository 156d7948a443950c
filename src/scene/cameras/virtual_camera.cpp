/*
 * Moves a camera to show what is asked for, either from a fixed direction around its target point
 * or at a distance that fits a set of objects. Framing reduces the objects to one box, turns the
 * box's size and the lens into a distance, and leaves the move to FrameAt. The camera in use is
 * moved through the view's input or main camera, any other by its own transform. For a framing,
 * the current camera's state is captured before anything changes and committed when the move ends;
 * shortcut views record nothing here.
 */
#include "scene/cameras/virtual_camera.h"

#include "actor/editing/edit_mode_com.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "common/vocabulary/bone_path.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/tween.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Objects = VirtualCamera::Objects;

constexpr float kSlideSeconds = 0.3f;
constexpr float kTurnSeconds = 0.5f;

// Serves as the tweens' step callback, so that the pivot is refreshed during a move and not just
// at its end.
void MoveGizmoAlong() { World::Com<ModelSublineCom>()->UpdatePivotPoint(); }

/// Where the gizmo is, or else the actor whose bones are shown.
std::optional<Vec3> PointOfInterest() {
    if (const Ref<Transform> target = World::Com<ModelSublineCom>()->targetObj) return target->Position();
    const Ref<IKComponent> rig = World::Com<OptModelIkCom>()->ikCom;
    // The hips stand for the whole actor. Without a rig or that node there is no point of
    // interest, and the camera keeps the target point it has.
    if (const Ref<Transform> hips = rig ? rig->GetBindingNode(BonePath::Hips) : nullptr) return hips->Position();
    return std::nullopt;
}

// Joins the world bounds of the renderers under the objects, passing over null entries and the
// camera itself. A group without a single renderer yields the default, empty box.
Bounds BoxAround(Objects objects, const Transform& camera) {
    std::optional<Bounds> box;
    for (const Ref<Transform>& object : objects) {
        if (!object || object.Get() == &camera) continue;
        for (const Ref<Renderer>& renderer : object->GetComponentsInChildren<Renderer>()) {
            // The first renderer seeds the box, because growing a default one would stretch the
            // result to the origin.
            if (!box) box = renderer->WorldBounds();
            box->Encapsulate(renderer->WorldBounds());
        }
        // A lone object that draws nothing can still be framed, by a small box sized from a tenth
        // of its world scale.
        if (!box && objects.size() == 1) box = Bounds::FromCenter(object->Position(), object->WorldScale() * 0.1f);
    }
    return box.value_or(Bounds{});
}

template <class GetBox>
VirtualCamera::BodyPart NearestToLineOfSight(Objects objects, const Transform& camera, GetBox getBox) {
    VirtualCamera::BodyPart nearest;
    float least = kInfinity;
    for (const Ref<Transform>& object : objects) {
        const Ref<FKComponet> rig = object ? object->GetComponentInChildren<FKComponet>() : nullptr;
        if (!rig) continue;
        const Bounds box = std::invoke(getBox, *rig);
        // With a forward vector of length 1, the cross product's length is the distance from the
        // line of sight: an offset of (3, 0, 4) and a forward of (0, 0, 1) give 3. The line has no
        // start, so something behind the camera can win too.
        const float distance = Length(Cross(box.Center() - camera.Position(), camera.Forward()));
        // On a tie the object that comes first in the list is kept.
        if (distance >= least) continue;
        least = distance;
        nearest = {box, object->Forward()};
    }
    return nearest;
}

/// What ends a framing move. The step that it records is always the current camera's, from where that is now. A
/// framing of the view moves that camera as a gesture does, and an animated one is keyed where it lands.
std::function<void()> RecordMoveLater(bool movesTheView) {
    const Ref<ArchiveCamera> current = World::Com<CameraCom>()->curArchive;
    if (!current) return {};
    // The earlier state is taken here, when the callback is made, and not when it runs. The camera
    // may be destroyed during the move, hence the second check inside.
    return [current, before = current->Archive(), movesTheView] {
        if (!current) return;
        CameraCom& cameras = *World::Com<CameraCom>();
        cameras.UpdateArchiveCameraPos();
        cameras.AddCameraCommit2(*current, before);
        if (movesTheView && cameras.curArchive == current) cameras.OnCameraMoveEnd();
    };
}

}  // namespace

Vec3 ShortcutViewDirection(pb::ShortcutViewType type) {
    constexpr Vec3 kDirections[] = {{}, kForward, -kForward, kUp, -kRight, kRight, -kUp};
    // The enum's number is the index, so the table must keep the order of the enum's values. An
    // invalid type gives zero, as DefaultView does.
    return pb::ShortcutViewType_IsValid(type) ? At(kDirections, static_cast<int>(type)) : Vec3{};
}

ArchiveCamera& VirtualCamera::archive() const { return *GetComponent<ArchiveCamera>(); }

// ---- Shortcut views

Pose VirtualCamera::GetNewPosAndRotate(pb::ShortcutViewType angleType) const {
    ArchiveCamera& camera = archive();
    const Vec3 direction = ShortcutViewDirection(angleType);
    const float distance = Distance(camera.GetBindTran().Position(), camera.tPos);
    // With the target at height 1 and the camera 5 away from it, the view from kUp puts the camera
    // at height 6, looking straight down.
    return {camera.tPos + direction * distance, Quat::Look(-direction)};
}

void VirtualCamera::SetCameraAngle(pb::ShortcutViewType angleType, ArchiveCamera& ac) {
    if (!ac.IsUseCamera()) {
        ac.GetBindTran().SetWorldPose(GetNewPosAndRotate(angleType));
        return MoveGizmoAlong();
    }

    // This must come before the pose is worked out, since the pose is measured from tPos. A target
    // camera keeps the point it already has.
    if (!ac.isTargetCamera()) ac.tPos = PointOfInterest().value_or(ac.tPos);
    const Pose pose = GetNewPosAndRotate(angleType);
    InputCom& input = *World::Com<InputCom>();
    input.SetCameraAngleData(pose.rotation);
    input.StopCameraOptCoroutine();
    input.DoLookAt(pose.position, pose.rotation, {}, ac.tPos);
}

// ---- Framing

void VirtualCamera::UpdateCameraBoxSelect(pb::UpdateBoxShow::ShowType sType, Objects boxSelectList) {
    if (boxSelectList.empty()) return;
    switch (sType) {
        case pb::UpdateBoxShow::Face: return Frame(GetNearestHead(boxSelectList).box, defaultBoxDisScale);
        case pb::UpdateBoxShow::LeftHand: return Frame(GetNearestLeftHead(boxSelectList).box, defaultBoxDisScale);
        case pb::UpdateBoxShow::RightHand: return Frame(GetNearestRightHead(boxSelectList).box, defaultBoxDisScale);
        default:
            // The size is tested first, so the first element is read only from a list of exactly
            // one.
            const bool isOneActor = boxSelectList.size() == 1 && boxSelectList[0]->GetComponent<ArchiveActor>();
            const bool isClose = isOneActor || World::Com<EditModeCom>()->isEditActor;
            return Frame(BoxAround(boxSelectList, GetTransform()), isClose ? newBoxDisScale : defaultBoxDisScale);
    }
}

void VirtualCamera::FrameClosely(Objects objects) {
    if (objects.empty()) return;
    const Bounds box = BoxAround(objects, GetTransform());
    const Ref<Camera> view = archive().IsUseCamera() ? World::Com<LayerCom>()->mainCamera() : nullptr;
    const float vertical = ToRadians(ViewFieldOfView());
    const float aspect = view ? view->Aspect() : 1;
    // The ball around the box, fitted into the narrower of the two angles of view: nothing is cut off, and a wide
    // group in a tall view is seen whole.
    const float half = std::min(vertical, 2 * std::atan(std::tan(vertical / 2) * aspect)) / 2;
    // Half the box's diagonal is the ball's radius. The edge of the view touches the ball, which
    // calls for the sine: at 90 degrees vertically and an aspect of 0.5, half is 26.6 degrees, and
    // a radius of 1 gives 1 / 0.447, or about 2.24. The floor of 0.01 keeps the division finite.
    FrameAt(box.Center(), 0.5f * Length(box.Size()) / std::max(std::sin(half), 0.01f));
}

float VirtualCamera::ViewFieldOfView() {
    ArchiveCamera& camera = archive();
    // The camera in use is seen through the view's camera, and the box must fit the lens that the view has.
    const Ref<Camera> view = camera.IsUseCamera() ? World::Com<LayerCom>()->mainCamera() : nullptr;
    return view && !view->orthographic ? view->fieldOfView : camera.FieldOfView();
}

void VirtualCamera::Frame(const Bounds& box, float distanceScale) {
    const float halfHeight = std::tan(ToRadians(ViewFieldOfView()) / 2);
    // At 90 degrees halfHeight is 1, so a diagonal of 2 and a scale of 1.2 give 2.4. An empty box
    // gives 0.
    float distance = distanceScale * Length(box.Size()) / halfHeight;
    // The distance goes by the height of the view, which in a view narrower than it is tall would cut a wide box off
    // at the sides: there it is at least far enough for the box's width, as the view will look at it, to show whole.
    const Ref<Camera> view = archive().IsUseCamera() ? World::Com<LayerCom>()->mainCamera() : nullptr;
    if (view && !view->orthographic && view->Aspect() < 1 && distance > 0) {
        const Transform& eye = view->GetTransform();
        const Vec3 toBox = box.Center() - eye.Position();
        // This is the direction after the move: unchanged when turning is off, otherwise towards
        // the box. A camera almost at the box's centre has no such direction and keeps its own.
        const Vec3 forward = ignoreQua || LengthSquared(toBox) < 1e-10f ? eye.Forward() : Normalize(toBox);
        const Vec3 across = Cross(kUp, forward);
        // Looking straight up or down leaves no horizontal cross product, so the camera's present
        // right is used.
        const Vec3 right = LengthSquared(across) < 1e-10f ? eye.Right() : Normalize(across);
        const Vec3 extents = box.Extents();
        // Projecting the extents gives the box's half size along each direction. With a half width
        // of 2, a half depth of 1, halfHeight 1 and aspect 0.5, the distance is at least 2 / 0.5 +
        // 1 = 5; the depth is added so that the near side fits as well.
        const float halfWidth = Dot(Abs(right), extents), halfDepth = Dot(Abs(forward), extents);
        distance = std::max(distance, halfWidth / (halfHeight * view->Aspect()) + halfDepth);
    }
    FrameAt(box.Center(), distance);
}

void VirtualCamera::FrameAt(Vec3 centre, float distance) {
    ArchiveCamera& camera = archive();
    // Made before tPos or any transform changes, so that the recorded step starts from the old
    // state.
    const std::function<void()> record = RecordMoveLater(camera.IsUseCamera());

    if (!ignoreQua && camera.IsUseCamera()) return World::Com<InputCom>()->DoLookAt(centre, distance, record, true);

    camera.tPos = centre;
    Transform& root = GetTransform();
    if (ignoreQua) {
        // Sliding keeps the rotation and backs away from the centre along the present forward. For
        // the camera in use it is the main camera that slides.
        Transform& moved = camera.IsUseCamera() ? World::Com<LayerCom>()->mainCamera()->GetTransform() : root;
        TweenPosition(moved, centre - moved.Forward() * distance,
                      {.seconds = kSlideSeconds, .onStep = MoveGizmoAlong, .onComplete = record});
        return;
    }
    // The turn and the move run side by side for the same time; only the turn carries the
    // callbacks, so the step is recorded once.
    TweenLookAt(root, centre, kUp, {.seconds = kTurnSeconds, .onStep = MoveGizmoAlong, .onComplete = record});
    if (distance != 0) {
        // The camera stays on the side of the centre where it is now. At distance 0 it just turns.
        TweenPosition(root, centre + Normalize(root.Position() - centre) * distance, {.seconds = kTurnSeconds});
    }
}

VirtualCamera::BodyPart VirtualCamera::GetNearestHead(Objects boxSelectList) const {
    return NearestToLineOfSight(boxSelectList, GetTransform(), &FKComponet::GetHeadBounds);
}

// Measures left hands, whatever the name says; GetNearestRightHead does the same for right hands.
VirtualCamera::BodyPart VirtualCamera::GetNearestLeftHead(Objects boxSelectList) const {
    return NearestToLineOfSight(boxSelectList, GetTransform(), &FKComponet::GetLeftHandBounds);
}

VirtualCamera::BodyPart VirtualCamera::GetNearestRightHead(Objects boxSelectList) const {
    return NearestToLineOfSight(boxSelectList, GetTransform(), &FKComponet::GetRightHandBounds);
}

}  // namespace Kuvo3
