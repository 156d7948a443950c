#pragma once

#include "platform/geometry/primitives.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/pipeline.h"
#include "support/graphics_test.h"

namespace platform {

/// An empty scene without ambient light, and a camera five metres before the origin that draws into a small target.
class RenderingTest : public GraphicsTest {
protected:
    RenderingTest() {
        camera->target = RenderTarget::Take({.size = {128, 128}});
        camera->backgroundColor = kBlack;
        camera->GetTransform().SetPosition({0, 0, -5});
        Environment::Get().ambientColor = kBlack;
    }

    static Shared<Material> MakeMaterial(std::string_view shader, Color color = kWhite) {
        const auto material = MakeShared<Material>(shader);
        material->SetMainColor(color);
        return material;
    }

    static Ref<MeshRenderer> AddShape(Shared<Mesh> mesh, Shared<Material> material, Vec3 position = {}) {
        const auto renderer = SceneObject::Create("shape")->AddComponent<MeshRenderer>();
        renderer->mesh = std::move(mesh);
        renderer->materials = {std::move(material)};
        renderer->GetTransform().SetPosition(position);
        return renderer;
    }

    static Ref<Light> AddLight(LightType type, Vec3 position, Vec3 target = {}, float intensity = 1) {
        const auto light = SceneObject::Create("light")->AddComponent<Light>();
        light->type = type;
        light->intensity = intensity;
        light->GetTransform().SetPosition(position);
        light->GetTransform().LookAt(target);
        return light;
    }

    void LookFrom(Vec3 position, Vec3 target = {}) {
        camera->GetTransform().SetPosition(position);
        camera->GetTransform().LookAt(target);
    }

    /// Runs a frame and gives the camera's picture.
    Image Picture() {
        RunFrames();
        return camera->target->Read();
    }

    /// The pixel of a picture that shows a point of the world.
    Color32 At(const Image& picture, Vec3 point) const {
        const Vec3 pixel = camera->WorldToScreenPoint(point);
        return picture.At(FloorToInt(pixel.x), FloorToInt(pixel.y));
    }

    Ref<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();
};

}  // namespace platform
