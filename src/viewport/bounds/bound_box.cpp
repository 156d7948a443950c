#include "viewport/bounds/bound_box.h"

#include "common/utils/geometry.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {

void BoundBox::SetShow(Ref<Transform> newTarget) {
    if (isUser) return;
    isUser = true;
    GetObject().SetActive(true);
    target = std::move(newTarget);
    UpdateShow();
}

void BoundBox::SetHide() {
    if (!isUser) return;
    isUser = false;
    GetObject().SetActive(false);
    target = nullptr;
}

void BoundBox::Measure() {
    Transform& box = GetTransform();
    const Quat rotation = target->Rotation();
    target->SetRotation(Quat{});
    const Bounds bounds = KuvoUtils::CalculateBounds(*target);
    centreInTarget_ = bounds.Center() - target->Position();
    box.SetLocalScale(bounds.Size());
    target->SetRotation(rotation);
}

void BoundBox::FollowCentre() { GetTransform().SetPosition(target->Position() + target->Rotation() * centreInTarget_); }

void BoundBox::UpdateShow() {
    if (!target) return;
    Measure();
    boundsSizeOffset = GetTransform().LocalScale() - target->WorldScale();
    GetTransform().SetRotation(target->Rotation());
    FollowCentre();
}

void BoundBox::DrawTargetBounds() {
    if (!target) return;
    switch (World::Com<ModelSublineCom>()->transformType) {
        case pb::Move:
        case pb::Rotate:
            GetTransform().SetRotation(target->Rotation());
            FollowCentre();
            break;
        case pb::Scale:
            Measure();
            FollowCentre();
            break;
        default: break;
    }
}

}  // namespace Kuvo3
