#pragma once

#include <filesystem>

#include "core/resources/res_com.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/rendering/pipeline.h"
#include "render/capture/shotcut.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "support/graphics_test.h"
#include "support/scene_test.h"

namespace Kuvo3 {

/// Serves the capture component's requests as the pass after post-processing does: the PNG shot gets the rendering
/// camera's picture.
class FrontPassStandIn final : public RenderFeature {
public:
    bool sawDepthCopy = false;

    uint64_t Fingerprint(const Camera&) override { return 0; }
    void Render(RenderStage stage, CameraFrame& frame) override {
        if (stage != RenderStage::AfterPostProcess) return;
        const Ref<PaintingCom> painting = World::Com<PaintingCom>();
        if (!painting || &frame.camera != World::Com<LayerCom>()->mainCamera().Get()) return;
        Shotcut& shotcut = *painting->shotcut;
        sawDepthCopy |= shotcut.isDepthCopy;
        if (shotcut.isNeedShotCutPng) {
            Gpu::Blit(frame.color, shotcut.GetShotCutRT());
            shotcut.isNeedShotCutPng = false;
        }
    }
};

/// A scene with a plain page open, as the host opens one, and the view on the page's camera.
class CaptureTest : public DrawingSceneTest {
protected:
    CaptureTest() : frontPass_(Pipeline::Get().AddFeature<FrontPassStandIn>()) {}

    FrontPassStandIn& FrontPass() { return frontPass_; }

    /// A page that shows the render alone.
    void OpenPage(int width, int height) {
        PaintingCom& page = *World::Com<PaintingCom>();
        page.tempPaintingMsg = Msg<pb::OpenPainting>(
            fmt::format(R"({{"pageSize": {{"width": {}, "height": {}}}, "type": "Normal"}})", width, height));
        World::Com<ResCom>()->CreateMainCameraRT(width, height);
        page.shotcut->shotcutSize = {float(width), float(height)};
        page.shotcut->Init(width, height);
        Send<pb::SetViewMode>(R"({"mode": "Camera", "mixedViewSize": {"width": 540, "height": 960}})");
    }

    void AddFigure() {
        pb::AddActor request;
        request.set_id("ch_mannequin");
        request.set_path(LibraryPath("ch/ch_mannequin"));
        Send(request);
    }

    pb::CapturePainting Request(pb::CapturePainting::ShotType type, const std::string& path) const {
        pb::CapturePainting request;
        request.set_shottype(type);
        request.set_path(path);
        return request;
    }

    int Notices() const { return static_cast<int>(std::ranges::count(ReceivedMethods(), std::string("UpdateGrid3D"))); }

    static Image ReadPng(const std::string& path) { return LoadImage(path); }

private:
    FrontPassStandIn& frontPass_;
};

}  // namespace Kuvo3
