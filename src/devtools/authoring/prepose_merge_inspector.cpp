#include "devtools/authoring/prepose_merge_inspector.h"

#include <set>

#include "animation/staging/preposing_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "devtools/authoring/authoring_names.h"
#include "messages/Operation.pb.h"
#include "platform/io/files.h"

namespace KuvoLab {

namespace fs = std::filesystem;

PreposeMergeInspector::PreposeMergeInspector() {
    for (int i = 1; i <= 9; ++i) mergeIdList.push_back(fmt::format("prepose_cp0602_006_{}", i));
    // The folder where the staging template service keeps the templates it writes.
    if (const Ref<PreposingCom> templates = World::Com<PreposingCom>()) rootPath = templates->rootPath;
}

void PreposeMergeInspector::CreateNewPre() {
    if (mergeIdList.empty()) return Log("请设置需要合并的模板集合");
    if (newIdStr.empty() || newNameStr.empty()) return Log("请设置新的模板Id与名称");
    // An empty folder would stand for the working folder, wherever the program was started.
    if (rootPath.empty()) return LogError("The merger has no template folder");
    // The ids are typed into the merger's fields: one that is no plain name, and so could lead out of the folder, or
    // that names no template, is refused on the screen before anything is written. Only a template that is there and
    // cannot be read is a fault.
    if (!AuthoringNames::TypedName(newIdStr)) return;
    pb::DIYPreposing merged;
    merged.set_pid(newIdStr);
    merged.set_pname(newNameStr);
    std::set<int> keys;
    for (size_t i = 0; i < mergeIdList.size(); ++i) {
        const std::string& id = mergeIdList[i];
        if (!AuthoringNames::TypedName(id)) return;
        const fs::path file = rootPath / id / (id + ".kvm");
        if (std::error_code unreadable; !fs::is_regular_file(file, unreadable)) {
            LogWarning("Cant Find {}", file.string());
            return EventManager::Post(UIEvent::IMMEDIATE_COMMAND, fmt::format("未找到模板 {}", id));
        }
        std::optional<pb::DIYPreposing> source = ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(file);
        if (!source) return;
        int j = 0;
        for (pb::DIYFrame& frame : *source->mutable_frames()) {
            frame.set_fname(fmt::format("{}_{}", i + 1, ++j));
            *merged.add_frames() = std::move(frame);
        }
        for (const auto& entry : source->baseids()) {
            if (keys.insert(entry.key()).second) *merged.add_baseids() = entry;
        }
    }
    const fs::path folder = rootPath / newIdStr;
    fs::create_directories(folder);
    if (!ProtocalTools::WriteMsgToFile(folder / (newIdStr + ".kvm"), merged)) return;
    Log("合并完成:{}", folder.string());
}

}  // namespace KuvoLab
