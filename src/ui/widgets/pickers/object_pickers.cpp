/*
 * Lists scene objects in pop-ups and hands the tapped choice to the caller's action. `SetShow`
 * makes the shared view if there is none, stores the action and calls `OnShow`, which collects the
 * objects from the ring and fills pooled rows. `SelectTransformView` reports a tapped row at once.
 * `TransformTreeView` takes two steps: a tapped actor fills the second column with its transforms,
 * and a tap there reports the actor's index with the path and name. Object rows refer to their
 * data by index, so the object vector must be set before its rows are filled.
 */
#include "ui/widgets/pickers/object_pickers.h"

#include <algorithm>

#include "common/utils/hierarchy.h"
#include "core/world/ring.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/props/archive_prop.h"

namespace KuvoLab {

namespace {

// A row without that child, or whose child has no `Text`, is left as it is.
void SetLabel(Transform& row, std::string_view child, const std::string& text) {
    if (const Ref<Transform> found = row.Find(child)) {
        if (const Ref<Text> label = found->GetObject().GetComponent<Text>()) label->SetText(text);
    }
}

/// The scene's objects of one kind, in ring order, without the excluded entity.
template <class T>
std::vector<Ref<ArchiveBase>> Listed(int exclude) {
    std::vector<Ref<ArchiveBase>> found;
    Ring::Get().Execute<T>([&](T& object) {
        if (object.index != exclude) found.emplace_back(object);
    });
    return found;
}

template <class View>
void BindBackground(View& view) {
    if (view.bgBtn) view.bgBtn->clicked.Add(&view, [&view] { view.OnHide(); });
}

}  // namespace

void FillObjectColumn(std::vector<Ref<Button>>& rows, Transform& itemPrefab, Ref<Transform> parent,
                      const std::vector<Ref<ArchiveBase>>& objects, const std::function<void(size_t)>& onClick) {
    const size_t n = objects.size(), m = rows.size();
    for (size_t i = 0; i < std::max(n, m); ++i) {
        // The pool grows one row at a time, so the new button lands at index i and `rows[i]` below
        // is valid.
        if (m < n && i >= m) {
            const Ref<Transform> row = KuvoUtils::InstanChild(itemPrefab, parent);
            const Ref<Button> button = row->GetObject().GetComponent<Button>();
            if (!button) throw Error("A picker row has no button");
            rows.push_back(button);
        }
        Button& button = *rows[i];
        if (i < n) {
            // Drops the handler of the previous fill, whose index may now stand for another
            // object.
            button.clicked.Clear();
            Transform& row = button.GetTransform();
            SetLabel(row, "nameTe", objects[i]->GetName());
            SetLabel(row, "indexTe", "index:" + std::to_string(objects[i]->index));
            button.clicked.Add([onClick, i] { onClick(i); });
        }
        button.GetObject().SetActive(i < n);
    }
}

// ---- SelectTransformView

Ref<SelectTransformView>& SelectTransformView::view() { return EngineLocal<Ref<SelectTransformView>>(); }

// The action and `exclude` are stored before `OnShow`, because `OnShow` already filters the lists
// by `exclude`.
Ref<SelectTransformView> SelectTransformView::SetShow(Action action, int exclude) {
    if (!view()) view() = CreateView<SelectTransformView>(true, KVUILayer::UI);
    if (!view()) throw Error("The object picker could not be made");
    view()->action = std::move(action);
    view()->exclude = exclude;
    view()->OnShow();
    return view();
}

// Being static, it reaches the action through the shared view and does nothing once that is gone.
// The action runs while the view is still shown.
void SelectTransformView::OnSelectItem(ArchiveBase& data) {
    if (!view()) return;
    if (view()->action) view()->action(data);
    view()->OnHide();
}

void SelectTransformView::Init() {
    itemPrefab = FindChild("panel/itemPrefab");
    actorParent = FindChild("panel/actorScroll/actorParent");
    propParent = FindChild("panel/propScroll/propParent");
    if (!itemPrefab || !actorParent || !propParent) throw Error("The object picker lacks its parts");
    itemPrefab->GetObject().SetActive(false);
}

void SelectTransformView::BindEvent() {
    bgBtn = FindChild<Button>("bgBtn");
    BindBackground(*this);
}

void SelectTransformView::OnShow() {
    BaseView::OnShow();
    archiveActors = Listed<ArchiveActor>(exclude);
    // The handler keeps a reference to the vector, not a copy, so it may be given only a vector
    // that lives as long as the rows, such as the view's members. It looks up entry i at the time
    // of the tap.
    const auto pick = [](const std::vector<Ref<ArchiveBase>>& listed) {
        return [&listed](size_t i) {
            if (const Ref<ArchiveBase> chosen = listed.at(i)) OnSelectItem(*chosen);
        };
    };
    FillObjectColumn(actorList, *itemPrefab, actorParent, archiveActors, pick(archiveActors));
    archiveProps = Listed<ArchiveProp>(exclude);
    FillObjectColumn(propList, *itemPrefab, propParent, archiveProps, pick(archiveProps));
}

// ---- TransformTreeView

Ref<TransformTreeView>& TransformTreeView::view() { return EngineLocal<Ref<TransformTreeView>>(); }

// Takes no index to leave out; `OnShow` uses whatever the member `exclude` holds, which is 0 by
// default.
Ref<TransformTreeView> TransformTreeView::SetShow(Action action) {
    if (!view()) view() = CreateView<TransformTreeView>(true, KVUILayer::UI);
    if (!view()) throw Error("The transform picker could not be made");
    view()->action = std::move(action);
    view()->OnShow();
    return view();
}

void TransformTreeView::Init() {
    itemPrefab = FindChild("panel/itemPrefab");
    pathPrefab = FindChild("panel/pathPrefab");
    actorParent = FindChild("panel/actorScroll/actorParent");
    propParent = FindChild("panel/propScroll/propParent");
    if (!itemPrefab || !pathPrefab || !actorParent || !propParent) throw Error("The transform picker lacks its parts");
    itemPrefab->GetObject().SetActive(false);
    pathPrefab->GetObject().SetActive(false);
}

void TransformTreeView::BindEvent() {
    bgBtn = FindChild<Button>("bgBtn");
    BindBackground(*this);
}

void TransformTreeView::OnShow() {
    BaseView::OnShow();
    archiveActors = Listed<ArchiveActor>(exclude);
    FillObjectColumn(actorList, *itemPrefab, actorParent, archiveActors, [this](size_t i) {
        if (const Ref<ArchiveBase> actor = archiveActors.at(i)) OnSelectActor(*actor);
    });
    // With the three lists empty, `FillPaths` hides the rows left from the last actor, so none of
    // them can be tapped before a new actor is chosen.
    childs.clear();
    childNames.clear();
    childPaths.clear();
    FillPaths();
}

void TransformTreeView::OnSelectActor(ArchiveBase& data) {
    curArchive = data;
    childs.clear();
    childNames.clear();
    childPaths.clear();
    Transform& root = data.GetTransform();
    // A stack replaces recursion. The lists come out depth first with a parent before its
    // children: A with a child A1, followed by a sibling B, gives A, A1, B.
    std::vector<Ref<Transform>> pending{root};
    while (!pending.empty()) {
        const Ref<Transform> node = pending.back();
        pending.pop_back();
        // The actor's own transform is the start of the walk and is not offered as a choice.
        if (node != Ref<Transform>(root)) {
            // The three lists grow together, so index i means the same transform in each.
            childs.push_back(node);
            childNames.push_back(node->GetObject().name);
            childPaths.push_back(KuvoUtils::GetPathNameInParent(*node, root));
        }
        // Children are pushed last to first, so that the first one is popped next and siblings
        // keep their order.
        for (int i = node->ChildCount() - 1; i >= 0; --i) pending.push_back(node->Child(i));
    }
    FillPaths();
}

void TransformTreeView::FillPaths() {
    const size_t n = childPaths.size(), m = propList.size();
    for (size_t i = 0; i < std::max(n, m); ++i) {
        if (m < n && i >= m) {
            const Ref<Transform> row = KuvoUtils::InstanChild(*pathPrefab, propParent);
            // The button sits on a child of the row, so `propList` holds that child's button and
            // the row is its parent.
            const Ref<Transform> sure = row->Find("sureBtn");
            const Ref<Button> button = sure ? sure->GetObject().GetComponent<Button>() : nullptr;
            if (!button) throw Error("A transform row has no \"sureBtn\"");
            propList.push_back(button);
        }
        Button& button = *propList[i];
        if (i < n) {
            button.clicked.Clear();
            SetLabel(button.GetTransform(), "pathTe", childNames[i]);
            // Path and name are captured by value, because the lists are cleared when another
            // actor is chosen or the view is shown again. The row shows the name alone; the path
            // goes only to the action.
            button.clicked.Add(this, [this, path = childPaths[i], name = childNames[i]] { OnSelectItem(path, name); });
        }
        // Hiding the button alone would leave its row active in the column, so the parent is
        // switched instead.
        if (const Ref<Transform> row = button.GetTransform().Parent()) row->GetObject().SetActive(i < n);
    }
}

void TransformTreeView::OnSelectItem(const std::string& path, const std::string& name) {
    // The index is read from the actor at the time of the tap; without an actor or an action the
    // tap just closes the view.
    if (action && curArchive) action(curArchive->index, path, name);
    OnHide();
}

}  // namespace KuvoLab
