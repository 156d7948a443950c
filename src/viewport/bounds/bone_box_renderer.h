#pragma once

#include <unordered_map>

#include "core/prelude.h"

namespace platform {
class LineRenderer;
class Renderer;
}  // namespace platform

namespace Kuvo3 {

class ArchiveBase;

/// Shows an actor as the green outline of the box around its model, in place of its renderers; its bone handles stay.
/// It sits on the actor's archive object, and draws through a line on a child "BoneBoxRoot".
class BoneBoxRenderer final : public Component {
public:
    Ref<ArchiveBase> archiveBase;  ///< On the same object.
    bool ishuman = false;          ///< The archive is an actor's.
    Ref<SceneObject> boxRoot;
    Ref<Transform> m_renderRoot;  ///< The renderers below it are measured.
    bool isInit = false;
    bool isShowing = false;
    Ref<LineRenderer> lineRenderer;  ///< Seventeen points that trace the twelve edges.

    /// The box is that of the renderers below `renderRoot`. The first call also makes the line.
    void SetRenderRoot(Transform& renderRoot);
    /// Hides the actor's renderers and shows the outline, or gives each renderer back the state it had before.
    void SetIsShow(bool isShow);

private:
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;
    void Init();
    void ShowMesh();

    std::unordered_map<Ref<Renderer>, bool> hiddenRenderers_;  // With whether each was enabled.
};

/// Registers the material "line" of the outline.
void RegisterBoneBoxResources();

}  // namespace Kuvo3
