#pragma once

#include "core/prelude.h"

namespace KuvoLab {

/// Keeps its object within a range of distances from a pivot, ahead of the solvers in each frame.
class IKLimiter final : public Component {
public:
    Ref<Transform> pivot;
    float minLength = 0, maxLength = 0;
    bool hasMin = false;  ///< `minLength` counts.
    bool isUse = false;

    void UpdateValue(float minValue, float maxValue);

    void Describe(Fields& fields) override;

private:
    void OnCreate() override;
    void Limit();
};

}  // namespace KuvoLab
