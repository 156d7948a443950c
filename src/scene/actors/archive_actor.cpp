#include "scene/actors/archive_actor.h"

#include "actor/rig/ik/ik_component.h"
#include "core/not_built.h"

namespace Kuvo3 {

ArchiveActor::ArchiveActor() { nodeType = pb::Actor; }

Ref<IKComponent> ArchiveActor::Rig() const { return GetComponentInChildren<IKComponent>(Inactive::Include); }

pb::ArchiveNode ArchiveActor::Archive() {
    NotBuilt("ArchiveActor::Archive");
    return {};
}
void ArchiveActor::Unpack(const pb::ArchiveNode&) { NotBuilt("ArchiveActor::Unpack"); }
void ArchiveActor::OnUndo(pb::Command::Method, const pb::ArchiveNode& node, const Any&) { Unpack(node); }
void ArchiveActor::OnReplace(ArchiveActor&) { NotBuilt("ArchiveActor::OnReplace"); }
void ArchiveActor::CheckFaceInit(const std::string&) { NotBuilt("ArchiveActor::CheckFaceInit"); }
void ArchiveActor::OnCreate() { NotBuilt("ArchiveActor::OnCreate"); }
void ArchiveActor::OnStart() { NotBuilt("ArchiveActor::OnStart"); }
void ArchiveActor::OnDestroy() { NotBuilt("ArchiveActor::OnDestroy"); }
void ArchiveActor::OnEnableBindEvt() { ArchiveBase::OnEnableBindEvt(); }
void ArchiveActor::OnDisableUnBindEvt() { ArchiveBase::OnDisableUnBindEvt(); }

}  // namespace Kuvo3
