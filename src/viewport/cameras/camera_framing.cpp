/*
 * Collects the transforms that a camera should frame and hands them to the virtual camera that
 * does the framing. The kind of request picks one of several list builders: the selection, whole
 * kinds of object, actors, or objects by index. All of them drop inactive objects, while whole
 * kinds and actors must also be selectable and on a display layer that the main view draws. The
 * finished list goes to cameras matched by name, leaving out target cameras. Nothing is stored
 * between calls, so each one reads the selection, the layers and the objects afresh.
 */
#include "viewport/cameras/camera_framing.h"

#include "common/utils/value_mapping.h"
#include "core/world/ring.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/cameras/archive_camera.h"
#include "scene/cameras/virtual_camera.h"
#include "scene/lights/archive_light.h"
#include "scene/locators/archive_locator.h"
#include "scene/notes/archive_note3d.h"
#include "scene/paths/archive_path.h"
#include "scene/props/archive_prop.h"
#include "scene/quads/archive_quad.h"
#include "scene/scene_models/archive_scene.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3::CameraFraming {
namespace {

using Show = pb::UpdateBoxShow;
using List = std::vector<Ref<Transform>>;

/// Active, and shown: an object that a display layer or its group hides would be framed as empty space.
bool IsActive(const ArchiveBase& archive) {
    // An object without `tranInfo` counts as inactive. Its own flag is not enough, since a hidden
    // parent hides it too.
    return archive.tranInfo && archive.tranInfo->active() && archive.GetObject().IsActiveInHierarchy();
}

/// Whether the view shows that display layer.
bool IsShown(pb::SwitchDisplay::DisplayType layer) {
    // Without a main camera no layer counts as shown, so `Everything` comes out empty.
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    return view && KuvoUtils::IsComBit(static_cast<int>(view->cullingMask), layer);
}

template <class Archive>
void AddKind(List& list, ObjType type, std::optional<pb::SwitchDisplay::DisplayType> layer = std::nullopt,
             bool (*leaveOut)(Archive&) = nullptr) {
    // Both tests concern the kind as a whole and are made once, before any object is visited. A
    // kind given without a layer skips the layer test.
    if (!World::Com<ObjSelectCom>()->CanSelectObjType(type) || (layer && !IsShown(*layer))) return;
    Ring::Get().Execute<Archive>([&](Archive& archive) {
        if (IsActive(archive) && !(leaveOut && leaveOut(archive))) list.emplace_back(archive.GetTransform());
    });
}

/// Each kind only while the view draws its display layer: markers switched off for a clean picture would otherwise
/// pull the framing out to where nothing shows.
List Everything() {
    using Display = pb::SwitchDisplay;
    List list;
    AddKind<ArchiveProp>(list, ObjType::Prop, Display::Prop);
    AddKind<ArchiveActor>(list, ObjType::Actor, Display::Actor);
    AddKind<ArchiveLocator>(list, ObjType::Locator, Display::Locator);
    AddKind<ArchiveQuad>(list, ObjType::Quad, Display::Quad);
    AddKind<ArchivePath>(list, ObjType::Path, Display::Path);
    AddKind<ArchiveScene>(list, ObjType::Scene, Display::Scene);
    // A light that the view is looking along would only frame the view itself.
    AddKind<ArchiveLight>(list, ObjType::Light, Display::Light, [](ArchiveLight& light) { return light.isAlignView; });
    AddKind<ArchiveNote3D>(list, ObjType::Note3D, Display::Note3D);
    return list;
}

List Selection() {
    List list;
    // Display layers are not consulted here: an object that was selected and whose layer was then
    // switched off is still framed, provided it is active.
    for (const Shared<ObjTranInfo>& entry : World::Com<ObjSelectCom>()->selectTranList) {
        if (entry && entry->transform && entry->archiveBase && IsActive(*entry->archiveBase)) {
            list.push_back(entry->transform);
        }
    }
    return list;
}

/// A face or a hand is looked for only among the figures that the view draws.
List Actors(int index) {
    List list;
    if (!World::Com<ObjSelectCom>()->CanSelectObjType(ObjType::Actor) || !IsShown(pb::SwitchDisplay::Actor))
        return list;
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) {
        // -1 lets every active actor through, any other number only the actor that carries it.
        if (!IsActive(actor) || (index != -1 && actor.index != index)) return;
        Log("index: {} myIndex : {}", index, actor.index);
        Log("Add Box ACtor{}", actor.GetName());
        list.emplace_back(actor.GetTransform());
    });
    return list;
}

List WithIndex(int index) {
    List list;
    // Goes through the common base, so the kind of object does not matter, and neither
    // selectability nor display layers are asked about.
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        if (object.index == index && IsActive(object)) list.emplace_back(object.GetTransform());
    });
    return list;
}

}  // namespace

List GetBoxSelectList(Show::ShowType sType, int index) {
    switch (sType) {
        // `Auto` looks at the selection itself, not at the list made from it: when everything
        // selected is inactive, the result is empty and does not fall back to `Everything`.
        case Show::Auto: return World::Com<ObjSelectCom>()->selectTranList.empty() ? Everything() : Selection();
        case Show::Select: return Selection();
        case Show::All: return Everything();
        case Show::Face:
        case Show::LeftHand:
        case Show::RightHand: return Actors(index);
        case Show::SceneObject: return WithIndex(index);
        default: return {};
    }
}

void UpdateBoxSelect(Show::ShowType sType, std::string cName, int index) {
    if (cName.empty()) cName = World::Com<CameraCom>()->curVCameraId;
    // Built once, before the cameras are visited, so every match gets the same list.
    const List list = GetBoxSelectList(sType, index);
    Ring::Get().Execute<ArchiveCamera, VirtualCamera>([&](ArchiveCamera& camera, VirtualCamera& framing) {
        if (camera.GetName() == cName && !camera.isTargetCamera()) framing.UpdateCameraBoxSelect(sType, list);
    });
}

List WhatIsDrawn() {
    if (!World::Com<ObjSelectCom>()->selectTranList.empty()) return Selection();
    List list;
    AddKind<ArchiveProp>(list, ObjType::Prop, pb::SwitchDisplay::Prop);
    AddKind<ArchiveActor>(list, ObjType::Actor, pb::SwitchDisplay::Actor);
    // The fallback covers a scene whose props and actors are all inactive, hidden or not
    // selectable, where a light or a locator may still give something to frame.
    return list.empty() ? Everything() : list;
}

void FrameWhatIsDrawn() {
    const List list = WhatIsDrawn();
    const std::string& inUse = World::Com<CameraCom>()->curVCameraId;
    Ring::Get().Execute<ArchiveCamera, VirtualCamera>([&](ArchiveCamera& camera, VirtualCamera& framing) {
        if (camera.GetName() == inUse && !camera.isTargetCamera()) framing.FrameClosely(list);
    });
}

}  // namespace Kuvo3::CameraFraming
