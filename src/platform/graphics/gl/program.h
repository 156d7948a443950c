#pragma once

#include <string>
#include <vector>

#include "platform/graphics/gl/device.h"
#include "platform/graphics/gl/textures.h"

namespace platform::gl {

/// One variant of a pass or a kernel, compiled. It remembers what its uniforms hold and sends only what has changed.
class Program {
public:
    enum class Kind { Pass, Kernel };

    /// The variant for the keywords of `inputs`, compiled on first use and kept with `owner`. A pass that does not
    /// compile is logged once and replaced by a flat warning colour; a kernel throws.
    static Program& For(const Resource& owner, Kind kind, int pass, const Inputs& inputs);

    /// Throws the compiler's complaints, with their files and lines.
    Program(const ShaderSource& source, const ShaderPass& pass, Kind kind, uint64_t keywords);

    /// Makes it current, with its values and textures. This may change the bound framebuffer and the render state.
    void Use(const Inputs& inputs);
    /// Sets the built-in uniforms of a pass that is in use.
    void SetView(const View& view, const Mat4& localToWorld) const;

    GLint Location(const char* uniform) const { return glGetUniformLocation(id_, uniform); }
    bool HasBuffer() const;

private:
    struct Value {
        Name name;
        GLint location, count;
        GLenum type;
        uint64_t hash = 0;
    };
    struct Sampler {
        Name name;
        GLenum type;
        GLint sizeLocation;
        Color unset;
        TextureBinding binding;
    };
    struct BuiltIn {
        GLint location;
        void (*send)(GLint location, const View& view, const Mat4& localToWorld);
    };

    void ListUniforms(const ShaderSource& source);
    void BindTextures(const Inputs& inputs);
    static void Send(const Value& uniform, const Property& property);

    Handle id_{ObjectKind::Program};
    std::vector<Value> values_;
    std::vector<Sampler> samplers_;  // By texture unit.
    std::vector<BuiltIn> builtIns_;
};

}  // namespace platform::gl
