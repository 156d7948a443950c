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

/// A scene with a plain page open, as the host opens one, and the view on the page's camera.
class CaptureTest : public DrawingSceneTest {
protected:
    /// A page that shows the render alone.
    void OpenPage(int width, int height) {
        Send(Msg<pb::OpenPainting>(
            fmt::format(R"({{"pageSize": {{"width": {}, "height": {}}}, "type": "Normal"}})", width, height)));
        Await(pb::Command::OpenComplete);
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
};

}  // namespace Kuvo3
