#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/models/base_manager.h"

namespace platform {
class SystemServices;
}

namespace KuvoLab {

/// Cycles the editor's tool settings in the global setting model.
class GlobalSettingManager final : public BaseManager {
public:
    void BindEvent() override;

    /// 1, 2, 3, then 1 again.
    void ChangeGidzmo();
};

/// Calls into the host application.
class PlatformManager final : public BaseManager {
public:
    /// The host's platform object; while none is given the calls do nothing.
    std::shared_ptr<SystemServices> android;

    void SDKCheckStorage();
    /// Only the message reaches the host.
    void ShowToast(const std::string& title, const std::string& message);
};

/// The shell of the motion-capture manager.
class MocapManager final : public BaseManager {
public:
    /// False at first, per engine; nothing sets it yet.
    static bool& isRecording();
};

}  // namespace KuvoLab
