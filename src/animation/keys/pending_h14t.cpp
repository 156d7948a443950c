/*
 * Each function passes its own qualified name to NotBuilt, reads none of its arguments and changes
 * no member. Those with a result give an empty one: no value, an empty map, a default message or
 * false.
 */
#include "animation/keys/anim_com.h"
#include "core/not_built.h"

namespace Kuvo3 {

OrderedMap<Ref<Transform>, AnimationNode> AnimCom::DecodeAnim(const pb::KuvoAnim&, int, bool) {
    NotBuilt("AnimCom::DecodeAnim");
    return {};
}

std::optional<pb::KuvoAnim> AnimCom::SaveAnim(const OrderedMap<Ref<Transform>, AnimationNode>&) {
    NotBuilt("AnimCom::SaveAnim");
    return std::nullopt;
}

pb::KuvoAnim AnimCom::BakeAnim(const OrderedMap<Ref<Transform>, AnimationNode>&) {
    NotBuilt("AnimCom::BakeAnim");
    return {};
}

void AnimCom::LoadAnim(const OrderedMap<Ref<Transform>, AnimationNode>&, AnimType, bool) {
    NotBuilt("AnimCom::LoadAnim");
}

// The transform is absent and both floats are zero, so test the optional before using the numbers.
std::tuple<std::optional<pb::KuvoTransform>, float, float> AnimCom::SaveFaceDrive() {
    NotBuilt("AnimCom::SaveFaceDrive");
    return {std::nullopt, 0.0f, 0.0f};
}

pb::KuvoAnim AnimCom::InsideClipToAnim() {
    NotBuilt("AnimCom::InsideClipToAnim");
    return {};
}

bool AnimCom::HasAnyAnimationData(const ArchiveBase&) {
    NotBuilt("AnimCom::HasAnyAnimationData");
    return false;
}

// The node comes in by mutable reference, yet its curves stay as they were.
void AnimCom::GetExtraKeys(int, AnimationNode&) { NotBuilt("AnimCom::GetExtraKeys"); }

void AnimCom::PlayInsideClip(const std::string&, float) { NotBuilt("AnimCom::PlayInsideClip"); }

void AnimCom::PlayParticles(float, bool) { NotBuilt("AnimCom::PlayParticles"); }

}  // namespace Kuvo3
