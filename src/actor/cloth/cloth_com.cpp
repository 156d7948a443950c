#include "actor/cloth/cloth_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

std::vector<Ref<ClothShapeSync>> ClothCom::GetClothInfos(Part) const {
    NotBuilt("ClothCom::GetClothInfos");
    return {};
}

Shared<ActorDiyMat> ClothCom::GetMatInfo(Part) const {
    NotBuilt("ClothCom::GetMatInfo");
    return {};
}

Color ClothCom::GetMatColor(Part, const std::string&) const {
    NotBuilt("ClothCom::GetMatColor");
    return {};
}

void ClothCom::ResetHairBone() { NotBuilt("ClothCom::ResetHairBone"); }
void ClothCom::SetHairColor(Part, const std::string&, Color, bool) { NotBuilt("ClothCom::SetHairColor"); }
void ClothCom::SetMapEnable(Part, bool) { NotBuilt("ClothCom::SetMapEnable"); }
void ClothCom::SetColorEnable(Part, bool) { NotBuilt("ClothCom::SetColorEnable"); }
void ClothCom::SetBlendMode(Part, int) { NotBuilt("ClothCom::SetBlendMode"); }
void ClothCom::SetIntensity(Part, float) { NotBuilt("ClothCom::SetIntensity"); }

}  // namespace Kuvo3
