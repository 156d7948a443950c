/*
 * Draws five small white pictures in code and offers them to the rest of the editor, one as a
 * texture and four as PNG bytes. RegisterEditorIcons ties each resource path to a drawing
 * function, and the readers then fetch the pictures back by path through Resources. It therefore
 * has to run before the first read that relies on these drawings. What a reader has fetched stays
 * in one Slots object per engine, so later reads neither load nor encode again.
 */
#include "ui/widgets/style/kuvo_icon_utils.h"

#include <functional>
#include <optional>

#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"

namespace KuvoLab {

namespace {

constexpr int kSize = 64;
constexpr float kHalf = kSize / 2.0f;
constexpr Color32 kInk{255, 255, 255, 255};
// Clear pixels are white as well, so blending between an inked and a clear pixel changes only the
// alpha and leaves no dark fringe.
constexpr Color32 kClear{255, 255, 255, 0};

/// A white glyph on a clear square: every pixel whose centre `inside` accepts, in coordinates from -1 to 1.
Image Draw(const std::function<bool(float x, float y)>& inside) {
    Image image(kSize, kSize, kClear);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The half pixel samples at the centre, which keeps shapes symmetric: x = 0 gives
            // -31.5 / 32 = -0.984 and x = 63 gives 0.984.
            const float u = (static_cast<float>(x) + 0.5f - kHalf) / kHalf;
            const float v = (static_cast<float>(y) + 0.5f - kHalf) / kHalf;
            if (inside(u, v)) image.At(x, y) = kInk;
        }
    }
    return image;
}

Image Plus() {
    return Draw([](float x, float y) {
        return (std::abs(x) < 0.12f && std::abs(y) < 0.7f) || (std::abs(y) < 0.12f && std::abs(x) < 0.7f);
    });
}
/// A ring with a stroke through it: "nothing".
Image None() {
    return Draw([](float x, float y) {
        const float r = std::hypot(x, y);
        // The stroke ends at 0.7, within the ring's band of 0.58 to 0.78, so it joins the ring
        // without sticking out.
        return (r > 0.58f && r < 0.78f) || (std::abs(x + y) < 0.16f && r < 0.7f);
    });
}
/// A filled rounded square, tinted by whoever shows it.
Image ButtonBackground() {
    return Draw([](float x, float y) {
        // Measures how far a point lies outside the inner square of half-width 0.7. At (0.9, 0)
        // that is 0.2, inside; at (0.9, 0.9) it is about 0.28, outside, which rounds the corner.
        const float dx = std::max(std::abs(x) - 0.7f, 0.0f), dy = std::max(std::abs(y) - 0.7f, 0.0f);
        return std::hypot(dx, dy) < 0.25f;
    });
}
Image Play() {
    // The half height shrinks from 0.66 at the left edge to 0 at x = 0.65, giving a triangle that
    // points right.
    return Draw([](float x, float y) { return x > -0.45f && x < 0.65f && std::abs(y) < (0.65f - x) * 0.6f; });
}
Image Stop() {
    return Draw([](float x, float y) { return std::abs(x) < 0.55f && std::abs(y) < 0.55f; });
}

struct IconPicture {
    const char* path;
    Image (*draw)();
};
constexpr IconPicture kPictures[] = {{"Sprite/AddIcon", Plus},
                                     {"Sprite/NoneIcon", None},
                                     {"Sprite/btnBg", ButtonBackground},
                                     {"Sprite/play", Play},
                                     {"Sprite/stop", Stop}};

struct Slots {
    Shared<Texture> addIcon;
    std::optional<Bytes> none, buttonBackground, play, stop;
};

// Fills the slot on the first read and returns a reference into it, so the slot must not be reset
// while callers hold that reference. A failed load throws before the assignment, and the next call
// tries again.
const Bytes& Encoded(std::optional<Bytes>& slot, std::string_view path) {
    if (!slot) {
        const Shared<Texture2D> texture = Resources::Load<Texture2D>(path);
        if (!texture) throw Error("There is no picture {}", path);
        slot = EncodePng(texture->Pixels());
    }
    return *slot;
}

}  // namespace

void RegisterEditorIcons() {
    for (const IconPicture& picture : kPictures) {
        // Registers a factory, not a finished texture: each call of it draws a new image.
        Resources::Register<Texture2D>(
            picture.path, [draw = picture.draw] { return MakeShared<Texture2D>(draw(), PixelFormat::Srgb8); });
    }
}

namespace KuvoIconUtils {

Shared<Texture> AddIcon() {
    Slots& slots = EngineLocal<Slots>();
    if (!slots.addIcon) {
        slots.addIcon = Resources::Load<Texture2D>("Sprite/AddIcon");
        if (!slots.addIcon) throw Error("There is no picture Sprite/AddIcon");
    }
    return slots.addIcon;
}

const Bytes& NoneIcon() { return Encoded(EngineLocal<Slots>().none, "Sprite/NoneIcon"); }
const Bytes& BtnBgIcon() { return Encoded(EngineLocal<Slots>().buttonBackground, "Sprite/btnBg"); }
const Bytes& PlayIcon() { return Encoded(EngineLocal<Slots>().play, "Sprite/play"); }
const Bytes& StopIcon() { return Encoded(EngineLocal<Slots>().stop, "Sprite/stop"); }

}  // namespace KuvoIconUtils

}  // namespace KuvoLab
