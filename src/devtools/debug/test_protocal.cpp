/*
 * Carries one pose through the protocol messages and the disk in a single pass at start. The local
 * transform of `target` is nested step by step, node into frame, frame into item, item into
 * library, and unpacked in reverse for `target1`. A step that fails ends the pass early, so
 * `target1` changes only after the whole trip.
 */
#include "devtools/debug/test_protocal.h"

#include "core/bus/protocal_tools.h"
#include "messages/Resources.pb.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"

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
    // Points into `library`, so it is good only while that object lives; of two entries with the
    // key, the later would win.
    const pb::PoseLibItem* item = nullptr;
    for (const auto& entry : library->list()) {
        if (entry.key() == "p_1") item = &entry.value();
    }
    Log("Lib : {}", library->name());
    if (!item) return;
    Log("item: {}", item->name());
    // Index 0 below needs at least one node, and a pose read from disk may hold none.
    if (item->pose().nodes().empty()) return;
    ProtocalTools::SetLocalTransform(item->pose().nodes(0), *target1);
}

}  // namespace Kuvo3::Test
