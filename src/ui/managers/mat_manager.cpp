#include "ui/managers/mat_manager.h"

#include "actor/asset/kuvo_asset.h"
#include "common/models/kuvo_assets.h"
#include "common/models/res_object.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

void MatManager::BindEvent() {
    EventManager::AddEventListener(MODEL_EVENT::ADD_MAT, this, &MatManager::OnAddMat);
    EventManager::AddEventListener(MODEL_EVENT::CHANGE_SKY, this, &MatManager::OnChangeSky);
}

void MatManager::OnAddMat(const ResObject& obj) {
    // Throws for a `uri` that leads out of the cache; the bus logs it.
    const std::string path = PathTools::GetFileCache(obj.uri);
    LogTools::Log(fmt::format("添加模型{}", path));
    const KuvoMat mat{KuvoAsset::LoadFromFile(path)};
    (void)mat;  // The record is all that a material package gives so far.
}

}  // namespace KuvoLab
