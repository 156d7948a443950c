#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/layers.h"
#include "platform/scene/transform.h"

namespace platform {

/// A named thing in the scene: a transform and the components that say what it is.
///
/// The scene owns its objects. Hold a `Ref` to one; a plain reference or pointer is good only until the end of the
/// frame, which is when the memory of destroyed objects is freed.
class SceneObject final : public Object {
public:
    /// A new, active object at its parent's origin, or at the top of the active scene.
    static Ref<SceneObject> Create(std::string name = "New Object", Ref<Transform> parent = nullptr);
    /// The same, switched off, so that it can be assembled before any of its hooks runs.
    static Ref<SceneObject> CreateInactive(std::string name, Ref<Transform> parent = nullptr);

    /// The first active object of that name, depth first through all scenes.
    static Ref<SceneObject> Find(std::string_view name);
    /// Every `T` in all scenes, depth first.
    template <class T>
    static std::vector<Ref<T>> FindAll(Inactive inactive = Inactive::Skip);

    std::string name;
    std::string tag;

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    int Layer() const { return layer_; }
    /// For this object alone. Throws for a number that is no layer.
    void SetLayer(int layer);

    /// The object's own switch.
    bool IsActive() const { return active_; }
    /// Whether it and all its ancestors are switched on.
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    /// Runs the hooks of the components below at once, parents first.
    void SetActive(bool active);

    /// Lets a top-level object, with all below it, survive scene loads.
    void KeepAcrossSceneLoads();

    /// A deep copy with "(Clone)" after its name and the same local placement, under `parent` or at the top. References
    /// to things inside this object lead into the copy; resources are shared. Hooks run once the copy is whole.
    Ref<SceneObject> Clone(Ref<Transform> parent = nullptr);

    /// Destroys the object and all below it: at the end of the frame, or at once.
    void Destroy();
    void DestroyNow();

    // ---- Components. A search for `T` matches derived classes and interfaces too, and the transform counts.

    template <std::derived_from<Component> T>
    Ref<T> AddComponent() {
        return static_cast<T&>(AddComponent(Component::TypeOf<T>()));
    }
    Component& AddComponent(const ComponentType& type);

    template <std::derived_from<Component> T>
    Ref<T> GetOrAddComponent() {
        const Ref<T> present = GetComponent<T>();
        return present ? present : AddComponent<T>();
    }

    /// In the order in which they were added, after the transform.
    template <class T>
    Ref<T> GetComponent() const {
        return First<T>(Reach::Self, Inactive::Include);
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        return All<T>(Reach::Self, Inactive::Include);
    }

    /// This object and then its descendants, depth first in child order. `Inactive::Skip` passes over every object that
    /// is not active in the hierarchy, this one included.
    template <class T>
    Ref<T> GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
        return First<T>(Reach::Down, inactive);
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const {
        return All<T>(Reach::Down, inactive);
    }

    /// This object and then its ancestors, nearest first.
    template <class T>
    Ref<T> GetComponentInParent(Inactive inactive = Inactive::Skip) const {
        return First<T>(Reach::Up, inactive);
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInParent(Inactive inactive = Inactive::Skip) const {
        return All<T>(Reach::Up, inactive);
    }

private:
    friend Component;
    friend Transform;
    friend class Stage;

    enum class Reach { Self, Down, Up };

    /// Offered each component in turn; returns true to end the search.
    using Visitor = bool (*)(Component& component, void* result);

    SceneObject(std::string name, bool active);

    static Ref<SceneObject> Make(std::string name, Ref<Transform> parent, bool active);
    static void SearchEverywhere(Inactive inactive, Visitor visitor, void* result);
    bool Search(Reach reach, Inactive inactive, Visitor visitor, void* result) const;

    template <class T>
    static Ref<T> Match(Component& component) {
        if constexpr (std::is_final_v<T> && std::derived_from<T, Component>) {
            return component.Type().type == typeid(T) ? static_cast<T*>(&component) : nullptr;
        } else {
            return {dynamic_cast<T*>(&component), component};
        }
    }

    template <class T>
    static bool TakeFirst(Component& component, void* result) {
        return static_cast<bool>(*static_cast<Ref<T>*>(result) = Match<T>(component));
    }

    template <class T>
    static bool TakeEach(Component& component, void* result) {
        const Ref<T> match = Match<T>(component);
        if (!match) return false;
        auto& matches = *static_cast<std::vector<Ref<T>>*>(result);
        // A search that finds one mostly finds a few, the parts of a model: room for them at once, rather than
        // growing through every size on the way.
        constexpr size_t kFewMatches = 8;
        if (matches.empty()) matches.reserve(kFewMatches);
        matches.push_back(match);
        return false;
    }

    template <class T>
    Ref<T> First(Reach reach, Inactive inactive) const {
        Ref<T> result;
        Search(reach, inactive, TakeFirst<T>, &result);
        return result;
    }

    template <class T>
    std::vector<Ref<T>> All(Reach reach, Inactive inactive) const {
        std::vector<Ref<T>> result;
        Search(reach, inactive, TakeEach<T>, &result);
        return result;
    }

    void RefreshActivity();
    void SpreadActivity(std::vector<Component*>& affected);
    void MarkDying(std::vector<Component*>& affected);
    void Bury();
    void Remove(Component& component);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = kDefaultLayer;
    int scene_ = 0;  // Counts only at the top of the hierarchy: children are in their root's scene.
    bool active_;
    bool activeInHierarchy_ = false;
    bool dying_ = false;
};

template <class T>
std::vector<Ref<T>> SceneObject::FindAll(Inactive inactive) {
    std::vector<Ref<T>> result;
    SearchEverywhere(inactive, TakeEach<T>, &result);
    return result;
}

inline Transform& Component::GetTransform() const { return object_->GetTransform(); }
inline const std::string& Component::GetName() const { return object_->name; }

template <class T>
Ref<T> Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    return object_->GetComponents<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(Inactive inactive) const {
    return object_->GetComponentInChildren<T>(inactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(Inactive inactive) const {
    return object_->GetComponentsInChildren<T>(inactive);
}
template <class T>
Ref<T> Component::GetComponentInParent(Inactive inactive) const {
    return object_->GetComponentInParent<T>(inactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInParent(Inactive inactive) const {
    return object_->GetComponentsInParent<T>(inactive);
}

}  // namespace platform
