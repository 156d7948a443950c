/*
 * Compares two messages field by field through reflection. `Equal` checks type and unknown fields,
 * then hands an `Any` to `PackedEqual` and the fields of other messages to `FieldsEqual`, which
 * splits them into maps, lists and single values. Sub-messages and unpacked `Any` contents lead
 * back to `Equal`, so the functions recurse into each other. `anyDepth` travels along unchanged
 * through plain nesting and grows by one for each `Any` opened.
 */
#include "messages/equality.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>

#include <google/protobuf/any.pb.h>
#include <google/protobuf/empty.pb.h>
#include <google/protobuf/util/message_differencer.h>

#include "messages/map_reflection.h"
#include "messages/unpack.h"

namespace Kuvo3 {

using google::protobuf::Any;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownFieldSet;

namespace {

/// The parser limits nesting only within one `Any`, so a chain of them needs a limit of its own.
constexpr int kMaxAnyDepth = 16;

/// In place of an index, for a field that is not a list.
constexpr int kSingular = -1;

// Declared ahead because `ValuesEqual` calls it for sub-messages and is itself reached from it.
bool Equal(const Message& a, const Message& b, int anyDepth);

// Both messages must have the same type, since `field` is used to read either of them, and `index`
// must be within both lists or `kSingular`.
bool ValuesEqual(const Message& a, const Message& b, const FieldDescriptor* field, int index, int anyDepth) {
    const Reflection& reflection = *a.GetReflection();
    const auto compare = [&](auto get, auto getRepeated, auto equal) {
        if (index == kSingular) return equal((reflection.*get)(a, field), (reflection.*get)(b, field));
        return equal((reflection.*getRepeated)(a, field, index), (reflection.*getRepeated)(b, field, index));
    };
    const auto same = std::equal_to();
    // Ordinary equality would make a NaN differ from itself and 0 equal -0. Floats arrive here
    // widened to double, which keeps their sign, also that of -0.
    const auto sameBits = [](double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); };

