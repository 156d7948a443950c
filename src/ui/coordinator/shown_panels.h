#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/ref.h"
#include "platform/math/shapes.h"
#include "platform/scene/transform.h"

namespace KuvoLab {

/// Every floating panel that a person opens and every menu row that opens takes the next of these numbers, so that
/// what was opened later can be drawn in front of what was there before it.
uint64_t NextOpening();

/// A floating panel of the editor that shows now: where it stands, in screen pixels, its own object, and when it was
/// last opened (0 for one never opened on its own, as the view that the control panel opens beside itself).
struct ShownPanel {
    Rect rect;
    Ref<Transform> transform;
    uint64_t openedAt = 0;
};

/// The editor's floating panels that show now; the control panel and the view that it opens beside itself count
/// apart. What is drawn beside them keeps clear of these. Fills `panels`, emptied first; nothing before the editor has
/// started.
void ShownPanels(std::vector<ShownPanel>& panels);
/// Where those panels stand, alone.
void ShownPanelRects(std::vector<Rect>& rects);

/// On the screen, in pixels from its bottom left corner: the menus' row buttons that show, and with `withBar` the
/// bar of view buttons at the right edge.
std::vector<Rect> MenuButtonRects(bool withBar);
/// Where the main view's bar of view buttons at the right edge stands, in screen pixels, while it shows.
std::optional<Rect> ViewBarRect();

/// Where the left tool bar stands, in screen pixels, while it shows.
std::optional<Rect> LeftBarRect();

}  // namespace KuvoLab
