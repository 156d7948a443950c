#pragma once

#include <any>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "actor/asset/package_records.h"
#include "core/prelude.h"
#include "platform/assets/package.h"

namespace Kuvo3 {

/// One loaded package of the content library: an actor, a prop, a scene model, poses, clothes. `AssetsCom` keeps one
/// for each asset id. Whatever has no operation here is read from `bundle` by name.
class KuvoAsset {
public:
    /// Empty, with an error in the log, for a file that cannot be opened. Only the list of items is read.
    static Shared<KuvoAsset> LoadFromFile(const std::filesystem::path& path);
    /// Closes every package but those with "shader" in their name. Using a closed one throws.
    static void Clear();
    /// The package of that name among those that are open; empty when none is.
    static Shared<Package> FindOpen(std::string_view name);

    explicit KuvoAsset(Shared<Package> package);

    Shared<Package> bundle;
    std::string mainAssetKey;           ///< The package's name without folder and extension.
    std::vector<std::string> resNames;  ///< The names of its items, less the ".fbx" ones.

    /// Whether the text is part of one of `resNames`.
    bool HasResource(std::string_view text) const;

    /// The template named after the package. Empty, with a warning, when there is none or it is damaged.
    Shared<ObjectTemplate> GetModelResource();

    /// The ".json" item with that stem, as a list of records or as one; nothing when there is no such item. Throws when
    /// it is malformed. An item is read once for each type and then copied. To call these two, include
    /// "actor/asset/package_config.h".
    template <class T>
    std::optional<std::vector<T>> GetConfig(const std::string& key) const;
    template <class T>
    std::optional<T> GetConfig2(const std::string& key) const;

    /// The switchable faces and attachment points, from the items "face.json" and "point.json".
    std::optional<std::vector<kuvo_face>> GetFaceConfig() const;
    std::optional<std::vector<kuvo_point>> GetPointConfig() const;

    /// False for the packages of the basic actors.
    bool OnValidateCompatible() const;

    /// Gives the package's post effects to the scene's first volume.
    void SceneInit() const;

private:
    Shared<ObjectTemplate> mainObject;
    std::map<std::string, std::string> configs;  // From the stem of each ".json" item to its full name.
    // The items read so far, by stem and type: every object made from the package reads the same few.
    mutable std::map<std::pair<std::string, std::type_index>, std::any> records_;
};

}  // namespace Kuvo3
