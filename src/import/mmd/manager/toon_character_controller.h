#pragma once

#include <vector>

#include "core/prelude.h"

namespace platform {
class Renderer;
}

namespace KuvoLab {

/// Looks after the toon look of one character: knows its renderers, keeps the character's face directions for the
/// shader's face shading, and pushes them to its toon materials while refreshes are pending.
class ToonCharacterController final : public Component {
public:
    /// The toon shader that characters are switched to.
    static constexpr std::string_view kCharacterShader = "Kuvo/Toon";

    /// Whether the rim light shows on the character; off wins over every material.
    bool enableRimLight = true;
    /// Frames in which the settings are written to the materials again.
    int pendingRefreshCount = 0;

    /// Collects the renderers on and below this object anew.
    void RefillRenderers();
    const std::vector<Ref<Renderer>>& Renderers() const { return renderers_; }
    /// Takes the head bone for the face, when none is set.
    void FillMissingSettings();
    /// The face's forward and up directions in the character's space, from its head or else its own object.
    void DeriveFaceDirections();

    Ref<Transform> headBone;
    Vec3 faceForward = kForward, faceUp = kUp;

private:
    void Update() override;
    void Refresh();

    std::vector<Ref<Renderer>> renderers_;
};

}  // namespace KuvoLab
