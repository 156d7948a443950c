#pragma once

#include <functional>
#include <map>
#include <memory>

#include "actor/asset/kuvo_asset.h"
#include "actor/cloth/cloth_info.h"
#include "common/tools/json_tools.h"
#include "platform/base/scoped.h"

// What the services for clothes and for faces have in common. For their .cpp files only.

namespace Kuvo3::WardrobeTools {

/// The rows of the package's "config.json", which is read once. `getPackage` gives nothing while that is not loaded.
template <class Row, class GetPackage>
std::vector<Row> ReadRows(std::map<std::string, std::vector<Row>>& known, const std::string& id,
                          GetPackage getPackage) {
    if (const auto rows = known.find(id); rows != known.end()) return rows->second;
    const Shared<KuvoAsset> package = getPackage();
    if (!package) return {};
    const std::optional<std::string> text = package->bundle->Read("config.json");
    if (!text) throw Error("The package \"{}\" has no config.json", id);
    return known.emplace(id, JsonTools::JsonToClass<std::vector<Row>>(*text, id + ": config.json")).first->second;
}

template <class Row>
std::vector<DiyPreData> ChoicesFor(const std::string& part, const std::vector<Row>& rows) {
    std::vector<DiyPreData> choices;
    for (const Row& row : rows) {
        if (row.part == part) choices.push_back({row.name, row.id});
    }
    return choices;
}

/// Sets the service's `downLoading` until the result is called, which hands the choices on, or is dropped, which is all
/// that the library does about a fetch that has failed.
template <class Service>
auto BeginListing(Service& service, std::function<void(std::vector<DiyPreData>)> deliver) {
    service.downLoading = true;
    const auto clear = [waiting = Ref<Service>(service)] {
        if (waiting) waiting->downLoading = false;
    };
    const auto clearWhenDropped = std::make_shared<ScopeExit<decltype(clear)>>(clear);
    return [clear, clearWhenDropped, deliver = std::move(deliver)](std::vector<DiyPreData> choices) {
        clearWhenDropped->Dismiss();
        clear();
        deliver(std::move(choices));
    };
}

}  // namespace Kuvo3::WardrobeTools
