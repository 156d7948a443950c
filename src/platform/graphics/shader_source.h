#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/properties.h"
#include "platform/graphics/render_state.h"

namespace platform {

inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kLastOpaqueQueue = 2500;
inline constexpr int kTransparentQueue = 3000;

/// A line of GLSL and where it was written.
struct SourceLine {
    std::string text;
    Name file;
    int number = 0;
};
using SourceLines = std::vector<SourceLine>;

/// A pass of a shader, or a kernel of a compute program.
struct ShaderPass {
    std::string name;
    RenderState state;
    SourceLines common;  ///< For all of its stages; all of a kernel.
    SourceLines vertex;  ///< Empty for a picture filter.
    SourceLines fragment;
    std::vector<Name> keywords;
};

/// A shader or compute file, taken apart and with its includes expanded. docs/shaders.md describes the format.
struct ShaderSource {
    /// Throws, naming the file and line, at a directive that makes no sense. `file` is a resource path.
    static ShaderSource Parse(std::string_view text, std::string_view file);

    std::string name;
    int queue = kOpaqueQueue;
    Properties defaults;
    std::vector<std::pair<Name, Color>> unsetTextures;  ///< What each texture property shows while it is empty.
    std::vector<Name> outputs;                          ///< The targets that kernels write.
    SourceLines declarations, common;
    std::vector<ShaderPass> passes;
};

}  // namespace platform
