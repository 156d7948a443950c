#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/geometry/mesh.h"
#include "platform/graphics/gpu_objects.h"
#include "platform/graphics/render_target.h"
#include "platform/graphics/shader.h"

/// What the rest of `graphics` asks of OpenGL ES. This header includes none of it.
namespace platform::gl {

class Program;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const PixelRect&) const = default;
};

/// A target and the way in which the world is projected onto it.
struct View {
    View(Shared<RenderTarget> target, const Mat4& view, const Mat4& projection, std::optional<Rect> viewport);

    Shared<RenderTarget> target;
    PixelRect viewport;
    Mat4 view, projection, viewProjection, inverseView;
    bool mirrored;
};

/// Where a program's uniforms and keywords come from.
struct Inputs {
    const ShaderSource& source;
    std::array<const Properties*, 3> layers;  ///< The first that has a value gives it. Any may be null.
    const Texture* mainTexture = nullptr;     ///< Takes the place of "_MainTex".

    const Property* Find(Name name) const {
        for (const Properties* layer : layers) {
            if (const Property* found = layer ? layer->Find(name) : nullptr) return found;
        }
        return source.defaults.Find(name);
    }
};

struct DrawCall {
    const Mesh& mesh;
    int subMesh = 0;
    const Mat4& localToWorld;
    int pass = 0;
    Inputs inputs;
    const Shader& shader;
    std::optional<Rect> scissor;
    bool isBlit = false;
};

int MaxTextureSize();
void Clear(const View& view, std::optional<Color> color, bool depth);
void Draw(const View& view, const DrawCall& call);

/// Copies the colour of a texture into a target of its size, if that can be done without drawing.
bool TryCopy(const Texture& source, RenderTarget& destination);

/// Does nothing, and makes no context, when nothing has been drawn.
void EndFrame();

/// The objects that the context's handles have made and that are not deleted yet, those waiting to be included.
int64_t LiveObjectCount();
Gpu::LiveObjects LiveObjectCounts();

/// A compiled kernel with its arguments, for the length of one dispatch.
class Kernel {
public:
    /// Throws when it does not compile.
    Kernel(const Resource& owner, int index, const Inputs& inputs);

    bool Writes(Name output) const;
    /// `outputs` are `Float` targets in the order of their declaration, null for those that it does not write.
    void Run(Vec2Int grid, std::span<RenderTarget* const> outputs, std::span<std::byte> buffer) const;

private:
    Inputs inputs_;
    Program& program_;
};

}  // namespace platform::gl
