#include <algorithm>
#include <cmath>
#include <limits>

#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/models/mod_model.h"
#include "core/layers.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "platform/device/screen.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/drawing/geometry.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using Mode = pb::SublineOptMode;

bool IsTip(IKtype type) { return type >= IKtype::LeftHandTip && type <= IKtype::RightHeelTip; }

bool IsFingerBone(BonePath path) { return path >= BonePath::LeftHandIndex1 && path <= BonePath::RightHandThumb4; }

/// Besides Scale, which every control locks, the mode that a control of that type locks: Rotate or Move, or none.
std::optional<Mode> LockedBesidesScale(IKtype type, bool isHostSelection) {
    using enum IKtype;
    const int number = static_cast<int>(type);
    if (type == LeftLegBend || type == LeftArmBend || type == RightLegBend || type == RightArmBend || type == Spine ||
        (number >= static_cast<int>(LeftHandFinger0) && number <= static_cast<int>(RightFootFinger4))) {
        return pb::Rotate;
    }
    // A thigh is moved when picked in the view, and turned when the host selects it.
    if (type == RightLegThigh || type == LeftLegThigh) return isHostSelection ? pb::Move : pb::Rotate;
    if (type == LeftShoulder || type == RightShoulder || type == Patpat || type == LeftToe || type == RightToe ||
        type == Head || type == Spine2) {
        return pb::Move;
    }
    return std::nullopt;
}

std::vector<Mode> LocksOf(IKtype type, bool isHostSelection) {
    std::vector<Mode> locks{pb::Scale};
    if (const auto also = LockedBesidesScale(type, isHostSelection)) locks.push_back(*also);
    return locks;
}

/// The hand controls that a press on the palm reaches, with the bone at the far end of that palm. The feet have none:
/// a press on a foot belongs to the ring at the feet, and a foot is pulled by the disc at its ankle.
struct Palm {
    IKtype type;
    HumanBone far;
};
constexpr Palm kPalms[] = {
    {IKtype::LeftHand, HumanBone::LeftMiddleProximal},
    {IKtype::RightHand, HumanBone::RightMiddleProximal},
};

/// Millimetres on the screen that a palm answers around its middle line at least, wherever the figure stands.
constexpr float kPalmReachMm = 5;

float LeastPalmReach() { return kPalmReachMm / 25.4f * Screen::Get().dpi; }

/// Whether a bone's handle is at least that many pixels long on the screen, so that a press on it was aimed at it.
bool IsSeenLargerThan(const Transform& bone, const Camera& view, float pixels) {
    const Ref<BoxCollider> box = bone.GetComponent<BoxCollider>();
    if (!box) return false;
    const Bounds bounds = box->WorldBounds();
    const Vec3 size = bounds.Size(), centre = bounds.Center();
    const float length = std::max({size.x, size.y, size.z});
    const Vec3 from = view.WorldToScreenPoint(centre),
               to = view.WorldToScreenPoint(centre + view.GetTransform().Right() * length);
    return Distance(Vec2{from.x, from.y}, Vec2{to.x, to.y}) >= pixels;
}

/// The distance of a point on the screen from the segment between two others, in pixels.
float DistanceOnScreen(Vec2 point, Vec2 from, Vec2 to) {
    const Vec3 closest = ClosestPointOnSegment(ToVec3(point, 0), ToVec3(from, 0), ToVec3(to, 0));
    return Distance(Vec2{closest.x, closest.y}, point);
}

/// The distance of a point from a ray's line.
float DistanceFromLine(const Ray& ray, Vec3 point) {
    const Vec3 v = point - ray.origin;
    const float lengths = Length(v) * Length(ray.direction);
    const float angle = lengths < 1e-15f ? 0 : std::acos(Clamp(Dot(v, ray.direction) / lengths, -1, 1));
    return Length(v) * std::sin(angle);
}

