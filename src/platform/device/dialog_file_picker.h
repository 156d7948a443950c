#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"

namespace platform {

/// The dialog programs that a desktop may offer, in the order they are tried.
enum class FileDialog { Portal, Zenity, KDialog };

/// Opens the desktop's own file dialog for each question: the desktop portal over the session bus, else the first of
/// zenity and kdialog found on the PATH, looked for anew each time. The dialog runs on a thread of its own, so frames
/// go on while it is open, and the answer comes on the main thread in a later frame. A program is started directly,
/// without a shell, its arguments a list. Where no dialog can be had, `otherwise` takes the question.
///
/// Dialogs still open when the picker goes are closed, and their questions are never answered.
class DialogFilePicker : public FilePicker {
public:
    explicit DialogFilePicker(std::shared_ptr<FilePicker> otherwise);
    ~DialogFilePicker() override;
    DialogFilePicker(const DialogFilePicker&) = delete;
    DialogFilePicker& operator=(const DialogFilePicker&) = delete;

    void Pick(const Options& options, PickCallback picked) override;

    /// The dialog that the next question would open on this machine; none when there is none.
    static std::optional<FileDialog> Available();

    /// The arguments that start a dialog program for a question, its full path first; for zenity and kdialog only.
    static std::vector<std::string> CommandLine(FileDialog dialog, const std::string& program, const Options& options);

    /// The file-name patterns that a question's types stand for, such as "*.png" and "*.PNG"; "*/*" stands for none,
    /// since the dialogs always offer every file as a second choice. None when any file will do.
    static std::vector<std::string> Patterns(const std::vector<std::string>& types);

    /// What the picker shares with its dialogs' threads, which may outlive it.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<FilePicker> otherwise_;
};

}  // namespace platform
