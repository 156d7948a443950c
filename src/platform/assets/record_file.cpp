/*
 * Parses a JSON file into fields, passing a resolver that throws as soon as a reference to another
 * resource turns up.
 */
#include "platform/assets/record_file.h"

#include "platform/assets/field_json.h"
#include "platform/io/files.h"

namespace platform {

FieldValue ReadFieldsFile(const std::filesystem::path& file) {
    return FieldsFromJson(ParseJson(ReadTextFile(file), file.string()), [&](int) -> Shared<Resource> {
        throw Error("{} refers to another resource", file.string());
    });
}

}  // namespace platform
