/*
 * Turns lists of shapes into scene objects and packs them: the shapes of a part become one mesh on
 * a child object, and AddProp stores the finished model as a prefab beside a config row that names
 * it.
 */
#include "content/props/prop.h"

#include "content/modelling/solids.h"
#include "platform/io/json.h"
#include "platform/rendering/renderer.h"

namespace content {

Shared<Material> MakeMaterial(const Finish& finish) {
    const auto material = MakeShared<Material>("Kuvo/Lit");
    material->name = finish.name;
    material->SetMainColor(finish.color);
    material->SetFloat("_Smoothness", finish.smoothness);
    material->SetFloat("_Metallic", finish.metallic);
    return material;
}

Shape Joined(const std::vector<Shape>& shapes) {
    Shape whole;
    for (const Shape& shape : shapes) whole += shape;
    return whole;
}

// The corners may come in either order, since the centre is their mean and the size is made
// positive.
Shape Plank(Vec3 low, Vec3 high, float bevel) { return RoundedBox((low + high) / 2, Abs(high - low), bevel, 1); }

Ref<SceneObject> MakeModel(std::string name, const std::vector<Part>& parts) {
    const Ref<SceneObject> model = SceneObject::Create(std::move(name));
    // Parts whose finishes share a name share one material, so the first of them decides its
    // colour. The keys are views into `parts`, which outlives the map.
    std::map<std::string_view, Shared<Material>> materials;
    for (const Part& part : parts) {
        Shared<Material>& material = materials[part.finish.name];
        if (!material) material = MakeMaterial(part.finish);
        const auto renderer = SceneObject::Create(part.name, model->GetTransform())->AddComponent<MeshRenderer>();
        renderer->mesh = ToMesh(Joined(part.shapes), part.name);
        renderer->materials = {material};
    }
    return model;
}

void AddProp(PackageWriter& package, std::string_view displayName, SceneObject& model,
             const std::vector<std::string>& attachPoints) {
    package.Add(model.name + ".prefab", ObjectTemplate::Capture(model));
    const Json row{{"display_name", displayName}, {"name", model.name}, {"id", model.name}, {"bingding", attachPoints}};
    package.AddText("config.json", ToText(Json::array({row}), 1));
}

}  // namespace content
