/*
 * Carries a component through creation, enabling, disabling and destruction. The methods that
 * change a flag then call Reconcile, which compares the wanted state with running_ and runs the
 * hooks for the difference. Entering and leaving the Scheduler happens there too, so steps are
 * called only while the component runs.
 */
#include "platform/runtime/scheduler.h"
#include "platform/scene/branch_changes.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/stage.h"

namespace platform {

void Component::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Reconcile();
}

void Component::Destroy() {
    if (this == &GetTransform()) throw Error("The transform of \"{}\" cannot be destroyed without it", GetName());
    // Only queues the component; its flags stay as they are and no hook runs here.
    Stage::Get().doomed.emplace_back(this);
}

void Component::DestroyNow() {
    if (this == &GetTransform()) throw Error("The transform of \"{}\" cannot be destroyed without it", GetName());
    // A hook below may ask for destruction again; that second call ends here.
    if (std::exchange(dying_, true)) return;
    // With dying_ set the component no longer counts as live, so this disables it before OnDestroy
    // runs.
    Reconcile();
    RunDestroyHook();
    object_->Remove(*this);
}

void Component::AddStep(Step step) {
    steps_.push_back(step);
    // A component that is not running needs nothing here, because Enter adds all of its steps.
    if (running_) Scheduler::Get().Add(*this, steps_.size() - 1);
}

void Component::Attach(SceneObject& object, const ComponentType& type) {
    object_ = &object;
    type_ = &type;
    started_ = !type.hasStart;
    if (type.hasFixedUpdate) RunIn(Phase::FixedUpdate, &Component::FixedUpdate);
    if (type.hasUpdate) RunIn(Phase::Update, &Component::Update);
    if (type.hasLateUpdate) RunIn(Phase::LateUpdate, &Component::LateUpdate);
}

// Each flag changes before its hook runs and is read afresh after it, so a hook may switch or destroy anything.
void Component::Reconcile() {
    const auto isLive = [this] { return !dying_ && object_->activeInHierarchy_; };
    // Does not look at enabled_, so a disabled component on an active object still gets OnCreate.
    if (!created_ && isLive()) {
        created_ = true;
        Guarded([this] { OnCreate(); });
    }
    if (running_ == (enabled_ && isLive())) return;
    running_ = !running_;
    CountStructureChange(object_->GetTransform());
    if (running_) {
        Scheduler::Get().Enter(*this);
        Guarded([this] { OnEnable(); });
    } else {
        Scheduler::Get().Leave(*this);
        Guarded([this] { OnDisable(); });
    }
}

void Component::RunDestroyHook() {
    if (std::exchange(created_, false)) Guarded([this] { OnDestroy(); });
    StopRoutines();
}

}  // namespace platform
