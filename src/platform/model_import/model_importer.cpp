/*
 * Chooses a reader by the file's extension and builds scene objects from the ModelData it returns.
 * Read touches no scene objects, so LoadAsync runs it on a worker and posts Build to the main
 * thread; Load does both in turn on the caller's thread. Build creates the nodes first and the
 * renderers second, then adds clips and an avatar, and activates the root last. Failures travel as
 * exceptions, which LoadAsync hands to the error callback.
 */
#include "platform/model_import/model_importer.h"

#include "platform/animation/clip_player.h"
#include "platform/base/log.h"
#include "platform/humanoid/animator.h"
#include "platform/io/files.h"
#include "platform/io/path_text.h"
#include "platform/model_import/imported_materials.h"
#include "platform/model_import/model_readers.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/worker.h"

namespace platform {
namespace {

std::string LowerExtension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may have outside ASCII.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

// Needs the finished list of nodes, since a bone may be any node of the model, also one that comes
// after the mesh's own.
void AddRenderer(SceneObject& object, const ModelData::MeshData& mesh, const std::vector<Ref<Transform>>& nodes,
                 const std::vector<Shared<Material>>& materials) {
    std::vector<Shared<Material>> slots;
    for (const int material : mesh.materials) {
        // An index of -1, or one past the list, falls back to the default material, so there is
        // still one slot per sub-mesh.
        slots.push_back(material >= 0 && material < std::ssize(materials) ? materials[material]
                                                                          : ImportedMaterials::Default());
    }
    // Blend shapes need the skinned renderer even when the mesh has no bones.
    if (mesh.bones.empty() && mesh.mesh->blendShapes.empty()) {
        MeshRenderer& renderer = *object.AddComponent<MeshRenderer>();
        renderer.mesh = mesh.mesh;
        renderer.materials = std::move(slots);
        return;
    }
    SkinnedMeshRenderer& renderer = *object.AddComponent<SkinnedMeshRenderer>();
    renderer.mesh = mesh.mesh;
    renderer.materials = std::move(slots);
    // Keeps the order of the mesh's bind poses, which are matched to the bones by index. An index
    // outside the nodes throws, and Build then removes what it has made.
    for (const int bone : mesh.bones) renderer.bones.push_back(nodes.at(bone));
    if (mesh.rootBone) renderer.rootBone = nodes.at(*mesh.rootBone);
}

/// The humanoid bones: the file's own, else those that the mapper or the standard names find.
Shared<Avatar> BuildAvatar(const ModelData& model, const std::vector<Ref<Transform>>& nodes, Transform& root,
                           const ModelImportOptions& options) {
    if (model.hasHumanBones) {
        PerBone<Ref<Transform>> bones;
        for (const HumanBone bone : kHumanBones) {
            // A bone is skipped if the file does not name it or if its node was left out of the
            // scene, as a camera may be.
            if (model.humanBones[bone] && nodes[*model.humanBones[bone]]) bones[bone] = nodes[*model.humanBones[bone]];
        }
        return Avatar::Build(root, bones);
    }
    return options.mapper ? Avatar::Build(root, options.mapper->Map(root)) : Avatar::Build(root);
}

}  // namespace

// Judges by the extension alone and does not open the file. The MMD endings are ruled out before
// AssimpReads is asked, in line with Read, which refuses them.
bool ModelImporter::Reads(const std::filesystem::path& file) {
    const std::string extension = LowerExtension(file);
    if (extension == ".pmx" || extension == ".pmd") return false;
    return extension == ".gltf" || extension == ".glb" || extension == ".vrm" || extension == ".iqm" ||
           AssimpReads(extension);
}

ModelData ModelImporter::Read(const std::filesystem::path& file) {
    // Comes before the file is touched: system calls end a path at its first NUL and would reach
    // another file than the one named.
    if (HoldsNul(file.native()))
        throw Error("Cannot read {}: the path holds a NUL character", ShownPath(file.native()));
    if (!std::filesystem::is_regular_file(file)) throw Error("There is no model file {}", file.string());
    // Checked before a reader is chosen, so that a huge file is refused without being loaded.
    RefuseLargerThan(file, kLargestFile);
    const std::string extension = LowerExtension(file);
    // The general library's reader of MMD models crashes on a cut file; those models have a builder of their own.
    if (extension == ".pmx" || extension == ".pmd")
        throw Error("{} is an MMD model, which is not read here", file.string());
    std::string rootName = file.stem().string();
    if (extension == ".gltf" || extension == ".glb" || extension == ".vrm") return ReadGltf(file, std::move(rootName));
    // The general library reads these without their skeletons and motions.
    if (extension == ".iqm") return ReadIqm(file, std::move(rootName));
    return ReadWithAssimp(file, std::move(rootName));
}

Ref<SceneObject> ModelImporter::Build(const ModelData& model, std::string rootName, const ModelImportOptions& options) {
    if (model.nodes.empty()) throw Error("The model {} has no objects", rootName);
    std::vector<Shared<Material>> materials;
    for (const ModelData::MaterialData& material : model.materials) {
        materials.push_back(ImportedMaterials::Make(material, model.textures));
    }

    // Stays inactive until the last step, so that a half-built model is never active in the scene.
    const Ref<SceneObject> root = SceneObject::CreateInactive(std::move(rootName));
    std::vector<Ref<Transform>> nodes(model.nodes.size());
    nodes[0] = root->GetTransform();
    try {
        // Starts at 1 because node 0 is the root made above; its name, placement and active flag
        // in the model are not used, though its meshes are. Parents come before their children, so
        // a parent's entry is already settled here.
        for (size_t i = 1; i < model.nodes.size(); ++i) {
            const ModelData::Node& node = model.nodes[i];
            const Ref<Transform>& parent = nodes.at(node.parent);
            // A camera that is left out keeps its empty entry, and its children find no parent and
            // are skipped as well, down the whole branch.
            if (!parent || (node.isCamera && !options.importCameras)) continue;
            const Ref<SceneObject> object = SceneObject::Create(node.name, parent);
            object->GetTransform().SetLocal(node.local);
            if (options.importVisibility && !node.active) object->SetActive(false);
            nodes[i] = object->GetTransform();
        }
        // A second pass, because the renderers refer to bones by node and these must exist first.
        for (size_t i = 0; i < model.nodes.size(); ++i) {
            if (!nodes[i]) continue;
            for (size_t part = 0; part < model.nodes[i].meshes.size(); ++part) {
                const ModelData::MeshData& mesh = model.meshes.at(model.nodes[i].meshes[part]);
                // The first mesh sits on the node itself and the others on children: a node
                // \"Body\" with three meshes gets \"Body_1\" and \"Body_2\" below it.
                SceneObject& holder =
                    part == 0 ? nodes[i]->GetObject()
                              : *SceneObject::Create(fmt::format("{}_{}", model.nodes[i].name, part), nodes[i]);
                AddRenderer(holder, mesh, nodes, materials);
            }
        }
        if (!model.clips.empty()) {
            const Ref<ClipPlayer> player = root->AddComponent<ClipPlayer>();
            // The clips are added whatever the animation option says; only the Legacy one, with
            // automatic play switched on, starts them.
            player->playOnStart = options.animation == ModelImportOptions::Animation::Legacy && options.autoPlayLegacy;
            for (const Shared<AnimationClip>& clip : model.clips) player->AddClip(clip, clip->name);
        }
        // The file's own humanoid bones lead to an avatar even if the options do not ask for one.
        if (options.animation == ModelImportOptions::Animation::Humanoid || model.hasHumanBones) {
            const Shared<Avatar> avatar = BuildAvatar(model, nodes, root->GetTransform(), options);
            // Without a valid avatar the model is a plain one, and callers that need a humanoid refuse it.
            if (avatar->IsValid()) {
                root->AddComponent<Animator>()->SetAvatar(avatar);
            } else {
                LogWarning("{} is no humanoid: {}", root->name, avatar->Problem());
            }
        }
        // An avatar with its own humanoid is a VRM one, which the caller shows once it is set up.
        if (model.hasHumanBones) {
            // Inactive objects are included because the root is still inactive here and nodes may
            // be hidden.
            for (const Ref<Renderer>& renderer : root->GetComponentsInChildren<Renderer>(Inactive::Include)) {
                renderer->SetEnabled(false);
            }
        }
    } catch (...) {
        // Takes away the root, with what was built so far, and passes the same failure on to the
        // caller.
        root->DestroyNow();
        throw;
    }
    root->SetActive(true);
    return root;
}

Ref<SceneObject> ModelImporter::Load(const std::filesystem::path& file, const ModelImportOptions& options) {
    return Build(Read(file), file.stem().string(), options);
}

void ModelImporter::LoadAsync(const std::filesystem::path& file, ModelImportOptions options, Callbacks callbacks) {
    // Held in shared ownership because the worker and several posted tasks use the callbacks after
    // this call has returned. Each callback may be empty and is tested before use.
    auto shared = std::make_shared<const Callbacks>(std::move(callbacks));
    auto settings = std::make_shared<const ModelImportOptions>(std::move(options));
    // Calls the callback at once on the current thread, so it is used only inside tasks posted to
    // the main thread.
    const auto fail = [shared](std::exception_ptr failure) {
        if (shared->error) shared->error(failure);
    };
    const auto report = [shared](float progress) {
        PostToMainThread([shared, progress] {
            if (shared->progress) shared->progress(progress);
        });
    };
    (void)OnWorker([file, shared, settings, fail, report] {
        report(0);
        std::shared_ptr<ModelData> model;
        try {
            model = std::make_shared<ModelData>(Read(file));
        } catch (...) {
            // The exception is caught and carried over as a pointer, since it cannot cross from
            // the worker to the main thread by itself.
            PostToMainThread([fail, failure = std::current_exception()] { fail(failure); });
            return;
        }
        // Reading counts as nine tenths of the work; the last tenth is reported once Build has
        // succeeded.
        report(0.9f);
        PostToMainThread([file, shared, settings, fail, model] {
            Ref<SceneObject> root;
            try {
                root = Build(*model, file.stem().string(), *settings);
            } catch (...) {
                return fail(std::current_exception());
            }
            if (shared->progress) shared->progress(1);
            // The gaps are told before the model is handed over, and only if there are some.
            if (shared->unread && (!model->unread.empty() || !model->cutMotions.empty())) shared->unread(*model);
            if (shared->model) shared->model(root);
            // Posted as a task of its own, so it runs after the model callback has returned.
            PostToMainThread([shared, root] {
                if (shared->materials) shared->materials(root);
            });
        });
    });
}

// Rethrowing is the way to look inside an exception pointer. `failure` must not be null, for which
// std::rethrow_exception is undefined.
std::string Described(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an unknown failure";
    }
}

}  // namespace platform
