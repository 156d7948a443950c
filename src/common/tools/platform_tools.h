#pragma once

#include <string>

#include "core/prelude.h"

namespace platform {
class Texture2D;
}

namespace Kuvo3::PlatformTools {

/// How servers know the system that a request comes from: 1 for Apple's, 2 for all others.
constexpr int GetOSID() {
#ifdef __APPLE__
    return 1;
#else
    return 2;
#endif
}

/// Saves an 8-bit picture among the user's own, in the application's album, and logs whether that was allowed.
void SavePicToMedia(const Texture2D& textureToSave);

/// The lab content server, as "http://host:port" without a closing slash. It is empty until one is set.
std::string GetKuvoTestServerAddr();
void SetKuvoTestServerAddr(std::string_view address);

}  // namespace Kuvo3::PlatformTools
