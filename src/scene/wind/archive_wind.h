#pragma once

#include "messages/Operation.pb.h"
#include "scene/archive/archive_base.h"

namespace platform {
class WindZone;
}

namespace Kuvo3 {

/// A wind that blows on cloth and hair: in one direction everywhere, or outwards within a sphere.
class ArchiveWind final : public ArchiveBase {
public:
    ArchiveWind();

    pb::WindInfo wInfo;           ///< Change it with `UpdateWindInfo`.
    Ref<WindZone> windComponent;  ///< Empty before `InitWind`.

    pb::ArchiveNode Archive() override;
    /// Needs no `InitWind` before it.
    void Unpack(const pb::ArchiveNode& node) override;

    /// Fixes the kind of wind, names the object after it and applies the settings.
    void InitWind(const pb::WindInfo& info);
    /// Stores and applies the settings. The zone stays of the kind it was made as.
    void UpdateWindInfo(const pb::WindInfo& info);
    void UpdateArea();

    /// While the wind is selected, the scale gizmo changes the radius of an area wind.
    void OnArchiveSelect() override;
    void OnArchiveUnSelect() override;
    /// Keeps the models at their size in the world.
    void OnScaleChange() override;

private:
    void OnStart() override;

    void OnInOptByScale(Ref<Transform> scaled, Vec3 change);
    void OnInputByAmount(Ref<Transform> scaled, float amount);

    Ref<Transform> area_model, directional_model;
};

void RegisterWindTemplate();

}  // namespace Kuvo3
