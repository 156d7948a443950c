/*
 * Remembers which scene files failed to load and refuses saves over them. Read adds a path to an
 * engine-local set or takes it out, and MayWrite looks it up by the same key.
 */
#include "common/tools/scene_file_guard.h"

#include <set>

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "messages/Resources.pb.h"
#include "platform/base/engine_local.h"

namespace KuvoLab::SceneFileGuard {
namespace {

/// The files that were found unreadable, by their normal paths.
struct Unreadable {
    std::set<std::filesystem::path> files;
};

std::filesystem::path Key(const std::filesystem::path& path) {
    // Both functions must use this form, so that "a/../s" and "s" match. It works on the text
    // alone: the file need not exist, and links are not resolved.
    return std::filesystem::absolute(path).lexically_normal();
}

}  // namespace

bool Read(const std::filesystem::path& path, pb::KuvoScene& scene) {
    std::set<std::filesystem::path>& unreadable = EngineLocal<Unreadable>().files;
    // A missing file thus gives an empty scene, not the previous content.
    scene.Clear();
    if (!std::filesystem::exists(path) || ProtocalTools::ReadMsgFromFile(path, scene)) {
        unreadable.erase(Key(path));
        return true;
    }
    // A failed read may have filled part of the scene.
    scene.Clear();
    LogError("The scene file {} cannot be read; it is left as it is", path.string());
    unreadable.insert(Key(path));
    return false;
}

bool MayWrite(const std::filesystem::path& path) {
    std::set<std::filesystem::path>& unreadable = EngineLocal<Unreadable>().files;
    const auto found = unreadable.find(Key(path));
    if (found == unreadable.end()) return true;
    // Once the file is gone there is nothing left to protect, so the path is forgotten.
    if (!std::filesystem::exists(path)) {
        unreadable.erase(found);
        return true;
    }
    LogError("{} could not be read when it was loaded, so it is not overwritten", path.string());
    EventManager::Tips(fmt::format("场景文件无法读取，未覆盖：{}", path.filename().string()));
    return false;
}

}  // namespace KuvoLab::SceneFileGuard
