#pragma once

#include <string>
#include <string_view>

#include "core/prelude.h"
#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "ui/widgets/style/button_defines.h"

namespace platform {
class RawImage;
class RectTransform;
class Text;
}  // namespace platform

/// The one style of the editor's templates: what `ButtonDefines` leaves open (the panel palette, radii, spacing and
/// text sizes), and the few builders that every template is made of. Sizes are canvas units at the reference
/// resolution; a touch target is never under 44 and text never under 13 there.
namespace KuvoLab::Style {

inline constexpr float kCell = ButtonDefines::buttionWidth;
inline constexpr float kGap = ButtonDefines::buttionSpace;
inline constexpr float kCellRadius = 10;   ///< A button's rounded corners.
inline constexpr float kPanelRadius = 16;  ///< A floating panel's.
inline constexpr float kMinTarget = 44;
inline constexpr int kTextSize = ButtonDefines::fontSize24;
inline constexpr int kTitleSize = ButtonDefines::fontSize31;
inline constexpr int kSmallTextSize = 18;
/// The fewest pixels per canvas unit: plain small text never reads under 13 pixels, however large the screen is in
/// pixels (a tablet shows more of the layout) or however small.
inline constexpr float kMinScale = 13.0f / kSmallTextSize;
inline constexpr int kIconSize = 36;
/// How far the side columns hang from the top: clear of the top row of a portrait phone, the lowest of the
/// placements, so that they never meet it whatever the canvas's height.
inline constexpr float kBelowTopRows = 147 + kCell / 2 + 4 * kGap;
/// How far the first menu row reaches in from the top edge, and the first bottom row from the bottom edge, with a gap:
/// on a portrait phone and on a landscape screen.
inline constexpr float kPortraitRowBand = 147 + kCell + kGap;
inline constexpr float kLandscapeRowBand = 51.56f + kCell + kGap;

/// How far the first top row reaches in from the top edge of a canvas `size` units large, and the first bottom row
/// from the bottom edge, with a gap.
float RowBand(Vec2 size);
/// The height that a floating panel has between the first top row and the first bottom row of a canvas `size` units
/// large. A low window gives less than a panel's drawn height: the panel then takes this height, and what does not fit
/// scrolls or moves aside, so that its text keeps its size.
float RoomBetweenRows(Vec2 size);

/// The body of a floating panel: opaque, so that its text reads the same over a busy figure as over the floor.
inline constexpr Color kPanelColor{0.086f, 0.086f, 0.094f, 1};
inline constexpr Color kBarColor{0.04f, 0.04f, 0.045f, 0.85f};         ///< Behind the menu rows.
inline constexpr Color kRingColor{1, 1, 1, 0.10f};                     ///< The thin ring around a floating panel.
inline constexpr Color kShadowColor{0, 0, 0, 0.45f};                   ///< Its soft shadow.
inline constexpr Color kHoverColor{1, 1, 1, 0.06f};                    ///< Laid over a cell under the mouse.
inline constexpr Color kAccent = ButtonDefines::preCircelSelectColor;  ///< The one colour of selection.
inline constexpr Color kTextColor = ButtonDefines::enableTextColor;
inline constexpr Color kDimTextColor{1, 1, 1, 0.55f};

/// A child of `parent` with a rectangle: anchored at `anchorMin`..`anchorMax`, with that pivot, position and size.
SceneObject& AddRect(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                     Vec2 size);
/// A child that fills its parent, inset by `margin` on every side.
SceneObject& AddFill(SceneObject& parent, std::string name, float margin = 0);

/// A rounded, filled cell on `object`.
void AddCellBackground(SceneObject& object, Color color, float radius = kCellRadius);
/// The body of a floating panel on `object`: fill, thin ring and soft shadow behind it.
void AddPanelFrame(SceneObject& object);

/// A label on `object`, centred by default, in the kit's face and colour.
Text& AddLabel(SceneObject& object, std::string text, int size = kTextSize, Vec2 alignment = {0.5f, 0.5f});

/// The glyph of an icon, drawn as text through the icon font and tinted like text. `icon` is a name of the icon
/// table (icons.h); an unknown name throws.
Text& AddIcon(SceneObject& object, std::string_view icon, int size = kIconSize, Color color = kTextColor);

}  // namespace KuvoLab::Style
