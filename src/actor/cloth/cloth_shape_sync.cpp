#include "actor/cloth/cloth_shape_sync.h"

#include "core/not_built.h"

namespace Kuvo3 {

void ClothShapeSync::Update() { NotBuilt("ClothShapeSync::Update"); }
void ClothShapeSync::OnDestroy() { NotBuilt("ClothShapeSync::OnDestroy"); }
void ClothShapeSync::SetColor(const std::string&, Color) { NotBuilt("ClothShapeSync::SetColor"); }
void ClothShapeSync::SetColorEnable(bool) { NotBuilt("ClothShapeSync::SetColorEnable"); }
void ClothShapeSync::SetBlendMode(int) { NotBuilt("ClothShapeSync::SetBlendMode"); }
void ClothShapeSync::SetIntensity(float) { NotBuilt("ClothShapeSync::SetIntensity"); }

}  // namespace Kuvo3
