#pragma once

#include "platform/graphics/gl/context.h"
#include "platform/graphics/shader_source.h"

namespace platform::gl {

/// The attribute locations of every pass.
enum Attribute : GLuint { kPosition, kNormal, kTangent, kUv, kColor };

/// A kernel's threads run in squares of this many a side.
inline constexpr int kGroupSide = 8;

/// Compile and link into `program`, with the keywords of the pass whose bits are set. They throw the driver's
/// complaints, each with the file and line at which the code was written.
void CompilePass(GLuint program, const ShaderSource& source, const ShaderPass& pass, uint64_t keywords);
void CompileKernel(GLuint program, const ShaderSource& source, const ShaderPass& kernel, uint64_t keywords);

}  // namespace platform::gl
