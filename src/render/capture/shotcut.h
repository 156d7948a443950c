#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "messages/Painting.pb.h"
#include "platform/graphics/render_target.h"
#include "platform/math/color.h"
#include "platform/runtime/routine.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {

/// Takes the pictures that need rendered frames: the page with its layers, the camera's picture after
/// post-processing, the finished page, a PNG of the view and the AI guide passes. The painting service keeps one for
/// the life of the process.
///
/// Each capture is a routine: it prepares the scene (overlays hidden, the sky and axis lines as the request asks),
/// waits for the frames it needs, writes a PNG or calls back, puts everything back and tells the host with
/// `UpdateGrid3D`. A capture that fails, or that a scene load ends, puts everything back too and leaves no file behind;
/// one that the host asked for and that fails is answered with `CatchedError` in place of the notice, so that the host
/// never waits for a picture that will not come. Captures take turns: one that is started while another runs waits,
/// with its own request.
///
/// The flags `isNeedShotCutPng`, `isShoting` and `isDepthCopy` are requests to the front image pass, which serves them
/// while it draws the rendering camera.
class Shotcut final : public Component {
public:
    /// One element of the region buffer: a colour and whether the picture holds it. 20 bytes, as the kernel reads it.
    struct ColorData {
        float color[4];
        int32_t hasColor;
    };
    static_assert(sizeof(ColorData) == 20);

    /// A place in the line of captures, held for as long as the owner keeps it.
    class Turn;

    using Done = std::function<void(bool isSuccess)>;
    using PoseDone = std::function<void(bool isSuccess, std::vector<int> faceIndice)>;
    using RegionDone = std::function<void(bool isSuccess, std::vector<Color> found)>;
    using PictureDone = std::function<void(Shared<Texture2D> picture)>;

    Shotcut();
    ~Shotcut() override;

    Shared<RenderTarget> shorcutRT;  ///< The PNG shot's target, made by `GetShotCutRT` and released after each shot.
    bool isNeedShotCutPng = false;   ///< The next drawn picture is to be copied into `GetShotCutRT()`.
    Vec2 shotcutSize{};              ///< The PNG shot's size: the page's, once one has been opened.
    bool isShoting = false;          ///< The next drawn picture is to be composed with the page and written.
    bool isDepthCopy = false;        ///< Every drawn picture's depth is to be copied into the depth target.
    bool showSk = false, showLine = false;
    int oriWidth = 0, oriHeight = 0;  ///< The render panel in pixels of the page's origin size.

    bool IsShoting() const { return isShoting; }
    bool IsDepthCopy() const { return isDepthCopy; }

    // ---- Starters. Each begins its routine and returns at once.

    /// The page with the render: on a comic page composed into its panel, otherwise the render as a layer.
    void CaptureTo2D(bool isManga, pb::CapturePainting cp);
    /// The main camera's picture after post-processing, composed with the page.
    void CaptureMainRT(pb::CapturePainting cp);
    /// The page as the view's layers show it.
    void CaptureFinPage(pb::CapturePainting cp);
    /// The final page image, once the painting service has made it.
    void CaptureFinPageWithoutUI(pb::CapturePainting cp, Done cb = {});
    /// The view at the page's size, with the sky and without guides. Refused before a page has given it a size.
    void CapturePNG(pb::CapturePainting cp);
    /// An AI guide picture of the main camera: the depth copy for `AIDepth`, otherwise its picture. Without `cb`
    /// nothing is written.
    void CaptureAI(pb::CapturePainting cp, Done cb, std::shared_ptr<Turn> turn = nullptr);
    /// The bone picture with the faces laid over it; `cb` gets the faces in view, from the AI service's `SetFace`.
    void CaptureAIPose(pb::CapturePainting cp, PoseDone cb, std::shared_ptr<Turn> turn = nullptr);
    /// The region picture; `cb` gets those of `regionColors` that occur in it, in their order. No colours means white.
    void CaptureAIRegion(pb::CapturePainting cp, std::vector<Color> regionColors, RegionDone cb,
                         std::shared_ptr<Turn> turn = nullptr);
    /// The PNG shot of the current view, handed to `cb`, which then owns it.
    void ShotCutPngInside(PictureDone cb);
    /// Runs `action` now when no capture is under way and the views have been drawn since the last one, and otherwise
    /// once the captures before it are done and the views have been drawn again.
    void InTurn(std::function<void()> action);

