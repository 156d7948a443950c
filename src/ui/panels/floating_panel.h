#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/prelude.h"
#include "platform/base/type_name.h"

namespace platform {
class RectTransform;
}

namespace KuvoLab {

class CommonButton;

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

/// A panel of a top row, a left column of buttons and a scrolling list beside the column, as the outliner and the
/// artwork panels are: its rectangle, the column's area and the list's window, with the panel's size as drawn.
struct ColumnPanel {
    RectTransform& panel;
    RectTransform& column;
    RectTransform& window;
    Vec2 drawnSize;
};

/// Gives the panel its drawn size where `room` (a height) holds it. A lower window gives it `room`: the column folds
/// into as many columns side by side as it then needs, the panel widens by them, and the list keeps the rest of its
/// height and scrolls. Nothing is drawn smaller. `buttons` are the column's, top to bottom.
void FitColumnPanel(const ColumnPanel& parts, std::span<const Ref<CommonButton>> buttons, float room);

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
