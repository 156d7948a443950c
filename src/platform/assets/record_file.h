#pragma once

#include "platform/assets/resources.h"
#include "platform/scene/fields.h"

namespace platform {

/// The fields in a JSON file that refers to no other resource. Throws, naming the file, when it cannot be read.
FieldValue ReadFieldsFile(const std::filesystem::path& file);

/// Makes the resource files with that extension loadable as `T`. They hold, as JSON, the fields of its `Describe`.
template <class T>
void RegisterRecordFiles(std::string extension) {
    Resources::RegisterFileKind<T>(std::move(extension), [](const std::filesystem::path& file) {
        const Shared<T> record = MakeShared<T>();
        Fields::Load(ReadFieldsFile(file), *record);
        return record;
    });
}

}  // namespace platform
