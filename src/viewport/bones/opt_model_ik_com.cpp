/*
 * Keeps the list of handle points for one bound rig, shapes the handles and draws them for each
 * camera. SetTarget fills fkPoints, bone points first and control points after, and ikStartIndex
 * marks the split that drawing and picking rely on. Once a frame LateUpdate rebuilds the vertices
 * around the current positions, and RenderObject then draws those same vertices through the camera
 * service's callback. The hit tests read them too, so what is drawn and what can be pressed share
 * one geometry. OnEnable connects the callbacks and touch handlers, which need the services
 * fetched in OnCreate.
 */
#include "viewport/bones/opt_model_ik_com.h"

#include <cmath>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/utils/value_mapping.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/layers.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/io/preferences.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/drawing/gl_utils.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using Primitive = ImmediateBatch::Primitive;

constexpr float kGrowSeconds = 0.1f;
constexpr float kRingOverDisc = 1.2f;  // The outer radius of a handle's ring, over that of its disc.
constexpr float kLetterDistance = 1;   // In metres from the view, beyond which no letter shows.
constexpr float kFlat = 0.00001f;      // Shorter than this, a direction counts as none.

/// Away from the view, or the zero vector when there is no direction.
Vec3 Facing(Vec3 fromView) {
    // A length at or near zero is caught before the division, which would otherwise give infinite
    // or undefined components and spoil each vertex built from the normal.
    const float length = Length(fromView);
    return length <= kFlat ? Vec3{} : fromView / length;
}

bool IsLive(const Component& component) { return component.IsEnabled() && component.GetObject().IsActiveInHierarchy(); }

std::string_view NameOf(IKtype type) { return At(NamesOf(type), static_cast<int>(type)); }

}  // namespace

// SetTarget asks only whether a bone's path is a key here; a bone that is gets no FK point.
const std::map<BonePath, PoseEffectorType> OptModelIkCom::ikHandAndFootDic = {
    {BonePath::LeftHandThumb4, PoseEffectorType::LeftThumbFinger},
    {BonePath::LeftHandIndex4, PoseEffectorType::LeftIndexFinger},
    {BonePath::LeftHandMiddle4, PoseEffectorType::LeftMiddleFinger},
    {BonePath::LeftHandRing4, PoseEffectorType::LeftRingFinger},
    {BonePath::LeftHandPincky4, PoseEffectorType::LeftPinkyFinger},
    {BonePath::RightHandThumb4, PoseEffectorType::RightThumbFinger},
    {BonePath::RightHandIndex4, PoseEffectorType::RightIndexFinger},
    {BonePath::RightHandMiddle4, PoseEffectorType::RightMiddleFinger},
    {BonePath::RightHandRing4, PoseEffectorType::RightRingFinger},
    {BonePath::RightHandPincky4, PoseEffectorType::RightPinkyFinger},
    {BonePath::LeftFootExtraFinger4, PoseEffectorType::LeftThumbToe},
    {BonePath::LeftFootIndex4, PoseEffectorType::LeftIndexToe},
    {BonePath::LeftFootMiddle4, PoseEffectorType::LeftMiddleToe},
    {BonePath::LeftFootRing4, PoseEffectorType::LeftRingToe},
    {BonePath::LeftFootPincky4, PoseEffectorType::LeftPinkyToe},
    {BonePath::RightFootExtraFinger4, PoseEffectorType::RightThumbToe},
    {BonePath::RightFootIndex4, PoseEffectorType::RightIndexToe},
    {BonePath::RightFootMiddle4, PoseEffectorType::RightMiddleToe},
    {BonePath::RightFootRing4, PoseEffectorType::RightRingToe},
    {BonePath::RightFootPincky4, PoseEffectorType::RightPinkyToe},
};

// ---- Life

void OptModelIkCom::OnCreate() {
    inputCom = World::Com<InputCom>();
    layerCom = World::Com<LayerCom>();
    cameraCom = World::Com<CameraCom>();
    modelSublineCom = World::Com<ModelSublineCom>();
    Listen(pb::Command::SetBoneShowMode, &OptModelIkCom::OnSetBoneShowMode);
    // The comparison is exact, so SetUseRotateLimits has to store "True" with the same spelling;
    // "true" or "1" would read as off.
    useRotateLimits = Preferences::GetString(limitSwitchStr, "False") == "True";
}

