#pragma once

#include <algorithm>
#include <vector>

#include "platform/base/engine_local.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/render_feature.h"

// What the effects of this folder are built from.

namespace platform::post {

/// A drawn scene, as much of it as an effect needs.
struct Picture {
    Shared<RenderTarget> color;
    Shared<Texture> depth;
    Mat4 view, projection;
};

inline Picture PictureOf(const CameraFrame& frame) { return {frame.color, frame.depth, frame.view, frame.projection}; }

/// A string literal as a template argument.
template <size_t N>
struct Literal {
    char text[N];

    constexpr Literal(const char (&source)[N]) { std::copy_n(source, N, text); }
};

/// A `Name` that is looked up only once.
template <Literal text>
Name operator""_name() {
    static const Name name(text.text);
    return name;
}

/// A shader's material for the length of a scope. It lets go of its textures at the end, so that they return to the
/// pool.
class ScreenPass {
public:
    template <Literal shaderName>
    static ScreenPass Of() {
        struct Kept : State {
            Kept() : State{Material(shaderName.text), {}} {}
        };
        return ScreenPass(EngineLocal<Kept>());
    }

    ~ScreenPass();
    ScreenPass(const ScreenPass&) = delete;

    void Set(Name name, float value) { state_.material.SetFloat(name, value); }
    void Set(Name name, int value) { state_.material.SetInt(name, value); }
    void Set(Name name, Vec2 value) { Set(name, ToVec3(value)); }
    void Set(Name name, Vec3 value) { Set(name, ToVec4(value)); }
    void Set(Name name, Vec4 value) { state_.material.SetVector(name, value); }
    void Set(Name name, const Mat4& value) { state_.material.SetMatrix(name, value); }
    void Set(Name name, std::span<const Vec4> values) { state_.material.SetVectors(name, values); }
    void Set(Name name, Shared<Texture> texture);

    /// Provides what "shaders/post/depth.glsl" needs.
    void SetDepth(const Picture& picture);

    /// Switches a keyword and returns `on`.
    bool Enable(Name keyword, bool on);

    void Draw(const Shared<Texture>& source, const Shared<RenderTarget>& destination, int pass = 0) const {
        Gpu::Blit(source, destination, state_.material, pass);
    }
    const Material& GetMaterial() const { return state_.material; }

private:
    struct State {
        Material material;
        std::vector<Name> textures;
    };

    explicit ScreenPass(State& state) : state_(state) {}

    State& state_;
};

/// A cleared target from the pool, `divisor` times smaller than `size` on each side.
Shared<RenderTarget> TakeScratch(Vec2Int size, PixelFormat format, int divisor = 1);
inline Shared<RenderTarget> TakeScratchLike(const Texture& model) { return TakeScratch(model.Size(), model.Format()); }

/// Where to draw a pass that may be the last: if it can be, the camera's own target, which spares the pipeline a copy.
Shared<RenderTarget> OutputOf(const CameraFrame& frame);
/// The same for a pass whose result must keep the picture's size and format: the camera's own target where it has
/// them, which spares a scratch target as well as the copy, and otherwise a scratch target like the picture.
Shared<RenderTarget> OutputLike(const CameraFrame& frame);

inline float AspectOf(const Texture& texture) { return static_cast<float>(texture.Width()) / texture.Height(); }

inline Vec3 LinearRgb(Color color) { return Max(color.ToLinear().RGB(), kZero); }

inline constexpr Vec3 kLuminanceWeights{0.2126f, 0.7152f, 0.0722f};

enum class Merge { Multiply = 1, Add = 2 };

/// Lays a small, noisy layer over the picture, smoothed but not across edges in depth. The layer's alpha is the view
/// depth, and its noise repeats every four pixels.
void MergeLayer(const Shared<RenderTarget>& layer, Merge merge, const Picture& picture);

}  // namespace platform::post
