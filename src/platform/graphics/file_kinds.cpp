#include "platform/graphics/file_kinds.h"

#include "platform/assets/resources.h"
#include "platform/graphics/compute_program.h"
#include "platform/graphics/shader.h"

namespace platform {
namespace {

template <class Program>
Shared<Program> ReadProgram(const std::filesystem::path& file) {
    const std::string path = file.lexically_relative(Resources::InstallFolder() / "resources").generic_string();
    return MakeShared<Program>(Resources::Read(path).value(), path);
}

}  // namespace

void RegisterGraphicsFileKinds() {
    Resources::RegisterFileKind<Shader>(".shader", ReadProgram<Shader>);
    Resources::RegisterFileKind<ComputeProgram>(".compute", ReadProgram<ComputeProgram>);
}

}  // namespace platform
