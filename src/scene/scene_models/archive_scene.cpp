#include "scene/scene_models/archive_scene.h"

#include "core/not_built.h"

namespace Kuvo3 {

std::optional<pb::SceneNode> ArchiveScene::GetSceneNode() const {
    NotBuilt("ArchiveScene::GetSceneNode");
    return {};
}

void ArchiveScene::SelectChild(int, bool) { NotBuilt("ArchiveScene::SelectChild"); }

void ArchiveScene::SetChildActive(int, bool) { NotBuilt("ArchiveScene::SetChildActive"); }

void ArchiveScene::SetChildLock(int, bool) { NotBuilt("ArchiveScene::SetChildLock"); }

void ArchiveScene::DeleteChild(int) { NotBuilt("ArchiveScene::DeleteChild"); }

void ArchiveScene::RemoveScene() { NotBuilt("ArchiveScene::RemoveScene"); }

}  // namespace Kuvo3
