#pragma once

#include "platform/scene/component.h"

namespace platform {

class RectTransform;

/// Shows how far something has come: `fill` is stretched from the start of its parent to the value, 0 to 1.
class ProgressBar final : public Component {
public:
    Ref<RectTransform> fill;
    /// From the bottom to the top instead of from left to right.
    bool vertical = false;

    float Value() const { return value_; }
    /// Keeps to 0..1; not a number is ignored.
    void SetValue(float value);

    void Describe(Fields& fields) override;

protected:
    void OnStart() override { ShowValue(); }

private:
    void ShowValue();

    float value_ = 0;
};

}  // namespace platform
