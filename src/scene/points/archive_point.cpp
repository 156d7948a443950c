/*
 * Keeps a point's recorded animations in two parallel forms and plays them on the objects they
 * belong to. The messages in pointData are what gets archived, and bindingAnimDatas holds the
 * clips decoded from them, slot for slot; whatever adds, removes or replaces an entry in one has
 * to do so in the other. Objects are not stored but found through their origin index each time a
 * record is decoded. Playback advances playTime frame by frame and samples every clip against it,
 * and its end may reverse the direction or load further content.
 */
#include "scene/points/archive_point.h"

#include <algorithm>

#include "animation/appreciation/appreciation_mode_com.h"
#include "animation/keys/anim_com.h"
#include "animation/points/point3d_com.h"
#include "animation/tools/anim_tools.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/locators/markers.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

using Clips = std::vector<ArchivePoint::BindingAnimData>;

std::vector<Ref<ArchiveBase>> ObjectsOf(const pb::Point3DData& item) {
    std::vector<Ref<ArchiveBase>> objects;
    if (item.index() == 0) return objects;  // The origin index of every object that has none.
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        if (object.tranInfo->originindex() == item.index()) objects.emplace_back(object);
    });
    return objects;
}

// The same stored animation is decoded once per object, since a clip is made for the object it
// will move. An entry is added only after its decoding has succeeded, so the result may be shorter
// than the list of objects.
Clips Decode(const pb::Point3DData& item) {
    Clips clips;
    for (const Ref<ArchiveBase>& object : ObjectsOf(item)) {
        Guarded([&] {
            const auto clip = AnimTools::DecodeAnimToAnimationClip(*object, Unpack<pb::KuvoAnim>(item.data()));
            clips.push_back({clip, object->GetObject()});
        });
    }
    return clips;
}

/// False for an object without an animation.
bool Record(ArchiveBase& object, pb::Point3DData& item) {
    const Ref<AnimCom> animation = object.GetComponent<AnimCom>();
    // An object that has the component but nothing to save still counts as recorded, with an empty
    // animation.
    if (animation) item.mutable_data()->PackFrom(animation->SaveAnim().value_or(pb::KuvoAnim()));
    return static_cast<bool>(animation);
}

void BuildPoint(SceneObject& root) {
    constexpr float kDiameter = 0.45f;
    root.SetLayer(Layer::kNote3D);
    root.AddComponent<SphereCollider>()->SetRadius(kDiameter);
    AddMarkerBadge(root, "marker", {0, 0, 1, 1}, 0.5f)
        .GetTransform()
        .SetLocal({kZero, Quat::Euler(90, 0, 0), kOne * kDiameter});
}

}  // namespace

void RegisterPointTemplate() { Resources::RegisterTemplate("kuvo3/note3d/point3d", BuildPoint); }

ArchivePoint::ArchivePoint() { nodeType = pb::Point3D; }

void ArchivePoint::LateUpdate() {
    const Ref<Camera> view = World::Com<LayerCom>()->mainCamera();
    if (view) FaceViewer(GetTransform(), view->GetTransform().Position());
}

// Inactive children are searched too, so the marker can be colored while the point is hidden.
Ref<Renderer> ArchivePoint::Marker() const { return GetComponentInChildren<MeshRenderer>(Inactive::Include); }

pb::ArchiveNode ArchivePoint::Archive() {
    // The transform may have moved since the record was taken, so the position is refreshed before
    // the record is packed below.
    SaveData();
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(pb::Point3D);
    node.set_name(GetName());
    node.set_id(id);
    if (node.traninfo().active()) node.mutable_ext()->PackFrom(pointData);
    return node;
}

void ArchivePoint::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    if (!node.name().empty()) GetObject().name = node.name();
    // A node without this extension leaves the present record and its clips as they are.
    if (auto ext = ExtensionOf<pb::Point3DExt>(node)) RefreshData(std::move(*ext));
}

void ArchivePoint::SetArchiveActive(bool active, bool isHideInDisplayLayer) {
    ArchiveBase::SetArchiveActive(active, isHideInDisplayLayer);
    if (!active) Disable();
}

void ArchivePoint::SaveData() {
    *pointData.mutable_position() = ProtocalTools::Vector3ToStruct(GetTransform().Position());
}

void ArchivePoint::RefreshData(pb::Point3DExt ext) {
    pointData = std::move(ext);
    // RefreshData relies on the new record being in place from here on: color, position and clips
    // are all read from it.
    SetColor(ProtocalTools::Color256ToColor(pointData.color()));
    GetTransform().SetPosition(ProtocalTools::StructToVector3(pointData.position()));
    SetActiveByItself(true);
    Log("{}", pointData.datas_size());
    UpdateData();
}

