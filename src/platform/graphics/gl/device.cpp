/*
 * Carries out clears, draws, copies and kernel dispatches on the one GL context. A draw finds its
 * program and mesh buffers, sends the uniforms, binds the target, then sets the blend, depth and
 * cull state from the pass. That state is set anew for each draw, because GL keeps whatever the
 * last one left. State values may come from material properties, looked up through the same
 * `Inputs` as the uniforms. A kernel takes the same programs but writes to images and an optional
 * storage buffer.
 */
#include "platform/graphics/gl/device.h"

#include <cstring>

#include "platform/graphics/gl/compiler.h"
#include "platform/graphics/gl/mesh_buffers.h"
#include "platform/graphics/gl/program.h"
#include "platform/graphics/gl/surface.h"

namespace platform::gl {
namespace {

using BlendFactors = std::array<GLenum, 4>;

// In the order of the enumerations. Alpha always accumulates as coverage does.
constexpr BlendFactors kBlendModes[] = {
    {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO},
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    {GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    {GL_ONE, GL_ONE, GL_ZERO, GL_ONE},
    {GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE},
};
constexpr GLenum kBlendFactors[] = {GL_ZERO,      GL_ONE,
                                    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR,
                                    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA};
constexpr GLenum kDepthTests[] = {GL_LEQUAL, GL_LESS, GL_EQUAL, GL_GEQUAL, GL_GREATER, GL_NOTEQUAL, GL_ALWAYS};

/// The pixels of `bounds` whose centres lie in `rect`.
PixelRect Clip(const Rect& rect, const PixelRect& bounds) {
    // Pixel i has its centre at i + 0.5, so the first one inside is ceil(position - 0.5). A rect
    // from 1.5 to 3.5 gives 1 and 3, that is pixels 1 and 2: a centre on the left edge counts, one
    // on the right edge does not. Neighbouring rects thus share no pixel.
    const auto edge = [](float position, int from, int length) {
        return Clamp(CeilToInt(position - 0.5), from, from + length);
    };
    const int left = edge(rect.x, bounds.x, bounds.width), right = edge(rect.Max().x, bounds.x, bounds.width);
    const int bottom = edge(rect.y, bounds.y, bounds.height), top = edge(rect.Max().y, bounds.y, bounds.height);
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

PixelRect AllOf(const RenderTarget& target) { return {0, 0, target.Width(), target.Height()}; }

void Switch(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// A property that is named but found in no layer and not in the shader's defaults falls back to
// the fixed value.
float Amount(const StateValue& value, const Inputs& inputs) {
    const Property* property = value.property ? inputs.Find(*value.property) : nullptr;
    return property ? property->value.x : value.fixed;
}

int Choice(const StateValue& value, const Inputs& inputs) { return ToInt(Amount(value, inputs)); }

void ApplyColorState(const RenderState& state, const Inputs& inputs) {
    // The result is an index into the table, even when a property supplies it as a float. Explicit
    // factors then replace all four: a 4 there picks `GL_SRC_ALPHA`.
    BlendFactors factors = At(kBlendModes, Choice(state.blendMode, inputs));
    for (size_t i = 0; state.blendFactors && i < factors.size(); ++i) {
        factors[i] = At(kBlendFactors, Choice((*state.blendFactors)[i], inputs));
    }
    // One and zero for both colour and alpha just replace what is there, so blending can be off.
    Switch(GL_BLEND, factors != kBlendModes[0]);
    glBlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
    // Bit 0 is red, then green, blue and alpha: 7 writes the colour and leaves alpha alone.
    const int mask = Choice(state.colorMask, inputs);
    glColorMask(mask & 1, mask >> 1 & 1, mask >> 2 & 1, mask >> 3 & 1);
}

void ApplyGeometryState(const ShaderPass& pass, const View& view, const DrawCall& call) {
    const RenderState& state = pass.state;
    const Inputs& inputs = call.inputs;
    // A pass without a vertex stage of its own defaults to no depth test, no depth writes and no
    // culling. What the pass states explicitly still wins over these defaults.
    const bool isFilter = pass.vertex.empty();

    const StateValue depthTest = state.depthTest.value_or(isFilter ? DepthTest::Always : DepthTest::LessEqual);
    // A blit ignores the pass's depth test and, below, its culling, but an explicit `depthWrite`
    // still applies to it.
    glDepthFunc(call.isBlit ? GL_ALWAYS : At(kDepthTests, Choice(depthTest, inputs)));
    glDepthMask(Choice(state.depthWrite.value_or(!isFilter && !call.isBlit), inputs) != 0);

    const float factor = Amount(state.offsetFactor, inputs), units = Amount(state.offsetUnits, inputs);
    Switch(GL_POLYGON_OFFSET_FILL, factor != 0 || units != 0);
    glPolygonOffset(factor, units);

    const auto cull = static_cast<Cull>(Choice(state.cull.value_or(isFilter ? Cull::Off : Cull::Back), inputs));
    Switch(GL_CULL_FACE, cull != Cull::Off && !call.isBlit);
    glCullFace(cull == Cull::Front ? GL_FRONT : GL_BACK);
    // Each mirroring reverses the winding on screen. With none, or with both the object and the
    // view mirrored, clockwise is the front; with just one of them it is counter-clockwise.
    glFrontFace(call.localToWorld.Mirrors() == view.mirrored ? GL_CW : GL_CCW);
}

// `glClear` heeds the scissor but not the viewport, so both are set even when they are equal.
void BeginDrawing(const View& view, const PixelRect& scissor) {
    RenderTarget::SurfaceOf(*view.target).BindForDrawing();
    view.target->MarkDrawn();
    glViewport(view.viewport.x, view.viewport.y, view.viewport.width, view.viewport.height);
    glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
}

// Reads whatever is bound to the storage buffer target, so `Run` must leave its buffer bound and
// issue the barrier first.
void ReadBuffer(std::span<std::byte> buffer) {
    const void* mapped = glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, buffer.size(), GL_MAP_READ_BIT);
    if (!mapped) throw Error("The graphics device has no room for a buffer of {} bytes", buffer.size());
    std::memcpy(buffer.data(), mapped, buffer.size());
    glUnmapBuffer(GL_SHADER_STORAGE_BUFFER);
}

}  // namespace

// The viewport is cut to the target, and is all of it when none is given. A projection mirrors
// when exactly one of its x and y scales is negative; a view that mirrors too cancels that.
// `this->target` is needed because the parameter of that name has been moved from.
View::View(Shared<RenderTarget> target, const Mat4& view, const Mat4& projection, std::optional<Rect> viewport)
    : target(std::move(target)),
      viewport(viewport ? Clip(*viewport, AllOf(*this->target)) : AllOf(*this->target)),
      view(view),
      projection(projection),
      viewProjection(projection * view),
      inverseView(Inverse(view)),
      mirrored(view.Mirrors() != (projection[0].x * projection[1].y < 0)) {}

int MaxTextureSize() { return UseContext().maxTextureSize; }

void Clear(const View& view, std::optional<Color> color, bool depth) {
    UseContext();
    // Only a clear of the whole target replaces all its old contents; a partial one must keep the
    // rest.
    if (view.viewport == AllOf(*view.target)) {
        RenderTarget::SurfaceOf(*view.target).WillOverwrite(color.has_value(), depth);
    }
    BeginDrawing(view, view.viewport);
    const Color linear = color.value_or(kClear).ToLinear();
    glClearColor(linear.r, linear.g, linear.b, linear.a);
    // `glClear` obeys both write masks, and the last draw may have left them off.
    glColorMask(true, true, true, true);
    glDepthMask(true);
    glClear((color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0));
}

void Draw(const View& view, const DrawCall& call) {
    if (At(call.mesh.subMeshes, call.subMesh).indices.empty()) return;
    UseContext();
    Program& program = Program::For(call.shader, Program::Kind::Pass, call.pass, call.inputs);
    const MeshBuffers& buffers = MeshBuffers::Of(call.mesh);
    // The view's uniforms go to the program in use, so `Use` comes before `SetView`.
    program.Use(call.inputs);
    program.SetView(view, call.localToWorld);

    BeginDrawing(view, call.scissor ? Clip(*call.scissor, view.viewport) : view.viewport);
    // `Program::For` has already thrown for an index out of range. When the pass did not compile,
    // the warning colour is still drawn with this pass's state.
    const ShaderPass& pass = call.inputs.source.passes[call.pass];
    ApplyColorState(pass.state, call.inputs);
    ApplyGeometryState(pass, view, call);
    buffers.Draw(call.subMesh);
}

bool TryCopy(const Texture& source, RenderTarget& destination) {
    if (source.GetKind() != Texture::Kind::Target || source.Format() != destination.Format() ||
        source.Format() == PixelFormat::Depth || destination.Description().samples > 1) {
        return false;
    }
    UseContext();
    RenderTarget::SurfaceOf(destination).CopyColorFrom(RenderTarget::SurfaceOf(source));
    destination.MarkDrawn();
    return true;
}

void EndFrame() {
    if (!IsContextInUse()) return;
    Surface::AgePool();
    DeleteDeadObjects();
    // With no window to present to, nothing else sends the frame's drawing on: the device would gather frame after
    // frame and hold every texture and buffer that they read, deleted or not.
    glFlush();
}

Kernel::Kernel(const Resource& owner, int index, const Inputs& inputs)
    : inputs_(inputs), program_(Program::For(owner, Program::Kind::Kernel, index, inputs)) {
    // `Program::For` does not ask for the context when it finds a program already compiled.
    UseContext();
}

// An output that the compiled kernel never touches has no active uniform, and so no location.
bool Kernel::Writes(Name output) const { return program_.Location(output.Text().c_str()) >= 0; }

void Kernel::Run(Vec2Int grid, std::span<RenderTarget* const> outputs, std::span<std::byte> buffer) const {
    if (buffer.empty() && program_.HasBuffer()) throw Error("The kernel needs a structured buffer");
    for (GLuint unit = 0; unit < outputs.size(); ++unit) {
        // A null output leaves its unit unbound but keeps its number, so those after it stay in
        // place.
        if (!outputs[unit]) continue;
        const GLuint texture = RenderTarget::SurfaceOf(*outputs[unit]).ColorTexture();
        glBindImageTexture(unit, texture, 0, false, 0, GL_WRITE_ONLY, GL_RGBA32F);
        outputs[unit]->MarkDrawn();
    }
    Handle storage;
    if (!buffer.empty()) {
        storage = Handle(ObjectKind::Buffer);
        // This also binds the general storage target, through which the next call and `ReadBuffer`
        // reach the buffer.
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, storage);
        glBufferData(GL_SHADER_STORAGE_BUFFER, buffer.size(), buffer.data(), GL_DYNAMIC_READ);
    }
    program_.Use(inputs_);
    // After `Use`, since `uGrid` is listed like other uniforms and `Use` may write to it.
    glUniform2i(program_.Location("uGrid"), grid.x, grid.y);
    // Rounds up to whole groups of 8: a side of 20 takes 19 / 8 + 1 = 3 groups and 16 takes 2.
    // Threads past the edge of the grid run too; `uGrid` tells the kernel where it ends.
    glDispatchCompute((grid.x - 1) / kGroupSide + 1, (grid.y - 1) / kGroupSide + 1, 1);
    // Shader writes to images and buffers are not otherwise ordered before later reads, be it a
    // draw that samples an output or the mapping below.
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    if (!buffer.empty()) ReadBuffer(buffer);
}

}  // namespace platform::gl
