#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/base/resource.h"
#include "platform/scene/object_template.h"

/// What ships with the engine, found by path and kind: the files of the `resources` folder, and things that a
/// registered function makes. Paths use "/", leave out the file's extension and ignore case. One path may name things
/// of several kinds, such as a sky's material and its cube map. Main thread only.
namespace platform::Resources {

namespace detail {
void Register(std::type_index kind, std::string_view path, std::function<Shared<Resource>()> make);
void RegisterFileKind(std::type_index kind, std::string extension,
                      std::function<Shared<Resource>(const std::filesystem::path&)> read);
Shared<Resource> Load(std::type_index kind, std::string_view path);
}  // namespace detail

/// Has `make` called the first time that a `T` is loaded from `path`.
template <class T>
void Register(std::string_view path, std::function<Shared<T>()> make) {
    detail::Register(typeid(T), path, std::move(make));
}

/// Makes the files with that extension (".png") loadable as `T`.
template <class T>
void RegisterFileKind(std::string extension, std::function<Shared<T>(const std::filesystem::path&)> read) {
    detail::RegisterFileKind(typeid(T), std::move(extension), std::move(read));
}

/// Registers an `ObjectTemplate` that is named after the last part of its path.
void RegisterTemplate(std::string_view path, ObjectTemplate::Builder builder);

/// The same instance for every caller: copy it before changing it. Empty when there is no `T` at that path; throws
/// when there is one that cannot be read.
template <class T>
Shared<T> Load(std::string_view path) {
    return detail::Load(typeid(T), path).template As<T>();
}

/// Instantiates the template at `path`; throws when there is none.
Ref<SceneObject> Instantiate(std::string_view path, Ref<Transform> parent = nullptr);

/// The file at `path`, which here may also include the extension.
std::optional<std::filesystem::path> FindFile(std::string_view path);

/// The content of the file that `FindFile` finds, text or not.
std::optional<std::string> Read(std::string_view path);

/// The paths of everything in `folder` and below it, sorted.
std::vector<std::string> List(std::string_view folder);

/// Where the engine's data is installed: "share/kuvo3" beside the folder of the program or library that holds this
/// code. It contains "resources" and, where the starter library has been generated, "library".
std::filesystem::path InstallFolder();

}  // namespace platform::Resources
