#pragma once

#include <deque>

#include "platform/device/device.h"

// The device services of a machine that has no dialogs, toasts or gallery of its own.

namespace platform {

/// Writes toasts and scans to the log. Storage needs no permission.
class DesktopServices : public SystemServices {
public:
    void ShowToast(std::string_view message) override;
    void ScanMedia(const std::filesystem::path& file) override;
    Permission CheckStoragePermission() override { return Permission::Granted; }
    Permission RequestStoragePermission() override { return Permission::Granted; }
};

/// Chooses the newest file of a wanted type in "Inbox" in the data folder. When there is none, or a folder is asked
/// for, it answers with nothing and says why in a toast.
class InboxFilePicker : public FilePicker {
public:
    void Pick(const Options& options, PickCallback picked) override;
};

/// Gives prepared answers in order, and once they are used up passes the requests on to `otherwise`, or cancels them.
///
///     Device::Get().filePicker = std::make_shared<ScriptedFilePicker>(std::deque<std::string>{"/tmp/dance.vmd"});
class ScriptedFilePicker : public FilePicker {
public:
    explicit ScriptedFilePicker(std::deque<std::string> answers = {}) : answers(std::move(answers)) {}

    void Pick(const Options& options, PickCallback picked) override;

    std::deque<std::string> answers;
    std::vector<Options> requests;  ///< What has been asked so far.
    std::shared_ptr<FilePicker> otherwise;
};

/// Keeps each album as a folder of "Gallery" in the data folder, and picks through the device's file picker.
class FolderGallery : public Gallery {
public:
    Permission Save(std::string_view album, std::string_view fileName, ByteView content) override;
    void PickImage(PickCallback picked) override;
};

}  // namespace platform
