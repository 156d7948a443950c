/*
 * Registers a loader for each built-in sky, so that its material, textures and cubemap are made on
 * request and not at registration. The thumbnail, the cubemap and the painted materials each ask
 * for the panorama by its resource path, and ReadPanorama behind that path reads it from the
 * starter library. Look is the shared step that turns a direction into a panorama colour.
 */
#include "scene/environment/skies.h"

#include "core/prelude.h"
#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/material.h"
#include "scene/assets/kuvo_scene_profile.h"

namespace Kuvo3 {
namespace {

constexpr int kCubeSize = 128, kThumbnailSize = 128;

std::string PathOf(std::string_view name) { return fmt::format("kuvo3/skybox/{}", name); }

Shared<Texture2D> ReadPanorama(std::string_view name) {
    const Shared<Texture2D> panorama =
        Package(Resources::InstallFolder() / "library/engine/skies.kvb").Load<Texture2D>(name);
    // Reported by name here; the material loaders call this inside Guarded, while the cubemap and
    // thumbnail loaders let the error through.
    if (!panorama) throw Error("The starter library has no sky \"{}\"", name);
    return panorama;
}

Shared<Texture2D> Panorama(std::string_view name) { return Resources::Load<Texture2D>(PathOf(name)); }

/// The same mapping as in the panorama shader.
Color Look(const Texture2D& panorama, Vec3 direction) {
    // The direction need not have unit length, as only ratios count. Facing +z gives a bearing of
    // 0 and the middle column, 0.5; +x gives a quarter turn and 0.75; -z falls on the seam at 0 or
    // 1.
    const float bearing = std::atan2(direction.x, direction.z);
    const float height = std::atan2(direction.y, std::hypot(direction.x, direction.z));
    // Straight up would give 0.5 + 0.5 = 1, which the clamp brings to 0.99, so sampling stays off
    // the top and bottom edges.
    return panorama.GetPixelBilinear({0.5f + bearing / (2 * kPi), std::clamp(0.5f + height / kPi, 0.01f, 0.99f)});
}

Shared<Cubemap> MakeCubemap(std::string_view name) {
    const Shared<Texture2D> panorama = Panorama(name);
    Cubemap::Faces faces;
    for (int face = 0; face < std::ssize(faces); ++face) {
        faces[face] = FloatImage(kCubeSize, kCubeSize);
        for (int y = 0; y < kCubeSize; ++y) {
            for (int x = 0; x < kCubeSize; ++x) {
                // Half a pixel is added to sample at pixel centres: the first lies at 0.5 / 128,
                // the last at 127.5 / 128.
                const Vec3 direction = Cubemap::Direction(face, Vec2{x + 0.5f, y + 0.5f} / kCubeSize);
                // The float faces hold linear colour, unlike the thumbnail, which keeps the
                // panorama's own values.
                faces[face].At(x, y) = Look(*panorama, direction).ToLinear();
            }
        }
    }
    const auto cubemap = MakeShared<Cubemap>(std::move(faces), MipMaps::Generate);
    cubemap->name = name;
    return cubemap;
}

/// What stands behind a figure that is seen from the front.
Shared<Texture2D> MakeThumbnail(std::string_view name) {
    const Shared<Texture2D> panorama = Panorama(name);
    Image picture(kThumbnailSize, kThumbnailSize);
    for (int y = 0; y < kThumbnailSize; ++y) {
        for (int x = 0; x < kThumbnailSize; ++x) {
            const Vec2 at = Vec2{x + 0.5f, y + 0.5f} / kThumbnailSize;
            // Looks towards -z, with x falling from left to right since the view is turned round.
            // The horizon lies where at.y is 0.3, and the middle of the picture looks slightly
            // upwards, along (0, 0.2, -0.8).
            picture.At(x, y) = ToColor32(Look(*panorama, {0.5f - at.x, at.y - 0.3f, -0.8f}));
        }
    }
    return MakeShared<Texture2D>(std::move(picture));
}

/// Scenes store a sky by the name of its material.
Shared<Material> MakeSky(std::string_view name, std::string_view shader) {
    const auto material = MakeShared<Material>(shader);
    material->name = name;
    return material;
}

// The loaders keep the name as a view and run later, so its characters must live as long as the
// registration. One path serves several resources, told apart by their type.
void RegisterPainted(std::string_view name) {
    Resources::Register<Texture2D>(PathOf(name), [name] { return ReadPanorama(name); });
    Resources::Register<Texture2D>(PathOf(name) + "_p", [name] { return MakeThumbnail(name); });
    Resources::Register<Material>(PathOf(name), [name] {
        const Shared<Material> sky = MakeSky(name, "Kuvo/Sky/Panorama");
        // Without the library the sky is grey, and scenes still open.
        if (Gpu::IsEnabled()) Guarded([&] { sky->SetMainTexture(Panorama(name)); });
        return sky;
    });
}

}  // namespace

void RegisterSkies() {
    for (const std::string_view name : KuvoSceneProfile::BuiltInSkies()) {
        RegisterPainted(name);
        if (name == "white" || name == "pink") continue;
        Resources::Register<Cubemap>(PathOf(name), [name] { return MakeCubemap(name); });
    }
    for (const std::string_view name : {"PictureHdrSk", "PictureTexSk"}) {
        Resources::Register<Material>(PathOf(name), [name] { return MakeSky(name, "Kuvo/Sky/Panorama"); });
    }
    Resources::Register<Material>(PathOf("solidColorSk"), [] { return MakeSky("solidColorSk", "Kuvo/Sky/Color"); });
    // The sky of a new scene, under a name of its own.
    Resources::Register<Material>(PathOf("sky_default"), [] {
        // Read from a freshly made profile, so a change of the default sky there carries over to
        // this material.
        const std::string_view painted = KuvoSceneProfile::NameOf(KuvoSceneProfile().skyBoxType);
        const Shared<Material> sky = MakeSky("sky_default", "Kuvo/Sky/Panorama");
        if (Gpu::IsEnabled()) Guarded([&] { sky->SetMainTexture(Panorama(painted)); });
        return sky;
    });
    Resources::Register<Material>(PathOf("None"), [] {
        const Shared<Material> sky = MakeSky("None", "Kuvo/Sky/Color");
        sky->SetColor("_Tint", kBlack);
        return sky;
    });
}

}  // namespace Kuvo3