void OptModelIkCom::OnStart() { selectCom = World::Com<ObjSelectCom>(); }

void OptModelIkCom::OnEnable() {
    // The hit test does more than answer yes or no: IsSelect leaves the point it found in
    // curClickBone, and onClickDown takes the pressed handle from there.
    inputCom->RegistCtrlLayer(CtrlLayer::IKOrFK, [this](Vec3 position) { return IsSelect(position); });
    cameraCom->RegistGLRenderLayer(GLRenderLayer::BONE,
                                   [this](Camera& camera, ImmediateBatch& batch) { RenderObject(camera, batch); });
    inputCom->onClickDownEvt.Add(this, &OptModelIkCom::onClickDown);
    inputCom->onOneTouchBeginEvt.Add(this, &OptModelIkCom::onOneTouchBegin);
    // The end handler hangs on the click-up event, so OnDisable must remove it from that event and
    // not from a touch one.
    inputCom->onClickUpEvt.Add(this, &OptModelIkCom::onOneTouchEnd);
}

void OptModelIkCom::OnDisable() {
    // The control layer keeps its hit test: the input service has no way to remove one.
    if (cameraCom) cameraCom->RemoveGLRenderLayer(GLRenderLayer::BONE);
    // Each service is tested before use, as either reference may be empty by now. The removals
    // below must mirror the additions in OnEnable, or a disabled object would go on receiving
    // touches.
    if (!inputCom) return;
    inputCom->onClickDownEvt.Remove(this, &OptModelIkCom::onClickDown);
    inputCom->onOneTouchBeginEvt.Remove(this, &OptModelIkCom::onOneTouchBegin);
    inputCom->onClickUpEvt.Remove(this, &OptModelIkCom::onOneTouchEnd);
}

void OptModelIkCom::OnSetBoneShowMode(const pb::SetBoneShowMode& request) {
    // The cast below checks nothing, so the range is tested first: a stray number would become a
    // mode without a name, which GetShowBoneRange treats like BLEND. The cast also needs both
    // enums to number their modes alike: FK 0, IK 1, BLEND 2.
    if (!pb::SetBoneShowMode::BoneShowMode_IsValid(request.mode())) {
        throw Error("{} is no bone show mode", static_cast<int>(request.mode()));
    }
    SetCurShowBoneType(static_cast<ShowBoneType>(request.mode()));
}

IKComponent& OptModelIkCom::Rig() const {
    if (!ikCom) throw Error("No actor is bound to the posing handles");
    return *ikCom;
}

// ---- Settings

int OptModelIkCom::IkSize() const { return KuvoUtils::ToOneHundredInt(Rig().ikSize, 0.012f, 0.12f); }

void OptModelIkCom::SetIkSize(int value) {
    // Both sizes are set from one value, because IkSize reads back only ikSize. The hand controls
    // get 0.4 of the common size at either end of the slider: 0.0048 to 0.012, and 0.048 to 0.12.
    Rig().ikSize = KuvoUtils::ToLerp(value, 0.012f, 0.12f);
    Rig().hanIkSize = KuvoUtils::ToLerp(value, 0.0048f, 0.048f);
}

// Read from the disc's alpha, since the ring's stops at 255 part of the way and no longer tells
// where the slider stands.
int OptModelIkCom::IkAlpha() const { return KuvoUtils::ToOneHundredInt(Rig().circleColor.a, 0, 255); }

void OptModelIkCom::SetIkAlpha(int value) {
    // The ring is opaque from a little over a third of the way; the disc fades in along the whole slider.
    Rig().circleColor.a = static_cast<uint8_t>(KuvoUtils::ToLerp(value, 0, 255));
    // The clamp has to come before the narrowing to eight bits. At 40 the scaled value is about
    // 289, which is held to 255, while the disc's alpha is 102; at 20 the ring has about 144 and
    // the disc 51.
    Rig().ringColor.a = static_cast<uint8_t>(Clamp(KuvoUtils::ToLerp(value, 0, 723), 0, 255));
}

