/*
 * Insets a stretched rectangle by a margin chosen from the screen's shape and the kind of device.
 * It is fitted once on creation, and again at each orientation event that arrives while the
 * component is enabled.
 */
#include "common/tools/drag_rect_auto_change.h"

#include "common/utils/ui_metrics.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {
namespace {

constexpr Vec2 kLandscapeMargin{13.6f, 102.64f}, kPhoneMargin{13.6f, 198.08f}, kPadMargin{13.6f, 103.16f};

}  // namespace

void DragRectAutoChange::OnScreenChange(bool /*isPortrait*/) {
    Log("{}", rect->GetName());
    const Vec2Int screen = Screen::Get().size;
    // A square screen counts as landscape. Pad and phone differ only in portrait.
    const Vec2 margin = screen.y <= screen.x ? kLandscapeMargin : KuvoUtils::IsPad() ? kPadMargin : kPhoneMargin;
    // Added at one corner and subtracted at the other, the margin shrinks the area on all four
    // sides.
    rect->SetOffsets(minOffset + margin, maxOffset - margin);
}

void DragRectAutoChange::Describe(Fields& fields) {
    fields("minOffset", minOffset);
    fields("maxOffset", maxOffset);
}

void DragRectAutoChange::OnCreate() {
    rect = GetComponent<RectTransform>();
    rect->Stretch();
    // The argument is ignored, so an empty one will do.
    OnScreenChange({});
}

void DragRectAutoChange::OnEnable() {
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &DragRectAutoChange::OnScreenChange);
}

void DragRectAutoChange::OnDisable() {
    EventManager::RemoveEventListener(MODEL_EVENT::CHANGE_ORIENTATION, this, &DragRectAutoChange::OnScreenChange);
}

}  // namespace Kuvo3
