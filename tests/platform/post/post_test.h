#pragma once

#include "platform/geometry/primitives.h"
#include "platform/graphics/material.h"
#include "platform/post/volume.h"
#include "platform/rendering/pipeline.h"
#include "support/runtime_test.h"

namespace platform {

/// A square camera with post-processing on that looks along +z from the origin, and one volume.
class PostTest : public RuntimeTest {
protected:
    static constexpr int kSize = 160;

    PostTest() {
        camera->target = RenderTarget::Take({.size = {kSize, kSize}});
        camera->fieldOfView = 90;
        camera->background = Camera::Background::Color;
        camera->backgroundColor = kGray;
        camera->postProcessing = true;
        SceneObject::Create()->AddComponent<Volume>()->profile = profile;
    }

    /// Puts a mesh at a viewport point.
    Ref<MeshRenderer> Place(Shared<Mesh> mesh, Vec3 point, std::string_view shader, Color color = kWhite) {
        const auto renderer = SceneObject::Create()->AddComponent<MeshRenderer>();
        renderer->GetTransform().SetPosition(camera->ViewportToWorldPoint(point));
        renderer->mesh = std::move(mesh);
        renderer->materials = {MakeShared<Material>(shader)};
        renderer->materials[0]->SetMainColor(color);
        return renderer;
    }

    static Ref<Light> AddLight(LightType type, Vec3 position, Vec3 direction) {
        const auto light = SceneObject::Create()->AddComponent<Light>();
        light->type = type;
        light->GetTransform().SetPosition(position);
        light->GetTransform().SetRotation(Quat::Look(direction));
        return light;
    }

    /// Runs a whole frame, so a change that the pipeline overlooks does not show.
    Image Shot() {
        RunFrames();
        return camera->target->Read();
    }

    Ref<Camera> camera = SceneObject::Create()->AddComponent<Camera>();
    Shared<VolumeProfile> profile = MakeShared<VolumeProfile>();
};

/// The mean bytes of the square that reaches `radius` pixels from a viewport point.
inline Vec3 Around(const Image& image, Vec2 point, int radius = 2) {
    Vec3 sum;
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            sum += ToColor(image.At(ToInt(point.x * image.width) + x, ToInt(point.y * image.height) + y)).RGB();
        }
    }
    return sum * (255 / Square(2 * radius + 1));
}

inline float BrightnessAt(const Image& image, Vec2 point, int radius = 2) {
    return Dot(Around(image, point, radius), kOne / 3);
}

/// The number of pixels in which a channel differs by more than rounding explains.
inline int CountChanged(const Image& a, const Image& b) {
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const Vec4 gap = Abs(ToColor(a.pixels[i]).RGBA() - ToColor(b.pixels[i]).RGBA());
        count += std::max({gap.x, gap.y, gap.z, gap.w}) > 2.5f / 255;
    }
    return count;
}

}  // namespace platform
