/*
 * Compiles a shader's passes and kernels on demand and feeds their uniforms. `Program::For` keeps
 * one program per pass and keyword set in the owner's device record. After linking, `ListUniforms`
 * sorts the active uniforms into built-ins, samplers and plain values. `Use` then makes the
 * program current and sends textures and changed values, and `SetView` sends the built-ins, in
 * that order. GL keeps uniform values in the program between draws, which is what lets `Use` skip
 * the unchanged ones.
 */
#include "platform/graphics/gl/program.h"

#include "platform/base/log.h"
#include "platform/graphics/gl/compiler.h"

namespace platform::gl {
namespace {

constexpr std::string_view kWarningShader = R"(
@pass
@fragment
void main() { outColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// The pointer keeps a program at its address while the list grows, since callers such as `Kernel`
// hold a reference to it.
struct Variant {
    int pass;
    uint64_t keywords;
    std::unique_ptr<Program> program;
};

// Bit i stands for the pass's keyword i: with A, B and C declared, A and C give 5. All layers add
// their keywords, unlike properties, where the first layer wins. A keyword that the pass does not
// declare is ignored and so causes no extra variant.
uint64_t KeywordBits(const ShaderPass& pass, const Inputs& inputs) {
    uint64_t bits = 0;
    for (const Properties* layer : inputs.layers) {
        if (!layer) continue;
        for (const Name keyword : layer->Keywords()) {
            const auto found = std::ranges::find(pass.keywords, keyword);
            if (found != pass.keywords.end()) bits |= uint64_t{1} << (found - pass.keywords.begin());
        }
    }
    return bits;
}

void SendMatrix(GLint location, const Mat4& matrix) { glUniformMatrix4fv(location, 1, false, &matrix[0].x); }

// Shaders get the reciprocals too: 200 by 100 arrives as (200, 100, 0.005, 0.01).
void SendSize(GLint location, float width, float height) {
    glUniform4f(location, width, height, 1 / width, 1 / height);
}

/// The cofactors: the inverse transpose up to scale, and defined even for a flattened object.
void SendNormalMatrix(GLint location, const View&, const Mat4& model) {
    const Vec3 x = model[0].XYZ(), y = model[1].XYZ(), z = model[2].XYZ();
    Vec3 columns[] = {Cross(y, z), Cross(z, x), Cross(x, y)};
    const float longest =
        std::sqrt(std::max({Dot(columns[0], columns[0]), Dot(columns[1], columns[1]), Dot(columns[2], columns[2])}));
    // Cofactors are the inverse transpose times the determinant, so a mirrored model needs the
    // sign turned back. Dividing by the longest keeps the numbers near 1: a scale of (2, 1, 1) has
    // cofactors (1, 2, 2) and sends (0.5, 1, 1), in proportion to the true inverse.
    // `SafeReciprocal` covers a model whose cofactors are all zero.
    for (Vec3& column : columns) column = column * ((model.Mirrors() ? -1 : 1) * SafeReciprocal(longest));
    glUniformMatrix3fv(location, 1, false, &columns[0].x);
}

// `ListUniforms` matches these names before anything else, so a material property with such a name
// is not sent. `uTargetSize` carries the size of the viewport, which may be smaller than the
// target.
constexpr struct {
    std::string_view name;
    void (*send)(GLint, const View&, const Mat4&);
} kBuiltIns[] = {
    {"uModel", [](GLint at, const View&, const Mat4& model) { SendMatrix(at, model); }},
    {"uView", [](GLint at, const View& v, const Mat4&) { SendMatrix(at, v.view); }},
    {"uProjection", [](GLint at, const View& v, const Mat4&) { SendMatrix(at, v.projection); }},
    {"uViewProjection", [](GLint at, const View& v, const Mat4&) { SendMatrix(at, v.viewProjection); }},
    {"uModelViewProjection", [](GLint at, const View& v, const Mat4& m) { SendMatrix(at, v.viewProjection * m); }},
    {"uInverseView", [](GLint at, const View& v, const Mat4&) { SendMatrix(at, v.inverseView); }},
    {"uInverseProjection", [](GLint at, const View& v, const Mat4&) { SendMatrix(at, Inverse(v.projection)); }},
    {"uNormalMatrix", SendNormalMatrix},
    {"uCameraPosition", [](GLint at, const View& v, const Mat4&) { glUniform3fv(at, 1, &v.inverseView[3].x); }},
    {"uTargetSize", [](GLint at, const View& v, const Mat4&) { SendSize(at, v.viewport.width, v.viewport.height); }},
};

Color UnsetColor(const ShaderSource& source, Name texture) {
    for (const auto& [name, color] : source.unsetTextures) {
        if (name == texture) return color;
    }
    return kWhite;
}

}  // namespace

// The key is just the pass and the keywords, so an owner must come with the same source and kind
// each time.
Program& Program::For(const Resource& owner, Kind kind, int pass, const Inputs& inputs) {
    const ShaderSource& source = inputs.source;
    if (pass < 0 || pass >= std::ssize(source.passes)) throw Error("\"{}\" has no pass {}", owner.name, pass);
    const uint64_t keywords = KeywordBits(source.passes[pass], inputs);
    auto& variants = owner.DeviceRecord<std::vector<Variant>>();
    for (const Variant& variant : variants) {
        if (variant.pass == pass && variant.keywords == keywords) return *variant.program;
    }

    // The program's handle creates a GL object, which needs the context.
    UseContext();
    std::unique_ptr<Program> program;
    try {
        program = std::make_unique<Program>(source, source.passes[pass], kind, keywords);
    } catch (const Error& error) {
        if (kind == Kind::Kernel) throw;
        LogError("Pass {} of shader \"{}\" does not compile:\n{}", pass, owner.name, error.what());
        const ShaderSource warning = ShaderSource::Parse(kWarningShader, "warning");
        program = std::make_unique<Program>(warning, warning.passes[0], kind, 0);
    }
    return *variants.emplace_back(Variant{pass, keywords, std::move(program)}).program;
}

Program::Program(const ShaderSource& source, const ShaderPass& pass, Kind kind, uint64_t keywords) {
    (kind == Kind::Pass ? CompilePass : CompileKernel)(id_, source, pass, keywords);
    ListUniforms(source);
}

void Program::ListUniforms(const ShaderSource& source) {
    GLint uniformCount = 0;
    glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint index = 0; index < uniformCount; ++index) {
        char text[256];
        GLint count = 0;
        GLenum type = 0;
        glGetActiveUniform(id_, index, sizeof text, nullptr, &count, &type, text);
        std::string name = text;
        // GL reports an array as "name[0]", while properties go by the bare name.
        if (name.ends_with("[0]")) name.resize(name.size() - 3);
        const GLint location = Location(text);
        const auto* builtIn = std::ranges::find(kBuiltIns, name, [](const auto& row) { return row.name; });
        if (builtIn != std::end(kBuiltIns)) {
            builtIns_.push_back({location, builtIn->send});
        } else if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_2D_SHADOW) {
            // A sampler's place in the list is its texture unit. It is set once here, and
            // `BindTextures` relies on the same order.
            glProgramUniform1i(id_, location, static_cast<GLint>(samplers_.size()));
            samplers_.push_back({name, type, Location((name + "Size").c_str()), UnsetColor(source, name)});
        } else if (type != GL_IMAGE_2D) {
            values_.push_back({name, location, count, type});
        }
    }
    // A texture's size may be all that is read of it, and then its sampler is not listed.
    for (const auto& [name, unset] : source.unsetTextures) {
        const GLint sizeLocation = Location((name.Text() + "Size").c_str());
        // Such an entry comes after the real samplers, so their units do not shift. Its texture is
        // prepared for the sake of its size.
        if (sizeLocation >= 0 && std::ranges::count(samplers_, name, &Sampler::name) == 0) {
            samplers_.push_back({name, GL_SAMPLER_2D, sizeLocation, unset});
        }
    }
    // `BindTextures` fills the size uniforms. Left among the values, they would be overwritten by
    // `Use` with a property or zeros.
    std::erase_if(values_, [this](const Value& value) {
        return std::ranges::count(samplers_, value.location, &Sampler::sizeLocation) > 0;
    });
}

