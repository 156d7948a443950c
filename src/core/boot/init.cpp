/*
 * Starts the engine's services in two steps. When the component is created, it adds them to the
 * world one after another, and their order in the list decides both what each may use during its
 * own creation and whose handlers run first. In the first frame, when the list is complete, it
 * sends the host a message with the screen size. Moving a line in the list can therefore change
 * behaviour even if the program still compiles.
 */
#include "core/boot/init.h"

#include "actor/cloth/cloth_changing_com.h"
#include "actor/editing/edit_mode_com.h"
#include "actor/face/face_changing_com.h"
#include "actor/materials/material_com.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/commands/animation_com.h"
#include "animation/points/point3d_com.h"
#include "animation/recording/record_com.h"
#include "animation/staging/preposing_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/timers/global_time_com.h"
#include "core/bus/native_bridge_com.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "core/quality/quality_com.h"
#include "core/resources/res_com.h"
#include "core/scenes/scene_com.h"
#include "core/undo/oper_stack_com.h"
#include "import/service/model_import_com.h"
#include "messages/Operation.pb.h"
#include "platform/device/screen.h"
#include "posing/capture/mo_cap_com.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/constraints/constraint_com.h"
#include "posing/control/ikfk_control_com.h"
#include "posing/drives/actor_driver_com.h"
#include "render/ai/ai_com.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "scene/archive/adsorb_com.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/constraints/relation_com.h"
#include "scene/display_layers/display_layer_com.h"
#include "scene/groups/group_com.h"
#include "scene/lights/light_com.h"
#include "scene/locators/locator_com.h"
#include "scene/notes/note3d_com.h"
#include "scene/paths/path_com.h"
#include "scene/prefabs/prefab_com.h"
#include "scene/props/prop_com.h"
#include "scene/quads/quad_com.h"
#include "scene/wind/wind_com.h"
#include "viewport/ar/ar_subline_com.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/bounds/bound_box_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/ranges/model_range_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/shortcuts/shortcut_key_com.h"

namespace Kuvo3 {

// The order matters twice over: a service may use only those above it while it is being created, and the handlers of
// one command or event run in this order.
void Init::OnCreate() {
    World& world = World::Get();
    // Must stay first: `ListenForCommand` looks this service up in the world to add a handler, so
    // a service that listens for commands while being created needs it to be there already.
    world.AddSingleton<NativeBridgeCom>();
    // From here on, position sets precedence. If this service and `SceneCom` handle the same
    // command, for example, this one's handler runs first.
    world.AddSingleton<InputCom>();
    world.AddSingleton<SceneCom>();
    world.AddSingleton<LayerCom>();
    world.AddSingleton<PaintingCom>();
    world.AddSingleton<AssetsCom>();
    world.AddSingleton<ArchiveCom>();
    world.AddSingleton<CameraCom>();
    world.AddSingleton<ModelSublineCom>();
    world.AddSingleton<OptModelIkCom>();
    world.AddSingleton<OperStackCom>();
    world.AddSingleton<ObjSelectCom>();
    world.AddSingleton<GlobalTimeCom>();
    world.AddSingleton<LightCom>();
    world.AddSingleton<PrefabCom>();
    world.AddSingleton<ConstraintCom>();
    world.AddSingleton<AdsorbCom>();
    // The services above cannot use this one during their own creation and have to wait until
    // later to look it up. The same goes for the others that come late in the list, such as
    // `PreferenceSettingCom` and `QualityCom`.
    world.AddSingleton<ResCom>();
    world.AddSingleton<LocatorCom>();
    world.AddSingleton<PathCom>();
    world.AddSingleton<Note3DCom>();
    world.AddSingleton<BoundBoxCom>();
    world.AddSingleton<RelationCom>();
    world.AddSingleton<GroupCom>();
    world.AddSingleton<ChannelBoxCom>();
    world.AddSingleton<DisplayLayerCom>();
    world.AddSingleton<ModelRangeSublineCom>();
    world.AddSingleton<IKFKControlCom>();
    world.AddSingleton<PreferenceSettingCom>();
    world.AddSingleton<MaterialCom>();
    world.AddSingleton<AICom>();
    world.AddSingleton<PropCom>();
    world.AddSingleton<AnimationCom>();
    world.AddSingleton<TimeLineCom>();
    world.AddSingleton<ModelImportCom>();
    world.AddSingleton<PreposingCom>();
    world.AddSingleton<QuadCom>();
    world.AddSingleton<ARSublineCom>();
    world.AddSingleton<EditModeCom>();
    world.AddSingleton<QualityCom>();
    world.AddSingleton<ActorDriverCom>();
    world.AddSingleton<ClothChangingCom>();
    world.AddSingleton<FaceChangingCom>();
    world.AddSingleton<WindCom>();
    world.AddSingleton<RecordCom>();
    world.AddSingleton<ShortcutKeyCom>();
    world.AddSingleton<AppreciationModeCom>();
    world.AddSingleton<Point3DCom>();
    // A service added at this end may use all those above while it is being created, and its
    // handlers run after theirs. To act on a command before another service does, it has to stand
    // above that service instead.
    world.AddSingleton<MoCapCom>();
}

// Runs after `OnCreate` has added the whole list, so a host that answers this message with
// commands finds the services in place.
void Init::OnStart() {
    pb::InitComplete ready;
    // The size is read at this moment, in the first frame, and not when the services were created.
    // `Boot` expects the screen to be set beforehand.
    ready.set_width(Screen::Get().size.x);
    ready.set_height(Screen::Get().size.y);
    ProtocalTools::SendProtocal(pb::Command::InitComplete, ready);
}

}  // namespace Kuvo3
