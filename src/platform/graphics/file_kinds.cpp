/*
 * Tells `Resources` which reader turns a file into a shader, a compute program or a texture, by
 * its extension. Program text is read through `Resources` by relative path, pictures straight from
 * the file.
 */
#include "platform/graphics/file_kinds.h"

#include "platform/assets/resources.h"
#include "platform/graphics/compute_program.h"
#include "platform/graphics/shader.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"

namespace platform {
namespace {

template <class Program>
Shared<Program> ReadProgram(const std::filesystem::path& file) {
    // A file `a/b.shader` below the resources folder gives "a/b.shader", with forward slashes on
    // every system.
    const std::string path = file.lexically_relative(Resources::InstallFolder() / "resources").generic_string();
    return MakeShared<Program>(Resources::Read(path).value(), path);
}

}  // namespace

Shared<Texture2D> ReadTexture(const std::filesystem::path& file) {
    const Bytes bytes = ReadFile(file);
    // The content decides, not the extension, so an HDR picture named `.png` still keeps its
    // range.
    if (DetectImageFormat(bytes) == ImageFormat::Hdr) {
        return MakeShared<Texture2D>(DecodeHdr(bytes, file.string()), MipMaps::Generate);
    }
    return MakeShared<Texture2D>(DecodeImage(bytes, file.string()), PixelFormat::Srgb8, MipMaps::Generate);
}

void RegisterGraphicsFileKinds() {
    Resources::RegisterFileKind<Shader>(".shader", ReadProgram<Shader>);
    Resources::RegisterFileKind<ComputeProgram>(".compute", ReadProgram<ComputeProgram>);
    for (const char* extension : {".png", ".jpg", ".jpeg", ".hdr"}) {
        Resources::RegisterFileKind<Texture2D>(extension, ReadTexture);
        // The second registration serves callers that ask for the general type.
        Resources::RegisterFileKind<Texture>(extension, ReadTexture);
    }
}

}  // namespace platform
