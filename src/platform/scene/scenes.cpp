/*
 * Keeps the book of scenes, all of it held in `Stage`. Registering appends a definition; loading
 * only queues a copy of it, which `Stage::FinishLoads` builds later, so nothing appears or goes at
 * the call. Unloading, by contrast, destroys the scene's objects before it returns.
 */
#include "platform/scene/scenes.h"

#include "platform/runtime/clock.h"
#include "platform/scene/stage.h"

namespace platform::Scenes {

void Register(std::string name, std::function<void()> build) {
    Stage::Get().definitions.push_back({std::move(name), std::move(build)});
}

Shared<SceneLoad> Load(std::string_view name, LoadMode mode) {
    const auto& definitions = Stage::Get().definitions;
    const auto scene = std::ranges::find(definitions, name, &Stage::Definition::name);
    if (scene == definitions.end()) throw Error("There is no scene named \"{}\"", name);
    return Load(static_cast<int>(scene - definitions.begin()), mode);
}

Shared<SceneLoad> Load(int index, LoadMode mode) {
    Stage& stage = Stage::Get();
    if (index < 0 || index >= std::ssize(stage.definitions)) throw Error("There is no scene with index {}", index);
    // The definition is copied, so a later `Register`, which may move the list, cannot disturb a
    // waiting load.
    stage.pendingLoads.push_back({stage.definitions[index], mode, MakeShared<SceneLoad>(), Clock::Frame()});
    return stage.pendingLoads.back().state;
}

void Unload(std::string_view name) {
    Stage& stage = Stage::Get();
    // Starts at the second entry, as the first is the active scene. Of several scenes loaded under
    // one name, the one that came first goes.
    const auto scene = std::ranges::find(stage.loaded.begin() + 1, stage.loaded.end(), name, &Stage::LoadedScene::name);
    if (scene == stage.loaded.end()) throw Error("\"{}\" cannot be unloaded: it is no additively loaded scene", name);
    // Copied out because the erase invalidates the iterator. The entry goes before the objects do,
    // so their destruction hooks no longer find it among the loaded names.
    const int id = scene->id;
    stage.loaded.erase(scene);
    stage.DestroyScenes([id](int candidate) { return candidate == id; });
}

const std::string& ActiveName() { return Stage::Get().loaded.front().name; }

std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    for (const Stage::LoadedScene& scene : Stage::Get().loaded) names.push_back(scene.name);
    return names;
}

const std::string& NameOf(int index) {
    const auto& definitions = Stage::Get().definitions;
    if (index < 0 || index >= std::ssize(definitions)) throw Error("There is no scene with index {}", index);
    return definitions[index].name;
}

std::vector<Ref<SceneObject>> Roots() {
    std::vector<Ref<SceneObject>> roots;
    for (const Transform* root : Stage::Get().roots) roots.emplace_back(root->GetObject());
    return roots;
}

}  // namespace platform::Scenes
