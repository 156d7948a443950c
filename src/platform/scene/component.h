#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ref.h"
#include "platform/runtime/phase.h"
#include "platform/runtime/routine.h"

namespace platform {

class Component;
class Fields;
class SceneObject;
class Transform;

/// What stays as it is when an object changes its parent.
enum class Keep { World, Local };

/// Whether a search through the hierarchy also looks at objects that are switched off.
enum class Inactive { Skip, Include };

/// What the runtime knows about a class of component.
struct ComponentType {
    const std::type_info& type;
    std::unique_ptr<Component> (*make)();
    bool hasStart, hasFixedUpdate, hasUpdate, hasLateUpdate;
};

/// A piece of data or behaviour that belongs to one `SceneObject`, which makes it (`AddComponent`) and owns it.
///
/// A component *runs* while it is enabled and its object is active in the hierarchy. Every hook may destroy anything,
/// its own object included, and a hook's failure is logged without further consequence. Constructors only set
/// fields: the object is not known before `OnCreate`. Include "scene_object.h" to use this class.
class Component : public Object {
public:
    SceneObject& GetObject() const { return *object_; }
    Transform& GetTransform() const;

    /// The name of the object.
    const std::string& GetName() const;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsRunning() const { return running_; }

    /// Destroys the component, not its object: at the end of the frame, or at once. A transform refuses.
    void Destroy();
    void DestroyNow();

    // The searches of `SceneObject`, from this component's object.
    // clang-format off
    template <class T> Ref<T> GetComponent() const;
    template <class T> std::vector<Ref<T>> GetComponents() const;
    template <class T> Ref<T> GetComponentInChildren(Inactive inactive = Inactive::Skip) const;
    template <class T> std::vector<Ref<T>> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const;
    template <class T> Ref<T> GetComponentInParent(Inactive inactive = Inactive::Skip) const;
    template <class T> std::vector<Ref<T>> GetComponentsInParent(Inactive inactive = Inactive::Skip) const;
    // clang-format on

    /// Runs the routine up to its first wait. It goes on, also while the component is disabled or its object
    /// inactive, until it ends, is stopped, or the component is destroyed.
    RoutineHandle StartRoutine(Routine routine) { return detail::StartRoutine(*this, std::move(routine)); }

    /// The same for a coroutine lambda, passed uncalled so that its captures can be kept alive.
    template <std::invocable Lambda>
    RoutineHandle StartRoutine(Lambda lambda) {
        const auto kept = std::make_shared<Lambda>(std::move(lambda));
        return detail::StartRoutine(*this, (*kept)(), kept);
    }

    void StopRoutines() { detail::StopRoutines(*this); }

    /// Lists the fields that a clone or a package keeps; see `Fields`. All others start from their initial values.
    virtual void Describe(Fields&) {}

    const ComponentType& Type() const { return *type_; }

    template <std::derived_from<Component> T>
    static const ComponentType& TypeOf();

protected:
    /// Once, inside `AddComponent`; on an object that is not active in the hierarchy, when it first becomes so.
    virtual void OnCreate() {}
    /// Whenever the component begins to run.
    virtual void OnEnable() {}
    /// Once, before the first phase of a frame in which it runs.
    virtual void OnStart() {}

    // Only a class that overrides one of these three is visited for it.
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    /// After the object itself has been given another parent, whether or not the component runs.
    virtual void OnParentChanged(Keep) {}
    /// Whenever the component ceases to run, its destruction included.
    virtual void OnDisable() {}
    /// Once, if `OnCreate` has run. All that is being destroyed along with the component is still there.
    virtual void OnDestroy() {}

    /// Has a member function called in that phase of every frame in which the component runs. Lower `order`s go first;
    /// equal ones go in the order in which their components began to run. Call this from `OnCreate`.
    template <std::derived_from<Component> Self>
    void RunIn(Phase phase, void (Self::*step)(), int order = 0) {
        AddStep({phase, order, static_cast<void (Component::*)()>(step)});
    }

private:
    friend SceneObject;
    friend Transform;
    friend class Scheduler;

    struct Step {
        Phase phase;
        int order;
        void (Component::*call)();
        int slot = -1;  // Its place in the scheduler's list while the component runs.
    };

    void AddStep(Step step);
    void Attach(SceneObject& object, const ComponentType& type);
    /// Calls the hooks that bring the component in line with its flags and its object's.
    void Reconcile();
    void RunDestroyHook();

    SceneObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::vector<Step> steps_;
    bool enabled_ = true;
    bool created_ = false;
    bool running_ = false;
    bool started_ = false;
    bool dying_ = false;
};

template <std::derived_from<Component> T>
const ComponentType& Component::TypeOf() {
    // Naming an overridden hook gives a member of another class, or is refused because the override is private.
    using Inherited = void (Component::*)();
    // clang-format off
    static constexpr ComponentType kType{
        typeid(T),
        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        !requires { { &T::OnStart } -> std::same_as<Inherited>; },
        !requires { { &T::FixedUpdate } -> std::same_as<Inherited>; },
        !requires { { &T::Update } -> std::same_as<Inherited>; },
        !requires { { &T::LateUpdate } -> std::same_as<Inherited>; },
    };
// clang-format on
return kType;
}

}  // namespace platform
