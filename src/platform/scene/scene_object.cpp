#include "platform/scene/scene_object.h"

#include "platform/scene/object_template.h"
#include "platform/scene/stage.h"

namespace platform {

SceneObject::SceneObject(std::string name, bool active) : name(std::move(name)), active_(active) {
    transform_.Attach(*this, Component::TypeOf<Transform>());
}

Ref<SceneObject> SceneObject::Create(std::string name, Ref<Transform> parent) {
    return Make(std::move(name), parent, true);
}

Ref<SceneObject> SceneObject::CreateInactive(std::string name, Ref<Transform> parent) {
    return Make(std::move(name), parent, false);
}

Ref<SceneObject> SceneObject::Make(std::string name, Ref<Transform> parent, bool active) {
    Transform::RequireUsableParent(parent);
    auto* const object = new SceneObject(std::move(name), active);
    object->scene_ = Stage::Get().receivingScene;
    object->activeInHierarchy_ = active && (!parent || parent->GetObject().activeInHierarchy_);
    object->transform_.parent_ = parent.Get();
    object->transform_.Siblings().push_back(&object->transform_);
    return object;
}

Ref<SceneObject> SceneObject::Find(std::string_view name) {
    for (const Ref<Transform>& transform : FindAll<Transform>()) {
        if (transform->GetName() == name) return transform->GetObject();
    }
    return nullptr;
}

void SceneObject::SetLayer(int layer) {
    if (MaskOf(layer) == 0) throw Error("\"{}\" cannot be put on layer {}: layers run from 0 to 31", name, layer);
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    active_ = active;
    RefreshActivity();
}

// All flags are settled before the first hook runs, so every hook sees the finished state.
void SceneObject::RefreshActivity() {
    std::vector<Component*> affected;
    SpreadActivity(affected);
    for (Component* component : affected) component->Reconcile();
}

void SceneObject::SpreadActivity(std::vector<Component*>& affected) {
    const Transform* parent = transform_.parent_;
    const bool active = active_ && (!parent || parent->GetObject().activeInHierarchy_);
    if (std::exchange(activeInHierarchy_, active) == active) return;
    for (const auto& component : components_) affected.push_back(component.get());
    for (const Transform* child : transform_.children_) child->GetObject().SpreadActivity(affected);
}

void SceneObject::KeepAcrossSceneLoads() {
    if (transform_.parent_) throw Error("\"{}\" has a parent, so it cannot outlast its scene", name);
    scene_ = Stage::kKeptScene;
}

Ref<SceneObject> SceneObject::Clone(Ref<Transform> parent) {
    return ObjectTemplate::Capture(*this)->Instantiate(parent);
}

void SceneObject::Destroy() { Stage::Get().doomed.emplace_back(this); }

void SceneObject::DestroyNow() {
    if (dying_) return;
    // Room for a model's few objects and their components at once: a scene is taken down object by object.
    constexpr size_t kTypicalParts = 32;
    std::vector<Component*> affected;
    affected.reserve(kTypicalParts);
    MarkDying(affected);
    for (Component* component : affected) component->Reconcile();
    for (Component* component : affected) component->RunDestroyHook();
    // A later hook may have started a routine on an earlier component, and its scope guards need that alive.
    for (Component* component : affected) component->StopRoutines();
    if (!IsAlive()) return;  // One of those hooks destroyed an ancestor, which has buried this object too.
    transform_.Unlink();
    Bury();
}

void SceneObject::MarkDying(std::vector<Component*>& affected) {
    dying_ = transform_.dying_ = true;
    affected.push_back(&transform_);
    for (const auto& component : components_) {
        component->dying_ = true;
        affected.push_back(component.get());
    }
    for (const Transform* child : transform_.children_) child->GetObject().MarkDying(affected);
}

void SceneObject::Bury() {
    for (const Transform* child : std::exchange(transform_.children_, {})) child->GetObject().Bury();
    for (const auto& component : components_) component->Retire();
    transform_.parent_ = nullptr;
    transform_.Retire();
    activeInHierarchy_ = false;
    Retire();
    Stage::Get().graveyard.emplace_back(this);
}

Component& SceneObject::AddComponent(const ComponentType& type) {
    if (dying_) throw Error("\"{}\" is being destroyed and takes no more components", name);
    if (type.type == typeid(Transform)) throw Error("\"{}\" already has a transform", name);
    // An object that takes one component mostly takes a few: room for them at once, rather than growing twice.
    constexpr size_t kFewComponents = 4;
    if (components_.empty()) components_.reserve(kFewComponents);
    Component& component = *components_.emplace_back(type.make());
    component.Attach(*this, type);
    component.Reconcile();
    return component;
}

void SceneObject::Remove(Component& component) {
    const auto place = std::ranges::find(components_, &component, &std::unique_ptr<Component>::get);
    component.Retire();
    Stage::Get().graveyard.push_back(std::move(*place));
    components_.erase(place);
}

void SceneObject::SearchEverywhere(Inactive inactive, Visitor visitor, void* result) {
    for (const Transform* root : Stage::Get().roots) root->GetObject().Search(Reach::Down, inactive, visitor, result);
}

bool SceneObject::Search(Reach reach, Inactive inactive, Visitor visitor, void* result) const {
    if (activeInHierarchy_ || inactive == Inactive::Include) {
        if (visitor(transform_.GetTransform(), result)) return true;
        for (const auto& component : components_) {
            if (visitor(*component, result)) return true;
        }
    } else if (reach == Reach::Down) {
        return false;
    }
    const auto searchOn = [&](const Transform* next) {
        return next->GetObject().Search(reach, inactive, visitor, result);
    };
    if (reach == Reach::Up) return transform_.parent_ && searchOn(transform_.parent_);
    return reach == Reach::Down && std::ranges::any_of(transform_.children_, searchOn);
}

}  // namespace platform
