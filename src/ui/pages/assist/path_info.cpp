// The path page: create motion paths, add, edit and take back their points, and choose one from the scene's list;
// and the top menu's row for the selected path.

#include "common/timers/global_time_com.h"
#include "common/utils/names.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "scene/archive/archive_base.h"
#include "scene/paths/archive_path.h"
#include "scene/paths/path_com.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
using Page = BMPathInfo;

namespace {

// Gives null when nothing is selected or when the selected object has no ArchiveBase, so callers
// have to check.
Ref<ArchiveBase> SelectedObject() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? entity->GetObject().GetComponent<ArchiveBase>() : nullptr;
}

}  // namespace

BMPathInfo::BMPathInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &Page::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subKey), this, &Page::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(menuKey), this, &Page::OnMenuBtnClick);
}

// The on state goes out with every operation; Select, Create and Rollback leave it at its default,
// false.
void BMPathInfo::SendPath(pb::OperPath::OperType type, int index, bool on) {
    pb::OperPath path;
    path.set_opertype(type);
    path.set_index(index);
    path.set_optbool(on);
    Queue(pb::Command::OperPath, path);
}

// Rebuilds both rows from the current state, which is why the create timer calls it too. The
// buttons of row 3 box the path's index as a number and those of row 2 box a text, and
// OnSubBtnClick tells them apart by that type. With no paths in the scene, row 3 is not added.
void BMPathInfo::OnRootBtnClick(bool isOn, const std::any&) {
    Remove(2);
    if (!isOn) return;
    std::vector<ButtonParams> paths;
    Ring::Get().Execute<ArchivePath>([&](ArchivePath& path) {
        paths.push_back(Button(KuvoStringUtils::GetArchiveNodeName(path), GroupToggle2,
                               OnOff(path.index == curSelectIndex), subKey, path.index,
                               &ButtonDefines::buttonViewSmallFont2));
    });
    const ButtonViews* small = &ButtonDefines::buttonViewSmallFont2;
    // Some captions contain a line break to fit the button, so each button carries a plain text
    // for OnSubBtnClick to compare.
    Add(2, std::vector<ButtonParams>{
               Button("新建路径", SingleButton, ButtonState::UnSelected, subKey, std::string("新建路径")),
               Button("新建\n路径点", GroupToggle, OnOff(isAddPoint), subKey, std::string("新建路径点"), small),
               Button("编辑\n路径点", GroupToggle, ButtonState::UnSelected, subKey, std::string("编辑路径点"), small),
               Button("回退\n路径点", SingleButton, ButtonState::UnSelected, subKey, std::string("回退路径点"), small),
           });
    if (!paths.empty()) Add(3, std::move(paths));
}

void BMPathInfo::OnSubBtnClick(bool isOn, const std::any& parameter) {
    if (const auto* index = std::any_cast<int>(&parameter)) {
        // Whatever the toggle did, the tapped path is the chosen one.
        curSelectIndex = *index;
        SendPath(pb::OperPath::Select, curSelectIndex);
        return;
    }
    const std::string name = Text(parameter);
    if (name == "新建路径") {
        SendPath(pb::OperPath::Create, curSelectIndex);
        // The create command is only queued and returns no index. The delayed call fetches the new
        // path's index from PathCom, then rebuilds the rows so that the path shows as chosen;
        // without a PathCom the earlier choice stays. Capturing "this" relies on the page living
        // as long as the editor.
        GlobalTimeCom::RunOnce(std::string(kCreateTimer), 50, [this] {
            isAddPoint = true;
            if (const Ref<PathCom> paths = World::Com<PathCom>()) curSelectIndex = paths->createIndex;
            OnRootBtnClick(true, {});
        });
    } else if (name == "新建路径点") {
        isAddPoint = isOn;
        SendPath(pb::OperPath::SetAddPoint, curSelectIndex, isOn);
    } else if (name == "编辑路径点") {
        SendPath(pb::OperPath::SetEdit, curSelectIndex, isOn);
    } else if (name == "回退路径点") {
        SendPath(pb::OperPath::Rollback, curSelectIndex);
    }
}

void BMPathInfo::OnMenuBtnClick(bool isOn, const std::any& label) {
    // The top menu builds this row for the selected path, so the row acts on that one, not on a path chosen earlier
    // from the list.
    const Ref<ArchiveBase> selected = SelectedObject();
    // With path 12 selected and 7 kept from the list, 12 wins; with nothing selected, 7 stays.
    if (selected && (selected->nodeType == pb::Path || curSelectIndex == 0)) curSelectIndex = selected->index;
    // Index 0 stands for no path, so no command may go out with it.
    if (curSelectIndex == 0) return;
    const std::string name = Text(label);
    if (name == "删除") {
        pb::DelObject del;
        del.set_object(curSelectIndex);
        Queue(pb::Command::DelObject, del);
    } else if (name == "添加节点") {
        // Adding points is switched by two separate buttons here, so the state sent is fixed by
        // the label and does not come from the toggle.
        SendPath(pb::OperPath::SetAddPoint, curSelectIndex, true);
    } else if (name == "添加完成") {
        SendPath(pb::OperPath::SetAddPoint, curSelectIndex, false);
    } else if (name == "回退节点") {
        SendPath(pb::OperPath::Rollback, curSelectIndex);
    } else if (name == "编辑路径") {
        SendPath(pb::OperPath::SetEdit, curSelectIndex, isOn);
    }
}

}  // namespace KuvoLab
