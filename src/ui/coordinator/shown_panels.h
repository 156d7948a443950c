#pragma once

#include <optional>
#include <vector>

#include "platform/base/ref.h"
#include "platform/math/shapes.h"
#include "platform/scene/transform.h"

namespace KuvoLab {

/// A floating panel of the editor that shows now: where it stands, in screen pixels, and its own object.
struct ShownPanel {
    Rect rect;
    Ref<Transform> transform;
};

/// The editor's floating panels that show now; the control panel and the view that it opens beside itself count
/// apart. What is drawn beside them keeps clear of these. Fills `panels`, emptied first; nothing before the editor has
/// started.
void ShownPanels(std::vector<ShownPanel>& panels);
/// Where those panels stand, alone.
void ShownPanelRects(std::vector<Rect>& rects);

/// Where the left tool bar stands, in screen pixels, while it shows.
std::optional<Rect> LeftBarRect();

}  // namespace KuvoLab
