#pragma once

#include <string>

#include "platform/scene/component.h"

namespace platform {

class Text;

/// A small panel in the top right corner of the screen that tells how many frames a second are drawn and how long a
/// frame takes on average, refreshed twice a second. It lies over everything else and takes no touches. There is one
/// per engine; it is made on first use and lives across scene loads.
class FrameRateOverlay final : public Component {
public:
    /// Seconds over which frames are counted before the text changes.
    static constexpr double kWindow = 0.5;

    /// Shows or hides the overlay, making it when it is first shown.
    static void Show(bool shown);
    static bool IsShown();
    /// The text shown now: empty until the first window has passed.
    static std::string ShownText();

    /// The text for `frames` frames drawn in `seconds` seconds.
    static std::string Describe(int frames, double seconds);

    void Update() override;

private:
    void OnCreate() override;

    Ref<Text> text_;
    int frames_ = 0;
    double since_ = 0;
};

}  // namespace platform
