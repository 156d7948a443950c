#include "scene/archive/archive_com.h"

#include "core/not_built.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

void ArchiveCom::OnCreate() {
    Listen(pb::Command::SceneSnapshot, &ArchiveCom::SceneSnapshot);
    Listen(pb::Command::GetArchiveNodeList, &ArchiveCom::OnGetArchiveNodeList);
    Listen(pb::Command::GetCurSelectArchiveNodes, &ArchiveCom::OnGetCurSelectArchiveNodes);
    Listen(pb::Command::ChangeName, &ArchiveCom::OnChangeName);
}

int ArchiveCom::AddBaseIndex() {
    Log("baseIndex : {}", ++baseIndex);
    return baseIndex;
}

Ref<GoEntity> ArchiveCom::CreateArchiveNode(const pb::ArchiveNode&, Ref<Transform>, Ref<ArchivePrefab>) {
    NotBuilt("ArchiveCom::CreateArchiveNode");
    return {};
}

void ArchiveCom::AfterRebuild(std::function<void()>) { NotBuilt("ArchiveCom::AfterRebuild"); }

void ArchiveCom::LoadFliter(const pb::KuvoFilter&) { NotBuilt("ArchiveCom::LoadFliter"); }

}  // namespace Kuvo3
