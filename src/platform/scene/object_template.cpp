#include "platform/scene/object_template.h"

#include <algorithm>
#include <unordered_map>

#include "platform/base/scoped.h"
#include "platform/base/type_name.h"

namespace platform {
namespace {

using Link = FieldValue::Link;

/// Replaces every `From` inside `field` by what `convert` makes of it.
template <class From, class Convert>
void Replace(FieldValue& field, const Convert& convert) {
    if (const auto* leaf = std::get_if<From>(&field.value)) {
        field = convert(*leaf);
    } else if (auto* list = std::get_if<FieldValue::List>(&field.value)) {
        for (FieldValue& item : *list) Replace<From>(item, convert);
    } else if (auto* record = std::get_if<FieldValue::Record>(&field.value)) {
        for (auto& member : *record) Replace<From>(member.second, convert);
    }
}

/// Whether `field` refers to an object of its own template, which each copy must point at its own.
bool HoldsLink(const FieldValue& field) {
    if (std::holds_alternative<Link>(field.value)) return true;
    if (const auto* list = std::get_if<FieldValue::List>(&field.value)) return std::ranges::any_of(*list, HoldsLink);
    if (const auto* record = std::get_if<FieldValue::Record>(&field.value)) {
        return std::ranges::any_of(*record, [](const auto& member) { return HoldsLink(member.second); });
    }
    return false;
}

class Recorder {
public:
    std::vector<ObjectTemplate::Node> Record(SceneObject& root) && {
        Add(root, -1);
        const auto linkInward = [this](Ref<Object> target) {
            const auto inside = links_.find(target);
            return inside != links_.end() ? FieldValue{inside->second} : FieldValue{target};
        };
        for (auto& node : nodes_) {
            for (auto& part : node.components) Replace<Ref<Object>>(part.fields, linkInward);
        }
        return std::move(nodes_);
    }

private:
    void Add(SceneObject& object, int parent) {
        const int index = static_cast<int>(nodes_.size());
        Transform& transform = object.GetTransform();
        auto& parts = nodes_
                          .emplace_back(ObjectTemplate::Node{object.name, parent, transform.Local(), object.tag,
                                                             object.Layer(), object.IsActive()})
                          .components;
        links_[object] = {index, Link::kObjectItself};
        for (const Ref<Component>& component : object.GetComponents<Component>()) {
            if (component.Get() != &transform) {
                parts.push_back({&component->Type(), component->IsEnabled(), Fields::Save(*component)});
            }
            links_[component] = {index, static_cast<int>(parts.size())};
        }
        for (int i = 0; i < transform.ChildCount(); ++i) Add(transform.Child(i).GetObject(), index);
    }

    std::vector<ObjectTemplate::Node> nodes_;
    std::unordered_map<Ref<Object>, Link> links_;
};

/// Everything is made before any field is loaded, because a field may refer to what comes later.
void Assemble(const std::vector<ObjectTemplate::Node>& nodes, SceneObject& root) {
    struct Made {
        SceneObject* object;
        std::vector<Component*> components;
    };
    std::vector<Made> made;
    made.reserve(nodes.size());
    for (const ObjectTemplate::Node& node : nodes) {
        SceneObject& object =
            made.empty() ? root : *SceneObject::Create(node.name, made[node.parent].object->GetTransform());
        if (!made.empty()) object.SetActive(node.active);
        object.tag = node.tag;
        object.SetLayer(node.layer);
        object.GetTransform().SetLocal(node.placement);
        made.push_back({&object, {&object.GetTransform()}});
        made.back().components.reserve(1 + node.components.size());
        for (const ObjectTemplate::Part& part : node.components) {
            made.back().components.emplace_back(&object.AddComponent(*part.type))->SetEnabled(part.enabled);
        }
    }

    const auto follow = [&made](Link link) {
        const Made& node = At(made, link.node);
        if (link.component == Link::kObjectItself) return FieldValue{Ref<Object>(node.object)};
        return FieldValue{Ref<Object>(At(node.components, link.component))};
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (size_t k = 0; const ObjectTemplate::Part& part : nodes[i].components) {
            try {
                Component& component = *made[i].components[++k];
                // Most parts refer to nothing inside the template: those are loaded as they are stored, uncopied.
                if (HoldsLink(part.fields)) {
                    FieldValue fields = part.fields;
                    Replace<Link>(fields, follow);
                    Fields::Load(fields, component);
                } else {
                    Fields::Load(part.fields, component);
                }
            } catch (const Error& failure) {
                throw Error("{} of \"{}\": {}", TypeName(part.type->type), nodes[i].name, failure.what());
            }
        }
    }
}

}  // namespace

ObjectTemplate::ObjectTemplate(std::vector<Node> nodes) : nodes_(std::move(nodes)) {
    if (nodes_.empty()) throw Error("An object template needs a root");
    name = nodes_[0].name;
    for (int i = 1; i < std::ssize(nodes_); ++i) {
        if (nodes_[i].parent < 0 || nodes_[i].parent >= i) {
            throw Error("\"{}\" in the template \"{}\" does not come after its parent", nodes_[i].name, name);
        }
    }
}

ObjectTemplate::ObjectTemplate(std::string name, Builder builder) : builder_(std::move(builder)) {
    this->name = std::move(name);
}

Shared<ObjectTemplate> ObjectTemplate::Capture(SceneObject& root) {
    return MakeShared<ObjectTemplate>(Recorder().Record(root));
}

Ref<SceneObject> ObjectTemplate::Instantiate(Ref<Transform> parent) const {
    const Ref<SceneObject> root = InstantiateInactive(parent);
    root->SetActive(nodes_.empty() || nodes_[0].active);
    return root;
}

Ref<SceneObject> ObjectTemplate::InstantiateInactive(Ref<Transform> parent) const {
    const Ref<SceneObject> root = SceneObject::CreateInactive(nodes_.empty() ? name : nodes_[0].name, parent);
    ScopeExit discard([root] { root->DestroyNow(); });
    if (builder_) {
        builder_(*root);
    } else {
        Assemble(nodes_, *root);
    }
    discard.Dismiss();
    root->name += "(Clone)";
    return root;
}

}  // namespace platform
