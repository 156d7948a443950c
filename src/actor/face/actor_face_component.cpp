/*
 * Puts draggable markers on a face mesh and turns their movement into morph events. `Init` builds
 * the markers and two maps that share the point numbers as keys, and the frame update then keeps
 * each marker on its vertex. Outside the authoring mode the gizmo's start event launches a
 * coroutine that follows the pointer, and its end event stops it. In the authoring mode the gizmo
 * moves the markers, and saving turns their places into vertex numbers in the shape config. `Init`
 * must come first, since it supplies the renderer and the morph that the rest relies on.
 */
#include "actor/face/actor_face_component.h"

#include "actor/rig/morph/morph_component.h"
#include "common/utils/hierarchy.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/layers.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/device/folders.h"
#include "platform/geometry/primitives.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/physics/collider.h"
#include "platform/rendering/renderer.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/locators/markers.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

constexpr std::string_view kMarkerTemplate = "Prefab/FaceCtrl/FaceCtrlPoint";
constexpr float kMarkerScale = 0.02f;
// Compared with a squared length, so it stands for a move of 0.00001 pixels. In practice only a
// resting pointer falls below it.
constexpr float kStill = 1e-10f;  // In square pixels.

// The dot is smaller than what a finger can hit, so that the markers leave the face in view.
void BuildMarker(SceneObject& root) {
    root.SetLayer(Layer::kActor);
    root.AddComponent<SphereCollider>();
    AddMarkerShape(root, "dot", MakeSphereMesh(), {0.2f, 0.7f, 1}).GetTransform().SetLocalScale(kOne * 0.3f);
}

Json ShapesToJson(const std::vector<ShapeItem>& items) {
    Json list = Json::array();
    for (const ShapeItem& item : items) list.push_back({{"name", item.name}, {"is_reverse", item.is_reverse}});
    return list;
}

// The file is built afresh from the config, so a new field of a point has to be added here or it
// will be missing from what is saved.
Json ConfigToJson(const ShapeConfig& config) {
    Json points = Json::array();
    for (const ShapePoint& point : config.points) {
        points.push_back({{"index", point.index},
                          {"meshIndex", point.meshIndex},
                          {"horizontalShapes", ShapesToJson(point.horizontalShapes)},
                          {"verticalShapes", ShapesToJson(point.verticalShapes)}});
    }
    return {{"path", config.path}, {"points", points}};
}

}  // namespace

// Has to run before the first `Init`, which makes its markers from the template of this name.
void RegisterFaceControlTemplate() { Resources::RegisterTemplate(kMarkerTemplate, BuildMarker); }

// `_morph` must not be null, though it may have no configs, in which case the face gets no
// markers. Call this once for a face, as markers from an earlier call are not removed.
void ActorFaceComponent::Init(const std::string& id, Ref<MorphComponent> _morph) {
    actId = id;
    morph = _morph;
    skinnedMeshRenderer = GetComponent<SkinnedMeshRenderer>();
    if (!morph->configs) return;
    for (const ShapePoint& point : morph->configs->points) {
        // Such a point is only reported. It still gets a marker, which `PlaceMarkers` then leaves
        // where it is.
        if (point.meshIndex < 0) LogError("The face point {} is at the vertex {}", point.index, point.meshIndex);
        const Ref<SceneObject> marker = Resources::Instantiate(kMarkerTemplate, GetTransform());
        // The name carries the point number, and `Drag` passes it on to say which point is moving.
        marker->name = std::to_string(point.index);
        marker->GetTransform().SetLocalScale(kOne * kMarkerScale);
        meshIndexDic[point.index] = point.meshIndex;
        ctrlDic[point.index] = marker->GetTransform();
    }
    // Brings the new markers in line with the current flag, which hides them unless it has been
    // switched on already.
    OnSetCtrlActive(ctrlActive);
}

