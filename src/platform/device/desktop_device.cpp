/*
 * Stands in for the dialogs, toasts and gallery of a system with plain files and the log. Pickers
 * never call back from within Pick: the path goes through Answer, which posts it to the main
 * thread, and an empty path means that nothing was chosen. The gallery saves under the first free
 * name and leaves picking to whichever file picker the device holds at that moment.
 */
#include "platform/device/desktop_device.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/runtime/worker.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The lambda owns the callback and the path, since the caller's have gone by the time it runs.
void Answer(PickCallback picked, std::string path) {
    PostToMainThread([picked = std::move(picked), path = std::move(path)] { picked(path); });
}

bool IsOfType(const fs::path& file, std::string_view type) {
    const std::string extension = ToLower(Trim(file.extension().native(), "."));
    if (type == "image/*") return extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "hdr";
    return extension == ToLower(Trim(type, "."));
}

/// Any file stands for a question that names no kind; beside named kinds, "*/*" widens nothing, as in the dialogs,
/// so that a model's textures lying beside it are never taken for the model.
bool IsWanted(const FolderEntry& entry, const std::vector<std::string>& types) {
    if (entry.isFolder || entry.path.filename().native().starts_with('.')) return false;
    const auto named = [](const std::string& type) { return type != "*/*"; };
    if (std::ranges::none_of(types, named)) return true;
    return std::ranges::any_of(types, [&](const auto& type) { return named(type) && IsOfType(entry.path, type); });
}

// "shot_{0}.png" gives "shot_0.png", then "shot_1.png". "shot.png" stays as it is for 0 and
// becomes "shot (2).png" for 2.
std::string NumberedName(std::string_view name, int number) {
    if (Contains(name, "{0}")) return ReplaceAll(name, "{0}", std::to_string(number));
    if (number == 0) return std::string(name);
    const std::string extension = fs::path(name).extension();
    return fmt::format("{} ({}){}", name.substr(0, name.size() - extension.size()), number, extension);
}

}  // namespace

void DesktopServices::ShowToast(std::string_view message) { Log("Toast: {}", message); }

void DesktopServices::ScanMedia(const fs::path& file) { Log("New media file: {}", file.string()); }

void InboxFilePicker::Pick(const Options& options, PickCallback picked) {
    const fs::path inbox = DataFolder() / "Inbox";
    // Created before anything is asked, so that the folder named in the toast exists for the user
    // to fill.
    fs::create_directories(inbox);
    std::vector<FolderEntry> files = ListFolder(inbox);
    std::erase_if(files, [&](const FolderEntry& entry) { return !IsWanted(entry, options.types); });
    if (options.folder) {
        LogWarning("No folder can be chosen without a file dialog");
        Device::Get().system->ShowToast("没有文件对话框，无法选择文件夹");
        return Answer(std::move(picked), "");
    }
    if (files.empty()) {
        const std::string types = options.types.empty() ? std::string("*") : Join(options.types, ", ");
        LogWarning("Nothing to pick: put a file ({}) into {}", types, inbox.string());
        // Said on the screen as well: whoever looks for a dialog sees no log.
        Device::Get().system->ShowToast(
            fmt::format("没有文件对话框：请把文件（{}）放进 {} 后再试", types, inbox.string()));
        return Answer(std::move(picked), "");
    }
    // There is at least one file here, which `max` requires. Of several equally new ones it takes
    // the first listed.
    Answer(std::move(picked), std::ranges::max(files, {}, &FolderEntry::created).path);
}

void ScriptedFilePicker::Pick(const Options& options, PickCallback picked) {
    // Recorded before it is decided who answers, so requests that are passed on or cancelled are
    // listed too.
    requests.push_back(options);
    if (answers.empty() && otherwise) return otherwise->Pick(options, std::move(picked));
    Answer(std::move(picked), answers.empty() ? "" : answers.front());
    if (!answers.empty()) answers.pop_front();
}

Permission FolderGallery::Save(std::string_view album, std::string_view fileName, ByteView content) {
    const fs::path folder = ConfinePath(DataFolder() / "Gallery", album);
    // Ends only by returning or throwing; each name that is taken moves on to the next number.
    for (int number = 0;; ++number) {
        const fs::path file = ConfinePath(folder, NumberedName(fileName, number));
        if (fs::exists(file)) continue;
        WriteFile(WithFolderCreated(file), content);
        return Permission::Granted;
    }
}

void FolderGallery::PickImage(PickCallback picked) {
    Device::Get().filePicker->Pick({.types = {"image/*"}}, std::move(picked));
}

}  // namespace platform
