/*
 * Turns field values into JSON and back. `Encoder` is visited over the variant and calls itself
 * for the items of lists and records, and `FieldsFromJson` goes the other way by the kind of JSON
 * it meets. Values without a JSON form are wrapped in an object with one "$" member, which
 * `DecodeMarked` unwraps. Resources pass through the two callbacks, which trade them for numbers.
 */
#include "platform/assets/field_json.h"

#include "platform/base/type_name.h"
#include "platform/io/encodings.h"

namespace platform {
namespace {

struct Encoder {
    const StoreResource& store;

    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(bool flag) const { return flag; }

    Json operator()(double number) const {
        // JSON has no form for these. The words are ones that `std::stod` reads back.
        if (!std::isfinite(number)) return {{"$number", std::isnan(number) ? "nan" : number > 0 ? "inf" : "-inf"}};
        // Whole numbers are written as integers: 3.0 becomes 3, while 2.5 stays as it is. Below
        // the limit a double holds each whole number exactly, and the cast cannot overflow.
        const bool whole = number == std::trunc(number) && std::abs(number) < 1e15;
        return whole ? Json(static_cast<int64_t>(number)) : Json(number);
    }

    Json operator()(const std::string& text) const {
        // JSON text has to be UTF-8, so any other string travels as its bytes.
        if (IsValidUtf8(text)) return text;
        return {{"$bytes", Bytes(text.begin(), text.end())}};
    }

    Json operator()(const FieldValue::List& list) const {
        Json json = Json::array();
        for (const FieldValue& item : list) json.push_back(std::visit(*this, item.value));
        return json;
    }

    Json operator()(const FieldValue::Record& record) const {
        Json json = Json::object();
        for (const auto& [name, member] : record) {
            // On reading, such a name would be taken for a mark and the record for a wrapped
            // value.
            if (name.starts_with('$')) throw Error("the name of the field {} is reserved", name);
            Json value = std::visit(*this, member.value);
            json[name] = std::move(value);
        }
        return json;
    }

    Json operator()(const Shared<Resource>& resource) const {
        if (!resource) return nullptr;
        // `store` is called for real resources only; an empty one is written as null and comes
        // back as an empty field.
        const int number = store(resource);
        return {{"$resource", number}};
    }

    Json operator()(const Ref<Object>& object) const {
        if (object) throw Error("a field refers to a {} outside its template", TypeName(typeid(*object.Get())));
        return nullptr;
    }

    Json operator()(FieldValue::Link link) const { return {{"$link", {link.node, link.component}}}; }
};

FieldValue DecodeMarked(const std::string& mark, const Json& value, const LoadResource& load) {
    if (mark == "$resource") {
        // A number for which `load` returns nothing gives an empty field, not a failure.
        const Shared<Resource> resource = load(FromJson<int>(value, mark));
        return resource ? FieldValue{resource} : FieldValue{};
    }
    if (mark == "$link") {
        const auto [node, component] = FromJson<std::array<int, 2>>(value, mark);
        return {FieldValue::Link{node, component}};
    }
    if (mark == "$bytes") return {std::string(AsText(FromJson<Bytes>(value, mark)))};
    if (mark == "$number") return {std::stod(FromJson<std::string>(value, mark))};
    throw Error("{} is no known kind of value", mark);
}

}  // namespace

Json FieldsToJson(const FieldValue& fields, const StoreResource& store) {
    return std::visit(Encoder{store}, fields.value);
}

FieldValue FieldsFromJson(const Json& json, const LoadResource& load) {
    if (json.is_boolean()) return {json.get<bool>()};
    if (json.is_number()) return {json.get<double>()};
    if (json.is_string()) return {json.get<std::string>()};
    if (json.is_array()) {
        FieldValue::List list;
        list.reserve(json.size());
        for (const Json& item : json) list.push_back(FieldsFromJson(item, load));
        return {std::move(list)};
    }
    // Only null should be left here besides objects, and it stands for the empty value.
    if (!json.is_object()) return {};
    FieldValue::Record record;
    for (const auto& [name, member] : json.get_ref<const Json::object_t&>()) {
        // One marked member decides the result for the whole object; members read before it are
        // dropped.
        if (name.starts_with('$')) return DecodeMarked(name, member, load);
        record.emplace_back(name, FieldsFromJson(member, load));
    }
    return {std::move(record)};
}

}  // namespace platform