/// The point whose bone or control the gizmo takes as `tran`; empty for none.
Shared<BonePoint> PointHandledBy(const std::vector<Shared<BonePoint>>& points, const Transform& tran, ObjType type) {
    if (type != ObjType::IK && type != ObjType::FK) return nullptr;
    const auto found = std::ranges::find_if(points, [&](const Shared<BonePoint>& point) {
        if (type == ObjType::FK) return point->optType == OptType::FK && point->tran.Get() == &tran;
        return point->optType == OptType::IK && point->ik && !IsTip(point->ikType) &&
               point->ik->GetControl().Get() == &tran;
    });
    return found == points.end() ? nullptr : *found;
}

}  // namespace

// ---- Hit tests

bool OptModelIkCom::IsSelect(Vec3 mousePos) {
    // Switched off, as while a motion plays or a dialog is up, the overlay shows nothing and takes no press.
    if (!isRenderObject) {
        curClickBone = nullptr;
        return false;
    }
    curClickBone = GetNearestBone(mousePos);
    if (curClickBone && YieldsToTheRing(*curClickBone, mousePos)) curClickBone = nullptr;
    return curClickBone || GetNearestCircle(mousePos);
}

bool OptModelIkCom::YieldsToTheRing(const BonePoint& point, Vec3 mousePos) {
    // In the modes with controls a person moves the figure whole by the ring at her feet, and looks for it on the
    // feet as much as on the ring: a press that lands low on a bone, on the floor or just above it, gives way to the
    // ring when it is on a foot or over the floor inside the ring. A bone pressed higher up keeps its press wherever
    // the view looks from: from above, her chest and arms lie over the ring, and a raised foot is no longer on it.
    // Among bones alone, in the bone mode, the bones keep theirs.
    if (point.optType != OptType::FK || curShowBoneType == ShowBoneType::FK || !point.tran) return false;
    if (!IsPressedNearTheFloor(*point.tran, mousePos)) return false;
    const bool isFoot = point.fkPath == BonePath::LeftFoot || point.fkPath == BonePath::RightFoot ||
                        point.fkPath == BonePath::LeftToeBase || point.fkPath == BonePath::RightToeBase;
    return isFoot || GetNearestCircle(mousePos);
}

bool OptModelIkCom::IsPressedNearTheFloor(const Transform& bone, Vec3 mousePos) const {
    const Ref<Transform> root = ikCom->GetTransform().Parent();
    const Ref<Camera> view = layerCom->mainCamera();
    const Ref<BoxCollider> box = bone.GetComponent<BoxCollider>();
    if (!root || !view || !box) return false;
    const std::optional<RayHit> hit = box->Raycast(view->ScreenPointToRay({mousePos.x, mousePos.y}));
    if (!hit) return false;
    const float height = Dot(hit->point - root->Position(), Normalize(root->Up()));
    return height < kFloorReach * ikCom->GetTransform().WorldScale().y;
}

bool OptModelIkCom::IsInsideRootRing(const Ray& ray) const {
    const Ref<Transform> root = ikCom->GetTransform().Parent();
    if (!root || bigCircleVs.empty()) return false;
    const Vec3 centre = root->Position();
    const std::optional<float> reach = Plane::Through(centre, root->Up()).Raycast(ray);
    return reach && Distance(ray.PointAt(*reach), centre) < kRootRingOuter * bigRadius * scaleFactor;
}

