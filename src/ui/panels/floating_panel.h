#pragma once

#include <string>
#include <string_view>

#include "core/prelude.h"
#include "platform/base/type_name.h"

namespace KuvoLab {

/// A panel that the coordinator makes from its template on first need, under the UI layer, and then only shows and
/// hides. A panel whose toggle sits in top row 0 reports each show and hide to it, so that the toggle follows.
class FloatingPanel : public Component {
public:
    /// Activates the panel, fills it from the scene and reports it shown.
    virtual void Show();
    /// Deactivates the panel and reports it hidden.
    virtual void Hide();
    bool IsShowing() const;

    /// The label of its toggle in top row 0; empty when it has none.
    virtual std::string_view TopLabel() const { return {}; }

protected:
    /// Fills the panel from the scene as it is shown.
    virtual void Refresh() {}
    /// Tells the menu bar to show the toggle of `TopLabel` selected or not.
    void ReportShown(bool shown) const;
};

/// Instantiates the template at `path` under `parent` and returns its `Panel`; throws, naming the path, when the
/// template's root carries none.
template <class Panel>
Ref<Panel> CreateFloatingPanel(std::string_view path, Ref<Transform> parent);

Ref<SceneObject> InstantiatePanelTemplate(std::string_view path, Ref<Transform> parent);

/// Takes an object of a panel off the screen at once and destroys it at the end of the frame, so that a button being
/// rebuilt cannot take a tap in the meantime.
void Discard(SceneObject& object);

template <class Panel>
Ref<Panel> CreateFloatingPanel(std::string_view path, Ref<Transform> parent) {
    const Ref<SceneObject> object = InstantiatePanelTemplate(path, parent);
    const Ref<Panel> panel = object->GetComponent<Panel>();
    if (!panel) throw Error("The template {} carries no {}", path, TypeName<Panel>());
    return panel;
}

}  // namespace KuvoLab
