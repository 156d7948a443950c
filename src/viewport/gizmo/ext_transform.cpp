#include "viewport/gizmo/ext_transform.h"

#include "actor/rig/fk/fk_bone.h"
#include "common/utils/euler_angles.h"
#include "core/preferences/preference_setting_com.h"
#include "scene/archive/archive_base.h"

namespace Kuvo3::ExtTransform {
namespace {

/// Angles that turn an object less than this from its rotation still describe it.
constexpr float kSameRotationDegrees = 0.05f;

Ref<Transform> FindContainer(const Transform& tran) {
    for (int i = 0; i < tran.ChildCount(); ++i) {
        Transform& child = tran.Child(i);
        if (child.GetObject().name == ArchiveBase::childContainerName) return child;
    }
    return nullptr;
}

const Transform& ContainerOf(const Transform& tran) {
    const Ref<Transform> container = FindContainer(tran);
    return container ? *container : tran;
}

/// 1 / scale per axis. No finite scale undoes a scale of zero, so that axis keeps `current`.
Vec3 InverseScale(Vec3 scale, Vec3 current) {
    return PerAxis([](float value, float kept) { return value == 0 ? kept : 1 / value; }, scale, current);
}

}  // namespace

void SetKuvoScale(Transform& setTran, Vec3 scale, ChildScales* tranDic) {
    if (LengthSquared(setTran.LocalScale() - scale) < 9.9999994e-11f) return;
    if (!PreferenceSettingCom::Values().isOnlyScaleSelf) {
        setTran.SetLocalScale(scale);
        return;
    }
    // The object's own model always scales with it; only what hangs in its container keeps its size.
    const Ref<Transform> container = FindContainer(setTran);
    ChildScales recorded;
    if (!tranDic) {
        recorded = GetChildLossyScale(setTran);
        tranDic = &recorded;
    }
    setTran.SetLocalScale(scale);
    if (!container) return;
    for (const auto& [child, worldScale] : *tranDic) {
        if (!child || child.Get() == &setTran || child->Parent().Get() != container.Get()) continue;
        // Measured along the child's own axes, which need not be the container's: one turned a quarter turn in it
        // takes the container's stretch across. Its world scale on an axis is in proportion to its local one there.
        const Vec3 now = child->WorldScale();
        Vec3 local = child->LocalScale();
        for (int axis = 0; axis < 3; ++axis) {
            if (now[axis] != 0) local[axis] *= worldScale[axis] / now[axis];
        }
        child->SetLocalScale(local);
    }
}

ChildScales GetChildLossyScale(const Transform& setTran) {
    const Transform& container = ContainerOf(setTran);
    ChildScales scales;
    for (int i = 0; i < container.ChildCount(); ++i) {
        Transform& child = container.Child(i);
        scales.emplace(child, child.WorldScale());
    }
    return scales;
}

int GetParentCount(const Transform& tran) {
    int count = 0;
    for (Ref<Transform> parent = tran.Parent(); parent; parent = parent->Parent()) ++count;
    return count;
}

Quat ShownTurn(const Transform& tran, Quat turn) {
    const Ref<Transform> parent = tran.Parent();
    if (!parent) return turn;
    const Vec3 x = parent->TransformVector(kRight), y = parent->TransformVector(kUp);
    if (Dot(Cross(x, y), parent->TransformVector(kForward)) >= 0) return turn;
    const AngleAndAxis parts = ToAngleAxis(turn);
    const Vec3 mirrored = parent->InverseTransformVector(parts.axis);
    if (Length(mirrored) < 1e-6f) return turn;
    return Quat::AngleAxis(-parts.degrees, parent->Rotation() * Normalize(mirrored));
}

bool HasKuvoChildContainer(const Transform& tran) { return static_cast<bool>(FindContainer(tran)); }

Transform& GetKuvoChildContainer(Transform& tran) {
    const Ref<Transform> container = FindContainer(tran);
    if (container || !tran.GetComponent<FKBone>()) {
        if (!container) return tran;
        container->SetLocalScale(InverseScale(tran.WorldScale(), container->LocalScale()));
        return *container;
    }
    const std::vector<Ref<Transform>> children = tran.Children();
    Transform& created = SceneObject::Create(std::string(ArchiveBase::childContainerName), tran)->GetTransform();
    created.SetLocal({.position = children.size() == 1 ? children[0]->LocalPosition() : kZero,
                      .rotation = {},
                      .scale = InverseScale(tran.WorldScale(), kOne)});
    for (const Ref<Transform>& child : children) child->SetParent(created, Keep::World);
    return created;
}

Vec3 GetInspectorRotationValue(Transform& tran) {
    const Vec3 typed = KuvoUtils::GetInpectorEulers(tran);
    // A key, an undo step or a host may have turned the object since the angles were typed: they are kept only while
    // they still give its rotation, and otherwise the reading of the rotation nearest to them takes their place.
    const auto describesIt = [&tran](Vec3 angles) {
        return Angle(Quat::Euler(angles), tran.LocalRotation()) <= kSameRotationDegrees;
    };
    if (describesIt(typed)) return typed;
    KuvoUtils::SetInpectorEulersByCtrl(tran, KuvoUtils::CalculateEuler(typed, tran.LocalRotation()));
    if (!describesIt(KuvoUtils::GetInpectorEulers(tran))) KuvoUtils::ResetInpectorEulers(tran);
    return KuvoUtils::GetInpectorEulers(tran);
}

}  // namespace Kuvo3::ExtTransform
