#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/model_import/humanoid_mapper.h"
#include "platform/model_import/model_data.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// How the importer sets up what it builds.
struct ModelImportOptions {
    enum class Animation { Generic, Humanoid, Legacy };

    Animation animation = Animation::Generic;
    /// For `Legacy`: the model's clips play by themselves.
    bool autoPlayLegacy = false;
    /// Finds the humanoid bones by name. Without one, a model's own humanoid bones or the standard names count.
    /// A humanoid's avatar is always built from the model's rest pose as it is in the file.
    std::optional<HumanoidMapper> mapper;
    bool importCameras = false;
    /// Objects that the file hides stay hidden; otherwise everything is shown.
    bool importVisibility = true;
};

/// Reads model files into the scene: FBX, OBJ and the other formats of the general library, glTF, GLB, VRM and IQM.
/// Textures and buffers that a file names are looked for beside it, never outside its folder.
class ModelImporter {
public:
    /// The largest model file that is read, 1 GiB. Reading one takes several times its size in memory.
    static constexpr uint64_t kLargestFile = uint64_t{1} << 30;

    /// The file as plain data. Any thread; throws when it cannot be read or is larger than `kLargestFile`.
    static ModelData Read(const std::filesystem::path& file);
    /// Whether `Read` has a reader for the file, by its extension in any case: MMD models have none here. Any thread.
    static bool Reads(const std::filesystem::path& file);

    /// The objects of a model read before, under a root named after the file, at the top of the scene. A model with
    /// motions gets a `ClipPlayer` on its root that holds them under their own names. Humanoids get an `Animator` on
    /// their root; a model whose bones make no valid avatar gets none. A VRM avatar is built hidden, for the caller to
    /// show. Main thread.
    static Ref<SceneObject> Build(const ModelData& model, std::string rootName, const ModelImportOptions& options);

    /// Reads and builds at once.
    static Ref<SceneObject> Load(const std::filesystem::path& file, const ModelImportOptions& options = {});

    struct Callbacks {
        std::function<void(float progress)> progress;  ///< From 0 to 1.
        /// What the file names or holds that could not be read (`ModelData::unread`) and the motions that were cut
        /// (`ModelData::cutMotions`), just before the model, when there is any.
        std::function<void(const ModelData& model)> unread;
        std::function<void(Ref<SceneObject> root)> model;
        std::function<void(Ref<SceneObject> root)> materials;
        std::function<void(std::exception_ptr failure)> error;
    };

    /// Reads the file on a worker and builds it over the next frames. The callbacks come on the main thread, never
    /// inside this call: progress steps, then what could not be read, the model and its materials, or else one error.
    /// Loads may overlap.
    static void LoadAsync(const std::filesystem::path& file, ModelImportOptions options, Callbacks callbacks);
};

/// The message of a failure that a load reported, for the log.
std::string Described(std::exception_ptr failure);

}  // namespace platform
