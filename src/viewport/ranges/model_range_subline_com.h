#pragma once

#include <vector>

#include "core/world/com_singleton.h"
#include "platform/math/color.h"

namespace platform {
class Camera;
class ImmediateBatch;
}  // namespace platform

namespace Kuvo3 {

class ArchiveBase;
class ArchiveCamera;
class ArchiveLight;
class ArchiveWind;

/// Draws the reach of the selected cameras, lights and wind zones that ask for it: a virtual camera's view pyramid, a
/// point light's sphere, a spot light's cone, a directional light's ray marker and an area wind's sphere. It keeps no
/// state of the objects: each drawing is made afresh from their transforms and settings. The mini view shows none.
class ModelRangeSublineCom final : public ComSingleton<ModelRangeSublineCom> {
public:
    Color lightSublineColor{1, 0.578577f, 0, 0.02f};   ///< Point-light sphere and inner spot cone.
    Color lightSublineColor2{1, 0.578577f, 0, 0.01f};  ///< Outer spot cone.
    Color lightSublineColor3{1, 0.578577f, 0, 1};      ///< Directional-light marker.
    Color lightLineColor{1, 0.578577f, 0, 1};          ///< Point-light circles and all spot-light lines.
    Color winLineColor{0, 0.3019608f, 1, 1};
    Color winSublineColor{0.10980392f, 0.5764706f, 1, 0.02f};

    /// The overlay of one camera: the ranges of every selected object, in the order of selection.
    void RenderObject(Camera& renderCamera, ImmediateBatch& batch);
    /// The range of one object, if it is a light, a camera, a camera's target or an area wind that shows it.
    void RenderAr(ArchiveBase* ar, const Camera& renderCamera, ImmediateBatch& batch);

    /// The camera's view pyramid: four corners at its apex, the lens, then the four of the far rectangle, which lies 5
    /// times the lens's z scale away, or 1.15 times the distance of its target. The rectangle has the shape of the
    /// pictures that the cameras take, the page's.
    static std::vector<Vec3> GetCameraCorners(ArchiveCamera& camera);
    void DrawPrespectiveCamera(ArchiveCamera& camera, ImmediateBatch& batch);
    void DrawPointLight(ArchiveLight& light, ImmediateBatch& batch);

    /// A spot's cone as it is outlined: its apex, the end of its axis 5 times the light's y scale away, and the rims of
    /// its outer and inner cones, each of 37 points where the edges of that cone reach as far as the axis. The rims
    /// follow the angles that the light shines with, however wide.
    struct SpotCone {
        Vec3 apex, axisEnd;
        std::vector<Vec3> outer, inner;
    };
    static SpotCone GetSpotCone(ArchiveLight& light);
    void DrawSpotLight(ArchiveLight& light, ImmediateBatch& batch);
    /// A ring behind the light with rays along its beam, which keeps its size on the screen of `renderCamera`.
    void DrawDirectionalLight(ArchiveLight& light, const Camera& renderCamera, ImmediateBatch& batch);
    void DrawAreaWind(ArchiveWind& wind, ImmediateBatch& batch);

private:
    void OnCreate() override;
    void OnDestroy() override;
    void RenderCamera(ArchiveCamera& camera, ImmediateBatch& batch);
    /// Three circles about the axes of `tran` and a sphere, all of radius `r`.
    void DrawBall(const Transform& tran, float r, Color lineColor, const Color* fillColor, ImmediateBatch& batch);
};

}  // namespace Kuvo3
