#pragma once

#include "core/prelude.h"

namespace platform {
class Canvas;
class Text;
}  // namespace platform

namespace Kuvo3 {

/// The letter that tells an arm's handle from the other arm's. It keeps facing the view.
class IKRenderUI final : public Component {
public:
    Ref<Text> text;
    Ref<Canvas> canvas;

    void UpdateLR(bool isLeft);

private:
    void LateUpdate() override;
};

/// Registers "IKRender3D".
void RegisterIkMarkerTemplate();

}  // namespace Kuvo3
