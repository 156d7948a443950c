#pragma once

#include "core/prelude.h"
#include "platform/math/shapes.h"

// Small helpers of the capture screen.

namespace KuvoLab {

/// Keeps its panel clear of notches and system bars.
class SafeAreaChecker final : public Component {
public:
    Rect safeArea;  ///< What the panel was last fitted to, in pixels.

private:
    void Update() override;
};

/// Loads an avatar that ships with the application.
class VrmLoader final : public Component {
public:
    std::string vrmPath;  ///< Below the streaming assets.

    /// Calls `loaded` with the avatar's root once it is shown.
    void LoadVrm(std::function<void(Ref<SceneObject>)> loaded);
    static void DestroyVrm(SceneObject& avatar) { avatar.Destroy(); }
};

}  // namespace KuvoLab
