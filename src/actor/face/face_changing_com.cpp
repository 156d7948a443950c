#include "actor/face/face_changing_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

std::vector<FaceInfo> FaceChangingCom::GetFaceInfosByID(const std::string&, const std::string&) {
    NotBuilt("FaceChangingCom::GetFaceInfosByID");
    return {};
}

}  // namespace Kuvo3
