#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

/// Hears that the basic shaders have been refreshed. The engine's shaders ship with it, so there is nothing to load.
class ShaderManager final : public BaseManager {
public:
    void Init() override;
    void BindEvent() override;

private:
    void LoadBasicShader() {}
};

}  // namespace KuvoLab
