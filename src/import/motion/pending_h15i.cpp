/*
 * Defines five ModelImportCom import calls that ignore both string arguments and only pass their
 * own qualified name to NotBuilt, without calling the MotionConversion functions of the same
 * names.
 */
#include "core/not_built.h"
#include "import/service/model_import_com.h"

namespace Kuvo3 {

void ModelImportCom::ReadMMDAnimation(const std::string&, const std::string&) {
    NotBuilt("ModelImportCom::ReadMMDAnimation");
}
void ModelImportCom::ReadFBXAnimation(const std::string&, const std::string&) {
    NotBuilt("ModelImportCom::ReadFBXAnimation");
}
void ModelImportCom::ReadICloneAnimation(const std::string&, const std::string&) {
    NotBuilt("ModelImportCom::ReadICloneAnimation");
}
void ModelImportCom::ReadMMDCameraAnimation(const std::string&, const std::string&) {
    NotBuilt("ModelImportCom::ReadMMDCameraAnimation");
}
void ModelImportCom::ReadFBXCameraAnimation(const std::string&, const std::string&) {
    // The name is a plain literal, so renaming a method means changing its string by hand.
    NotBuilt("ModelImportCom::ReadFBXCameraAnimation");
}

}  // namespace Kuvo3
