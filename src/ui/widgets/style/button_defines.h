/*
 * Gathers the constants that give buttons and rows their look and measure. The plain values are
 * constexpr and can be used at compile time; the look presets are only declared here and have
 * their one definition in the source file.
 */
#pragma once

#include <string_view>

#include "platform/math/color.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

/// The kit's constants: colours, font sizes, the feedback time, the cell and the gap, and the look presets that
/// pages put into records. Presets are compared by identity, so refer to these objects, never to copies.
struct ButtonDefines {
    static constexpr std::string_view nameDefine = "$$";

    static constexpr platform::Color enableTextColor{1, 1, 1, 1};
    static constexpr platform::Color disableTextColor{1, 1, 1, 0.07f};
    static constexpr platform::Color purpleColor{0.5411765f, 0.3411765f, 1, 1};
    static constexpr platform::Color enableColor{0.0627451f, 0.0627451f, 0.0627451f, 1};
    // An alias, as are selectAColor and unSelectAColor below: changing the colour it refers to
    // changes both.
    static constexpr platform::Color disableColor = enableColor;
    static constexpr platform::Color pressedColor{0.4901961f, 0.4901961f, 0.4901961f, 1};
    static constexpr platform::Color click1Color{0.2392157f, 0.2392157f, 0.2392157f, 1};
    static constexpr platform::Color selectAColor = pressedColor;
    static constexpr platform::Color preSelectColor{0.745f, 0.745f, 0.745f, 1};
    static constexpr platform::Color preCircelSelectColor{0, 0.5882353f, 0.98039216f, 1};
    static constexpr platform::Color unSelectAColor = click1Color;
    static constexpr platform::Color storageColor{0.5921569f, 0.5921569f, 0.5921569f, 1};
    // This name and the similar ones below spell the colour in hexadecimal: 49 is 73, and 73 / 255
    // gives 0.2862745. Change name and value together.
    static constexpr platform::Color cFF4963{1, 0.2862745f, 0.3882353f, 1};
    static constexpr platform::Color c802532{0.5019608f, 0.145098f, 0.1960784f, 1};
    static constexpr platform::Color cFFB000{1, 0.6901961f, 0, 1};
    static constexpr platform::Color cFF6F00{1, 0.4352941f, 0, 1};
    static constexpr platform::Color c9150FF{0.5686275f, 0.3137255f, 1, 1};
    static constexpr platform::Color c2AC0FF{0.1647059f, 0.7529412f, 1, 1};
    static constexpr platform::Color FF456C{1, 0.27058825f, 0.42352942f, 1};

    static constexpr int fontSize31 = 31;
    static constexpr int fontSize24 = 24;
    static constexpr float feedBackTime = 0.5f;     ///< Seconds.
    // Row layout builds on this and the gap: a cell and its gap advance the next one by 92.429, so
    // a change to either moves where rows begin to scroll.
    static constexpr float buttionWidth = 81.56f;   ///< The cell's width, and a row's height.
    // Also left before the first cell of a row and between stacked rows.
    static constexpr float buttionSpace = 10.869f;  ///< The gap between cells.

    // Pass these by reference or pointer: a copy holds the same looks but fails the identity
    // comparison.
    static const ButtonViews buttonViewSelectA;
    static const ButtonViews buttonViewSelectB;
    static const ButtonViews buttonViewSmallFont;
    static const ButtonViews buttonViewSmallFont2;
    static const ButtonViews mainUIToggleColor;
    static const ButtonViews mainUILockColor;
    static const ButtonViews mainUiIconButton;
    static const ButtonViews mainUIHugeButton;
    static const ButtonViews mainUIHugeButton2;
    static const ButtonViews buttonViewCurKey;
    static const ButtonViews buttonViewNotKey;
    static const ButtonViews buttonViewHasKey;
    static const ButtonViews openUIView;
};

}  // namespace KuvoLab
