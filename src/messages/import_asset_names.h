/// The names of the kinds of imported assets in folder paths and in `ReplaceObject.id`. They differ from the
/// schema's: `MMD_Actor` is "MmdActor".
#pragma once

#include <optional>
#include <string_view>

#include "messages/message_error.h"
#include "messages/pb.h"

namespace Kuvo3 {

/// Throws `MessageError` for a number that is no kind of asset.
std::string_view ImportAssetName(pb::ImportAssetType type);

/// The kind with exactly this name, if any.
std::optional<pb::ImportAssetType> FindImportAssetType(std::string_view name);

}  // namespace Kuvo3
