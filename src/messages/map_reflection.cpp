/*
 * Tells from a field's descriptor alone whether it is a map, and reads entry keys by reflection.
 * `KeyOfEntry` takes field 0 to be the key, which holds only for entries of a field that
 * `IsMapField` accepts.
 */
#include "messages/map_reflection.h"

#include <google/protobuf/message.h>

namespace Kuvo3 {

using google::protobuf::FieldDescriptor;

bool IsMapField(const FieldDescriptor& field) {
    const auto* entry = field.is_repeated() ? field.message_type() : nullptr;
    return entry && entry->containing_type() == field.containing_type() && entry->name().ends_with("Entry") &&
           entry->field_count() == 2 && entry->field(0)->name() == "key" && entry->field(1)->name() == "value";
}

AnyMapKey KeyOfEntry(const google::protobuf::Message& entry) {
    const FieldDescriptor* key = entry.GetDescriptor()->field(0);
    if (key->cpp_type() == FieldDescriptor::CPPTYPE_STRING) return entry.GetReflection()->GetString(entry, key);
    // Reflection insists on the exact type, so a key that is no string has to be an int32.
    return entry.GetReflection()->GetInt32(entry, key);
}

}  // namespace Kuvo3
