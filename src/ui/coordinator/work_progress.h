#pragma once

#include <optional>
#include <string>

namespace KuvoLab {

/// Long work that the editor started and the engine carries on over many frames: a recording, a bake, a model import.
struct LongWork {
    std::string what;               ///< "录制中", "烘焙中" or "导入中".
    std::optional<float> fraction;  ///< How far it has come, 0 to 1; none when the work cannot tell.
};

/// The long work running now, the first of a recording, a bake and an import; none when nothing runs.
std::optional<LongWork> RunningWork();

/// Shows the progress of long work on the loading view while it runs, and takes it away when it ends. The loading view
/// is shown see-through, so that the scene stays in sight and the pages still take taps.
class WorkProgress {
public:
    /// Once a frame.
    void Poll();

private:
    bool shown_ = false;  ///< The loading view is up because of long work.
    std::string what_;    ///< The work shown.
    float fraction_ = 0;  ///< How far the bar has come for it.
    std::string tip_;     ///< The line last written under the bar.
};

}  // namespace KuvoLab
