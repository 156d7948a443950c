#pragma once

#include "common/views/base_view.h"
#include "common/vocabulary/obj_type.h"

namespace KuvoLab {

/// The frame of the mini camera view, with its camera list and the time view.
class MiniView final : public BaseView {
public:
    void Init() override;
};

/// The scene's counts: objects, triangles, frame time.
class StatisticsView final : public BaseView {
public:
    void Init() override;
};

/// The debug board: switches for the kinds of objects and the engine's debug displays.
class DebugView final : public BaseView {
public:
    void Init() override;
    /// Ticks the board's toggle of that object type, when it has one.
    void SetShowType(ObjType type);
};

}  // namespace KuvoLab
