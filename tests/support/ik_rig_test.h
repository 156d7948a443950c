#pragma once

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/humanoid/animator.h"
#include "support/engine_test.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {

/// The starter mannequin, added as a host would and bound to the gizmo, whose drags the test makes.
class IkRigTest : public EngineTest {
protected:
    explicit IkRigTest(Drawing drawing = Drawing::Off) : EngineTest(drawing) { Bind(AddFigure()); }

    Ref<IKComponent> AddFigure(const std::string& id = "ch_mannequin") {
        pb::AddActor request;
        request.set_id(id);
        request.set_path(Resources::InstallFolder() / "library/ch" / (id + ".kvb"));
        Send(request);
        RunFrames(10);
        return std::ranges::max(SceneObject::FindAll<IKComponent>());
    }

    void Bind(Ref<IKComponent> next) {
        if (rig) rig->UnBindEvent();
        (rig = next)->BindEvent();
    }

    Transform& Handle(IKtype type) const { return rig->GetIK(type)->GetTransform(); }
    Transform& Bone(HumanBone bone) const { return *rig->GetBone(bone); }
    Vec3 Where(HumanBone bone) const { return Bone(bone).Position(); }
    Transform& Actor() const { return *rig->GetTransform().Parent(); }

    /// A drag of ten frames, in each of which `step` is told how far it has come, from 0 to 1.
    void Drag(Transform& target, pb::SublineOptMode mode, const std::function<void(float)>& step) {
        ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
        gizmo.transformType = mode;
        gizmo.onStartOpt.Raise(target);
        for (int frame = 1; frame <= 10; ++frame) {
            step(static_cast<float>(frame) / 10);
            gizmo.onInOpt.Raise(target, {});
            RunFrames();
        }
        gizmo.onEndOpt.Raise(target);
        RunFrames(5);
    }

    void MoveTo(IKtype type, Vec3 place) {
        Transform& handle = Handle(type);
        const Vec3 from = handle.Position();
        Drag(handle, pb::Move, [&](float t) { handle.SetPosition(Lerp(from, place, t)); });
    }
    void Move(IKtype type, Vec3 offset) { MoveTo(type, Handle(type).Position() + offset); }

    /// By Euler angles about the world's axes.
    void Turn(Transform& target, Vec3 degrees) {
        std::optional<Quat> from;
        Drag(target, pb::Rotate, [&](float t) {
            if (!from) from = target.Rotation();
            target.SetRotation(Quat::Euler(degrees * t) * *from);
        });
    }
    void Turn(IKtype type, Vec3 degrees) { Turn(Handle(type), degrees); }

    /// Crouched, twisted and reaching, with no two limbs alike.
    void StrikePose() {
        Move(IKtype::Body, {0, -0.2f, 0});
        Move(IKtype::LeftFoot, {0, 0.2f, 0.25f});
        Move(IKtype::LeftHand, {0.25f, 0.3f, 0.2f});
        Move(IKtype::RightHand, {-0.3f, -0.3f, 0.1f});
        Turn(IKtype::Spine2, {10, 25, 0});
        Turn(IKtype::Head, {0, 20, 10});
    }

    /// The bones in the world; the identity for those that the figure lacks.
    PerBone<Pose> Snapshot() const {
        PerBone<Pose> poses;
        for (const HumanBone which : kHumanBones) {
            if (const Ref<Transform> bone = rig->GetBone(which)) poses[which] = bone->WorldPose();
        }
        return poses;
    }

    void ExpectBonesAt(const PerBone<Pose>& expected, float degrees = 0.2f) const {
        const PerBone<Pose> now = Snapshot();
        for (const HumanBone bone : kHumanBones) {
            ASSERT_THAT(now[bone].position, IsNear(expected[bone].position, 0.002f)) << BoneName(bone);
            ASSERT_THAT(now[bone].rotation, IsNear(expected[bone].rotation, degrees)) << BoneName(bone);
        }
    }

    Ref<IKComponent> rig;
};

}  // namespace Kuvo3
