/*
 * Prepares a fresh engine in two stages: first it names the layers and registers the resources,
 * templates and scenes of the different areas, then it builds the boot scene. Building that scene
 * creates `Init`, whose creation adds the services, so a new registration belongs before that last
 * step. Nothing is sent to the host here; that waits for the first frame.
 */
#include "core/boot/boot.h"

#include "actor/asset/figure_content.h"
#include "actor/editing/diy_body_height_plane.h"
#include "actor/face/actor_face_component.h"
#include "actor/rig/fk/handle_style.h"
#include "common/tools/log_mgr.h"
#include "core/boot/init.h"
#include "core/demo/demo_scene.h"
#include "core/layers.h"
#include "import/mmd/model/texture_loader.h"
#include "import/motion/mapper_templates.h"
#include "platform/scene/scenes.h"
#include "posing/capture/capture_avatar.h"
#include "render/layers/layers_component.h"
#include "render/painting/front_covert_img.h"
#include "render/wireframe/wire_frame_eff.h"
#include "scene/archive/look_preset.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/camera_resources.h"
#include "scene/environment/skies.h"
#include "scene/lights/light_resources.h"
#include "scene/locators/archive_locator.h"
#include "scene/notes/archive_note3d.h"
#include "scene/paths/archive_path.h"
#include "scene/points/archive_point.h"
#include "scene/quads/quad_com.h"
#include "scene/wind/archive_wind.h"
#include "viewport/ar/ar_com.h"
#include "viewport/axis_cube/camera_axis_cube.h"
#include "viewport/bones/ik_render_ui.h"
#include "viewport/bounds/bone_box_renderer.h"
#include "viewport/bounds/bound_box_com.h"
#include "viewport/focus/edit_toolkit_root.h"
#include "viewport/grid/scene_line.h"
#include "viewport/outline/play_highlight_anim.h"

namespace Kuvo3 {
namespace {

void BuildBootScene() {
    // Comes before `Init`, so that it already exists while the services are being created.
    SceneObject::Create("LogMgr")->AddComponent<LogMgr>();
    SceneObject::Create("Init")->AddComponent<Init>();
}

}  // namespace

void Boot() {
    // The layers have their names before anything below is registered or built.
    for (const auto& [layer, name] : Layer::kNames) NameLayer(layer, std::string(name));
    RegisterContentTypes();
    RegisterFigureContent();
    RegisterHandleStyles();
    RegisterCaptureAvatar();
    RegisterLayerResources();
    RegisterWireframeResources();
    RegisterSysToonResources();
    RegisterMotionMapperTemplates();
    Rendering::RegisterPaintingResources();
    RegisterGridResources();
    RegisterOutlineResources();
    RegisterIkMarkerTemplate();
    RegisterBoundsResources();
    RegisterBoneBoxResources();
    RegisterEditToolkitTemplates();
    RegisterAxisCubeTemplate();
    RegisterCameraResources();
    RegisterLightResources();
    RegisterSkies();
    RegisterLookPreset();
    RegisterFaceControlTemplate();
    RegisterHeightRulerTemplate();
    RegisterLocatorTemplate();
    RegisterNoteTemplate();
    RegisterPathTemplate();
    RegisterPointTemplate();
    RegisterQuadTemplates();
    RegisterWindTemplate();
    RegisterArRig();
    // Pairs a name with the function that fills the scene. The boot scene is entered here too,
    // although it is also built directly below.
    Scenes::Register("Kuvo3Boot", BuildBootScene);
    // The services come from `Init` in the boot scene, so this builder does not add them.
    Scenes::Register(std::string(kDefaultScene), AddSceneLine);
    Scenes::Register(std::string(Orvex::Test::kDemoScene), Orvex::Test::BuildDemoScene);
    // Must stay last: it creates `Init` and with it the services, which can then count on
    // everything registered above.
    BuildBootScene();
}

}  // namespace Kuvo3
