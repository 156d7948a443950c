#include "actor/cloth/cloth_changing_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

std::vector<ClothInfo> ClothChangingCom::GetClothInfosByID(const std::string&, const std::string&) {
    NotBuilt("ClothChangingCom::GetClothInfosByID");
    return {};
}

}  // namespace Kuvo3
