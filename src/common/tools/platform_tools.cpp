/*
 * Saves a texture as a PNG in the device's gallery, and keeps the address of the lab server. The
 * address lives in one engine-local record that the setter and the getter share.
 */
#include "common/tools/platform_tools.h"

#include "common/tools/time_tools.h"
#include "platform/base/text.h"
#include "platform/device/device.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"

namespace Kuvo3::PlatformTools {
namespace {

constexpr std::string_view kProductName = "Kuvo3";

struct LabServer {
    std::string address;
};

}  // namespace

void SavePicToMedia(const Texture2D& textureToSave) {
    // The gallery puts a free number in place of "{0}".
    const std::string fileName =
        fmt::format("{}_Capture{}_{}.png", kProductName, "{0}", TimeTools::FormatLocalTime("%Y-%m-%d_%H-%M-%S"));
    // The name still holds a literal "{0}" here, because fmt copies an argument without reading it
    // as a field.
    const Permission permission = Device::Get().gallery->Save(fmt::format("{} Captures", kProductName), fileName,
                                                              EncodePng(textureToSave.Pixels()));
    Log("Permission result: {}", ToString(permission));
}

std::string GetKuvoTestServerAddr() { return EngineLocal<LabServer>().address; }
void SetKuvoTestServerAddr(std::string_view address) { EngineLocal<LabServer>().address = TrimEnd(address, "/"); }

}  // namespace Kuvo3::PlatformTools
