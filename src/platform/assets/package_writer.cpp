/*
 * Turns named resources into a zip archive of numbered files plus a manifest. `PackageWriter` only
 * collects items; its `Finish` feeds them in order to a fresh `Packer`. There `Store` gives a
 * resource its number and writes it, and is called again through `store_` for whatever the
 * resource refers to, so one item can add many entries. The manifest is written last, because
 * until then any call of `Store` may still extend it.
 */
#include "platform/assets/package_writer.h"

#include <unordered_map>

#include "platform/assets/glb_writer.h"
#include "platform/assets/package_manifest.h"
#include "platform/assets/package_types.h"
#include "platform/base/scoped.h"
#include "platform/base/text.h"
#include "platform/io/files.h"
#include "platform/io/zip.h"

namespace platform {
namespace {

using namespace package_format;

// A template without recorded nodes is built once and captured, which yields the same kind of list
// as one that has them.
std::vector<ObjectTemplate::Node> NodesOf(const ObjectTemplate& model) {
    if (!model.Nodes().empty()) return model.Nodes();
    const Ref<SceneObject> built = model.InstantiateInactive();
    // Runs on a throw from `Capture` too, so the temporary object does not stay in the scene.
    const ScopeExit discard([built] { built->DestroyNow(); });
    std::vector<ObjectTemplate::Node> nodes = ObjectTemplate::Capture(*built)->Nodes();
    // The root was captured from an instance made inactive, so its name and active state are set
    // here rather than taken from it.
    nodes[0].name = model.name;
    nodes[0].active = true;
    return nodes;
}

/// Numbers resources in the order in which they are met, and writes each when it is first met.
class Packer {
public:
    explicit Packer(std::string name) : manifest_{kVersion, std::move(name), {}, {}} {}

    void AddItem(const std::string& name, const Shared<Resource>& resource) {
        const int number = Store(resource);
        // A resource that was first met as a reference may still lack a name. The first item to
        // hold it supplies one, and later items with the same resource leave it alone.
        if (manifest_.resources[number].name.empty()) manifest_.resources[number].name = StemOf(name);
        manifest_.items.push_back({name, number});
    }

    Bytes Finish() {
        zip_.AddFile(std::string(kManifestFile), ToText(ToJson(manifest_), 1));
        return zip_.Finish();
    }

private:
    int Store(const Shared<Resource>& resource) {
        // This test must come before the lookup below: a resource has its number before it is
        // written, so a circle would otherwise be answered with the number of an unfinished entry.
        if (std::ranges::count(unfinished_, resource.get())) throw Error("\"{}\" refers to itself", resource->name);
        if (const auto known = numbers_.find(resource); known != numbers_.end()) return known->second;
        if (std::ssize(unfinished_) >= kMaxNesting) throw Error("\"{}\" is nested too deeply", resource->name);

        // Numbering first puts a resource ahead of what it refers to: a template met first is 0,
        // and the first thing stored for it is 1.
        const int number = Number(resource);
        unfinished_.push_back(resource.get());
        if (const auto model = resource.As<ObjectTemplate>()) {
            WriteModel(number, *model);
        } else if (const auto mesh = resource.As<Mesh>()) {
            manifest_.resources[number].file = AddFile(number, ".glb", GlbWriter::ForMesh(mesh));
        } else {
            WriteStored(number, Save(*resource));
        }
        // Skipped when something above throws. That is harmless only because
        // `PackageWriter::Finish` then abandons the whole packer.
        unfinished_.pop_back();
        return number;
    }

    int Number(const Shared<Resource>& resource) {
        const auto standIn = resource.As<StandInRecord>();
        const Resource& held = *resource;
        manifest_.resources.push_back({standIn ? standIn->type : TypeName(typeid(held)), held.name});
        return numbers_[resource] = static_cast<int>(manifest_.resources.size()) - 1;
    }

    static StoredResource Save(Resource& resource) {
        if (const auto* standIn = dynamic_cast<const StandInRecord*>(&resource)) return {standIn->fields};
        const std::string type = TypeName(typeid(resource));
        const ResourceCodec* codec = PackageTypes::Get().FindResource(type);
        if (!codec) throw Error("\"{}\" is a {}, which packages do not know", resource.name, type);
        return codec->save(resource);
    }

    void WriteStored(int number, StoredResource stored) {
        if (!stored.fields.IsEmpty()) {
            // Converting the fields can lead back into `Store` and grow the manifest's list, so
            // the entry is looked up by number afterwards and no reference to it is held across
            // this call.
            const std::string text = ToText(FieldsToJson(stored.fields, store_));
            manifest_.resources[number].fields = AddFile(number, ".fields.json", {text.begin(), text.end()});
        }
        if (!stored.extension.empty()) {
            manifest_.resources[number].file = AddFile(number, stored.extension, std::move(stored.file));
        }
    }

    /// A mesh that the model shows is read from this file, unless it already has a place.
    void WriteModel(int number, const ObjectTemplate& model) {
        GlbWriter glb(NodesOf(model));
        // Meshes are numbered before `glb.Finish`, so a reference met there finds this entry
        // instead of writing the mesh again. If model 3 shows an already stored mesh and then a
        // new one, the new one becomes "resources/3.glb" with index 1.
        for (int index = 0; const Shared<Mesh>& mesh : glb.Meshes()) {
            if (!numbers_.contains(mesh)) {
                Entry& entry = At(manifest_.resources, Number(mesh));
                entry.file = FileName(number, ".glb");
                entry.index = index;
            }
            // Counts known meshes as well, since the index is a position in `glb.Meshes()`.
            ++index;
        }
        const std::string file = AddFile(number, ".glb", glb.Finish(store_));
        manifest_.resources[number].file = file;
    }

    static std::string FileName(int number, std::string_view extension) {
        return fmt::format("resources/{}{}", number, extension);
    }

    std::string AddFile(int number, std::string_view extension, Bytes content) {
        zip_.AddFile(FileName(number, extension), std::move(content));
        return FileName(number, extension);
    }

    Manifest manifest_;
    ZipWriter zip_;
    std::unordered_map<Shared<Resource>, int> numbers_;
    // These plain pointers stay valid because `numbers_` holds each resource as a key.
    std::vector<const Resource*> unfinished_;
    // Captures `this`, so a copied or moved packer would go on storing into the old one.
    const StoreResource store_ = [this](const Shared<Resource>& resource) { return Store(resource); };
};

}  // namespace

void PackageWriter::Add(std::string name, Shared<Resource> resource) {
    if (!resource) throw Error("The item \"{}\" of the package {} is empty", name, name_);
    if (std::ranges::any_of(items_, [&](const auto& item) { return ToLower(item.first) == ToLower(name); })) {
        throw Error("The package {} already has an item \"{}\"", name_, name);
    }
    items_.emplace_back(std::move(name), std::move(resource));
}

Bytes PackageWriter::Finish() const {
    Packer packer(name_);
    for (const auto& [name, resource] : items_) {
        try {
            packer.AddItem(name, resource);
        } catch (const Error& failure) {
            // Names the item that was added, even when the failure lies in something it refers to;
            // the inner message tells which.
            throw Error("Cannot write \"{}\" of the package {}: {}", name, name_, failure.what());
        }
    }
    return packer.Finish();
}

void PackageWriter::Save(const std::filesystem::path& file) const { WriteFile(file, Finish()); }

}  // namespace platform
