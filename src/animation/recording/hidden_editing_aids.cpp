#include "animation/recording/hidden_editing_aids.h"

#include "animation/curves/anim_event.h"
#include "core/events/event_manager.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

void ShowEditingAids(bool show) {
    if (const Ref<OptModelIkCom> handles = OptModelIkCom::Get()) handles->SetActive(show);
    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->SetIsRenderObject(show);
    if (const Ref<ObjSelectCom> selection = ObjSelectCom::Get()) {
        if (show) {
            selection->SetStartOptObj();
        } else {
            selection->SetEndOptObj();
        }
    }
}

HiddenEditingAids::HiddenEditingAids() {
    ShowEditingAids(false);
    KuvoLab::EventManager::Post(AnimEvent::START_DRAG);
}

HiddenEditingAids::~HiddenEditingAids() {
    KuvoLab::EventManager::Post(AnimEvent::END_DRAG);
    ShowEditingAids(true);
}

}  // namespace Kuvo3
