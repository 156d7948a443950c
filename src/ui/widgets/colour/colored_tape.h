#pragma once

#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/canvas/graphic.h"
#include "platform/math/color.h"

namespace KuvoLab::ColorUiTools {

enum class E_DrawDirection { Vertical = 0, Horizontal = 1 };

/// A gradient through evenly spaced colour stops, from the top or the left end, drawn as one quad per segment. It
/// answers the colour at a point and, on a hue strip, where a colour's hue lies.
class ColoredTape : public platform::Graphic {
public:
    E_DrawDirection TapeDirection = E_DrawDirection::Vertical;
    /// At least two.
    std::vector<Color> m_Colors{{1, 0, 0, 1}, {1, 0, 1, 1}};
    /// Width and height, taken from the rectangle at every build and every question.
    Vec2 RectSize;

    void SetColors(std::span<const Color> colors);

    /// The colour at a point relative to the tape's centre; white for an unknown direction. Throws outside the tape.
    Color GetColor(Vec2 position);
    /// The colour at a fraction of the tape's length from its start (its top or its left end), kept on the tape.
    Color ColorAtFraction(float along) const;
    /// The colour's place along a vertical tape from the top, or along a horizontal one from the right end, 0 to 1.
    float GetScale(Color color0);
    /// The point, relative to the centre, at which a hue strip shows the colour's hue.
    Vec2 GetPosition(Color color0);
    /// The first stop equal to the colour in every channel, or 0.
    int returnIndex(Color color0) const;

protected:
    void BuildMesh(platform::GraphicMesh& mesh) override;
    void AddShape(platform::Hasher& shape) const override;
};

}  // namespace KuvoLab::ColorUiTools
