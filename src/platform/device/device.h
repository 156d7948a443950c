#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/engine_local.h"

namespace platform {

enum class Permission { Denied, Granted, ShouldAsk };

/// The name of the enumerator, such as "Granted".
std::string_view ToString(Permission permission);

/// Receives the chosen file on the main thread in a later frame; the path is empty when nothing was chosen.
using PickCallback = std::function<void(const std::string& path)>;

/// Small favours of the operating system.
class SystemServices {
public:
    virtual ~SystemServices() = default;

    virtual void ShowToast(std::string_view message) = 0;

    /// Makes a file known to the device's media library. It need not exist yet.
    virtual void ScanMedia(const std::filesystem::path& file) = 0;

    virtual Permission CheckStoragePermission() = 0;
    virtual Permission RequestStoragePermission() = 0;
};

/// Lets the user choose one file.
class FilePicker {
public:
    struct Options {
        std::vector<std::string> types;  ///< Extensions with or without the dot, "image/*" or "*/*". None means any.
        std::string title, button;
        bool folder = false;  ///< A folder is chosen rather than a file; `types` are not used.
    };

    virtual ~FilePicker() = default;

    virtual void Pick(const Options& options, PickCallback picked) = 0;
};

/// The user's pictures and videos.
class Gallery {
public:
    virtual ~Gallery() = default;

    /// Never replaces a file: "{0}" in the name becomes the first free number, and a name without it gets a number
    /// when it is taken. Throws when the file cannot be written.
    virtual Permission Save(std::string_view album, std::string_view fileName, ByteView content) = 0;

    virtual void PickImage(PickCallback picked) = 0;
};

/// The services of the machine that the engine runs on. They start as those of desktop_device.h, and a host puts in
/// its own. None is ever null. Main thread only.
struct Device {
    static Device& Get() { return EngineLocal<Device>(); }

    Device();

    std::shared_ptr<SystemServices> system;
    std::shared_ptr<FilePicker> filePicker;
    std::shared_ptr<Gallery> gallery;
};

}  // namespace platform
