#pragma once

#include "core/prelude.h"
#include "platform/rendering/pipeline.h"

/// Switches the features of the render pipeline, found by a part of their class name or by their class. The first
/// match counts, and a feature that is not there is no error.
namespace Kuvo3::RenderPipelineUtils {

inline constexpr std::string_view kAmbientOcclusionFeature = "ScreenSpaceAmbientOcclusion";

/// Null when there is none. A feature lasts as long as the engine.
inline RenderFeature* GetRendererFeature(std::string_view typeName) { return Pipeline::Get().FindFeature(typeName); }
template <class T>
T* GetRendererFeature() {
    return Pipeline::Get().FindFeature<T>();
}

inline bool IsRendererFeatureActive(std::string_view typeName, bool defaultValue = false) {
    const RenderFeature* const feature = GetRendererFeature(typeName);
    return feature ? feature->active : defaultValue;
}
template <class T>
bool IsRendererFeatureActive(bool defaultValue = false) {
    const T* const feature = GetRendererFeature<T>();
    return feature ? feature->active : defaultValue;
}

inline void SetRendererFeatureActive(std::string_view typeName, bool active) {
    if (RenderFeature* const feature = GetRendererFeature(typeName)) feature->active = active;
}
template <class T>
void SetRendererFeatureActive(bool active) {
    if (T* const feature = GetRendererFeature<T>()) feature->active = active;
}

inline void EnableCameraPost(Camera& camera, bool isOn) { camera.postProcessing = isOn; }

}  // namespace Kuvo3::RenderPipelineUtils
