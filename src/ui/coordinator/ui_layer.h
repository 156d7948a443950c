#pragma once

#include "core/prelude.h"
#include "ui/framework/base_view.h"

namespace platform {
class Canvas;
}

namespace KuvoLab {

/// The parent of the editor's views on that layer of its canvas; none before the canvas is made.
Ref<Transform> EditorLayer(KVUILayer layer);
/// The canvas that the editor draws on; none before it is made.
Ref<Canvas> EditorCanvas();

}  // namespace KuvoLab
