#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/data_file.h"
#include "platform/scene/object_template.h"

namespace platform {

/// Gathers items for a ".kvb" file. Whatever they refer to is stored with them, once. Equal content gives equal bytes.
///
///     PackageWriter package("pro/pro_box");
///     package.Add("pro_box.prefab", ObjectTemplate::Capture(*box));
///     package.AddText("config.json", "[]");
///     package.Save(folder / "pro_box.kvb");
class PackageWriter {
public:
    explicit PackageWriter(std::string name) : name_(std::move(name)) {}

    /// A template, a mesh, or anything that `PackageTypes` knows. Unless it has a name, it is stored under the stem of
    /// the item's. Throws when another item has that name, ignoring case.
    void Add(std::string name, Shared<Resource> resource);
    void AddText(std::string name, std::string_view text) { Add(std::move(name), MakeShared<DataFile>(text)); }
    void AddBytes(std::string name, Bytes bytes) { Add(std::move(name), MakeShared<DataFile>(std::move(bytes))); }

    /// The archive, from the items as they are now. Throws, naming the item, for a faulty mesh, a resource of an
    /// unknown type, resources that refer to each other in a circle, or a reference to an object outside its template.
    Bytes Finish() const;

    /// Writes the archive as `WriteFile` does.
    void Save(const std::filesystem::path& file) const;

private:
    std::string name_;
    std::vector<std::pair<std::string, Shared<Resource>>> items_;
};

// A program that writes packages need not link the classes that it puts into them. These two are stored under the
// name in `type`, with `fields` as that class's `Describe` would give them, and are read back as that class.

class StandInComponent final : public Component {
public:
    std::string type;
    FieldValue fields{FieldValue::Record{}};

    void Describe(Fields& own) override {
        own("type", type);
        own("fields", fields);
    }
};

class StandInRecord final : public Resource {
public:
    StandInRecord(std::string type, FieldValue fields) : type(std::move(type)), fields(std::move(fields)) {}

    std::string type;
    FieldValue fields;
};

}  // namespace platform
