#pragma once

#include <optional>
#include <string_view>

#include "platform/graphics/shader_source.h"

namespace platform {

/// A program of one or more passes with their render states and property defaults, compiled on first use. Its `name`
/// is the one that its file declares.
class Shader final : public Resource {
public:
    /// By the name that its file declares, such as "Kuvo/Lit"; empty when there is none. Main thread only.
    static Shared<Shader> Find(std::string_view name);

    /// From text in the format of docs/shaders.md. `file` is the resource path that errors and includes refer to.
    explicit Shader(std::string_view text, std::string_view file = "shader");

    int Queue() const { return source_.queue; }
    /// The properties that it declares.
    const Properties& Defaults() const { return source_.defaults; }

    int PassCount() const { return static_cast<int>(source_.passes.size()); }
    std::optional<int> FindPass(std::string_view passName) const;
    const std::string& PassName(int pass) const { return At(source_.passes, pass).name; }

    const ShaderSource& Source() const { return source_; }

private:
    ShaderSource source_;
};

}  // namespace platform
