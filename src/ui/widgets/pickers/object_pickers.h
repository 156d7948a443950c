#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "ui/framework/base_view.h"

namespace platform {
class Button;
}

namespace Kuvo3 {
class ArchiveBase;
}

namespace KuvoLab {

/// Fills a column of pooled rows made from `itemPrefab`: a row per object, its "nameTe" the object's name and its
/// "indexTe" "index:" and the entity index; a tap on row i calls `onClick(i)`. Surplus rows are hidden.
void FillObjectColumn(std::vector<Ref<Button>>& rows, Transform& itemPrefab, Ref<Transform> parent,
                      const std::vector<Ref<ArchiveBase>>& objects, const std::function<void(size_t)>& onClick);

/// The shared pop-up that lists the scene's actors and props in two columns; a tap hands the object to the caller and
/// closes the view, a tap on the background only closes it.
class SelectTransformView : public BaseView {
public:
    using Action = std::function<void(ArchiveBase&)>;

    /// The one shared view of this engine, made on first use; empty until then and once it has been destroyed.
    static Ref<SelectTransformView>& view();
    Action action;
    int exclude = 0;  ///< The entity index that is left out.
    std::vector<Ref<Button>> actorList, propList;
    Ref<Button> bgBtn;
    Ref<Transform> itemPrefab;
    Ref<Transform> actorParent, propParent;
    std::vector<Ref<ArchiveBase>> archiveActors, archiveProps;

    static Ref<SelectTransformView> SetShow(Action action, int exclude);
    static void OnSelectItem(ArchiveBase& data);

    /// Shows the view with the lists made anew from the scene.
    void OnShow() override;
    void Init() override;
    void BindEvent() override;
};

/// The shared pop-up that lists the scene's actors and then the transforms of the chosen one; a tap on a transform
/// hands the actor's index, the transform's path and its name to the caller and closes the view.
class TransformTreeView : public BaseView {
public:
    using Action = std::function<void(int, const std::string&, const std::string&)>;

    /// The one shared view of this engine, made on first use; empty until then and once it has been destroyed.
    static Ref<TransformTreeView>& view();
    Ref<ArchiveBase> curArchive;
    Action action;
    int exclude = 0;
    std::vector<Ref<Button>> actorList, propList;
    Ref<Button> bgBtn;
    Ref<Transform> pathPrefab, itemPrefab;
    Ref<Transform> actorParent, propParent;
    std::vector<Ref<ArchiveBase>> archiveActors;
    std::vector<Ref<Transform>> childs;
    std::vector<std::string> childNames, childPaths;

    static Ref<TransformTreeView> SetShow(Action action);
    /// Lists the transforms below the actor's object, by name and by path from it.
    void OnSelectActor(ArchiveBase& data);
    void OnSelectItem(const std::string& path, const std::string& name);

    /// Shows the view with the actor list made anew from the scene and the transform list empty.
    void OnShow() override;
    void Init() override;
    void BindEvent() override;

private:
    void FillPaths();
};

}  // namespace KuvoLab
