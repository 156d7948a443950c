#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/resource.h"
#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// The recipe for a hierarchy of objects: a model from a package, an editor view, a handle. It is given either as
/// plain data or as a function that builds it.
class ObjectTemplate final : public Resource {
public:
    struct Part {
        const ComponentType* type = nullptr;
        bool enabled = true;
        FieldValue fields{FieldValue::Record{}};
    };

    struct Node {
        std::string name;
        int parent = -1;  ///< An earlier node; -1 for the first node, which is the root.
        Placement placement;
        std::string tag;
        int layer = kDefaultLayer;
        bool active = true;
        std::vector<Part> components;  ///< Without the transform, so a `Link` counts these from 1.
    };

    /// Fills an empty root that is named after the template. No hook runs before it returns.
    using Builder = std::function<void(SceneObject& root)>;

    explicit ObjectTemplate(std::vector<Node> nodes);
    ObjectTemplate(std::string name, Builder builder);

    /// Records a live hierarchy. References that lead out of it are kept as they are.
    static Shared<ObjectTemplate> Capture(SceneObject& root);

    /// Makes the objects, under `parent` or at the top of the active scene, with "(Clone)" after the root's name. Hooks
    /// run once everything is in place. When it throws, nothing is left behind.
    Ref<SceneObject> Instantiate(Ref<Transform> parent = nullptr) const;

    /// The same with the root switched off, so that no hook has run yet.
    Ref<SceneObject> InstantiateInactive(Ref<Transform> parent = nullptr) const;

    /// Empty for a template that is built by a function.
    const std::vector<Node>& Nodes() const { return nodes_; }

private:
    std::vector<Node> nodes_;
    Builder builder_;
};

}  // namespace platform
