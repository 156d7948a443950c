#pragma once

#include "content/library.h"
#include "content/modelling/shape.h"
#include "platform/graphics/material.h"

// What props and rooms are made with. A prop is in metres, stands on the floor at the origin and faces +z.

namespace content {

/// A plain lit surface.
struct Finish {
    std::string_view name;
    Color color;
    float smoothness = 0.3f, metallic = 0;
};

inline constexpr Finish kPlaster{"Plaster", {0.86f, 0.85f, 0.83f}, 0.2f};
inline constexpr Finish kOak{"Oak", {0.72f, 0.56f, 0.39f}, 0.4f};
inline constexpr Finish kWalnut{"Walnut", {0.42f, 0.29f, 0.21f}, 0.4f};
inline constexpr Finish kPaint{"Paint", {0.95f, 0.95f, 0.93f}, 0.45f};
inline constexpr Finish kIron{"Iron", {0.2f, 0.2f, 0.22f}, 0.45f, 0.5f};
inline constexpr Finish kBrass{"Brass", {0.85f, 0.69f, 0.4f}, 0.65f, 1};

Shared<Material> MakeMaterial(const Finish& finish);

/// One object of a model.
struct Part {
    std::string name;
    Finish finish;
    std::vector<Shape> shapes;
};

Shape Joined(const std::vector<Shape>& shapes);

/// A box between two corners, with edges just soft enough to catch the light.
Shape Plank(Vec3 low, Vec3 high, float bevel = 0.004f);

/// An object with a child for each part.
Ref<SceneObject> MakeModel(std::string name, const std::vector<Part>& parts);

/// Adds the model under its own name, which must be the last part of the package's, and "config.json", which lists the
/// figure bones that the prop attaches to in one tap ("bingding").
void AddProp(PackageWriter& package, std::string_view displayName, SceneObject& model,
             const std::vector<std::string>& attachPoints = {});

/// Where a figure holds a small thing: either hand.
inline const std::vector<std::string> kHandHeld{"RightHand", "LeftHand"};

}  // namespace content
