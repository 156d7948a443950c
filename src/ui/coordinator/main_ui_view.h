#pragma once

#include "core/prelude.h"

namespace platform {
class Text;
}

namespace Kuvo3 {
class BlendViewComponent;
}

namespace KuvoLab {

/// The overlay of the main view: orbit or first-person looking, toon or realistic rendering, and the way to the 2D
/// view. Its controls call these; it does nothing when it starts.
class MainUIView final : public Component {
public:
    Ref<Text> orbitText;  ///< Shows how the camera looks around.
    bool isOrbit = true;  ///< The focus camera orbits its focus point.
    static inline float loadingTime = 0;

    void InitView() {}
    void BindEvent() {}
    void Init() {}
    void OnShow();
    void OnHide();
    /// Hides the overlay and asks for the 2D view.
    void Change2D();
    /// Switches between orbiting ("环绕") and looking around in place ("FPS").
    void ChangeOrbit();
    void OnToon();
    void OnReal();
    void LoadTest();
};

/// A stand-in for the mini view: a picture of what the mini view's camera renders, copied every frame, shown in
/// place of the real one when asked. It begins hidden.
class FakeMiniView final : public Component {
public:
    Ref<BlendViewComponent> view;

private:
    void OnStart() override;
    void Update() override;
};

}  // namespace KuvoLab
