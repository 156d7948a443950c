#pragma once

#include <string>

#include "core/prelude.h"
#include "platform/graphics/texture.h"

namespace Kuvo3 {

/// Turns an MMD model file (PMX or PMD) into a posable humanoid model in one awaitable call: the MMD model builder
/// makes the model, and an avatar maker gives it its humanoid and is removed again.
///
/// Await each form from a routine. `model` receives the model's root, or stays empty when no file is there or the
/// model could not be built. A model whose avatar could not be made still comes back, where the builder put it, and
/// its owner judges it by its animator.
struct PMXModelLoader {
    /// The full form: a built model goes under `parent` (the top of the scene when empty), at its origin, unturned.
    static Routine LoadPMXModel(std::string path, Ref<Transform> parent, bool autoShowModel, Ref<Transform>& model);
    static Routine LoadPMXModel(std::string path, bool autoShowModel, Ref<Transform>& model);
    /// Shown at once, at the top of the scene.
    static Routine LoadPMXModel(std::string path, Ref<Transform>& model);
    /// The same, with the reason in `fault` when no model comes back.
    static Routine LoadPMXModel(std::string path, Ref<Transform>& model, std::string& fault);
    /// The full form within the call, for callers that cannot wait for later frames, such as a scene being opened.
    /// The model's root, or empty.
    static Ref<Transform> LoadPMXModelNow(const std::string& path, Ref<Transform> parent, bool autoShowModel);

private:
    static Routine Load(std::string path, Ref<Transform> parent, bool autoShowModel, Ref<Transform>& model,
                        std::string* fault);
    /// Puts a model whose avatar was made where it belongs.
    static Ref<Transform> Place(SceneObject& object, Ref<Transform> parent, bool madeAvatar);
};

struct Texture2DExtension {
    /// A copy of any texture whose bytes may be read, of the same size and with linear values.
    static Shared<Texture2D> CreateReadabeTexture2D(const Shared<Texture>& texture);
};

}  // namespace Kuvo3
