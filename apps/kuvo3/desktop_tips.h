#pragma once

#include <filesystem>

namespace Kuvo3 {

/// Tells a person at a desktop how the mouse and the keys move the view, on the editor's message line, the first time
/// that the editor opens in a window on a data folder. A file in the data folder remembers that it was told.
class DesktopTips {
public:
    explicit DesktopTips(const std::filesystem::path& dataFolder);

    /// After each frame. The tips go out once the editor has had a moment to show itself.
    void AfterFrame();

private:
    std::filesystem::path told_;
    int framesLeft_ = -1;  // Until the tips go out; -1 when there is nothing to tell.
};

}  // namespace Kuvo3
