#pragma once

#include "core/prelude.h"
#include "platform/base/bytes.h"

namespace platform {
class Texture;
}

namespace KuvoLab {

/// The five icons that several pages share. Each is loaded on its first read and kept for the engine's life, so
/// every read returns the very same object.
namespace KuvoIconUtils {

/// "Sprite/AddIcon"; loaded again should the texture have been destroyed.
Shared<Texture> AddIcon();
/// "Sprite/NoneIcon", as PNG.
const Bytes& NoneIcon();
/// "Sprite/btnBg", as PNG.
const Bytes& BtnBgIcon();
/// "Sprite/play", as PNG.
const Bytes& PlayIcon();
/// "Sprite/stop", as PNG.
const Bytes& StopIcon();

}  // namespace KuvoIconUtils

/// Registers the five pictures, drawn at start, under their resource paths.
void RegisterEditorIcons();

}  // namespace KuvoLab
