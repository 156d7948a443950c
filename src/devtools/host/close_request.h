#pragma once

namespace KuvoLab {

/// Where the user's wish to end the program stands.
enum class CloseAnswer {
    Agreed,  ///< Nothing would be lost: the program may end now.
    Asking,  ///< The question about the unsaved work is on the screen.
    Kept,    ///< The user went on with the work.
};

/// The user wants to end the program, as by the close button of its window. A work with unsaved changes is then asked
/// about as before any other way out that would lose it (保存, 不保存 or 取消); the first call puts the question, and
/// each later one says how it stands, Asking until it is answered. The answer that ends a request, Agreed or Kept, is
/// given once: the call after it makes a new request. A save that the user chose and that failed keeps the work, since
/// the screen has told why. Main thread only, with the editor running.
CloseAnswer AskToClose();

}  // namespace KuvoLab
