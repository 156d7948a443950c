#pragma once

#include "core/prelude.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

/// The gizmo's sizes in metres, before the factor that keeps it the same size on screen. Only the handle length and
/// the outer centre ring follow the size setting.
class SublineSize {
public:
    float _lineLength = 0.1f;
    float _lineWidth = 0.0006f;
    float _triangleSize = 0.007f;
    float _boxSize = 0.01f;
    float _minSelectedDistanceCheck = 0.008f;
    float _maxRingRadius = 0.02f;
    float _minRingRadius = 0.006f;
    float _extRingRadius = 0.07f;
    float sizeScale = 1;
    pb::OptSublineSizeType::SublineSizeType sizeType = pb::OptSublineSizeType::Centre;

    float lineLength() const { return _lineLength * sizeScale; }
    float lineWidth() const { return _lineWidth; }
    float triangleSize() const { return _triangleSize; }
    float boxSize() const { return _boxSize; }
    float minSelectedDistanceCheck() const { return _minSelectedDistanceCheck; }
    float maxRingRadius() const { return _maxRingRadius; }
    float minRingRadius() const { return _minRingRadius; }
    float extRingRadius() const { return _extRingRadius * sizeScale; }

    /// 150 % for `Big`, 100 % for `Centre` and 50 % for `Little`. Another value is stored but keeps the scale.
    void SetScale(pb::OptSublineSizeType::SublineSizeType _sizeType);
};

}  // namespace Kuvo3
