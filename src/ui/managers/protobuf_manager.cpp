/*
 * Answers the editor's model, scene, view and history events, mostly by filling in a protobuf
 * message and queueing it under its command. Mode numbers from the panels are cast straight to the
 * message enums without a range check, so the senders must use the messages' own numbering. Saving
 * and loading share one temporary scene path and go through the scene file guard. Show/hide and
 * duplication work on the selected object and do nothing when there is none.
 */
#include "ui/managers/protobuf_manager.h"

#include <random>

#include "actor/rig/ik/ik_component.h"
#include "animation/appreciation/appreciation_mode_com.h"
#include "common/models/res_object.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "common/tools/scene_file_guard.h"
#include "common/utils/ui_metrics.h"
#include "core/bus/protocal_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "messages/Painting.pb.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/ik/full_body_ik.h"
#include "platform/runtime/clock.h"
#include "render/layers/layer_com.h"
#include "render/page_fitting/page_fitting.h"
#include "render/painting/painting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "ui/editor_keys.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/selected_target.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {
namespace {

// Joined as plain text because the file constants begin with a slash: "/data" and
// "/Tmp/TmpKuvoScene.kuvo3d" give "/data/Tmp/TmpKuvoScene.kuvo3d". The path operator `/` would
// take such a name as absolute and drop the folder.
std::string InDataFolder(std::string_view file) { return DataFolder().string() + std::string(file); }

/// Where the open painting page lies on the screen; a zero rectangle without one.
Rect OpenPageRect() {
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    if (!painting || !painting->tempPaintingMsg) return {};
    // The original size is fitted here, while the background test in `OnUpdateViewMode` compares
    // the page size; the two are separate fields of the message.
    const pb::Size& page = painting->tempPaintingMsg->originsize();
    const Screen& screen = Screen::Get();
    return ResizePagesize(ToInt(page.width()), ToInt(page.height()),
                          {static_cast<float>(screen.size.x), static_cast<float>(screen.size.y), KuvoUtils::IsPad()});
}

/// Archive numbers for scenes that have none yet. Seeded anew in every engine, so that each run numbers its scenes
/// afresh rather than repeating the last run's numbers, except on a stepped clock, where every run numbers them alike.
struct SceneIds {
    std::mt19937 generator{platform::Clock::RandomSeed()};
};

// Gives an empty reference when nothing is selected, which callers must test before use.
Ref<SceneObject> SelectedObject() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? Ref<SceneObject>(entity->GetObject()) : Ref<SceneObject>();
}

}  // namespace

void ProtobufManager::Init() { BaseManager::Init(); }

void ProtobufManager::BindEvent() {
    BaseManager::BindEvent();
    using namespace EventManager;
    AddEventListener(MODEL_EVENT::ADD_ACTOR, this, &ProtobufManager::OnClickAddActorQuick);
    AddEventListener(MainEvent::SAVE_SHOT, this, &ProtobufManager::OnClickCapture);
    AddEventListener(MODEL_EVENT::UPDATE_GIDZM, this, &ProtobufManager::OnUpdateGizmo);
    AddEventListener(MODEL_EVENT::UPDATE_COOR, this, &ProtobufManager::OnUpdateCoord);
    AddEventListener(MODEL_EVENT::UPDATE_IK, this, &ProtobufManager::OnUpdateIK);
    AddEventListener(MODEL_EVENT::UPDATE_VIEWMODE, this, &ProtobufManager::OnUpdateViewMode);
    AddEventListener(MODEL_EVENT::UPDATE_CONTROL_STYLE, this, &ProtobufManager::OnUpdateControlStyle);
    AddEventListener(ProtoEvent::SAVE_3D, this, &ProtobufManager::OnClickSaveKuvoScene);
    AddEventListener(ProtoEvent::LOAD_3D, this, &ProtobufManager::OnClickLoadKuvoScene);
    AddEventListener(MainEvent::VIEW_ANGLE, this, &ProtobufManager::OnChangeViewHis);
    AddEventListener(MainEvent::HISTORY_CONTROL, this, &ProtobufManager::OnChangeCtrlHis);
    AddEventListener(ProtoEvent::OPEN_MANGA, this, &ProtobufManager::OnOpenManga);
    AddEventListener(MODEL_EVENT::DEL_OBJ, this, &ProtobufManager::OnClickDelActor);
    AddEventListener(MODEL_EVENT::SHOW_HIDE_ACTOR, this, &ProtobufManager::OnClickShowHide);
    AddEventListener(UIEvent::SELECT_PAINTING, this, &ProtobufManager::OnSelectPainting);
    AddEventListener(MODEL_EVENT::RESET_POSE, this, &ProtobufManager::OnResetPose);
    AddEventListener(MODEL_EVENT::UPDATE_LOCK_IK, this, &ProtobufManager::OnUpdateLockIK);
    AddEventListener(ProtoEvent::CREATE_PLANE, this, &ProtobufManager::OnCreatePlane);
    AddEventListener(MODEL_EVENT::UPDATE_SKIN_MODEL, this, &ProtobufManager::OnUpdateSkinActive);
    AddEventListener(MODEL_EVENT::ON_COPY_OBJ, this, &ProtobufManager::OnClickCopyObj);
}