Shared<BonePoint> OptModelIkCom::GetNearestBone(Vec3 mousePos) {
    if (!ikCom) return nullptr;
    const Ref<Camera> view = layerCom->mainCamera();
    if (!view) return nullptr;
    const Ray ray = view->ScreenPointToRay({mousePos.x, mousePos.y});
    const auto [start, end] = GetShowBoneRange();

    Shared<BonePoint> result;
    if (start < ikStartIndex) {
        // Bones that the view's display switches leave out are not there to press.
        const bool showsBones = HasLayer(view->cullingMask, Layer::kFkHandles);
        if (const Ref<Transform> bone = showsBones ? ikCom->fk->GetNearestBone(mousePos) : nullptr) {
            const auto found = std::ranges::find_if(fkPoints, [&](const Shared<BonePoint>& point) {
                return point->optType == OptType::FK && point->tran.Get() == bone.Get();
            });
            if (found != fkPoints.end()) result = *found;
        } else if (!lastSelectBone) {
            ClearCurSelectBone();
        }
    }
    // The last control under the ray wins, over any bone: later controls are drawn over earlier ones.
    bool onADisc = false;
    for (int i = start; i < end; ++i) {
        const Shared<BonePoint>& point = At(fkPoints, i);
        if (!IsPickable(*point)) continue;
        const Vec3 centre = point->circle[0];
        if (DistanceFromLine(ray, centre) < Length(point->ring[1] - centre)) {
            result = point;
            onADisc = true;
        }
    }
    if (onADisc || end <= ikStartIndex) return result;
    // The disc at the wrist is small beside the palm that a person presses to pull an arm: in the modes with controls,
    // the palm takes the press for the hand's control, over its bones. The fingers start inside its reach: one seen
    // large enough to aim at keeps its press, or no finger could be turned but in the bone mode.
    if (result && result->optType == OptType::FK && IsFingerBone(result->fkPath) && result->tran &&
        IsSeenLargerThan(*result->tran, *view, LeastPalmReach())) {
        return result;
    }
    if (const Shared<BonePoint> hand = PalmAt(mousePos, *view)) return hand;
    return result;
}

bool OptModelIkCom::IsPickable(const BonePoint& point) const {
    if (point.optType != OptType::IK || !point.ik || point.circle.empty() || point.ring.size() < 2) return false;
    const IKCtrl& control = *point.ik;
    // A control that is not drawn, as one of a hidden layer or while the view's display switches leave the controls
    // out, takes no press: it would be pulled unseen.
    const Ref<Camera> view = layerCom->mainCamera();
    return control.canOpt && control.active && !control.lockInDisplayer && IsVisible(point) && view &&
           HasLayer(view->cullingMask, Layer::kIkHandles);
}

Shared<BonePoint> OptModelIkCom::PalmAt(Vec3 mousePos, const Camera& view) const {
    const Vec2 pointer{mousePos.x, mousePos.y};
    const auto onScreen = [&view](Vec3 world) {
        const Vec3 p = view.WorldToScreenPoint(world);
        return Vec2{p.x, p.y};
    };
    const float leastReach = LeastPalmReach();
    Shared<BonePoint> nearest;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& [type, far] : kPalms) {
        const auto found =
            std::ranges::find_if(fkPoints.begin() + ikStartIndex, fkPoints.end(),
                                 [type](const Shared<BonePoint>& point) { return point->ikType == type; });
        if (found == fkPoints.end() || !IsPickable(**found) || !IsVisible(**found)) continue;
        const BonePoint& point = **found;
        const Ref<Transform> farBone = ikCom->GetBone(far);
        const Vec3 wrist = point.circle[0];
        if (view.GetTransform().InverseTransformPoint(wrist).z <= view.nearPlane) continue;
        const Vec3 farEnd = farBone ? farBone->Position() : wrist;
        // Half the palm's length about its middle line, the disc's own ring, or the least reach on the screen.
        const Vec2 from = onScreen(wrist), to = onScreen(farEnd);
        const float ring =
            Distance(onScreen(wrist + view.GetTransform().Right() * Length(point.ring[1] - wrist)), from);
        const float reach = std::max({Distance(from, to) / 2, ring, leastReach});
        const float distance = DistanceOnScreen(pointer, from, to);
        if (distance < reach && distance < nearestDistance) {
            nearest = *found;
            nearestDistance = distance;
        }
    }
    return nearest;
}

