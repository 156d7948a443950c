/*
 * Assembles the text of each shader stage, compiles it and links the stages into a program that
 * the caller supplies. A `Stage` gathers fixed preludes, keyword definitions and the source's own
 * lines in order, and notes where each line came from, so that the driver's complaints can name
 * the original file and line. The order matters, because GLSL wants names declared before they are
 * used. Any failure throws with the driver's log as the message.
 */
#include "platform/graphics/gl/compiler.h"

#include <cstdio>
#include <sstream>

#include "platform/base/scoped.h"

namespace platform::gl {
namespace {

// The text starts right after the bracket because GLSL ES wants `#version` on the very first line.
// In the conversions `mix` evaluates both branches, so `max` keeps negative colours out of `pow`,
// where the result is undefined.
constexpr std::string_view kPrelude = R"(#version 310 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler2DShadow;
vec3 SrgbToLinear(vec3 c) {
    return mix(c / 12.92, pow((max(c, 0.0) + 0.055) / 1.055, vec3(2.4)), greaterThan(c, vec3(0.04045)));
}
vec3 LinearToSrgb(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(max(c, 0.0), vec3(1.0 / 2.4)) - 0.055, greaterThan(c, vec3(0.0031308)));
}
vec4 SrgbToLinear(vec4 c) { return vec4(SrgbToLinear(c.rgb), c.a); }
vec4 LinearToSrgb(vec4 c) { return vec4(LinearToSrgb(c.rgb), c.a); }
vec2 Tile(vec2 uv, vec4 tiling) { return uv * tiling.xy + tiling.zw; })";

constexpr std::string_view kBuiltInUniforms = R"(
uniform mat4 uModel, uView, uProjection, uViewProjection, uModelViewProjection, uInverseView, uInverseProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uCameraPosition;
uniform vec4 uTargetSize;)";

// `varying` becomes `out` here and `in` in the fragment stage, so one shared declaration serves
// both ends.
constexpr std::string_view kVertexPrelude = R"(
#define VERTEX 1
#define varying out
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;)";

constexpr std::string_view kFragmentPrelude = R"(
#define FRAGMENT 1
#define varying in
layout(location = 0) out vec4 outColor;)";

constexpr std::string_view kFilterVertexStage = R"(
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
})";

// Fetching a texel outside the texture is undefined in GLSL ES, so `Load` tests the range itself
// and gives zero there.
constexpr std::string_view kKernelPrelude = R"(
uniform ivec2 uGrid;
vec4 Load(sampler2D source, ivec2 pixel) {
    bool inside = all(greaterThanEqual(pixel, ivec2(0))) && all(lessThan(pixel, textureSize(source, 0)));
    return inside ? texelFetch(source, pixel, 0) : vec4(0.0);
})";

// Work is started in whole groups, which can reach past the grid. With groups of 8, a width of 10
// runs 16 columns, and the test drops the last 6.
constexpr std::string_view kKernelMain = R"(
void main() {
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (all(lessThan(pixel, uGrid))) Run(pixel);
})";

std::string InfoLog(GLuint object, void (*get)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    // A log longer than the buffer is cut off, and still ends in a null character.
    char text[4096] = "";
    get(object, sizeof text, nullptr, text);
    return text;
}

/// The text of one stage, which knows where each of its lines came from.
class Stage {
public:
    Stage(const ShaderPass& pass, uint64_t keywords) {
        Add(kPrelude);
        for (size_t bit = 0; bit < pass.keywords.size(); ++bit) {
            // Bit n switches on the pass's keyword n: a mask of 5 defines the first and the third.
            // The definitions precede all code that may test them.
            if (keywords >> bit & 1) Add(fmt::format("#define {} 1", pass.keywords[bit].Text()));
        }
    }

    Stage& Add(std::string_view text) {
        text_.append(text).push_back('\n');
        // Keeps one entry per line of `text_`. Text with two line breaks inside adds three,
        // counting the break appended above.
        origins_.resize(origins_.size() + std::ranges::count(text, '\n') + 1);
        return *this;
    }

    Stage& Add(const SourceLines& lines) {
        for (const SourceLine& line : lines) {
            Add(line.text);
            // The entry just added belongs to this line. The pointer refers into the caller's
            // lines, which must outlive the stage.
            origins_.back() = &line;
        }
        return *this;
    }

    void AttachTo(GLuint program, GLenum type) const {
        const GLuint shader = glCreateShader(type);
        // Deletes the shader on a throw as well. Once attached, it is only marked, and lives on
        // until the program lets go of it.
        const ScopeExit release([shader] { glDeleteShader(shader); });
        const char* text = text_.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled) throw Error("{}", Locate(InfoLog(shader, glGetShaderInfoLog)));
        glAttachShader(program, shader);
    }

private:
    /// Drivers agree on "0:line" near the start of a complaint, and on little else.
    std::string Locate(const std::string& log) const {
        std::istringstream complaints(log);
        std::string located;
        for (std::string complaint; std::getline(complaints, complaint);) {
            const size_t start = complaint.find("0:");
            size_t line = 0;
            int length = 0;
            if (start != complaint.npos && std::sscanf(&complaint[start], "0:%zu%n", &line, &length) == 1 &&
                line - 1 < origins_.size() && origins_[line - 1]) {
                const SourceLine& origin = *origins_[line - 1];
                complaint.replace(start, length, fmt::format("{}:{}", origin.file.Text(), origin.number));
            }
            located += complaint + '\n';
        }
        return located;
    }

    std::string text_;
    std::vector<const SourceLine*> origins_;  // Null for the lines that are added here.
};

void Link(GLuint program) {
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Link errors concern the whole program, so the log is passed on without looking up lines.
    if (!linked) throw Error("{}", InfoLog(program, glGetProgramInfoLog));
}

}  // namespace

void CompilePass(GLuint program, const ShaderSource& source, const ShaderPass& pass, uint64_t keywords) {
    Stage vertex(pass, keywords), fragment(pass, keywords);
    vertex.Add(kBuiltInUniforms).Add(kVertexPrelude);
    fragment.Add(kBuiltInUniforms).Add(kFragmentPrelude);
    // A pass without a vertex stage is a filter. It gets the built-in one, and its fragment stage
    // is given the matching `vUv` input.
    if (pass.vertex.empty()) {
        vertex.Add(kFilterVertexStage);
        fragment.Add("in vec2 vUv;");
    } else {
        vertex.Add(source.declarations).Add(source.common).Add(pass.common).Add(pass.vertex);
    }
    fragment.Add(source.declarations).Add(source.common).Add(pass.common).Add(pass.fragment);
    vertex.AttachTo(program, GL_VERTEX_SHADER);
    fragment.AttachTo(program, GL_FRAGMENT_SHADER);
    // Linking must wait until both stages are attached.
    Link(program);
}

void CompileKernel(GLuint program, const ShaderSource& source, const ShaderPass& kernel, uint64_t keywords) {
    Stage stage(kernel, keywords);
    stage.Add(fmt::format("layout(local_size_x = {0}, local_size_y = {0}) in;", kGroupSide)).Add(kKernelPrelude);
    // `kKernelMain` goes last because it calls `Run`, which the kernel's own code has to define
    // before it.
    stage.Add(source.declarations).Add(source.common).Add(kernel.common).Add(kKernelMain);
    stage.AttachTo(program, GL_COMPUTE_SHADER);
    Link(program);
}

}  // namespace platform::gl
