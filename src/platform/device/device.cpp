/*
 * Names permissions and fills a new Device with the desktop services, before any host replaces
 * them.
 */
#include "platform/device/device.h"

#include <array>

#include "platform/base/error.h"
#include "platform/device/desktop_device.h"

namespace platform {

std::string_view ToString(Permission permission) {
    // In the order of the enumerators, whose values are the indices.
    constexpr std::array kNames = {"Denied", "Granted", "ShouldAsk"};
    return At(kNames, static_cast<int>(permission));
}

Device::Device()
    : system(std::make_shared<DesktopServices>()),
      filePicker(std::make_shared<InboxFilePicker>()),
      gallery(std::make_shared<FolderGallery>()) {}

}  // namespace platform
