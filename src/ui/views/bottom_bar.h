#pragma once

#include <string>

#include "ui/framework/base_view.h"

namespace platform {
class Text;
}  // namespace platform

namespace KuvoLab {

/// A status strip with the version line and a message line. Nothing in the current layout shows it.
class BottomBar final : public BaseView {
public:
    Ref<Text> versionTe;
    Ref<Text> cmdTe;

    void OnShow() override;
    /// Asks the lab server for the version and shows it without its quotes; a failure is logged and changes nothing.
    void ReadVersion();
    /// Shows `msg` in opaque white; with `isToon` it fades out over 7 seconds.
    void ShowTipsView(const std::string& msg, bool isToon);

private:
    Routine RequestVersion();
    Routine FadeOut();

    RoutineHandle fade_;
};

}  // namespace KuvoLab
