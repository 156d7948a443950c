#pragma once

#include <functional>

#include "platform/io/json.h"
#include "platform/scene/fields.h"

namespace platform {

// Between a resource and its number in a package.
using StoreResource = std::function<int(const Shared<Resource>&)>;
using LoadResource = std::function<Shared<Resource>(int)>;

/// What JSON has no form for becomes an object with a "$" member. Throws for a reference to a live object.
Json FieldsToJson(const FieldValue& fields, const StoreResource& store);
FieldValue FieldsFromJson(const Json& json, const LoadResource& load);

}  // namespace platform
