#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/prelude.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/ui_events.h"
#include "platform/physics/collider.h"
#include "platform/runtime/tween.h"

namespace platform {
class Camera;
class Material;
class RawImage;
class RectTransform;
}  // namespace platform

namespace Kuvo3 {

class ArchiveCamera;

/// A cube of six faces on the orientation cube's layer, each in its axis's colour on the side from which its shortcut
/// view looks, for a picture of the scene's orientation made elsewhere.
SceneObject& MakeAxisCubeModel(std::string name, Transform& parent, float side);

/// Turns a cube's camera so that it sees the cube from the direction from which `view` sees the scene, with the same
/// roll.
void FollowView(Camera& cubeCamera, const Transform& cube, const Transform& view);

/// The small cube in a corner of the view that shows from which side the scene is seen. For the free view it is
/// operable: a tap on a face turns the current camera to that side. For any other camera a smaller static cube only
/// follows the view. The host places and sizes it with `AxisCubeOperation`.
///
/// Its picture comes from `renderCam`, an orthographic camera that sees only the cube, far away from the scene.
class CameraAxisCube final : public Component, public ClickHandler {
public:
    enum class AxisCubeMode { Opearable, Static };

    static constexpr std::string_view kTemplatePath = "Prefab/UIPrefabs/AxisCube/CameraAxisCube";
    /// The picture's size in each mode, before `ratio`; the free view's operable cube is the larger.
    static constexpr Vec2 kOperableSize{200, 200}, kStaticSize{100, 100};

    Ref<RectTransform> imageRect;  ///< The picture, and what a tap must hit.
    Ref<ArchiveCamera> curCam;     ///< The camera it was last switched for.
    AxisCubeMode curMode = AxisCubeMode::Opearable;
    Ref<Camera> renderCam;
    Ref<SceneObject> opearableCube;  ///< Its faces have colliders named after them.
    Ref<SceneObject> staticCube;
    Ref<SceneObject> aiCam;  ///< A camera model that can flash red.
    Ref<RawImage> aiBackGround;
    float ratio = 1;  ///< How much larger than on a 1125 by 2436 screen it is drawn.
    Ref<SceneObject> curFllowGo;
    std::optional<RayHit> hitInfo;
    std::map<std::string, pb::ShortcutViewType, std::less<>> mappingDic;
    bool inRed = false;

    /// Instantiates the template as the first child of `parent`.
    static Ref<CameraAxisCube> Create(Transform& parent);

    void SwitchMode(Ref<ArchiveCamera> cam, AxisCubeMode mode);
    /// Of the picture and its background, in pixels before `ratio`.
    void SetSize(float w, float h);
    /// The lower-left corner of the picture and its background, in screen pixels.
    void SetPosition(float x, float y);
    /// Flashes the camera model red, or lets it fade out a few seconds later.
    void ChangeAICameraColor(bool isRed);

    void OnClick(const PointerEvent& event) override;

private:
    void OnCreate() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnAxisCubeOperation(const pb::AxisCubeOperation& request);
    void Place(const pb::AxisCubeOperation& request);
    Shared<Material> AiCameraMaterial() const;

    TweenHandle fadeOut1, fadeOut, fadeIn1, fadeIn;
};

/// Keeps a cube turned with the mini view's camera, as the orientation cube is with the view's.
class MiniAxisCube final : public Component {
public:
    /// The picture's side in pixels, in the lower-left corner of the mini view.
    static constexpr float kSide = 64;

    /// Makes the cube in the corner of `view`, the panel that shows `miniCam`'s render; it shows and hides with it.
    static Ref<MiniAxisCube> Create(RectTransform& view, Ref<Camera> miniCam);

    Ref<RectTransform> imageRect;
    Ref<Camera> renderCam;
    Ref<Camera> miniCam;
    Ref<SceneObject> curFllowGo;

private:
    void LateUpdate() override;
};

/// Registers the cube's template.
void RegisterAxisCubeTemplate();

}  // namespace Kuvo3
