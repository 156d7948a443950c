/*
 * Opens a package's zip archive, checks its manifest and loads its items on request. Package turns
 * a name into item indices, best first, and Reader turns an item into a resource. Reader::Load
 * caches by resource number and calls Make, which may call Load again for whatever the resource
 * refers to. The cache, the open models and the nesting depth are shared by these nested calls.
 */
#include "platform/assets/package.h"

#include "platform/assets/glb_model.h"
#include "platform/assets/package_manifest.h"
#include "platform/assets/package_types.h"
#include "platform/base/log.h"
#include "platform/base/scoped.h"
#include "platform/base/text.h"
#include "platform/io/zip.h"

namespace platform {

using namespace package_format;

class Package::Reader {
public:
    Reader(ZipReader zip, std::string source) : zip_(std::move(zip)), source_(std::move(source)) {
        // Stands outside NamingFailures, so its errors pass on unchanged.
        zip_.CheckReading();
        NamingFailures("the manifest", [this] { ReadManifest(); });
    }

    const Manifest& GetManifest() const { return manifest_; }

    Shared<Resource> LoadItem(const Item& item) {
        // Drops the parsed models when the item is done or has failed; the resources themselves
        // stay in loaded_.
        const ScopeExit closeModels([this] { openModels_.clear(); });
        NamingFailures(fmt::format("\"{}\"", item.name), [&] { Load(item.resource); });
        // The call above filled the cache under the error wrapper, so this one only fetches the
        // result.
        return Load(item.resource);
    }

private:
    template <class Action>
    void NamingFailures(std::string_view what, Action action) const {
        try {
            action();
        } catch (const std::exception& failure) {
            throw Error("Cannot read {} of the package {}: {}", what, source_, failure.what());
        }
    }

    void ReadManifest() {
        manifest_ = ParseRecord<Manifest>(AsText(zip_.Read(kManifestFile)), kManifestFile);
        if (manifest_.version != kVersion) throw Error("its version is {}, not {}", manifest_.version, kVersion);
        // Checked for all items at once, which lets Package::LoadItem use item.resource as an
        // index without a test.
        for (const Item& item : manifest_.items) RequireResource(item.resource);
        for (const Entry& entry : manifest_.resources) {
            for (const std::string& file : {entry.fields, entry.file}) {
                if (!file.empty() && !zip_.Find(file)) throw Error("{} is missing", file);
            }
        }
        loaded_.resize(manifest_.resources.size());
    }

    void RequireResource(int number) const {
        if (number < 0 || number >= std::ssize(manifest_.resources)) throw Error("there is no resource {}", number);
    }

    Shared<Resource> Load(int number) {
        RequireResource(number);
        // An empty optional means not loaded yet, while one holding null is a resource of unknown
        // type, which is thus not tried or warned about again.
        if (!loaded_[number]) {
            // A resource enters the cache only after Make returns, so one that needs itself keeps
            // descending until this stops it: depths 0 to 31 pass and the next throws. A failure
            // leaves the slot empty, and a later request tries again.
            if (depth_ >= kMaxNesting) throw Error("resource {} needs itself or is nested too deeply", number);
            const ScopedValue deeper(depth_, depth_ + 1);
            const Entry& entry = manifest_.resources[number];
            const Shared<Resource> resource = Make(entry);
            if (resource) resource->name = entry.name;
            loaded_[number] = resource;
        }
        return *loaded_[number];
    }

    Shared<Resource> Make(const Entry& entry) {
        const LoadResource load = [this](int number) { return Load(number); };
        if (entry.type == kMeshType) return Model(entry.file).ReadMesh(entry.index);
        if (entry.type == kTemplateType) return MakeShared<ObjectTemplate>(Model(entry.file).ReadNodes(load, source_));

        const ResourceCodec* codec = PackageTypes::Get().FindResource(entry.type);
        // Null instead of an error keeps the rest of the package readable; whoever refers to this
        // resource gets null from load.
        if (!codec) {
            LogWarning("{}: \"{}\" is of the unknown type {} and is skipped", source_, entry.name, entry.type);
            return nullptr;
        }
        StoredResource stored;
        if (!entry.fields.empty()) {
            stored.fields = FieldsFromJson(ParseJson(AsText(zip_.Read(entry.fields)), entry.fields), load);
        }
        if (!entry.file.empty()) {
            // Keeps the dot, as in ".rgba32f", because codecs compare it in that form.
            stored.extension = std::filesystem::path(entry.file).extension();
            stored.file = zip_.Read(entry.file);
        }
        return codec->load(std::move(stored));
    }

    GlbModel& Model(const std::string& file) {
        // The test comes first because try_emplace's arguments are evaluated even for a known key,
        // which would read the file again. References into a std::map survive insertions, so a
        // model stays valid while nested loads open others.
        if (!openModels_.contains(file)) openModels_.try_emplace(file, zip_.Read(file), file);
        return openModels_.at(file);
    }

    ZipReader zip_;
    std::string source_;
    Manifest manifest_;
    std::vector<std::optional<Shared<Resource>>> loaded_;
    /// Kept while an item is being read, because a model's meshes are resources of their own.
    std::map<std::string, GlbModel> openModels_;
    int depth_ = 0;
};

namespace {

ZipReadOptions StoredFiles() { return {.maxEntrySize = Package::kMaxStoredFile}; }

}  // namespace

Package::Package(const std::filesystem::path& file)
    : Package(std::make_unique<Reader>(ZipReader(file, StoredFiles()), file)) {}

// Both arguments use source and their order of evaluation is not fixed, so neither may move from
// it.
Package::Package(Bytes archive, std::string source)
    : Package(std::make_unique<Reader>(ZipReader(std::move(archive), source, StoredFiles()), source)) {}

// reader_ is declared before name_ and so is already set when name_ is read through it; the
// parameter has been moved from by then.
Package::Package(std::unique_ptr<Reader> reader) : reader_(std::move(reader)), name_(reader_->GetManifest().name) {
    for (const Item& item : reader_->GetManifest().items) itemNames_.push_back(item.name);
}

// Defined here because unique_ptr needs the complete Reader to delete it.
Package::~Package() = default;

std::optional<std::string> Package::Read(std::string_view name) const {
    const Shared<DataFile> file = Load<DataFile>(name);
    return file ? std::optional<std::string>(file->Text()) : std::nullopt;
}

// Tries the full name on all items, then the file name, then the stem. For "hat" among "a/Hat.png"
// (0) and "hat" (1) this gives 1, 1, 0, 1: repeats are kept, and Load takes the first that fits.
std::vector<size_t> Package::Matches(std::string_view name) const {
    using Form = std::string_view (*)(std::string_view);
    constexpr Form kForms[] = {[](std::string_view full) { return full; }, FileNameOf, StemOf};
    const std::string wanted = ToLower(name);
    std::vector<size_t> matches;
    for (const Form form : kForms) {
        for (size_t item = 0; item < itemNames_.size(); ++item) {
            const std::string_view candidate = form(itemNames_[item]);
            if (candidate.size() == wanted.size() && ToLower(candidate) == wanted) matches.push_back(item);
        }
    }
    return matches;
}

Shared<Resource> Package::LoadItem(size_t index, const std::type_info* exactType) const {
    const Manifest& manifest = reader_->GetManifest();
    const Item& item = manifest.items[index];
    // Compares type names in the manifest, so a mismatch costs no reading. Load passes a type only
    // for final classes, since for others a derived type could also fit.
    if (exactType && manifest.resources[item.resource].type != TypeName(*exactType)) return nullptr;
    return reader_->LoadItem(item);
}

}  // namespace platform
