#pragma once

#include <string>

#include "ui/framework/base_view.h"

namespace platform {
class Text;
}  // namespace platform

namespace KuvoLab {

/// The build's version, read from the "version" file of the streaming assets; tapping it three times switches the
/// test harness's debug mode on.
class VersionViewer final : public Component {
public:
    Ref<Text> text;
    int count = 3;

    /// The file's text; empty, with one line in the log, when it cannot be read.
    static std::string GetTextFromStreamingAssets(const std::string& path);
    void ShowDebugPannel();

private:
    void OnStart() override;
};

}  // namespace KuvoLab