// Each registration here needs its counterpart in `UnBindEvent`, with the same object and method.
void ActorFaceComponent::BindEvent() {
    EventManager::AddEventListener(SET_CTRL_ACTIVE, this, &ActorFaceComponent::OnSetCtrlActive);
    EventManager::AddEventListener(SELECT_CTRL, this, &ActorFaceComponent::OnSelectCtrl);
    EventManager::AddEventListener(SAVE_CTRL, this, &ActorFaceComponent::OnSaveCtrl);
    EventManager::AddEventListener(EDIT_CTRL, this, &ActorFaceComponent::OnSetIsEditCtrl);
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.onStartOpt.Add(this, &ActorFaceComponent::OnStartOpt);
    gizmo.onEndOpt.Add(this, &ActorFaceComponent::OnEndOpt);
}

void ActorFaceComponent::UnBindEvent() {
    EventManager::RemoveEventListener(SET_CTRL_ACTIVE, this, &ActorFaceComponent::OnSetCtrlActive);
    EventManager::RemoveEventListener(SELECT_CTRL, this, &ActorFaceComponent::OnSelectCtrl);
    EventManager::RemoveEventListener(SAVE_CTRL, this, &ActorFaceComponent::OnSaveCtrl);
    EventManager::RemoveEventListener(EDIT_CTRL, this, &ActorFaceComponent::OnSetIsEditCtrl);
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    // The gizmo may already be gone when the face is taken down, and then there is nothing to
    // detach from.
    if (!gizmo) return;
    gizmo->onStartOpt.Remove(this, &ActorFaceComponent::OnStartOpt);
    gizmo->onEndOpt.Remove(this, &ActorFaceComponent::OnEndOpt);
}

// ---- Following the face

void ActorFaceComponent::OnSetCtrlActive(bool isActive) {
    ctrlActive = isActive;
    for (const auto& [number, marker] : ctrlDic) marker->GetObject().SetActive(isActive);
    // Without this, markers that have just been shown would stay at their old places until the
    // next update.
    PlaceMarkers();
}

void ActorFaceComponent::LateUpdate() { PlaceMarkers(); }

void ActorFaceComponent::PlaceMarkers() {
    if (!ctrlActive || !skinnedMeshRenderer) return;
    const Shared<const Mesh> face = skinnedMeshRenderer->Deformed();
    if (!face) return;
    for (const auto& [number, marker] : ctrlDic) {
        // `at` relies on `Init` having filled both maps with the same numbers.
        const int vertex = meshIndexDic.at(number);
        // A marker that is being dragged or edited is left alone. Otherwise each frame would pull
        // it back to its vertex.
        const bool isHeld = marker == optTran || (isEdit && std::ranges::count(editList, number) > 0);
        // The range check covers a config that does not suit the mesh: with 4000 vertices, a point
        // at vertex 5000 keeps its place.
        if (!isHeld && vertex >= 0 && vertex < std::ssize(face->positions)) {
            marker->SetPosition(GetTransform().TransformPoint(face->positions[vertex]));
        }
    }
}

Shared<Mesh> ActorFaceComponent::GetCurMesh() const { return skinnedMeshRenderer->Bake(); }

// Distances are measured in world space, so the scale of the face counts. A result of 0 can mean
// the first vertex or that there is no deformed mesh.
int ActorFaceComponent::GetNearIndex(Vec3 pos) const {
    const Shared<const Mesh> face = skinnedMeshRenderer->Deformed();
    if (!face) return 0;
    const auto distance = [&](Vec3 vertex) { return Distance(GetTransform().TransformPoint(vertex), pos); };
    return static_cast<int>(std::ranges::min_element(face->positions, {}, distance) - face->positions.begin());
}

// ---- Dragging

bool ActorFaceComponent::CanDrag(Ref<Transform> target) const {
    // The gizmo reports whatever object it handles, so a face has to check that the target is one
    // of its own markers.
    return ctrlActive && !isEdit && std::ranges::any_of(ctrlDic, [&](const auto& row) { return row.second == target; });
}

void ActorFaceComponent::OnStartOpt(Ref<Transform> target) {
    if (!CanDrag(target)) return;
    optTran = target;
    // An earlier drag may still be running, and two loops would each post the same movement.
    dragCor.Stop();
    dragCor = StartRoutine(Drag());
}

void ActorFaceComponent::OnEndOpt(Ref<Transform> target) {
    // Clearing the marker is what ends the loop in `Drag`, and it also lets `PlaceMarkers` put the
    // marker back on its vertex.
    if (CanDrag(target)) optTran = nullptr;
}

