/*
 * Turns the note panel's buttons into requests on the protocol queue; the note object itself is
 * never changed here. `OnCreate` binds the controls and connects their events, and both requests
 * start by looking up the selected note, so without one nothing is queued. The current camera's
 * index goes into each request, and a missing camera stops the request with an error before it is
 * queued.
 */
#include "ui/panels/objects/kuvo_note3d_view.h"

#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text_input.h"
#include "scene/cameras/archive_camera.h"
#include "scene/notes/archive_note3d.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

namespace {

/// The selected note, or none when nothing, or something other than a note, is selected.
Ref<ArchiveNote3D> SelectedNote() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? entity->GetObject().GetComponent<ArchiveNote3D>() : nullptr;
}

/// The camera whose notes the scene shows, which is the one that owns every note object shown.
int OwningCamera() {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    if (!cameras || !cameras->curArchive) throw Error("There is no current camera to own the note");
    return cameras->curArchive->cameraIndex;
}

}  // namespace

// A control can be null after binding, so each is tested before its event is connected and again
// where it is used.
void KuvoNote3DView::OnCreate() {
    Bind(editTog, "editTog");
    Bind(editOrderInput, "editOrderInput");
    Bind(editDesInput, "editDesInput");
    Bind(editSureBtn, "editSureBtn");
    Bind(deleteBtn, "deleteBtn");
    Bind(showOrHideBtn, "showOrHideBtn");
    const Ref<KuvoNote3DView> view = this;
    if (editTog) editTog->changed.Add([view](bool isOn) { view->OnEditTogValueChange(isOn); });
    if (editSureBtn) editSureBtn->clicked.Add([view] { view->OnEditSureBtnClick(); });
    if (deleteBtn) deleteBtn->clicked.Add([view] { view->OnDeleteBtnClick(); });
    if (showOrHideBtn) showOrHideBtn->clicked.Add([view] { view->OnShowOrHideBtnClick(); });
}

// The selection is tested first, so the error from `OwningCamera` can arise only with a note
// selected; the edit switch then stays on. A missing input field sends an empty text.
void KuvoNote3DView::OnEditSureBtnClick() {
    if (!SelectedNote()) return;
    pb::OperNote3D request;
    request.set_opertype(pb::OperNote3D::Edit);
    request.set_cameraindex(OwningCamera());
    request.set_title(editOrderInput ? editOrderInput->GetText() : std::string());
    request.set_des(editDesInput ? editDesInput->GetText() : std::string());
    ProtocalTools::QueueProtocal(pb::Command::OperNote3D, request);
    if (editTog) editTog->SetOn(false);
}

void KuvoNote3DView::OnDeleteBtnClick() {
    const Ref<ArchiveNote3D> note = SelectedNote();
    if (!note) return;
    pb::OperNote3D request;
    request.set_opertype(pb::OperNote3D::Del);
    request.set_cameraindex(OwningCamera());
    // The title comes from the note, not from the input field, so text typed but not confirmed has
    // no effect on which title is sent.
    request.set_title(note->title);
    ProtocalTools::QueueProtocal(pb::Command::OperNote3D, request);
}

}  // namespace KuvoLab
