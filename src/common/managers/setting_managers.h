#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/models/base_manager.h"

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
    /// Calls a method of the host's platform object by name; empty while no host offers one.
    std::function<void(std::string_view method, const std::vector<std::string>& args)> android;

    void SDKCheckStorage();
    /// Only the message reaches the host.
    void ShowToast(const std::string& title, const std::string& message);
};

/// The shell of the motion-capture manager.
class MocapManager final : public BaseManager {
public:
    static inline bool isRecording = false;
};

}  // namespace KuvoLab
