#include "content/skies/skies.h"

#include "content/modelling/cage.h"
#include "platform/graphics/texture.h"

// Skies are painted in soft focus, layer over layer, in the colours that a picker shows. They stand behind a figure
// and light it, and must not compete with it.

namespace content {
namespace {

/// Small enough to be read with every scene.
constexpr int kWidth = 1024, kHeight = 512;
/// Degrees over which an edge fades, so that it stays smooth when it is magnified.
constexpr float kBlur = 0.4f;

constexpr Vec3 Hex(int rgb) { return Vec3{1.0f * (rgb >> 16), 1.0f * (rgb >> 8 & 255), 1.0f * (rgb & 255)} / 255; }

/// From 0 to 1.
float Random(int x, int y) {
    uint32_t bits = static_cast<uint32_t>(x) * 0x9e3779b1u ^ static_cast<uint32_t>(y) * 0x85ebca77u;
    bits = (bits ^ bits >> 15) * 0x2c1b3c6du;
    bits = (bits ^ bits >> 13) * 0x297a2d39u;
    return static_cast<float>(bits >> 8) / (1 << 24);
}

/// Smooth hills between 0 and 1, about a unit wide, with finer ones on top.
float Noise(Vec2 at, int octaves) {
    float sum = 0, total = 0;
    for (float weight = 1; octaves-- > 0; weight /= 2, at = at * 2.03f + Vec2{17, 5}) {
        const int x = static_cast<int>(std::floor(at.x)), y = static_cast<int>(std::floor(at.y));
        const float u = SmoothStep(at.x - x), v = SmoothStep(at.y - y);
        sum +=
            weight * Lerp(Lerp(Random(x, y), Random(x + 1, y), u), Lerp(Random(x, y + 1), Random(x + 1, y + 1), u), v);
        total += weight;
    }
    return sum / total;
}

/// The paint in one direction. Angles are degrees: the bearing runs from +z towards +x, and the height from the
/// horizon.
class Brush {
public:
    Brush(float bearing, float height) : bearing_(bearing), height_(height), direction_(Towards(bearing, height)) {}

    Vec3 color;

    /// Heights, rising, with their colours.
    void Gradient(std::initializer_list<std::pair<float, int>> stops) {
        color = Hex(stops.begin()->second);
        for (auto stop = stops.begin() + 1; stop != stops.end(); ++stop) {
            Cover(stop->second, InverseLerp(stop[-1].first, stop->first, height_));
        }
    }

    void Glow(Vec2 at, Vec2 reach, int rgb, float strength) {
        Cover(rgb, strength * Bell(Vec2{Offset(at.x), height_ - at.y}, reach));
    }

    void Disc(Vec2 at, float radius, int rgb) {
        if (std::abs(height_ - at.y) > radius + kBlur) return;
        Cover(rgb, Ramp(radius + kBlur, radius - kBlur, Angle(direction_, Towards(at.x, at.y))));
    }

    /// A level layer. `cover` is roughly the share of the sky that it takes.
    void Clouds(float cover, int edge, int core, float opacity) {
        if (height_ <= 0) return;
        const Vec2 overhead = Vec2{direction_.x, direction_.z} * (2.4f / (direction_.y + 0.16f));
        const float depth = Noise(overhead, 4) - Lerp(0.75f, 0.3f, cover);
        const Vec3 cloud = Lerp(Hex(edge), Hex(core), Ramp(0.06f, 0.3f, depth));
        color = Lerp(color, cloud, opacity * Ramp(0, 0.16f, depth) * Ramp(0, 7, height_));
    }

    /// Hills all round, with crests between two heights and about `count` summits.
    void Ridge(Vec2 crests, float count, int top, int foot, int octaves = 4) {
        if (height_ > crests.y + kBlur) return;
        const float crest = Lerp(crests.x, crests.y, Ramp(0.2f, 0.8f, Noise(Around(count), octaves)));
        color = Lerp(color, Lerp(Hex(foot), Hex(top), height_ / crests.y), Below(crest));
    }

