#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/assets/data_file.h"
#include "platform/scene/object_template.h"

namespace platform {

/// An open ".kvb" file: named items, each of which is a resource. See "docs/packages.md".
///
/// An item is found by its full name, else by its file name, else by that without its extension, ignoring case. It is
/// read when first asked for, and every caller gets the same instance, which may outlive the package. A damaged file
/// throws an `Error` that names it and the fault, when it is opened or when the damaged item is read; so does a file
/// whose stored files state that they hold more than its limits allow. Main thread only.
class Package {
public:
    /// The most that one stored file may hold, since it is read into memory whole, and then decoded beside that: far
    /// above the largest model or picture of a real package. What all the stored files hold together is bound by the
    /// default `UnpackLimits`, in total and against the package's own size, before any of them is read.
    static constexpr uint64_t kMaxStoredFile = uint64_t{512} << 20;

    explicit Package(const std::filesystem::path& file);
    /// `source` is what errors call the package.
    Package(Bytes archive, std::string source);
    ~Package();

    /// The name that its author gave it, whatever the file is called.
    const std::string& GetName() const { return name_; }
    /// The full names, in the order in which the items were added.
    const std::vector<std::string>& ItemNames() const { return itemNames_; }

    bool Contains(std::string_view name) const { return !Matches(name).empty(); }

    /// The best match that is a `T`, such as an `ObjectTemplate`, a `Material` or a `DataFile`; empty without one.
    template <std::derived_from<Resource> T>
    Shared<T> Load(std::string_view name) const {
        for (const size_t item : Matches(name)) {
            if (const Shared<T> found = LoadAs<T>(item)) return found;
        }
        return nullptr;
    }

    /// Every item that is a `T`.
    template <std::derived_from<Resource> T>
    std::vector<Shared<T>> LoadAll() const {
        std::vector<Shared<T>> all;
        for (size_t item = 0; item < itemNames_.size(); ++item) {
            if (const Shared<T> found = LoadAs<T>(item)) all.push_back(found);
        }
        return all;
    }

    /// The content of a `DataFile`, text or not.
    std::optional<std::string> Read(std::string_view name) const;

private:
    class Reader;

    explicit Package(std::unique_ptr<Reader> reader);

    /// Best first.
    std::vector<size_t> Matches(std::string_view name) const;

    /// With `exactType`, an item of another type is not even read.
    Shared<Resource> LoadItem(size_t item, const std::type_info* exactType) const;

    template <class T>
    Shared<T> LoadAs(size_t item) const {
        return LoadItem(item, std::is_final_v<T> ? &typeid(T) : nullptr).template As<T>();
    }

    std::unique_ptr<Reader> reader_;
    std::string name_;
    std::vector<std::string> itemNames_;
};

}  // namespace platform