int OptModelIkCom::FKSize() const { return Rig().fk->FKSize(); }
void OptModelIkCom::SetFKSize(int value) { Rig().fk->SetFKSize(value); }
int OptModelIkCom::FKAlpha() const { return Rig().fk->FkAlpha(); }
void OptModelIkCom::SetFKAlpha(int value) { Rig().fk->SetFkAlpha(value); }

void OptModelIkCom::SetUseRotateLimits(bool value) {
    useRotateLimits = value;
    Preferences::SetString(limitSwitchStr, value ? "True" : "False");
}

// ---- Binding

void OptModelIkCom::SetTarget(Ref<Transform> actor) {
    fkPoints.clear();
    if (ikCom) {
        // The released rig keeps its bone handles showing only if its skin is hidden; the mode and
        // isRenderObject count for the bound rig alone.
        ikCom->fk->Show(!ikCom->isShowSkin);
        ikCom->UnBindEvent();
        ikCom->ClearAll();
    }
    if (!actor) {
        // This runs while ikCom is still set, since it also clears the selection held by the rig's
        // FK part and ends an input that the rig has begun.
        ClearCurSelectBone();
        ikCom = nullptr;
        return;
    }
    // Inactive objects are searched too, so a hidden actor can be bound. IsTargetObj searches the
    // same way, and the two must agree.
    ikCom = actor->GetComponentInChildren<IKComponent>(Inactive::Include);
    if (!ikCom) return;

    IKComponent& rig = *ikCom;
    rig.BindEvent();
    rig.ClearAll();
    UpdateBoneActive();
    EventManager::Post(MODEL_EVENT::UPDATE_SKIN_UI, rig.isShowSkin);

    for (const auto& [group, handles] : rig.fk->allBoneDic) {
        for (const Ref<FKBone>& handle : handles) {
            if (!handle) continue;
            const BonePath path = rig.GetBindingNode(handle->GetTransform());
            if (ikHandAndFootDic.contains(path)) continue;
            auto point = MakeShared<BonePoint>(handle->GetTransform());
            point->optType = OptType::FK;
            point->fkPath = path;
            point->rig = ikCom;
            fkPoints.push_back(std::move(point));
        }
    }
    // Taken between the two loops, so it equals the number of bone points. With 50 bones and 20
    // controls, the controls stand at 50 to 69. Adding a bone point after this line would break
    // the split.
    ikStartIndex = static_cast<int>(fkPoints.size());
    for (const auto& [type, control] : rig.ikDict) {
        // A control without a bound bone gets no point, as the point takes its transform from that
        // bone.
        if (!control || !control->bindBone) continue;
        control->InitIsTouchingState();
        auto point = MakeShared<BonePoint>(control->bindBone->GetTransform());
        point->optType = OptType::IK;
        point->ik = control;
        point->ikType = control->ikType;
        point->rig = ikCom;
        fkPoints.push_back(std::move(point));
    }

    // A growth still running from the previous binding is stopped first; otherwise two tweens
    // would write scaleFactor in turn.
    growIn_.Stop();
    scaleFactor = 0;
    growIn_ = TweenFloat(*this, 0, 1, [this](float value) { scaleFactor = value; }, {.seconds = kGrowSeconds});

    for (const auto& [group, handles] : rig.fk->allBoneDic) {
        for (const Ref<FKBone>& handle : handles) {
            if (handle) handle->UpdateScale();
        }
    }
    rig.Clean();
    // A press on the gizmo hands lastSelectBone to OptBone, which must not receive a point of the
    // rig that was bound before.
    lastSelectBone = nullptr;
}

bool OptModelIkCom::IsTargetObj(const Transform& actor) const {
    // The actor's own rig, so that every actor of a group is told apart.
    return ikCom && actor.GetComponentInChildren<IKComponent>(Inactive::Include) == ikCom;
}

void OptModelIkCom::SetCurShowBoneType(ShowBoneType type) {
    curShowBoneType = type;
    // The mode may hide the handle that the gizmo holds; an object that it holds stays where the mode cannot reach it.
    const Ref<Transform> held = modelSublineCom->targetObj;
    // A handle is recognised by the component on its own transform, IKCtrl or FKBone. Any other
    // held object fails both tests and keeps the gizmo.
    if (!held || held->GetComponent<IKCtrl>() || held->GetComponent<FKBone>()) {
        modelSublineCom->SetTarget(nullptr, {}, true, false);
    }
    ClearCurSelectBone();
    UpdateBoneActive();
}

