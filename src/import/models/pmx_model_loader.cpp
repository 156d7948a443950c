#include "import/models/pmx_model_loader.h"

#include "common/tools/utils.h"
#include "import/mmd/model/avatar_maker.h"
#include "import/mmd/model/mmd_model.h"
#include "platform/base/scoped.h"
#include "platform/cloth/bone_cloth.h"

namespace Kuvo3 {

Routine PMXModelLoader::LoadPMXModel(std::string path, Ref<Transform> parent, bool autoShowModel,
                                     Ref<Transform>& model) {
    co_await Load(std::move(path), std::move(parent), autoShowModel, model, nullptr);
}

Routine PMXModelLoader::Load(std::string path, Ref<Transform> parent, bool autoShowModel, Ref<Transform>& model,
                             std::string* fault) {
    model = nullptr;
    if (!std::filesystem::is_regular_file(path)) {
        Log("{}", path);
        Log("与えられたパスにファイルが存在ません");
        if (fault) *fault = fmt::format("there is no file {}", path);
        co_return;
    }
    Ref<MMDModel> built;
    try {
        co_await MMDModel::ImportModel(path, autoShowModel, built);
    } catch (const std::exception& failure) {
        LogError("{}", failure.what());
        if (fault) *fault = failure.what();
        co_return;
    }
    if (!built) {
        if (fault) *fault = fmt::format("{} could not be built: it was removed while it loaded", path);
        co_return;
    }
    SceneObject& object = built->GetObject();
    // The avatar and the rig take the figure's rest from its bones, hair and cloth among them. Made over frames, they
    // would take a strand that had swung meanwhile as modelled so, where a model made within one frame has it as it
    // was modelled; so nothing swings until the figure stands.
    std::vector<Ref<SwingingBones>> held;
    for (const Ref<SwingingBones>& swinging : object.GetComponentsInChildren<SwingingBones>()) {
        swinging->SetEnabled(false);
        held.push_back(swinging);
    }
    const ScopeExit swingAgain([&held] {
        for (const Ref<SwingingBones>& swinging : held) {
            if (swinging) swinging->SetEnabled(true);
        }
    });
    bool madeAvatar = false;
    try {
        const Ref<AvatarMaker> maker = object.AddComponent<AvatarMaker>();
        maker->Prepare(built);
        bool succeeded = false;
        co_await maker->MakeAvatar(succeeded);  // A maker that gives up leaves a model that is judged later.
        madeAvatar = true;
    } catch (const std::exception& failure) {
        LogError("アバターの作成に失敗しました");
        Log("{}: {}", path, failure.what());
    }
    // The avatar takes frames, in which the model may go with the scene that it was loaded into.
    if (!built) {
        if (fault) *fault = fmt::format("{} could not be built: it was removed while it loaded", path);
        co_return;
    }
    model = Place(object, parent, madeAvatar);
}

Ref<Transform> PMXModelLoader::LoadPMXModelNow(const std::string& path, Ref<Transform> parent, bool autoShowModel) {
    if (!std::filesystem::is_regular_file(path)) {
        Log("{}", path);
        Log("与えられたパスにファイルが存在ません");
        return nullptr;
    }
    const Ref<MMDModel> built = MMDModel::ImportModelNow(path, autoShowModel);
    if (!built) return nullptr;
    SceneObject& object = built->GetObject();
    bool madeAvatar = false;
    try {
        const Ref<AvatarMaker> maker = object.AddComponent<AvatarMaker>();
        maker->Prepare(built);
        maker->MakeAvatarNow();  // A maker that gives up leaves a model that is judged later.
        madeAvatar = true;
    } catch (const std::exception& failure) {
        LogError("アバターの作成に失敗しました");
        Log("{}: {}", path, failure.what());
    }
    return Place(object, parent, madeAvatar);
}

Ref<Transform> PMXModelLoader::Place(SceneObject& object, Ref<Transform> parent, bool madeAvatar) {
    if (const Ref<AvatarMaker> maker = object.GetComponent<AvatarMaker>()) maker->DestroyNow();
    if (madeAvatar) {
        object.GetTransform().SetParent(parent, Keep::Local);
        object.GetTransform().SetLocalPosition({});
        object.GetTransform().SetLocalRotation({});
    }
    return object.GetTransform();
}

Routine PMXModelLoader::LoadPMXModel(std::string path, bool autoShowModel, Ref<Transform>& model) {
    co_await LoadPMXModel(std::move(path), nullptr, autoShowModel, model);
}

Routine PMXModelLoader::LoadPMXModel(std::string path, Ref<Transform>& model) {
    co_await LoadPMXModel(std::move(path), nullptr, true, model);
}

Routine PMXModelLoader::LoadPMXModel(std::string path, Ref<Transform>& model, std::string& fault) {
    co_await Load(std::move(path), nullptr, true, model, &fault);
}

Shared<Texture2D> Texture2DExtension::CreateReadabeTexture2D(const Shared<Texture>& texture) {
    if (!texture) throw Error("There is no texture to copy");
    // An 8-bit picture is read as it is; anything else is drawn into one first.
    const Shared<Texture2D> readable = Utils::AsBytes(texture);
    auto copy = MakeShared<Texture2D>(readable->Pixels(), PixelFormat::Linear8);
    copy->name = texture->name;
    return copy;
}

}  // namespace Kuvo3
