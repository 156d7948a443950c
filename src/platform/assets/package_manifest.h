#pragma once

#include <string>
#include <vector>

#include "platform/io/json.h"

// What the reader and the writer of packages agree on. "docs/packages.md" explains the members.

namespace platform::package_format {

inline constexpr std::string_view kManifestFile = "manifest.json";
inline constexpr int kVersion = 1;

/// How long a chain of resources that need each other may be.
inline constexpr int kMaxNesting = 32;

// These two live in GLB files and have no codec.
inline constexpr std::string_view kTemplateType = "ObjectTemplate";
inline constexpr std::string_view kMeshType = "Mesh";

struct Item {
    std::string name;
    int resource = -1;
};
BOOST_DESCRIBE_STRUCT(Item, (), (name, resource))

struct Entry {
    std::string type, name;
    std::string fields = {}, file = {};
    int index = 0;
};
BOOST_DESCRIBE_STRUCT(Entry, (), (type, name, fields, file, index))

struct Manifest {
    int version = 0;
    std::string name;
    std::vector<Item> items;
    std::vector<Entry> resources;
};
BOOST_DESCRIBE_STRUCT(Manifest, (), (version, name, items, resources))

inline std::string_view FileNameOf(std::string_view item) { return item.substr(item.rfind('/') + 1); }
inline std::string_view StemOf(std::string_view item) {
    return FileNameOf(item).substr(0, FileNameOf(item).rfind('.'));
}

}  // namespace platform::package_format
