#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/prelude.h"

namespace KuvoLab {

/// Registers the control panel's templates: its widgets ("Prefab/UIPrefabs/ControlPanel/ControlPanelButton",
/// ".../ControlPanelCircleButton", ".../ControlPanelQuadButton", ".../ControlPanelSlider"), the panel itself with its
/// sub-views, and the capture viewer.
void RegisterControlPanelTemplates();

/// What every sub-view's template holds: a rectangle that fills `view`, "round" with the corner grids "leftup",
/// "leftdown", "rightup" and "rightdown", and "center", where the view's own handles go. Returns "center".
SceneObject& AddSubViewFrame(SceneObject& view);

/// A faint line of a view's diagram between two places of `center`, behind the handles added after it.
void AddDiagramLine(SceneObject& center, Vec2 from, Vec2 to);

/// A round handle of a view's diagram, a copy of the circle button's template, named after its control and centred at
/// `position` from the middle of `center`.
SceneObject& AddCircleHandle(SceneObject& center, const std::string& name, Vec2 position);

/// A square handle, a copy of the quad button's template, placed the same way.
SceneObject& AddQuadHandle(SceneObject& center, const std::string& name, Vec2 position);

/// A labelled text button placed in a view's template (such as "切换至左手掌"), a copy of the text button's template.
SceneObject& AddTextHandle(SceneObject& center, const std::string& label, Vec2 position);

/// A handle of a body diagram, or a text button beside it, and its place from the middle of the centre.
struct DiagramPlace {
    std::string_view name;
    Vec2 position;
};

/// A body diagram on `center`: a line for each link between two handles (by name), a round handle for each of
/// `handles` over the lines, and the text buttons. Throws for a link that names no handle.
void AddBodyDiagram(SceneObject& center, std::span<const DiagramPlace> handles,
                    std::span<const std::pair<std::string_view, std::string_view>> links,
                    std::span<const DiagramPlace> texts);

}  // namespace KuvoLab
