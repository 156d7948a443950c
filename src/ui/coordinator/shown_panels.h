#pragma once

#include <vector>

#include "platform/math/shapes.h"

namespace KuvoLab {

/// Where the editor's floating panels that show now stand, in screen pixels; the control panel and the view that it
/// opens beside itself count apart. What is drawn beside them keeps clear of these. Fills `rects`, emptied first;
/// nothing before the editor has started.
void ShownPanelRects(std::vector<Rect>& rects);

}  // namespace KuvoLab
