/*
 * Opens a template in three steps, each started by the callback of the one before: fetch the
 * template, fetch its base assets, enter the view-only mode. The last asset to arrive triggers the
 * entry.
 */
#include "devtools/authoring/preposing_test_loader.h"

#include "animation/staging/preposing_com.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "scene/library/lab_assets_tools.h"

namespace KuvoLab {

void PreposingTestLoader::Update() {
    if (!Kuvo3TestCom::DebugKeyPressed(Key::G)) return;
    LabAssetsTools::AddLabAssets(fPath, AddPreposingAssets);
}

void PreposingTestLoader::AddPreposingAssets(const std::string&, const std::string& filePath, const std::string& id) {
    const Shared<pb::DIYPreposing> preset = World::Com<PreposingCom>()->GetPre(id, filePath);
    if (!preset) return;
    // Without base ids no callback would come to open the template, so it is opened at once.
    if (preset->baseids().empty()) return SendLoadPreposing(filePath, id);
    struct Count {
        int requested = 0, loaded = 0;
    };
    // Shared by the callbacks, which can run after this method has returned.
    const auto count = MakeShared<Count>();
    // Set in full before the first request, so a callback that runs immediately cannot match too
    // early. With three ids, the third callback opens the template.
    count->requested = preset->baseids_size();
    for (const auto& entry : preset->baseids()) {
        const std::string path = LabAssetsTools::GetRelativePathById(entry.value(), "", true);
        LabAssetsTools::AddLabAssets(path, [count, filePath, id](const auto&, const auto&, const auto&) {
            if (++count->loaded == count->requested) SendLoadPreposing(filePath, id);
        });
    }
}

void PreposingTestLoader::SendLoadPreposing(const std::string& filePath, const std::string& id) {
    pb::AppreciatePreposingOperation request;
    request.set_opertype(pb::AppreciatePreposingOperation::Enter);
    request.set_pid(id);
    request.set_path(filePath);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AppreciatePreposingOperation, request));
}

}  // namespace KuvoLab
