/*
 * Turns the foot sliders into motion of the toes, the foot or the leg. OnChangeFinger stores the
 * value, ends the drive of any other slider or foot, and applies the value through toe chains, a
 * humanoid muscle or a leg solver. What must be undone afterwards is kept as `release` in
 * `drive_`. Once mouse and touch are up, StepFootDrive has EndFootDrive run it at the end of the
 * frame.
 */
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/control_groups.h"
#include "actor/rig/limits/fk_limit.h"
#include "animation/keys/anim_com.h"
#include "common/utils/rig_maintenance.h"
#include "platform/ik/leg_ik.h"
#include "platform/input/input.h"

namespace KuvoLab {
namespace {

// These names select the branch in OnChangeFinger and are also the keys of the stored values, so a
// changed text no longer finds its value.
constexpr std::string_view kSpread = "开合度", kCurl = "握合度", kTurn = "旋转";
constexpr std::string_view kToeTip = "脚尖", kInstep = "脚背", kHeel = "脚后跟";
constexpr float kMiddle = 50;

/// The muscles of the left foot and of the right.
constexpr int kUpDownMuscles[] = {26, 34}, kTwistMuscles[] = {27, 35};

/// How far each toe of the right foot turns outwards for one step of the slider, in degrees.
constexpr float kSpreadRates[kDigitCount] = {-0.3f, -0.1f, 0, 0.1f, 0.3f};

template <class Action>
void ForEachToe(const IKComponent& rig, bool isRight, Action action) {
    for (int digit = 0; digit < kDigitCount; ++digit) {
        // The digit goes along with the toe, so a missing control or guide does not shift the
        // rates of the toes after it.
        const Ref<IKCtrl> toe = rig.GetIK(DigitOf(kLegs[isRight], digit));
        if (toe && toe->footger) action(*toe, digit);
    }
}

/// Has the toe solved towards its handle, anew from its default state in each frame.
void HoldToe(IKCtrl& toe) {
    toe.ExtraUpdate();
    toe.ccd->weight = 1;
    toe.ccd->fixTransforms = true;
    toe.SwitchFollow(false);
}

/// A toe whose handles are hidden is inactive, so its solver gets no turn of its own.
void SolveHiddenToes(const IKComponent& rig, bool isRight) {
    ForEachToe(rig, isRight, [](IKCtrl& toe, int) {
        // A running solver takes its own turn, and solving it here as well would do the work twice
        // in a frame.
        if (toe.ccd->IsRunning() || !toe.ccd->HasWeight()) return;
        toe.ccd->FixTransforms();
        toe.ccd->Solve();
    });
}

// Undoes HoldToe when the drive ends.
void ReleaseToes(const IKComponent& rig, bool isRight) {
    ForEachToe(rig, isRight, [](IKCtrl& toe, int) {
        toe.ccd->target = nullptr;
        toe.ccd->weight = 0;
        toe.SwitchFollow(true);
    });
}

void ReadLeg(const IKComponent& rig, bool isRight) {
    const Ref<IKCtrl> foot = rig.GetIK(kLegs[isRight].tip);
    if (!foot) return;
    foot->UpdatePos();
    foot->Store();
}

}  // namespace

void IKComponent::SetDictValue(const std::string& name, bool isRight, float value) {
    (isRight ? R_footValue : L_footValue)[name] = value;
}

float IKComponent::GetDictValue(const std::string& name, bool isRight) const {
    const auto& values = isRight ? R_footValue : L_footValue;
    if (const auto stored = values.find(name); stored != values.end()) return stored->second;
    // Spread and curl start from one end of the slider, the others from its middle.
    return name == kSpread || name == kCurl ? 0 : kMiddle;
}

void IKComponent::OnChangeFinger(const std::string& name, float value, bool isRight) {
    SetDictValue(name, isRight, value);
    ReleaseNow();
    // Cancels an end that is already waiting for the frame to finish, because the slider has moved
    // again.
    driverCoro.Stop();
    // More steps of the same slider on the same foot continue the drive without releasing it in
    // between.
    if (drive_ && (drive_->name != name || drive_->isRight != isRight)) EndFootDrive();

    FootDrive drive{name, isRight, {}};
    if (name == kSpread || name == kCurl) {
        name == kSpread ? SpreadToes(value, isRight) : CurlToes(value, isRight);
        SolveHiddenToes(*this, isRight);
        drive.release = [this, isRight] { ReleaseToes(*this, isRight); };
    } else if (name == kTurn || name == kHeel) {
        // The side is the index, 0 for left and 1 for right: the heel slider of the right foot
        // drives muscle 34.
        DriveFootMuscle((name == kTurn ? kTwistMuscles : kUpDownMuscles)[isRight], value, isRight);
        drive.release = [this, isRight] { ReadLeg(*this, isRight); };
    } else if (name == kToeTip || name == kInstep) {
        const Ref<IKCtrl> control = GetIK(name == kToeTip ? ToeOf(isRight) : HeelOf(isRight));
        if (control) {
            DriveLegSolver(*control->legIK, value, isRight);
            drive.release = [this, isRight, solver = control->legIK] {
                // The solver is switched off before the leg is read, and the bind pose comes last
                // because DriveFootMuscle takes its rest values from there.
                solver->SetEnabled(false);
                ReadLeg(*this, isRight);
                UpdateBindPose();
            };
        }
    }
    if (drive.release) drive_ = std::move(drive);
    if (const Ref<AnimCom> animation = GetAnimCom()) animation->UpdateEulerAngles();
}

void IKComponent::SpreadToes(float value, bool isRight) {
    // Works on the change since the last value, mirrored for the left foot. From 10 to 30 on the
    // right gives 20 steps: the first toe turns by 20 * -0.3 = -6 degrees and the last by +6. On
    // the left the signs swap.
    const float steps = (value - std::exchange(currentRotation[isRight], value)) * (isRight ? 1 : -1);
    ForEachToe(*this, isRight, [steps](IKCtrl& toe, int digit) {
        // Stands before the test for a zero rate, so the guide of the middle toe is attached to
        // its bone too.
        toe.footger->GetTransform().SetParent(toe.targetBone);
        if (kSpreadRates[digit] == 0) return;
        HoldToe(toe);
        Transform& handle = toe.GetTransform();
        const Vec3 pivot = toe.pivotObj->Position();
        handle.SetPosition(pivot + Quat::AngleAxis(steps * kSpreadRates[digit], kUp) * (handle.Position() - pivot));
        // The turn is added to the present position, so the pose reached becomes the default that
        // the next step builds on.
        toe.ccd->StoreDefaultLocalState();
    });
}

void IKComponent::CurlToes(float value, bool isRight) {
    ForEachToe(*this, isRight, [value](IKCtrl& toe, int) {
        Transform& guide = toe.footger->GetTransform();
        // Hung above the pivot, the guide is not carried along when the pivot turns, and the start
        // of the blend stays put.
        guide.SetParent(toe.pivotObj->Parent());
        HoldToe(toe);
        // The position follows from the value alone: 0 is at the guide, 25 a quarter of the way,
        // 100 at the target point.
        toe.GetTransform().SetPosition(Lerp(guide.Position(), toe.footger->targetPoint->Position(), value / 100));
    });
}

void IKComponent::DriveFootMuscle(int muscle, float value, bool isRight) {
    fik->fixTransforms = false;
    fik->weight = 0;
    for (const Ref<LegIk>& solver : isRight ? std::array{rightik, rtoeik} : std::array{llegik, ltoeik}) {
        if (!solver) continue;
        // Full-body and leg solvers would overwrite the muscle's pose, so they are silenced before
        // it is set.
        solver->SetEnabled(false);
        solver->StoreDefaultLocalState();
    }

    const float rest = fk->bindPose.muscles[muscle];
    // Measured from the bind pose, so repeated calls do not add up. With a rest of 0.2 the slider
    // spans 2.4: 50 gives 0.2, 0 gives -1, and 100 gives 1.4, which is clamped to 1.
    const float wanted = rest + (value - kMiddle) * (2 * std::abs(rest) + 2) / 100;
    HumanPose pose = GetHumanPose();
    pose.muscles[muscle] = Clamp(wanted, -1 - std::abs(rest), 1);
    SetHumanPose(pose);
    updateFanger(isRight);
}

void IKComponent::DriveLegSolver(LegIk& solver, float value, bool isRight) {
    // The solver aims in the world, where the actor may have moved since the leg was last posed.
    if (const Ref<IKCtrl> foot = GetIK(kLegs[isRight].tip); foot && !solver.IsEnabled()) foot->UpdateLeg();
    solver.bendGoal = nullptr;
    solver.weight = solver.rotationWeight = 1;
    solver.fixTransforms = true;
    // The middle of the slider means no offset; 75 gives 0.5, and the ends give -1 and 1.
    solver.heelOffset = {0, (value - kMiddle) * 2 / 100, 0};
    solver.SetEnabled(true);
    updateFanger(isRight);
}

void IKComponent::StepFootDrive() {
    if (Input::IsHeld(MouseButton::Left) || Input::TouchCount() > 0) return;
    // Stopping the earlier routine first leaves a single one waiting.
    driverCoro.Stop();
    driverCoro = StartRoutine(listenEndDriver());
}

// The solvers still have this frame to reach the slider's last value.
Routine IKComponent::listenEndDriver() {
    co_await EndOfFrame();
    EndFootDrive();
}

void IKComponent::EndFootDrive() {
    // `drive_` is emptied before the release runs, so a second call finds nothing and the release
    // happens once.
    if (const std::optional<FootDrive> drive = std::exchange(drive_, std::nullopt)) drive->release();
}

/// Puts the guides of one foot back on the tips of its toes.
void IKComponent::updateFanger(bool isRight) {
    ForEachToe(*this, isRight, [](IKCtrl& toe, int) {
        toe.footger->UpdatePos();
        KuvoUtils::FollowRotation(toe.footger->GetTransform());
    });
}

Vec3 IKComponent::OutputInpectorEulers(const Transform& target) { return FKLimit::OutputInpectorEulers(target); }

}  // namespace KuvoLab
