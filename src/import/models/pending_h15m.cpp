/*
 * Empties the caller's `model` first, so that no reference from an earlier load is left in it.
 */
#include "core/not_built.h"
#include "core/prelude.h"

namespace Kuvo3 {

struct PMXModelLoader {
    static Routine LoadPMXModel(std::string path, Ref<Transform>& model);
};

Routine PMXModelLoader::LoadPMXModel(std::string, Ref<Transform>& model) {
    model = nullptr;
    NotBuilt("PMXModelLoader::LoadPMXModel");
    co_return;
}

}  // namespace Kuvo3
