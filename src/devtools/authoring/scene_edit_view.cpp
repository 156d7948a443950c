/*
 * Saves the open scene in two forms and empties it on request. Both saves read the same two fields
 * and refuse the same input, but the scene template leaves as a queued operation while the colour
 * preset is saved by a direct call to LightCom. Clearing works on the ring's objects directly and
 * reports when it is done.
 */
#include "devtools/authoring/scene_edit_view.h"

#include "animation/timeline/time_line_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "devtools/authoring/authoring_names.h"
#include "messages/Operation.pb.h"
#include "platform/canvas/button.h"
#include "platform/canvas/text_input.h"
#include "scene/archive/archive_base.h"
#include "scene/lights/light_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"

namespace KuvoLab {

void SceneEditView::Init() {
    BindRequired(preIdInput, "preIdInput");
    BindRequired(preNameInput, "preNameInput");
    BindRequired(saveSceneBtn, "buttons/saveSceneBtn");
    BindRequired(saveSkBtn, "buttons/saveSkBtn");
    BindRequired(clearBtn, "buttons/clearBtn");
    const Ref<SceneEditView> view = this;
    saveSceneBtn->clicked.Add([view] { view->OnSaveScene(); });
    saveSkBtn->clicked.Add([view] { view->OnSaveSk(); });
    clearBtn->clicked.Add([view] { view->OnClear(); });
}

void SceneEditView::OnSaveScene() {
    const std::string name = preNameInput->GetText();
    // The raw text is tested because the id is never empty once its prefix is in front.
    if (preIdInput->GetText().empty() || name.empty()) return;
    const std::optional<std::string> id = AuthoringNames::TypedName("scene_" + preIdInput->GetText());
    if (!id) return;
    pb::PreposingOperation request;
    request.set_opertype(pb::PreposingOperation::SaveScene);
    request.set_pid(*id);
    request.set_optstr(name);
    ProtocalTools::QueueProtocal(pb::Command::PreposingOperation, request);
}

void SceneEditView::OnSaveSk() {
    const std::string name = preNameInput->GetText();
    if (preIdInput->GetText().empty() || name.empty()) return;
    const std::optional<std::string> id = AuthoringNames::TypedName("globalcolor_" + preIdInput->GetText());
    if (!id) return;
    World::Com<LightCom>()->SaveGloalColor(*id, name);
}

void SceneEditView::OnClear() {
    // The view and the selection are moved away before the objects they may refer to are removed.
    World::Com<CameraCom>()->ChangeToView("c_0");
    World::Com<InputCom>()->UnSelectTargetObject(true);
    // Candidates are gathered first and removed afterwards, so nothing is removed during the walk
    // over the ring's objects.
    std::vector<Ref<ArchiveBase>> removed;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        if (object->nodeType == pb::Camera && object->GetObject().name == "c_0") continue;
        removed.push_back(object);
    }
    for (const Ref<ArchiveBase>& object : removed) {
        // Skips an entry that is already gone when its turn comes.
        if (!object) continue;
        // The timeline is told first, while the index still belongs to an object.
        World::Com<TimeLineCom>()->CheckDeleteObject(object->index);
        Ring::Get().RemoveGoEntity(object->index, true);
    }
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "场景清除成功 ");
}

}  // namespace KuvoLab
