#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/graphics/shader_source.h"

namespace platform {

/// Kernels that run on the device, once for each pixel of a grid. Load one with `Resources::Load<ComputeProgram>`;
/// docs/shaders.md describes the format.
class ComputeProgram final : public Resource {
public:
    /// `file` is the resource path that errors and includes refer to.
    explicit ComputeProgram(std::string_view text, std::string_view file = "compute program");

    /// The index of the kernel with that name; throws when there is none.
    int FindKernel(std::string_view kernelName) const;

    /// Runs a kernel with the textures, targets and values of `arguments`. It sees all that was drawn or dispatched
    /// before. Throws when it does not compile, or when an output that it writes is no target with `randomWrite`.
    ///
    /// `buffer` is the content of the kernel's structured buffer. If there is one, the call waits for the device and
    /// leaves in it what the kernel made of it.
    void Dispatch(int kernel, const Properties& arguments, Vec2Int grid, std::span<std::byte> buffer = {}) const;

    const ShaderSource& Source() const { return source_; }

private:
    ShaderSource source_;
};

}  // namespace platform
