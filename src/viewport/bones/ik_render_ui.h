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
    /// Of the handle's outer ring, in metres: the letter stands just outside it.
    float handleRadius = 0;
    Vec2 tmpV2;
    float tmpScale = 0;
    bool isLeft = false;

    /// "L" for the left side, "R" for the right.
    void UpdateLR(bool isLeft);
    /// The same; the place and the size are the object's own.
    void UpdatePos(Vec2 /*v2Pos*/, float /*scale*/, bool left) { UpdateLR(left); }
    /// Keeps the three for later.
    void SetUpdate(Vec2 v2Pos, float scale, bool left) {
        tmpV2 = v2Pos;
        tmpScale = scale;
        isLeft = left;
    }
    /// Turns the letter's face to the view camera, so that it reads the right way round from there, and puts it above
    /// and to the right of the handle, clear of its ring as the view sees it.
    void FaceCamera();

private:
    void LateUpdate() override;
};

/// Registers "IKRender3D".
void RegisterIkMarkerTemplate();

}  // namespace Kuvo3
