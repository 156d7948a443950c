#include "platform/graphics/compute_program.h"

#include "platform/graphics/gl/device.h"
#include "platform/graphics/gpu.h"

namespace platform {
namespace {

/// A target that a kernel writes. The device stores only into plain float targets that are not being read, so any
/// other is stood in for by a copy.
struct Output {
    Shared<RenderTarget> target, written;
};

Output PrepareOutput(Name name, const Properties& arguments) {
    const Shared<RenderTarget> target = arguments.GetTexture(name).As<RenderTarget>();
    if (!target || !target->Description().randomWrite) {
        throw Error("The kernel's output \"{}\" needs a render target with random write", name.Text());
    }
    // The output itself accounts for one use. A second means that the kernel also reads the target
    // through another argument.
    const auto uses = std::ranges::count(arguments.All(), target.get(), [](auto& p) { return p.texture.get(); });
    if (target->Format() == PixelFormat::Float && target->Description().samples <= 1 && uses == 1) {
        return {target, target};
    }
    const Shared<RenderTarget> copy = RenderTarget::Take({target->Size(), PixelFormat::Float}, target->name);
    // The old content goes along, so pixels that the kernel leaves alone survive the copy back.
    Gpu::Blit(target, copy);
    return {target, copy};
}

}  // namespace

ComputeProgram::ComputeProgram(std::string_view text, std::string_view file)
    : source_(ShaderSource::Parse(text, file)) {
    name = file;
}

int ComputeProgram::FindKernel(std::string_view kernelName) const {
    const auto found = std::ranges::find(source_.passes, kernelName, &ShaderPass::name);
    if (found == source_.passes.end()) throw Error("There is no kernel \"{}\" in {}", kernelName, name);
    return static_cast<int>(found - source_.passes.begin());
}

void ComputeProgram::Dispatch(int kernel, const Properties& arguments, Vec2Int grid,
                              std::span<std::byte> buffer) const {
    // This comes before compiling, so without a device or with an empty grid even a broken kernel
    // raises no error.
    if (!Gpu::IsEnabled() || grid.x < 1 || grid.y < 1) return;
    const gl::Kernel compiled(*this, kernel, {source_, {&arguments}});
    std::vector<Output> outputs(source_.outputs.size());
    std::vector<RenderTarget*> written(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        // Outputs that this kernel does not write stay null and need no argument, but keep their
        // place in the list.
        if (compiled.Writes(source_.outputs[i])) outputs[i] = PrepareOutput(source_.outputs[i], arguments);
        written[i] = outputs[i].written.get();
    }
    compiled.Run(grid, written, buffer);
    for (const Output& output : outputs) {
        // Unwritten outputs are null on both sides and are skipped here.
        if (output.written != output.target) Gpu::Blit(output.written, output.target);
    }
}

}  // namespace platform
