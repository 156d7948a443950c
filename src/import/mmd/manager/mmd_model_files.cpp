/*
 * Gathers the pictures that a model's materials name, reports those that cannot be had and, when
 * given a target folder, copies what it finds there. The public functions share one walk: two of
 * them read the model first, and a null `item` turns the copying off. A name passes its checks in
 * order: shared toon, confinement to the folder, search beside the model, decoding. The complaints
 * are logged together at the end and returned.
 */
#include "import/mmd/manager/mmd_model_files.h"

#include <set>

#include "import/mmd/model/texture_loader.h"
#include "import/mmd/reader/mmd_reader_util.h"
#include "import/mmd/reader/model_reader.h"
#include "platform/io/files.h"

namespace Kuvo3 {
namespace fs = std::filesystem;

namespace {

/// Walks the pictures that the model names, and copies each into `item` when there is one.
std::vector<std::string> TakeMmdModelTextures(const RawMMDModel& raw, const fs::path& model, const fs::path* item) {
    // A set, so that a picture shared by several parts is checked, copied and reported once.
    std::set<std::string> names;
    for (const Part& part : raw.Parts) {
        if (!part.Material) continue;
        for (const Shared<MMDTexture>& texture :
             {part.Material->Texture, part.Material->SubTexture, part.Material->Toon}) {
            if (texture && texture->TexturePath && !texture->TexturePath->empty()) names.insert(*texture->TexturePath);
        }
    }
    std::vector<std::string> untaken;
    const fs::path source = model.parent_path();
    for (std::string name : names) {
        if (std::ranges::find(MMDTextureUtil::GlobalToonNames, name) != MMDTextureUtil::GlobalToonNames.end()) continue;
        // Works on the loop's own copy of the name: "tex\body.png" becomes "tex/body.png", so the
        // backslash counts as a folder separator on every platform.
        std::ranges::replace(name, '\\', '/');
        const std::optional<fs::path> target = TryConfinePath(item ? *item : model.parent_path(), name);
        if (!target) {
            untaken.push_back(fmt::format("the picture \"{}\": it leads out of the model's folder", name));
            continue;
        }
        const std::optional<fs::path> found = FindFileIgnoringCase(source, name);
        if (!found) {
            untaken.push_back(fmt::format("the picture \"{}\": it is not beside the model", name));
            continue;
        }
        // A picture that is there but does not decode leaves its material as plain as a missing one.
        if (const std::optional<std::string> why = TextureLoader::WhyUnreadable(*found)) {
            untaken.push_back(fmt::format("the picture \"{}\": it does not decode: {}", name, *why));
        }
        // A picture that does not decode still gets here and is copied. The test for an existing
        // target also matters because `copy_file` without options fails on one.
        if (!item || fs::exists(*target)) continue;
        fs::copy_file(*found, WithFolderCreated(*target));
    }
    for (const std::string& line : untaken) LogWarning("{} comes without {}", model.filename().string(), line);
    return untaken;
}

}  // namespace

std::vector<std::string> CopyMmdModelTextures(const fs::path& model, const fs::path& item) {
    return TakeMmdModelTextures(ModelReader::LoadMmdModel(model), model, &item);
}

std::vector<std::string> UntakenMmdModelTextures(const fs::path& model) {
    return TakeMmdModelTextures(ModelReader::LoadMmdModel(model), model, nullptr);
}

std::vector<std::string> UntakenMmdModelTextures(const RawMMDModel& raw, const fs::path& model) {
    return TakeMmdModelTextures(raw, model, nullptr);
}

}  // namespace Kuvo3
