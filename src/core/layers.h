#pragma once

#include <string_view>
#include <utility>

#include "platform/scene/layers.h"

/// The render layers that the engine uses. Hosts know these numbers as bits of a camera's culling mask.
namespace Kuvo3::Layer {

inline constexpr int kActor = 8;
inline constexpr int kProp = 9;
inline constexpr int kQuad = 10;
inline constexpr int kEffect = 11;
inline constexpr int kCamera = 12;
inline constexpr int kLight = 13;
inline constexpr int kPath = 14;
inline constexpr int kLocator = 15;
inline constexpr int kNote3D = 16;
inline constexpr int kGrid = 17;
inline constexpr int kIkHandles = 18;
inline constexpr int kFkHandles = 19;
inline constexpr int kGizmo = 20;
inline constexpr int kAiBones = 21;
inline constexpr int kArModel = 22;
inline constexpr int kScene = 23;
inline constexpr int kMusic = 24;
inline constexpr int kAxisCube = 25;  ///< The orientation cube, which only its own camera sees.

/// What only the editor draws for a person at work: the models of cameras and lights, paths, locators, the bones'
/// handles and lines, and the gizmo. A picture or a video taken out holds the scene without them.
inline constexpr platform::LayerMask kEditorHelpers =
    platform::MaskOf(kCamera, kLight, kPath, kLocator, kIkHandles, kFkHandles, kGizmo);

inline constexpr std::pair<int, std::string_view> kNames[] = {
    {kActor, "LayerActor"},   {kProp, "LayerProp"},       {kQuad, "LayerQuad"},
    {kNote3D, "LayerNote3D"}, {kAiBones, "LayerAIBones"}, {kScene, "LayerScene"},
};

}  // namespace Kuvo3::Layer
