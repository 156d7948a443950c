/*
 * Keeps the scene object of a note in step with its stored record and with the viewer. Data
 * arrives through Unpack or straight through UnpackExt, and leaves through Archive, which wraps
 * the same extension in a node. Once a frame the object is turned to the main camera and its label
 * is given the present title. The title also decides visibility, since it is looked up among the
 * current camera's notes.
 */
#include "scene/notes/archive_note3d.h"

#include "animation/appreciation/appreciation_mode_com.h"
#include "core/bus/protocal_tools.h"
#include "messages/ordered_map.h"
#include "platform/assets/resources.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/cameras/archive_camera.h"
#include "scene/locators/markers.h"
#include "scene/notes/note_label.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/ext_transform.h"

namespace Kuvo3 {

using ProtocalTools::StructToVector3;
using ProtocalTools::Vector3ToStruct;

void RegisterNoteTemplate() { Resources::RegisterTemplate("kuvo3/note3d/note3d", NoteLabel::Build); }

ArchiveNote3D::ArchiveNote3D() {
    nodeType = pb::Note3D;
    isHideInOverview = true;
}

void ArchiveNote3D::OnCreate() {
    GetObject().name = "Note3D";
    label = GetComponent<NoteLabel>();
}

void ArchiveNote3D::LateUpdate() {
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (!view) return;
    // The marker turns first, because its children turn with it; the label then sets their world
    // rotation outright.
    FaceViewer(GetTransform(), view->GetTransform().Position());
    if (label) label->Show(title, view->GetTransform().Rotation());
}

pb::ArchiveNode ArchiveNote3D::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::Note3D);
    node.set_name(GetName());
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());
    node.mutable_ext()->PackFrom(ArchiveNoteExt(1));
    return node;
}

void ArchiveNote3D::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    Log("读取到3D注解 : {} ==> {}", node.name(), GetName());
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    // The extension comes last: its world position replaces the one that the node's local
    // transform has just set.
    if (const auto ext = ExtensionOf<pb::Note3DExt>(node)) UnpackExt(*ext);
}

void ArchiveNote3D::OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any&) {
    // Only a moved transform is put back here; other commands leave the note as it is.
    if (optKey == pb::Command::UpdateTran) ProtocalTools::SetLocalTransform(node.root(), GetTransform());
}

// The view's rotation is stored as Euler angles, which UnpackExt turns back into a quaternion.
pb::Note3DExt ArchiveNote3D::ArchiveNoteExt(int camIndex) const {
    pb::Note3DExt ext;
    ext.set_title(title);
    ext.set_text(text);
    *ext.mutable_camerapos() = Vector3ToStruct(cameraPos);
    *ext.mutable_cameradir() = Vector3ToStruct(camRotation.EulerAngles());
    *ext.mutable_selfpos() = Vector3ToStruct(GetTransform().Position());
    *ext.mutable_targetpos() = Vector3ToStruct(targetPos);
    ext.set_cameraindex(camIndex);
    return ext;
}

void ArchiveNote3D::UnpackExt(const pb::Note3DExt& ext) {
    GetTransform().SetPosition(StructToVector3(ext.selfpos()));
    cameraPos = StructToVector3(ext.camerapos());
    camRotation = Quat::Euler(StructToVector3(ext.cameradir()));
    targetPos = StructToVector3(ext.targetpos());
    EditInfo(ext.title(), ext.text());
}

void ArchiveNote3D::EditInfo(const std::string& newTitle, const std::string& des) {
    if (!newTitle.empty()) title = newTitle;
    // Unlike the title, an empty text is taken over, so a description can be cleared.
    text = des;
}

void ArchiveNote3D::ClearNote() {
    title.clear();
    text.clear();
}

void ArchiveNote3D::Create() {
    const Ref<ArchiveCamera> camera = World::Com<CameraCom>()->curArchive;
    // Without a current camera the note goes to the world's origin.
    targetPos = camera ? camera->tPos : kZero;
    GetTransform().SetPosition(targetPos);
}

void ArchiveNote3D::Delete() {
    RemoveFromScene();
    World::Com<ArchiveCom>()->SceneSnapshot();
}

void ArchiveNote3D::Select() {
    if (!World::Com<AppreciationModeCom>()->isAppreciationPreMode) ExtTransform::SetHighlightShow(GetTransform());
}

bool ArchiveNote3D::CanShow() const {
    const Ref<ArchiveCamera> camera = World::Com<CameraCom>()->curArchive;
    // The title is matched against the camera's present notes, so a pooled object whose title is
    // not among them stays hidden.
    return camera && camera->cameraNode().isshow3dtext() && MapFind(camera->cameraNode().notes(), title);
}

}  // namespace Kuvo3
