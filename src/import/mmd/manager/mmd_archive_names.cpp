/*
 * Chooses the encoding of an archive's unmarked entry names by trial. Each readable model is
 * parsed once for the picture paths it holds, which do not depend on how the archive's names are
 * read. The archive's names are then read again in one candidate encoding after another, and each
 * is scored by how many of those paths match an entry. The archive itself carries the current
 * encoding between these steps, so scoring must follow the switch.
 */
#include "import/mmd/manager/mmd_archive_names.h"

#include <set>

#include "import/mmd/manager/mmd_cache_model.h"
#include "import/mmd/reader/model_reader.h"
#include "import/mmd/reader/pmd_reader.h"
#include "import/mmd/reader/pmx_reader.h"
#include "platform/base/text.h"
#include "platform/io/zip.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

/// A model of the archive, and the pictures that it names, as paths from its own folder.
struct NamingModel {
    // An index and not a name, because the entry's name changes with each encoding tried.
    size_t entry = 0;
    std::vector<std::string> pictures;
};

/// Models larger than any real one are not read just to guess names.
constexpr uint64_t kLargestModel = uint64_t{256} << 20;

std::vector<std::string> PicturesOf(const platform::ZipReader& archive, const platform::ZipEntry& entry) {
    const Bytes data = archive.Read(entry);
    BinaryReader reader(data);
    const bool isPmd = ToLower(fs::path(entry.name).extension().string()) == ".pmd";
    const RawMMDModel model = isPmd ? PMDReader().Read(reader, {}) : PMXReader().Read(reader, {});
    // A set, so that a picture shared by several parts of one model counts once for it.
    std::set<std::string> names;
    for (const Part& part : model.Parts) {
        if (!part.Material) continue;
        for (const Shared<MMDTexture>& texture :
             {part.Material->Texture, part.Material->SubTexture, part.Material->Toon}) {
            if (!texture || !texture->TexturePath || texture->TexturePath->empty()) continue;
            std::string name = *texture->TexturePath;
            // The shared toon ramps are the engine's own, and no archive needs to hold them.
            if (std::ranges::find(MMDTextureUtil::GlobalToonNames, name) != MMDTextureUtil::GlobalToonNames.end())
                continue;
            // Outside Windows, std::filesystem takes a backslash for an ordinary character, and
            // "tex\face.png" would be one file name without a folder.
            std::ranges::replace(name, '\\', '/');
            names.insert(std::move(name));
        }
    }
    return {names.begin(), names.end()};
}

/// How many of the pictures that the models name the archive holds under the names that it reads now.
size_t PicturesFound(const platform::ZipReader& archive, const std::vector<NamingModel>& models) {
    std::set<std::string> held;
    for (const platform::ZipEntry& entry : archive.Entries()) {
        std::string name = entry.name;
        std::ranges::replace(name, '\\', '/');
        held.insert(ToLower(fs::path(name).lexically_normal().generic_string()));
    }
    size_t found = 0;
    for (const NamingModel& model : models) {
        std::string folder = archive.Entries()[model.entry].name;
        std::ranges::replace(folder, '\\', '/');
        const fs::path within = fs::path(folder).parent_path();
        for (const std::string& picture : model.pictures) {
            // Both sides are normalised and lowercased alike: "../Tex/Face.PNG" named by
            // "figure/body.pmx" is looked up as "tex/face.png".
            found += held.contains(ToLower((within / picture).lexically_normal().generic_string()));
        }
    }
    return found;
}

}  // namespace

void ReadNamesAsItsModelsAsk(platform::ZipReader& archive) {
    if (!archive.HasLegacyNames()) return;
    std::vector<NamingModel> models;
    for (size_t index = 0; index < archive.Entries().size(); ++index) {
        const platform::ZipEntry& entry = archive.Entries()[index];
        if (entry.IsFolder() || !KuvoLab::MMDModel::IsModelFile(entry.name) || entry.size > kLargestModel) continue;
        try {
            models.push_back({index, PicturesOf(archive, entry)});
        } catch (const std::exception& failure) {
            LogWarning("{} in {} names no pictures that could be read: {}", entry.name, archive.Name(), failure.what());
        }
    }
    const platform::TextEncoding opened = archive.LegacyNames();
    platform::TextEncoding best = opened;
    size_t bestFound = 0;
    for (const platform::TextEncoding encoding : platform::kLegacyNameEncodings) {
        archive.ReadLegacyNamesAs(encoding);
        // Strictly more, so a tie keeps the earlier encoding: scores of 0, 7 and 7 choose the
        // second. If all score 0, `best` stays as opened.
        if (const size_t found = PicturesFound(archive, models); found > bestFound) {
            best = encoding;
            bestFound = found;
        }
    }
    // The loop leaves the archive in the last encoding tried, so the chosen one must be set again.
    archive.ReadLegacyNamesAs(best);
}

}  // namespace Kuvo3