void OptModelIkCom::SetActive(bool isShow) {
    isRenderObject = isShow;
    UpdateBoneActive();
}

void OptModelIkCom::UpdateBoneActive() {
    if (!ikCom) return;
    const bool modeHasBones = curShowBoneType == ShowBoneType::FK || curShowBoneType == ShowBoneType::BLEND;
    ikCom->fk->Show(isRenderObject && (!ikCom->isShowSkin || modeHasBones));
}

void OptModelIkCom::OnUpdateSkinActive(bool isShow) {
    if (!ikCom) return;
    // The skin is switched first, because UpdateBoneActive reads the rig's isShowSkin.
    ikCom->SetSkinActive(isShow);
    UpdateBoneActive();
}

std::pair<int, int> OptModelIkCom::GetShowBoneRange() const {
    const int count = static_cast<int>(fkPoints.size());
    switch (curShowBoneType) {
        // With 50 bone points and 20 controls, FK gives {0, 50}, IK {50, 70} and BLEND {0, 70}. In
        // FK mode the second value equals ikStartIndex, so loops that start there run over
        // nothing.
        case ShowBoneType::FK: return {0, ikStartIndex};
        case ShowBoneType::IK: return {ikStartIndex, count};
        default: return {0, count};
    }
}

// ---- The point selection

void OptModelIkCom::Select(const Shared<BonePoint>& point, bool isSelect) {
    // Keeps the flag and the list in step. Repeating a call changes nothing: a listed point is not
    // added twice, and an unlisted one is not erased. Setting lastSelectBone is left to the
    // caller.
    point->isSelect = isSelect;
    const auto listed = std::ranges::find(curSelectBones, point);
    if (isSelect && listed == curSelectBones.end()) curSelectBones.push_back(point);
    if (!isSelect && listed != curSelectBones.end()) curSelectBones.erase(listed);
}

void OptModelIkCom::ClearCurSelectBone() {
    // Select lists each point that it flags, so with an empty list there is no flag to reset.
    if (!curSelectBones.empty()) {
        for (const Shared<BonePoint>& point : fkPoints) point->isSelect = false;
    }
    curSelectBones.clear();
    lastSelectBone = nullptr;
    if (!ikCom) return;
    ikCom->fk->ClearSelect();
    if (ikCom->isStart) ikCom->OnEndInput(nullptr);
}

void OptModelIkCom::SetIsSelectTran(Ref<Transform> tran, bool isSelect) {
    if (!tran) return;
    // The first match wins. Bone points stand before control points, so where one of each fits the
    // transform, the bone point is taken.
    const auto found = std::ranges::find_if(fkPoints, [&](const Shared<BonePoint>& point) {
        return (point->ik && &point->ik->GetTransform() == tran.Get()) || point->tran.Get() == tran.Get();
    });
    if (found == fkPoints.end()) return;
    Select(*found, isSelect);
    if (isSelect) lastSelectBone = *found;
}

// Callers need the vector at its full length: UpdateGeometry takes that length as the distance
// from the view.
Vec3 OptModelIkCom::GetDis(Vec3 pos) const { return layerCom->GetDirByCurCamera(pos); }

void OptModelIkCom::SetIKLockStatus(bool isLock) {
    if (inputCom->curCtrlLayer() == CtrlLayer::UI) Log("SetIKLockStatus:{}", isLock ? "True" : "False");
}

// ---- Geometry, once a frame after all updates

void OptModelIkCom::LateUpdate() {
    // The letters are hidden once a frame, not per camera: a camera drawn later may paint the view's picture again,
    // and the letters that the view's camera has shown must still be there then. A camera that does not see the
    // handle layer draws none of them anyway.
    layerCom->SetIKRenderActive(false);
    // The discs face the view, so there is nothing to shape before a scene has given the view its camera.
    if (ikCom && World::Com<LayerCom>()->mainCamera()) UpdateGeometry();
}

