#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// Keeps its object turning about the world's vertical, like a turntable.
class RotateSeeker final : public Component {
public:
    float Speed = 20;  ///< Degrees per second.

    void Describe(Fields& fields) override;

private:
    void Update() override;
};

/// Keeps its object turning about its own z axis.
class Fan final : public Component {
public:
    float _speed = 10;  ///< Degrees per second.

    void Describe(Fields& fields) override;

private:
    void Update() override;
};

}  // namespace Kuvo3
