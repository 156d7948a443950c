#pragma once

#include "platform/canvas/ui_events.h"
#include "platform/math/vec.h"
#include "ui/framework/base_view.h"

namespace KuvoLab {

/// A UI element that stands for a scene object: a tap selects the object, a drag moves the element. Its object
/// carries the object's entity and archive.
class ObjectSelectUI final : public Component,
                             public ClickHandler,
                             public BeginDragHandler,
                             public DragHandler,
                             public DropHandler {
public:
    Vec3 originPos;  ///< The local position at rest: where it was made, or where the last drop left it.

    void OnClick(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnDrop(const PointerEvent& event) override;

private:
    void OnStart() override;
};

}  // namespace KuvoLab