void ProtobufManager::OnClickAddActorQuick(const ResObject& resObject) {
    pb::AddActor request;
    request.set_id(resObject.file_name);
    // The cached file of a listed asset; a `uri` that leads out of the cache throws here and queues nothing.
    request.set_path(PathTools::GetFileCache(resObject.uri));
    request.set_postype(pb::AddActor::Center);
    // The preference is read when the command is queued, so changing it afterwards does not affect
    // an actor that is already waiting to be added.
    request.set_isautorank(PreferenceSettingCom::Values().isAutoRank);
    ProtocalTools::QueueProtocal(pb::Command::AddActor, request);
}

void ProtobufManager::OnClickCapture() {
    // The capture is a square with sides of twice the screen's width, whatever the screen's
    // height: a 1080 by 1920 screen gives 2160 by 2160.
    const int side = Screen::Get().size.x * 2;
    pb::CapturePainting request;
    request.mutable_size()->set_width(side);
    request.mutable_size()->set_height(side);
    request.set_showguides(false);
    request.set_showbgcolor(false);
    request.set_shottype(pb::CapturePainting::To2D);
    request.set_path(InDataFolder(kTmpCapturePath));
    LogTools::Log("截图保存 : " + request.path());
    // Done before the command is queued, since the capture is written later and needs its folder
    // by then.
    PathTools::CheckDirectory(request.path());
    ProtocalTools::QueueProtocal(pb::Command::CapturePainting, request);
    // The gallery is told at once, as a phone's media index expects; the file follows when the capture has run.
    Device::Get().system->ScanMedia(request.path());
}

void ProtobufManager::OnUpdateGizmo(int value) {
    pb::SetSublineOptMode request;
    request.set_mode(static_cast<pb::SublineOptMode>(value));
    ProtocalTools::QueueProtocal(pb::Command::SetSublineOptMode, request);
}

void ProtobufManager::OnUpdateCoord(int value) {
    pb::SetSublineTransformSpace request;
    request.set_space(static_cast<pb::SetSublineTransformSpace::TransformSpace>(value));
    ProtocalTools::QueueProtocal(pb::Command::SetSublineTransformSpace, request);
}

void ProtobufManager::OnUpdateIK(int value) {
    pb::SetBoneShowMode request;
    request.set_mode(static_cast<pb::SetBoneShowMode::BoneShowMode>(value));
    ProtocalTools::QueueProtocal(pb::Command::SetBoneShowMode, request);
}