Ref<Transform> OptModelIkCom::GetNearestCircle(Vec3 mousePos) {
    if (!ikCom) return nullptr;
    if (inputCom->curCtrlLayer() != CtrlLayer::Subline) isSelectBigRadius = isSelectLittleRadius = false;
    // A hidden figure shows neither, and a press where they would be must not carry her off unseen.
    if (!ikCom->IsEnabled() || !ikCom->GetObject().IsActiveInHierarchy()) return nullptr;
    const Ref<Camera> view = layerCom->mainCamera();
    if (!view || !HasLayer(view->cullingMask, Layer::kIkHandles)) return nullptr;
    const Ray ray = view->ScreenPointToRay({mousePos.x, mousePos.y});
    Transform& rigObject = ikCom->GetTransform();

    // The centre disc comes first, then the ring's band, then the floor inside the ring, by which a person moves the
    // figure whole. While the rig stands on her root, the disc lies in the middle of that floor, which keeps it.
    const Ref<Transform> root = rigObject.Parent();
    bool onTheDisc = false;
    if (isShowLittleCtrl) {
        const Vec3 p = rigObject.Position();
        const Vec3 toView = view->GetTransform().Position() - p;
        const Vec3 n = Length(toView) <= 0.00001f ? Vec3{} : Normalize(toView);
        const Vec3 hit = Geometry::LinePlaneIntersect(ray.origin, ray.direction, p, n);
        onTheDisc = Length(p - hit) < 2 * littleRadius;
        if (onTheDisc && !(root && IsOnTheRingsFloor(p))) return rigObject;
    }
    float nearest = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < bigCircleVs.size(); ++i) {
        const IntersectPoints closest =
            Geometry::ClosestPointsOnSegmentToLine(bigCircleVs[i], bigCircleVs[i + 1], ray.origin, ray.direction);
        nearest = std::min(nearest, Distance(closest.first, closest.second));
    }
    if (nearest < 0.2f * bigRadius || IsInsideRootRing(ray)) return root;
    if (onTheDisc) return rigObject;
    return nullptr;
}

bool OptModelIkCom::IsOnTheRingsFloor(Vec3 point) const {
    const Ref<Transform> root = ikCom->GetTransform().Parent();
    if (!root || bigCircleVs.empty()) return false;
    const Vec3 up = Normalize(root->Up());
    const Vec3 offset = point - root->Position();
    const float height = Dot(offset, up);
    return std::abs(height) < 2 * littleRadius &&
           Length(offset - up * height) < kRootRingOuter * bigRadius * scaleFactor;
}

// ---- Touches

void OptModelIkCom::onClickDown(Vec3 inputPos) {
    if (!ikCom) return;
    if (inputCom->inputMode == InputMode::FindEntity || inputCom->inputMode == InputMode::FindAdsorb) return;
    inputCom->onClickEvt.Remove(this, &OptModelIkCom::onClick);
    const Shared<BonePoint> bp = curClickBone;
    const Ref<Transform> circle = GetNearestCircle(inputPos);
    const CtrlLayer layer = inputCom->curCtrlLayer();

    if (bp && layer == CtrlLayer::IKOrFK) {
        switch (selectCom->ikFkSelectMode) {
            case pb::SetSelectionMode::Single:
                ClearCurSelectBone();
                Select(bp, true);
                break;
            case pb::SetSelectionMode::Multi:
                Select(bp, std::ranges::find(curSelectBones, bp) == curSelectBones.end());
                break;
            default: break;
        }
        lastSelectBone = bp;
        OptBone(bp, true, true);
        return;
    }
    if (layer == CtrlLayer::Subline && lastSelectBone) {
        // A tip is handed over again for the drag; while the gizmo holds its control already, an undo step for it
        // would restore the very selection there is, and undo would seem to do nothing.
        const bool isHeld = lastSelectBone->optTran && modelSublineCom->IsTargetObj(lastSelectBone->optTran);
        OptBone(lastSelectBone, false, !isHeld);
        inputCom->onClickEvt.Add(this, &OptModelIkCom::onClick);
        return;
    }
    if (circle && layer == CtrlLayer::IKOrFK) {
        ModModel::Instance().selectObj = nullptr;
        const bool isRoot = circle == ikCom->GetTransform().Parent();
        // A ring that has the move gizmo already is only dragged: choosing it again would add an undo step per drag.
        if (!isRoot || !modelSublineCom->IsTargetObj(circle) || modelSublineCom->transformType != pb::Move) {
            OptCircle(circle, true);
        }
        ClearCurSelectBone();
        ikCom->isFKUpdate = true;
        // A drag from the ring slides the figure over the floor under the pointer: it is where a person reaches to
        // move her, and it should not take a second press on a gizmo. The touch is the gizmo's from here on, and the
        // slide starts with the drag, once the selection has settled.
        if (isRoot && modelSublineCom->IsTargetObj(circle)) {
            inputCom->SetCurCtrlLayer(CtrlLayer::Subline);
            modelSublineCom->nearAxis = Axis::None;
            slidesOnDrag = true;
        }
    }
}

