/*
 * Applies a quality level to the pipeline, the frame rate, the main camera and the lights, and
 * answers the host's messages about quality, log and ambient occlusion. OnCreate subscribes the
 * handlers, and SetQuality does the main work. The stored level and occlusion switch outlive each
 * call, so both can be applied again without a new value.
 */
#include "core/quality/quality_com.h"

#include "common/tools/render_pipeline_utils.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/device/screen.h"
#include "platform/rendering/light.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/layer_com.h"
#include "scene/lights/archive_light.h"

namespace Kuvo3 {
namespace {

int FrameRateAt(int level) {
    if (level == 0) return 30;
    // Levels 0 and 1 have fixed rates; any other follows the screen, so level 2 on a 90 Hz screen
    // gives 90.
    return level == 1 ? 120 : Screen::Get().refreshRate;
}

void HidePointLightShadows() {
    Ring::Get().Execute<ArchiveLight>([](ArchiveLight& light) {
        const pb::LightNode& node = light.curNode();
        if (node.ltype() == pb::Point && node.shadows() != pb::LightNode::None) light.HideShadows();
    });
}

}  // namespace

void QualityCom::OnCreate() {
    Listen(pb::Command::SetQuality, &QualityCom::OnSetQuality);
    Listen(pb::Command::SetDebugStatus, &QualityCom::OnSetDebugStatus);
    Listen(pb::Command::OptSSAO, &QualityCom::OnOptSSAO);
}

void QualityCom::SetQuality(int newLevel) {
    // kCurrentLevel keeps the stored level and applies it once more.
    if (newLevel != kCurrentLevel) level = newLevel;
    Pipeline::Get().quality = RenderQuality::Preset(level);

    const Ref<LayerCom> layerCom = World::Com<LayerCom>();
    const Ref<Camera> camera = layerCom->layers ? layerCom->cameraMain() : nullptr;
    if (!camera) return LogError("SetQuality: layer组件还未加载,不能进行SetQuality 操作 return");

    Screen::Get().vSyncCount = 0;  // It would override the frame rate.
    Screen::Get().targetFrameRate = FrameRateAt(level);
    // Level 0 turns post-processing off and level 2 turns it on, while level 1 leaves the camera's
    // switch as it finds it.
    if (level == 0 || CameraPostEnable()) camera->postProcessing = CameraPostEnable();
    const float intensity = level == 0 ? 0.5f : 1;
    // The engine light sits on the lamp below the light's own object. Only it changes: saved scenes keep their values.
    Ring::Get().Execute<ArchiveLight>([intensity](ArchiveLight& light) {
        if (light.thisLight) light.thisLight->intensity = intensity;
    });

    if (level >= 2) return;
    HidePointLightShadows();
    SSAO();
}

void QualityCom::SetSSAO(bool on) {
    RenderPipelineUtils::SetRendererFeatureActive(RenderPipelineUtils::kAmbientOcclusionFeature, on);
    isSSAO = on;
}

bool QualityCom::SSAO() {
    SetSSAO(isSSAO);
    return isSSAO;
}

void QualityCom::OnSetQuality(pb::SetQuality request) {
    // kCurrentLevel from the host is a question, answered by the same message with the stored
    // level filled in. Other levels are applied without a reply.
    if (request.level() != kCurrentLevel) return SetQuality(request.level());
    request.set_level(level);
    ProtocalTools::SendProtocal(pb::Command::SetQuality, request);
}

void QualityCom::OnSetDebugStatus(const pb::SetDebugStatus& request) { SetLogEnabled(request.enablelog()); }

void QualityCom::OnOptSSAO(pb::OptSSAO request) {
    if (request.opertype() == pb::OptSSAO::Set) {
        SetSSAO(request.ison());
    } else if (request.opertype() == pb::OptSSAO::Get) {
        request.set_ison(SSAO());
        ProtocalTools::SendProtocal(pb::Command::OptSSAO, request);
    }
}

}  // namespace Kuvo3
