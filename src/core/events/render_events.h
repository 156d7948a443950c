#pragma once

#include <string>

#include "core/events/event_key.h"

namespace KuvoLab {

/// The post effects that the volume panel switches.
enum class RENDER_TYPE { DOF, VIG, LGG, BLOOM, CAB, MOTION, HALO, COLOR_ADJUST, TONE, WHITE_BALANCE };

/// The post effects that the model view switches.
enum class VOLUME_TYPE { DOF, GRAIN, CHROMATINC, VIGNTTE, BLOOM, COLOR_ADJUST, COLORTONE };

}  // namespace KuvoLab

/// The volume panel.
namespace KuvoLab::RENDER_EVENT {
inline constexpr EventKey<RENDER_TYPE, bool> SWITCH_VOLUME{"SWITCH_VOLUME"};
}  // namespace KuvoLab::RENDER_EVENT

/// The AI picture service's guide pictures.
namespace KuvoLab::AI_EVENT {
/// A `CreateAIPic` has been run: whether its pictures were written to its paths, and if not, why.
inline constexpr EventKey<bool, std::string> PASSES_WRITTEN{"AI_PASSES_WRITTEN"};
}  // namespace KuvoLab::AI_EVENT

/// Downloaded shaders.
namespace KuvoLab::SHADER_EVENT {
inline constexpr EventKey<> LOAD_BASIC_SHADER{"LOAD_BASIC_SHADER"};
}  // namespace KuvoLab::SHADER_EVENT

/// The values of post effects. Where there is a number, it says which of the effect's values is meant.
namespace KuvoLab::VOLUME_EVENT {
inline constexpr EventKey<Vec3> SET_DOF_POINT{"SET_DOF_POINT"};
inline constexpr EventKey<float> SET_GRAIN{"SET_GRAIN"};
inline constexpr EventKey<float> SET_CHROMATIC{"SET_CHROMATIC"};
inline constexpr EventKey<float, int> SET_VIG{"SET_VIG"};
inline constexpr EventKey<float, int> SET_BLOOM{"SET_BLOOM"};
inline constexpr EventKey<float, int> SET_COLOR_ADJUST{"SET_COLOR_ADJUST"};
inline constexpr EventKey<float, int> SET_DOF{"SET_DOF"};
inline constexpr EventKey<Vec3, int> SET_COLOR_TONE{"SET_COLOR_TONE"};
inline constexpr EventKey<float, int> SET_COLOR_TONE_ALPHA{"SET_COLOR_TONE_ALPHA"};
inline constexpr EventKey<bool, int> SET_COLOR_TONE_TOGGLE{"SET_COLOR_TONE_TOGGLE"};
/// Its arguments differ from those of `RENDER_EVENT::SWITCH_VOLUME`, so it needs a text of its own.
inline constexpr EventKey<VOLUME_TYPE, bool> SWITCH_VOLUME{"SWITCH_VOLUME_TYPE"};
}  // namespace KuvoLab::VOLUME_EVENT
