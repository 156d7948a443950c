#include "import/motion/motion_conversion.h"
#include "import/service/model_import_com.h"

namespace Kuvo3 {
namespace {

// A conversion that fails leaves no file, which the import then reports as refused.
template <typename Conversion>
void Convert(Conversion conversion, const std::string& path, const std::string& savePath) {
    try {
        conversion(path, savePath);
    } catch (const std::exception& failure) {
        LogError("Converting {} failed: {}", path, failure.what());
    }
}

}  // namespace

void ModelImportCom::ReadMMDAnimation(const std::string& path, const std::string& savePath) {
    Convert(MotionConversion::ReadMMDAnimation, path, savePath);
}

void ModelImportCom::ReadFBXAnimation(const std::string& path, const std::string& savePath) {
    Convert(MotionConversion::ReadFBXAnimation, path, savePath);
}

void ModelImportCom::ReadICloneAnimation(const std::string& path, const std::string& savePath) {
    Convert(MotionConversion::ReadICloneAnimation, path, savePath);
}

void ModelImportCom::ReadMMDCameraAnimation(const std::string& path, const std::string& savePath) {
    Convert(MotionConversion::ReadMMDCameraAnimation, path, savePath);
}

void ModelImportCom::ReadFBXCameraAnimation(const std::string& path, const std::string& savePath) {
    Convert(MotionConversion::ReadFBXCameraAnimation, path, savePath);
}

}  // namespace Kuvo3
