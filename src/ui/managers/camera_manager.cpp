/*
 * Renders cameras into targets of their own, turns the pixels into textures and animates the main
 * camera. Captures go through `Draw`, which reads back a whole frame; some methods then cut a
 * region out of it and scale the result. Rows are counted from the bottom of the picture. The main
 * camera and the tween handles are static and so shared by all callers, and `Init` has to set the
 * camera before moves, turns or the space key have an effect.
 */
#include "ui/managers/camera_manager.h"

#include "common/tools/texture_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/math/quat.h"
#include "platform/rendering/camera.h"
#include "ui/editor_keys.h"

namespace KuvoLab {
namespace {

constexpr float kMoveSeconds = 0.5f;

/// What the camera draws at that size, into a target of its own; the camera's own target is put back.
Image Draw(Camera& cam, Vec2Int size) {
    const Shared<RenderTarget> target = RenderTarget::Take({.size = size, .depth = true}, "capture");
    // The swap lasts for this one render; the previous target, which may be null, returns before
    // the pixels are read.
    const Shared<RenderTarget> before = std::exchange(cam.target, target);
    cam.Render();
    cam.target = before;
    return target->Read();
}

/// Throws for a region that leaves the picture.
Image Region(const Image& from, int left, int bottom, int width, int height) {
    // The limits are tested by subtraction because `left + width` could overflow. With a picture
    // 1080 wide and `left` at 1000, a width of 80 passes and 81 throws. A width or height of 0
    // passes and gives an empty picture.
    if (left < 0 || bottom < 0 || width < 0 || height < 0 || width > from.width - left ||
        height > from.height - bottom) {
        throw Error("A capture of {} by {} pixels from ({}, {}) leaves the picture of {} by {}", width, height, left,
                    bottom, from.width, from.height);
    }
    Image part(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) part.At(x, y) = from.At(left + x, bottom + y);
    }
    return part;
}

Shared<Texture2D> ToTexture(Image image) { return MakeShared<Texture2D>(std::move(image)); }

/// Scales the texture to `width`, keeping its shape, when `width` is above 0 and below `limit`.
void ScaleBelow(Texture2D& texture, int width, int limit) {
    if (width > 0 && width < limit) {
        // Multiplying before dividing keeps the integer result useful: 900 by 1600 scaled to 400
        // gives 400 * 1600 / 900 = 711 rows, cut down from 711.1.
        TextureTools::Bilinear(texture, width, width * texture.Height() / texture.Width());
    }
}

/// Puts the grid back however the capture ends.
struct GridHidden {
    GridHidden() { EventManager::Post(LayerEvent::SET_GRID, false); }
    ~GridHidden() { EventManager::Post(LayerEvent::SET_GRID, true); }
    // A copy would post the grid's return when it is destroyed, possibly while the capture is
    // still running.
    GridHidden(const GridHidden&) = delete;
    GridHidden& operator=(const GridHidden&) = delete;
};

}  // namespace

void CameraManager::Init() { mainCamera = Camera::Main(); }

void CameraManager::Update() {
    if (!Input::WasPressed(Key::Space) || !mainCamera) return;
    const Shared<Texture2D> capture = CaputreCameraOrin(*mainCamera);
    const std::filesystem::path file = DataFolder() / "Temp" / "test.png";
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file, EncodePng(capture->Pixels()));
}

Shared<Texture2D> CameraManager::CaputreCameraOrin(Camera& cam) { return ToTexture(Draw(cam, Screen::Get().size)); }

Shared<Texture2D> CameraManager::Capture(Camera& cam, Vec2 startPoint, int width, int height) {
    // The frame size is fixed, so `startPoint` and the sizes count in this frame's pixels,
    // whatever the screen's size.
    const Image whole = Draw(cam, {1080, 1920});
    return ToTexture(Region(whole, ToInt(startPoint.x), ToInt(startPoint.y), width, height));
}

Shared<Texture2D> CameraManager::CaptureCamWithRes(Camera& cam, int width, int height) {
    // Lives until the method returns, so the grid is off while the frame is drawn.
    const GridHidden hidden;
    // `Draw` puts back the target it finds, so clearing it first leaves the camera without one
    // afterwards too.
    cam.target = nullptr;
    return ToTexture(Draw(cam, {width, height}));
}

Shared<Texture2D> CameraManager::CaputreCamera(Camera& cam, float ratio_width, float ratio_height) {
    const Image whole = Draw(cam, {900, 1600});
    // Fractions of 0.5 and 0.25 give 450 by 400 pixels. A fraction that rounds to more than the
    // frame, such as 1.1 for 990 of 900, makes `Region` throw.
    return ToTexture(Region(whole, 0, 0, RoundToInt(900.0 * ratio_width), RoundToInt(1600.0 * ratio_height)));
}

Shared<Texture2D> CameraManager::CaputreCamera(Camera& cam, float ratio_width, float ratio_height, int output_width) {
    const Shared<Texture2D> capture = CaputreCamera(cam, ratio_width, ratio_height);
    // The limit is the capture's own width, so it is never enlarged: at 450 pixels, an
    // `output_width` of 300 scales it, while 450, 600 or 0 leaves it alone.
    ScaleBelow(*capture, output_width, capture->Width());
    return capture;
}

Shared<Texture2D> CameraManager::CaputreReverseCamera(Camera& cam, float ratio_width, float ratio_height,
                                                      int outputWidth) {
    const Image whole = Draw(cam, Screen::Get().size);
    const int width = RoundToInt(double(whole.width) * ratio_width);
    // On a screen 1920 high, a fraction of 0.25 gives 480 rows, and the region starts at row 1920
    // - 480 = 1440.
    const int height = RoundToInt(double(whole.height) * ratio_height);
    // The top rows of the capture, from its left edge.
    const Shared<Texture2D> capture = ToTexture(Region(whole, 0, whole.height - height, width, height));
    // Measured against the screen, so a width between the share's and the screen's enlarges it.
    ScaleBelow(*capture, outputWidth, whole.width);
    return capture;
}

void CameraManager::MoveCamera(Vec3 pos, std::function<void()> move_call) {
    // Without a main camera the callback does not run either, so callers can't count on it.
    if (!mainCamera) return;
    moveTween = TweenPosition(&mainCamera->GetTransform(), pos,
                              {.seconds = kMoveSeconds, .onComplete = [move_call = std::move(move_call)] {
                                   if (move_call) move_call();
                                   moveTween = {};
                               }});
}

void CameraManager::RotateCamera(Vec3 rotate, std::function<void()> rotate_call) {
    if (!mainCamera) return;
    // The angles become one rotation before the tween starts, so 370 and 10 degrees about an axis
    // ask for the same end position.
    rotateTween = TweenRotation(&mainCamera->GetTransform(), Quat::Euler(rotate),
                                {.seconds = kMoveSeconds, .onComplete = [rotate_call = std::move(rotate_call)] {
                                     if (rotate_call) rotate_call();
                                     rotateTween = {};
                                 }});
}

void CameraManager::ClearTween() {
    // Stopping comes before emptying, because an emptied handle no longer leads to its running
    // tween.
    rotateTween.Stop();
    moveTween.Stop();
    rotateTween = {};
    moveTween = {};
}

}  // namespace KuvoLab
