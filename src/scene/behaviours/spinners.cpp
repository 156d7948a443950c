/*
 * Both components scale their speed by the time since the last update, so the turning rate is
 * independent of frame rate: 20 degrees per second over 0.5 seconds gives 10.
 */
#include "scene/behaviours/spinners.h"

#include "platform/runtime/clock.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

void RotateSeeker::Update() { GetTransform().Rotate(Quat::Euler({0, Speed * Clock::DeltaTime(), 0}), Space::World); }

void RotateSeeker::Describe(Fields& fields) { fields("Speed", Speed); }

void Fan::Update() { GetTransform().Rotate(Quat::Euler({0, 0, _speed * Clock::DeltaTime()}), Space::Self); }

void Fan::Describe(Fields& fields) { fields("_speed", _speed); }

}  // namespace Kuvo3
