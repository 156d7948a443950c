#include "actor/rig/ik/ik_component.h"

#include "core/not_built.h"

namespace KuvoLab {

void IKComponent::InitFK(const std::string&) { NotBuilt("IKComponent::InitFK"); }

void IKComponent::InitIK(const std::string&) { NotBuilt("IKComponent::InitIK"); }

void IKComponent::ReinitIKAnimation(bool, bool) { NotBuilt("IKComponent::ReinitIKAnimation"); }

pb::Frame IKComponent::ArchivePose(pb::SaveKuvoPose::OperTarget) {
    NotBuilt("IKComponent::ArchivePose");
    return {};
}

Ref<Transform> IKComponent::GetBindingNode(BonePath) const {
    NotBuilt("IKComponent::GetBindingNode");
    return {};
}

Ref<IKCtrl> IKComponent::GetIK(IKtype) const {
    NotBuilt("IKComponent::GetIK");
    return {};
}

void IKComponent::OnCreate() {}
void IKComponent::OnStart() { parentTran = GetTransform().Parent(); }
void IKComponent::OnDestroy() {}

void IKComponent::SetIsAnimPlaying(bool isPlaying) { playEvt.Raise(animPlaying_ = isPlaying); }

void IKComponent::RegisteaarPlayingEvt(const Listener<bool>& act) {
    playEvt.Remove(act);
    playEvt.Add(act);
}

void IKComponent::EndCst() { NotBuilt("IKComponent::EndCst"); }

}  // namespace KuvoLab
