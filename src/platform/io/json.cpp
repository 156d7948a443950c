/*
 * Parses JSON within a bounded depth, reports where a value went wrong, and converts numbers so
 * that they survive the trip through text. `ParseJson` scans the raw text for depth before the
 * library sees it. `NumberToJson` and `NumberFromJson` are a pair: the words one writes for NaN
 * and the infinities are those the other reads. The `JsonPlace` links point at places on the
 * callers' stack, so they hold only while those calls run.
 */
#include "platform/io/json.h"

#include <cmath>

#include "platform/base/text.h"
#include "platform/io/files.h"

namespace platform {
namespace {

// Copying and printing a document recurse, so depth must be bounded where it comes in.
constexpr int kMaxDepth = 256;

/// The library's message without the bracketed code at its start.
std::string_view FaultOf(const Json::exception& failure) {
    const std::string_view text = failure.what();
    const size_t end = text.find("] ");
    return end == std::string_view::npos ? text : text.substr(end + 2);
}

/// Counts brackets outside texts and comments.
bool NestsTooDeeply(std::string_view text) {
    int depth = 0;
    for (size_t i = 0; i < text.size() && depth <= kMaxDepth; ++i) {
        const std::string_view rest = text.substr(i);
        if (rest[0] == '"') {
            // A backslash skips the character after it, so that an escaped quote does not end the
            // text.
            for (++i; i < text.size() && text[i] != '"'; ++i) i += text[i] == '\\';
        } else if (rest.starts_with("//")) {
            // Without `min`, a comment that ends the text would set `i` to npos, and `++i` would
            // wrap to 0 and start the scan again.
            i = std::min(text.find_first_of("\r\n", i), text.size());
        } else if (rest.starts_with("/*")) {
            i = std::min(text.find("*/", i + 2), text.size()) + 1;
        } else {
            // Kinds of bracket are not matched here, as the parser refuses a mismatch. 256 levels
            // pass and 257 do not.
            depth += (rest[0] == '[' || rest[0] == '{') - (rest[0] == ']' || rest[0] == '}');
        }
    }
    return depth > kMaxDepth;
}

}  // namespace

Json ParseJson(std::string_view text, std::string_view source) {
    if (NestsTooDeeply(text)) throw Error("{} is nested more than {} levels deep", source, kMaxDepth);
    try {
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& failure) {
        throw Error("{} is not valid JSON: {}", source, FaultOf(failure));
    }
}

Json ReadJsonFile(const std::filesystem::path& path) { return ParseJson(ReadTextFile(path), path.string()); }

std::string ToText(const Json& json, int indent) {
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

namespace detail {

// Climbs from the value to the root, putting each step in front. Member "degrees" of element 2 in
// "limits.json" gives "limits.json, at [2].degrees: " and the fault; a fault at the root has no
// "at" part.
void JsonPlace::Fail(std::string_view fault) const {
    std::string way;
    const JsonPlace* place = this;
    for (; place->parent; place = place->parent) {
        way.insert(0, place->name.empty() ? fmt::format("[{}]", place->index) : fmt::format(".{}", place->name));
    }
    if (way.starts_with('.')) way.erase(0, 1);
    throw Error("{}{}{}: {}", place->name, way.empty() ? "" : ", at ", way, fault);
}

void JsonPlace::Expect(bool isMet, std::string_view expected, const Json& found) const {
    if (isMet) return;
    Fail(fmt::format("expected {} but found {:.60}", expected,
                     found.is_array()    ? "a list"
                     : found.is_object() ? "an object"
                                         : ToText(found)));
}

// JSON has no numbers for these values, so they are written as texts.
Json NumberToJson(double value) {
    if (std::isfinite(value)) return value;
    return std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
}

Json NumberToJson(float value) {
    // By way of its shortest text, so that 0.1f is not written as 0.10000000149011612.
    const double shortest = TryParse<double>(fmt::format("{}", value)).value_or(value);
    // The range is tested first because casting a `double` beyond the range of `float` is
    // undefined. NaN and the infinities fail the test and go on as they are.
    const bool isSame =
        std::abs(shortest) <= std::numeric_limits<float>::max() && static_cast<float>(shortest) == value;
    return NumberToJson(isSame ? shortest : value);
}

double NumberFromJson(const Json& json, double limit, const JsonPlace& place) {
    std::optional<double> number;
    if (json.is_number()) number = json.get<double>();
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        if (text == "NaN") return NAN;
        if (text == "Infinity" || text == "-Infinity") return text[0] == '-' ? -INFINITY : INFINITY;
        number = TryParse<double>(text);
    }
    // The shortest text of the largest float lies a hair above it.
    place.Expect(number && std::abs(*number) / 1.0000001 <= limit, "a number in range", json);
    // Brings a value that passed by that hair back to the limit, so that the caller's cast to
    // `float` stays in range.
    return std::clamp(*number, -limit, limit);
}

std::optional<int64_t> IntegerFromJson(const Json& json) {
    if (json.is_string()) return TryParse<int64_t>(json.get_ref<const std::string&>());
    // 9223372036854775808 fits only the unsigned type; `get<int64_t>` would turn it negative.
    if (json.is_number_unsigned() && !std::in_range<int64_t>(json.get<uint64_t>())) return std::nullopt;
    if (json.is_number_integer()) return json.get<int64_t>();
    if (!json.is_number_float()) return std::nullopt;
    const double number = json.get<double>();
    // Takes 3.0 but not 3.5. The bound excludes 2^63 itself, which `int64_t` cannot hold; NaN
    // differs from its own `trunc` and is refused as well.
    if (number != std::trunc(number) || std::abs(number) >= 0x1p63) return std::nullopt;
    return static_cast<int64_t>(number);
}

}  // namespace detail
}  // namespace platform
