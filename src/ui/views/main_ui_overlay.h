#pragma once

#include <optional>
#include <string_view>

#include "core/prelude.h"
#include "ui/framework/framework_views.h"
#include "ui/views/between_rows.h"

namespace platform {
class Text;
}

namespace KuvoLab {

/// The overlay of the main view: orbit or first-person looking, toon or realistic rendering, and the way to the 2D
/// view. It is placed in the scene, where the main-UI manager finds it; its controls call these, and it does nothing
/// when it starts. Its column of cells hangs at the right edge below the top rows, and keeps clear of the bottom rows
/// as the left bar does: higher where they climb into it, folded into two columns where even that leaves no room.
class MainUIOverlay final : public MainUIView {
public:
    static constexpr std::string_view templatePath = "Prefab/UIPrefabs/MainUIView";

    Ref<Text> orbitText;    ///< Shows how the camera looks around.
    bool isOrbit = true;    ///< The focus camera orbits its focus point.
    bool toonPipe = true;   ///< Whether the toon look runs in the toon setting...
    bool realPipe = false;  ///< ...and in the realistic one.
    static float& loadingTime();
    BarGrid grid;   ///< Set by the template.
    int bands = 1;  ///< How many blocks of the grid's rows stand side by side: 1 at full height.

    void InitView() override {}
    /// Hides the overlay and asks for the 2D view.
    void Change2D();
    /// Switches between orbiting ("环绕") and looking around in place ("FPS").
    void ChangeOrbit();
    /// Switches the engine to the toon setting, or to the realistic one; both are logged with their timing.
    void OnToon();
    void OnReal();
    void LoadTest();

private:
    void Update() override;

    /// The height at which the column rests, taken from its template.
    std::optional<float> restHeight_;
};

}  // namespace KuvoLab
