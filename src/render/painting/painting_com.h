#pragma once

#include <functional>
#include <optional>

#include "core/world/com_singleton.h"
#include "messages/Painting.pb.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/texture.h"
#include "platform/math/shapes.h"

namespace Kuvo3 {

class Shotcut;

namespace Painting {
class PipelineContext;
}

/// Holds the 2D page that the host lays over the view.
class PaintingCom final : public ComSingleton<PaintingCom> {
public:
    std::optional<pb::OpenPainting> tempPaintingMsg;  ///< The request that opened the page.
    Rect curGridRect;                                 ///< The panel that shows the render, in pixels of the page.
    Shared<Texture> bomTex;                           ///< All layers below the render.
    bool IsShotTo2D = false, isFinPageBlending = false;

    const std::optional<pb::OpenPainting>& GetOpenPainting() const { return tempPaintingMsg; }
    const Rect& GetGridRect() const { return curGridRect; }
    bool IsManga() const { return tempPaintingMsg && tempPaintingMsg->type() == pb::OpenPainting::Manga; }
    /// Whether a page is open and blends the render into its layers.
    bool IsDepthCut() const { return tempPaintingMsg && tempPaintingMsg->isneedblend(); }

    /// Switches the gradient sky and the grid of all scene cameras. They are on from the start.
    static void SetSkyPaintingEnbale(bool isOn);

    /// Black of that opacity, 0 to 1, around a clear middle of `w` by `h` pixels; as large as the view.
    Shared<Texture> CreateHollowOutImage(int w, int h, bool isDefault, float opacity);
    Shared<Texture> CreateMiniHollowOutImage(int w, int h, float opacity, bool isDefault);

    // ---- Page state that the captures read
    bool preLoadTexDone = false;     ///< The page's images are loaded and built.
    bool isNeedResizeTex2D = false;  ///< The page is composed at its origin size.
    pb::KuvoLayer2D originNode;      ///< The panel that shows the render, before its mask was scaled.
    Shared<Texture2D> tex2dFin;      ///< The final page, once it has been made.
    /// Stops the live blend and makes the final page now.
    void ForceStop();
    /// Switches the pass that hands the rendering camera's picture to the page and to the captures.
    static void SetFrontImgEnable(bool b);

    // ---- Captures
    pb::CapturePainting cp;  ///< The latest capture request.
    Ref<Shotcut> shotcut;    ///< Takes the pictures that need rendered frames.

    bool IsShoting() const;
    bool IsDepthCopy() const;
    /// Called by the front image pass for the main camera, after post-processing, while a capture shoots: composes the
    /// page from the camera's picture, writes it to the latest request's path and tells the host.
    void ShotMainRTAfterPost();
    /// The camera's picture placed in its panel on an empty page of the page's size. `texture` plays no part.
    Shared<RenderTarget> CreateShotcut(Painting::PipelineContext& context, const Shared<Texture>& texture);
    /// A copy cut to the current camera's hollow-out mask; empty when the mask is off or keeps everything.
    Shared<Texture2D> ShotcutMask(const Shared<Texture>& image) const;
    /// The same for a target: a new one, or `texture` itself when the mask is off. The caller releases both.
    Shared<RenderTarget> ShotcutMaskRT(const Shared<RenderTarget>& texture) const;
    /// A PNG shot of the current view, handed to `callback`.
    void ShotCutPng(std::function<void(Shared<Texture2D>)> callback);

private:
    void OnCreate() override;
    /// Adds the capture component and listens to `CapturePainting`.
    void InitCapture();
    void CapturePainting(const pb::CapturePainting& request);
};

}  // namespace Kuvo3