void ProtobufManager::OnUpdateViewMode(pb::SetViewMode::ViewMode m) {
    mode = m;
    pb::SetViewMode request;
    request.set_mode(m);
    // Calling the mutable accessors is enough to create both parts, so the message carries them in
    // every mode. A mode that fills in neither sends zeros instead of leaving the fields unset.
    request.mutable_mixedstartpos();
    request.mutable_mixedviewsize();
    if (const Ref<TestHarness> harness = FindEditorPanel<TestHarness>()) harness->forcusMode = false;
    const Rect page = OpenPageRect();
    // Camera mode sends the open page's rectangle on the screen. Without an open page the
    // rectangle is zero, and so are the start and the size.
    if (m == pb::SetViewMode::Camera) {
        request.mutable_mixedstartpos()->set_x(page.x);
        request.mutable_mixedstartpos()->set_y(page.y);
        request.mutable_mixedviewsize()->set_width(page.width);
        request.mutable_mixedviewsize()->set_height(page.height);
    } else if (m == pb::SetViewMode::Default) {
        // The start stays at (0, 0), so the default view covers the whole screen, for example 1080
        // by 1920.
        request.mutable_mixedviewsize()->set_width(Screen::Get().size.x);
        request.mutable_mixedviewsize()->set_height(Screen::Get().size.y);
    }
    ProtocalTools::QueueProtocal(pb::Command::SetViewMode, request);
    // This event is posted at once, while the view mode command is still waiting in the queue.
    // Camera mode leaves the gizmo's state as it was.
    if (m != pb::SetViewMode::Camera) EventManager::Post(LayerEvent::SHOW_SCENE_GIZMO, true);

    // A preset on show whose page fills the screen exactly has no background to show around it.
    const Ref<AppreciationModeCom> appreciation = World::Com<AppreciationModeCom>();
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    if (appreciation && appreciation->isAppreciationPreMode && painting && painting->tempPaintingMsg) {
        const pb::Size& page = painting->tempPaintingMsg->pagesize();
        // Both sides must match exactly: a 1080 by 1920 page on a screen of that size hides the
        // background, and a page one pixel narrower leaves it alone. This method never switches
        // the background on again.
        if (page.width() == Screen::Get().size.x && page.height() == Screen::Get().size.y) {
            LayerCom::Get()->SetBgActive(false);
        }
    }
}

void ProtobufManager::OnUpdateControlStyle(int value) {
    pb::OptSublineControllerStyle request;
    // The message serves several operations, so its type has to say that a style is being set.
    request.set_otype(pb::OptSublineControllerStyle::SetData);
    request.set_style(static_cast<pb::OptSublineControllerStyle::ControllerStyle>(value));
    ProtocalTools::QueueProtocal(pb::Command::OptSublineControllerStyle, request);
}

void ProtobufManager::OnClickSaveKuvoScene() {
    pb::SaveKuvoScene request;
    request.set_path(InDataFolder(kTmpScenePath));
    request.set_archiveuuid("");
    // A refused path ends the save here, before a folder is made or a command is queued.
    if (!SceneFileGuard::MayWrite(request.path())) return;
    // The scene is written whole into its folder, which a new data folder lacks.
    PathTools::CheckDirectory(request.path());
    ProtocalTools::QueueProtocal(pb::Command::SaveKuvoScene, request);
}

void ProtobufManager::OnClickLoadKuvoScene() {
    const std::string path = InDataFolder(kTmpScenePath);
    pb::LoadKuvoScene request;
    // A number from 1 to 9999, both included, is drawn on every load, even when the stored one
    // replaces it below. Moving the draw into a branch would change which numbers later loads get
    // on a stepped clock.
    request.set_archiveuuid(std::to_string(std::uniform_int_distribution(1, 9999)(EngineLocal<SceneIds>().generator)));
    if (std::filesystem::is_regular_file(path)) {
        LogTools::Log("KuvoTestCom Load Exist Archive : " + path);
        // The file is read here just for its archive number, so that a saved scene keeps its
        // identity when it is loaded again. If the read fails, the drawn number stays and the user
        // gets a tip.
        if (pb::KuvoScene stored; SceneFileGuard::Read(path, stored)) {
            request.set_archiveuuid(stored.archiveuuid());
        } else {
            EventManager::Tips(fmt::format("场景文件无法读取：{}", std::filesystem::path(path).filename().string()));
        }
        // Set for any existing file. With no file the path stays unset and the request carries
        // just the drawn number.
        request.set_path(path);
    }
    ProtocalTools::QueueProtocal(pb::Command::LoadKuvoScene, request);
    EventManager::Post(LayerEvent::SHOW_SCENE_GIZMO, true);
}

