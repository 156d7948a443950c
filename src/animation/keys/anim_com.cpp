#include "animation/keys/anim_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

Ref<AnimCom> AnimCom::CheckAnimation(Transform&) {
    NotBuilt("AnimCom::CheckAnimation");
    return {};
}

void AnimCom::ReadAnim(const pb::KuvoAnim&, bool, bool, int, AnimType, bool) { NotBuilt("AnimCom::ReadAnim"); }

std::optional<pb::KuvoAnim> AnimCom::SaveAnim() {
    NotBuilt("AnimCom::SaveAnim");
    return std::nullopt;
}

void AnimCom::DeleteAnim() { NotBuilt("AnimCom::DeleteAnim"); }

void AnimCom::InitAnimIK() { NotBuilt("AnimCom::InitAnimIK"); }

void AnimCom::BindGlobalEvent() { NotBuilt("AnimCom::BindGlobalEvent"); }

void AnimCom::BindEvent() { NotBuilt("AnimCom::BindEvent"); }
void AnimCom::UnBindEvent() { NotBuilt("AnimCom::UnBindEvent"); }
void AnimCom::RecordSelf() { NotBuilt("AnimCom::RecordSelf"); }
void AnimCom::UpdateEulerAngles() { NotBuilt("AnimCom::UpdateEulerAngles"); }

}  // namespace Kuvo3