// Counts the storage blocks that the linked program really uses.
bool Program::HasBuffer() const {
    GLint count = 0;
    glGetProgramInterfaceiv(id_, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
    return count > 0;
}

// Acts on the program in use, so `Use` must have made it current.
void Program::Send(const Value& uniform, const Property& property) {
    const GLint at = uniform.location;
    if (uniform.type == GL_FLOAT_MAT4 || (uniform.type == GL_FLOAT_VEC4 && uniform.count > 1)) {
        // What the property does not give is zero, not what another material left there.
        static std::vector<Vec4> padded;
        padded = property.array;
        // Also cuts what is too long. A `vec4` array of 10 given 4 elements gets 6 zeros, and 2
        // matrices take 8 elements.
        padded.resize(uniform.count * (uniform.type == GL_FLOAT_MAT4 ? 4 : 1));
        if (uniform.type == GL_FLOAT_MAT4) return glUniformMatrix4fv(at, uniform.count, false, &padded[0].x);
        return glUniform4fv(at, uniform.count, &padded[0].x);
    }
    // A uniform that is no array takes the first element of an array property. Colours are made
    // linear here; the arrays above go out unconverted.
    Vec4 v = property.array.empty() ? property.value : property.array[0];
    if (property.type == PropertyType::Color) v = ToColor(v).ToLinear().RGBA();
    switch (uniform.type) {
        case GL_FLOAT: return glUniform1f(at, v.x);
        case GL_FLOAT_VEC2: return glUniform2f(at, v.x, v.y);
        case GL_FLOAT_VEC3: return glUniform3f(at, v.x, v.y, v.z);
        case GL_FLOAT_VEC4: return glUniform4f(at, v.x, v.y, v.z, v.w);
        case GL_BOOL: return glUniform1i(at, v.x != 0);
        // A single integer comes from its own field and not through a float, unlike the vectors
        // below.
        case GL_INT: return glUniform1i(at, property.integer);
        case GL_INT_VEC2: return glUniform2i(at, ToInt(v.x), ToInt(v.y));
        case GL_INT_VEC3: return glUniform3i(at, ToInt(v.x), ToInt(v.y), ToInt(v.z));
        case GL_INT_VEC4: return glUniform4i(at, ToInt(v.x), ToInt(v.y), ToInt(v.z), ToInt(v.w));
        default: throw Error("Uniform \"{}\" is of a type that no property can set", uniform.name.Text());
    }
}

void Program::BindTextures(const Inputs& inputs) {
    static const Name kMainTexture = "_MainTex";
    // Preparing a texture disturbs the active unit, so all are prepared before any is bound.
    for (Sampler& sampler : samplers_) {
        // The main texture given with the draw wins over any property. A sampler for which nothing
        // is found passes null, along with its unset colour.
        const Texture* texture = sampler.name == kMainTexture ? inputs.mainTexture : nullptr;
        if (const Property* property = texture ? nullptr : inputs.Find(sampler.name)) texture = property->texture.get();
        sampler.binding = PrepareTexture(texture, sampler.type, sampler.unset);
    }
    for (GLuint unit = 0; unit < samplers_.size(); ++unit) {
        const TextureBinding& binding = samplers_[unit].binding;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(binding.target, binding.texture);
        glBindSampler(unit, binding.sampler);
        if (const GLint at = samplers_[unit].sizeLocation; at >= 0) SendSize(at, binding.size.x, binding.size.y);
    }
}

void Program::Use(const Inputs& inputs) {
    static const Property kZeros;
    glUseProgram(id_);
    BindTextures(inputs);
    for (Value& uniform : values_) {
        const Property* found = inputs.Find(uniform.name);
        // A property that this material lacks is sent as zero, so the value that another material
        // left in the program does not show through.
        const Property& property = found ? *found : kZeros;
        if (property.hash == uniform.hash) continue;
        Send(uniform, property);
        // Noted after sending, so a value whose `Send` throws is not taken for sent.
        uniform.hash = property.hash;
    }
}

// Sent at every call without comparing, since the model matrix can differ from draw to draw. The
// program must be in use.
void Program::SetView(const View& view, const Mat4& localToWorld) const {
    for (const BuiltIn& builtIn : builtIns_) builtIn.send(builtIn.location, view, localToWorld);
}

}  // namespace platform::gl
