/*
 * Answers the host's questions and orders about the colour labels and faces of scene objects, and
 * tells it which objects lie inside a mask of a given size. A Get completes the request it
 * received and sends it back, while Set and Delete change the maps, which are keyed by entity
 * index, and the labels or bones in the scene. The mask has two paths to the host: a report at
 * once on each request, and a routine that checks at an interval and sends when the answer turns.
 * Both read the mask size that the starting request left behind.
 */
#include "actor/rig/ai/ai_bones.h"
#include "actor/rig/ai/ai_label.h"
#include "actor/rig/ai/ai_profiles.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/humanoid/animator.h"
#include "platform/rendering/camera.h"
#include "render/ai/ai_com.h"
#include "render/layers/layer_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/props/archive_prop.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using KuvoLab::AIBones;
using KuvoLab::AILabel;

bool IsActorOrProp(const ArchiveBase& object) { return object.nodeType == pb::Actor || object.nodeType == pb::Prop; }

/// Where the host draws the label: an actor's head, a prop itself, nothing for other kinds.
Ref<Transform> AnchorOf(ArchiveBase& object) {
    if (object.GetComponent<ArchiveActor>()) {
        // Inactive children are searched too; without an animator the label gets an empty anchor.
        const Ref<Animator> animator = object.GetComponentInChildren<Animator>(Inactive::Include);
        return animator ? animator->GetBone(HumanBone::Head) : nullptr;
    }
    if (object.GetComponent<ArchiveProp>()) return object.GetTransform();
    return nullptr;
}

pb::IsInsideMask InsideReport(const std::vector<int>& indices) {
    pb::IsInsideMask report;
    for (const int index : indices) report.add_indices(index);
    return report;
}

}  // namespace

void AICom::InitFace() {
    const auto profile = Resources::Load<KuvoLab::AIFaceProfile>("AI/AIFaceProfile");
    faceList = profile ? profile->aiFaceList : std::vector<std::string>{};
}

void AICom::AiLaberOperation(pb::AILabelOperation request) {
    const int objIndex = request.objindex();
    switch (request.type()) {
        case pb::AILabelOperation::Get: {
            const auto entry = assetColorDic.find(objIndex);
            // An entry whose reference is empty counts as no label, and the host then gets no
            // answer.
            if (entry == assetColorDic.end() || !entry->second) return;
            const AILabel& label = *entry->second;
            request.set_colorindex(label.colorIndex);

            const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
            if (!camera) throw Error("AILabelOperation: there is no view camera");
            const Vec3 cameraPoint = camera->GetTransform().Position();
            // Starting from the camera's own position makes the first distance zero, so an actor
            // or prop anywhere else replaces it; if there is none, the reach below stays zero.
            Vec3 farthest = cameraPoint;
            std::optional<Vec3> objectPoint;
            Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
                const Vec3 point = object.GetTransform().Position();
                if (object.index == objIndex) objectPoint = point;
                if (IsActorOrProp(object) && Distance(point, cameraPoint) > Distance(farthest, cameraPoint)) {
                    farthest = point;
                }
            });
            const float reach = Distance(farthest, cameraPoint);
            // The weight is the object's distance as a share of that to the farthest actor or
            // prop: 4 m against 10 m gives 0.4. It is -1 when no object has the index or the reach
            // is zero, and can exceed 1 for an object of another kind that stands farther away.
            request.set_weight(objectPoint && reach > 0 ? Distance(*objectPoint, cameraPoint) / reach : -1);
            const Vec3 screen = label.CaculateScreenPos();
            request.mutable_screenpos()->set_x(screen.x);
            request.mutable_screenpos()->set_y(screen.y);
            request.mutable_screenpos()->set_z(screen.z);
            return ProtocalTools::SendProtocal(pb::Command::AILabelOperation, request);
        }
        case pb::AILabelOperation::Set: {
            // A label that still exists changes colour and keeps its anchor; an empty reference
            // falls through, and the entry is overwritten with the label made below.
            if (const auto entry = assetColorDic.find(objIndex); entry != assetColorDic.end() && entry->second) {
                entry->second->colorIndex = request.colorindex();
                return;
            }
            const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(objIndex);
            if (!object) return;
            const Ref<AILabel> label = object->GetObject().GetOrAddComponent<AILabel>();
            label->Init(request.colorindex(), AnchorOf(*object));
            assetColorDic[objIndex] = label;
            return;
        }
        case pb::AILabelOperation::Delete: {
            const auto entry = assetColorDic.find(objIndex);
            if (entry == assetColorDic.end()) return;
            if (entry->second) entry->second->Destroy();
            assetColorDic.erase(entry);
            return;
        }
        default: return;
    }
}