void ArchivePoint::UpdateData() {
    bindingAnimDatas.clear();
    // A record whose objects are absent still gets an empty slot. Without it, the later slots
    // would no longer match their records.
    for (const pb::Point3DData& item : pointData.datas()) bindingAnimDatas.push_back(Decode(item));
}

void ArchivePoint::SetColor(Color color) { Marker()->OwnMaterial()->SetColor("_InnerColor", color); }

void ArchivePoint::Disable() {
    // Both lists are emptied together. Showing the point again does not bring them back; that
    // takes a new record through RefreshData.
    pointData.clear_datas();
    bindingAnimDatas.clear();
    GetObject().SetActive(false);
}

// ---- Bindings

bool ArchivePoint::HasBinding(int bindIndex) const {
    return bindIndex >= 0 && bindIndex < pointData.datas_size() && bindIndex < std::ssize(bindingAnimDatas);
}

void ArchivePoint::BindObject(ArchiveBase& archive) {
    pb::Point3DData item;
    // Leaves before anything is stored, so an object without an animation changes neither list.
    if (!Record(archive, item)) return;
    // Has to precede the reading of the index, by which Decode then finds the object again.
    archive.UpdateSelfOriginIndex();
    item.set_index(archive.tranInfo->originindex());
    // Decoded before the next line moves the item away.
    bindingAnimDatas.push_back(Decode(item));
    *pointData.add_datas() = std::move(item);
}

void ArchivePoint::UpdateBind(int bindIndex) {
    if (!HasBinding(bindIndex)) return;
    pb::Point3DData& item = *pointData.mutable_datas(bindIndex);
    // Objects that share the origin index write to the same item, so the last one with an
    // animation decides what all of them play. If there is none, the old recording stays.
    for (const Ref<ArchiveBase>& object : ObjectsOf(item)) Record(*object, item);
    bindingAnimDatas[bindIndex] = Decode(item);
}

void ArchivePoint::UnBindObject(int bindIndex) {
    if (!HasBinding(bindIndex)) return;
    // Later bindings move down by one in both lists: after removing 1 from 0, 1, 2, the former 2
    // answers to 1.
    pointData.mutable_datas()->DeleteSubrange(bindIndex, 1);
    bindingAnimDatas.erase(bindingAnimDatas.begin() + bindIndex);
}

// ---- Playback

void ArchivePoint::BeforePlay() {
    playTime = 0;
    // Raised here so that a caller that loops while it is set enters the first OnPlay.
    isPLaying = true;
    Marker()->SetEnabled(false);
}

void ArchivePoint::OnPlay() {
    const float before = playTime;
    playTime += Clock::DeltaTime();
    // Lowered for each frame and raised again below by any clip with time left, so the longest
    // clip decides when playback ends.
    isPLaying = false;
    const auto frameRate = static_cast<float>(AnimCom::frameRate());
    for (Clips& slot : bindingAnimDatas) {
        for (auto& [clip, bindObj, sampler] : slot) {
            // Compared with the time before this frame: a clip that had already ended is not
            // sampled again, and one of zero length is never sampled.
            if (!clip || !bindObj || clip->Length() <= before) continue;
            // A clip that runs out within this frame still shows its last key: the object ends where it was keyed to,
            // however long the frames are.
            const float at = std::min(playTime, clip->Length());
            // For a clip of length 1 with playTime going from 0.98 to 1.03, at is 1; played in
            // reverse, the time is 0, its first key.
            const float time = isInversed ? clip->Length() - at : at;
            // Snapped to whole animation frames: at 30 frames a second, 0.51 becomes frame 15, or
            // 0.5.
            sampler.Sample(*clip, bindObj->GetTransform(), Round(time * frameRate) / frameRate);
            if (clip->Length() > playTime) isPLaying = true;
        }
    }
}

void ArchivePoint::StopPlay() {
    isPLaying = false;
    Marker()->SetEnabled(true);
}

void ArchivePoint::AfterPlay() {
    if (World::Com<AppreciationModeCom>()->isAppreciationPreMode) World::Com<InputCom>()->UnSelectTargetObject(false);
    isPLaying = false;
    Marker()->SetEnabled(true);
    // Affects the next playback, which then runs the clips back the way they came.
    if (pointData.pointtype() == pb::Point3DExt::Round) isInversed = !isInversed;

    // Loading a content replaces this point's record, and the id with it.
    const std::string next = pointData.bindcontentid();
    if (!next.empty()) World::Com<Point3DCom>()->LoadContent(next);
}

}  // namespace Kuvo3
