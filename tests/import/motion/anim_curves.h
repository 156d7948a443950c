/*
 * Gives tests the curves of a stored animation, finding one by its key path and flattening its
 * keys to plain values in stored order.
 */
#pragma once

#include <string_view>
#include <vector>

#include "messages/Common.pb.h"
#include "messages/pb.h"
#include "platform/base/error.h"

// Reading the curves of a stored animation.

namespace Kuvo3::test {

inline std::vector<float> Values(const pb::KuvoCurve& curve) {
    std::vector<float> values;
    for (const auto& key : curve.framelist()) values.push_back(key.value());
    return values;
}

// The result refers into the transform and must not outlive it.
inline const pb::KuvoCurve& CurveOf(const pb::KuvoTransform& transform, std::string_view keyPath) {
    for (const auto& curve : transform.curve()) {
        if (curve.keypath() == keyPath) return curve;
    }
    throw platform::Error("no curve {}", keyPath);
}

}  // namespace Kuvo3::test
