/*
 * Carries out path commands and searches the paths for an object's binding. OnOperPath either
 * creates a path or finds the one that the message names, then hands the work to it; binding and
 * unbinding first resolve the object from the message's tindex. The two public lookups visit every
 * ArchivePath in the Ring, because the bindings themselves are held by the paths and not here.
 */
#include "scene/paths/path_com.h"

#include "core/world/ring.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/paths/archive_path.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

Ref<ArchiveBase> BoundObjectOf(const pb::OperPath& request) {
    return request.has_binddata() ? World::Com<ArchiveCom>()->GetGoEntityByIndex(request.binddata().tindex()) : nullptr;
}

void Bind(ArchivePath& path, const pb::OperPath& request) {
    const Ref<ArchiveBase> object = BoundObjectOf(request);
    // An index that finds no object is ignored, and a path is never made to ride on a path.
    if (!object || object->nodeType == pb::Path) return;

    // A target camera rides with its head and a free one as a whole; it may have been of the other kind before.
    Ref<Transform> rider = object->GetTransform();
    if (const Ref<ArchiveCamera> camera = object.As<ArchiveCamera>()) {
        // Takes away the binding of the transform that the other kind of camera uses, leaving its
        // pose alone, so that one camera does not ride on this path twice.
        path.RemoveAnimTarget(camera->isTargetCamera() ? rider : camera->cameraTran, false);
        rider = camera->GetBindTran();
    }
    path.SetAnimTarget(*rider, request.binddata());
}

void Unbind(ArchivePath& path, const pb::OperPath& request) {
    const Ref<ArchiveBase> object = BoundObjectOf(request);
    if (!object) return;
    // The binding may sit on either transform of a camera, so both are removed.
    if (const Ref<ArchiveCamera> camera = object.As<ArchiveCamera>()) path.RemoveAnimTarget(camera->cameraTran, false);
    path.RemoveAnimTarget(object->GetTransform(), true);
}

}  // namespace

void PathCom::OnCreate() { Listen(pb::Command::OperPath, &PathCom::OnOperPath); }

void PathCom::OnOperPath(const pb::OperPath& request) {
    // This comes before the lookup, since a path that is yet to be made cannot be found by index.
    if (request.opertype() == pb::OperPath::Create) return CreatePath();
    const Ref<ArchivePath> path = Ring::Get().Find<ArchivePath>(request.index());
    if (!path) return;

    switch (request.opertype()) {
        case pb::OperPath::SetAddPoint: return request.optbool() ? path->AddPoint() : path->AddFinish();
        case pb::OperPath::Select:
            return World::Com<InputCom>()->SelectTargetObject(path->GetComponent<GoEntity>(), true, false, true);
        case pb::OperPath::SetEdit: return path->SetEditEnable(request.optbool());
        case pb::OperPath::Rollback: return path->Rollback();
        case pb::OperPath::SetAnimTarget: return Bind(*path, request);
        case pb::OperPath::RemoveAnimTarget: return Unbind(*path, request);
        default: return;
    }
}

void PathCom::CreatePath() {
    const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddPath();
    createIndex = entity->id;
    entity->GetComponent<ArchivePath>()->Create();
}

std::optional<pb::PathAnimData> PathCom::GetBindPath(int tIndex) const {
    std::optional<pb::PathAnimData> found;
    Ring::Get().Execute<ArchivePath>([&](ArchivePath& path) {
        // Copied at once, because the pointer holds only until that path's bindings change.
        if (const pb::PathAnimData* binding = path.HasTarget(tIndex)) found = *binding;
    });
    return found;
}

void PathCom::ReplaceAnimTarget(int tIndex, Ref<Transform> oldTran, Ref<Transform> newTran) {
    Ring::Get().Execute<ArchivePath>([&](ArchivePath& path) {
        if (path.HasTarget(tIndex)) path.ReplaceAnimTarget(oldTran, newTran);
    });
}

}  // namespace Kuvo3
