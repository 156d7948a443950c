#pragma once

#include <string>

#include "common/models/data_model.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace KuvoLab {

/// The cache folder name of a kind of resource: its own name, or its number for a kind past the named ones.
std::string CacheFolderName(RES_TYPE type);
/// The number a list row is named by; -1 for a name that is none.
int RowNumber(const platform::SceneObject& row);

}  // namespace KuvoLab