void AICom::AiFaceOperation(pb::AIFaceOperation request) {
    const int objIndex = request.objindex();
    switch (request.type()) {
        case pb::AIFaceOperation::Get: {
            const auto entry = assetFaceDic.find(objIndex);
            request.set_faceindex(entry == assetFaceDic.end() ? -1 : entry->second);
            // Hosts take the answer under the label method, as the schema says.
            return ProtocalTools::SendProtocal(pb::Command::AILabelOperation, request);
        }
        case pb::AIFaceOperation::Set: {
            const int faceIndex = request.faceindex();
            // Recorded before the actor is looked up, so a later Get returns the choice even if
            // nothing could be applied now.
            assetFaceDic[objIndex] = faceIndex;
            const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(objIndex);
            if (!actor || faceIndex < 0 || faceIndex >= static_cast<int>(faceList.size())) return;
            if (const Ref<AIBones> bones = actor->GetComponentInChildren<AIBones>(Inactive::Include)) {
                bones->SetFace(faceList[faceIndex]);
            }
            return;
        }
        default: return;
    }
}

void AICom::SetIsInsideMask(const pb::SetIsInsideMask& request) {
    if (request.isbegin()) {
        // A start while the routine runs keeps the size and interval already in use; new values
        // need a stop first.
        if (!insdeMaskCor.IsRunning()) {
            maskSize = {request.masksize().width(), request.masksize().height()};
            reportTime = request.reporttime();
            insdeMaskCor = StartRoutine(MaskDetect());
        }
    } else if (insdeMaskCor.IsRunning()) {
        insdeMaskCor.Stop();
        insdeMaskCor = {};
    }
    // Sent on a stop as well, and on a start because the routine waits one interval before its
    // first check.
    ReportInsideMask();
}

void AICom::ReportInsideMask() {
    const auto inside = World::Com<CameraCom>()->IsInsideMask(maskSize.x, maskSize.y);
    if (inside) ProtocalTools::SendProtocal(pb::Command::IsInsideMask, InsideReport(*inside));
}

Routine AICom::MaskDetect() {
    while (true) {
        co_await Seconds(reportTime);
        const auto inside = World::Com<CameraCom>()->IsInsideMask(maskSize.x, maskSize.y);
        if (!inside) continue;
        const bool isInside = !inside->empty();
        // hasChanged holds whether the routine's last check with a result found anything inside.
        // From false, checks that find 0, 2, 3 and 0 objects send at the second and the fourth.
        if (isInside == hasChanged) continue;
        hasChanged = isInside;
        Log("IsInsideMask : {}", inside->size());
        ProtocalTools::SendProtocal(pb::Command::IsInsideMask, InsideReport(*inside));
    }
}

void AICom::SendCameraBaned(bool baned, bool haveActor) {
    // A change of haveActor alone sends nothing.
    if (baned == isBanded) return;
    isBanded = baned;
    pb::AIStatus status;
    status.set_camerabaned(baned);
    status.set_viewhaveactor(haveActor);
    ProtocalTools::SendProtocal(pb::Command::AIStatus, status);
}

}  // namespace Kuvo3
