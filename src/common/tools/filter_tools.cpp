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
    std::optional<Json> config;
};

const Json& Config() {
    std::optional<Json>& config = EngineLocal<Catalogue>().config;
    if (!config) {
        const std::optional<std::string> text = Resources::Read(kCatalogue);
        const Json parsed = text ? ParseJson(*text, "the filter catalogue") : Json();
        // A catalogue that is no object has no categories.
        config = parsed.is_object() ? parsed : Json::object();
    }
    return *config;
}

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
    if (!category->is_array()) return tiles;
    for (const Json& entry : *category)
        tiles.emplace_back(TextOr(entry, "displayName"), ft.key + "/" + TextOr(entry, "key"));
    return tiles;
}

void ChangeFilter(const FilterTile& ft) {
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
    if (!filters->empty()) ChangeFilter(filters->front());
}

}  // namespace KuvoLab::FilterTools
