#pragma once

#include <string>
#include <vector>

#include "core/events/event_key.h"
#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace platform {
class Mesh;
class SkinnedMeshRenderer;
}  // namespace platform

namespace KuvoLab {
class MorphComponent;
}

namespace Kuvo3 {

/// The control points of an actor's face, on the object of its mesh. Each is a marker that follows one vertex, and
/// dragging it moves the blend shapes that the actor's `ShapeConfig` lists for it. In the authoring mode the gizmo
/// moves markers to other vertices instead.
class ActorFaceComponent final : public Component {
public:
    // The events that it hears while it is bound.
    static constexpr EventKey<bool> SET_CTRL_ACTIVE{"SET_CTRL_ACTIVE"};
    static constexpr EventKey<bool, std::vector<int>> EDIT_CTRL{"EDIT_CTRL"};
    static constexpr EventKey<int> SELECT_CTRL{"SELECT_CTRL"};
    static constexpr EventKey<> SAVE_CTRL{"SAVE_CTRL"};

    bool ctrlActive = false;    ///< The markers are shown. While they are not, nothing else has any effect.
    bool isEdit = false;        ///< The authoring mode is on.
    std::vector<int> editList;  ///< The points that are being moved in it.

    // By point number.
    OrderedMap<int, Ref<Transform>> ctrlDic;
    OrderedMap<int, int> meshIndexDic;

    /// Makes the markers, hidden.
    void Init(const std::string& id, Ref<MorphComponent> _morph);
    void BindEvent();
    void UnBindEvent();

    void OnSetCtrlActive(bool isActive);
    void OnStartOpt(Ref<Transform> target);
    void OnEndOpt(Ref<Transform> target);

    // ---- Authoring. A number that is no point is logged and skipped.

    void OnSetIsEditCtrl(bool _isEdit, const std::vector<int>& points);
    /// Adds the point to `editList`, and puts the gizmo on it.
    void OnSelectCtrl(int index);
    /// Ties each edited point to the vertex nearest its marker, ends the mode and saves.
    void OnSaveCtrl();
    /// Writes "shape_config.json" into the actor's folder under "assets" in the data folder.
    void SaveToLocal();

    /// The vertex nearest to a world position, the lowest of several; 0 for an empty mesh.
    int GetNearIndex(Vec3 pos) const;
    /// A copy of the face as it is now.
    Shared<Mesh> GetCurMesh() const;

private:
    void LateUpdate() override;
    void PlaceMarkers();
    bool CanDrag(Ref<Transform> target) const;
    bool CheckPoint(int index) const;
    Routine Drag();

    std::string actId;
    Ref<SkinnedMeshRenderer> skinnedMeshRenderer;
    Ref<MorphComponent> morph;
    Ref<Transform> optTran;  // The marker that is being dragged.
    RoutineHandle dragCor;
};

void RegisterFaceControlTemplate();

}  // namespace Kuvo3
