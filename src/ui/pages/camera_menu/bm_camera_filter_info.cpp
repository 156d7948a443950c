// The filter page: the filter switch and the seven families in one row, the filters of the family chosen in the next.

#include "common/tools/filter_tools.h"
#include "scene/cameras/archive_camera.h"
#include "ui/pages/camera_menu/camera_pages.h"

namespace KuvoLab {

namespace {

using namespace CameraRows;

}  // namespace

// The page works in three steps, one event each: the root click fills row 3 with the switch and
// the families, a family click fills row 4 with its filters, and a filter click sends the edit.
// None of the handlers passes anything on but the button's key, and each asks for the current
// camera again.
BMCameraFilterInfo::BMCameraFilterInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMCameraFilterInfo::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMCameraFilterInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(blackEvtKey), this, &BMCameraFilterInfo::BlackBtnClick);
}

void BMCameraFilterInfo::OnRootBtnClick(bool on, const std::any& label) {
    RemoveRow(3);
    if (!on) return;
    const Ref<ArchiveCamera> camera = Current();
    if (!camera) return;
    TappedFeedback(Text(label));
    const pb::CameraNode& node = camera->cameraNode();
    std::vector<ButtonParams> row{Toggle("滤镜开关", node.filterison(), subEvtKey, std::string("滤镜开关"))};
    std::optional<std::string> chosen;
    // A family counts as in use when its key occurs anywhere in the stored path, whereas row 4
    // compares a filter's key with the whole path.
    for (const FilterTile& category : FilterTools::GetFilterTitle()) {
        const bool holds = node.filterpath().find(category.key) != std::string::npos;
        if (holds) chosen = category.key;
        row.push_back(Toggle(category.title, holds, subEvtKey, category.key, ButtonType::ExtendToggle));
    }
    // Row 3 goes in before the click is posted, because the handler of that click fills the row
    // below it.
    AddRow(3, std::move(row));
    // The family of the filter in use opens at once; the last of them, should its path name several.
    if (chosen) EventManager::Post(Clicks(subEvtKey), true, std::any(*chosen));
}

void BMCameraFilterInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    const Ref<ArchiveCamera> camera = Current();
    if (!camera) return;
    // The switch shares its event with the families and is told apart by its label. It returns
    // before the rows are touched, so switching the filter on or off leaves the open family as it
    // is.
    if (label == "滤镜开关") {
        pb::EditCameraNode edit = NodeEdit(pb::EditCameraNode::SetFilterIsOn);
        edit.set_optbool(on);
        SendNode(edit);
        return;
    }
    RemoveRow(4);
    if (!on) return;
    TappedFeedback(label);
    const std::string& path = camera->cameraNode().filterpath();
    std::vector<ButtonParams> row;
    // A family without a filter list gives an empty row.
    for (const FilterTile& filter :
         FilterTools::GetFilterNameList({label, label}).value_or(std::vector<FilterTile>{})) {
        row.push_back(Toggle(filter.title, path == filter.key, blackEvtKey, filter.key, ButtonType::GroupToggle));
    }
    AddRow(4, std::move(row));
}

// The button state is ignored, so a click sends the filter's key whether it turned the button on
// or off.
void BMCameraFilterInfo::BlackBtnClick(bool, const std::any& key) {
    const std::string filter = Text(key);
    Log("BlackBtnClick:{}", filter);
    if (!Current()) return;
    pb::EditCameraNode edit = NodeEdit(pb::EditCameraNode::SetFilter);
    edit.set_optstr(filter);
    SendNode(edit);
}

}  // namespace KuvoLab