void OptModelIkCom::UpdateGeometry() {
    IKComponent& rig = *ikCom;
    const float s = rig.GetFkScaleParam();
    ikActualRadius = s * rig.ikSize;

    for (size_t i = static_cast<size_t>(ikStartIndex); i < fkPoints.size(); ++i) {
        BonePoint& point = *fkPoints[i];
        if (point.optType != OptType::IK) continue;
        // Emptied before the check below, so that a point whose control or bone has gone keeps no
        // old disc; IsPickable refuses a point with an empty circle.
        point.circle.clear();
        point.ring.clear();
        if (!point.ik || !point.ik->bindBone) continue;
        // Taken afresh here too, so that the discs of this frame's picture and picks stand where the controls are.
        point.tranPos = point.ik->bindBone->GetTransform().Position();
        const float size = point.ik->isMinIK ? rig.hanIkSize : rig.ikSize;
        point.normal = Facing(GetDis(point.tranPos));
        // With s 0.4, a size of 0.05 and the growth complete, the disc's radius is 0.02 and the
        // ring's outer one 0.024; halfway through the growth they are 0.01 and 0.012.
        point.radius = s * size * scaleFactor;
        // The order of the vertices matters to picking, which reads circle[0] as the centre and
        // the distance from there to ring[1] as the reach of a press.
        GLUtils::GenerateCircle(point.tranPos, point.normal, point.radius, point.circle);
        GLUtils::GenerateCircleRing(point.tranPos, point.normal, s * size * kRingOverDisc * scaleFactor, point.radius,
                                    point.ring);
    }

    // All four are emptied before the root is looked up. Without a root bigCircleVs stays empty,
    // and the floor tests of the picking side then answer no.
    littleCircleVs.clear();
    littleCircleRingVs.clear();
    bigCircleVs.clear();
    bigCircleRingVs.clear();
    const Transform& rigObject = rig.GetTransform();
    const Ref<Transform> root = rigObject.Parent();
    const Vec3 centre = rigObject.Position();
    const float a = Length(GetDis(centre));
    const float k = rigObject.WorldScale().x;
    // Both grow with the distance from the view, and so keep their size on the screen, up to a cap set by the scale.
    littleRadius = std::min(a * 0.008f, k * 0.02f);
    if (isShowLittleCtrl) {
        const Vec3 n = a <= kFlat ? Vec3{} : GetDis(centre) / a;
        GLUtils::GenerateCircle(centre, n, littleRadius * scaleFactor, littleCircleVs);
        GLUtils::GenerateCircleRing(centre, n, littleRadius * kRingOverDisc * scaleFactor, littleRadius,
                                    littleCircleRingVs);
    }
    if (!root) return;
    const Vec3 rootPos = root->Position(), up = root->Up();
    // At scale 1, a root 2 m away gets 0.12, and from 5 m on the radius stays at 0.3. The centre
    // disc reaches its own cap of 0.02 at 2.5 m.
    bigRadius = std::min(Length(GetDis(rootPos)) * 0.06f, k * 0.3f);
    // These bands lie across the root's up axis instead of facing the view. Fully grown at a
    // radius of 0.3, the outer one runs from 0.315 to 0.33 and the inner one from 0.3 to 0.315.
    // GetNearestCircle also measures the ray's distance to successive vertices of the outer band.
    GLUtils::GenerateCircleRing(rootPos, up, bigRadius * kRootRingOuter * scaleFactor, bigRadius * 1.05f * scaleFactor,
                                bigCircleVs);
    GLUtils::GenerateCircleRing(rootPos, up, bigRadius * 1.05f * scaleFactor, bigRadius, bigCircleRingVs);
}

// ---- Drawing

bool OptModelIkCom::IsVisible(const BonePoint& point) const {
    // Drawing, letters and picking all ask this one test, so a control that is not shown cannot be
    // pressed either.
    if (point.optType != OptType::IK || !point.ik) return false;
    const IKCtrl& control = *point.ik;
    if (!control.bindBone || !IsLive(*control.bindBone)) return false;
    if (control.fk && !control.fk->canShow) return false;
    return control.canShow && control.active && control.activeInDisplayer;
}

