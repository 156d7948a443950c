/*
 * Hands the settings of masks and canvas groups to a `Fields` object, each under its name.
 */
#include "platform/canvas/canvas_element.h"

#include "platform/scene/fields.h"

namespace platform {

void RectMask::Describe(Fields& fields) { fields("clipsSides", clipsSides); }

void CanvasGroup::Describe(Fields& fields) {
    fields("alpha", alpha);
    fields("catchesPointer", catchesPointer);
}

}  // namespace platform
