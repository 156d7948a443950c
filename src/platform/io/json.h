#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <nlohmann/json.hpp>

#include "platform/base/error.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"

// JSON, and plain records kept as JSON. This header is slow to compile: include it from .cpp files.
//
//     struct Limit { std::string bone; float degrees = 45; };
//     BOOST_DESCRIBE_STRUCT(Limit, (), (bone, degrees))
//
//     const auto limits = ParseRecord<std::vector<Limit>>(text, "limits.json");
//
// A record holds numbers, texts, enumerations, vectors, rotations, colours, optionals, lists, arrays, maps, `Json`
// and other records. Any further type needs the JSON library's `to_json` and `from_json`.

namespace platform {

/// Objects keep the order of their members.
using Json = nlohmann::ordered_json;

/// Throws an error that names `source`, the place and the fault. Comments are allowed.
Json ParseJson(std::string_view text, std::string_view source);
Json ReadJsonFile(const std::filesystem::path& path);

/// On one line unless an indent is given. Bytes that are not UTF-8 are replaced.
std::string ToText(const Json& json, int indent = -1);

/// How an enumeration is written. Reading takes either; names need `BOOST_DESCRIBE_ENUM`.
enum class EnumForm { Number, Name };

template <class T>
Json ToJson(const T& value, EnumForm enums = EnumForm::Number);

/// Members that are missing or null keep their defaults, and unknown ones are ignored. A value of the wrong kind or
/// range throws an error that names `source` and the way to the value.
template <class T>
T FromJson(const Json& json, std::string_view source);

template <class T>
T ParseRecord(std::string_view text, std::string_view source) {
    return FromJson<T>(ParseJson(text, source), source);
}

BOOST_DESCRIBE_STRUCT(Vec2, (), (x, y))
BOOST_DESCRIBE_STRUCT(Vec3, (), (x, y, z))
BOOST_DESCRIBE_STRUCT(Vec4, (), (x, y, z, w))
BOOST_DESCRIBE_STRUCT(Quat, (), (x, y, z, w))
BOOST_DESCRIBE_STRUCT(Color, (), (r, g, b, a))

namespace detail {

/// The way from the root of a document to a value, chained through the stack and spelled out only for an error.
struct JsonPlace {
    const JsonPlace* parent = nullptr;
    std::string_view name;  ///< At the root, the source. Empty for an element of a list.
    size_t index = 0;