// Camera moves have a history of their own, apart from the one `OnChangeCtrlHis` steps through.
// Zero undoes and any other value redoes.
void ProtobufManager::OnChangeViewHis(int value) {
    if (value != 0) {
        OperStackCom::Get()->RedoCamera();
    } else {
        OperStackCom::Get()->UndoCamera();
    }
}

void ProtobufManager::OnChangeCtrlHis(int value) {
    if (value != 0) {
        OperStackCom::Get()->Redo();
    } else {
        OperStackCom::Get()->Undo();
    }
}

void ProtobufManager::OnOpenManga() {}

void ProtobufManager::OnClickDelActor() {
    LogTools::Log("Del Object");
    pb::DelObject request;
    // Object 0 is the current selection.
    request.set_object(0);
    ProtocalTools::QueueProtocal(pb::Command::DelObject, request);
}

void ProtobufManager::OnClickShowHide() {
    const Ref<SceneObject> object = SelectedObject();
    if (!object) return;
    object->SetActive(!object->IsActive());
    // The state is read again after the toggle, so an object that has just been shown stops here.
    // One that has just been hidden goes on, and the IK and guide-line tools let go of it so that
    // they do not keep working on something invisible.
    if (object->IsActive()) return;
    OptModelIkCom::Get()->SetTarget(nullptr);
    ModelSublineCom::Get()->SetTarget(nullptr, {}, true, false);
}

void ProtobufManager::OnSelectPainting(int index) { LogTools::Log("选择作品" + std::to_string(index)); }

void ProtobufManager::OnResetPose() { OptModelIkCom::Get()->ResetPose(); }

void ProtobufManager::OnUpdateLockIK(bool isLock) { OptModelIkCom::Get()->SetIKLockStatus(isLock); }

void ProtobufManager::OnCreatePlane() { AssetsCom::Get()->AddEmptyPlane(); }

void ProtobufManager::OnUpdateSkinActive(bool isShow) { OptModelIkCom::Get()->OnUpdateSkinActive(isShow); }

// Duplicates the selected actor by archiving it, adding a new actor with the same id and unpacking
// the archive into that. The selection is looked up once, at the start; the later steps use the
// returned entity.
void ProtobufManager::OnClickCopyObj() {
    const Ref<SceneObject> object = SelectedObject();
    if (!object) return;
    const Ref<ArchiveActor> actor = object->GetComponent<ArchiveActor>();
    // Objects without an archive component, and archive nodes of another type, are left alone
    // without a message.
    if (!actor || actor->GetNodeType() != pb::Actor) return;
    const pb::ArchiveNode node = actor->Archive();
    const Ref<IKComponent> rig = actor->Rig();
    // The pelvis position is read before the copy is made and carried over separately from the
    // archive. It stays empty when the source has no rig or no pelvis, and the copy then keeps its
    // own position.
    const std::optional<Vec3> pelvis = rig && rig->bipedReferences.pelvis
                                           ? std::make_optional(rig->bipedReferences.pelvis->LocalPosition())
                                           : std::nullopt;

    const Ref<GoEntity> entity = AssetsCom::Get()->AddActor(node.id(), -1);
    if (!entity) return;
    const Ref<ArchiveActor> copy = entity->GetObject().GetComponent<ArchiveActor>();
    if (!copy) return;
    const Ref<IKComponent> copyRig = copy->Rig();
    if (pelvis && copyRig && copyRig->bipedReferences.pelvis)
        copyRig->bipedReferences.pelvis->SetLocalPosition(*pelvis);
    // Comes after the pelvis is placed, so where the archive sets the same thing, the archive's
    // value is the one that stands.
    copy->Unpack(node);
    // Full-body IK is enabled only once the pelvis and the archive are in place, so this step
    // should stay after both. A copy without a rig or a solver skips it.
    if (copyRig && copyRig->fik) copyRig->fik->SetEnabled(true);
    // The new actor is selected, so the actions that follow apply to the copy and not to the
    // source.
    InputCom::Get()->SelectTargetObject(entity, true, true, true);
}

}  // namespace KuvoLab
