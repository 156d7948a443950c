#pragma once

#include "core/prelude.h"
#include "messages/Common.pb.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {

/// The grid planes around its object and the gradient behind the scene. Every scene has one, as an entity of ring 0.
/// The current camera writes the settings, and `SkyPaintingRenderFeature` has it draw.
class SceneLine final : public Component {
public:
    /// The sides of a cell in metres, to which things also snap.
    static constexpr float _cellSizeX = 0.3f, _cellSizeZ = 0.3f;

    bool showXYZLine = true;                           ///< The master switch of the three planes.
    bool showX = false, showY = false, showZ = false;  ///< The planes xz, xy and zy.
    Color xColor = Color::FromBytes(161, 161, 161), yColor = xColor, zColor = xColor;

    bool showSk = false;  ///< Whether the gradient is drawn.
    pb::RTCameraBackgroundType curType = pb::Pure;
    Color skDefaultStartColor = Color::FromBytes(71, 71, 71), skDefaultEndColor = Color::FromBytes(30, 30, 30);
    Color skStartColor = skDefaultStartColor, skEndColor = skDefaultEndColor;
    float scale = 0.5f;       ///< How gradual it is, from 0 to 1.
    float angle = 0;          ///< In degrees.
    Shared<Texture> mainTex;  ///< The current camera's background picture, which takes the gradient's place.

    /// Which of the three planes a view shows.
    struct Planes {
        bool x = false, y = false, z = false;
        bool operator==(const Planes&) const = default;
    };
    /// The planes that a camera with these settings shows.
    static Planes PlanesOf(const pb::CameraNode& settings);
    /// The planes that this render camera draws: those of the current camera, as the flags above hold them, but for a
    /// mini view of another camera, which draws that camera's own.
    Planes PlanesFor(const Camera& renderCamera) const;

    /// What the gradient behind a scene looks like.
    struct Sky {
        bool shown = false;
        pb::RTCameraBackgroundType type = pb::Pure;
        Color start, end;
        float scale = 0, angle = 0;
        bool operator==(const Sky&) const = default;
    };
    /// The gradient that a camera with these settings has behind its scene.
    Sky SkyOf(const pb::CameraNode& settings) const;
    /// The gradient that this render camera draws: the current camera's, as the fields above hold it, but for a mini
    /// view of another camera, which draws that camera's own.
    Sky SkyFor(const Camera& renderCamera) const;

    /// The side of each plane in metres.
    int GridSize() const { return gridSize; }
    void SetGridSize(int size);
    void SetMainTex(Shared<Texture> tex) { mainTex = std::move(tex); }
    /// The nearest corner of the grid on the ground.
    static Vec3 GetGridPosByInputCameraRay(Vec3 wPos);

    /// These two draw into the picture that the camera is making: the planes, and the gradient or picture.
    void RenderObject(const Camera& renderCamera);
    void RenderSkyboxObject(const Camera& renderCamera);
    /// Whether the gradient, or the picture, hides every pixel of the camera's view that nothing nearer covers.
    bool SkyCoversView(const Camera& renderCamera) const;
    /// Differs whenever they would draw something else for a camera that has not changed.
    uint64_t Fingerprint(const Camera& renderCamera) const;

    // Built when the component starts, and owned by it: a square of one unit in each plane, and one for the sky.
    float halfWidth = 0.5f, halfDepth = 0.5f;
    Shared<Mesh> meshX, meshY, meshZ, meshSk;
    Shared<Material> matX, matY, matZ, matSk;
    Mat4 transformMatrixX, transformMatrixY, transformMatrixZ, transformMatrixSk;  ///< Last drawn with.

private:
    void OnCreate() override { SetGridSize(gridSize); }
    void OnStart() override;
    void DrawPlane(const Mesh& mesh, Material& material, Mat4& transformMatrix, Color color, Vec3 right, Vec3 look);
    Shared<Texture> PictureFor(const Camera& renderCamera) const;

    int gridSize = 20;
};

/// Registers the noise that keeps the gradient free of bands.
void RegisterGridResources();
/// Gives the active scene its `SceneLine`.
void AddSceneLine();

}  // namespace Kuvo3