void OptModelIkCom::onOneTouchBegin(Vec3 /*tpos*/) {
    if (!ikCom || inputCom->curCtrlLayer() != CtrlLayer::Subline) return;
    isMove = true;
    UpdateBoneActive();
    const Ref<Transform> root = ikCom->GetTransform().Parent();
    if (std::exchange(slidesOnDrag, false) && modelSublineCom->IsTargetObj(root)) modelSublineCom->SetStartSlide();
}

void OptModelIkCom::onOneTouchEnd(Vec3 /*pos*/) {
    slidesOnDrag = false;
    if (ikCom && inputCom->curCtrlLayer() != CtrlLayer::Subline) return;
    isMove = false;
    selectCom->ResetRootPos();
}

// ---- Handing over to the selection and the gizmo

void OptModelIkCom::OptBone(Shared<BonePoint> bp, bool updateCtrl, bool addHistory) {
    if (!bp || !ikCom) return;
    std::vector<Mode> locks;
    bool isRotationFirst = false;
    Ref<Transform> tran;
    const Ref<IKCtrl> control =
        bp->optType == OptType::IK && bp->ikType != IKtype::None ? ikCom->GetIK(bp->ikType) : nullptr;

    if (control && control->canShow) {
        locks = LocksOf(bp->ikType, /*isHostSelection=*/false);
        isRotationFirst = std::ranges::find(locks, pb::Move) != locks.end() || IsTip(bp->ikType);
        tran = control->GetControl();
        ikCom->OnIKUpdate();
        ModModel::Instance().selectObj = tran;
        bp->optTran = tran;
        if (!updateCtrl && !IsTip(bp->ikType)) return selectCom->SetStartOptObj();
    } else {
        if (bp->optType == OptType::FK) {
            // The bone is lit by itself: the last bone under the pointer is another one when undo brings it back.
            ikCom->fk->OnBoneSelected(bp->tran, bp->isSelect);
            tran = bp->tran;
            if (PreferenceSettingCom::Values().fkMaskMove) locks.push_back(pb::Move);
            ModModel::Instance().selectObj = tran;
            ikCom->OnFKUpdate();
            isRotationFirst = true;
        }
        bp->optTran = tran;
        if (!updateCtrl) return selectCom->SetStartOptObj();
    }
    if (!tran) return selectCom->SetStartOptObj();

    if (addHistory) {
        World::Com<OperStackCom>()->AddCommit(MakeShared<TranSelectCommit>(
            [this](const std::any& selected) { OnTranSelectHistory(selected); }, GetHistoryLastBone(), bp));
    }
    selectCom->OnOptSelect(*tran, bp->optType == OptType::FK ? ObjType::FK : ObjType::IK, locks, true, true);
    if (PreferenceSettingCom::Values().isAutoChangeCtrl) {
        modelSublineCom->SetOptType(isRotationFirst ? pb::Rotate : pb::Move, true);
    }
    // A selection that undo or redo restores never takes the touch.
    if (!isRotationFirst && addHistory) {
        inputCom->SetCurCtrlLayer(CtrlLayer::Subline);
        modelSublineCom->SetStartFollow();
    }
}

