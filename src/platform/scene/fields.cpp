#include "platform/scene/fields.h"

#include <cstring>

namespace platform {

const FieldValue* FieldValue::Find(std::string_view name) const {
    const Record* record = std::get_if<Record>(&value);
    if (!record) return nullptr;
    const auto member = std::ranges::find(*record, name, &Record::value_type::first);
    return member == record->end() ? nullptr : &member->second;
}

FieldValue detail::SaveFloats(const void* floats, size_t count) {
    FieldValue::List items(count);
    for (size_t i = 0; i < count; ++i) {
        float number;
        std::memcpy(&number, static_cast<const char*>(floats) + i * sizeof number, sizeof number);
        items[i].value = double{number};
    }
    return {std::move(items)};
}

void detail::LoadFloats(const FieldValue& stored, void* floats, size_t count) {
    const FieldValue::List& items = ListOfSize(stored, count);
    for (size_t i = 0; i < count; ++i) {
        const auto number = static_cast<float>(items[i].As<double>());
        std::memcpy(static_cast<char*>(floats) + i * sizeof number, &number, sizeof number);
    }
}

const FieldValue::List& detail::ListOfSize(const FieldValue& stored, size_t size) {
    const auto& items = stored.As<FieldValue::List>();
    if (items.size() != size) throw Error("{} values are stored where {} are needed", items.size(), size);
    return items;
}

}  // namespace platform
