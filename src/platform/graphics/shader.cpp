/*
 * Finds shaders by the name declared in their text: the first Find scans the resources into an
 * index from name to path, and later calls only look there before loading. The index is never
 * rebuilt, so a file or name added afterwards is not found.
 */
#include "platform/graphics/shader.h"

#include "platform/assets/resources.h"

namespace platform {
namespace {

using PathsByName = std::map<std::string, std::string, std::less<>>;

/// Looks only for the line with the name, so that a fault in one file does not keep the others from being found.
PathsByName IndexShaderFiles() {
    constexpr std::string_view kDirective = "\n@shader ";
    PathsByName paths;
    for (const std::string& path : Resources::List("")) {
        // The added newline lets the directive match on the very first line too.
        const std::string text = "\n" + Resources::Read(path + ".shader").value_or("");
        const size_t directive = text.find(kDirective);
        if (directive == text.npos) continue;
        const size_t start = directive + kDirective.size();
        // emplace keeps the path already there, so the first file listed wins a duplicate name.
        paths.emplace(text.substr(start, text.find_first_of("\r\n", start) - start), path);
    }
    return paths;
}

}  // namespace

Shared<Shader> Shader::Find(std::string_view name) {
    static const PathsByName paths = IndexShaderFiles();
    const auto found = paths.find(name);
    return found == paths.end() ? nullptr : Resources::Load<Shader>(found->second);
}

Shader::Shader(std::string_view text, std::string_view file) : source_(ShaderSource::Parse(text, file)) {
    name = source_.name;
}

std::optional<int> Shader::FindPass(std::string_view passName) const {
    const auto found = std::ranges::find(source_.passes, passName, &ShaderPass::name);
    if (found == source_.passes.end()) return std::nullopt;
    return static_cast<int>(found - source_.passes.begin());
}

}  // namespace platform
