#pragma once

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/event_key.h"
#include "core/prelude.h"
#include "platform/ar/ar_session.h"

namespace platform {
class Camera;
class Light;
enum class LightShadows;
class LookAtIk;
class Mp4Encoder;
struct HeldDrafts;
class Texture2D;
}  // namespace platform

namespace Kuvo3 {

class ArCameraBackground;
class SceneLine;

/// Finds the surfaces that the device's camera sees and shows where they are.
class ArPlaneManager final : public Component {
public:
    /// Added, updated and removed planes, as the session reports them once per frame while this runs.
    Event<const std::vector<ArPlane>&, const std::vector<ArPlane>&, const std::vector<ArPlane>&> planesChanged;

    /// One translucent sheet per tracked plane.
    std::vector<Ref<SceneObject>> Visualisers() const;
    void SetVisualisersActive(bool active);
    bool VisualisersActive() const { return visualisersActive_; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Show(const ArPlane& plane);

    std::map<int, Ref<SceneObject>> visualisers_;
    bool visualisersActive_ = true;
};

/// Tracks the device in augmented reality, on the AR rig, from the rig's start to its end: places the AR root on the
/// first surface that a touch picks, and carries out the `AREvent`s: placing anew, size, photo, video, shadows, the
/// figure's gaze and the camera's picture behind the scene.
///
/// The device's camera is the view's camera, which in AR mode looks through `ARSublineCom::arArchiveCamera`. The
/// shadows and the sky that the display switches change belong to the scene, and are put back when AR ends.
class ARCom final : public Component {
public:
    std::shared_ptr<ArSession> session;
    Ref<ArPlaneManager> planeManager;
    Ref<ArCameraBackground> arBackground;
    Ref<SceneObject> target;  ///< What was last selected by a tap.
    bool hasDectedPlane = false;
    bool isFix = false;              ///< The root stands on a surface.
    std::vector<ArRaycastHit> hits;  ///< Of the last preview.
    std::vector<ArAnchor> aranchorList;
    Ref<LookAtIk> vRIK;

    /// The names under which the pictures of a photo are saved, in the data folder and the gallery.
    static constexpr std::string_view kCameraImageFile = "ARCameraBackgroundImage.png", kViewFile = "capture.png";
    static constexpr std::string_view kAlbum = "Pictures";

    void Init();
    void Dispose();
    void OnPlaneChange(const std::vector<ArPlane>& added, const std::vector<ArPlane>& updated,
                       const std::vector<ArPlane>& removed);

    void ARLocate();
    void SetMaxMin(bool isMax);
    void RefreshSlect(Ref<Transform> tran);
    void SetHead(bool isOn);
    void EditRelease();
    void RecordVideo(bool isRecord);
    void Record();
    void SetShadow(bool isReceive);
    void SetBackground(bool isBackground);
    void DiposeIK();
    void SwitchEdit(bool) {}

    /// The camera's picture, turned as a photo turns it; nothing while the device has none.
    Shared<Texture2D> GetCpuImage();
    /// A quarter turn anticlockwise: the pixel (x, y) goes to (height - 1 - y, x).
    static Image RotateTexture90(const Image& original);
    /// A quarter turn clockwise: the pixel (x, y) goes to (y, width - 1 - x).
    static Image RotateTextureClockwise90(const Image& original);
    /// Writes it to the data folder and to the gallery.
    static void SaveTextureAsPNG(const Image& texture, const std::string& fileName);

    bool IsRecording() const { return recorder_ != nullptr; }

private:
    // A video's frame is drawn after everything else has had its last word, as the screen's is.
    void OnCreate() override { RunIn(Phase::LateUpdate, &ARCom::FilmFrame, std::numeric_limits<int>::max()); }
    void OnStart() override { Init(); }
    void OnDestroy() override { Dispose(); }
    void FixedUpdate() override;
    void Update() override { FollowPress(); }
    /// Notes, as a press begins, whether it began on the interface; forgets it once nothing is pressed.
    void FollowPress();
    /// Shows or hides the interface's mask that tells the person the device is looking for a surface.
    void ShowScanning(bool show);
    template <class... Args, class Method>
    void BindEvent(EventKey<Args...> key, Method method);
    void Unbind();
    /// The camera's picture, mirrored left to right and turned as a photo keeps it.
    std::optional<Image> TakeCameraImage();
    /// Gives the video running a frame of the view as it stands.
    void FilmFrame();
    /// Ends the video and has it saved to the gallery once it is whole, also when this component goes meanwhile.
    void StopRecording();
    /// Gives the scene back the shadows and the sky that it had before the display switches, where nothing else has
    /// changed them since.
    void RestoreDisplay();
    /// Writes back the pose that each running look started from.
    void GiveBackLookedFromPoses();

    struct ShadowsBefore {
        Ref<Light> light;
        LightShadows shadows;
    };
    struct SkyBefore {
        Ref<SceneLine> line;
        bool showSk, showX;
    };
    std::vector<ShadowsBefore> shadowsBefore_;
    std::optional<LightShadows> arShadows_;  ///< What the shadow switch last gave the sun.
    std::vector<SkyBefore> skyBefore_;
    std::optional<bool> arSky_;             ///< What the background switch last gave the sky and the ground.
    bool isMax_ = false;                    ///< Full size was asked for since the root was last placed anew.
    std::optional<bool> pressOnInterface_;  ///< Whether the press in progress began on the interface.

    std::vector<std::function<void()>> unbinders_;
    bool isInitialised_ = false;
    bool isScanning_ = false;  ///< The scanning mask is up: no surface has been found since the search began.
    std::unique_ptr<Mp4Encoder> recorder_;
    std::unique_ptr<HeldDrafts> inFull_;  ///< While a video is recorded, the view it films is drawn in full.
    double recordingStart_ = 0;
    int64_t lastFrame_ = -1;
};

/// Shows the device camera's picture behind the scene, filling the view, while it is enabled.
class ArCameraBackground final : public Component {
public:
    std::shared_ptr<ArSession> session;

private:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    Ref<SceneObject> sheet_;
    Shared<Texture2D> picture_;
};

/// The ray from the view camera through the point of its picture that lies as far across it as `screenPoint` lies
/// across the screen, in pixels.
Ray ArScreenRay(const Camera& camera, Vec2 screenPoint);
/// The ray from the view camera through what the pointer is on. The view's picture may fill only a frame on the
/// screen, as it does for a page of another shape, so the pointer is taken into the picture first.
Ray ArPointerRay(const Camera& camera);

/// Registers the AR rig's template.
void RegisterArRig();

}  // namespace Kuvo3
