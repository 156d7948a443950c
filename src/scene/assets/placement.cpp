/*
 * Selects a newly made object and shows its box, each only if its preference is on. With
 * isAlignGrid set, this waits in a callback given to StartGrabObj; otherwise it happens at once.
 */
#include "scene/assets/placement.h"

#include "core/preferences/preference_setting_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

void PresentNewObject(Ref<GoEntity> entity) {
    // The object may have been removed between the grab's start and its callback.
    if (!entity) return;
    if (PreferenceSettingCom::Values().isAutoSelect)
        World::Com<InputCom>()->SelectTargetObject(entity, true, true, true);
    if (PreferenceSettingCom::isAutoBoxByC0()) {
        World::Com<ObjSelectCom>()->UpdateBoxSelect(pb::UpdateBoxShow::SceneObject, "", entity->id);
    }
}

void PlaceNewObject(Ref<GoEntity> entity) {
    if (!PreferenceSettingCom::Values().isAlignGrid) return PresentNewObject(entity);
    World::Com<InputCom>()->StartGrabObj(entity->GetTransform(), [entity] { PresentNewObject(entity); });
}

}  // namespace Kuvo3
