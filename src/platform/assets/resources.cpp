/*
 * Finds resources in two places: an index of the installed files, built once, and an engine-local
 * registry of makers and file readers. `Load` answers from the registry's cache, or else has
 * `Registry::Make` try a maker and then the file kinds, and caches the result. `FindFile` and
 * `Read` consult only the index, while `List` merges the index with the makers' paths. Keys are
 * lower case throughout, and the original spelling is kept beside them for display.
 */
#include "platform/assets/resources.h"

#include <fstream>
#include <map>
#include <set>

#include <dlfcn.h>

#include "platform/base/engine_local.h"
#include "platform/base/text.h"

namespace platform::Resources {
namespace {

namespace fs = std::filesystem;

struct File {
    std::string path;  // As it is spelt on disk, without the extension.
    fs::path location;
};

/// By path in lower case, without the extension. Paths are only ever looked up here, so none can leave the folder.
const std::multimap<std::string, File>& Files() {
    // Built on first use and then kept, so files added later are not seen. If this throws, the
    // next call tries again.
    static const auto files = [] {
        std::multimap<std::string, File> found;
        const fs::path root = InstallFolder() / "resources";
        if (!fs::is_directory(root)) throw Error("The engine's resources are missing from {}", root.string());
        // A directory is iterated in no particular order. Sorting first fixes which of several
        // files with the same key comes first, since a multimap keeps equal keys in order of
        // insertion.
        const std::set<fs::path> entries(fs::recursive_directory_iterator(root), {});
        for (const fs::path& entry : entries) {
            if (!fs::is_regular_file(entry)) continue;
            // "Skies/Dusk.PNG" gives the path "Skies/Dusk" and the key "skies/dusk". Only the last
            // extension goes: "a.b.png" becomes "a.b".
            const std::string path = entry.lexically_relative(root).replace_extension().generic_string();
            found.emplace(ToLower(path), File{path, entry});
        }
        return found;
    }();
    return files;
}

// Both arguments must already be in lower case, and the extension includes its dot.
std::optional<fs::path> FindWithExtension(const std::string& lowerPath, std::string_view lowerExtension) {
    for (auto [file, end] = Files().equal_range(lowerPath); file != end; ++file) {
        if (ToLower(file->second.location.extension().string()) == lowerExtension) return file->second.location;
    }
    return std::nullopt;
}

struct Registry {
    using Key = std::pair<std::type_index, std::string>;
    struct Maker {
        std::string path;
        std::function<Shared<Resource>()> make;
    };
    struct FileKind {
        std::type_index kind;
        std::string extension;
        std::function<Shared<Resource>(const fs::path&)> read;
    };

    // A maker takes precedence over a file at the same path. Among file kinds for one type, the
    // one registered first wins if files with both extensions exist.
    Shared<Resource> Make(const Key& key) const {
        if (const auto maker = makers.find(key); maker != makers.end()) return maker->second.make();
        for (const FileKind& fileKind : fileKinds) {
            if (fileKind.kind != key.first) continue;
            if (const auto file = FindWithExtension(key.second, fileKind.extension)) return fileKind.read(*file);
        }
        return nullptr;
    }

