#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/ref.h"
#include "platform/base/resource.h"
#include "platform/math/color.h"
#include "platform/math/shapes.h"

namespace platform {

/// The stored form of a component's fields: what a clone is filled from, and what a package keeps.
struct FieldValue {
    /// An object inside the same template: a node, and the place of one of its components, where 0 is the transform.
    struct Link {
        static constexpr int kObjectItself = -1;
        int node = 0;
        int component = kObjectItself;
    };
    using List = std::vector<FieldValue>;
    using Record = std::vector<std::pair<std::string, FieldValue>>;

    std::variant<std::monostate, bool, double, std::string, List, Record, Shared<Resource>, Ref<Object>, Link> value;

    /// Throws when it holds something else.
    template <class T>
    const T& As() const {
        // Not `get_if`, which makes some compilers complete a `Record` inside this very type.
        if (std::holds_alternative<T>(value)) return std::get<T>(value);
        throw Error("the stored value is of another kind");
    }
    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value); }

    /// The member of that name, when this is a record that has one.
    const FieldValue* Find(std::string_view name) const;
};

/// Walks the fields that a component or a record lists in its `Describe`, to save them or to load them. The one list
/// serves cloning, templates and packages.
///
///     void Light::Describe(Fields& fields) {
///         fields("color", color);
///         fields("cookie", cookie);
///     }
///
/// A field is a number, flag, enumeration, text, vector, rotation, colour, matrix, rectangle or box; a `Ref` or a
/// `Shared`; a `FieldValue`; a struct with a `Describe` of its own; or a vector, array, optional or pair of these.
/// Loading leaves a field alone when nothing is stored for it, and throws when what is stored does not fit.
class Fields {
public:
    template <class T>
    void operator()(std::string_view name, T& field) {
        if (saved_) {
            saved_->emplace_back(name, Save(field));
        } else if (const FieldValue* stored = loaded_->Find(name)) {
            try {
                Load(*stored, field);
            } catch (const Error& failure) {
                throw Error("{}: {}", name, failure.what());
            }
        }
    }

    /// True while the fields are being written to, for a component that derives other state from them.
    bool IsLoading() const { return loaded_ != nullptr; }

    template <class T>
    static FieldValue Save(T& field);
    template <class T>
    static void Load(const FieldValue& stored, T& field);

private:
    FieldValue::Record* saved_ = nullptr;
    const FieldValue* loaded_ = nullptr;
};

namespace detail {

template <class T, template <class...> class Template>
inline constexpr bool kIsInstanceOf = false;
template <template <class...> class Template, class... Args>
inline constexpr bool kIsInstanceOf<Template<Args...>, Template> = true;

template <class T, class... Choices>
concept AnyOf = (std::same_as<T, Choices> || ...);

/// Stored as the plain list of their floats.
template <class T>
concept FloatTuple = AnyOf<T, Vec2, Vec3, Vec4, Quat, Color, Mat4, Rect, Bounds, Pose, Placement>;

FieldValue SaveFloats(const void* floats, size_t count);
void LoadFloats(const FieldValue& stored, void* floats, size_t count);
const FieldValue::List& ListOfSize(const FieldValue& stored, size_t size);

}  // namespace detail

template <class T>
FieldValue Fields::Save(T& field) {
    using detail::kIsInstanceOf;
    if constexpr (std::same_as<T, FieldValue>) {
        return field;
    } else if constexpr (detail::AnyOf<T, bool, std::string>) {
        return {field};
    } else if constexpr (std::is_enum_v<T>) {
        return {static_cast<double>(static_cast<std::underlying_type_t<T>>(field))};
    } else if constexpr (std::is_arithmetic_v<T>) {
        return {static_cast<double>(field)};
    } else if constexpr (detail::FloatTuple<T>) {
        return detail::SaveFloats(&field, sizeof field / sizeof(float));
    } else if constexpr (kIsInstanceOf<T, Ref>) {
        return field ? FieldValue{field.template As<Object>()} : FieldValue{};
    } else if constexpr (kIsInstanceOf<T, Shared>) {
        return field ? FieldValue{Shared<Resource>(field)} : FieldValue{};
    } else if constexpr (kIsInstanceOf<T, std::optional>) {
        return field ? Save(*field) : FieldValue{};
    } else if constexpr (kIsInstanceOf<T, std::pair>) {
        return {FieldValue::List{Save(field.first), Save(field.second)}};
    } else if constexpr (std::ranges::range<T>) {
        FieldValue::List items;
        for (auto& item : field) items.push_back(Save(item));
        return {std::move(items)};
    } else {
        FieldValue::Record record;
        Fields fields;
        fields.saved_ = &record;
        field.Describe(fields);
        return {std::move(record)};
    }
}

template <class T>
void Fields::Load(const FieldValue& stored, T& field) {
    using detail::kIsInstanceOf;
    if constexpr (std::same_as<T, FieldValue>) {
        field = stored;
    } else if constexpr (detail::AnyOf<T, bool, std::string>) {
        field = stored.As<T>();
    } else if constexpr (std::is_enum_v<T>) {
        field = static_cast<T>(ToInt<std::underlying_type_t<T>>(stored.As<double>()));
    } else if constexpr (std::is_integral_v<T>) {
        field = ToInt<T>(stored.As<double>());
    } else if constexpr (std::is_floating_point_v<T>) {
        field = static_cast<T>(stored.As<double>());
    } else if constexpr (detail::FloatTuple<T>) {
        detail::LoadFloats(stored, &field, sizeof field / sizeof(float));
    } else if constexpr (kIsInstanceOf<T, Ref> || kIsInstanceOf<T, Shared>) {
        field = {};
        if (stored.IsEmpty()) return;
        const auto& target = stored.As<std::conditional_t<kIsInstanceOf<T, Ref>, Ref<Object>, Shared<Resource>>>();
        field = target.template As<std::remove_reference_t<decltype(*field)>>();
        if (target && !field) throw Error("it refers to something of another type");
    } else if constexpr (kIsInstanceOf<T, std::optional>) {
        field.reset();
        // Not `emplace()`, which some compilers refuse for a nested struct with default member values.
        if (!stored.IsEmpty()) Load(stored, field.emplace(typename T::value_type{}));
    } else if constexpr (kIsInstanceOf<T, std::pair>) {
        Load(detail::ListOfSize(stored, 2)[0], field.first);
        Load(detail::ListOfSize(stored, 2)[1], field.second);
    } else if constexpr (std::ranges::range<T>) {
        if constexpr (kIsInstanceOf<T, std::vector>) field = T(stored.As<FieldValue::List>().size());
        const FieldValue::List& items = detail::ListOfSize(stored, std::size(field));
        for (size_t i = 0; i < items.size(); ++i) Load(items[i], field[i]);
    } else {
        stored.As<FieldValue::Record>();
        Fields fields;
        fields.loaded_ = &stored;
        field.Describe(fields);
    }
}

}  // namespace platform
