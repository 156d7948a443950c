#pragma once

#include <cstdint>
#include <fstream>
#include <ostream>
#include <set>

#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "scene/archive/archive_base.h"
#include "scene/display_layers/display_layer_com.h"

namespace Kuvo3 {

/// The memory that the process holds in RAM, in bytes, once the allocator has given back what it keeps free.
inline int64_t ResidentBytes() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    int64_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

/// The heap's live bytes: what the allocator has handed out and not been given back.
inline int64_t LiveHeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

/// How large the scene is, counted as a reader of a memory report needs it: what a long run may rightly grow with.
struct SceneSize {
    int64_t archives = 0;  ///< The objects that the host knows: figures, props, lights, cameras, groups.
    int64_t objects = 0;   ///< The scene objects of every scene, inactive ones included.
    int64_t meshes = 0;    ///< Distinct meshes that renderers draw.
    int64_t vertices = 0;  ///< Their vertices.
    int64_t textures = 0;  ///< Distinct main textures of the renderers' materials.
    int64_t texels = 0;    ///< Their pixels.
    int64_t commits = 0;   ///< Steps held by the undo histories.
    int64_t layers = 0;    ///< Display layers, which last as long as the engine unless deleted.

    static SceneSize Now() {
        SceneSize size;
        size.archives = static_cast<int64_t>(Ring::Get().Collect<ArchiveBase>().size());
        size.objects = static_cast<int64_t>(SceneObject::FindAll<Transform>(Inactive::Include).size());
        std::set<const Mesh*> meshes;
        std::set<const Texture*> textures;
        const auto addMesh = [&](const Mesh* mesh) {
            if (mesh && meshes.insert(mesh).second) size.vertices += static_cast<int64_t>(mesh->VertexCount());
        };
        for (const Ref<Renderer>& renderer : SceneObject::FindAll<Renderer>(Inactive::Include)) {
            if (const Ref<MeshRenderer> plain = renderer.As<MeshRenderer>()) addMesh(plain->mesh.get());
            if (const Ref<SkinnedMeshRenderer> skinned = renderer.As<SkinnedMeshRenderer>())
                addMesh(skinned->mesh.get());
            for (const Shared<Material>& material : renderer->materials) {
                const Shared<Texture> texture = material ? material->MainTexture() : nullptr;
                if (texture && textures.insert(texture.get()).second) {
                    size.texels += static_cast<int64_t>(texture->Width()) * texture->Height();
                }
            }
        }
        size.meshes = static_cast<int64_t>(meshes.size());
        size.textures = static_cast<int64_t>(textures.size());
        if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) size.commits = history->HeldCommits();
        if (const Ref<DisplayLayerCom> layers = World::Com<DisplayLayerCom>()) {
            size.layers = static_cast<int64_t>(layers->GetData().size());
        }
        return size;
    }
};

inline std::ostream& operator<<(std::ostream& out, const SceneSize& size) {
    return out << fmt::format(
               "{} objects of the host, {} scene objects, {} meshes of {} vertices, {} textures of {} "
               "pixels, {} undo steps, {} display layers",
               size.archives, size.objects, size.meshes, size.vertices, size.textures, size.texels, size.commits,
               size.layers);
}

/// What the process holds beside how large the scene is, for a memory report and for bounds that take the scene's
/// size out.
struct MemorySample {
    int64_t resident = 0;
    int64_t heap = 0;
    SceneSize scene;

    static MemorySample Now() { return {ResidentBytes(), LiveHeapBytes(), SceneSize::Now()}; }
};

inline std::ostream& operator<<(std::ostream& out, const MemorySample& sample) {
    return out << fmt::format("{} MiB resident, {} MiB live in the heap; ", sample.resident >> 20, sample.heap >> 20)
               << sample.scene;
}

}  // namespace Kuvo3