void OptModelIkCom::RenderObject(Camera& camera, ImmediateBatch& batch) {
    _renderCamera = camera;
    if (!ikCom || !isRenderObject) return;
    if (const Ref<LayersComponent> layers = layerCom->layers) {
        // Only these three cameras are held to the handle layer in their culling mask; another
        // camera draws the overlay whatever its mask says.
        const bool isOfView = &camera == layers->miniCamera.Get() || &camera == layers->mainCamera.Get() ||
                              &camera == layers->deputyCamera.Get();
        if (isOfView && !HasLayer(camera.cullingMask, Layer::kIkHandles)) return;
    }
    const int end = GetShowBoneRange().second;
    IKComponent& rig = *ikCom;
    const Color selected = ToColor(selectedColor);
    const Color circleColor = ToColor(rig.circleColor), ringColor = ToColor(rig.ringColor);

    // Popped at the end of the method, so no return may be added in between.
    batch.PushMatrix(GetTransform().LocalToWorld());
    batch.Begin(Primitive::Triangles);
    if (IsLive(rig)) {
        const Ref<Transform> root = rig.GetTransform().Parent();
        const bool isRootTarget = root && modelSublineCom->IsTargetObj(root);
        GLUtils::DrawTriangles(batch, littleCircleVs, isSelectLittleRadius ? selected : circleColor);
        GLUtils::DrawTriangles(batch, littleCircleRingVs, isSelectLittleRadius ? selected : ringColor);
        GLUtils::DrawTriangles(batch, bigCircleVs, isRootTarget ? selected : ToColor(rootColor));
        GLUtils::DrawTriangles(batch, bigCircleRingVs, isRootTarget ? selected : ToColor(rootRingColor));
    }
    for (int i = ikStartIndex; i < end; ++i) {
        BonePoint& point = *At(fkPoints, i);
        // The bone may have moved since LateUpdate. The letters below follow this fresh position,
        // while the disc keeps the vertices already built.
        if (point.ik && point.ik->bindBone) point.tranPos = point.ik->bindBone->GetTransform().Position();
        if (!IsVisible(point)) continue;
        // During a gizmo drag isMove is set, and the handles that are not selected drop out of the
        // picture.
        if (point.isSelect) {
            GLUtils::DrawTriangles(batch, point.circle, selected);
            GLUtils::DrawTriangles(batch, point.ring, selected);
        } else if (!isMove) {
            GLUtils::DrawTriangles(batch, point.circle, circleColor);
            GLUtils::DrawTriangles(batch, point.ring, ringColor);
        }
    }
    for (int i = ikStartIndex; i < end; ++i) {
        const BonePoint& point = *At(fkPoints, i);
        if (!IsVisible(point)) continue;
        layerCom->RenderIKText(point.ikType, point.tranPos, point.radius * kRingOverDisc, !isMove && !point.isSelect);
    }
    batch.PopMatrix();
}

void OptModelIkCom::RenderText(ImmediateBatch& batch, const BonePoint& point, bool /*isOn*/) const {
    const Ref<Camera> view = layerCom->mainCamera();
    if (!view || Distance(view->GetTransform().Position(), point.tranPos) > kLetterDistance) return;
    const std::string_view name = NameOf(point.ikType);
    // Tested before the sides, because a finger's name holds its side as well: LeftHandFinger0
    // would otherwise get an "L". A name with neither side, such as Spine, gets no letter.
    if (name.find("Finger") != std::string_view::npos) return;
    const Vec3 up = view->GetTransform().Up();
    const Color color = ToColor(textColor);
    if (name.find("Left") != std::string_view::npos) {
        GLUtils::DrawTextL(batch, point.tranPos, point.radius, point.normal, up, color);
    } else if (name.find("Right") != std::string_view::npos) {
        GLUtils::DrawTextR(batch, point.tranPos, point.radius, point.normal, up, color);
    }
}

void OptModelIkCom::AddCircle(Vec3 origin, Vec3 /*axisDirection*/, float radius, std::vector<Vec3>& resultsBuffer,
                              const Transform& p) {
    const Quat rotation = p.Rotation();
    // Points are appended to whatever the buffer holds. Degree 0 lies along p's forward axis and
    // degree 90 along its right axis. The last point is at 359, so a caller that wants a closed
    // line must join it to the first.
    for (int degree = 0; degree < 360; ++degree) {
        const float angle = ToRadians(static_cast<float>(degree));
        resultsBuffer.push_back(origin + rotation * Vec3{std::sin(angle) * radius, 0, std::cos(angle) * radius});
    }
}

}  // namespace Kuvo3
