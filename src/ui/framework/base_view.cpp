/*
 * Turns the name of a view type into a live view: the name gives a template path, the template is
 * instantiated under a UI layer, and the component of that type is looked up on the root. An
 * ordinary view is then bound and initialised here and waits for its caller to show it, while a
 * simple view does all three from its own life-cycle hooks. FindOrCreateView goes through the
 * running views first and makes a new one only if none matches.
 */
#include "ui/framework/base_view.h"

#include "common/models/layer_model.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/canvas/rect_transform.h"
#include "ui/editor_keys.h"
#include "ui/managers/res_manager.h"

namespace KuvoLab {

// The flag changes after SetActive, so a hook that runs during the activation still sees the old
// isShowing.
void BaseView::OnShow(std::function<void()> /*callback*/) {
    GetObject().SetActive(true);
    isShowing = true;
}

void BaseView::OnHide() {
    GetObject().SetActive(false);
    isShowing = false;
}

void BaseView::Dipose() { GetObject().Destroy(); }

void BaseView::SetPrefab(const std::string& /*res_name*/, bool /*isSetSibling*/, int /*layer*/, bool isShowLoading) {
    // Its background stays see-through: a view that loads is shown over what is there.
    if (isShowLoading) EventManager::Post(UIEvent::SHOW_LOADING_VIEW, true, 0.0f, false);
}

Ref<Transform> BaseView::FindChild(std::string_view child) const { return GetTransform().Find(child); }

// "FloatView" gives "ui/floatview/floatview". Case is dropped only for the path; ViewOn still
// compares the name exactly.
std::string BaseView::TemplatePath(std::string_view typeName) {
    return ToLower(fmt::format("{}/{}/{}", PathTools::PATH_PREFAB_UI, typeName, typeName));
}

namespace {

// Compares the component's own type, so one of a class derived from the wanted type does not
// match.
Ref<BaseView> ViewOn(SceneObject& object, std::string_view typeName) {
    for (const Ref<BaseView>& view : object.GetComponents<BaseView>()) {
        if (TypeName(view->Type().type) == typeName) return view;
    }
    return nullptr;
}

}  // namespace

Ref<BaseView> BaseView::CreateView(std::string_view typeName, bool /*isSlibing*/, KVUILayer layer) {
    // Declared outside the try block so that the handler can destroy a half-made instance, for
    // example when Init throws.
    Ref<SceneObject> made;
    try {
        const std::string path = TemplatePath(typeName);
        const Shared<ObjectTemplate> found = ResManager::LoadResources(path);
        if (!found) throw Error("There is no view template at \"{}\"", path);
        const Ref<Transform> parent = LayerModel::Instance().GetLayer(layer);
        if (!parent) throw Error("There is no UI layer {} for the view {}", static_cast<int>(layer), typeName);

        // Inactive first, so that `rect` is there before any of the view's hooks runs.
        made = found->InstantiateInactive(parent);
        const Ref<BaseView> view = ViewOn(*made, typeName);
        if (!view) throw Error("The template \"{}\" has no {} on its root", path, typeName);
        view->rect = made->GetComponent<RectTransform>();
        made->SetActive(true);
        // A simple view has bound and initialised itself as it became active.
        if (!dynamic_cast<BaseSimpleView*>(&*view)) {
            // Running these for a simple view as well would add its listeners a second time.
            view->BindEvent();
            view->Init();
        }
        return view;
    } catch (const std::exception& failure) {
        if (made) made->DestroyNow();
        LogTools::LogError(fmt::format("{}\n", failure.what()));
        return nullptr;
    }
}

void BaseSimpleView::OnCreate() {
    BindEvent();
    Init();
}

void BaseSimpleView::OnStart() { OnShow(); }

Ref<BaseView> FindOrCreateView(std::string_view typeName, bool isSlibing, KVUILayer layer) {
    for (const Ref<BaseView>& view : SceneObject::FindAll<BaseView>()) {
        if (view->IsRunning() && TypeName(view->Type().type) == typeName) return view;
    }
    return BaseView::CreateView(typeName, isSlibing, layer);
}

}  // namespace KuvoLab