    using R = Reflection;
    switch (field->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: return compare(&R::GetInt32, &R::GetRepeatedInt32, same);
        case FieldDescriptor::CPPTYPE_INT64: return compare(&R::GetInt64, &R::GetRepeatedInt64, same);
        case FieldDescriptor::CPPTYPE_UINT32: return compare(&R::GetUInt32, &R::GetRepeatedUInt32, same);
        case FieldDescriptor::CPPTYPE_UINT64: return compare(&R::GetUInt64, &R::GetRepeatedUInt64, same);
        case FieldDescriptor::CPPTYPE_BOOL: return compare(&R::GetBool, &R::GetRepeatedBool, same);
        // Enums are compared as numbers, so a value that the schema does not name is compared like
        // any other.
        case FieldDescriptor::CPPTYPE_ENUM: return compare(&R::GetEnumValue, &R::GetRepeatedEnumValue, same);
        case FieldDescriptor::CPPTYPE_STRING: return compare(&R::GetString, &R::GetRepeatedString, same);
        case FieldDescriptor::CPPTYPE_FLOAT: return compare(&R::GetFloat, &R::GetRepeatedFloat, sameBits);
        case FieldDescriptor::CPPTYPE_DOUBLE: return compare(&R::GetDouble, &R::GetRepeatedDouble, sameBits);
        case FieldDescriptor::CPPTYPE_MESSAGE: break;
    }
    if (index == kSingular) return Equal(reflection.GetMessage(a, field), reflection.GetMessage(b, field), anyDepth);
    return Equal(reflection.GetRepeatedMessage(a, field, index), reflection.GetRepeatedMessage(b, field, index),
                 anyDepth);
}

// Sorting by key makes the stored order irrelevant. Of entries with the same key the last one
// stands, as when protobuf parses a map. The pointers lead into `message`, which must stay alive
// and unchanged while they are used.
std::map<AnyMapKey, const Message*> EntriesByKey(const Message& message, const FieldDescriptor* map) {
    const Reflection& reflection = *message.GetReflection();
    std::map<AnyMapKey, const Message*> entries;
    for (int i = 0, size = reflection.FieldSize(message, map); i < size; ++i) {
        const Message& entry = reflection.GetRepeatedMessage(message, map, i);
        entries[KeyOfEntry(entry)] = &entry;
    }
    return entries;
}

bool MapsEqual(const Message& a, const Message& b, const FieldDescriptor* map, int anyDepth) {
    // A map's value is never absent: one that is left out stands for an empty message, so presence is not compared.
    const FieldDescriptor* value = map->message_type()->field(1);
    // Entries are compared in pairs, and maps with different numbers of keys are unequal. Repeated
    // keys have already merged: a: 1, a: 2 equals a: 2.
    return std::ranges::equal(EntriesByKey(a, map), EntriesByKey(b, map), [&](const auto& x, const auto& y) {
        return x.first == y.first && ValuesEqual(*x.second, *y.second, value, kSingular, anyDepth);
    });
}

bool FieldsEqual(const Message& a, const Message& b, const FieldDescriptor* field, int anyDepth) {
    const Reflection& reflection = *a.GetReflection();
    if (IsMapField(*field)) return MapsEqual(a, b, field, anyDepth);
    if (field->is_repeated()) {
        const int size = reflection.FieldSize(a, field);
        // Checked first, because the loop reads both lists with the same indices.
        if (size != reflection.FieldSize(b, field)) return false;
        for (int i = 0; i < size; ++i) {
            if (!ValuesEqual(a, b, field, i, anyDepth)) return false;
        }
        return true;
    }
    // An optional number set to 0 differs from one left unset. A plain proto3 number has no
    // presence, so there both read as 0 and are equal.
    if (field->has_presence()) {
        const bool present = reflection.HasField(a, field);
        if (present != reflection.HasField(b, field)) return false;
        if (!present) return true;
    }
    return ValuesEqual(a, b, field, kSingular, anyDepth);
}

bool UnknownFieldsEqual(const UnknownFieldSet& a, const UnknownFieldSet& b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    // The library compares unknown fields, number by number, only as part of a message.
    google::protobuf::Empty x, y;
    x.GetReflection()->MutableUnknownFields(&x)->MergeFrom(a);
    y.GetReflection()->MutableUnknownFields(&y)->MergeFrom(b);
    return google::protobuf::util::MessageDifferencer::Equals(x, y);
}

bool PackedEqual(const Any& a, const Any& b, int anyDepth) {
    // The whole URL counts, so the same message type under two different prefixes is unequal.
    if (a.type_url() != b.type_url()) return false;
    // Equal bytes settle it without unpacking, also for a type that cannot be unpacked. Different
    // bytes do not: the same map may be written in another order.
    if (a.value() == b.value()) return true;
    // The outermost `Any` has depth 0, so up to 16 in a chain are opened, at depths 0 to 15. One
    // inside those is compared by its bytes alone, which differ here.
    if (anyDepth == kMaxAnyDepth) return false;
    try {
        return Equal(*UnpackByTypeUrl(a), *UnpackByTypeUrl(b), anyDepth + 1);
    } catch (const MessageError&) {
        return false;  // Then only the bytes count, and they differ.
    }
}

bool Equal(const Message& a, const Message& b, int anyDepth) {
    const auto* type = a.GetDescriptor();
    if (type != b.GetDescriptor()) return false;
    // Done before the branch for `Any`, so that unknown fields beside its URL and value count as
    // well.
    if (!UnknownFieldsEqual(a.GetReflection()->GetUnknownFields(a), b.GetReflection()->GetUnknownFields(b))) {
        return false;
    }
    if (type == Any::descriptor()) return PackedEqual(static_cast<const Any&>(a), static_cast<const Any&>(b), anyDepth);
    // Members of a oneof need no special case: they have presence, so a different member being set
    // shows up as a difference in presence.
    for (int i = 0; i < type->field_count(); ++i) {
        if (!FieldsEqual(a, b, type->field(i), anyDepth)) return false;
    }
    return true;
}

}  // namespace

bool MessagesEqual(const Message& a, const Message& b) { return Equal(a, b, 0); }

}  // namespace Kuvo3
