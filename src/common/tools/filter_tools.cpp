/*
 * Lists camera filters from a JSON catalogue and applies a chosen one to the scene's volumes. The
 * key of a category tile selects its entries in GetFilterNameList, and the key of a tile returned
 * there completes the path that ChangeFilter loads. The parsed catalogue is state shared by these
 * lookups, and SetCatalogueSource discards it.
 */
#include "common/tools/filter_tools.h"

#include "common/tools/log_tools.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/io/json.h"
#include "platform/post/volume.h"

namespace KuvoLab::FilterTools {
namespace {

constexpr std::string_view kFolder = "kuvo3/filter/Post/";
constexpr std::string_view kCatalogue = "kuvo3/filter/Post/filters";

/// The parsed catalogue, per engine; none until it has been read.
struct Catalogue {
    std::function<std::optional<std::string>()> read = [] { return Resources::Read(kCatalogue); };
    std::optional<Json> config;
};

// The reference is good only until SetCatalogueSource resets the catalogue, so callers use it at
// once and do not keep it.
const Json& Config() {
    Catalogue& catalogue = EngineLocal<Catalogue>();
    if (!catalogue.config) {
        // Read once. A catalogue that is missing, no object or unreadable has no categories, and a broken one is
        // reported here rather than at every look into the menu.
        catalogue.config = Json::object();
        // The empty object is already stored, so a failure in reading or parsing leaves it in
        // place and later calls do not try again.
        try {
            const std::optional<std::string> text = catalogue.read();
            Json parsed = text ? ParseJson(*text, "the filter catalogue") : Json();
            if (parsed.is_object()) catalogue.config = std::move(parsed);
        } catch (const std::exception& failure) {
            LogTools::LogError(failure, "The filter catalogue cannot be read");
        }
    }
    return *catalogue.config;
}

// A member that is missing or is not a string gives empty text, so one faulty entry does not spoil
// the list.
std::string TextOr(const Json& entry, const char* member) {
    const auto found = entry.find(member);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::vector<FilterTile> GetFilterTitle() {
    return {{"千禧", "00s"},      {"卡通", "Toon"},  {"复古", "Retro"},      {"电影", "Film"},
            {"胶片", "cinefilm"}, {"质感", "sense"}, {"黑白", "Black_white"}};
}

std::optional<std::vector<FilterTile>> GetFilterNameList(const FilterTile& ft) {
    const Json& config = Config();
    const auto category = config.find(ft.key);
    if (category == config.end()) return std::nullopt;
    std::vector<FilterTile> tiles;
    // A category that exists but is not a list gives an empty list, whereas an unknown one gives
    // no list at all.
    if (!category->is_array()) return tiles;
    for (const Json& entry : *category)
        tiles.emplace_back(TextOr(entry, "displayName"), ft.key + "/" + TextOr(entry, "key"));
    return tiles;
}

void SetCatalogueSource(std::function<std::optional<std::string>()> read) {
    Catalogue& catalogue = EngineLocal<Catalogue>();
    catalogue.read = std::move(read);
    // Without this the catalogue already parsed would go on being used. Nothing is read here, so a
    // failure of the new source shows at the next lookup.
    catalogue.config.reset();
}

void ChangeFilter(const FilterTile& ft) {
    // The key "Film/Bali" gives "kuvo3/filter/Post/Film/Bali".
    const std::string path = std::string(kFolder) + ft.key;
    const Shared<VolumeProfile> profile = Resources::Load<VolumeProfile>(path);
    if (!profile) {
        LogTools::LogError("找不到滤镜 : " + ft.title + " ==> " + path);
        return;
    }
    // One copy for all of them: the post-effect sliders change the profile they find on a volume.
    const Shared<VolumeProfile> shown = MakeShared<VolumeProfile>(*profile);
    Ring::Get().Execute<Volume>([&shown](Volume& volume) { volume.profile = shown; });
}

void Test() {
    for (const FilterTile& title : GetFilterTitle()) LogTools::Log("Title : " + title.title + " key : " + title.key);
    const std::optional<std::vector<FilterTile>> filters = GetFilterNameList({"千禧", "00s"});
    if (!filters) return;
    for (const FilterTile& filter : *filters) LogTools::Log("Title : " + filter.title + " key : " + filter.key);
    // Only a filter's full key names a profile, so the tile comes from the list and not from the
    // categories.
    if (!filters->empty()) ChangeFilter(filters->front());
}

}  // namespace KuvoLab::FilterTools
