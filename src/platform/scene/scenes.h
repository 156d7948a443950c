#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/resource.h"
#include "platform/scene/scene_object.h"

namespace platform {

enum class LoadMode {
    Single,    ///< Replaces all scenes. Only objects marked `KeepAcrossSceneLoads` survive.
    Additive,  ///< Joins the scenes that are there.
};

/// A scene load that has been asked for.
struct SceneLoad {
    /// Clear this to hold the load back, with all that were asked for after it, until it is set again.
    bool allowActivation = true;
    /// Set once the old objects' destruction hooks have run and the new scene is built.
    bool isDone = false;
};

/// Every top-level object belongs to a scene, and goes when that scene does. A new runtime has one empty scene without
/// a name. New objects join the active scene, which is the last one loaded in `Single` mode.
namespace Scenes {

/// Makes a scene known. Its index is the number of scenes registered before it. `build` creates its objects.
void Register(std::string name, std::function<void()> build = {});

/// The scene is put in place in the next frame, between its updates and its routines. Throws for one that is not
/// registered.
Shared<SceneLoad> Load(std::string_view name, LoadMode mode = LoadMode::Single);
Shared<SceneLoad> Load(int index, LoadMode mode = LoadMode::Single);

/// Destroys the objects of a loaded scene at once. Throws for the active scene and for one that is not loaded.
void Unload(std::string_view name);

const std::string& ActiveName();
/// The scenes that are loaded: the active one first, then the additive ones in the order they came.
std::vector<std::string> LoadedNames();

/// The name of the scene registered with that index. Throws for an index that has none.
const std::string& NameOf(int index);

/// The top-level objects of all scenes, in sibling order.
std::vector<Ref<SceneObject>> Roots();

}  // namespace Scenes
}  // namespace platform
