#pragma once

#include "common/models/base_manager.h"
#include "core/events/render_events.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

/// Switches the post effects of the scene's global volume on and off for the volume panel, and serves its focus,
/// vignette and bloom values. It finds the volume and its overrides through the render model, which adds an override
/// that the profile lacks, switched off.
class RenderManager final : public BaseManager {
public:
    void Init() override;
    void BindEvent() override;

private:
    void OnSwitchVolume(RENDER_TYPE type, bool isOn);
    void OnDof(const Vec3& point);
    void SetVig(float value, int type);
    void SetBloom(float value, int type);
};

}  // namespace KuvoLab