    /// Tells the host that the picture it asked for was not written, and why.
    static void AnswerFailure(std::string_view why);

    /// Joins the line. A routine that holds the turn may hand it to the captures it starts.
    std::shared_ptr<Turn> TakeTurn();
    /// Whether the turn is at the head of the line.
    bool IsTurn(const Turn& turn) const;

    // ---- Helpers of the routines

    /// Made at `shotcutSize` when there is none.
    Shared<RenderTarget> GetShotCutRT();
    void Init(int oriWidth, int oriHeight);
    /// Hides the bone overlay, the gizmo and the other overlays, and gives the scene overlays the request's sky and
    /// axis lines. `AfterShoting` puts back what this found.
    void PreShoting(const pb::CapturePainting& cp);
    void AfterShoting();
    /// Whether a capture has the scene prepared at the moment, its overlays hidden.
    bool IsPrepared() const { return saved_ != nullptr; }
    /// Switches the front image pass.
    static void SetFrontImgEnable(bool b);

private:
    void OnCreate() override;
    void OnDestroy() override;

    Routine DoCapture(pb::CapturePainting cp);
    Routine DoCapture2DTo3D(pb::CapturePainting cp);
    Routine DoCaptureMainRT(pb::CapturePainting cp);
    Routine DoCaptureUI(pb::CapturePainting cp);
    Routine DoCaptureFinPageWithoutUI(pb::CapturePainting cp, Done cb);
    Routine DoCapturePNG(pb::CapturePainting cp);
    Routine ShotCutPngInsideRoutine(PictureDone cb);
    Routine InTurnRoutine(std::function<void()> action);
    /// Runs a capture that the host asked for, answering its failure.
    Routine Answered(Routine capture);
    Routine DoCaptureAI(pb::CapturePainting cp, Done cb, std::shared_ptr<Turn> turn);
    Routine DoCaptureLabAI(pb::CapturePainting cp);
    Routine DoCaptureAIPose(pb::CapturePainting cp, PoseDone cb, std::shared_ptr<Turn> turn);
    Routine DoCaptureAIRegion(pb::CapturePainting cp, std::vector<Color> regionColors, RegionDone cb,
                              std::shared_ptr<Turn> turn);

    /// Waits for the turn, and prepares the scene for the picture.
    Routine Begin(std::shared_ptr<Turn>& turn, const pb::CapturePainting& cp);
    /// Renders the PNG shot of `camera` into `GetShotCutRT()`.
    Routine ShootPng(Ref<Camera> camera);
    void Start(Routine routine);
    /// Ends every capture, as a scene load does.
    void StopAll();

    struct Saved;
    std::unique_ptr<Saved> saved_;  // What `PreShoting` found; empty outside a capture.
    std::deque<uint64_t> line_;
    int64_t lastTurnEnded_ = 0;  // The frame in which the last turn was given up.
    uint64_t nextTurn_ = 1;
    std::vector<RoutineHandle> running_;
};

class Shotcut::Turn {
public:
    explicit Turn(Ref<Shotcut> owner, uint64_t id) : owner_(std::move(owner)), id_(id) {}
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    friend Shotcut;
    Ref<Shotcut> owner_;
    uint64_t id_;
};

/// A rectangle of whole pixels from its bottom-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

/// The part of a picture that a hollow-out mask of `w` by `h` keeps, centred in it, or about `centre` where that is
/// given, as far as the picture allows. Both from 1 to 32 give a proportion, and the largest rectangle of it is kept;
/// otherwise they are pixels, cut to the picture. Empty when there is nothing to cut: a side of 0 or less.
std::optional<PixelRect> HollowOutCrop(Vec2Int picture, int w, int h, std::optional<Vec2> centre = std::nullopt);

}  // namespace Kuvo3
