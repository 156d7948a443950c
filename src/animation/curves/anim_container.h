#pragma once

#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/animation/animation_clip.h"

namespace Kuvo3 {

/// A clip that comes with an object template. The object's animation offers it, by `clip_name`, as a built-in clip.
class AnimContainer final : public Component {
public:
    Ref<SceneObject> bindTarget;
    Shared<AnimationClip> clip;
    std::string clip_name;
    std::string propertyName, propertyPath;
    std::vector<Curve> curveDatas;

    void Describe(Fields& fields) override;
};

}  // namespace Kuvo3
