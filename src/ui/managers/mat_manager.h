#pragma once

#include "common/models/base_manager.h"

namespace KuvoLab {

struct ResObject;

/// Loads the material packages of the content server from the local cache.
class MatManager final : public BaseManager {
public:
    void BindEvent() override;

    /// Loads the package of `obj` from the cache and wraps it as a material asset.
    void OnAddMat(const ResObject& obj);
    void OnChangeSky(const ResObject& /*obj*/) {}
};

}  // namespace KuvoLab
