#pragma once

#include <vector>

#include "core/prelude.h"

namespace Kuvo3 {

/// A prop may carry a region marker: a mesh with "_qy" in its name, which stands in for it in the picture generator's
/// pass of region labels. This sits on the prop's wrapper, sorts its meshes when it starts, and hides the marker.
class AIProp final : public Component {
public:
    std::vector<Ref<SceneObject>> mo;  ///< All other meshes.
    Ref<SceneObject> region;

    /// Shows the marker in place of the prop, or the reverse. A prop without one stays as it is.
    void RegionActive(bool b);

    void Describe(Fields& fields) override;

private:
    void OnStart() override;
};

}  // namespace Kuvo3