    std::map<Key, Maker> makers;
    std::vector<FileKind> fileKinds;
    std::map<Key, Shared<Resource>> loaded;
};

// Without a slash `rfind` returns `npos`, and adding 1 wraps to 0, so the whole path is kept.
std::string LastPart(std::string_view path) { return std::string(path.substr(path.rfind('/') + 1)); }

}  // namespace

void detail::Register(std::type_index kind, std::string_view path, std::function<Shared<Resource>()> make) {
    const Registry::Key key(kind, ToLower(path));
    EngineLocal<Registry>().makers[key] = {std::string(path), std::move(make)};
    // Without this, `Load` would go on returning what the replaced maker made. Those who already
    // hold the old instance keep it.
    EngineLocal<Registry>().loaded.erase(key);
}

void detail::RegisterFileKind(std::type_index kind, std::string extension,
                              std::function<Shared<Resource>(const fs::path&)> read) {
    EngineLocal<Registry>().fileKinds.push_back({kind, ToLower(extension), std::move(read)});
}

Shared<Resource> detail::Load(std::type_index kind, std::string_view path) {
    Registry& registry = EngineLocal<Registry>();
    const Registry::Key key(kind, ToLower(path));
    if (const auto known = registry.loaded.find(key); known != registry.loaded.end()) return known->second;
    const Shared<Resource> resource = registry.Make(key);
    // A miss is not cached, so a maker or file kind registered later is still found.
    if (!resource) return nullptr;
    if (resource->name.empty()) resource->name = LastPart(path);
    // Cached only after `Make` has returned, so a maker that loads its own path and kind would
    // call itself without end.
    return registry.loaded[key] = resource;
}

void RegisterTemplate(std::string_view path, ObjectTemplate::Builder builder) {
    // The maker runs long after this call, so it owns its name instead of keeping the view `path`.
    Register<ObjectTemplate>(path, [name = LastPart(path), builder = std::move(builder)] {
        return MakeShared<ObjectTemplate>(name, builder);
    });
}

Ref<SceneObject> Instantiate(std::string_view path, Ref<Transform> parent) {
    const Shared<ObjectTemplate> objectTemplate = Load<ObjectTemplate>(path);
    if (!objectTemplate) throw Error("There is no object template at \"{}\"", path);
    return objectTemplate->Instantiate(parent);
}

std::optional<fs::path> FindFile(std::string_view path) {
    const std::string lower = ToLower(path);
    // `lower_bound` gives the first of several files that share a key, whereas `find` may give any
    // of them.
    if (const auto file = Files().lower_bound(lower); file != Files().end() && file->first == lower) {
        return file->second.location;
    }
    const size_t dot = lower.rfind('.');
    // "ui/box.png" is looked up as "ui/box" with ".png". A dot in a folder's name does no harm:
    // "v1.2/box" splits into "v1" and ".2/box", which is no file's extension.
    return dot == std::string::npos ? std::nullopt : FindWithExtension(lower.substr(0, dot), lower.substr(dot));
}

std::optional<std::string> Read(std::string_view path) {
    const auto file = FindFile(path);
    if (!file) return std::nullopt;
    std::ifstream stream(*file, std::ios::binary);
    if (!stream) throw Error("The resource {} cannot be read", file->string());
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

std::vector<std::string> List(std::string_view folder) {
    // The added slash keeps "ui" from matching "uikit/box". An empty folder gives an empty prefix,
    // which matches everything.
    const std::string prefix = ToLower(folder) + (folder.empty() || folder.ends_with('/') ? "" : "/");
    // A set, because several files or makers of different kinds may share one path, which is
    // listed once.
    std::set<std::string> paths;
    for (const auto& [key, file] : Files()) {
        if (key.starts_with(prefix)) paths.insert(file.path);
    }
    for (const auto& [key, maker] : EngineLocal<Registry>().makers) {
        if (key.second.starts_with(prefix)) paths.insert(maker.path);
    }
    return {paths.begin(), paths.end()};
}

fs::path InstallFolder() {
    static const fs::path folder = [] {
        // For the program itself dladdr gives only the name by which it was started, so that one is asked of the
        // kernel.
        Dl_info module{};
        dladdr(reinterpret_cast<const void*>(&InstallFolder), &module);
        const bool isLibrary = module.dli_fname && Contains(fs::path(module.dli_fname).filename().string(), ".so");
        // Resolves links first, then drops the file name and its folder: "/opt/app/lib/libx.so"
        // leads to "/opt/app/share/kuvo3".
        return fs::canonical(isLibrary ? module.dli_fname : "/proc/self/exe").parent_path().parent_path() /
               "share/kuvo3";
    }();
    return folder;
}

}  // namespace platform::Resources
