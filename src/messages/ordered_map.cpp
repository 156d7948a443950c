/*
 * Walks a message by reflection and drops from its maps the entries whose key comes again later.
 * `NormalizeMaps` asks `FieldsLeadingToMaps` which fields are worth visiting, an answer worked out
 * once per type and thread. A map whose keys strictly ascend is left alone, others go through
 * `MergeDuplicateKeys`, and only then does the walk descend into the entries that remain.
 */
#include "messages/ordered_map.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <google/protobuf/message.h>

#include "messages/map_reflection.h"

namespace Kuvo3 {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

bool LeadsToMap(const FieldDescriptor& field, std::unordered_set<const Descriptor*>& seen) {
    if (IsMapField(field)) return true;
    const Descriptor* type = field.message_type();
    // A type met before adds nothing, since its first visit reports any map below it. This also
    // ends the recursion for types that contain themselves.
    if (!type || !seen.insert(type).second) return false;
    for (int i = 0; i < type->field_count(); ++i) {
        if (LeadsToMap(*type->field(i), seen)) return true;
    }
    return false;
}

/// The fields that are maps or may hold one. Most types have none, so most messages are not walked at all.
const std::vector<const FieldDescriptor*>& FieldsLeadingToMaps(const Descriptor& type) {
    thread_local std::unordered_map<const Descriptor*, std::vector<const FieldDescriptor*>> cache;
    auto [known, isNew] = cache.try_emplace(&type);
    for (int i = 0; isNew && i < type.field_count(); ++i) {
        // Each field needs a fresh set: with a shared one, a second field of the same type would
        // count as already seen and be left out.
        std::unordered_set<const Descriptor*> seen;
        if (LeadsToMap(*type.field(i), seen)) known->second.push_back(type.field(i));
    }
    // The reference stays good while `NormalizeMaps` recurses and adds types, because an
    // `unordered_map` does not move its elements when it grows.
    return known->second;
}

/// Animation curves are by far the largest maps and are mostly in order, which shows cheaply that no key repeats.
bool KeysAscend(const Message& message, const FieldDescriptor* map) {
    const Reflection& reflection = *message.GetReflection();
    AnyMapKey previous;
    for (int i = 0, size = reflection.FieldSize(message, map); i < size; ++i) {
        AnyMapKey key = KeyOfEntry(reflection.GetRepeatedMessage(message, map, i));
        // The first key is exempt, as `previous` still holds the variant's default, the int 0, and
        // a first key of 0 or -5 would fail against it.
        if (i > 0 && key <= previous) return false;
        previous = std::move(key);
    }
    return true;
}

void MergeDuplicateKeys(Message& message, const FieldDescriptor* map) {
    const Reflection& reflection = *message.GetReflection();
    const int size = reflection.FieldSize(message, map);
    std::unordered_map<AnyMapKey, int> places;
    for (int i = 0; i < size; ++i) {
        // The entries that count gather at the front; those that they replace drift behind them.
        const int next = static_cast<int>(places.size());
        const auto place = places.try_emplace(KeyOfEntry(reflection.GetRepeatedMessage(message, map, i)), next).first;
        // With a key `a` at 0 and 1 and `b` at 2, the second `a` swaps into place 0, then `b`
        // swaps into place 1, and the older `a` ends up last, where it is cut off.
        reflection.SwapElements(&message, map, place->second, i);
    }
    for (int i = static_cast<int>(places.size()); i < size; ++i) reflection.RemoveLast(&message, map);
}

}  // namespace

void NormalizeMaps(Message& message) {
    const Reflection& reflection = *message.GetReflection();
    for (const FieldDescriptor* field : FieldsLeadingToMaps(*message.GetDescriptor())) {
        if (!field->is_repeated()) {
            // Asking for the mutable message of an unset field would create it, so absent ones are
            // passed over.
            if (reflection.HasField(message, field)) NormalizeMaps(*reflection.MutableMessage(&message, field));
            continue;
        }
        if (IsMapField(*field) && !KeysAscend(message, field)) MergeDuplicateKeys(message, field);
        if (FieldsLeadingToMaps(*field->message_type()).empty()) continue;
        for (int i = 0, size = reflection.FieldSize(message, field); i < size; ++i) {
            NormalizeMaps(*reflection.MutableRepeatedMessage(&message, field, i));
        }
    }
}

}  // namespace Kuvo3