void OptModelIkCom::OptCircle(Ref<Transform> circleTran, bool addHistory) {
    if (!circleTran) return;
    if (addHistory) {
        World::Com<OperStackCom>()->AddCommit(MakeShared<TranSelectCommit>(
            [this](const std::any& selected) { OnTranSelectHistory(selected); }, GetHistoryLastBone(), circleTran));
    }
    selectCom->OnOptSelect(*circleTran, ObjType::Actor, {}, true, true);
    modelSublineCom->SetOptType(pb::Move, true);
    const Transform* rigObject = ikCom ? &ikCom->GetTransform() : nullptr;
    isSelectLittleRadius = circleTran.Get() == rigObject;
    isSelectBigRadius = rigObject && circleTran.Get() == rigObject->Parent().Get();
}

// ---- Undo

std::any OptModelIkCom::GetHistoryLastBone() const {
    if (const auto commit = World::Com<OperStackCom>()->GetOptLastOperCommit().As<TranSelectCommit>()) {
        return commit->nSelect;
    }
    const Shared<ObjTranInfo> last = selectCom->GetLastTranInfo();
    if (!last || !last->transform) return {};
    // The entry keeps the modes that the gizmo was given for it, and whether it had the gizmo at all: a figure picked
    // whole has none until her ring is chosen, and undo must not put one on her.
    ObjSelectHistoryInfo info(last->transform, last->objType, last->maskOptList, modelSublineCom->transformType,
                              /*updatePos=*/true);
    info.gizmo = modelSublineCom->IsTargetObj(last->transform);
    return info;
}

Shared<BonePoint> OptModelIkCom::FindPoint(const BonePoint& point) const {
    const auto found = std::ranges::find_if(fkPoints, [&](const Shared<BonePoint>& candidate) {
        return candidate->optType == point.optType && candidate->tran.Get() == point.tran.Get() &&
               candidate->ik.Get() == point.ik.Get();
    });
    return found == fkPoints.end() ? nullptr : *found;
}

void OptModelIkCom::OnTranSelectHistory(const std::any& obj) {
    ClearCurSelectBone();
    if (!obj.has_value()) return;
    if (const auto* info = std::any_cast<ObjSelectHistoryInfo>(&obj)) {
        if (!info->tran) return;
        if (info->gizmo) {
            selectCom->OnOptSelect(*info->tran, info->objType, info->maskMode, info->updatePos, true);
            // With the mode it had: a pick that turned the gizmo to Rotate is undone with its turn.
            if (modelSublineCom->transformType != info->mode) modelSublineCom->SetOptType(info->mode, true);
            // A handle that was picked, then dragged, is recorded as the gizmo's target. It comes back marked as
            // picked, as it was, or the gizmo would sit on a handle drawn as not chosen.
            const Shared<BonePoint> point = ikCom ? PointHandledBy(fkPoints, *info->tran, info->objType) : nullptr;
            if (point) {
                Select(point, true);
                lastSelectBone = point;
                if (point->optType == OptType::FK) ikCom->fk->OnBoneSelected(point->tran, true);
            }
            return;
        }
        selectCom->ClearAndAddSelectEntity(*info->tran, info->objType, /*startOpt=*/false);
        selectCom->SendOnSelectChangeBy3D();
    } else if (const auto* recorded = std::any_cast<Shared<BonePoint>>(&obj)) {
        const BonePoint& point = **recorded;
        // The point belongs to the actor that it was picked on, which need not be the one bound now.
        if (!point.tran || !point.rig) return;
        if (point.rig != ikCom) SetTarget(point.rig->GetTransform());
        if (const Shared<BonePoint> current = FindPoint(point)) {
            Select(current, true);
            lastSelectBone = current;
            OptBone(current, true, false);
        }
    } else if (const auto* circle = std::any_cast<Ref<Transform>>(&obj)) {
        if (*circle) OptCircle(*circle, false);
    }
}

std::vector<Mode> OptModelIkCom::GetMaskByIKCtrl(const IKCtrl& ctrl) const { return LocksOf(ctrl.ikType, true); }

}  // namespace Kuvo3
