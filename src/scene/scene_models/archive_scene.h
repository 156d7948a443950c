#pragma once

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// One part of a scene model.
class SceneChild final : public Component {
public:
    int childIndex = 0;
    Shared<pb::TranInfo> tranInfo;  ///< Its visibility and lock.
};

/// A model of scenery, whose parts are numbered.
class ArchiveScene final : public ArchiveBase {
public:
    OrderedMap<int, Ref<SceneChild>> sceneChilds;
    int bingActorIndexByPose = 0;  ///< The actor whose pose placed it, or 0.

    /// The tree of its parts; nothing when it has none.
    std::optional<pb::SceneNode> GetSceneNode() const;

    void SelectChild(int childIndex, bool select);
    void SetChildActive(int childIndex, bool active);
    void SetChildLock(int childIndex, bool lock);
    void DeleteChild(int childIndex);
    /// Removes it from the scene, but not the objects that were placed inside.
    void RemoveScene();
};

}  // namespace Kuvo3
