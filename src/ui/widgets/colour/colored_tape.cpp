/*
 * Draws a strip of colour stops as quads and converts between places on it and colours. BuildMesh
 * spaces the stops evenly; GetColor turns a point into a fraction that ColorAtFraction blends from
 * the same spacing, and GetPosition goes the other way for a hue, with GetScale on top of it. The
 * point questions refresh `RectSize` first, so their answers follow the current rectangle.
 */
#include "ui/widgets/colour/colored_tape.h"

#include <algorithm>
#include <cmath>

namespace KuvoLab::ColorUiTools {

namespace {

constexpr Color kPureRed{1, 0, 0, 1}, kPureGreen{0, 1, 0, 1}, kPureBlue{0, 0, 1, 1};

// Compares the squared distance, so colours less than about 0.00001 apart count as equal.
bool NearlyEqual(Color a, Color b) {
    const Vec4 d = a.RGBA() - b.RGBA();
    return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 9.99999944e-11f;
}

}  // namespace

void ColoredTape::SetColors(std::span<const Color> colors) {
    m_Colors.assign(colors.begin(), colors.end());
    // Writing to `m_Colors` directly skips this request for a new mesh.
    InvalidateMesh();
}

void ColoredTape::AddShape(platform::Hasher& shape) const {
    shape.Add(static_cast<int>(TapeDirection), m_Colors.size());
    for (const Color& c : m_Colors) shape.Add(c.r, c.g, c.b, c.a);
}

void ColoredTape::BuildMesh(platform::GraphicMesh& mesh) {
    const Rect rect = GetRect().LocalRect();
    RectSize = rect.Size();
    if (m_Colors.size() < 2) return;
    const int segments = static_cast<int>(m_Colors.size()) - 1;
    for (int k = 0; k < segments; ++k) {
        // The end of one segment and the start of the next come from the same division, so that
        // neighbouring quads meet without a gap.
        const float from = static_cast<float>(k) / segments, to = static_cast<float>(k + 1) / segments;
        const Color a = m_Colors[k], b = m_Colors[k + 1];
        if (TapeDirection == E_DrawDirection::Vertical) {
            // From the top down.
            const float top = rect.Max().y - from * rect.height, bottom = rect.Max().y - to * rect.height;
            mesh.AddQuad({{{{rect.x, top}, {0, 1}, a},
                           {{rect.Max().x, top}, {1, 1}, a},
                           {{rect.Max().x, bottom}, {1, 0}, b},
                           {{rect.x, bottom}, {0, 0}, b}}});
        } else {
            const float left = rect.x + from * rect.width, right = rect.x + to * rect.width;
            mesh.AddQuad({{{{left, rect.y}, {0, 0}, a},
                           {{left, rect.Max().y}, {0, 1}, a},
                           {{right, rect.Max().y}, {1, 1}, b},
                           {{right, rect.y}, {1, 0}, b}}});
        }
    }
}

Color ColoredTape::GetColor(Vec2 position) {
    RectSize = GetRect().Size();
    if (TapeDirection != E_DrawDirection::Vertical && TapeDirection != E_DrawDirection::Horizontal) return kWhite;
    if (m_Colors.size() < 2) throw Error("A colour tape needs two stops, not {}", m_Colors.size());
    const bool vertical = TapeDirection == E_DrawDirection::Vertical;
    const float length = vertical ? RectSize.y : RectSize.x;
    // Counted from the top or the left end: on a tape 360 tall, y = 90 gives u = 90 and a fraction
    // of 0.25.
    const float u = vertical ? length / 2 - position.y : position.x + length / 2;
    // Written as a negation so that NaN fails as well, as in the range check below.
    if (!(length > 0)) throw Error("A colour tape of no length has no colour at a point");
    const float along = u / length;
    if (!(along >= 0 && along <= 1)) throw Error("The point {} lies outside a colour tape {} long", u, length);
    return ColorAtFraction(along);
}

Color ColoredTape::ColorAtFraction(float along) const {
    if (m_Colors.size() < 2) throw Error("A colour tape needs two stops, not {}", m_Colors.size());
    const int last = static_cast<int>(m_Colors.size()) - 1;
    // The segment and the place in it come from one quotient, so that they always agree; the very end of the tape
    // is the end of its last segment.
    const float q = std::clamp(along, 0.0f, 1.0f) * static_cast<float>(last);
    // With seven stops, 0.25 gives q = 1.5, halfway from stop 1 to stop 2; 1 gives q = 6, which
    // the limit turns into segment 5 at its full length.
    const int k = std::min(static_cast<int>(q), last - 1);
    return Lerp(m_Colors[k], m_Colors[k + 1], q - static_cast<float>(k));
}

int ColoredTape::returnIndex(Color color0) const {
    const auto found = std::ranges::find(m_Colors, color0);
    return found == m_Colors.end() ? 0 : static_cast<int>(found - m_Colors.begin());
}

// The largest channel picks the stop to start from, the middle one the direction and distance to
// move, up to one segment. For {1, 0.5, 0} on a hue strip 360 tall, the start is the last red at
// -180 and the move is 30 up, to -150, between red and yellow.
Vec2 ColoredTape::GetPosition(Color color0) {
    RectSize = GetRect().Size();
    std::array<float, 3> sorted{color0.r, color0.g, color0.b};
    std::ranges::sort(sorted);
    const float max = sorted[2], mid = sorted[1];

    const Color pure[3] = {kPureRed, kPureGreen, kPureBlue};
    const float channels[3] = {color0.r, color0.g, color0.b};
    Color p1 = kPureRed, p2 = kPureRed;
    // The two loops break ties in opposite ways, so that yellow, with red and green equal, gets
    // red for p1 and green for p2 rather than one colour twice.
    for (int c = 2; c >= 0; --c) {
        if (channels[c] == max) p1 = pure[c];  // The first match in r, g, b order wins.
    }
    for (int c = 0; c < 3; ++c) {
        if (channels[c] == mid) p2 = pure[c];  // A later match replaces an earlier one.
    }
    int i1 = returnIndex(p1), i2 = returnIndex(p2);
    const int last = static_cast<int>(m_Colors.size()) - 1;
    // The strip's last stop is red again, on the side of yellow.
    if (NearlyEqual(p1, kPureRed) && NearlyEqual(p2, kPureGreen)) i1 = last;
    // Decides the direction only: from green at stop 4 down towards yellow, instead of up towards
    // the first red.
    if (NearlyEqual(p2, kPureRed) && NearlyEqual(p1, kPureGreen)) i2 = last;

    const float segments = static_cast<float>(std::max(last, 1));
    if (TapeDirection == E_DrawDirection::Vertical) {
        const float h = RectSize.y;
        const auto y = [&](int k) { return h / 2 - h * static_cast<float>(k) / segments; };
        const float d = y(i1) > y(i2) ? -1.0f : 1.0f;
        return {0, y(i1) + d * mid * h / segments};
    }
    if (TapeDirection == E_DrawDirection::Horizontal) {
        const float w = RectSize.x;
        const auto x = [&](int k) { return -w / 2 + w * static_cast<float>(k) / segments; };
        const float d = x(i1) > x(i2) ? -1.0f : 1.0f;
        return {x(i1) + d * mid * w / segments, 0};
    }
    return {0, 0};
}

float ColoredTape::GetScale(Color color0) {
    // GetPosition has to run first, as it refreshes the `RectSize` read below.
    const Vec2 p = GetPosition(color0);
    const float w = RectSize.x, h = RectSize.y;
    if (TapeDirection == E_DrawDirection::Vertical) return std::abs((h / 2 - p.y) / h);
    if (TapeDirection == E_DrawDirection::Horizontal) return std::abs((p.x - w / 2) / w);
    return 0;
}

}  // namespace KuvoLab::ColorUiTools
