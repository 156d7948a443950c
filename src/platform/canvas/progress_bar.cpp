/*
 * Writes a clamped fraction into the anchors of `fill`, both when the value is set and once at the
 * start.
 */
#include "platform/canvas/progress_bar.h"

#include <cmath>

#include "platform/canvas/rect_transform.h"
#include "platform/math/scalar.h"
#include "platform/scene/fields.h"

namespace platform {

void ProgressBar::SetValue(float value) {
    if (!std::isnan(value)) value_ = Clamp01(value);
    ShowValue();
}

void ProgressBar::ShowValue() {
    if (!fill) return;
    // The anchors across the bar stay as they are; at 0.25, those along it become 0 and 0.25.
    Vec2 low = fill->AnchorMin(), high = fill->AnchorMax();
    low[vertical] = 0;
    high[vertical] = value_;
    fill->SetAnchors(low, high);
}

void ProgressBar::Describe(Fields& fields) {
    fields("fill", fill);
    fields("vertical", vertical);
    fields("value", value_);
}

}  // namespace platform
