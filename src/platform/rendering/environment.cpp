/*
 * Turns the sky into ambient light and reflections, and draws the sky itself. A refresh only
 * copies the sky's material; the six faces are drawn when ambient light or a reflection is next
 * asked for, and both then share the result. The fingerprint lets callers notice a change without
 * that work.
 */
#include "platform/rendering/environment.h"

#include "platform/base/engine_local.h"
#include "platform/base/hasher.h"
#include "platform/graphics/gpu.h"

namespace platform {
namespace {

constexpr int kCaptureSize = 64;

const Name kClipToDirection = "_ClipToDirection";

Vec3 Linear(Color color) { return color.ToLinear().RGB(); }

}  // namespace

Environment& Environment::Get() { return EngineLocal<Environment>(); }

void Environment::RefreshLighting() {
    const uint64_t fingerprint = sky ? sky->Fingerprint() : 0;
    // Before the first call the optional is empty and equals no number, so that call goes through
    // even without a sky, whose fingerprint is 0.
    if (std::exchange(lightingSky_, fingerprint) == fingerprint) return;
    // A copy, so that changes made to the sky before the capture do not reach the light.
    skyToCapture_ = sky ? MakeShared<Material>(*sky) : nullptr;
    skyReflection_ = nullptr;
}

// The sky's own shader draws the faces, so whatever a sky can show, it also lights with.
void Environment::CaptureSkyIfDue() {
    // While the GPU is off, the request stays and a later call serves it.
    if (!skyToCapture_ || !Gpu::IsEnabled()) return;
    const Shared<Material> material = std::exchange(skyToCapture_, nullptr);
    const auto target = RenderTarget::Take({.size = {kCaptureSize, kCaptureSize}, .format = PixelFormat::Half});
    Cubemap::Faces faces;
    for (int i = 0; i < std::ssize(faces); ++i) {
        const Vec3 center = Cubemap::Direction(i, {0.5f, 0.5f});
        // The matrix maps (x, y) to x * u + y * v + center, so (1, 0) gives the direction at the
        // middle of the face's edge.
        const Vec3 u = Cubemap::Direction(i, {1, 0.5f}) - center, v = Cubemap::Direction(i, {0.5f, 1}) - center;
        const Gpu::TargetScope scope(target);
        DrawSky(*material, {{ToVec4(u), ToVec4(v), Vec4{}, ToVec4(center, 1)}});
        faces[i] = target->ReadFloats();
    }
    skyAmbient_ = AmbientLight::Surroundings(faces);
    skyReflection_ = MakeShared<Cubemap>(std::move(faces), MipMaps::Generate);
}

AmbientLight Environment::Ambient() {
    if (ambientMode == AmbientMode::Trilight) {
        return AmbientLight::Gradient(Linear(ambientSkyColor), Linear(ambientEquatorColor), Linear(ambientGroundColor));
    }
    if (ambientMode == AmbientMode::Custom && customAmbient) return *customAmbient;
    if (ambientMode != AmbientMode::Flat) CaptureSkyIfDue();
    if (ambientMode == AmbientMode::Flat || !skyReflection_) return AmbientLight::Flat(Linear(ambientColor));
    AmbientLight light = skyAmbient_;
    for (Vec4& term : light.terms) term *= ambientIntensity;
    return light;
}

Shared<Cubemap> Environment::Reflection() {
    if (reflectionMode == ReflectionMode::Custom) return customReflection;
    CaptureSkyIfDue();
    return skyReflection_;
}

uint64_t Environment::LightingFingerprint() {
    // `Ambient` and `Reflection` capture only what is already waiting, so a first sky is queued
    // here.
    if (!lightingSky_ && sky) RefreshLighting();
    return Hasher()
        .Add(lightingSky_.value_or(0), ambientMode, ambientIntensity, ambientSkyColor, ambientEquatorColor)
        .Add(ambientGroundColor, ambientColor, customAmbient.has_value(), customAmbient.value_or(AmbientLight{}))
        .Add(reflectionMode, customReflection ? customReflection->Version() : 0)
        .Value();
}

void Environment::DrawSky(const Material& material, const Mat4& clipToDirection) {
    if (!wholeView_) {
        wholeView_ = MakeShared<Mesh>();
        // One triangle covers the whole picture: its long side runs through the corner (1, 1).
        wholeView_->positions = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
        wholeView_->subMeshes = {{{0, 1, 2}}};
    }
    skyValues_.SetMatrix(kClipToDirection, clipToDirection);
    Gpu::DrawMesh(*wholeView_, {}, material, {.overrides = &skyValues_});
}

}  // namespace platform
