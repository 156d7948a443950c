#include "core/bus/valid_text.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include <google/protobuf/descriptor.h>

#include "platform/io/encodings.h"

namespace Kuvo3 {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

/// Deeper than the wire format lets a reader go: what lies below is not looked at.
constexpr int kDeepest = 200;

/// One field of a serialized message, as it lies there.
struct WireField {
    int number = 0;
    std::string_view raw;      ///< Tag, length and value.
    std::string_view payload;  ///< Of a length-delimited field; empty for the others.
    bool isDelimited = false;
};

class WireReader {
public:
    explicit WireReader(std::string_view wire) : rest_(wire) {}

    /// The next field, or nothing at the end or where the bytes do not parse.
    std::optional<WireField> Next() {
        const std::string_view start = rest_;
        const auto tag = Varint();
        if (!tag || *tag >> 3 == 0 || *tag >> 3 > INT32_MAX) return std::nullopt;
        WireField field{.number = static_cast<int>(*tag >> 3)};
        switch (*tag & 7) {
            case 0:
                if (!Varint()) return std::nullopt;
                break;
            case 1:
                if (!Skip(8)) return std::nullopt;
                break;
            case 5:
                if (!Skip(4)) return std::nullopt;
                break;
            case 2: {
                const auto length = Varint();
                if (!length || *length > rest_.size()) return std::nullopt;
                field.payload = rest_.substr(0, *length);
                field.isDelimited = true;
                rest_.remove_prefix(*length);
                break;
            }
            default: return std::nullopt;  // Groups, which these messages do not use.
        }
        field.raw = start.substr(0, start.size() - rest_.size());
        return field;
    }

    bool AtEnd() const { return rest_.empty(); }

private:
    std::optional<uint64_t> Varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64 && !rest_.empty(); shift += 7) {
            const auto byte = static_cast<uint8_t>(rest_.front());
            rest_.remove_prefix(1);
            value |= uint64_t{byte & 0x7fu} << shift;
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }

    bool Skip(size_t count) {
        if (rest_.size() < count) return false;
        rest_.remove_prefix(count);
        return true;
    }

    std::string_view rest_;
};

void AppendVarint(std::string& out, uint64_t value) {
    for (; value >= 0x80; value >>= 7) out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    out.push_back(static_cast<char>(value));
}

/// The field's tag as it was, and a new payload.
void AppendDelimited(std::string& out, const WireField& field, std::string_view payload) {
    AppendVarint(out, uint64_t(field.number) << 3 | 2);
    AppendVarint(out, payload.size());
    out.append(payload);
}

const Descriptor* PackedType(std::string_view wire) {
    WireReader reader(wire);
    while (const auto field = reader.Next()) {
        if (field->number != 1 || !field->isDelimited) continue;
        const std::string_view url = field->payload;
        const size_t slash = url.rfind('/');
        if (slash == std::string_view::npos) return nullptr;
        return google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
            std::string(url.substr(slash + 1)));
    }
    return nullptr;
}

/// Walks the message once. With `out`, it writes the message anew there with its texts made valid; without it, it only
/// looks. Returns whether a text was or would be changed.
bool Visit(std::string_view wire, const Descriptor& type, int depth, std::string* out);

/// What a length-delimited field of `type` holds, made valid in `out` when that is given.
bool VisitPayload(const WireField& field, const Descriptor& type, const Descriptor* packed, int depth,
                  std::string* out) {
    const bool isAny = type.full_name() == "google.protobuf.Any";
    const FieldDescriptor* described = type.FindFieldByNumber(field.number);
    const Descriptor* inner = nullptr;
    bool isText = false;
    if (isAny && field.number == 2) {
        inner = packed;
    } else if (described && described->type() == FieldDescriptor::TYPE_STRING) {
        isText = true;
    } else if (described && described->type() == FieldDescriptor::TYPE_MESSAGE) {
        inner = described->message_type();
    }

    if (isText && !platform::IsValidUtf8(field.payload)) {
        if (out)
            AppendDelimited(*out, field,
                            platform::DecodeText(platform::AsBytes(field.payload), platform::TextEncoding::Utf8));
        return true;
    }
    if (inner && depth < kDeepest) {
        if (!out) return Visit(field.payload, *inner, depth + 1, nullptr);
        std::string made;
        if (Visit(field.payload, *inner, depth + 1, &made)) {
            AppendDelimited(*out, field, made);
            return true;
        }
    }
    if (out) out->append(field.raw);
    return false;
}

bool Visit(std::string_view wire, const Descriptor& type, int depth, std::string* out) {
    const Descriptor* packed = type.full_name() == "google.protobuf.Any" ? PackedType(wire) : nullptr;
    WireReader reader(wire);
    bool isChanged = false;
    std::string_view rest = wire;
    while (const auto field = reader.Next()) {
        rest.remove_prefix(field->raw.size());
        if (!field->isDelimited) {
            if (out) out->append(field->raw);
            continue;
        }
        isChanged |= VisitPayload(*field, type, packed, depth, out);
        if (isChanged && !out) return true;
    }
    // What does not parse is kept as it is.
    if (out) out->append(rest);
    return isChanged;
}

}  // namespace

bool MakeTextValid(std::string& wire, const Descriptor& type) {
    if (!Visit(wire, type, 0, nullptr)) return false;
    std::string made;
    made.reserve(wire.size() + 16);
    Visit(wire, type, 0, &made);
    wire = std::move(made);
    return true;
}

}  // namespace Kuvo3
