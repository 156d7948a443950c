#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "common/models/base_manager.h"
#include "common/models/layer_model.h"
#include "core/prelude.h"
#include "platform/base/error.h"
#include "platform/base/type_name.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

/// A view or panel of the editor: a component on the root of a UI template's instance, placed under a UI layer.
/// `BindEvent` and `Init` run once when it is made; `OnShow` and `OnHide` switch it any number of times. Main thread.
class BaseView : public Component {
public:
    bool isShowing = false;   ///< True after `OnShow`, false after `OnHide`.
    Ref<RectTransform> rect;  ///< Its own rectangle, set when it is made from its template.
    bool isInit = false;      ///< Free for the subclass to mark that its `Init` has run.

    virtual void Init() {}
    /// Activates the object, if it still exists, and sets `isShowing`; `callback` is not called.
    virtual void OnShow(std::function<void()> callback);
    /// Shows the view: what subclasses override, and what callers call.
    virtual void OnShow() { OnShow(std::function<void()>()); }
    virtual void BindEvent() {}
    /// Deactivates the object and clears `isShowing`.
    virtual void OnHide();
    /// Destroys the view's object.
    virtual void Dipose();
    /// With `isShowLoading`, shows the loading view; nothing else.
    virtual void SetPrefab(const std::string& res_name, bool isSetSibling, int layer, bool isShowLoading);

    void Dispose() { Dipose(); }

    /// The descendant at that path ("a/b") of the view's transform, or none.
    Ref<Transform> FindChild(std::string_view child) const;
    /// The component `T` on that descendant, or none.
    template <class T>
    Ref<T> FindChild(std::string_view child) const {
        const Ref<Transform> found = FindChild(child);
        return found ? found->GetObject().GetComponent<T>() : Ref<T>();
    }

    /// Fills `field` with the component `T` at that path, unless the template has set it already; leaves it empty
    /// when there is no such child.
    template <class T>
    void Bind(Ref<T>& field, std::string_view path) const {
        if (!field) field = FindChild<T>(path);
    }
    /// `Bind` for a child that the view's template must have: throws, naming the view and the path, without it.
    template <class T>
    void BindRequired(Ref<T>& field, std::string_view path) const {
        Bind(field, path);
        if (!field)
            throw Error("The view {} has no {} at \"{}\"", platform::TypeName(typeid(*this)), TypeName<T>(), path);
    }

    /// The template path of a view type: "ui/<name>/<name>" in lower case.
    static std::string TemplatePath(std::string_view typeName);

    /// Makes the view whose template is at "ui/<typeName>/<typeName>" under `layer`, binds it and initialises it, but
    /// does not show it. A failure is logged and gives none. `isSlibing` has no effect.
    static Ref<BaseView> CreateView(std::string_view typeName, bool isSlibing, KVUILayer layer);

    /// The same for a view type that the caller knows.
    template <class T>
    static Ref<T> CreateView(bool isSlibing, KVUILayer layer) {
        return SetPrefab<T>(isSlibing, layer);
    }
    template <class T>
    static Ref<T> SetPrefab(bool isSetSibling, KVUILayer layer) {
        const Ref<BaseView> view = CreateView(TypeName<T>(), isSetSibling, layer);
        return view ? view->GetObject().GetComponent<T>() : Ref<T>();
    }
};

/// A view that binds, initialises and shows itself, and needs no manager.
class BaseSimpleView : public BaseView {
public:
    void OnShow() override { BaseView::OnShow(); }

protected:
    void OnCreate() override;
    void OnStart() override;
};

/// A view made from a bundle of its own; it adds nothing.
class BaseBundleView : public BaseView {};

/// The active view of that type name in the loaded scenes, if any; otherwise a new one, as `BaseView::CreateView`
/// makes it. What `BaseManager::CreateView` does for a manager that knows its view only by name.
Ref<BaseView> FindOrCreateView(std::string_view typeName, bool isSlibing, KVUILayer layer);

/// `BaseManager::CreateView<T>`: the `T` of an active `T` that exists already, or a new view.
template <class T>
Ref<T> CreateManagedView(bool isSlibing, KVUILayer layer) {
    const Ref<BaseView> view = FindOrCreateView(TypeName<T>(), isSlibing, layer);
    return view ? view->GetObject().GetComponent<T>() : Ref<T>();
}

}  // namespace KuvoLab
