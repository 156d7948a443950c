#pragma once

#include <array>
#include <optional>

#include "platform/base/name.h"

namespace platform {

// Materials store these numbers in the properties that drive a pass's state, so they must not change.
enum class BlendMode { Off, Alpha, Premultiplied, Add, Multiply };
enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};
enum class DepthTest { LessEqual, Less, Equal, GreaterEqual, Greater, NotEqual, Always };
enum class Cull { Off, Front, Back };

/// A setting of a pass: a fixed number, or the property that gives it at each draw.
struct StateValue {
    StateValue() = default;
    template <class Number>
    StateValue(Number number) : fixed(static_cast<float>(number)) {}

    float fixed = 0;
    std::optional<Name> property;
};

/// How a pass meets what is already in its target. What is empty depends on the kind of pass.
struct RenderState {
    StateValue blendMode = BlendMode::Off;
    /// Source and destination for colour, then for alpha. They take the place of `blendMode`.
    std::optional<std::array<StateValue, 4>> blendFactors;
    std::optional<StateValue> depthTest, depthWrite, cull;
    StateValue colorMask = 0b1111;  ///< Red is the lowest bit.
    StateValue offsetFactor, offsetUnits;
};

}  // namespace platform
