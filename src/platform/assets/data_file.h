#pragma once

#include "platform/base/bytes.h"
#include "platform/base/resource.h"

namespace platform {

/// The bytes of a text or a message, as a package item or as a part of a record.
class DataFile final : public Resource {
public:
    explicit DataFile(Bytes content) : bytes(std::move(content)) {}
    explicit DataFile(std::string_view text) : bytes(text.begin(), text.end()) {}

    Bytes bytes;

    std::string_view Text() const { return AsText(bytes); }
};

}  // namespace platform
