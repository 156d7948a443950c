#include "actor/materials/actor_diy_mat.h"

#include "core/not_built.h"
#include "platform/base/text.h"
#include "platform/graphics/material.h"

namespace Kuvo3 {

ActorDiyMat::ActorDiyMat(Shared<Material> material, bool addBase)
    : mat(std::move(material)), matName(ToLower(mat->name)), isAddBase(addBase) {
    colors.fill(kWhite);
    intensitys.fill(1);
    enables.fill(true);
    NotBuilt("ActorDiyMat::ActorDiyMat");
}

void ActorDiyMat::SetColor(int, Color) { NotBuilt("ActorDiyMat::SetColor"); }
void ActorDiyMat::SetColorEnable(int, bool) { NotBuilt("ActorDiyMat::SetColorEnable"); }
void ActorDiyMat::SetMapEnable(int, bool) { NotBuilt("ActorDiyMat::SetMapEnable"); }
void ActorDiyMat::SetBlendMode(int, int) { NotBuilt("ActorDiyMat::SetBlendMode"); }
void ActorDiyMat::SetIntensity(int, float) { NotBuilt("ActorDiyMat::SetIntensity"); }
void ActorDiyMat::SetTexture2D(int, pb::DiyActorParamPrefabType, const std::string&, Shared<Texture>) {
    NotBuilt("ActorDiyMat::SetTexture2D");
}
void ActorDiyMat::ClearTx(int, pb::DiyActorParamPrefabType) { NotBuilt("ActorDiyMat::ClearTx"); }
void ActorDiyMat::DestroyMatData() { NotBuilt("ActorDiyMat::DestroyMatData"); }

}  // namespace Kuvo3
