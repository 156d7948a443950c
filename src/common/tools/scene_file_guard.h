#pragma once

#include <filesystem>

#include "core/prelude.h"

namespace kuvo3 {
class KuvoScene;
}

/// Keeps a scene file that could not be read from being saved over: what it holds may still be recovered, and a save
/// would replace it with whatever scene stands in for it. Every load of a scene file reads it through `Read`, and
/// every save into one asks `MayWrite` first.
namespace KuvoLab::SceneFileGuard {

/// Reads the scene at `path` into `scene`. True when there is no file (a new scene) or it was read; false, logged,
/// when it exists and cannot be read: then saves into it are refused until it is read again or is gone.
bool Read(const std::filesystem::path& path, pb::KuvoScene& scene);

/// Whether a save may write `path`. A refusal is logged and told on the feedback line.
bool MayWrite(const std::filesystem::path& path);

}  // namespace KuvoLab::SceneFileGuard
