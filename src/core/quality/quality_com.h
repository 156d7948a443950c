#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Trades picture quality against speed and battery as the host asks, and switches ambient occlusion and the log.
class QualityCom final : public ComSingleton<QualityCom> {
public:
    /// As a level: the one that is set.
    static constexpr int kCurrentLevel = -1;

    /// 0 is frugal, 1 smooth and 2 the best. Overwrites the intensity of the scene's lights, and below 2 takes away
    /// the shadows of its point lights for good.
    void SetQuality(int newLevel);
    int GetQuality() const { return level; }
    bool CameraPostEnable() const { return level > 1; }

    void SetSSAO(bool on);
    /// Applies the stored switch again, and returns it.
    bool SSAO();

private:
    void OnCreate() override;
    void OnStart() override { SSAO(); }

    void OnSetQuality(pb::SetQuality request);
    void OnSetDebugStatus(const pb::SetDebugStatus& request);
    void OnOptSSAO(pb::OptSSAO request);

    int level = 1;
    bool isSSAO = false;
};

}  // namespace Kuvo3
