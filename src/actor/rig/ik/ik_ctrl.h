#pragma once

#include "common/vocabulary/ik_type.h"
#include "core/prelude.h"

namespace KuvoLab {

class IKComponent;

/// The handle by which the user drags one part of an actor.
class IKCtrl final : public Component {
public:
    IKtype ikType = IKtype::None;
    int poseWeight = 1;       ///< 1 when applying a pose drives this part, and 0 when the part is masked.
    Ref<IKComponent> ikCore;  ///< The rig that it belongs to.
    Vec3 originPos;           ///< Its local position when the rig was built.
    bool isTouching = false;

    /// 1 when IK drives the limb, and 0 when its bones are posed one by one.
    float blendWeight() const { return _blendWetght; }

    /// Begin, hold and end a drag.
    void OnTouchBegin();
    void OnTouch() { isTouching = true; }
    void OnTouchEnd();

private:
    float _blendWetght = 0;
};

/// On a small object that follows the bone of a control.
class IKBinding final : public Component {
public:
    Ref<IKCtrl> ctrl;
};

}  // namespace KuvoLab