Routine ActorFaceComponent::Drag() {
    // Read once at the start, while the marker is certain to be set.
    const MorphComponent::Names point{optTran->GetName()};
    std::optional<Vec2> oldPos;
    // Exactly one pointer may be down. Lifting it or adding a second finger ends the drag.
    while (optTran && Input::Pointers().size() == 1) {
        const Vec2 position = Input::Pointers().front().position;
        // In the first round there is no old position, so the difference is zero and the face does
        // not jump. From (100, 100) to (103, 104) it is (3, 4).
        const Vec2 delta = position - oldPos.value_or(position);
        oldPos = position;
        if (Dot(delta, delta) >= kStill) {
            const float fromUp = Angle(delta, Vec2{0, 1});
            // The angle itself has no side, so the sign is added here: negative to the right,
            // positive to the left. A move of (3, 4) gives the angle whose cosine is 0.8, negated.
            EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, true, delta.x > 0 ? -fromUp : fromUp);
            EventManager::Post(MorphComponent::UPDATE_MORPH, delta, point);
        }
        co_await NextFrame();
    }
    EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_BUTTON, false, 0);
}

// ---- Authoring

bool ActorFaceComponent::CheckPoint(int index) const {
    if (!ctrlDic.contains(index)) LogError("The face has no point {}", index);
    return ctrlDic.contains(index);
}

void ActorFaceComponent::OnSetIsEditCtrl(bool _isEdit, const std::vector<int>& points) {
    Log("是否编辑{}", _isEdit ? "True" : "False");
    if (!ctrlActive) return;
    isEdit = _isEdit;
    editList.clear();
    for (const int point : points) {
        // When the mode is being switched off the points are ignored, so the list ends up empty.
        if (isEdit && CheckPoint(point)) editList.push_back(point);
    }
    // While authoring, the markers cannot be hit by the pointer. The gizmo gets its target from
    // `OnSelectCtrl` instead.
    for (const auto& [number, marker] : ctrlDic) marker->GetComponent<Collider>()->SetEnabled(!isEdit);
    World::Com<ModelSublineCom>()->isVertexMove = isEdit;
}

void ActorFaceComponent::OnSelectCtrl(int index) {
    if (!ctrlActive) return;
    Log("OnSelectCtrl{}", index);
    if (!CheckPoint(index)) return;
    // A point selected twice is listed twice, which only makes `OnSaveCtrl` work out the same
    // vertex again.
    editList.push_back(index);
    if (!isEdit) return;
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.SetTarget(ctrlDic.at(index), {}, /*updatePos=*/true, /*isVertexMove=*/true);
    gizmo.SetOptType(pb::Move, /*isNotice=*/true);
}

void ActorFaceComponent::OnSaveCtrl() {
    if (!ctrlActive) return;
    Log("OnSaveCtrl{}", editList.size());
    // This has to come before the mode is ended, because that empties `editList` and lets the
    // markers return to their old vertices.
    for (const int point : editList) meshIndexDic[point] = GetNearIndex(ctrlDic.at(point)->Position());
    OnSetIsEditCtrl(false, {});
    World::Com<ModelSublineCom>()->SetTarget(nullptr);
    SaveToLocal();
}

void ActorFaceComponent::SaveToLocal() {
    if (!morph->configs) return;
    // A reference, so the new vertex numbers also go into the config that the morph holds, not
    // just into the file.
    ShapeConfig& config = *morph->configs;
    config.path = KuvoUtils::GetPath(GetTransform(), morph->GetTransform());
    for (ShapePoint& point : config.points) {
        if (meshIndexDic.contains(point.index)) point.meshIndex = meshIndexDic.at(point.index);
    }
    const std::filesystem::path folder = LabAssetsTools::GetRelativePathById(actId, "ch", false);
    const auto file = ConfinePath(DataFolder() / "assets", (folder / "shape_config.json").string());
    WriteFile(WithFolderCreated(file), ToText(ConfigToJson(config), 1));
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "保存成功 ");
}

}  // namespace Kuvo3
