#include "messages/json.h"

#include <google/protobuf/any.pb.h>
#include <google/protobuf/util/json_util.h>

#include "messages/ordered_map.h"
#include "messages/unpack.h"

namespace Kuvo3 {

namespace util = google::protobuf::util;

namespace {

/// The library prints nothing but the type for an `Any` whose message holds only defaults. The text searched for
/// cannot be part of a JSON string, where its quotes would be escaped.
void AddDefaultsOfEmptyAnys(std::string& json) {
    constexpr std::string_view kAnyStart = R"({"@type":")";
    for (size_t at = 0; (at = json.find(kAnyStart, at)) != std::string::npos;) {
        const size_t url = at + kAnyStart.size();
        at = json.find('"', url) + 1;
        if (json[at] != '}') continue;

        google::protobuf::Any any;
        any.set_type_url(json.substr(url, at - 1 - url));
        const std::string defaults = ToJson(*UnpackByTypeUrl(any));
        if (defaults.starts_with("{\"")) json.replace(at, 1, ',' + defaults.substr(1));
    }
}

}  // namespace

std::string ToJson(const google::protobuf::Message& message) {
    util::JsonPrintOptions options;
    options.always_print_primitive_fields = true;
    options.preserve_proto_field_names = true;
    std::string json;
    if (const auto status = util::MessageToJsonString(message, &json, options); !status.ok()) {
        throw MessageError("Cannot write " + message.GetTypeName() + " as JSON: " + status.message().ToString());
    }
    AddDefaultsOfEmptyAnys(json);
    return json;
}

void FromJson(std::string_view json, google::protobuf::Message& message) {
    if (const auto status = util::JsonStringToMessage({json.data(), json.size()}, &message); !status.ok()) {
        throw MessageError("The JSON is not a valid " + message.GetTypeName() + ": " + status.message().ToString());
    }
    NormalizeMaps(message);
}

}  // namespace Kuvo3
