/*
 * Finds the current model on demand and gathers its materials and clip player from it. The model
 * is remembered once found, while the clip player is fetched again on each call.
 */
#include "common/models/mod_model.h"

#include "platform/animation/clip_player.h"
#include "platform/rendering/renderer.h"

namespace KuvoLab {

Ref<SceneObject> ModModel::GetCurrentModel() {
    if (!_model) {
        const Ref<SceneObject> root = SceneObject::Find("root");
        if (root && root->GetTransform().ChildCount() > 0) _model = &root->GetTransform().Child(0).GetObject();
    }
    return _model;
}

const std::vector<Shared<Material>>& ModModel::GetMatList() {
    // Only emptiness causes a fill, so a list filled for an earlier model stays until
    // `UpdateMatList` runs.
    if (_matList.empty()) UpdateMatList();
    return _matList;
}

const std::vector<Shared<Material>>* ModModel::UpdateMatList() {
    const Ref<SceneObject> model = GetCurrentModel();
    if (!model) return nullptr;
    // Cleared only once a model is known, which keeps the old list when there is none.
    _matList.clear();
    const auto take = [&]<class R>(const std::vector<Ref<R>>& renderers) {
        for (const Ref<R>& renderer : renderers) {
            _matList.insert(_matList.end(), renderer->materials.begin(), renderer->materials.end());
        }
    };
    take(model->GetComponentsInChildren<MeshRenderer>(Inactive::Include));
    take(model->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include));
    return &_matList;
}

Ref<ClipPlayer> ModModel::GetAnimation() {
    const Ref<SceneObject> model = GetCurrentModel();
    anim = model ? model->GetComponent<ClipPlayer>() : nullptr;
    return anim;
}

}  // namespace KuvoLab