    /// The terraces of a quarry, each with a lit lip and a shaded foot.
    void Terraces(int lit, int shaded) {
        if (height_ > 21 || height_ < -3) return;
        // The pit opens to the front, where the sun is.
        const float walls = Lerp(0.35f, 1, Ramp(0.8f, -0.3f, direction_.z));
        for (int step = 3; step > 0; --step) {
            const float crest = step * walls * (1.2f + 5.5f * Noise(Around(17 + 1.5f * step), 4));
            const float gullies = Noise(Around(130) + Vec2{height_ * 0.15f, 9.0f * step}, 2);
            const float sun =
                Ramp(crest - 5, crest, height_) * 0.5f + gullies * 0.3f + 0.2f * Ramp(0.6f, -0.6f, direction_.z);
            color = Lerp(color, Lerp(Hex(shaded), Hex(lit), sun), Below(crest));
        }
    }

    /// A row of `count` blocks of flats, some of whose windows are lit.
    void Skyline(int count, float tallest, int wall, float lit) {
        const float along = (bearing_ + 180) / 360 * count;
        const int block = static_cast<int>(along);
        const float inside = Ramp(0.48f, 0.48f - 2 * kBlur * count / 360, std::abs(along - block - 0.5f));
        const float body = inside * Below(tallest * (0.25f + 0.75f * Random(block, count)));
        Cover(wall, body);
        const Vec2 pane{along * 4, height_ / 1.7f};
        const float chance = Random(static_cast<int>(pane.x), static_cast<int>(pane.y) + count);
        const float shape = Bell(Vec2{Repeat(pane.x, 1), Repeat(pane.y, 1)} - Vec2{0.5f, 0.5f}, {0.27f, 0.27f});
        if (chance < lit) Cover(chance < lit / 4 ? 0xa8dcff : 0xffd08a, body * shape);
    }

    /// Level ground, which fades into the distance and is mottled with a darker colour.
    void Ground(int far, int near, int patches) {
        if (height_ > kBlur) return;
        const Vec2 underfoot = Vec2{direction_.x, direction_.z} * (1.5f / (0.05f - direction_.y));
        const Vec3 soil = Lerp(Hex(near), Hex(patches), Ramp(0.3f, 0.8f, Noise(underfoot, 3)));
        color = Lerp(color, Lerp(Hex(far), soil, Ramp(2, -14, height_)), Below(0));
    }

    /// A square room around the viewer, in which lengths are measured as shares of the way to a wall.
    void Room(int ceiling, int wall, int floor) {
        const Vec2 on = OnWall();
        const float corner = Ramp(0.6f, 1.1f, std::abs(on.x)), edge = Ramp(0.2f, 0.7f, std::abs(on.y));
        color = Hex(wall) * ((std::abs(direction_.x) > std::abs(direction_.z) ? 0.98f : 1) - 0.08f * (corner + edge));
        Cover(ceiling, Ramp(0.54f, 0.56f, on.y));
        Cover(floor, Ramp(-0.44f, -0.46f, on.y));
    }

    /// On the wall at that bearing.
    void Panel(float wall, Vec2 centre, Vec2 half, int rgb, float blur = 0.01f, float opacity = 1) {
        if (std::abs(Offset(wall)) > 45) return;
        const Vec2 outside = Abs(OnWall() - centre) - half;
        Cover(rgb, opacity * Ramp(blur, -blur, outside.x) * Ramp(blur, -blur, outside.y));
    }