    [[noreturn]] void Fail(std::string_view fault) const;
    void Expect(bool isMet, std::string_view expected, const Json& found) const;
};

Json NumberToJson(float value);
Json NumberToJson(double value);
double NumberFromJson(const Json& json, double limit, const JsonPlace& place);

/// Also takes a whole number written as 3.0 or as "3".
std::optional<int64_t> IntegerFromJson(const Json& json);

template <class T>
concept JsonRecord = boost::describe::has_describe_members<T>::value;
template <class T>
concept JsonOptional = std::same_as<T, std::optional<typename T::value_type>>;
template <class T>
concept JsonMap = requires {
    typename T::mapped_type;
};
template <class T>
concept JsonList = std::ranges::range<T> && !std::same_as<T, Json> && !std::convertible_to<T, std::string_view>;

template <class T, class Visit>
void ForEachMember(Visit visit) {
    using namespace boost::describe;
    boost::mp11::mp_for_each<describe_members<T, mod_public | mod_inherited>>(visit);
}

template <class T>
void ReadJson(const Json& json, T& value, const JsonPlace& place);

template <class T>
void ReadInteger(const Json& json, T& value, const JsonPlace& place) {
    if (json.is_number_unsigned() && std::in_range<T>(json.get<uint64_t>())) {
        value = json.get<T>();
        return;
    }
    const std::optional<int64_t> number = IntegerFromJson(json);
    place.Expect(number && std::in_range<T>(*number), "a whole number in range", json);
    value = static_cast<T>(*number);
}

template <class T>
void ReadEnum(const Json& json, T& value, const JsonPlace& place) {
    if constexpr (boost::describe::has_describe_enumerators<T>::value) {
        if (json.is_string() && !IntegerFromJson(json)) {
            const char* name = json.get_ref<const std::string&>().c_str();
            return place.Expect(boost::describe::enum_from_string(name, value), "a known name", json);
        }
    }
    std::underlying_type_t<T> number;
    ReadInteger(json, number, place);
    value = static_cast<T>(number);
}

template <class T>
void ReadRecord(const Json& json, T& record, const JsonPlace& place) {
    place.Expect(json.is_object(), "an object", json);
    ForEachMember<T>([&](auto member) {
        const auto found = json.find(member.name);
        if (found != json.end()) ReadJson(*found, record.*member.pointer, {&place, member.name});
    });
}

template <class T>
void ReadMap(const Json& json, T& map, const JsonPlace& place) {
    place.Expect(json.is_object(), "an object", json);
    map.clear();
    for (const auto& [name, item] : json.get_ref<const Json::object_t&>()) {
        typename T::key_type key{};
        ReadJson(Json(name), key, {&place, name});
        ReadJson(item, map[key], {&place, name});
    }
}

template <class T>
void ReadList(const Json& json, T& list, const JsonPlace& place) {
    place.Expect(json.is_array(), "a list", json);
    if constexpr (requires { list.resize(0); }) {
        list.resize(json.size());
    } else if (json.size() != std::size(list)) {
        place.Fail(fmt::format("expected {} elements but found {}", std::size(list), json.size()));
    }
    for (size_t i = 0; i < json.size(); ++i) {
        std::ranges::range_value_t<T> item{};
        ReadJson(json[i], item, {&place, {}, i});
        list[i] = std::move(item);
    }
}

template <class T>
void ReadJson(const Json& json, T& value, const JsonPlace& place) {
    if constexpr (std::same_as<T, Json>) {
        value = json;
    } else if constexpr (JsonOptional<T>) {
        json.is_null() ? value.reset() : ReadJson(json, value.emplace(), place);
    } else if (json.is_null() && place.parent) {
        return;
    } else if constexpr (std::same_as<T, bool>) {
        place.Expect(json.is_boolean(), "true or false", json);
        value = json.get<bool>();
    } else if constexpr (std::same_as<T, std::string>) {
        place.Expect(json.is_string() || json.is_number(), "a text", json);
        value = json.is_string() ? json.get<std::string>() : json.dump();
    } else if constexpr (std::integral<T>) {
        ReadInteger(json, value, place);
    } else if constexpr (std::floating_point<T>) {
        value = static_cast<T>(NumberFromJson(json, std::numeric_limits<T>::max(), place));
    } else if constexpr (std::is_enum_v<T>) {
        ReadEnum(json, value, place);
    } else if constexpr (JsonRecord<T>) {
        ReadRecord(json, value, place);
    } else if constexpr (JsonMap<T>) {
        ReadMap(json, value, place);
    } else if constexpr (JsonList<T>) {
        ReadList(json, value, place);
    } else {
        try {
            json.get_to(value);
        } catch (const std::exception& failure) {
            place.Fail(failure.what());
        }
    }
}

}  // namespace detail

template <class T>
Json ToJson(const T& value, [[maybe_unused]] EnumForm enums) {
    if constexpr (std::floating_point<T>) {
        return detail::NumberToJson(value);
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (boost::describe::has_describe_enumerators<T>::value) {
            const char* name = boost::describe::enum_to_string(value, nullptr);
            if (name && enums == EnumForm::Name) return name;
        }
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (detail::JsonOptional<T>) {
        return value ? ToJson(*value, enums) : Json();
    } else if constexpr (detail::JsonRecord<T>) {
        Json object = Json::object();
        detail::ForEachMember<T>([&](auto member) { object[member.name] = ToJson(value.*member.pointer, enums); });
        return object;
    } else if constexpr (detail::JsonMap<T>) {
        Json object = Json::object();
        for (const auto& [key, item] : value) {
            const Json name = ToJson(key, EnumForm::Name);
            object[name.is_string() ? name.get<std::string>() : name.dump()] = ToJson(item, enums);
        }
        return object;
    } else if constexpr (detail::JsonList<T>) {
        Json list = Json::array();
        for (const auto& item : value) list.push_back(ToJson(item, enums));
        return list;
    } else {
        return Json(value);
    }
}

template <class T>
T FromJson(const Json& json, std::string_view source) {
    T value{};
    detail::ReadJson(json, value, {.name = source});
    return value;
}

}  // namespace platform
