#pragma once

#include "core/world/ring.h"

// Small examples of systems: each visits ring 0 once a frame.

namespace Orvex::Test {

using namespace Kuvo3;

/// Marks the object that was clicked last.
class TestHitTag final : public Component {};
/// Marks the objects that take part in the scaling examples.
class TestScaleTag final : public Component {};

struct DemoSystem : SystemBase, ISystemOnUpdate {};

/// Turns every box, by `speed` degrees a frame.
struct TestSystemOnUpdate final : DemoSystem {
    float speed = 0.1f;
    void OnUpdate() override;
};

/// Turns the boxes that have a `TestScaleTag`.
struct TestSystemOnUpdateA final : DemoSystem {
    float speed = 0.2f;
    void OnUpdate() override;
};

/// Turns the box that has the `TestHitTag`.
struct TestSystemOnUpdateB final : DemoSystem {
    float speed = 0.1f;
    void OnUpdate() override;
};

/// Flattens whatever has a `TestScaleTag`.
struct TestSystemOnOnce final : DemoSystem {
    float scale = 0.1f;
    void OnUpdate() override;
};

/// Flattens the main camera's object, and no other camera's.
struct TestSystemMainCamera final : DemoSystem {
    float scale = 0.1f;
    void OnUpdate() override;
};

/// Moves the `TestHitTag` to the entity under a click or a tap.
struct TestSystemTouchInput final : DemoSystem {
    void OnUpdate() override;
};

}  // namespace Orvex::Test