    /// Four panes, and the light that spills round them.
    void Window(float wall, Vec2 centre, Vec2 half, int frame, int light) {
        Panel(wall, centre, half, light, 0.2f, 0.45f);
        Panel(wall, centre, half + Vec2{0.015f, 0.015f}, frame);
        for (const Vec2 pane : {Vec2{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}) {
            Panel(wall, centre + pane * half / 2, half / 2 - Vec2{0.01f, 0.01f}, light);
        }
    }

private:
    static Vec3 Towards(float bearing, float height) {
        const float level = std::cos(ToRadians(height));
        return {std::sin(ToRadians(bearing)) * level, std::sin(ToRadians(height)),
                std::cos(ToRadians(bearing)) * level};
    }

    void Cover(int rgb, float share) { color = Lerp(color, Hex(rgb), share); }
    float Below(float height) const { return Ramp(height + kBlur, height - kBlur, height_); }
    float Offset(float bearing) const { return Repeat(bearing_ - bearing + 180, 360) - 180; }
    /// A place on a circle of that length, so that noise has no seam.
    Vec2 Around(float length) const { return Normalize(Vec2{direction_.x, direction_.z}) * (length / (2 * kPi)); }

    Vec2 OnWall() const {
        const Vec3 d = direction_;
        return std::abs(d.x) > std::abs(d.z) ? Vec2{-d.z / d.x, d.y / std::abs(d.x)}
                                             : Vec2{d.x / d.z, d.y / std::abs(d.z)};
    }

    float bearing_, height_;
    Vec3 direction_;
};

void PaintWhite(Brush& sky) { sky.Gradient({{-60, 0xc4c4c6}, {0, 0xececee}, {40, 0xffffff}}); }

void PaintPink(Brush& sky) { sky.Gradient({{-60, 0xc9a0b0}, {0, 0xfbdfe0}, {25, 0xf8c8d8}, {80, 0xe8c0e4}}); }

/// A warm living room with tall windows.
void PaintInterior(Brush& sky) {
    sky.Room(0xcfc4b4, 0xbca98f, 0x755640);
    for (const float x : {-0.5f, 0.0f, 0.5f}) sky.Window(90, {x, 0.04f}, {0.19f, 0.38f}, 0x66503c, 0xfff8ec);
    sky.Window(180, {-0.4f, 0.06f}, {0.24f, 0.32f}, 0x66503c, 0xf0f6ff);
    sky.Panel(180, {0.42f, 0.14f}, {0.2f, 0.14f}, 0x5c4634);
    sky.Panel(180, {0.42f, 0.14f}, {0.175f, 0.115f}, 0x8fa39c);
    sky.Panel(-90, {0.3f, -0.06f}, {0.17f, 0.39f}, 0x705238);
    sky.Glow({0, 50}, {40, 16}, 0xfff0d4, 0.7f);
}

/// The default. Its warm and cool halves add up to a nearly neutral light, and the cliffs behind a figure catch the
/// sun.
void PaintQuarry(Brush& sky) {
    sky.Gradient({{0, 0xf0cdb4}, {12, 0xdcc4c4}, {28, 0xa9b6d2}, {75, 0x7f9cc8}});
    sky.Glow({35, 6}, {60, 18}, 0xffc888, 0.9f);
    sky.Clouds(0.35f, 0xf8d8c4, 0xffe4cc, 0.7f);
    sky.Glow({35, 13}, {12, 9}, 0xfff0c8, 0.9f);
    sky.Disc({35, 13}, 1.6f, 0xfffff4);
    sky.Terraces(0xffe6cc, 0x847c94);
    sky.Ground(0xbcaca8, 0xa39a94, 0x8e8785);
}

void PaintDusk(Brush& sky) {
    sky.Gradient({{0, 0xe09884}, {8, 0xb47c98}, {24, 0x686498}, {70, 0x384478}});
    sky.Glow({165, 0}, {50, 11}, 0xffb068, 0.95f);
    sky.Clouds(0.3f, 0xb87c94, 0xe49490, 0.6f);
    sky.Ridge({1.5f, 7}, 16, 0x6c5884, 0x8c6888);
    sky.Ridge({0, 3.5f}, 23, 0x403858, 0x504064);
    sky.Ground(0x483c5c, 0x3a364c, 0x302c42);
}

void PaintIndoorDay(Brush& sky) {
    sky.Room(0xd4d5d6, 0xc8c7c2, 0x9c8a74);
    for (const float x : {-0.4f, 0.4f}) sky.Window(0, {x, 0.1f}, {0.32f, 0.3f}, 0xb4b6b8, 0xffffff);
    sky.Window(180, {0.3f, 0.1f}, {0.34f, 0.26f}, 0xa8aaac, 0xeaf5ff);
    sky.Panel(90, {-0.3f, -0.06f}, {0.17f, 0.39f}, 0xa89478);
}

void PaintIndoorNight(Brush& sky) {
    sky.Room(0x4c4038, 0x5e4c3e, 0x382a22);
    sky.Window(180, {0.3f, 0.1f}, {0.3f, 0.26f}, 0x241e1c, 0x2c3e68);
    for (const float bearing : {152.0f, 25.0f, -80.0f}) {
        sky.Glow({bearing, 13}, {24, 22}, 0xe8a860, 0.7f);
        sky.Disc({bearing, 13}, 3, 0xfff0d0);
    }
}

/// A clearing in a wood.
void PaintNature(Brush& sky) {
    sky.Gradient({{10, 0xe8f0dc}, {35, 0xbcd8e8}, {80, 0x94bce4}});
    sky.Glow({-30, 48}, {35, 22}, 0xfffce4, 0.9f);
    sky.Ridge({14, 30}, 22, 0xa4c098, 0xc0d4b0, 5);
    sky.Ridge({6, 20}, 31, 0x7ca464, 0x64885c, 5);
    sky.Ridge({1, 8}, 47, 0x608c48, 0x3e6038, 4);
    sky.Ground(0x6c8c50, 0x7c9854, 0x587440);
}

void PaintOutdoorDay(Brush& sky) {
    sky.Gradient({{0, 0xdceaf2}, {14, 0xa8ccee}, {40, 0x78aae4}, {85, 0x6094d8}});
    sky.Glow({30, 52}, {30, 18}, 0xffffff, 0.8f);
    sky.Clouds(0.45f, 0xffffff, 0xd4dce8, 0.95f);
    sky.Disc({30, 52}, 2, 0xffffff);
    sky.Ridge({1, 6}, 13, 0x98b4cc, 0xb8ccd8);
    sky.Ridge({0, 2.5f}, 21, 0x7c9c84, 0x8ca890);
    sky.Ground(0x9cac88, 0x98986c, 0x808858);
}

/// Open country under the moon.
void PaintMoonlight(Brush& sky) {
    sky.Gradient({{0, 0x44587c}, {18, 0x2c3c60}, {70, 0x1c2848}});
    sky.Glow({168, 17}, {16, 15}, 0x8098c4, 0.7f);
    sky.Clouds(0.3f, 0x60749c, 0x28344e, 0.6f);
    sky.Disc({168, 17}, 1.9f, 0xf4f6ff);
    sky.Ridge({1, 8}, 14, 0x24304c, 0x344464);
    sky.Ridge({0, 3}, 40, 0x161e30, 0x1a2438);
    sky.Ground(0x222e46, 0x202a3c, 0x182030);
}

void PaintCityNight(Brush& sky) {
    sky.Gradient({{0, 0x946070}, {14, 0x54406c}, {60, 0x242444}});
    sky.Clouds(0.4f, 0x684c70, 0x403458, 0.5f);
    sky.Skyline(53, 20, 0x3c3456, 0.2f);
    sky.Skyline(37, 12, 0x242238, 0.4f);
    sky.Ground(0x58404c, 0x343040, 0x2a2836);
}

/// A dim studio under a glass roof.
void PaintSkylight(Brush& sky) {
    sky.Gradient({{-50, 0x68686c}, {-8, 0x808286}, {12, 0x74767c}, {36, 0x94989e}, {44, 0xf4f8ff}, {90, 0xffffff}});
}

constexpr std::pair<std::string_view, void (*)(Brush&)> kSkies[] = {
    {"white", PaintWhite},
    {"pink", PaintPink},
    {"cayley_interior_1k", PaintInterior},
    {"sunset_in_the_chalk_quarry_2k", PaintQuarry},
    {"dusk", PaintDusk},
    {"indoor_day", PaintIndoorDay},
    {"indoor_night", PaintIndoorNight},
    {"nature", PaintNature},
    {"outdoor_day", PaintOutdoorDay},
    {"outdoor_night", PaintMoonlight},
    {"outdoor_night_1", PaintCityNight},
    {"skylight", PaintSkylight},
};

Image Panorama(void (*paint)(Brush&)) {
    Image picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Brush brush((x + 0.5f) / kWidth * 360 - 180, (y + 0.5f) / kHeight * 180 - 90);
            paint(brush);
            picture.At(x, y) = ToColor32(Color{brush.color.x, brush.color.y, brush.color.z});
        }
    }
    return picture;
}

}  // namespace

void AddSkies(PackageWriter& package) {
    for (const auto& [name, paint] : kSkies) {
        package.Add(fmt::format("{}.png", name), MakeShared<Texture2D>(Panorama(paint)));
    }
}

}  // namespace content
