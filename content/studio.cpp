/*
 * Photographs a model with a camera that is set up once and then moved for each shot. The camera
 * carries its light and its render target along, so one studio can serve many models and angles.
 * Each shot measures the model, works out the distance that fits the wanted height, places the
 * camera, renders and reads the target back.
 */
#include "content/studio.h"

#include "platform/rendering/environment.h"
#include "platform/rendering/light.h"
#include "platform/rendering/renderer.h"

namespace content {

using namespace platform;

namespace {

/// The middle and the longest side of what is drawn.
std::pair<Vec3, float> Measure(SceneObject& model) {
    // Starts inside out, so that the first bounds replace both corners. With no enabled renderer
    // the box stays infinite, so the model needs at least one, even when the shot gives its own
    // focus and span.
    Vec3 low = kOne * kInfinity, high = -low;
    for (const auto& renderer : model.GetComponentsInChildren<Renderer>()) {
        if (!renderer->IsEnabled()) continue;
        low = Min(low, renderer->WorldBounds().min);
        high = Max(high, renderer->WorldBounds().max);
    }
    const Vec3 size = high - low;
    return {(low + high) / 2, std::max({size.x, size.y, size.z})};
}

}  // namespace

Ref<Camera> MakeStudio(int pixels, Color background) {
    const auto camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    camera->fieldOfView = 12;
    camera->background = Camera::Background::Color;
    camera->backgroundColor = background;
    camera->target = RenderTarget::Take({.size = {pixels, pixels}});

    // A child of the camera, so its angles are relative to the view and the light falls alike from
    // every yaw.
    const auto key = SceneObject::Create("Key", camera->GetTransform())->AddComponent<Light>();
    key->type = LightType::Directional;
    key->intensity = 0.9f;
    key->GetTransform().SetLocalEulerAngles({28, 32, 0});
    Environment::Get().ambientMode = AmbientMode::Trilight;
    return camera;
}

Image Photograph(SceneObject& model, const Shot& shot, Camera& camera) {
    const auto [middle, size] = Measure(model);
    const Vec3 focus = shot.focus ? shot.focus->Position() : middle;
    const float span = shot.span > 0 ? shot.span : size * shot.margin;
    // Half the span over the tangent of half the angle: a span of 2 m at 12 degrees gives 1 / tan
    // 6°, about 9.5 m.
    const float distance = span / 2 / std::tan(ToRadians(camera.fieldOfView / 2));
    camera.nearPlane = distance / 4;
    camera.farPlane = distance + size * 2;
    // The half turn makes the camera look back at the model's front when yaw is 0; stepping
    // backwards along its own view then keeps the focus in the centre.
    const Quat rotation = Quat::Euler(shot.pitch, 180 + shot.yaw, 0);
    camera.GetTransform().SetWorldPose({focus + rotation * kBack * distance, rotation});
    camera.Render();
    return camera.target->Read();
}

}  // namespace content
