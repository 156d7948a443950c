/*
 * Merges staging templates into one file, opens a template together with its assets, deletes and
 * copies nodes and folders for authors, and round-trips a pose library. The merge reads all its
 * sources into one message in memory before it touches the output folder. The loader works through
 * callbacks: the template's own asset is requested first, its base assets are read from it and
 * requested next, and the last arrival sends the command that opens it. The pose test runs
 * straight through in its start step and stops at the first stage that yields nothing.
 */
#include "devtools/authoring/authoring_tools.h"

#include "animation/staging/preposing_com.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "scene/library/lab_assets_tools.h"

namespace KuvoLab {

namespace fs = std::filesystem;

// ---- The merger

PreposeMergeInspector::PreposeMergeInspector() {
    // The default list runs from prepose_cp0602_006_1 to prepose_cp0602_006_9. Without a template
    // service rootPath stays empty, which CreateNewPre refuses.
    for (int i = 1; i <= 9; ++i) mergeIdList.push_back(fmt::format("prepose_cp0602_006_{}", i));
    // The folder where the staging template service keeps the templates it writes.
    if (const Ref<PreposingCom> templates = World::Com<PreposingCom>()) rootPath = templates->rootPath;
}

void PreposeMergeInspector::CreateNewPre() {
    if (mergeIdList.empty()) return Log("请设置需要合并的模板集合");
    if (newIdStr.empty() || newNameStr.empty()) return Log("请设置新的模板Id与名称");
    // An empty folder would stand for the working folder, wherever the program was started.
    if (rootPath.empty()) return LogError("The merger has no template folder");
    pb::DIYPreposing merged;
    merged.set_pid(newIdStr);
    merged.set_pname(newNameStr);
    // Holds the base id keys already merged. When two templates carry the same key, the entry of
    // the one listed earlier stays and the later one is dropped.
    std::set<int> keys;
    for (size_t i = 0; i < mergeIdList.size(); ++i) {
        const std::string& id = mergeIdList[i];
        // An id "a" resolves to a/a.kvm under rootPath. The list can be edited, so an id whose
        // path would leave that folder ends the merge.
        const std::optional<fs::path> file = TryConfinePath(rootPath, fmt::format("{}/{}.kvm", id, id));
        if (!file) return LogError("\"{}\" names no template inside {}", id, rootPath.string());
        std::optional<pb::DIYPreposing> source = ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(*file);
        if (!source) return;
        int j = 0;
        // The source is a local copy that this pass discards, so its frames can be renamed in
        // place and moved out. The frame count restarts with each template while the list position
        // counts from 1: the third frame of the second template has i = 1 and j = 3 and becomes
        // "2_3".
        for (pb::DIYFrame& frame : *source->mutable_frames()) {
            frame.set_fname(fmt::format("{}_{}", i + 1, ++j));
            *merged.add_frames() = std::move(frame);
        }
        for (const auto& entry : source->baseids()) {
            if (keys.insert(entry.key()).second) *merged.add_baseids() = entry;
        }
    }
    // The new id serves as both folder name and file stem, so it may hold no separator. With "x/y"
    // the folder made would be x/y, but the file path would be x/y/x/y.kvm, inside a folder that
    // does not exist.
    const std::optional<fs::path> folder = TryConfinePath(rootPath, newIdStr);
    if (!folder || newIdStr.find_first_of("/\\") != std::string::npos) {
        return LogError("\"{}\" cannot name a template inside {}", newIdStr, rootPath.string());
    }
    fs::create_directories(*folder);
    if (!ProtocalTools::WriteMsgToFile(*folder / (newIdStr + ".kvm"), merged)) return;
    Log("合并完成:{}", folder->string());
}

// ---- The test loader

void PreposingTestLoader::Update() {
    if (!Kuvo3TestCom::DebugKeyPressed(Key::G)) return;
    // AddPreposingAssets is the callback here, because the base ids can be read only once the
    // template's file is available.
    LabAssetsTools::AddLabAssets(fPath, AddPreposingAssets);
}

void PreposingTestLoader::AddPreposingAssets(const std::string&, const std::string& filePath, const std::string& id) {
    const Shared<pb::DIYPreposing> preset = World::Com<PreposingCom>()->GetPre(id, filePath);
    if (!preset) return;
    // With no base ids no callback would ever run to open the template, so it is opened at once.
    if (preset->baseids().empty()) return SendLoadPreposing(filePath, id);
    struct Count {
        int requested = 0, loaded = 0;
    };
    // Shared by all the callbacks, which can outlive this call. The total is set before the first
    // request, so an asset that arrives immediately is still compared with the full number.
    const auto count = MakeShared<Count>();
    count->requested = preset->baseids_size();
    for (const auto& entry : preset->baseids()) {
        const std::string path = LabAssetsTools::GetRelativePathById(entry.value(), "", true);
        LabAssetsTools::AddLabAssets(path, [count, filePath, id](const auto&, const auto&, const auto&) {
            // With three base ids the first two arrivals only raise the count, and the third makes
            // it 3 == 3 and opens the template. The equality test keeps it from opening more than
            // once.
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

// ---- Utilities

namespace AuthoringUtils {

void DelNodes(Transform& root, const std::string& str) {
    Log("{}", root.ChildCount());
    // Matches are gathered first and destroyed after the loop, since destroying a child while
    // walking root's children could change the list under the iteration.
    std::vector<Ref<SceneObject>> doomed;
    for (const Ref<Transform>& child : root.Children()) {
        const std::string& name = child->GetObject().name;
        // An empty prefix matches every name, so it would remove all direct children.
        if (name.starts_with(str)) {
            Log("DEL : {}", name);
            doomed.emplace_back(child->GetObject());
        } else {
            Log("{}", name);
        }
    }
    for (const Ref<SceneObject>& object : doomed) object->Destroy();
}

void CopyDirectory(const fs::path& sourcePath, const fs::path& destPath) {
    const fs::path target = destPath / sourcePath.filename();
    fs::create_directories(target);
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath)) {
        if (entry.is_directory()) {
            // The recursion passes the new folder as destination, and each call appends its own
            // folder name. Copying a/b into out puts files in out/b, and the subfolder a/b/c lands
            // in out/b/c.
            CopyDirectory(entry.path(), target);
        } else {
            fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
}

void CopyFiles(const fs::path& sourcePath, const fs::path& destPath) {
    fs::create_directories(destPath);
    for (const fs::directory_entry& entry : fs::directory_iterator(sourcePath)) {
        if (!entry.is_directory()) {
            fs::copy_file(entry.path(), destPath / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }
}

void CopyFilesNDirectories(const fs::path& sourceDir, const fs::path& destDir) {
    // Goes first because it also makes destDir and handles the loose files; the loop below then
    // takes only the folders. The filesystem calls throw on failure, so an error leaves what was
    // copied up to then.
    CopyFiles(sourceDir, destDir);
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir)) {
        if (entry.is_directory()) CopyDirectory(sourceDir / entry.path().filename(), destDir);
    }
}

}  // namespace AuthoringUtils

}  // namespace KuvoLab

namespace Kuvo3::Test {

std::filesystem::path TestProtocal::LibraryFile() { return DataFolder().parent_path() / "Output" / "1.poseLib"; }

void TestProtocal::OnStart() {
    if (!target || !target1) return LogError("The pose library test needs both of its transforms");
    const pb::NodeTransform node = ProtocalTools::ArchiveLocalTransform(*target);
    Log("************** Archive **********************");
    Log("{} {} {}", node.position().x(), node.position().y(), node.position().z());
    Log("{} {} {} {}", node.rotation().x(), node.rotation().y(), node.rotation().z(), node.rotation().w());
    Log("{} {} {}", node.scale().x(), node.scale().y(), node.scale().z());
    const pb::NodeTransform nodes[] = {node};
    const pb::PoseLibItem items[] = {ProtocalTools::ArchivePoseLibItem("p_1", ProtocalTools::ArchiveFrame(nodes))};
    const pb::PoseLib written = ProtocalTools::ArchivePoseLib("l_1", items);
    // The library is written before it is read back, so that the test needs no file from elsewhere.
    if (!ProtocalTools::WriteMsgToFile(WithFolderCreated(LibraryFile()), written)) return;

    Log("************** Load Archive **********************");
    const std::optional<pb::PoseLib> library = ProtocalTools::ReadMsgFromFile<pb::PoseLib>(LibraryFile());
    if (!library) return;
    // Points into library, which must stay alive until the pose has been applied.
    const pb::PoseLibItem* item = nullptr;
    for (const auto& entry : library->list()) {
        if (entry.key() == "p_1") item = &entry.value();
    }
    Log("Lib : {}", library->name());
    if (!item) return;
    Log("item: {}", item->name());
    // The pose's first node is read by index below, so an empty list has to stop here.
    if (item->pose().nodes().empty()) return;
    ProtocalTools::SetLocalTransform(item->pose().nodes(0), *target1);
}

}  // namespace Kuvo3::Test
